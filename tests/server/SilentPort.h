#pragma once
// A loopback port whose listener never answers a new connection: its accept
// queue is full and never drained, so further handshakes are dropped and a
// client stays in "connecting" until it gives up. Needs no network beyond
// 127.0.0.1.

#include <cstdint>
#include <vector>

class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    // False when the kernel kept answering (the port would not stay silent).
    bool isSilent() const { return _silent; }
    uint16_t port() const { return _port; }

private:
    int _listener = -1;
    uint16_t _port = 0;
    bool _silent = false;
    std::vector<int> _fillers;
};
