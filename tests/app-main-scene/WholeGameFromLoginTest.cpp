// A whole online game from the login form on: the account typed into the
// real login form logs on at the loopback login server, the main scene's
// plaza connects to the loopback plaza server, the game building's chooser
// lists the free room of the loopback game server and its row enters it;
// there the player sits, plays a rule-2 game through byo-yomi to five in a
// row, clicking every stone on the board, saves it as a record through the
// save button, stands up and finds the card it won in the plaza's
// collection. Every server's log is read message by message; clocks run on
// the harness's frames and ticks, never on the wall clock.

#include "MainSceneBuiltArt.h"
#include "MainSceneFixture.h"

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "common/TableRuleBlock.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "features/profile/GameSettingPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "game/board/ChessBoard.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableLayer.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "tests/online-play/WholeGameRoad.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TableWholeGameBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/Settle.h"
#include "widgets/AwardPanel.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

using FromLoginLines = std::vector<std::string>;
using wholegame::kOpponent;
using wholegame::kPlayer;

// "main/sub hex-payload" for every message the server received.
FromLoginLines fromLoginRequests(const TestServer& server)
{
    FromLoginLines lines;
    for (const ReceivedMessage& message : server.received()) {
        std::string line = std::to_string(message.mainCommand) + "/" + std::to_string(message.subCommand);
        if (!message.payload.empty()) line += " " + toHex(message.payload);
        lines.push_back(line);
    }
    return lines;
}

class FromLoginHost : public LoginHost {
public:
    explicit FromLoginHost(uint16_t port) : _port(port) {}
    uint16_t logonPort() const override { return _port; }
    std::string webHostAddress() const override { return "http://127.0.0.1:1"; }

private:
    uint16_t _port;
};

