#pragma once
// The one application-state object: the current screens, the login service,
// the global holders, the game-server list, and the scene flow
// (2 loading, 3 login, 4/6 build the main scene, 5 show it, 7 back to login).
// UI thread only, apart from serverList, which is read and replaced under
// serverListMutex.

#include "app/CGlobalUserInfo.h"
#include "app/CParameterGlobal.h"
#include "app/CUserInformation.h"
#include "app/tagGameServer.h"
#include "common/CDArray.h"
#include "common/ItemManager.h"
#include "engine/base/Ref.h"

#include <mutex>

namespace cocos2d {
class Scene;
}
class GameLayer;
class LoadingLayer;
class LoginMainLayer;
class LoginManager;

class GameGlobal : public cocos2d::Ref {
public:
    // pendingAction values: what to do once the player has left the room.
    static constexpr int kActionNone = 1;
    static constexpr int kActionBackToLogin = 3;
    static constexpr int kActionQuit = 4;

    // Built on first use; the director must exist by then.
    static GameGlobal* getInstance();
    static bool hasInstance();
    // Tests only: drops the instance so the next getInstance starts afresh.
    static void destroyInstance();

    // Stops audio, keeps what must survive, ends the engine and the process
    // with status 0. Never returns.
    [[noreturn]] static void exitGame();

    virtual ~GameGlobal();

    virtual cocos2d::Scene* getGameScene() const { return _gameScene; }
    virtual void setGameScene(cocos2d::Scene* scene) { _gameScene = scene; }
    virtual LoadingLayer* getLoadingLayer() const { return _loadingLayer; }
    virtual void setLoadingLayer(LoadingLayer* layer) { _loadingLayer = layer; }
    virtual LoginMainLayer* getLoginMainLayer() const { return _loginMainLayer; }
    virtual void setLoginMainLayer(LoginMainLayer* layer) { _loginMainLayer = layer; }
    virtual GameLayer* getGameLayer() const { return _gameLayer; }
    virtual void setGameLayer(GameLayer* layer) { _gameLayer = layer; }
    virtual bool isStartupLoading() const { return _startupLoading; }
    virtual void setStartupLoading(bool loading) { _startupLoading = loading; }
    virtual bool isReservedFlag() const { return _reservedFlag; }
    virtual void setReservedFlag(bool flag) { _reservedFlag = flag; }
    virtual cocos2d::Scene* getCurrentScene() const { return _currentScene; }
    virtual LoginManager* getLoginManager() const { return _loginManager; }
    virtual void setLoginManager(LoginManager* manager) { _loginManager = manager; }

    // Same state again: nothing. Outside 2..7: only stored.
    void switchScene(int state);
    int getSceneState() const { return _sceneState; }
    bool isGameSceneRetained() const { return _gameSceneRetained; }

    // Called by the room once the player has left it.
    void runPendingAction();

    bool inGameScene = false;
    CParameterGlobal parameters;
    CUserInformation userInformation;
    CGlobalUserInfo globalUserInfo;
    ItemManager itemManager;
    std::mutex serverListMutex;
    CDArray<tagGameServer*, tagGameServer*> serverList; // owns the records
    int pendingAction = kActionNone;

private:
    GameGlobal();
    GameGlobal(const GameGlobal&) = delete;
    GameGlobal& operator=(const GameGlobal&) = delete;

    void showLoadingScene();
    void showLoginSceneOnceFilterLoaded();
    void showLoginScene();
    void buildGameScene();
    void showGameScene();
    void returnToLogin();
    cocos2d::Scene* createLoginScene();
    static void saveSocietyNameCache();

    cocos2d::Scene* _gameScene = nullptr;
    LoadingLayer* _loadingLayer = nullptr;
    LoginMainLayer* _loginMainLayer = nullptr;
    GameLayer* _gameLayer = nullptr;
    bool _startupLoading = true;
    bool _reservedFlag = true;
    cocos2d::Scene* _currentScene = nullptr;
    LoginManager* _loginManager = nullptr;
    int _sceneState = 0;
    bool _gameSceneRetained = false;
};
