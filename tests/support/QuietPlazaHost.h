#pragma once
// The program around a plaza that does nothing: an empty game-server list of
// its own, no room, no login service. Tests override what they watch.

#include "common/IServerList.h"
#include "screens/plaza/IPlazaHost.h"
#include "tests/support/RecordingLogon.h"

#include <mutex>
#include <string>

namespace qptest {

class QuietPlazaHost : public IPlazaHost, public IServerList, public QuietLogon {
public:
    using ServerList = IServerList::ServerList;
    std::mutex& serverListMutex() override { return _quietListMutex; }
    ServerList& serverList() override { return _quietList; }
    void openQuitQuestion() override {}
    void voiceAppInfo(std::string&, std::string&) override {}
    void switchAccount() override {}
    void addPopup(PopupLayer*) override {}

private:
    std::mutex _quietListMutex;
    ServerList _quietList;
};

} // namespace qptest
