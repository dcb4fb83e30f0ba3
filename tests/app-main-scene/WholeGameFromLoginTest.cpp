// A whole online game from the login form on: the account typed into the
// real login form logs on at the loopback login server, the main scene's
// plaza connects to the loopback plaza server, the game building's chooser
// lists the free room of the loopback game server and its row enters it;
// there the player sits, plays a rule-2 game through byo-yomi to five in a
// row and stands up. Every server's log is read message by message; clocks
// run on the harness's frames and ticks, never on the wall clock.

#include "MainSceneFixture.h"

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "common/TableRuleBlock.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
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
#include "tests/server/LoginBehaviours.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TableWholeGameBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/Settle.h"
#include "widgets/AwardPanel.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace cocos2d;

namespace {

using FromLoginLines = std::vector<std::string>;
namespace Opening = TableOpeningBehaviours;

constexpr uint32_t kFromLoginPlayer = 1001;
constexpr uint32_t kFromLoginOpponent = 2002;

Bytes fromLoginLe(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes bytes;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

// 3/100: a user in the room, standing or seated, with a nickname.
Bytes fromLoginUserEntered(uint32_t userId, const std::u16string& nickname, uint16_t table, uint16_t chair,
                           uint8_t status)
{
    Bytes bytes = fromLoginLe({{userId, 4},
                               {0, 2},
                               {0, 4},
                               {0, 5},
                               {0, 4},
                               {3, 1},
                               {0, 4},
                               {0, 2},
                               {table, 2},
                               {chair, 2}});
    for (int slot = 0; slot < 5; ++slot) bytes.push_back(0xFF), bytes.push_back(0xFF);
    const Bytes tail = fromLoginLe({{status, 1}, {0, 1}, {0, 4}, {uint32_t((nickname.size() + 1) * 2), 2}, {10, 2}});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    for (char16_t unit : nickname) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
    return bytes;
}

// Rule 2, mode 6, byo-yomi (five minutes, ten moves) after one minute.
Bytes fromLoginGameBlock()
{
    Bytes block = TableBehaviours::ruleBlock(6, 2);
    block[82] = 1;
    block[84] = 1;
    block[85] = 0;
    return block;
}

// The opponent's fourth move, then one reply to each of the player's moves.
std::vector<Opening::Step> fromLoginScript()
{
    return {Opening::move(6, 6, 2),  Opening::Step{},          Opening::move(2, 14, 2), Opening::move(3, 14, 2),
            Opening::move(4, 14, 2), Opening::move(13, 14, 2), Opening::move(12, 14, 2)};
}

// Game 105: the fifth move the opponent chose and his sixth.
Bytes fromLoginFifthAndSixth(uint8_t x5, uint8_t y5, uint8_t x6, uint8_t y6)
{
    Bytes bytes = fromLoginLe({{0, 2}, {1, 2}, {0, 2}, {60000, 4}, {60000, 4}, {0, 2}, {0, 2}});
    bytes.insert(bytes.end(), {x5, y5, x6, y6});
    return bytes;
}

Label* fromLoginLabelHolding(Node* root, const std::string& part)
{
    if (!root) return nullptr;
    if (auto* label = dynamic_cast<Label*>(root))
        if (label->isVisible() && label->getString().find(part) != std::string::npos) return label;
    for (Node* child : root->getChildren())
        if (Label* found = fromLoginLabelHolding(child, part)) return found;
    return nullptr;
}

// The login service on the loopback login server; the rest is the program's.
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
        ResourceManager::getInstance()->loadWordFilter();
        ASSERT_TRUE(settle([] { return ResourceManager::getInstance()->isLoaded(); }));
        UserDefault::getInstance()->setStringForKey("MachineID", "00112233445566778899AABBCCDDEEFF");
        UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);
        std::ofstream(LoginManager::configPath())
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>server_1</key><dict><key>logon_address</key><string>127.0.0.1</string>"
               "<key>status</key><string>normal</string><key>time_to_serving</key><string>"
               "</string></dict>\n<key>version</key><dict><key>product_version</key>"
               "<string>7</string></dict>\n</dict>\n</plist>\n";
        global->plazaPort = plazaServer.port();
        delete global->getLoginManager();
        manager = new LoginManager(&fromLoginHost);
        global->setLoginManager(manager);

