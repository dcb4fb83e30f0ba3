// The scene flow of GameGlobal on the headless engine: loading screen, login
// scene, main scene and back (which forgets the password digest), its guards,
// the pending action after leaving a room, and the login scene's wait for the
// word filter.

#include "TestFolders.h"
#include "common/BoundedText.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/login/LoadingLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/Settle.h"
#include "tests/support/UnreachableLogin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace cocos2d;

namespace {

class SceneFlowTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        const std::string folder = qptest::makeTempFolder("scene-flow");
        ASSERT_FALSE(folder.empty());
        FileUtils::getInstance()->setWritablePath(folder);
        global = GameGlobal::getInstance();
        ASSERT_TRUE(loginHost.ok());
        qptest::useUnreachableLogin(global, loginHost);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        GameGlobal::destroyInstance();
        UserDefault::destroyInstance();
    }

    Scene* running() const { return Director::getInstance()->getRunningScene(); }

    // Steps frames until the condition holds; false after `limit` frames. For
    // what this thread does in frames of known length only: other threads'
    // answers are waited for with qptest::settle.
    bool stepUntil(const std::function<bool()>& condition, int limit = 300)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            engine->step(1);
        }
        return condition();
    }

    // The loading scene starts reading the word filter on another thread;
    // frames without time passing run until it is in, however busy the machine.
    bool waitForWordFilter()
    {
        ResourceManager* resources = ResourceManager::getInstance();
        return qptest::settle([&] { return resources->isLoaded(); });
    }

    // Loading scene, then straight to the login scene; true once it runs alone.
    bool reachLoginScene()
    {
        global->switchScene(SceneState::Loading);
        if (!waitForWordFilter()) return false;
        global->switchScene(SceneState::Login);
        return stepUntil([&] { return global->getLoginMainLayer() && running() == global->getCurrentScene(); });
    }

    // The fade starts at the next frame and ends 1 s later.
    bool fadeDone()
    {
        engine->step(1);
        return stepUntil([&] { return dynamic_cast<TransitionScene*>(running()) == nullptr; });
    }

    qptest::UnreachableLoginHost loginHost;
    GameGlobal* global = nullptr;
};

TEST_F(SceneFlowTest, StartsWithItsDefaults)
{
    EXPECT_EQ(global->getSceneState(), SceneState::None);
    EXPECT_EQ(global->pendingAction, PendingAction::None);
    EXPECT_TRUE(global->isStartupLoading());
    EXPECT_FALSE(global->inGameScene);
    EXPECT_NE(global->getLoginManager(), nullptr);
    EXPECT_EQ(global->serverList().GetSize(), 0);
    EXPECT_EQ(CParameterGlobal::instance, &global->parameters);
    EXPECT_EQ(CGlobalUserInfo::instance, &global->globalUserInfo);
    EXPECT_EQ(ItemManager::instance, &global->itemManager);
    const uint8_t* block = global->globalUserInfo.userData();
    bool zeroed = true;
    for (size_t i = 0; i < CGlobalUserInfo::kUserDataSize; ++i) zeroed = zeroed && block[i] == 0;
    EXPECT_TRUE(zeroed);
}

TEST_F(SceneFlowTest, StatesOutsideTheFlowAreOnlyStored)
{
    for (int state : {1, 8, -1, 100}) {
        global->switchScene(SceneState(state));
        engine->step(2);
        EXPECT_EQ(global->getSceneState(), SceneState(state));
        EXPECT_EQ(running(), nullptr) << "state " << state;
        EXPECT_EQ(global->getLoadingLayer(), nullptr) << "state " << state;
        EXPECT_EQ(global->getLoginMainLayer(), nullptr) << "state " << state;
    }
}

