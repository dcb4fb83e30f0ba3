// Processor time an idle client costs, as a share of one core: frames run at
// the program's own pacing (25 a second, sleeping out the rest of each
// frame, as Application::run does) on a 1280x720 software-drawn window, and
// the process's user + system time (getrusage, every thread) is divided by
// the time that passed. Each figure is given with frames drawn only where
// they changed ("partial") and drawn whole ("whole").
//  - IdleLogin: the login scene with its falling leaves, nothing touched;
//  - IdleBoard: the offline board waiting for a move;
//  - Leaves: the leaves alone over the login scene's background picture;
//  - IdlePlaza: the main scene's plaza map with its scenery, no panel open;
//  - IdleRecordsOverPlaza: the records panel open over that map, a game of
//    100 moves replayed on its board, nothing stepped.

#include "tests/support/UnreachableLogin.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIButton.h"
#include "features/records/ManualPanel.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"
#include "widgets/Leaves.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using namespace cocos2d;

namespace {

constexpr int kFrames = 125; // five seconds

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void startEngine()
{
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char folder[] = "/tmp/qp-idle-bench-XXXXXX";
    if (mkdtemp(folder)) FileUtils::getInstance()->setWritablePath(std::string(folder) + "/");
    GLViewImpl::initSDL();
    GLViewImpl* view = GLViewImpl::createHeadless(1280, 720);
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setOpenGLView(view);
    applyDesignSpace(1280, 720);
    restest::useBuiltResources();
}

// Frames paced as the program paces them; the share of one core they took.
double paced(int frames)
{
    Director* director = Director::getInstance();
    const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processSeconds();
    for (int i = 0; i < frames; ++i) {
        const auto frameStart = std::chrono::steady_clock::now();
        director->mainLoop();
        const auto elapsed = std::chrono::steady_clock::now() - frameStart;
        if (elapsed < interval) std::this_thread::sleep_for(interval - elapsed);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return (processSeconds() - cpuStart) / wall;
}

void show(Scene* scene)
{
    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    for (int i = 0; i < 25; ++i) director->mainLoop(0.04f); // settled, pictures kept
}

Scene* loginScene()
{
    startEngine();
    return LoginMainLayer::createScene();
}

void report(benchmark::State& state, const char* what)
{
    Renderer::setPartialRedrawEnabled(state.range(0) != 0);
    double share = 0;
    for (auto _ : state) share = paced(kFrames);
    state.counters["core_%"] = share * 100;
    state.SetLabel(std::string(what) + (state.range(0) ? ", partial" : ", whole"));
    Renderer::setPartialRedrawEnabled(true);
}

void BM_IdleLogin(benchmark::State& state)
{
    show(loginScene());
    report(state, "login scene, leaves falling");
}

void BM_IdleBoard(benchmark::State& state)
{
    show(loginScene());
    LoginMainLayer* login = GameGlobal::getInstance()->getLoginMainLayer();
    SingleLayer* board = login ? login->getSingleLayer() : nullptr;
    LoginLayer* form = login ? login->getLoginLayer() : nullptr;
    if (!board || !form || !form->getOfflineButton()) {
        state.SkipWithError("no offline board");
        return;
    }
    form->onButton(form->getOfflineButton(), ui::Widget::TouchEventType::ENDED);
    for (int i = 0; i < 25; ++i) Director::getInstance()->mainLoop(0.04f);
    if (!board->isVisible()) {
        state.SkipWithError("the offline board did not open");
        return;
    }
    report(state, "offline board waiting for a move");
}

void BM_Leaves(benchmark::State& state)
{
    startEngine();
    Scene* scene = Scene::create();
    Sprite* background = Sprite::create();
    if (!ResourceManager::getInstance()->loadEncryptedImage(background, LoginMainLayer::kBackgroundFile)) {
        state.SkipWithError("no login background");
        return;
    }
    background->setAnchorPoint(Vec2(0, 0));
    background->setScale(uiScale);
    scene->addChild(background);
    scene->addChild(Leaves::create());
    show(scene);
    report(state, "leaves falling over the background");
}

// The main scene as a logon leaves it, its login and plaza ports refusing
// every connection; settled past the greeting toast. Null without a plaza.
PlazaLayer* mainScenePlaza()
{
    startEngine();
    static qptest::UnreachableLoginHost login, plazaPort;
    GameGlobal* global = GameGlobal::getInstance();
    if (!global->getGameLayer()) {
        qptest::useUnreachableLogin(global, login);
        // A returning player: the guide does not open over the map.
        UserDefault::getInstance()->setBoolForKey("GuideDone", true);
        global->plazaPort = plazaPort.logonPort();
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.userId = 5001;
        own.faceId = 2;
        std::memcpy(own.nickname, u"棋手", 3 * sizeof(char16_t));
        global->switchScene(SceneState::BuildMain);
    }
    for (int i = 0; i < 75; ++i) Director::getInstance()->mainLoop(0.04f);
    GameLayer* game = global->getGameLayer();
    return game ? game->getPlazaLayer() : nullptr;
}

// The plaza with `panel` open; null, the benchmark skipped, without one.
PlazaLayer* plazaWith(benchmark::State& state, PlazaPanelId panel)
{
    PlazaLayer* plaza = mainScenePlaza();
    if (!plaza) {
        state.SkipWithError("no plaza");
        return nullptr;
    }
    plaza->switchPanel(panel);
    return plaza;
}

void BM_IdlePlaza(benchmark::State& state)
{
    if (!plazaWith(state, PlazaPanelId::None)) return;
    for (int i = 0; i < 25; ++i) Director::getInstance()->mainLoop(0.04f);
    report(state, "plaza map, no panel open");
}

void BM_IdleRecordsOverPlaza(benchmark::State& state)
{
    PlazaLayer* plaza = plazaWith(state, PlazaPanelId::Manual);
    if (!plaza) return;
    CGameLogic::MoveList moves;
    for (int i = 0; i < 100; ++i) {
        const int cell = i * 7 % 225; // 7 and 225 share no factor: every cell once
        moves.Add(tagStoneInfo{uint8_t(cell / 15), uint8_t(cell % 15), uint8_t(1 + i % 2)});
    }
    plaza->getManualPanel()->loadGame(moves, 0);
    for (int i = 0; i < 25; ++i) Director::getInstance()->mainLoop(0.04f);
    report(state, "records panel over the plaza map");
}

BENCHMARK(BM_IdleLogin)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleBoard)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Leaves)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdlePlaza)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleRecordsOverPlaza)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
