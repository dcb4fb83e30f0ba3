/*
 * Wraps one non-blocking TCP client descriptor over POSIX calls. connect() resolves the stored
 * host, creates the descriptor if none is open and starts the attempt. checkConnect() then polls
 * for writability and reads SO_ERROR to tell success from failure. waitFor() lets a thread sleep
 * on the socket and an optional wake descriptor together, and receive() and send() restart calls
 * that a signal interrupted. close() and the destructor set the descriptor to -1, which the other
 * methods check before using it.
 */
#include "net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

Socket::~Socket()
{
    close();
}

void Socket::setAddress(const std::string& host, uint16_t port)
{
    _host = host;
    _port = port;
}

bool Socket::hasNumericHost() const
{
    in_addr v4;
    in6_addr v6;
    return inet_pton(AF_INET, _host.c_str(), &v4) == 1 || inet_pton(AF_INET6, _host.c_str(), &v6) == 1;
}

bool Socket::connect()
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first address returned is used. No service is passed, so the port is written into
    // the copied address below.
    if (getaddrinfo(_host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    const int family = found->ai_family;
    if (family == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, found->ai_addr, sizeof v4);
        // htons puts the port in network byte order.
        v4.sin_port = htons(_port);
        std::memcpy(&address, &v4, sizeof v4);
        addressLength = sizeof v4;
    } else if (family == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, found->ai_addr, sizeof v6);
        v6.sin6_port = htons(_port);
        std::memcpy(&address, &v6, sizeof v6);
        addressLength = sizeof v6;
        std::fputs("socket created ipv6/n", stdout);
    } else {
        std::fputs("Unknown AF\ns", stdout);
    }
    freeaddrinfo(found);
    if (addressLength == 0) {
        std::fputs("Cannot Connect the server!n", stderr);
        return false;
    }

    // A descriptor that is already open is kept; a new one is made only when none is open, in the
    // resolved address's family.
    if (_handle < 0) {
        _handle = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (_handle < 0) {
            return false;
        }
        // Small packets (moves, keep-alive answers) should not wait for more data.
        const int on = 1;
        setsockopt(_handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    // A non-blocking connect normally fails with EINPROGRESS while the attempt runs on;
    // checkConnect() later reports how it ended.
    if (::connect(_handle, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0 || errno == EINPROGRESS) {
        return true;
    }
    std::fputs("Cannot Connect the server!n", stderr);
    return false;
}

Socket::ConnectStatus Socket::checkConnect() const
{
    if (_handle < 0) {
        return CONNECT_REFUSED;
    }
    pollfd entry{_handle, POLLOUT, 0};
    // A timeout of 0 makes this a check rather than a wait.
    if (::poll(&entry, 1, 0) <= 0) {
        return CONNECT_PENDING;
    }
    // Writable also means "the attempt failed": the pending error tells which.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(_handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        return CONNECT_REFUSED;
    }
    return (entry.revents & POLLOUT) ? CONNECT_DONE : CONNECT_PENDING;
}

bool Socket::waitFor(int events, int timeoutMs, int wakeFd, bool* woken) const
{
    pollfd entries[2];
    nfds_t count = 0;
    // The handle is only read when socket events are asked for: in the other
    // states another thread may be opening a new socket.
    const int handle = events != 0 ? _handle : -1;
    if (handle >= 0) {
        short wanted = 0;
        if (events & kReadable) {
            wanted |= POLLIN;
        }
        if (events & kWritable) {
            wanted |= POLLOUT;
        }
        entries[count++] = pollfd{handle, wanted, 0};
    }
    if (wakeFd >= 0) {
        entries[count++] = pollfd{wakeFd, POLLIN, 0};
    }
    if (count == 0) {
        return false;
    }
    int ready;
    do {
        // A signal that interrupts poll restarts it with the full timeout.
        ready = ::poll(entries, count, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // The wake descriptor, when given, is always the last entry, so entries[count - 1] is the one
    // to test.
    if (woken != nullptr) {
        *woken = ready > 0 && wakeFd >= 0 && entries[count - 1].revents != 0;
    }
    // Errors and hang-ups count as ready: the next read or write reports them.
    return ready > 0 && handle >= 0 && entries[0].revents != 0;
}

ssize_t Socket::receive(uint8_t* buffer, size_t size) const
{
    if (_handle < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t got;
    do {
        got = ::recv(_handle, buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t Socket::send(const uint8_t* data, size_t size) const
{
    if (_handle < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t sent;
    do {
        // MSG_NOSIGNAL makes a send to a peer that has closed fail with EPIPE instead of raising
        // SIGPIPE.
        sent = ::send(_handle, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A full send buffer gives 0 so the caller tries again later; any other failure stays -1 with
    // errno set.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    return sent;
}

void Socket::close()
{
    if (_handle >= 0) {
        ::close(_handle);
        // Setting -1 makes a second close() do nothing, as when the destructor follows an explicit
        // close.
        _handle = -1;
    }
}
