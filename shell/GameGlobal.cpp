/*
 * Holds the program's single GameGlobal and drives its scene flow: loading, login, building and
 * showing the main game scene, and the way back to login. The instance is made on first use and
 * destroyed at process exit. While it lives, it serves as the global parameter, user-information
 * and item holder when none is set, and as login shell, offline host and panel host. Scene changes
 * go through switchScene, which ignores the current state and runs one handler per state. Pending
 * actions and plaza lookups go through the game layer when there is one.
 */
#include "shell/GameGlobal.h"

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TransitionFade.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/login/LoadingLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "shell/GameLayer.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace cocos2d;

namespace {

GameGlobal* g_instance = nullptr;

constexpr float kLoginFadeSeconds = 1.0f;
constexpr float kCloseGameDelay = 0.2f;
constexpr const char* kWaitForFilterKey = "waitForWordFilter";
constexpr const char* kCloseGameKey = "closeGame";

constexpr unsigned kCommonAtlas = 0;
constexpr unsigned kLoginAtlas = 1;

void destroyAtExit()
{
    GameGlobal::destroyInstance();
}

} // namespace

GameGlobal* GameGlobal::getInstance()
{
    if (!g_instance) {
        g_instance = new GameGlobal();
        // The static flag keeps atexit from being registered again when an instance is made after
        // destroyInstance.
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit(destroyAtExit);
        }
    }
    return g_instance;
}

bool GameGlobal::hasInstance()
{
    return g_instance != nullptr;
}

void GameGlobal::destroyInstance()
{
    GameGlobal* instance = g_instance;
    // The pointer is cleared before release, so hasInstance is already false during teardown.
    g_instance = nullptr;
    if (instance) instance->release();
}

GameGlobal::GameGlobal()
{
    // Each global is pointed at this instance's member only when nothing else holds it.
    if (!CParameterGlobal::instance) CParameterGlobal::instance = &parameters;
    if (!CGlobalUserInfo::instance) CGlobalUserInfo::instance = &globalUserInfo;
    if (!ItemManager::instance) ItemManager::instance = &itemManager;
    setLoginShell(this);
    setOfflineHost(this);
    setPanelHost(this);
    _loginManager = new LoginManager();
}

GameGlobal::~GameGlobal()
{
    // Each host is cleared only while it still names this instance, so a newer registration stays
    // in place.
    if (loginShell() == this) setLoginShell(nullptr);
    if (offlineHost() == this) setOfflineHost(nullptr);
    if (panelHost() == this) setPanelHost(nullptr);
    // Drops timers targeted at this instance, such as the filter wait whose lambda captures this.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    try {
        delete _loginManager;
    } catch (...) {
        // Quitting goes on whatever the login service left behind.
    }
    _loginManager = nullptr;
    std::lock_guard<std::mutex> lock(_serverListMutex);
    // The list owns its entries; they are freed under the same mutex that findServerOnlineCount
    // takes.
    for (int i = 0; i < _serverList.GetSize(); ++i) delete *_serverList.GetAt(i);
    _serverList.RemoveAll();
}

void GameGlobal::switchScene(SceneState state)
{
    if (state == _sceneState) return;
    _sceneState = state;
    switch (state) {
    case SceneState::Loading: showLoadingScene(); break;
    case SceneState::Login: showLoginSceneOnceFilterLoaded(); break;
    case SceneState::BuildMain:
    case SceneState::RebuildMain:
        buildGameScene();
        // The build states pass straight on to ShowMain, so the stored state ends as ShowMain.
        switchScene(SceneState::ShowMain);
        break;
    case SceneState::ShowMain: showGameScene(); break;
    case SceneState::BackToLogin: returnToLogin(); break;
    default: break;
    }
}

void GameGlobal::showLoadingScene()
{
    ResourceManager* resources = ResourceManager::getInstance();
    resources->loadWordFilter();
    resources->loadAtlas(kCommonAtlas);
    resources->loadAtlas(kLoginAtlas);
    uint32_t key[4];
    // The key parts are set before game.pvr.ccz is loaded, since the texture is read in the call
    // that follows.
    if (KeySettings::getInstance()->getAtlasKey(key)) {
        for (int i = 0; i < 4; ++i) ZipUtils::setPvrEncryptionKeyPart(i, key[i]);
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game.plist", "game.pvr.ccz");
    _currentScene = LoadingLayer::createScene();
    // runWithScene serves the first scene only; every later change here uses replaceScene.
    Director::getInstance()->runWithScene(_currentScene);
}

void GameGlobal::showLoginSceneOnceFilterLoaded()
{
    if (ResourceManager::getInstance()->isLoaded()) {
        showLoginScene();
        return;
    }
    // The filter's words arrive through a callback on this very thread, so
    // waiting here would never end: look again on every frame instead.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->schedule(
        [this](float) {
            if (!ResourceManager::getInstance()->isLoaded()) return;
            Director::getInstance()->getScheduler()->unschedule(kWaitForFilterKey, this);
            // If the state moved on while waiting, the timer ends without showing login.
            if (_sceneState == SceneState::Login) showLoginScene();
        },
        this, 0.0f, CC_REPEAT_FOREVER, 0.0f, false, kWaitForFilterKey);
}

Scene* GameGlobal::createLoginScene()
{
    Scene* scene = LoginMainLayer::createScene();
    // The login manager is wired to the login and register layers only when the main login layer
    // is known.
    if (_loginMainLayer && _loginManager) {
        _loginManager->setLoginLayer(_loginMainLayer->getLoginLayer());
        _loginManager->setRegisterLayer(_loginMainLayer->getRegisterLayer());
    }
    return scene;
}

