#pragma once
// A loopback port that refuses connections: bound, never listening, and held
// so that nothing else takes it.

#include <cstdint>

class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    uint16_t port() const { return _port; }

private:
    int _handle = -1;
    uint16_t _port = 0;
};
