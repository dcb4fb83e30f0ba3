#include "tests/server/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ClosedPort::ClosedPort() : ClosedPort(0)
{
}

ClosedPort::ClosedPort(uint16_t port)
{
    _handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The connections a server just closed on the port wait out their time
    // on it; they must not keep it from being held.
    const int on = 1;
    if (port != 0 && _handle >= 0) setsockopt(_handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_handle >= 0 && ::bind(_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(_handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        _port = ntohs(address.sin_port);
    }
}

ClosedPort::~ClosedPort()
{
    if (_handle >= 0) {
        ::close(_handle);
    }
}
