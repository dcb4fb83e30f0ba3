#pragma once
// The program around a plaza that does nothing: an empty game-server list of
// its own, no room, no login service. Tests override what they watch.

#include "screens/plaza/IPlazaHost.h"

#include <mutex>
#include <string>

namespace qptest {

class QuietPlazaHost : public IPlazaHost, public IServerList {
public:
    using ServerList = IServerList::ServerList;
    std::mutex& serverListMutex() override { return _quietListMutex; }
    ServerList& serverList() override { return _quietList; }
    IGameRoom* gameRoom() override { return nullptr; }
    std::string logonHost() override { return {}; }
    NetDelegate* logonConnection() override { return nullptr; }
    void requestServerList() override {}
    uint16_t plazaPort() const override { return kPlazaPort; }
    void openQuitQuestion() override {}
    void voiceAppInfo(std::string&, std::string&) override {}
    bool isPlayingInRoom() override { return false; }
    void pushRoomSettings() override {}
    void switchAccount() override {}
    void addPopup(PopupLayer*) override {}
    void downloadGameNotice() override {}

private:
    std::mutex _quietListMutex;
    ServerList _quietList;
};

} // namespace qptest
