#pragma once
// The login service's connection as the plaza sees it: it writes down every
// message that reaches it as "main/sub". And the login service as the plaza
// and the room reach it, doing nothing: tests override what they watch.

#include "common/ILogonAccess.h"
#include "net/NetDelegate.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qptest {

class RecordingLogon : public NetDelegate {
public:
    ~RecordingLogon() override { stopNetworkThread(); }
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }

protected:
    void onMessage(uint32_t command, const uint8_t*, uint16_t) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.push_back(std::to_string(command & 0xFFFF) + "/" + std::to_string(command >> 16));
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _received;
};

class QuietLogon : public ILogonAccess {
public:
    std::string logonHost() override { return {}; }
    NetDelegate* logonConnection() override { return nullptr; }
    void requestServerList() override {}
    void checkServerMaintenance() override {}
    void downloadGameNotice() override {}
};

} // namespace qptest
