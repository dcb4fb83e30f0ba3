// The real room in the loopback world's free room, over the client's own
// network thread: the table list's rows as the world's table messages leave
// them, a watched game that goes on to its end, and a game of the player's
// own with a pass and a resignation, as the table window keeps them.

#include "tests/online-play/OnlineTableFixture.h"

#include "common/IClientUserItem.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TableRequests.h"
#include "tests/server/World.h"
#include "tests/server/WorldTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace onlineworld {

constexpr uint32_t kPlayerId = 1001;
constexpr uint32_t kMainMillis = 10 * 60000;
constexpr uint32_t kThinkMillis = 40; // the computer's wait before each move

// The tables' clock: still unless a test moves it.
struct TableClock {
    const TestServer::Clock::time_point start = TestServer::Clock::now();
    std::atomic<int64_t> millis{0};
    TestServer::Clock::time_point now() const { return start + std::chrono::milliseconds(millis.load()); }
};

World::Options quietWorld(const std::shared_ptr<TableClock>& clock)
{
    World::Options options;
    options.lifeEvery = std::chrono::milliseconds(0);
    options.playerId = kPlayerId;
    options.opponent.level = 0;
    options.opponent.think = std::chrono::milliseconds(kThinkMillis);
    options.opponent.mainMillis = kMainMillis;
    options.opponent.clock = [clock] { return clock->now(); };
    return options;
}

class OnlineWorld : public onlinetable::OnlineTableTest {
protected:
    OnlineWorld() : OnlineTableTest("qp-online-world") {}
    void SetUp() override
    {
        ASSERT_TRUE(world.isRunning());
        ASSERT_NO_FATAL_FAILURE(
            prepare(kPlayerId,
                    {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_text_bg1.png", "scale9_bg3.png",
                     "popup_menu_bg.png", "std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png",
                     "std_button_no_selected.png", "room_tag_normal.png", "room_tag_checked.png"}));
        ASSERT_NO_FATAL_FAILURE(createRoom(false));
    }
    void TearDown() override
    {
        OnlineTableTest::TearDown();
        world.stop();
    }

    // In the free room, with its people and the player among them.
    void enterFreeRoom()
    {
        tagGameServer record;
        std::memset(&record, 0, sizeof record);
        record.serverId = 3;
        record.serverKind = World::roomKind(World::kFreeRoom);
        record.port = world.gamePort(World::kFreeRoom);
        const std::u16string address = u"127.0.0.1";
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        room->setGameServer(record);
        room->showRoom();
        room->connectRoom();
        ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        ASSERT_TRUE(settle([&] { return room->getOwnUserItem() != nullptr; }));
    }

    // The world's servers and the computer's search run on real time, which
    // a busy machine stretches: a minute before a wait gives up.
    bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }

    const tagGameListItem& row(uint16_t table) { return *room->session().tables().findItem(table); }
    // The block is packed: its names are copied out before they are read.
    static std::u16string nameOf(const tagGameListItem& item, int chair)
    {
        char16_t name[11];
        std::memcpy(name, item.displayedState.playerNames[chair], sizeof name);
        return std::u16string(name, std::find(name, name + 11, u'\0'));
    }
    static std::u16string userOf(const tagGameListItem& item, int chair)
    {
        return item.displayedUsers[chair] ? item.displayedUsers[chair]->Nickname() : u"";
    }

    std::shared_ptr<TableClock> tableClock = std::make_shared<TableClock>();
    World world{quietWorld(tableClock)};
};

// The busy tables' rows from the logon on, then the player's own table: his
// seat shows both players, the game plays, and its end leaves their names.
TEST_F(OnlineWorld, TheRowsShowTheBusyTablesAndFollowThePlayersTableToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(enterFreeRoom());
    ASSERT_TRUE(settle([&] { return userOf(row(12), 0) == u"黑子"; }));
    EXPECT_EQ(userOf(row(12), 1), u"白子");
    EXPECT_EQ(+row(13).displayedState.status, 3) << "table 14: a game over";
    EXPECT_EQ(nameOf(row(13), 0), u"落子无悔") << "named by its last game";
    EXPECT_EQ(nameOf(row(13), 1), u"举棋不定");
    EXPECT_EQ(userOf(row(13), 0), u"") << "nobody sits without a chair";
    EXPECT_EQ(userOf(row(13), 1), u"");

    sitAndWait(3, 0);
    ASSERT_TRUE(settle([&] { return !userOf(row(3), 1).empty(); })) << "the player's row shows his opponent";
    EXPECT_EQ(userOf(row(3), 0), room->getOwnUserItem()->Nickname());
    EXPECT_EQ(userOf(row(3), 1), WorldOpponent::opponentName(3));

    TableModel& table = window(3)->model();
    table.sendReady(nullptr, 0);
    ASSERT_TRUE(settle([&] { return table.gameState() == 1 && row(3).displayedState.status == 1; }));
    table.sendGameCommand(17); // resign
    ASSERT_TRUE(settle([&] { return table.gameState() == 2 && row(3).displayedState.status == 3; }));
    EXPECT_EQ(table.seriesScore(0), 0);
    EXPECT_EQ(table.seriesScore(1), 2) << "a win to him";
    EXPECT_GT(table.clocks().sideClock(0), int32_t(kMainMillis) - 60000) << "the table's clock, not a made-up one";
    EXPECT_LE(table.clocks().sideClock(0), int32_t(kMainMillis));
    EXPECT_EQ(table.clocks().sideClock(1), int32_t(kMainMillis)) << "he did not move";
    // The row's last-game names come in their own message after the end.
    EXPECT_TRUE(settle([&] { return !nameOf(row(3), 0).empty(); })) << "the finished game's names";
    EXPECT_EQ(nameOf(row(3), 0), room->getOwnUserItem()->Nickname());
    EXPECT_EQ(nameOf(row(3), 1), WorldOpponent::opponentName(3));
}

