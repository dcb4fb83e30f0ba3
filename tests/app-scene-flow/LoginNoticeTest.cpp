// The game notice on the login screen, on the generated pictures: the
// login step's notice opens in a panel of the login scene at z 89. A process
// of its own, as the pictures stay loaded after it.

#include "TestFolders.h"
#include "common/DesignSpace.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "features/records/IntroductionPanel.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginMainLayer.h"
#include "shell/GameGlobal.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/Settle.h"
#include "tests/support/UnreachableLogin.h"
#include "tests/widgets-award/BuiltResources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace cocos2d;

namespace {

// Each test runs on the engine harness in a 1280x720 design space, with a temporary folder serving
// as both the writable path and APPDATA, the built resources, and a login host that cannot be
// reached.
class LoginNoticeTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        const std::string folder = qptest::makeTempFolder("login-notice");
        ASSERT_FALSE(folder.empty());
        FileUtils::getInstance()->setWritablePath(folder);
        ::setenv("APPDATA", folder.c_str(), 1);
        ASSERT_TRUE(restest::useBuiltResources());
        global = GameGlobal::getInstance();
        ASSERT_TRUE(loginHost.ok());
        qptest::useUnreachableLogin(global, loginHost);
    }
    void TearDown() override
    {
        // After the harness goes down, the GameGlobal and UserDefault singletons are destroyed, so
        // the next test builds new ones.
        EngineTest::TearDown();
        GameGlobal::destroyInstance();
        UserDefault::destroyInstance();
        ::unsetenv("APPDATA");
    }
    // Switches to Loading and waits for the resources on their thread, then switches to Login and
    // steps up to 300 frames until the login layer exists and the running scene is the current
    // one, meaning no transition is left. Returns false if either wait runs out.
    bool reachLoginScene()
    {
        global->switchScene(SceneState::Loading);
        ResourceManager* resources = ResourceManager::getInstance();
        if (!qptest::settle([&] { return resources->isLoaded(); })) return false;
        global->switchScene(SceneState::Login);
        for (int i = 0; i < 300; ++i) {
            if (global->getLoginMainLayer() && Director::getInstance()->getRunningScene() == global->getCurrentScene())
                return true;
            engine->step(1);
        }
        return false;
    }

    qptest::UnreachableLoginHost loginHost;
    GameGlobal* global = nullptr;
};

TEST_F(LoginNoticeTest, TheGameNoticeShowsOnTheLoginScreen)
{
    ASSERT_TRUE(reachLoginScene());
    const std::string notice = getUserDataPath() + "gamenotice/gamenotice.csv";
    std::filesystem::create_directories(std::filesystem::path(notice).parent_path());
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // showGameNotice reads it. The Type 0 row's Title is the text checked against getTitle below.
    std::ofstream(notice) << "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n0,0,0,游戏公告,,\r\n"
                             "1,0,0,维护,本周二上午停机维护两小时。,\r\n3,1,0,,其余时间照常开放。,\r\n";
    // A new LoginHost is built here rather than the fixture's; the panel is looked up by name in
    // the login main layer's content node.
    LoginHost().showGameNotice();
    Node* content = global->getLoginMainLayer()->getContentNode();
    auto* panel = dynamic_cast<IntroductionPanel*>(content->getChildByName("gameNoticePanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 89);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getTitle(), "游戏公告");
    // Five frames are stepped before the screenshot.
    engine->step(5);
    EXPECT_FALSE(engine->screenshot("login-game-notice").empty());
}

} // namespace
