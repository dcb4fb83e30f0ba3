// Spectator betting end to end: an onlooker of a match table, watching
// through the real room on the loopback game server, follows the stages,
// builds a stake from chips and sends it; the server's books answer every
// connection; the second stage shows the first stage's odds; the betting
// ends, the room tells the result, and a stake list of a wrong size closes
// the window. The test reads as the server's transcript.

#include "common/CGlobalUserInfo.h"
#include "common/tagGameServer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableBettingBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"
#include "widgets/PopupLayer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using BetLines = std::vector<std::string>;
namespace Betting = TableBettingBehaviours;

constexpr uint32_t kOnlookerId = 1001;
constexpr uint32_t kOtherBettorId = 3003;
constexpr uint16_t kBetTableId = 0;

Bytes betLe(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes bytes;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

// 3/100: a user's 46-byte record, then the nickname item.
Bytes betUserEntered(uint32_t userId, const std::u16string& nickname, uint16_t table, uint16_t chair, uint8_t status)
{
    Bytes bytes = betLe({{userId, 4},
                         {0, 2},
                         {0, 4},
                         {0, 1},
                         {0, 1},
                         {0, 1},
                         {0, 1},
                         {0, 1},
                         {0, 4},
                         {3, 1},
                         {0, 4},
                         {0, 1},
                         {0, 1},
                         {table, 2},
                         {chair, 2}});
    for (int slot = 0; slot < 5; ++slot) bytes.push_back(0xFF), bytes.push_back(0xFF);
    const Bytes tail = betLe({{status, 1}, {0, 1}, {0, 4}, {uint32_t((nickname.size() + 1) * 2), 2}, {10, 2}});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    for (char16_t unit : nickname) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
    return bytes;
}

class BettingWindowHost : public IRoomHost {
public:
    void showPlazaMap() override {}
    void runPendingAction() override {}
    void setPlazaShown(bool) override {}
    void setPlazaUiShown(bool) override {}
    void addPopup(PopupLayer* popup) override
    {
        popup->retain();
        popups.push_back(popup);
    }
    void checkServerMaintenance() override {}
    void showAward(uint32_t kind, const AwardItems&) override { awards.push_back(kind); }
    void clearOnlinePresentBadge() override {}
    void hidePresentPanel() override {}
    bool findServerOnlineCount(uint16_t, uint32_t&) override { return false; }
    void exitGame() override {}
    ITableWindow* createTableWindow() override
    {
        TableLayer* window = TableLayer::create();
        if (window) {
            window->retain();
            windows.push_back(window);
        }
        return window;
    }
    void releaseAll()
    {
        for (TableLayer* window : windows) window->release();
        for (PopupLayer* popup : popups) popup->release();
        windows.clear();
        popups.clear();
    }

    std::vector<TableLayer*> windows;
    std::vector<PopupLayer*> popups;
    std::vector<uint32_t> awards;
};

class OnlineBetting : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        engine = std::make_unique<qptest::EngineHarness>(1280, 720);
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(server.isRunning());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        for (const char* frame : {"scale9_panel_bg2.png", "scale9_panel_bg3.png", "scale9_bg3.png", "popup_menu_bg.png",
                                  "silver.png", "bets_100.png", "bet_submit.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kOnlookerId;
        userInfo.user().silver = 10000;
        TableBehaviours::seatClient(server, kOnlookerId);
        TableBehaviours::acceptGameOption(server, TableBehaviours::ruleBlock(3));
        books = Betting::takeStakes(server, kBetTableId, {{kOnlookerId, u"我自己"}});
        scene = cocos2d::Scene::create();
        engine->show(scene);
        room = RoomLayer::create();
        ASSERT_NE(room, nullptr);
        room->retain();
        scene->addChild(room);
        room->setHost(&host);
        room->clock = [] { return int64_t(1700000000); };
        room->random = [] { return 3; };
        room->connection().setConnectTimeout(0.3f);
    }
    void TearDown() override
    {
        if (room) {
            room->connection().stopNetworkThread();
            room->removeFromParent();
            host.releaseAll();
            room->release();
            room = nullptr;
        }
        host.releaseAll();
        engine->step(1);
        CGlobalUserInfo::instance = nullptr;
        server.stop();
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    // In a room of ten two-chair tables with two players at table 0; the
    // transcript starts after the onlooker's arrival.
    void enterRoomWithAGame()
    {
        tagGameServer record;
        std::memset(&record, 0, sizeof record);
        record.serverId = 7;
        record.serverKind = 3;
        record.port = server.port();
        const std::u16string address = u"127.0.0.1";
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        room->setGameServer(record);
        room->showRoom();
        room->connectRoom();
        ASSERT_TRUE(server.waitForMessage(1, 1));
        server.send(1, 100, Bytes(8, 0));
        server.send(2, 101, betLe({{10, 2}, {2, 2}, {3, 2}, {0, 4}}));
        server.send(1, 102);
        ASSERT_TRUE(qptest::settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        ASSERT_TRUE(server.waitForMessage(3, 120));
        server.send(3, 100, betUserEntered(2001, u"左方", kBetTableId, 0, 4));
        server.send(3, 100, betUserEntered(2002, u"右方", kBetTableId, 1, 4));
        server.send(3, 100, betUserEntered(kOnlookerId, u"我自己", 0xFFFF, 0xFFFF, 1));
        ASSERT_TRUE(qptest::settle([&] { return room->getOwnUserItem() != nullptr; }));
        _from = server.transcript().size();
    }

    BetLines transcript() const
    {
        const BetLines all = server.transcript();
        return BetLines(all.begin() + long(std::min(_from, all.size())), all.end());
    }
    TableLayer* window() const { return dynamic_cast<TableLayer*>(room->findTable(kBetTableId)); }

    TestServer server;
    qptest::ScratchFolder folder{"qp-online-betting"};
    CGlobalUserInfo userInfo;
    BettingWindowHost host;
    std::shared_ptr<Betting::Books> books;
    cocos2d::Scene* scene = nullptr;
    RoomLayer* room = nullptr;

private:
    size_t _from = 0;
};

TEST_F(OnlineBetting, AnOnlookerStakesOnADrawSeesTheOddsAndTheResult)
{
    enterRoomWithAGame();
    userInfo.user().silver = 10000; // the room's logon left the own record's silver
    ASSERT_TRUE(room->lookOnTable(kBetTableId, 0));
    ASSERT_TRUE(qptest::settle([&] { return window() && window()->model().lookOnAllowed(); }));
    TableLayer* table = window();
    GameBetPanel* panel = table->betPanel();
    ASSERT_NE(panel, nullptr);

    // A match starts and its first betting stage opens.
    server.send(200, 100, TableBehaviours::gameStart(kBetTableId, TableBehaviours::ruleBlock(3)));
    server.send(200, 140, Betting::stageMessage(kBetTableId));
    ASSERT_TRUE(qptest::settle([&] { return table->model().betStage() == 0; }));
    ASSERT_TRUE(table->openPanel(tablescreen::TablePanel::Bet));
    engine->step(10);
    EXPECT_EQ(panel->statusLabel()->getString(), "游戏竞猜第一阶段进行中");

    // 300 from three 100 chips on a draw.
    for (int i = 0; i < 3; ++i) panel->pressChip(0);
    panel->chooseOption(kBetDraw);
    EXPECT_EQ(panel->pendingLabel()->getString(), "300");
    panel->pressSubmit();
    ASSERT_TRUE(table->closePanel(tablescreen::TablePanel::Bet));
    ASSERT_TRUE(server.waitForMessage(200, 40));
    EXPECT_EQ(server.received(200, 40)[0].payload,
              betLe({{kBetTableId, 2}, {kOnlookerId, 4}, {0, 1}, {kBetDraw, 1}, {300, 4}}));

    // The books answer every connection; the own stake lights no badge.
    ASSERT_TRUE(qptest::settle([&] { return panel->book()->ownStake(0, kBetDraw) == 300; }));
    EXPECT_EQ(panel->pendingLabel()->getString(), "0");
    EXPECT_FALSE(table->betNoticeFlag()->isVisible());

    // Another onlooker's stake does.
    server.sendToAll(200, 146, books->add(kOtherBettorId, {u"路人", 0, kBetLeftWins, 200}));
    ASSERT_TRUE(qptest::settle([&] { return table->model().stakeTotal(0, kBetLeftWins) == 200; }));
    EXPECT_TRUE(table->betNoticeFlag()->isVisible());

    // The second stage opens: the first stage's totals and odds show.
    server.send(200, 141, Betting::stageMessage(kBetTableId));
    ASSERT_TRUE(qptest::settle([&] { return table->model().betStage() == 1; }));
    panel->pressTab(0);
    EXPECT_EQ(panel->optionLabel(0, kBetDraw)->getString(), "300");
    EXPECT_EQ(panel->optionLabel(1, kBetDraw)->getString(), "1.63");
    EXPECT_EQ(panel->optionLabel(1, kBetLeftWins)->getString(), "2.42");

    // The betting ends; after the game the room tells the result.
    server.send(200, 144, Betting::stageMessage(kBetTableId));
    ASSERT_TRUE(qptest::settle([&] { return table->model().betStage() == 3; }));
    EXPECT_EQ(panel->statusLabel()->getString(), "游戏竞猜结束");
    server.send(7, 101, Betting::betResult(kBetTableId, 0, 300, 185, 104));
    ASSERT_TRUE(qptest::settle([&] { return !host.awards.empty(); }));

    // A stake list of 31 bytes closes the window, and the room stops watching.
    Bytes misfit = Betting::stakeList(kBetTableId, {{u"甲", 0, 0, 100}});
    misfit.push_back(0);
    server.send(200, 145, misfit);
    ASSERT_TRUE(qptest::settle([&] { return room->findTable(kBetTableId) == nullptr; }));

    const BetLines expected = {
        "C>S 3/2 (71)",      "S>C 3/104 (35)",    "C>S 100/1 (11)",  "S>C 100/100 (4)",
        "S>C 100/101 (113)", "S>C 200/100 (117)", "S>C 200/140 (2)", "C>S 200/40 (12)",
        "S>C 200/146 (46)",  "S>C 200/146 (46)",  "S>C 200/141 (2)", "S>C 200/144 (2)",
        "S>C 7/101 (12)",    "S>C 200/145 (31)",  "C>S 3/3 (4)",     "S>C 3/104 (35)",
    };
    ASSERT_TRUE(qptest::settle([&] { return transcript().size() >= expected.size(); }));
    EXPECT_EQ(transcript(), expected);
}

} // namespace