void GameGlobal::showLoginScene()
{
    Scene* scene = createLoginScene();
    if (!scene) return;
    _currentScene = scene;
    Director::getInstance()->replaceScene(TransitionFade::create(kLoginFadeSeconds, scene));
}

void GameGlobal::buildGameScene()
{
    Scene* scene = Scene::create();
    if (GameLayer* layer = GameLayer::create()) scene->addChild(layer);
    setGameScene(scene);
}

void GameGlobal::showGameScene()
{
    // Without a built game scene nothing changes, not even inGameScene.
    if (!_gameScene) return;
    _currentScene = _gameScene;
    Director::getInstance()->replaceScene(_gameScene);
    inGameScene = true;
    // The login atlas is unloaded once the game scene shows and is loaded again by returnToLogin.
    ResourceManager::getInstance()->unloadAtlas(kLoginAtlas);
}

void GameGlobal::returnToLogin()
{
    // The room logons that needed it are over; the next logon stores it anew.
    if (CGlobalUserInfo::instance) CGlobalUserInfo::instance->forgetPasswordDigest();
    if (_loginManager) _loginManager->resetFlow();
    ResourceManager::getInstance()->loadAtlas(kLoginAtlas);
    Scene* scene = createLoginScene();
    if (_gameScene) {
        if (!_gameSceneRetained) {
            // The first game scene lives on for the rest of the process.
            _gameSceneRetained = true;
            _gameScene->retain();
        } else {
            // A later game scene gets no extra reference and dies with the
            // replacement below; forget it so nobody reaches a freed scene.
            _gameScene = nullptr;
        }
    }
    _currentScene = scene;
    if (scene) Director::getInstance()->replaceScene(TransitionFade::create(kLoginFadeSeconds, scene));
    if (_loginManager) _loginManager->restoreLoginLayer();
    inGameScene = false;
}

namespace {

RoomListPanel* roomChooser(GameLayer* game)
{
    PlazaLayer* plaza = game ? game->getPlazaLayer() : nullptr;
    return plaza ? plaza->getRoomListPanel() : nullptr;
}

} // namespace

void GameGlobal::refreshServerLists()
{
    // Does nothing until the plaza and its room list panel exist.
    if (RoomListPanel* chooser = roomChooser(_gameLayer)) chooser->refreshServerLists();
}

void GameGlobal::updateOnlineCount(uint16_t serverId, uint32_t onlineCount)
{
    if (RoomListPanel* chooser = roomChooser(_gameLayer)) chooser->updateOnlineCount(serverId, onlineCount);
}

bool GameGlobal::findServerOnlineCount(uint16_t serverId, uint32_t& onlineCount)
{
    std::lock_guard<std::mutex> lock(_serverListMutex);
    // The first server with the id wins; onlineCount is left untouched when none matches.
    for (int i = 0; i < _serverList.GetSize(); ++i) {
        const tagGameServer* server = *_serverList.GetAt(i);
        if (server && server->serverId == serverId) {
            onlineCount = server->onlineCount;
            return true;
        }
    }
    return false;
}

void GameGlobal::runPendingAction()
{
    if (pendingAction == PendingAction::Quit) {
        // pendingAction stays Quit; exitGame ends the process when the timer fires.
        auto quit = [](float) { exitGame(); };
        // The plaza hosts this timer once it exists; until then the main
        // scene's layer does, and without one the director's scheduler.
        if (_gameLayer) {
            Node* host = _gameLayer->getPlazaLayer() ? static_cast<Node*>(_gameLayer->getPlazaLayer()) : _gameLayer;
            host->schedule(quit, kCloseGameDelay, 1, 0.0f, kCloseGameKey);
        } else {
            Director::getInstance()->getScheduler()->schedule(quit, this, kCloseGameDelay, 1, 0.0f, false,
                                                              kCloseGameKey);
        }
    } else if (pendingAction == PendingAction::BackToLogin) {
        // Cleared before the switch, so the return to login runs once.
        pendingAction = PendingAction::None;
        switchScene(SceneState::BackToLogin);
    }
}

AwardPanel* GameGlobal::mainSceneAwardPanel() const
{
    // Null when either the game layer or its plaza is missing.
    PlazaLayer* plaza = _gameLayer ? _gameLayer->getPlazaLayer() : nullptr;
    return plaza ? plaza->getAwardPanel() : nullptr;
}

void GameGlobal::saveSocietyNameCache()
{
    ResourceManager::getInstance()->saveSocietyNames();
}

void GameGlobal::exitGame(int status)
{
    AudioEngine::stopAll();
    // Before the scene flow has started nothing has changed, and a second
    // copy that ends here must not rewrite the running copy's files.
    if (g_instance) {
        saveSocietyNameCache();
        UserDefault::getInstance()->flush();
    }
    Director::getInstance()->end();
    // _exit runs no atexit handlers and flushes no stdio buffers, so every C stream is flushed
    // here and destroyAtExit never runs on this path.
    std::fflush(nullptr);
    _exit(status);
}

cocos2d::Node* GameGlobal::plazaNode() const
{
    // Null until the game layer exists, and also while it has no plaza.
    return _gameLayer ? _gameLayer->getPlazaLayer() : nullptr;
}

IntroductionPanel* GameGlobal::plazaIntroductionPanel() const
{
    PlazaLayer* plaza = _gameLayer ? _gameLayer->getPlazaLayer() : nullptr;
    return plaza ? plaza->getIntroductionPanel() : nullptr;
}