        LoginBehaviours::acceptVersion(login);
        LoginBehaviours::LogonSuccessFields own;
        own.userId = kFromLoginPlayer;
        own.nickname = u"棋手";
        LoginBehaviours::acceptLogon(login, LoginBehaviours::logonSuccess(own));
        LoginBehaviours::serveServerList(
            login, {LoginBehaviours::gameServer(4, gameServer.port(), u"127.0.0.1", u"自由一区", 3, 1, 2)},
            {{4, 2}});
        TableBehaviours::seatClient(gameServer, kFromLoginPlayer);
        TableBehaviours::acceptGameOption(gameServer, fromLoginGameBlock());
        game = TableWholeGameBehaviours::playWholeGame(gameServer, fromLoginGameBlock(), 0, kFromLoginPlayer,
                                                       fromLoginScript());
    }
    void TearDown() override
    {
        if (heldWindow) heldWindow->release();
        if (GameLayer* layer = global ? global->getGameLayer() : nullptr)
            if (RoomLayer* room = layer->getRoomLayer()) room->connection().stopNetworkThread();
        MainSceneTest::TearDown();
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->unloadAtlas(set);
        auto* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(_oldRoot);
        files->setSearchPaths(_oldSearchPaths);
        unsetenv("APPDATA");
        gameServer.stop();
        plazaServer.stop();
        login.stop();
    }

    bool loadBuiltArt()
    {
        const std::string root = std::string(QP_BUILT_RESOURCES) + "/";
        if (!std::ifstream(root + "imagesets/common.plist")) return false;
        auto* files = FileUtils::getInstance();
        _oldRoot = files->getDefaultResourceRootPath();
        _oldSearchPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(root);
        for (const char* path : AppDelegate::kSearchPaths) files->addSearchPath(path);
        KeySettings::getInstance()->loadFromFile("keys.ini");
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
        return true;
    }

    bool settle(const std::function<bool()>& done) { return qptest::settle(done); }
    // Frames of 0.05 s until `done`: the login service's timers run on them.
    bool stepUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 400 && !done(); ++i) {
            engine->step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The game server's log from `line` on, counted from the player's arrival.
    FromLoginLines gameLog(size_t line) const
    {
        const FromLoginLines all = gameServer.transcript();
        const size_t from = std::min(_from + line, all.size());
        return FromLoginLines(all.begin() + long(from), all.end());
    }
    void expectGameLog(size_t line, const FromLoginLines& expected)
    {
        settle([&] { return gameLog(line).size() >= expected.size(); });
        engine->step(2);
        EXPECT_EQ(gameLog(line), expected);
    }
    Bytes lastBody(uint16_t main, uint16_t sub) const
    {
        const auto messages = gameServer.received(main, sub);
        return messages.empty() ? Bytes{} : messages.back().payload;
    }
    void clickCentre(Node* node)
    {
        ASSERT_NE(node, nullptr);
        const Size size = node->getContentSize();
        engine->click(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step(2);
    }
    template <class T>
    T* popupOn(Node* parent) const
    {
        for (Node* child : parent->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) return popup;
        return nullptr;
    }
    void tapPopupButton(PopupLayer* popup, int result)
    {
        ASSERT_NE(popup, nullptr);
        engine->step(25);
        clickCentre(popup->getButtonMenu()->getChildByTag(result));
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
        shoot("1_login_form");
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
        EXPECT_EQ(global->globalUserInfo.user().userId, kFromLoginPlayer);
        // The plaza greets the player from the plaza server.
        ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    }

    // The game building's chooser: the free-room card and its one row.
    RoomLayer* enterFreeRoom()
    {
        GameLayer* layer = global->getGameLayer();
        PlazaLayer* plaza = layer->getPlazaLayer();
        plaza->onMenuButton(plaza->getMapButton(1), ui::Widget::TouchEventType::ENDED);
        if (!login.waitForMessage(2, 1)) return nullptr;
        if (!settle([&] {
                std::lock_guard<std::mutex> lock(global->serverListMutex());
                return global->serverList().GetSize() == 1;
            }))
            return nullptr;
        RoomListPanel* chooser = plaza->getRoomListPanel();
        chooser->show(true);
        ServerListControl* free = chooser->getServerList(1);
        EXPECT_EQ(free->getServers().size(), 1u);
        wait(0.8f);
        ui::Button* card = chooser->getCard(1);
        engine->click(card->getParent()->convertToWorldSpace(card->getPosition()));
        wait(0.7f);
        EXPECT_EQ(chooser->getCardState(1), RoomListPanel::kBackShown);
        shoot("2_room_chooser");
        RoomLayer* room = layer->getRoomLayer();
        room->clock = [] { return int64_t(1700000000); };
        room->random = [] { return 3; };
        ui::Widget* row = free->getItem(0);
        engine->click(row->getParent()->convertToWorldSpace(row->getPosition() + Vec2(120, 50)));
        engine->step(1);
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(room->getGameServer().serverId, 4);
        if (!gameServer.waitForMessage(1, 1)) return nullptr;
        gameServer.send(1, 100, Bytes(8, 0));
        gameServer.send(2, 101, fromLoginLe({{10, 2}, {2, 2}, {3, 2}, {0, 4}}));
        gameServer.send(1, 102);
        if (!settle([&] { return room->getStage() == RoomLayer::kStageInRoom; })) return nullptr;
        if (!gameServer.waitForMessage(3, 120)) return nullptr;
        gameServer.send(3, 100, fromLoginUserEntered(kFromLoginPlayer, u"棋手", 0xFFFF, 0xFFFF, 1));
        gameServer.send(3, 100, fromLoginUserEntered(kFromLoginOpponent, u"对手", 0, 1, 2));
        if (!settle([&] {
                return room->getOwnUserItem() != nullptr &&
                       room->getUserManager().FindUserById(kFromLoginOpponent);
            }))
            return nullptr;
        EXPECT_TRUE(room->isRoomShown());
        _from = gameServer.transcript().size();
        return room;
    }

    TestServer login;
    TestServer plazaServer;
    TestServer gameServer;
    FromLoginHost fromLoginHost{login.port()};
    LoginManager* manager = nullptr; // GameGlobal's
    std::shared_ptr<Opening::OpeningGame> game;
    TableLayer* heldWindow = nullptr;

private:
    size_t _from = 0;
    std::string _oldRoot;
    std::vector<std::string> _oldSearchPaths;
};

TEST_F(WholeGameFromLogin, APlayerLogsOnEntersTheFreeRoomPlaysARuleTwoGameToFiveAndStandsUp)
{
    logOn();
    if (HasFatalFailure()) return;
    RoomLayer* room = enterFreeRoom();
    ASSERT_NE(room, nullptr);
    // The login server: the version, the logon, then the game building's list.
    EXPECT_EQ(login.transcript(), (FromLoginLines{"C>S 1/4 (6)", "S>C 1/103 (0)", "C>S 1/2 (170)", "S>C 1/100 (171)",
                                                  "S>C 1/102 (4)", "C>S 2/1 (0)", "S>C 2/104 (148)", "S>C 2/200 (0)",
                                                  "S>C 2/301 (8)"}));
    // The plaza: its greeting requests for the player (id 1001), then the
    // chooser's arena-state question while it is open.
    const FromLoginLines plazaLog = fromLoginRequests(plazaServer);
    ASSERT_GE(plazaLog.size(), 6u);
    EXPECT_EQ(FromLoginLines(plazaLog.begin(), plazaLog.begin() + 6),
              (FromLoginLines{"7/110 e9030000", "14/100", "17/100 e9030000", "17/101 e9030000", "17/106 e9030000",
                              "17/109 e9030000"}));
    for (size_t i = 6; i < plazaLog.size(); ++i) EXPECT_EQ(plazaLog[i], "11/100") << i;
    // The game server: the room logon, the room, the two users.
    const FromLoginLines roomLog = gameServer.transcript();
    ASSERT_GE(roomLog.size(), 7u);
    EXPECT_EQ(FromLoginLines(roomLog.begin(), roomLog.begin() + 7),
              (FromLoginLines{"C>S 1/1 (145)", "S>C 1/100 (8)", "S>C 2/101 (10)", "S>C 1/102 (0)", "C>S 3/120 (0)",
                              "S>C 3/100 (56)", "S>C 3/100 (56)"}));

    auto window = [&](uint16_t table) { return dynamic_cast<TableLayer*>(room->findTable(table)); };

    // Sit at table 0, chair 0: the window opens, sends GameOption, and the
    // server's rules open the rule panel.
    ASSERT_TRUE(room->sitDown(0, 0, true));
    ASSERT_TRUE(settle([&] { return window(0) && window(0)->model().lookOnAllowed(); }));
    TableLayer* seat = window(0);
    // Held past its closing, to read it afterwards.
    seat->retain();
    heldWindow = seat;
    TableModel& model = seat->model();
    expectGameLog(0, {"C>S 3/4 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)"});
    const Bytes sit = lastBody(3, 4);
    ASSERT_EQ(sit.size(), 71u);
    EXPECT_EQ(Bytes(sit.begin(), sit.begin() + 4), (Bytes{0, 0, 0, 0})) << "table 0, chair 0";
    EXPECT_EQ(gameServer.received(100, 1)[0].payload, fromLoginLe({{0, 2}, {1, 1}, {0x01002B00, 4}, {0, 4}}));
    EXPECT_EQ(seat->getMyChairId(), 0);
    RuleOptionPanel* panel = seat->ruleOptionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle([&] { return panel->isVisible(); }));
    EXPECT_EQ(+panel->ruleBlock().rule, 2);
    EXPECT_EQ(+panel->ruleBlock().gameMode, 6);
    EXPECT_EQ(+panel->ruleBlock().timeControlKind, 1);
    EXPECT_EQ(+panel->ruleBlock().mainMinutes, 1);
    shoot("3_seated_rule_panel");

    // OK: Ready (two zero bytes after the table id), status 3, GameStart.
    clickCentre(panel->okButton());
    EXPECT_FALSE(panel->isVisible());
    expectGameLog(5, {"C>S 100/2 (115)", "S>C 3/104 (35)", "S>C 200/100 (117)"});
    ASSERT_TRUE(settle([&] { return model.gameState() == 1; }));
    const Bytes ready = lastBody(100, 2);
    ASSERT_EQ(ready.size(), 115u);
    EXPECT_EQ(Bytes(ready.begin(), ready.begin() + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(+ready[4 + 81], 2);
    EXPECT_EQ(+model.ownUser()->UserStatus(), 3);

    // The opening: three stones, his fourth, two fifth-move offers, his
    // choice and sixth.
    model.onBoardClick(7, 7);
    model.onBoardClick(8, 8);
    model.onBoardClick(9, 6);
    ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 4; }));
    expectGameLog(8, {"C>S 200/3 (9)", "S>C 200/103 (25)", "S>C 200/101 (22)"});
    EXPECT_EQ(lastBody(200, 3), (Bytes{0, 0, 7, 8, 9, 7, 8, 6, 2}));
    model.onBoardClick(0, 0);
    model.onBoardClick(1, 0);
    expectGameLog(11, {"C>S 200/4 (6)", "S>C 200/104 (22)"});
    EXPECT_NE(fromLoginLabelHolding(seat->chatView(), "请在棋盘中放上2个不同的第五子"), nullptr);
    engine->step(75);
    shoot("4_opening_offers_and_prompt");
    {
        std::lock_guard<std::mutex> lock(game->mutex);
        game->moves.push_back({1, 0, 1});
        game->moves.push_back({10, 10, 2});
    }
    gameServer.send(200, 105, fromLoginFifthAndSixth(1, 0, 10, 10));
    ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 6; }));
    expectGameLog(11, {"C>S 200/4 (6)", "S>C 200/104 (22)", "S>C 200/105 (22)"});
    EXPECT_EQ(lastBody(200, 4), (Bytes{0, 0, 0, 0, 1, 0}));

    // Moves both ways.
    const uint8_t firstMoves[3][2] = {{2, 12}, {3, 12}, {14, 0}};
    for (int i = 0; i < 3; ++i) {
        model.onBoardClick(firstMoves[i][0], firstMoves[i][1]);
        ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 8 + 2 * i; })) << i;
        EXPECT_EQ(lastBody(200, 1), (Bytes{0, 0, firstMoves[i][0], firstMoves[i][1], 1, uint8_t(7 + 2 * i)}));
    }
    expectGameLog(14, {"C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)",
                       "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)"});

    // His main time runs out on his turn: one report, then byo-yomi.
    for (int second = 0; second < 61; ++second) seat->onTick(1.0f);
    expectGameLog(23, {"C>S 200/16 (2)", "S>C 200/125 (16)"});
    EXPECT_EQ(gameServer.received(200, 16).size(), 1u);
    ASSERT_TRUE(settle([&] { return model.byoyomiMovesLeft(0) == 10 && model.sideClock(0) == 300000; }));
    seat->onTick(1.0f);
    EXPECT_EQ(tableclock::clockText(uint32_t(model.sideClock(0))) +
                  tableclock::byoyomiSuffix(model.byoyomiMovesLeft(0), 10),
              "04:59  10 / 10");
    shoot("5_clock_in_byoyomi");

    // A draw offered and refused.
    gameServer.send(200, 115, TableRequestBehaviours::chairRequest(0, 1));
    ASSERT_TRUE(settle([&] { return popupOn<PopupMessage>(seat) != nullptr; }));
    engine->step(25);
    EXPECT_NE(fromLoginLabelHolding(popupOn<PopupMessage>(seat), "对手请求 [ 和棋 ] 你是否同意？"), nullptr);
    shoot("6_draw_question");
    tapPopupButton(popupOn<PopupMessage>(seat), PopupLayer::kResultNo);
    expectGameLog(25, {"S>C 200/115 (4)", "C>S 200/15 (3)"});
    EXPECT_EQ(lastBody(200, 15), (Bytes{0, 0, 0}));

    // An undo back to move 11; UndoDone reloads the board.
    model.onUndoButton();
    PopupNumberEdit* undo = popupOn<PopupNumberEdit>(seat);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->value, 11u);
    tapPopupButton(undo, PopupLayer::kResultOk);
    expectGameLog(27, {"C>S 200/12 (3)", "S>C 200/114 (20)"});
    EXPECT_EQ(lastBody(200, 12), (Bytes{0, 0, 11}));
    ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 10; }));
    EXPECT_EQ(model.game().GetColour(14, 0), 0);
    EXPECT_EQ(model.turnChair(), 0);

    // Five along row 12; GameEnd with reason 3.
    const uint8_t lastMoves[3] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
        model.onBoardClick(lastMoves[i], 12);
        const int after = i < 2 ? 12 + 2 * i : 15;
        ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == after; })) << i;
        EXPECT_EQ(lastBody(200, 1), (Bytes{0, 0, lastMoves[i], 12, 1, uint8_t(11 + 2 * i)}));
    }
    TableBehaviours::GameEndFields end;
    end.winner = 0;
    end.reason = 3;
    end.trophies[0] = 15;
    gameServer.send(200, 118, TableBehaviours::gameEnd(0, end));
    ASSERT_TRUE(settle([&] { return model.gameState() == 2; }));
    expectGameLog(29, {"C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)",
                       "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/118 (115)"});
    ASSERT_NE(seat->board(), nullptr);
    ASSERT_NE(seat->board()->getFiveLineNode(), nullptr);
    EXPECT_TRUE(seat->board()->getFiveLineNode()->isVisible());
    EXPECT_NE(fromLoginLabelHolding(seat->chatView(), "连五胜,对局结束."), nullptr);
    AwardPanel* result = nullptr;
    ASSERT_TRUE(settle([&] { return (result = popupOn<AwardPanel>(seat)) != nullptr && result->isVisible(); }));
    shoot("7_result_popup_over_five");

    // The popup closed, leave without a question: StandUpRequest, the window
    // goes and the room is shown.
    engine->step(25);
    clickCentre(result->getCloseButton());
    ASSERT_TRUE(settle([&] { return !result->isVisible() || !result->getParent(); }));
    clickCentre(seat->leaveButton());
    EXPECT_EQ(popupOn<PopupMessage>(seat), nullptr);
    ASSERT_TRUE(settle([&] { return room->findTable(0) == nullptr; }));
    expectGameLog(38, {"C>S 3/5 (5)", "S>C 3/104 (35)"});
    EXPECT_EQ(lastBody(3, 5), (Bytes{0, 0, 0, 0, 1}));
    EXPECT_EQ(seat->getParent(), nullptr);
    EXPECT_TRUE(room->isRoomShown());
    shoot("8_room_after_standing_up");
}

} // namespace
