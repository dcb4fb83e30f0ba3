// The login scene with its three forms against the loopback login server:
// the login form first, form switching, the version label once the version
// is accepted, the buttons the login service enables, and a logon that
// reaches the main scene; the quit question over the falling leaves.
// Screenshots of the scene, of the registration form and of the question go
// to $QP_SCREENSHOT_DIR.

#include "SceneFixture.h"

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIEditBox.h"
#include "features/profile/GameSettingPanel.h"
#include "game/board/ChessBoard.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/RegisterLayer.h"
#include "screens/offline/SingleLayer.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/Leaves.h"
#include "widgets/PopupMessage.h"

#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace LoginBehaviours;
using entrytest::SceneTest;

namespace {

class LoginSceneTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Scene* scene = LoginMainLayer::createScene();
        main = global->getLoginMainLayer();
        ASSERT_NE(main, nullptr);
        engine->show(scene);
        login = main->getLoginLayer();
        reg = main->getRegisterLayer();
    }

    // A click at the middle of the button as drawn.
    void clickDrawn(Widget* widget, const qptest::WaitSite& site = {}) { engine->clickOn(widget, site); }
    void typeAccount()
    {
        engine->click(Vec2(570, 360));
        engine->typeText("player01");
        engine->click(Vec2(570, 290));
        engine->typeText("secret");
        engine->click(Vec2(100, 600));
    }
    bool buttonsUsable() const
    {
        return entrytest::isEnabled(login->getLoginButton()) && entrytest::isEnabled(login->getRegisterButton());
    }
    size_t boxes() const { return host.messages.size(); }

    LoginMainLayer* main = nullptr;
    LoginLayer* login = nullptr;
    RegisterLayer* reg = nullptr;
};

const char16_t kConnectFailure[] = u"无法连接到游戏服务器！";

TEST_F(LoginSceneTest, TheLoginFormOpensAndTheVersionFollowsItsAcceptance)
{
    EXPECT_EQ(main->getCurrentForm(), login);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(reg->isVisible());
    ASSERT_NE(main->getSingleLayer(), nullptr);
    EXPECT_FALSE(main->getSingleLayer()->isVisible());
    ASSERT_NE(main->getGameSettingPanel(), nullptr);
    EXPECT_FALSE(main->getGameSettingPanel()->isVisible());
    EXPECT_EQ(main->getVersionLabel()->getString(), "");
    EXPECT_EQ(manager->getLoginForm(), login);
    EXPECT_EQ(manager->getRegisterForm(), reg);
    EXPECT_FALSE(entrytest::isEnabled(login->getLoginButton()));

    acceptVersion(server);
    ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
    EXPECT_EQ(main->getVersionLabel()->getString(), "当前版本号：1.0.43.2");
    EXPECT_TRUE(entrytest::isEnabled(login->getLoginButton()));
    engine->step(10);
    engine->screenshot("entry_login_scene");
    EXPECT_TRUE(qptest::textDrawn(*engine, main->getVersionLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
}

// The leaves fall in front of the forms: added after them at their z-order,
// every leaf brought onto the login button shows over it. The quit question
// reads clearly where it opens.
TEST_F(LoginSceneTest, TheFallingLeavesFallOverTheForm)
{
    Leaves* leaves = nullptr;
    for (Node* child : main->getContentNode()->getChildren())
        if (auto* l = dynamic_cast<Leaves*>(child)) leaves = l;
    ASSERT_NE(leaves, nullptr);
    engine->step(25);
    Widget* button = login->getLoginButton();
    ASSERT_TRUE(qptest::isShown(button));
    const Vec2 target = button->convertToWorldSpace(Vec2(button->getContentSize().width / 2, 12));
    std::vector<Sprite*> leafSprites;
    for (Node* child : leaves->getChildren())
        if (auto* leaf = dynamic_cast<Sprite*>(child)) leafSprites.push_back(leaf);
    ASSERT_EQ(leafSprites.size(), 5u);
    int judged = 0;
    const Vec2 home = leaves->getPosition();
    for (Sprite* leaf : leafSprites) {
        // Leaves start anywhere, off the window too: first its pivot to the middle.
        leaves->setPosition(home);
        leaves->setPosition(home + Vec2(640, 360) - leaf->convertToWorldSpace(leaf->getAnchorPointInPoints()));
        // Its spin turns the picture about the pivot, away from it.
        const qptest::PixelBox drawn = qptest::drawnBox(*engine, leaf, 200);
        if (drawn.empty()) continue; // turned edge-on by its spin
        const Vec2 at = engine->view()->getRenderer()->windowToDesign(
            Vec2(float(drawn.x0 + drawn.x1) / 2 + 0.5f, float(drawn.y0 + drawn.y1) / 2 + 0.5f));
        leaves->setPosition(leaves->getPosition() + target - at);
        ++judged;
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, leaf, target)) << "a leaf falls behind the login button";
    }
    EXPECT_GE(judged, 3);

    // The question's own colours, with the leaves away from it.
    leaves->setPosition(home + Vec2(0, 4000));
    login->onButton(login->getQuitButton(), Widget::TouchEventType::ENDED);
    PopupMessage* question = nullptr;
    for (Node* child : login->getChildren())
        if (auto* q = dynamic_cast<PopupMessage*>(child)) question = q;
    ASSERT_NE(question, nullptr);
    engine->step(25);
    engine->screenshot("entry_quit_question");
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_TRUE(qptest::textDrawn(*engine, question->getTitleLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, question->getContentLabel()));
    leaves->setPosition(home);
}

