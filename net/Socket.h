#pragma once
// A non-blocking TCP client socket. connect() only starts the attempt; the
// connection's thread learns its outcome through checkConnect().

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

class Socket {
public:
    enum ConnectStatus { CONNECT_DONE = 1, CONNECT_PENDING = 2, CONNECT_REFUSED = 3 };

    Socket() = default;
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void setAddress(const std::string& host, uint16_t port);
    // True when the host is an IPv4 or IPv6 address in text: resolving it
    // takes no name lookup.
    bool hasNumericHost() const;
    // Resolves the host (first result), creates the socket and starts the
    // connection without waiting for it. False when the attempt failed at once.
    bool connect();
    // CONNECT_DONE once connected, CONNECT_PENDING while the attempt runs,
    // CONNECT_REFUSED when it ended in an error.
    ConnectStatus checkConnect() const;

    bool isReadable() const { return waitFor(kReadable, 0); }
    bool isWritable() const { return waitFor(kWritable, 0); }
    // Waits up to `timeoutMs` for the socket (read and/or write readiness as
    // asked) or for `wakeFd` to become readable. True when the socket is ready.
    bool waitFor(int events, int timeoutMs, int wakeFd = -1, bool* woken = nullptr) const;

    // recv/send without blocking. Results as the system calls; a send that
    // would block returns 0.
    ssize_t receive(uint8_t* buffer, size_t size) const;
    ssize_t send(const uint8_t* data, size_t size) const;

    void close();
    bool isOpen() const { return _handle >= 0; }
    int handle() const { return _handle; }

    static constexpr int kReadable = 1;
    static constexpr int kWritable = 2;

private:
    int _handle = -1;
    std::string _host;
    uint16_t _port = 0;
};
