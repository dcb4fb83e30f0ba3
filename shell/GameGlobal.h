#pragma once
// The one application-state object: the current screens, the login service,
// the global holders, the game-server list, and the scene flow (see
// SceneState). It is the host the login screens, the offline screen and the
// panels are given: they reach it only through those interfaces.
// UI thread only, apart from the server list, which is read and replaced
// under its mutex.

#include "common/CDArray.h"
#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/CUserInformation.h"
#include "common/IPendingAction.h"
#include "common/IServerCounts.h"
#include "common/IServerList.h"
#include "common/ItemManager.h"
#include "common/SceneState.h"
#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "screens/login/ILoginShell.h"
#include "screens/offline/IOfflineHost.h"
#include "screens/plaza/IPlazaHost.h"
#include "widgets/IPanelHost.h"

#include <mutex>

namespace cocos2d {
class Scene;
}
class GameLayer;
class LoadingLayer;
class LoginMainLayer;
class LoginManager;

class GameGlobal : public cocos2d::Ref,
                   public ILoginShell,
                   public IOfflineHost,
                   public IPanelHost,
                   public IServerCounts,
                   public IServerList,
                   public IPendingAction {
public:
    // Built on first use; the director must exist by then.
    static GameGlobal* getInstance();
    static bool hasInstance();
    // Tests only: drops the instance so the next getInstance starts afresh.
    static void destroyInstance();

    // Stops audio, keeps what must survive, ends the engine and the process
    // with the status (0: a clean end). Never returns.
    [[noreturn]] static void exitGame(int status = 0);

    ~GameGlobal() override;

    virtual cocos2d::Scene* getGameScene() const { return _gameScene; }
    virtual void setGameScene(cocos2d::Scene* scene) { _gameScene = scene; }
    LoadingLayer* getLoadingLayer() const override { return _loadingLayer; }
    void setLoadingLayer(LoadingLayer* layer) override { _loadingLayer = layer; }
    LoginMainLayer* getLoginMainLayer() const override { return _loginMainLayer; }
    void setLoginMainLayer(LoginMainLayer* layer) override { _loginMainLayer = layer; }
    virtual GameLayer* getGameLayer() const { return _gameLayer; }
    virtual void setGameLayer(GameLayer* layer) { _gameLayer = layer; }
    bool isStartupLoading() const override { return _startupLoading; }
    void setStartupLoading(bool loading) override { _startupLoading = loading; }
    virtual cocos2d::Scene* getCurrentScene() const { return _currentScene; }
    LoginManager* getLoginManager() const override { return _loginManager; }
    virtual void setLoginManager(LoginManager* manager) { _loginManager = manager; }

    // Same state again: nothing. Outside Loading..BackToLogin: only stored.
    void switchScene(SceneState state) override;
    SceneState getSceneState() const override { return _sceneState; }
    bool isGameSceneRetained() const { return _gameSceneRetained; }

    // Called by the room once the player has left it.
    void runPendingAction() override;

    // The login screens' view of the flow.
    bool isInGameScene() const override { return inGameScene; }
    bool hasGameScene() const override { return _gameScene != nullptr; }
    void exitProgram() override { exitGame(); }
    cocos2d::Node* plazaNode() const override;
    IntroductionPanel* plazaIntroductionPanel() const override;
    std::mutex& serverListMutex() override { return _serverListMutex; }
    IServerList::ServerList& serverList() override { return _serverList; }
    void refreshServerLists() override;
    void updateOnlineCount(uint16_t serverId, uint32_t onlineCount) override;
    // The room's view of the list's online counts.
    bool findServerOnlineCount(uint16_t serverId, uint32_t& onlineCount) override;

    // The offline screen's and the panels' view of the main scene.
    bool isMainSceneUp() const override { return inGameScene; }
    AwardPanel* mainSceneAwardPanel() const override;

    bool inGameScene = false;
    // The plaza server's port the main scene's plaza connects to; tests put
    // their loopback plaza here.
    uint16_t plazaPort = IPlazaHost::kPlazaPort;
    CParameterGlobal parameters;
    CUserInformation userInformation;
    CGlobalUserInfo globalUserInfo;
    ItemManager itemManager;
    PendingAction pendingAction = PendingAction::None;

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
    cocos2d::Scene* _currentScene = nullptr;
    LoginManager* _loginManager = nullptr;
    SceneState _sceneState = SceneState::None;
    bool _gameSceneRetained = false;
    std::mutex _serverListMutex;
    IServerList::ServerList _serverList; // owns the records
};