// Every text of the login scene's forms reads clearly on the login picture,
// at both window sizes: the login form, its recovery panel and the
// registration form. The falling leaves stand aside.
TEST_F(LoginSceneTest, TheFormsReadClearlyOnTheLoginPictureAtBothSizes)
{
    struct Size2 {
        int width, height;
    };
    struct View {
        const char* name;
        std::function<void(LoginMainLayer*)> open;
    };
    const std::vector<View> views = {
        {"login", [](LoginMainLayer*) {}},
        {"recovery",
         [](LoginMainLayer* layer) {
             layer->getLoginLayer()->onButton(layer->getLoginLayer()->getForgotPasswordButton(),
                                              Widget::TouchEventType::ENDED);
         }},
        {"register", [](LoginMainLayer* layer) { layer->switchForm(LoginMainLayer::kRegisterForm); }},
    };
    for (const Size2 size : {Size2{1280, 720}, Size2{1600, 900}}) {
        for (const View& view : views) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + view.name);
            startEngine(size.width, size.height);
            Scene* scene = LoginMainLayer::createScene();
            LoginMainLayer* layer = global->getLoginMainLayer();
            engine->show(scene);
            engine->step(2);
            for (Node* child : layer->getContentNode()->getChildren())
                if (dynamic_cast<Leaves*>(child)) child->setVisible(false);
            view.open(layer);
            engine->step(10);
            engine->screenshot(std::string("entry_legible_") + view.name + "_" + std::to_string(size.width));
            EXPECT_TRUE(qptest::allLabelsLegible(*engine));
        }
    }
}

