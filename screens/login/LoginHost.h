#pragma once
// The rest of the program as the login service sees it: the clock, the web
// host setting, message boxes, the scene flow, the game notice and the
// game-server list. This default talks to the login shell and the engine;
// tests replace single operations.

#include "common/CDArray.h"
#include "common/SceneState.h"
#include "common/tagGameServer.h"
#include "screens/login/LogonMessages.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace cocos2d {
class Node;
}

class LoginHost {
public:
    using ServerList = CDArray<tagGameServer*, tagGameServer*>;

    enum class Place {
        LoginScene, // the login scene layer's content node, z 90
        VisibleForm, // the visible form, z 1000
        Plaza, // the plaza layer, z 1000
    };

    static constexpr const char* kWebHostKey = "WebHostAddress";
    static constexpr const char* kDefaultWebHost = "http://127.0.0.1";

    virtual ~LoginHost() = default;

    // Seconds since 1970.
    virtual int64_t now() const;
    virtual uint16_t logonPort() const { return kLogonServerPort; }
    // Scheme and host (and port) of the maker's web host, without a trailing '/'.
    virtual std::string webHostAddress() const;

    // A "消息" box with one button; onClosed runs on any result.
    virtual void showMessage(Place place, cocos2d::Node* formNode, const std::u16string& text,
                             uint32_t autoCloseSeconds, std::function<void()> onClosed);
    virtual void showVersionLabel();

    virtual bool inGameScene() const;
    virtual bool hasGameScene() const;
    virtual SceneState sceneState() const;
    virtual void buildGameScene();
    virtual void exitGame();
    virtual void showGameNotice();

    // The plaza's room chooser, through the shell while the main scene exists.
    virtual void refreshServerLists();
    virtual void updateOnlineCount(uint16_t serverId, uint32_t onlineCount);

    virtual std::mutex& serverListMutex();
    virtual ServerList& serverList();
};