// Watching table 13: the window opens on the game's moves so far and
// follows the moves the room's life plays, to black's five.
TEST_F(OnlineWorld, WatchingTableThirteenFollowsItsGameToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(enterFreeRoom());
    watchAndWait(WorldTables::kLiveTable);
    TableModel& table = window(WorldTables::kLiveTable)->model();
    ASSERT_TRUE(settle([&] { return table.game().GetMoveCount() == WorldTables::liveMoves(0); }));
    EXPECT_EQ(table.gameState(), 1);
    EXPECT_TRUE(table.isLookerOn());

    while (world.lifeStepsDone() < 5) world.liveOnce();
    const size_t moves = WorldTables::liveGame().size();
    ASSERT_TRUE(settle([&] { return table.gameState() == 2 && table.game().GetMoveCount() == moves; }));
    EXPECT_EQ(table.seriesScore(0), 2) << "black won";
    const auto& last = WorldTables::liveGame().back();
    EXPECT_EQ(table.game().GetColour(last[0], last[1]), 1);
    ASSERT_TRUE(settle([&] { return row(12).displayedState.status == 3; }));
    EXPECT_EQ(nameOf(row(12), 0), u"黑子") << "the finished game's row keeps the names";
}

// Each side's time goes on its own clock: the computer's wait before each
// answer on his (his answer comes once the table's clock has run it), and
// the player's turn starts when the answer reaches him. The moves and the
// end carry both clocks.
TEST_F(OnlineWorld, TheComputersThinkingGoesOnHisClockAndThePlayersOnHis)
{
    ASSERT_NO_FATAL_FAILURE(enterFreeRoom());
    sitAndWait(0, 0); // free style, the player black
    TableModel& table = window(0)->model();
    table.sendReady(nullptr, 0);
    ASSERT_TRUE(settle([&] { return table.gameState() == 1 && table.isOwnTurn(); }));
    constexpr uint32_t kPlayerMillis = 5000; // before each of his moves, on the table's clock
    int moves = 0;
    for (const auto& point : {std::array<uint8_t, 2>{7, 7}, {0, 14}, {2, 14}}) {
        const uint16_t before = table.game().GetMoveCount();
        tableClock->millis += kPlayerMillis;
        table.onBoardClick(point[0], point[1]);
        ASSERT_TRUE(settle([&] { return table.game().GetMoveCount() == before + 1; })) << "his move echoed";
        tableClock->millis += kThinkMillis;
        ASSERT_TRUE(settle([&] { return table.game().GetMoveCount() == before + 2 && table.isOwnTurn(); }));
        ++moves;
        // His answer's wait began when the player's move arrived.
        EXPECT_EQ(table.clocks().sideClock(1), int32_t(kMainMillis - moves * kThinkMillis)) << moves;
        EXPECT_EQ(table.clocks().sideClock(0), int32_t(kMainMillis - moves * kPlayerMillis))
            << "each move's own time, none of his" << moves;
    }
    tableClock->millis += kPlayerMillis;
    table.sendGameCommand(17); // resign
    ASSERT_TRUE(settle([&] { return table.gameState() == 2; }));
    EXPECT_EQ(table.clocks().sideClock(1), int32_t(kMainMillis - moves * kThinkMillis)) << "the end's clocks";
    EXPECT_EQ(table.clocks().sideClock(0), int32_t(kMainMillis - (moves + 1) * kPlayerMillis));
}

// Skipping a move sends a pass: no stone appears, the computer passes too
// and the game is drawn.
TEST_F(OnlineWorld, APassStaysAPassAndTwoPassesDrawTheGame)
{
    ASSERT_NO_FATAL_FAILURE(enterFreeRoom());
    sitAndWait(0, 0); // free style, the player black
    TableModel& table = window(0)->model();
    table.sendReady(nullptr, 0);
    ASSERT_TRUE(settle([&] { return table.gameState() == 1 && table.isOwnTurn(); }));
    for (const auto& point : {std::array<uint8_t, 2>{7, 7}, {0, 14}, {2, 14}}) {
        const uint16_t before = table.game().GetMoveCount();
        table.onBoardClick(point[0], point[1]);
        ASSERT_TRUE(settle([&] { return table.game().GetMoveCount() == before + 1; }));
        tableClock->millis += kThinkMillis; // he has thought
        ASSERT_TRUE(settle([&] { return table.game().GetMoveCount() == before + 2 && table.isOwnTurn(); }));
    }
    const uint16_t stones = table.game().GetMoveCount();
    table.requests().onSkipButton();
    ASSERT_TRUE(settle([&] { return table.game().GetMoveCount() == stones + 1; }));
    tableClock->millis += kThinkMillis;
    ASSERT_TRUE(settle([&] { return table.gameState() == 2; }));
    EXPECT_EQ(table.game().GetMoveCount(), stones + 2) << "two passes";
    EXPECT_EQ(table.game().GetColour(0, 0), 0) << "no stone on A15";
    EXPECT_EQ(table.seriesScore(0), 1);
    EXPECT_EQ(table.seriesScore(1), 1);
    ASSERT_EQ(world.playedGames().size(), 1u);
    const std::u16string record = world.playedGames()[0].moves;
    EXPECT_EQ(record.substr(record.size() - 4), u"P-P-");
}

} // namespace onlineworld