TEST_F(SceneFlowTest, TheSameStateTwiceDoesNothing)
{
    global->switchScene(SceneState::Loading);
    Scene* loadingScene = running();
    LoadingLayer* loading = global->getLoadingLayer();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(global->getCurrentScene(), loadingScene);
    global->switchScene(SceneState::Loading);
    engine->step(1);
    EXPECT_EQ(running(), loadingScene);
    EXPECT_EQ(global->getLoadingLayer(), loading);

    // An out-of-range state between two requests is stored but changes no screen.
    global->switchScene(SceneState(8));
    engine->step(1);
    EXPECT_EQ(running(), loadingScene);
}

TEST_F(SceneFlowTest, LoadingScreenRunsTheStepsThenHandsOverToLogin)
{
    global->switchScene(SceneState::Loading);
    LoadingLayer* loading = global->getLoadingLayer();
    ASSERT_NE(loading, nullptr);
    engine->step(45);
    EXPECT_GT(loading->getLoadingPercent(), 0);
    EXPECT_LT(loading->getLoadingPercent(), 100);
    EXPECT_FALSE(engine->screenshot("app-loading-scene").empty());
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(640, 400)), Color4B::WHITE));

    ASSERT_TRUE(stepUntil([&] { return global->getSceneState() == SceneState::Login; }, 80));
    EXPECT_FALSE(global->isStartupLoading());
    ASSERT_TRUE(waitForWordFilter()); // the login scene waits for it
    ASSERT_TRUE(fadeDone());
    EXPECT_NE(global->getLoginMainLayer(), nullptr);
    EXPECT_EQ(running(), global->getCurrentScene());
    EXPECT_EQ(global->getLoadingLayer(), nullptr) << "the loading screen is gone with its scene";
}

TEST_F(SceneFlowTest, LoginRequestedTwiceBuildsOneLoginScene)
{
    ASSERT_TRUE(reachLoginScene());
    LoginMainLayer* login = global->getLoginMainLayer();
    Scene* loginScene = global->getCurrentScene();
    global->switchScene(SceneState::Login);
    engine->step(30);
    EXPECT_EQ(global->getLoginMainLayer(), login);
    EXPECT_EQ(global->getCurrentScene(), loginScene);
    EXPECT_EQ(running(), loginScene);
    // The login service was handed the scene's forms.
    EXPECT_NE(login->getLoginLayer(), nullptr);
    EXPECT_NE(global->getLoginManager()->getLoginLayer(), nullptr);

    // The version shows once the login server has accepted it.
    ASSERT_NE(login->getVersionLabel(), nullptr);
    EXPECT_EQ(login->getVersionLabel()->getString(), "");
    login->showVersionLabel();
    EXPECT_EQ(login->getVersionLabel()->getString(), "当前版本号：1.0.43.2");
}

TEST_F(SceneFlowTest, GameSceneAndBackToLoginKeepsTheFirstGameSceneOnce)
{
    ASSERT_TRUE(reachLoginScene());
    // The login service's first check may be under way, refused at once on
    // its thread: its report is taken before the game scene comes, as in the
    // seconds a player spends there, not counted against the fresh start below.
    LoginManager* service = global->getLoginManager();
    ASSERT_TRUE(qptest::settle([&] { return service->getState() != NET_CONNECTING; }));
    engine->step(1, 0.0f);

    global->switchScene(SceneState::BuildMain); // as the login service does after a logon
    EXPECT_EQ(global->getSceneState(), SceneState::ShowMain);
    Scene* first = global->getGameScene();
    ASSERT_NE(first, nullptr);
    GameLayer* firstLayer = global->getGameLayer();
    ASSERT_NE(firstLayer, nullptr);
    engine->step(1);
    EXPECT_EQ(running(), first) << "no fade into the game scene";
    EXPECT_TRUE(global->inGameScene);
    EXPECT_EQ(global->getLoginMainLayer(), nullptr);

    global->switchScene(SceneState::BackToLogin);
    EXPECT_FALSE(global->inGameScene);
    ASSERT_TRUE(fadeDone());
    EXPECT_NE(global->getLoginMainLayer(), nullptr);
    EXPECT_TRUE(global->isGameSceneRetained());
    EXPECT_EQ(first->getReferenceCount(), 1u) << "kept alive by one extra reference";
    EXPECT_EQ(service->getStage(), 0);

    // A second login and a second account switch: a new game scene, no further reference.
    global->switchScene(SceneState::BuildMain);
    Scene* second = global->getGameScene();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(global->getGameLayer(), firstLayer);
    engine->step(1);
    global->switchScene(SceneState::BackToLogin);
    ASSERT_TRUE(fadeDone());
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(global->getGameScene(), nullptr) << "the second game scene is gone; no pointer to it is left";
    EXPECT_EQ(global->getGameLayer(), nullptr);
}

