#pragma once
// A login service whose logon server and web host are loopback ports held
// bound but never listening, so every attempt is refused at once. Tests of
// screens that bring up GameGlobal use it in place of the default service,
// which would reach the configured ports (127.0.0.1:10155 and the web host)
// and behave differently when something on the machine listens there.

#include "screens/login/LoginHost.h"
#include "screens/login/LoginManager.h"
#include "shell/GameGlobal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace qptest {

class UnreachableLoginHost : public LoginHost {
public:
    UnreachableLoginHost()
    {
        _handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_handle >= 0 && ::bind(_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(_handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            _port = ntohs(address.sin_port);
    }
    ~UnreachableLoginHost() override
    {
        if (_handle >= 0) ::close(_handle);
    }
    UnreachableLoginHost(const UnreachableLoginHost&) = delete;
    UnreachableLoginHost& operator=(const UnreachableLoginHost&) = delete;

    bool ok() const { return _port != 0; }
    uint16_t logonPort() const override { return _port; }
    std::string webHostAddress() const override { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _handle = -1;
    uint16_t _port = 0;
};

// Replaces GameGlobal's login service by one that talks to `host`; the host
// must outlive GameGlobal, which deletes the service.
inline void useUnreachableLogin(GameGlobal* global, UnreachableLoginHost& host)
{
    delete global->getLoginManager();
    global->setLoginManager(new LoginManager(&host));
}

} // namespace qptest
