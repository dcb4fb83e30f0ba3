// The way into a game room, end to end against the loopback login server:
// the game building asks the login server for the game-server list, the
// list fills the room chooser, and the chosen row goes to the room.

#include "MainSceneFixture.h"

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "screens/login/ILoginForm.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginManager.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "screens/room/RoomLayer.h"
#include "shell/GameLayer.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerScript.h"
#include "tests/server/TestServer.h"
#include "tests/support/Settle.h"

#include <cstdlib>
#include <fstream>
#include <thread>

using namespace cocos2d;
using namespace LoginBehaviours;

namespace {

// The login service reaches the loopback login server; the rest of the
// program is the real one.
class LoopbackLoginHost : public LoginHost {
public:
    explicit LoopbackLoginHost(uint16_t port) : _port(port) {}
    uint16_t logonPort() const override { return _port; }
    std::string webHostAddress() const override { return "http://127.0.0.1:1"; }

private:
    uint16_t _port;
};

// A built login form, only for the version check's timer.
class BuiltForm : public ILoginForm {
public:
    bool isFormBuilt() const override { return true; }
    bool isFormVisible() const override { return true; }
    void setLogonButtonsEnabled(bool) override {}
    LogonInput getLogonInput() const override { return {}; }
    std::string getAccountText() const override { return {}; }
    void showFullForm() override {}
    void setRestorePending() override {}
    Node* getFormNode() override { return nullptr; }
};

class ChooserEndToEnd : public mainscene::MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        ASSERT_TRUE(login.isRunning());
        // The card faces: the server lists sit on the back face.
        qptest::addFrame("room_type_bg1.png", 261, 376, Color4B(250, 236, 206, 255));
        qptest::addFrame("room_type_bg2.png", 261, 376, Color4B(246, 230, 200, 255));
        // The user data folder (and the cached server configuration) in the test's own folder.
        const char* appData = std::getenv("APPDATA");
        _oldAppData = appData ? appData : "";
        _hadAppData = appData != nullptr;
        setenv("APPDATA", folder.c_str(), 1);
        const std::string config = LoginManager::configPath();
        std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                 "<key>server_1</key><dict><key>logon_address</key><string>127.0.0.1</string>"
                                 "<key>status</key><string>normal</string><key>time_to_serving</key><string>"
                                 "</string></dict>\n<key>version</key><dict><key>product_version</key>"
                                 "<string>7</string></dict>\n</dict>\n</plist>\n";
    }
    void TearDown() override
    {
        MainSceneTest::TearDown();
        if (_hadAppData) {
            setenv("APPDATA", _oldAppData.c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
    }

    // The version check, the main scene, then the game building; the login
    // server answers 2/1 as set up by the caller. Then the free-room card
    // turns over and its first row is chosen; `ports` are the two listed
    // servers' ports in row order.
    void walkIn(uint16_t firstPort, uint16_t secondPort)
    {
        LoopbackLoginHost host(login.port());
        BuiltForm form;
        auto* manager = new LoginManager(&host);
        delete global->getLoginManager();
        global->setLoginManager(manager);
        manager->setLoginForm(&form);
        ASSERT_TRUE(settle([&] {
            manager->tick(0);
            return manager->isVersionAccepted();
        }));
        manager->setLoginForm(nullptr);

        global->switchScene(SceneState::BuildMain);
        engine->step(2);
        GameLayer* game = global->getGameLayer();
        ASSERT_NE(game, nullptr);
        PlazaLayer* plaza = game->getPlazaLayer();

        plaza->onMenuButton(plaza->map().getMapButton(1), ui::Widget::TouchEventType::ENDED);
        ASSERT_TRUE(login.waitForMessage(2, 1));
        EXPECT_TRUE(login.received(2, 1)[0].payload.empty());
        ASSERT_TRUE(settle([&] {
            std::lock_guard<std::mutex> lock(global->serverListMutex());
            return global->serverList().GetSize() == 3;
        })) << ::testing::PrintToString(login.transcript())
            << " sessions " << login.sessionCount() << " open " << login.isSessionOpen(login.sessionCount());

        RoomListPanel* chooser = plaza->getRoomListPanel();
        chooser->show(true); // the game building's panel
        ServerListControl* free = chooser->getServerList(1);
        ASSERT_EQ(free->getServers().size(), 2u) << "sort order 0 is not listed";
        EXPECT_EQ(free->getServers()[0].serverId, 2) << "order 1 before order 2";
        EXPECT_EQ(free->getServers()[1].serverId, 1);
        auto count = [&](int row) {
            return static_cast<Label*>(free->getItem(row)->getChildByName("OnlineCount"))->getString();
        };
        EXPECT_EQ(count(0), "5");
        EXPECT_EQ(count(1), "12");
        EXPECT_EQ(free->getServers()[1].port, secondPort);

        wait(0.8f);
        ui::Button* card = chooser->getCard(1);
        engine->click(card->getParent()->convertToWorldSpace(card->getPosition()));
        wait(0.7f);
        ASSERT_EQ(chooser->getCardState(1), RoomListPanel::kBackShown);
        ui::Widget* row = free->getItem(0);
        engine->click(row->getParent()->convertToWorldSpace(row->getPosition() + Vec2(120, 50)));
        engine->step(1);
        EXPECT_FALSE(chooser->isVisible());
        RoomLayer* room = game->getRoomLayer();
        EXPECT_TRUE(room->isRoomShown());
        EXPECT_EQ(+room->getGameServer().serverId, 2);
        EXPECT_EQ(+room->getGameServer().port, firstPort);
        EXPECT_EQ(room->getPendingTableId(), IGameRoom::kNoTable);
    }

    TestServer login;
    std::string _oldAppData;
    bool _hadAppData = false;
};

TEST_F(ChooserEndToEnd, TheGameBuildingFetchesTheListAndAChosenRowGoesToTheRoom)
{
    acceptVersion(login);
    // Three free rooms, sort orders 2, 1 and 0, on ports nothing answers.
    const ClosedPort first, second, third;
    serveServerList(login,
                    {gameServer(1, first.port(), u"127.0.0.1", u"自由一区", 3, 2, 12),
                     gameServer(2, second.port(), u"127.0.0.1", u"自由二区", 3, 1, 5),
                     gameServer(3, third.port(), u"127.0.0.1", u"自由三区", 3, 0, 8)},
                    {{1, 12}, {2, 5}, {3, 8}});
    walkIn(second.port(), first.port());
}

// The scripts a person runs to walk in by hand serve the same scenario.
TEST_F(ChooserEndToEnd, TheShippedChooserScriptsServeTheSameWalkIn)
{
    const char* source = std::getenv("QP_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const char* name : {"plaza-chooser-login.script", "plaza-chooser-plaza.script", "plaza-chooser-room.script"}) {
        std::ifstream file(std::string(source) + "/tests/server/" + name);
        ASSERT_TRUE(file) << name;
        ServerScript script;
        std::string error;
        ASSERT_TRUE(script.parse(file, error)) << name << ": " << error;
        if (std::string(name) == "plaza-chooser-login.script") {
            EXPECT_EQ(script.port(), 10155);
            script.applyTo(login); // on the test's own port
        }
    }
    walkIn(10302, 10301);
}

} // namespace