// The digest is a password's equal for the room logon: once the player is
// back at the login scene nothing of it stays in memory.
TEST_F(SceneFlowTest, BackToLoginForgetsThePasswordDigest)
{
    ASSERT_TRUE(reachLoginScene());
    char16_t* digest = global->globalUserInfo.user().passwordDigest;
    storeBoundedText(digest, 33, u"0123456789ABCDEF0123456789ABCDEF");
    global->switchScene(SceneState::BuildMain);
    engine->step(1);
    EXPECT_EQ(boundedText(digest, 33), u"0123456789ABCDEF0123456789ABCDEF") << "kept while logged in";

    global->switchScene(SceneState::BackToLogin);
    for (size_t i = 0; i < 33; ++i) EXPECT_EQ(digest[i], 0) << i;
}

TEST_F(SceneFlowTest, PendingActionNoneOrBackToLogin)
{
    ASSERT_TRUE(reachLoginScene());
    global->switchScene(SceneState::BuildMain);
    engine->step(1);

    global->runPendingAction(); // 1: nothing
    engine->step(2);
    EXPECT_EQ(global->getSceneState(), SceneState::ShowMain);
    EXPECT_TRUE(global->inGameScene);

    global->pendingAction = PendingAction::BackToLogin;
    global->runPendingAction();
    EXPECT_EQ(global->pendingAction, PendingAction::None);
    EXPECT_EQ(global->getSceneState(), SceneState::BackToLogin);
    ASSERT_TRUE(fadeDone());
    LoginMainLayer* login = global->getLoginMainLayer();
    ASSERT_NE(login, nullptr);

    global->runPendingAction(); // back to 1: only once
    engine->step(30);
    EXPECT_EQ(global->getLoginMainLayer(), login);
}

TEST_F(SceneFlowTest, QuitActionEndsTheProcessAFifthOfASecondLater)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            global->switchScene(SceneState::BuildMain);
            engine->step(1);
            global->pendingAction = PendingAction::Quit;
            global->runPendingAction();
            engine->step(4); // 0.16 s
            std::fprintf(stderr, "alive after 0.16 s\n");
            engine->step(3); // 0.28 s
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "alive after 0.16 s");
}

TEST_F(SceneFlowTest, LoginWaitsForAMissingWordFilterWithoutBlocking)
{
    // A fresh process, so the word filter has not been read yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Resources from an empty folder: there is no filter file.
            FileUtils::getInstance()->setDefaultResourceRootPath(qptest::makeTempFolder("no-resources") + "/");
            global->switchScene(SceneState::Loading);
            global->switchScene(SceneState::Login); // must return although the filter is not read yet
            if (global->getLoginMainLayer()) {
                std::fprintf(stderr, "the login scene came before the filter\n");
                std::_Exit(2);
            }
            // The filter is read on another thread: frames go on until it is
            // done, however long a busy machine takes.
            const auto end = std::chrono::steady_clock::now() + qptest::kAnswerCeiling;
            for (int frame = 1; std::chrono::steady_clock::now() < end; ++frame) {
                engine->step(1);
                if (global->getLoginMainLayer()) {
                    std::fprintf(stderr, "login scene after %d frames\n", frame);
                    std::_Exit(0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "login scene after [0-9]+ frames");
}

} // namespace