class WholeGameFromLogin : public mainscene::MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        ASSERT_TRUE(login.isRunning());
        ASSERT_TRUE(plazaServer.isRunning());
        ASSERT_TRUE(gameServer.isRunning());
        setenv("APPDATA", folder.c_str(), 1);
        ASSERT_TRUE(loadBuiltArt());
        ASSERT_TRUE(prepareFormLogon());
        global->plazaPort = plazaServer.port();
        delete global->getLoginManager();
        manager = new LoginManager(&fromLoginHost);
        global->setLoginManager(manager);

        LoginBehaviours::acceptVersion(login);
        LoginBehaviours::LogonSuccessFields own;
        own.userId = kPlayer;
        own.nickname = u"棋手";
        LoginBehaviours::acceptLogon(login, LoginBehaviours::logonSuccess(own));
        LoginBehaviours::serveServerList(
            login, {LoginBehaviours::gameServer(4, gameServer.port(), u"127.0.0.1", u"自由一区", 3, 1, 2)}, {{4, 2}});
        game = wholegame::serveWholeGame(gameServer);
    }
    void TearDown() override
    {
        if (GameLayer* layer = global ? global->getGameLayer() : nullptr)
            if (RoomLayer* room = layer->getRoomLayer()) room->connection().stopNetworkThread();
        MainSceneTest::TearDown();
        builtArt.unload();
        unsetenv("APPDATA");
        gameServer.stop();
        plazaServer.stop();
        login.stop();
    }

    bool loadBuiltArt() { return builtArt.load(true); }

    // Frames of 0.05 s until `done`: the login service's timers run on them.
    bool stepUntil(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::stepUntil(done, 0.05f, site);
    }

    void shoot(const std::string& name)
    {
        engine->step(2);
        EXPECT_FALSE(engine->screenshot("whole_game_from_login_" + name).empty()) << name;
    }

    // The login form typed in and sent; the main scene follows the logon.
    void logOn()
    {
        Scene* scene = LoginMainLayer::createScene();
        LoginMainLayer* main = global->getLoginMainLayer();
        ASSERT_NE(main, nullptr);
        engine->show(scene);
        LoginLayer* form = main->getLoginLayer();
        manager->tick();
        ASSERT_TRUE(stepUntil([&] { return manager->isVersionAccepted(); }));
        engine->click(Vec2(570, 360));
        engine->typeText("player01");
        engine->click(Vec2(570, 290));
        engine->typeText("secret");
        engine->click(Vec2(100, 600));
        EXPECT_STREQ(form->getAccountBox()->getText(), "player01");
        shoot("0a_login_form");
        form->onButton(form->getLoginButton(), ui::Widget::TouchEventType::ENDED);
        ASSERT_TRUE(stepUntil([&] { return global->getGameLayer() != nullptr && global->inGameScene; }));
        const auto sent = login.received(1, 2);
        ASSERT_EQ(sent.size(), 1u);
        const Bytes& body = sent[0].payload;
        auto holds = [&](const std::u16string& text) {
            Bytes units;
            for (char16_t unit : text) units.push_back(uint8_t(unit)), units.push_back(uint8_t(unit >> 8));
            return std::search(body.begin(), body.end(), units.begin(), units.end()) != body.end();
        };
        EXPECT_TRUE(holds(u"player01")) << "the typed account";
        EXPECT_FALSE(holds(u"secret")) << "never the password in the clear";
        EXPECT_EQ(global->globalUserInfo.user().userId, kPlayer);
        // The plaza greets the player from the plaza server.
        ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    }

    static RoomLayer* refused(const char* step)
    {
        ADD_FAILURE() << step;
        return nullptr;
    }

    // The game building's chooser: the free-room card and its one row.
    RoomLayer* enterFreeRoom()
    {
        GameLayer* layer = global->getGameLayer();
        PlazaLayer* plaza = layer->getPlazaLayer();
        plaza->onMenuButton(plaza->map().getMapButton(1), ui::Widget::TouchEventType::ENDED);
        // With frames: a logon connection still closing reopens from its pump.
        if (!settle([&] { return !login.received(2, 1).empty(); })) return refused("no 2/1 at the login server");
        if (!settle([&] {
                std::lock_guard<std::mutex> lock(global->serverListMutex());
                return global->serverList().GetSize() == 1;
            }))
            return refused("no game building list");
        RoomListPanel* chooser = plaza->getRoomListPanel();
        chooser->show(true);
        ServerListControl* free = chooser->getServerList(1);
        EXPECT_EQ(free->getServers().size(), 1u);
        wait(0.8f);
        ui::Button* card = chooser->getCard(1);
        engine->click(card->getParent()->convertToWorldSpace(card->getPosition()));
        wait(0.7f);
        EXPECT_EQ(chooser->getCardState(1), RoomListPanel::kBackShown);
        shoot("0b_room_chooser");
        RoomLayer* room = layer->getRoomLayer();
        room->clock = [] { return int64_t(1700000000); };
        room->random = [] { return 3; };
        ui::Widget* row = free->getItem(0);
        engine->click(row->getParent()->convertToWorldSpace(row->getPosition() + Vec2(120, 50)));
        engine->step(1);
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(+room->getGameServer().serverId, 4);
        if (!gameServer.waitForMessage(1, 1)) return refused("no room logon");
        // As the logon's answers come: the room, its people, then its end.
        gameServer.send(1, 100, Bytes(8, 0));
        gameServer.send(2, 101, wholegame::le({{10, 2}, {2, 2}, {3, 2}, {0, 4}}));
        gameServer.send(3, 100, wholegame::userEntered(kPlayer, u"棋手", 0xFFFF, 0xFFFF, 1));
        gameServer.send(3, 100, wholegame::userEntered(kOpponent, u"对手", 0, 1, 2));
        gameServer.send(1, 102);
        if (!settle([&] { return room->getStage() == RoomLayer::kStageInRoom; })) return refused("not in the room");
        if (!gameServer.waitForMessage(3, 120)) return refused("no 3/120");
        if (!settle(
                [&] { return room->getOwnUserItem() != nullptr && room->getUserManager().FindUserById(kOpponent); }))
            return refused("the users never arrived");
        EXPECT_TRUE(room->isRoomShown());
        _from = gameServer.transcript().size();
        return room;
    }

    TestServer login;
    TestServer plazaServer;
    TestServer gameServer;
    FromLoginHost fromLoginHost{login.port()};
    LoginManager* manager = nullptr; // GameGlobal's
    std::shared_ptr<TableOpeningBehaviours::OpeningGame> game;

    size_t _from = 0; // the player's arrival in the room's log

private:
    MainSceneBuiltArt builtArt;
};

