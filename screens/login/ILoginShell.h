#pragma once
// What the login screens need of the scene flow: the login service, the
// current loading and login layers, the flow's state and its moves, the
// program's exit and the game-server list. The shell sets it once at
// start-up; without one (tests of single forms) the screens stand alone.

#include "common/CDArray.h"
#include "common/HostSlot.h"
#include "common/IProgramExit.h"
#include "common/SceneState.h"
#include "common/tagGameServer.h"

#include <mutex>

namespace cocos2d {
class Node;
}
class LoadingLayer;
class LoginMainLayer;
class LoginManager;

class IntroductionPanel;

class ILoginShell : public IProgramExit {
public:
    using ServerList = CDArray<tagGameServer*, tagGameServer*>;

    virtual ~ILoginShell() = default;

    virtual LoginManager* getLoginManager() const = 0;
    virtual LoginMainLayer* getLoginMainLayer() const = 0;
    virtual void setLoginMainLayer(LoginMainLayer* layer) = 0;
    virtual LoadingLayer* getLoadingLayer() const = 0;
    virtual void setLoadingLayer(LoadingLayer* layer) = 0;
    virtual bool isStartupLoading() const = 0;
    virtual void setStartupLoading(bool loading) = 0;

    virtual bool isInGameScene() const = 0;
    virtual bool hasGameScene() const = 0;
    virtual SceneState getSceneState() const = 0;
    virtual void switchScene(SceneState state) = 0;
    // The plaza layer of the main scene, host of the maintenance box; null
    // while there is none.
    virtual cocos2d::Node* plazaNode() const = 0;
    // The plaza's help and notice panel; null while there is no plaza.
    virtual IntroductionPanel* plazaIntroductionPanel() const = 0;

    virtual std::mutex& serverListMutex() = 0;
    virtual ServerList& serverList() = 0;

    // The plaza's room chooser, while the main scene exists.
    virtual void refreshServerLists() = 0;
    virtual void updateOnlineCount(uint16_t serverId, uint32_t onlineCount) = 0;
};

inline ILoginShell* loginShell()
{
    return HostSlot<ILoginShell>::get();
}

inline void setLoginShell(ILoginShell* shell)
{
    HostSlot<ILoginShell>::set(shell);
}
