#pragma once
// What the login service's fuzz targets share: a host with nothing on screen
// and a server list of its own (whose servers it frees), and the replies the
// logon connection carries.

#include "net/PacketHeader.h"
#include "screens/login/LoginHost.h"

#include <cstdint>
#include <mutex>

namespace loginfuzz {

class QuietLoginHost : public LoginHost {
public:
    ~QuietLoginHost() override
    {
        for (int i = 0; i < _list.GetSize(); ++i) delete *_list.GetAt(i);
    }
    void showMessage(Place, cocos2d::Node*, const std::u16string&, uint32_t, std::function<void()>) override {}
    void showVersionLabel() override {}
    bool inGameScene() const override { return true; }
    bool hasGameScene() const override { return true; }
    SceneState sceneState() const override { return SceneState::ShowMain; }
    void buildGameScene() override {}
    void exitGame() override {}
    void showGameNotice() override {}
    std::mutex& serverListMutex() override { return _mutex; }
    ServerList& serverList() override { return _list; }

private:
    std::mutex _mutex;
    ServerList _list;
};

inline uint32_t pickCommand(uint8_t pick)
{
    static constexpr uint32_t kCommands[] = {
        makeCommand(1, 100), makeCommand(1, 101), makeCommand(1, 102), makeCommand(1, 103), makeCommand(1, 200),
        makeCommand(2, 104), makeCommand(2, 200), makeCommand(2, 301), makeCommand(0, 1),   makeCommand(3, 100),
    };
    return kCommands[pick % (sizeof kCommands / sizeof kCommands[0])];
}

} // namespace loginfuzz
