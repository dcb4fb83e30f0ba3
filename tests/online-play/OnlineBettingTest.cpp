// Spectator betting end to end: an onlooker of a match table, watching
// through the real room on the loopback game server, follows the stages,
// builds a stake from chips and sends it; the server's books answer every
// connection; the second stage shows the first stage's odds; the betting
// ends, the room tells the result, and a stake list of a wrong size closes
// the window. The test reads as the server's transcript.

#include "tests/online-play/OnlineTableFixture.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableBettingBehaviours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BetLines = onlinetable::Lines;
using onlinetable::le;
using onlinetable::userEntered;
namespace Betting = TableBettingBehaviours;

constexpr uint32_t kOnlookerId = 1001;
constexpr uint32_t kOtherBettorId = 3003;
constexpr uint16_t kBetTableId = 0;

class OnlineBetting : public onlinetable::OnlineTableTest {
protected:
    OnlineBetting() : OnlineTableTest("qp-online-betting") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prepare(kOnlookerId,
                                        {"scale9_panel_bg2.png", "scale9_panel_bg3.png", "scale9_bg3.png",
                                         "popup_menu_bg.png", "silver.png", "bets_100.png", "bet_submit.png"}));
        userInfo.user().silver = 10000;
        TableBehaviours::seatClient(server, kOnlookerId);
        TableBehaviours::acceptGameOption(server, TableBehaviours::ruleBlock(3));
        books = Betting::takeStakes(server, kBetTableId, {{kOnlookerId, u"我自己"}});
        ASSERT_NO_FATAL_FAILURE(createRoom(true));
    }

    // In a room of ten two-chair tables with two players at table 0; the
    // transcript starts after the onlooker's arrival.
    void enterRoomWithAGame()
    {
        ASSERT_NO_FATAL_FAILURE(logOn());
        server.send(3, 100, userEntered(2001, u"左方", kBetTableId, 0, 4));
        server.send(3, 100, userEntered(2002, u"右方", kBetTableId, 1, 4));
        server.send(3, 100, userEntered(kOnlookerId, u"我自己", 0xFFFF, 0xFFFF, 1));
        ASSERT_TRUE(qptest::settle([&] { return room->getOwnUserItem() != nullptr; }));
        startTranscript();
    }

    TableLayer* window() const { return OnlineTableTest::window(kBetTableId); }

    std::shared_ptr<Betting::Books> books;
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
    ASSERT_TRUE(qptest::settle([&] { return table->model().bets().betStage() == 0; }));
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
              le({{kBetTableId, 2}, {kOnlookerId, 4}, {0, 1}, {kBetDraw, 1}, {300, 4}}));

    // The books answer every connection; the own stake lights no badge.
    ASSERT_TRUE(qptest::settle([&] { return panel->book()->ownStake(0, kBetDraw) == 300; }));
    EXPECT_EQ(panel->pendingLabel()->getString(), "0");
    EXPECT_FALSE(table->betNoticeFlag()->isVisible());

    // Another onlooker's stake does.
    server.sendToAll(200, 146, books->add(kOtherBettorId, {u"路人", 0, kBetLeftWins, 200}));
    ASSERT_TRUE(qptest::settle([&] { return table->model().bets().stakeTotal(0, kBetLeftWins) == 200; }));
    EXPECT_TRUE(table->betNoticeFlag()->isVisible());

    // The second stage opens: the first stage's totals and odds show.
    server.send(200, 141, Betting::stageMessage(kBetTableId));
    ASSERT_TRUE(qptest::settle([&] { return table->model().bets().betStage() == 1; }));
    panel->pressTab(0);
    EXPECT_EQ(panel->optionLabel(0, kBetDraw)->getString(), "300");
    EXPECT_EQ(panel->optionLabel(1, kBetDraw)->getString(), "1.63");
    EXPECT_EQ(panel->optionLabel(1, kBetLeftWins)->getString(), "2.42");

    // The betting ends; after the game the room tells the result.
    server.send(200, 144, Betting::stageMessage(kBetTableId));
    ASSERT_TRUE(qptest::settle([&] { return table->model().bets().betStage() == 3; }));
    EXPECT_EQ(panel->statusLabel()->getString(), "游戏竞猜结束");
    server.send(7, 101, Betting::betResult(kBetTableId, 0, 300, 185, 104));
    ASSERT_TRUE(qptest::settle([&] { return !host.awards.empty(); }));

    // A stake list of 31 bytes closes the window, and the room stops watching.
    Bytes misfit = Betting::stakeList(kBetTableId, {{u"甲", 0, 0, 100}});
    misfit.push_back(0);
    server.send(200, 145, misfit);
    ASSERT_TRUE(qptest::settle([&] { return room->tableWindows().findTable(kBetTableId) == nullptr; }));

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
