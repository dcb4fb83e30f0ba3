/*
 * Builds a loopback port where connections neither get refused nor complete. A listener with a
 * backlog of 0 is opened and never accepted from. Non-blocking filler connections are then made to
 * it until one fails to finish its handshake within kSettleMs, which sets _silent. At most
 * kMaxFillers are tried. On a socket error, the constructor returns with _silent still false.
 */
#include "tests/server/SilentPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kMaxFillers = 8;
constexpr int kSettleMs = 300; // a handshake on loopback completes far sooner

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

// Binding to port 0 lets the system choose a free port, which getsockname then reads back.
SilentPort::SilentPort()
{
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 0) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    _port = ntohs(address.sin_port);
    // Fill the accept queue until a handshake no longer completes.
    for (int i = 0; i < kMaxFillers && !_silent; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (filler < 0) {
            return;
        }
        _fillers.push_back(filler);
        const sockaddr_in target = loopback(_port);
        // A connect that completes at once took a queue slot, so the next filler is tried.
        if (::connect(filler, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
            continue;
        }
        if (errno != EINPROGRESS) {
            return;
        }
        pollfd entry{filler, POLLOUT, 0};
        // A poll that times out means the handshake is stuck, so the port now stays silent.
        if (::poll(&entry, 1, kSettleMs) == 0) {
            _silent = true;
        }
    }
}

// Fillers are closed before the listener; the listener is closed only if it was opened.
SilentPort::~SilentPort()
{
    for (int filler : _fillers) {
        ::close(filler);
    }
    if (_listener >= 0) {
        ::close(_listener);
    }
}
