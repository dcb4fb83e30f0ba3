#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for tests that download or ask a web
// host. Each route gives a status and a body; a route may promise more bytes
// than it sends (a body cut short) or never answer at all. Routes can change
// while it runs and every request is counted per path.

#include "tests/support/AnswerWait.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        long declaredLength = -1; // -1: the body's real length
        bool silent = false; // accept, read the request, never answer
    };

    explicit LoopbackHttpServer(std::map<std::string, Route> routes = {}) : _routes(std::move(routes))
    {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_listener, 16);
        socklen_t len = sizeof addr;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        _stop = true;
        _thread.join();
        ::close(_listener);
        for (int fd : _held) ::close(fd);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return _port; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string url(const std::string& path) const { return address() + path; }

    void route(const std::string& path, int status, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _routes[path] = Route{status, body, -1, false};
    }
    int hits(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _hits.find(path);
        return it == _hits.end() ? 0 : it->second;
    }

    // A port on which nothing listens.
    static int closedPort()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void serve()
    {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client >= 0) answer(client);
        }
    }

    void answer(int client)
    {
        std::string request;
        char buffer[1024];
        // The request may be slow to come from a busy client: the ceiling only
        // ends one that never comes.
        const int ceilingMs = int(std::chrono::milliseconds(qptest::kAnswerCeiling).count());
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, ceilingMs) <= 0) break;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        std::string path;
        const size_t first = request.find(' ');
        const size_t second = request.find(' ', first + 1);
        if (first != std::string::npos && second != std::string::npos)
            path = request.substr(first + 1, second - first - 1);

        Route route{404, "not found", -1, false};
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_hits[path];
            if (auto it = _routes.find(path); it != _routes.end()) route = it->second;
        }
        if (route.silent) {
            _held.push_back(client);
            return;
        }
        const long length = route.declaredLength >= 0 ? route.declaredLength : long(route.body.size());
        const std::string reply = "HTTP/1.0 " + std::to_string(route.status) +
            " X\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n" + route.body;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::map<std::string, int> _hits;
    std::vector<int> _held; // server thread only until the destructor joins it
    std::thread _thread;
};
