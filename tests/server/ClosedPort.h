#pragma once
// A loopback port that refuses connections: bound, never listening, and held
// so that nothing else takes it.

#include <cstdint>

class ClosedPort {
public:
    ClosedPort();
    // Holds this port: for a server gone for a while that comes back on it,
    // so no other program's socket takes it meanwhile. Port 0 when it cannot.
    explicit ClosedPort(uint16_t port);
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    uint16_t port() const { return _port; }

private:
    int _handle = -1;
    uint16_t _port = 0;
};