TEST_F(LoginSceneTest, FormsSwitchOneAtATime)
{
    login->onButton(login->getRegisterButton(), Widget::TouchEventType::ENDED);
    EXPECT_EQ(main->getCurrentForm(), reg);
    EXPECT_TRUE(reg->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(entrytest::isEnabled(reg->getRegisterButton()));
    engine->step(5);
    engine->screenshot("entry_register_form");
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    for (int unchanged : {0, 3, -1}) {
        main->switchForm(unchanged);
        EXPECT_EQ(main->getCurrentForm(), reg) << unchanged;
    }
    reg->setSubmitButtonsEnabled(false);
    main->enableFormButtons();
    EXPECT_TRUE(entrytest::isEnabled(reg->getBackButton()));

    reg->onSubmit(reg->getBackButton(), Widget::TouchEventType::ENDED);
    EXPECT_EQ(main->getCurrentForm(), login);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(reg->isVisible());

    login->onButton(login->getOfflineButton(), Widget::TouchEventType::ENDED);
    EXPECT_EQ(main->getCurrentForm(), static_cast<DelayInitLayer*>(main->getSingleLayer()));
    EXPECT_TRUE(main->getSingleLayer()->isVisible());
    EXPECT_FALSE(login->isVisible());
    main->enableFormButtons();
    EXPECT_FALSE(entrytest::isEnabled(login->getLoginButton())) << "nothing while the offline game is shown";

    // The settings panel the offline game opens; its close button closes it.
    GameSettingPanel* settings = main->getGameSettingPanel();
    settings->show(true);
    EXPECT_TRUE(settings->isVisible());
    // Avatar and settings: move numbers off reach the offline board at once.
    ASSERT_NE(main->getSingleLayer()->getBoard(), nullptr);
    EXPECT_TRUE(main->getSingleLayer()->getBoard()->showNumbers);
    settings->onCheckBox(settings::kMoveNumbers, false);
    EXPECT_FALSE(main->getSingleLayer()->getBoard()->showNumbers);
    settings->onButton(settings->getCloseButton(), Widget::TouchEventType::ENDED);
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(LoginSceneTest, TypedAccountAndPasswordLogOnAndReachTheMainScene)
{
    acceptVersion(server);
    ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
    acceptLogon(server, logonSuccess(7));

    // Typed through the real boxes.
    engine->click(Vec2(570, 360));
    engine->typeText("player01");
    engine->click(Vec2(570, 290));
    engine->typeText("secret");
    engine->click(Vec2(100, 600));
    EXPECT_STREQ(login->getAccountBox()->getText(), "player01");
    EXPECT_EQ(login->getPasswordBox()->getDisplayedText(), "******");

    login->onButton(login->getLoginButton(), Widget::TouchEventType::ENDED);
    EXPECT_FALSE(entrytest::isEnabled(login->getLoginButton()));
    ASSERT_TRUE(settle([&] { return manager->getAccountRecords().size() == 1; }));
    // The logon's end may come after its records; the scene is built by a timer after it.
    ASSERT_TRUE(qptest::stepUntil([&] { return host.gameScenesBuilt > 0; }, 0.05f));
    EXPECT_EQ(host.gameScenesBuilt, 1);
    EXPECT_EQ(manager->getAccountRecords().front().account, "player01");
    manager->tick();
    EXPECT_TRUE(entrytest::isEnabled(login->getLoginButton())) << "the next tick enables the buttons again";
}

// The messages the server received from the index on, as "main/sub".
std::vector<std::string> requestsFrom(const TestServer& server, size_t first)
{
    std::vector<std::string> lines;
    const std::vector<ReceivedMessage> received = server.received();
    for (size_t i = first; i < received.size(); ++i)
        lines.push_back(std::to_string(received[i].mainCommand) + "/" + std::to_string(received[i].subCommand));
    return lines;
}

// Down at the start: after the failure box the buttons stay usable, and the
// first press once the server is up checks the version again and logs on
// behind the check, without a word of failure. With the web host down as
// well, the cached configuration names the server.
TEST_F(LoginSceneTest, AServerDownAtTheStartLogsOnAtTheFirstPressOnceItIsUp)
{
    for (const bool webUp : {true, false}) {
        SCOPED_TRACE(webUp ? "fresh configuration downloaded" : "download failed too");
        ClosedPort down;
        host.port = down.port();
        host.messages.clear();
        manager->resetFlow();
        web.route("/server/qingping_serverconfig.conf", webUp ? 200 : 404, serverConfigText({{"127.0.0.1"}}));
        ASSERT_TRUE(tickUntil([&] { return manager->getStage() == LoginManager::kStageStopped; }));
        ASSERT_EQ(boxes(), 1u);
        EXPECT_EQ(host.messages[0].text, kConnectFailure);
        EXPECT_TRUE(buttonsUsable());

        host.port = server.port();
        acceptVersion(server);
        const size_t before = server.received().size();
        typeAccount();
        clickDrawn(login->getLoginButton());
        ASSERT_TRUE(settle([&] { return requestsFrom(server, before).size() == 2; }));
        EXPECT_EQ(requestsFrom(server, before), (std::vector<std::string>{"1/4", "1/2"}))
            << "the logon goes out behind the new check";
        EXPECT_EQ(boxes(), 1u) << "the press that reaches the server says nothing";
        ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
        EXPECT_EQ(main->getVersionLabel()->getString(), "当前版本号：1.0.43.2");
        server.closeClient();
        ASSERT_TRUE(settle([&] { return manager->getState() != NET_CONNECTED; }));
    }
}

// Presses while the server is away say so once the attempt each starts has
// failed; once a server is back, the next press logs on behind a new check,
// and nothing of the failed presses reaches it.
TEST_F(LoginSceneTest, PressesWhileTheServerIsAwaySaySoAndItsReturnGetsOneLogon)
{
    ClosedPort away;
    host.port = away.port();
    web.route("/server/qingping_serverconfig.conf", 404, "");
    ASSERT_TRUE(tickUntil([&] { return manager->getStage() == LoginManager::kStageStopped; }));
    ASSERT_EQ(boxes(), 1u);
    typeAccount();
    for (size_t press = 2; press <= 3; ++press) {
        SCOPED_TRACE(press);
        manager->tick();
        ASSERT_TRUE(buttonsUsable());
        clickDrawn(login->getLoginButton());
        EXPECT_FALSE(buttonsUsable()) << "until the attempt ends";
        ASSERT_TRUE(tickUntil([&] { return buttonsUsable(); }));
        EXPECT_EQ(manager->getStage(), LoginManager::kStageStopped);
        EXPECT_EQ(boxes(), press) << "each failed press says so once";
    }

    host.port = server.port();
    acceptVersion(server);
    acceptLogon(server, logonSuccess(7));
    clickDrawn(login->getLoginButton());
    ASSERT_TRUE(server.waitForMessage(1, 2));
    EXPECT_EQ(boxes(), 3u) << "the press that finds it back logs on without a word";
    ASSERT_TRUE(settle([&] { return manager->getAccountRecords().size() == 1; }));
    settleFor(std::chrono::milliseconds(200));
    EXPECT_EQ(requestsFrom(server, 0), (std::vector<std::string>{"1/4", "1/2"}));
    // The logon's end may come after its records; the scene is built by a timer after it.
    ASSERT_TRUE(qptest::stepUntil([&] { return host.gameScenesBuilt > 0; }, 0.05f));
    EXPECT_EQ(host.gameScenesBuilt, 1);
}

// A check that came through holds after its connection closed: the press
// logs on over a new connection, with no second check and no failure box.
TEST_F(LoginSceneTest, APressAfterAnAcceptedCheckLogsOnOverANewConnection)
{
    acceptVersion(server);
    acceptLogon(server, logonSuccess(7));
    ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted() && buttonsUsable(); }));
    server.closeClient();
    ASSERT_TRUE(settle([&] { return manager->getState() != NET_CONNECTED; }));
    manager->tick();
    typeAccount();
    clickDrawn(login->getLoginButton());
    ASSERT_TRUE(server.waitForMessage(1, 2));
    ASSERT_TRUE(settle([&] { return manager->getAccountRecords().size() == 1; }));
    EXPECT_EQ(boxes(), 0u);
    EXPECT_EQ(server.received(1, 4).size(), 1u);
    // The logon's end may come after its records; the scene is built by a timer after it.
    ASSERT_TRUE(qptest::stepUntil([&] { return host.gameScenesBuilt > 0; }, 0.05f));
    EXPECT_EQ(host.gameScenesBuilt, 1);
}

} // namespace