TEST_F(WholeGameFromLogin, APlayerLogsOnEntersTheFreeRoomPlaysARuleTwoGameToFiveAndStandsUp)
{
    logOn();
    if (HasFatalFailure()) return;
    RoomLayer* room = enterFreeRoom();
    ASSERT_NE(room, nullptr);
    // The login server: the version, the logon, then the game building's list.
    EXPECT_EQ(login.transcript(),
              (FromLoginLines{"C>S 1/4 (6)", "S>C 1/103 (0)", "C>S 1/2 (170)", "S>C 1/100 (171)", "S>C 1/102 (4)",
                              "C>S 2/1 (0)", "S>C 2/104 (148)", "S>C 2/200 (0)", "S>C 2/301 (8)"}));
    // The plaza: its greeting requests for the player (id 1001), then the
    // chooser's arena-state question while it is open.
    const FromLoginLines plazaLog = fromLoginRequests(plazaServer);
    ASSERT_GE(plazaLog.size(), 6u);
    EXPECT_EQ(FromLoginLines(plazaLog.begin(), plazaLog.begin() + 6),
              (FromLoginLines{"7/110 e9030000", "14/100", "17/100 e9030000", "17/101 e9030000", "17/106 e9030000",
                              "17/109 e9030000"}));
    for (size_t i = 6; i < plazaLog.size(); ++i) EXPECT_EQ(plazaLog[i], "11/100") << i;
    // The game server: the room logon, the room and its two users, the
    // logon's end and the present query it brings.
    const FromLoginLines roomLog = gameServer.transcript();
    ASSERT_GE(roomLog.size(), 7u);
    EXPECT_EQ(FromLoginLines(roomLog.begin(), roomLog.begin() + 7),
              (FromLoginLines{"C>S 1/1 (145)", "S>C 1/100 (8)", "S>C 2/101 (10)", "S>C 3/100 (56)", "S>C 3/100 (56)",
                              "S>C 1/102 (0)", "C>S 3/120 (0)"}));

    wholegame::Road road(*engine, gameServer, game, _from, "whole_game_from_login_", folder + "/records");
    road.builtArt = true;
    road.popupQueueNode = global->getGameLayer()->getContentNode();
    // An item of the result popup opens its details in the plaza, over the table.
    PlazaLayer* plaza = global->getGameLayer()->getPlazaLayer();
    road.onResultPopup = [&](AwardPanel* result) {
        ASSERT_FALSE(result->getAwardItems().empty());
        ui::Button* item = result->getAwardItems().front().button;
        ItemInfoPanel* details = plaza->getItemInfoPanel();
        ASSERT_NE(details, nullptr);
        EXPECT_FALSE(details->isVisible());
        const Size size = item->getContentSize();
        engine->click(item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        wait(0.5f);
        ASSERT_TRUE(details->isVisible()) << "the item's details";
        EXPECT_EQ(details->getShownItem(), uint32_t(item->getTag()));
        ASSERT_NE(details->getNameLabel(), nullptr);
        EXPECT_TRUE(qptest::textDrawn(*engine, details->getNameLabel())) << "the details over the table";
        shoot("6a_item_details_over_the_table");
        details->show(false);
    };
    road.play(room);
    if (HasFatalFailure()) return;
    // The card won with the game reached the plaza's collection.
    CollectionPanel* collection = global->getGameLayer()->getPlazaLayer()->getCollectionPanel();
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->getCardCount(wholegame::kWonCard), 1u);
}

// Switching account from the room menu's settings while standing in the
// free room: the question, yes, the room connection closed at the game
// server with nothing more said, and the login form back on the screen.
TEST_F(WholeGameFromLogin, SwitchingAccountInTheRoomLeavesItAndShowsTheLoginForm)
{
    logOn();
    if (HasFatalFailure()) return;
    RoomLayer* room = enterFreeRoom();
    ASSERT_NE(room, nullptr);
    PlazaLayer* plaza = global->getGameLayer()->getPlazaLayer();
    const size_t roomSessions = size_t(gameServer.sessionCount());
    ASSERT_EQ(roomSessions, 1u);

    plaza->onMenuButton(plaza->map().getRoomMenuButton(3), ui::Widget::TouchEventType::ENDED);
    GameSettingPanel* settings = plaza->getGameSettingPanel();
    wait(0.5f);
    ASSERT_TRUE(settings->isVisible());
    ui::Button* switchButton = settings->getSwitchAccountButton();
    ASSERT_TRUE(switchButton->isVisible());
    shoot("1a_room_settings");
    const Size size = switchButton->getContentSize();
    engine->click(switchButton->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    wait(0.5f);
    Label* question = qptest::findLabel(Director::getInstance()->getRunningScene(), "您确定要重新登录游戏账号吗？");
    ASSERT_NE(question, nullptr);
    PopupMessage* box = nullptr;
    for (Node* node = question; node && !box; node = node->getParent()) box = dynamic_cast<PopupMessage*>(node);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(room->isRoomShown()) << "nothing happens before the answer";
    EXPECT_TRUE(gameServer.isSessionOpen(1));
    shoot("1b_switch_question");
    Node* yes = box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
    ASSERT_NE(yes, nullptr);
    engine->click(yes->getParent()->convertToWorldSpace(yes->getPosition()));
    engine->step(1);

    // The room is left: its connection closes at the game server, which
    // hears nothing more from the player.
    ASSERT_TRUE(gameServer.waitForSessionClosed(1));
    EXPECT_FALSE(room->isRoomShown());
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    const FromLoginLines roomLog = gameServer.transcript();
    for (size_t i = _from; i < roomLog.size(); ++i)
        EXPECT_EQ(roomLog[i].rfind("S>C ", 0), 0u) << "the client said " << roomLog[i];
    EXPECT_EQ(gameServer.sessionCount(), 1) << "no new room logon";

    // The login scene after its fade, the form on top.
    for (int frame = 0; frame < 40; ++frame) engine->step(1, 0.05f);
    EXPECT_FALSE(global->inGameScene);
    LoginMainLayer* main = global->getLoginMainLayer();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getScene(), Director::getInstance()->getRunningScene());
    LoginLayer* form = main->getLoginLayer();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    ui::Button* loginButton = form->getLoginButton();
    EXPECT_TRUE(
        qptest::visibleOnTopAt(*engine, loginButton,
                               loginButton->convertToWorldSpace(Vec2(loginButton->getContentSize().width / 2,
                                                                     loginButton->getContentSize().height / 2))));
    shoot("1c_login_again");
}

} // namespace
