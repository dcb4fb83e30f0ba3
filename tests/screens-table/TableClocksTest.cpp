// The table tick with injected dt and wall clock: countdown, reports,
// voice, idle stand-up, reconnect grace, status marks and the clock area.

#include "tests/screens-table/TableMovesFixture.h"

#include "screens/table/TableRecords.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// Records each stand-up request as "table/chair" and reports success.
class StandUpRoom : public FakeRoom {
public:
    bool standUp(uint16_t table, uint16_t chair) override
    {
        standUps.push_back(std::to_string(table) + "/" + std::to_string(chair));
        return true;
    }
    Lines standUps;
};

// Game messages sent since `from`, by sub: "16", "18".
Lines gameSubs(const FakeRoom& room, size_t from)
{
    Lines subs;
    const Lines lines = room.sentLines();
    for (size_t i = from; i < lines.size(); ++i) subs.push_back(lines[i]);
    return subs;
}

// The clock runs only in modes 3, 5, 6 and 7, only in state 1, and only for the chair on turn.
// Turn 3 moves side 1 like turn 1, and turn 0xFFFF moves nobody. A one-second tick takes side 1
// from 1500 to 500 and redraws the clock area once.
TEST(TableTick, ClocksRunOnlyForTheSideToMoveInTimedModesOfARunningGame)
{
    struct Case {
        uint8_t mode;
        uint8_t state;
        uint16_t turn;
        bool runs;
    };
    const Case cases[] = {{3, 1, 1, true},  {5, 1, 1, true},  {6, 1, 3, true},      {7, 1, 1, true},
                          {0, 1, 1, false}, {1, 1, 1, false}, {2, 1, 1, false},     {4, 1, 1, false},
                          {6, 2, 1, false}, {6, 4, 1, false}, {6, 1, 0xFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.state) + "/" + std::to_string(c.turn));
        FakeRoom room;
        GameWindow window(room, false);
        RuleFields r;
        r.mode = c.mode;
        ASSERT_TRUE(window.start(r));
        // State and turn are forced after start, which sets its own values.
        window.model._gameState = c.state;
        window.model._turnChair = c.turn;
        window.model.clocks().setSideClock(0, 5000);
        window.model.clocks().setSideClock(1, 1500);
        window.model.onTick(1.0f);
        EXPECT_EQ(window.model.clocks().sideClock(1), c.runs ? 500 : 1500);
        EXPECT_EQ(window.model.clocks().sideClock(0), 5000);
        EXPECT_EQ(window.view.clockRedraws, c.runs ? 1 : 0);
        if (!c.runs) continue;
        // 500 − 1000 stops at 0. The marks switch to side 0 at normal and side 1 still thinking.
        window.model.onTick(1.0f); // stops at 0; an onlooker reports nothing
        EXPECT_EQ(window.model.clocks().sideClock(1), 0);
        EXPECT_EQ(window.view.calls.back(), "mark 0 status_black_normal.png");
        EXPECT_TRUE(window.view.has("mark 1 status_white_thinking.png"));
    }
}

TEST(TableTick, ByoyomiEntryIsReportedOnceAndDrawnOnTheFollowingTick)
{
    FakeRoom room;
    GameWindow window(room);
    RuleFields r;
    r.kind = 1;
    r.byoyomiMinutes = 2;
    r.movesPerPeriod = 10;
    // Kind 1 with 2 minutes of byo-yomi and 10 moves per period.
    ASSERT_TRUE(window.start(r));
    window.model.clocks().setSideClock(0, 400);
    window.model.clocks().setByoyomiMovesLeft(0, 0);
    const size_t from = room.sentLines().size();

    // 400 ms of main time runs out within the second. The side enters phase 2 with 2 × 60 × 1000 =
    // 120000 ms and 10 moves, and one sub-16 report goes out. The clock area is not redrawn on
    // this tick.
    window.model.onTick(1.0f);
    EXPECT_EQ(window.model.clocks().timePhase(0), 2);
    EXPECT_EQ(window.model.clocks().sideClock(0), 120000);
    EXPECT_EQ(window.model.clocks().byoyomiMovesLeft(0), 10);
    EXPECT_EQ(gameSubs(room, from), Lines{"200/16 (2)"});
    EXPECT_EQ(window.view.clockRedraws, 0);

    // No second report is sent. The redraw shows 120000 − 1000 = 119000 ms as "01:59".
    window.model.onTick(1.0f);
    EXPECT_EQ(gameSubs(room, from), Lines{"200/16 (2)"});
    EXPECT_EQ(window.view.clockRedraws, 1);
    EXPECT_EQ(window.view.clocks.clockText[0], "01:59  10 / 10");
}

TEST(TableTick, TimeOutIsReportedOnEveryTickUntilTheServerSendsNewClocks)
{
    FakeRoom room;
    GameWindow window(room);
    RuleFields r;
    r.kind = 0;
    ASSERT_TRUE(window.start(r));
    window.model.clocks().setSideClock(0, 700);
    const size_t from = room.sentLines().size();
    // With kind 0 and 700 ms left, every tick past zero sends another sub-18 report.
    for (int i = 0; i < 3; ++i) window.model.onTick(1.0f);
    EXPECT_EQ(gameSubs(room, from), (Lines{"200/18 (2)", "200/18 (2)", "200/18 (2)"}));

    Bytes clocks;
    put16(clocks, kMovesTable);
    // The table id and four 32-bit values make the 18 bytes that sub 124 must have; side 0 gets
    // 30000 ms.
    for (uint32_t value : {30000u, 40000u, 0u, 0u}) put32(clocks, value);
    ASSERT_TRUE(window.server(200, 124, clocks));
    // 30000 − 1000 = 29000, and no report follows because the clock is above zero again.
    window.model.onTick(1.0f);
    EXPECT_EQ(gameSubs(room, from).size(), 3u);
    EXPECT_EQ(window.model.clocks().sideClock(0), 29000);

    // The opponent's clock running out is the opponent's to report.
    window.model._turnChair = 1;
    window.model.clocks().setSideClock(1, 0);
    window.model.onTick(1.0f);
    EXPECT_EQ(gameSubs(room, from).size(), 3u);
}

TEST(TableTick, APerMoveLimitRunningOutIsReportedWhileMainTimeRemains)
{
    FakeRoom room;
    GameWindow window(room);
    RuleFields r;
    // A 5-second limit per move, switched on by option bit 0x80.
    r.perMoveLimit = 5;
    r.options = 0x80;
    ASSERT_TRUE(window.start(r));
    EXPECT_EQ(window.model.clocks().moveClock(0), 5000);
    window.model.clocks().setMoveClock(0, 1500);
    const size_t from = room.sentLines().size();
    // 1500 − 1000 leaves 500 ms. That is 500 / 5000 = 10 % of the bar, and the bar pulses, but
    // nothing is reported yet.
    window.model.onTick(1.0f);
    EXPECT_EQ(gameSubs(room, from), Lines{});
    EXPECT_EQ(window.view.clocks.barShown[0], true);
    EXPECT_EQ(window.view.clocks.barShown[1], false);
    EXPECT_FLOAT_EQ(window.view.clocks.barPercent[0], 10.f);
    EXPECT_TRUE(window.view.clocks.pulse[0]);
    window.model.onTick(1.0f);
    window.model.onTick(1.0f);
    // Move clock at 0 on each of the next two ticks gives two reports. Main time falls by one
    // second on every tick, and 597000 + 3 × 1000 shows it began at 600000.
    EXPECT_EQ(gameSubs(room, from), (Lines{"200/18 (2)", "200/18 (2)"}));
    EXPECT_EQ(window.model.clocks().sideClock(0), 597000);

    // A later block without the limit hides the bars.
    window.model._rules.optionBits = 0;
    window.model.clocks().setMoveClock(0, 5000);
    window.model.onTick(1.0f);
    EXPECT_FALSE(window.view.clocks.perMoveBars);
}

// A sound is played only when the seated player is on turn and voice is enabled. It is played at
// 20 s and 10 s of main time in kinds 0 and 2, and near 1 s in byo-yomi. 19600 ms rounds to 20 s,
// while 11 s and main time in kind 1 stay silent.
TEST(TableTick, TheCountdownVoiceSpeaksOnlyToTheSeatedPlayerOnHisTurn)
{
    struct Case {
        const char* what;
        bool seated;
        uint16_t turn;
        uint8_t kind;
        uint8_t phase;
        int32_t msAfterTick;
        bool disabled;
        const char* sound; // "" none
    };
    const Case cases[] = {
        {"20 s, kind 0", true, 0, 0, 1, 20000, false, "sound 36"},
        {"19.6 s rounds to 20", true, 0, 2, 1, 19600, false, "sound 36"},
        {"10 s, kind 2", true, 0, 2, 1, 10000, false, "sound 33"},
        {"1.4 s in byo-yomi", true, 0, 1, 2, 1400, false, "sound 24"},
        {"11 s", true, 0, 0, 1, 11000, false, ""},
        {"main time of a byo-yomi game", true, 0, 1, 1, 10000, false, ""},
        {"the opponent's turn", true, 1, 0, 1, 10000, false, ""},
        {"an onlooker", false, 0, 0, 1, 10000, false, ""},
        {"DisableByoyomi", true, 0, 0, 1, 10000, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        GameWindow window(room, c.seated);
        RuleFields r;
        r.kind = c.kind;
        ASSERT_TRUE(window.start(r));
        window.model.setByoyomiVoiceDisabled(c.disabled);
        window.model._turnChair = c.turn;
        window.model.clocks().setTimePhase(c.turn & 1, c.phase);
        // Adding 1000 ms makes the clock read exactly msAfterTick once the one-second tick is
        // taken.
        window.model.clocks().setSideClock(c.turn & 1, c.msAfterTick + 1000);
        window.view.calls.clear();
        window.model.onTick(1.0f);
        EXPECT_EQ(window.view.only("sound"), c.sound[0] ? Lines{c.sound} : Lines{});
    }

    // Silenced, the reports still go out.
    FakeRoom room;
    GameWindow window(room);
    RuleFields r;
    r.kind = 0;
    ASSERT_TRUE(window.start(r));
    window.model.setByoyomiVoiceDisabled(true);
    window.model.clocks().setSideClock(0, 500);
    const size_t from = room.sentLines().size();
    window.model.onTick(1.0f);
    EXPECT_EQ(gameSubs(room, from), Lines{"200/18 (2)"});
}

TEST(TableTick, IdlePlayersAreStoodUpAndLongLecturesReported)
{
    {
        StandUpRoom room;
        GameWindow window(room);
        // A seated player in a game that has not started is left alone for 300 one-second ticks.
        // Each tick after that sends another stand-up for table 5, chair 0.
        for (int tick = 1; tick <= 300; ++tick) window.model.onTick(1.0f);
        EXPECT_EQ(room.standUps, Lines{});
        window.model.onTick(1.0f);
        window.model.onTick(1.0f);
        EXPECT_EQ(room.standUps, (Lines{"5/0", "5/0"}));
    }
    {
        StandUpRoom room;
        GameWindow window(room);
        ASSERT_TRUE(window.start());
        // In a finished game the limit is 1800 ticks, with one stand-up on tick 1801.
        window.model._gameState = kGameFinished;
        for (int tick = 1; tick <= 1800; ++tick) window.model.onTick(1.0f);
        EXPECT_EQ(room.standUps, Lines{});
        window.model.onTick(1.0f);
        EXPECT_EQ(room.standUps, Lines{"5/0"});
    }
    {
        StandUpRoom room;
        GameWindow window(room);
        RuleFields r;
        r.mode = 4;
        // In mode 4 the player is not stood up. After 1800 ticks a sub-45 report goes out and the
        // lecture toolbar is shown.
        ASSERT_TRUE(window.start(r));
        const size_t from = room.sentLines().size();
        for (int tick = 1; tick <= 1800; ++tick) window.model.onTick(1.0f);
        EXPECT_EQ(gameSubs(room, from), Lines{});
        window.model.onTick(1.0f);
        EXPECT_EQ(gameSubs(room, from), Lines{"200/45 (2)"});
        EXPECT_TRUE(window.view.lectureToolbar);
    }
    {
        // Onlookers are never stood up.
        StandUpRoom room;
        GameWindow window(room, false);
        for (int tick = 1; tick <= 400; ++tick) window.model.onTick(1.0f);
        EXPECT_EQ(room.standUps, Lines{});
    }
}

TEST(TableTick, TheReconnectGraceCountsWallClockSecondsAndCatchesUp)
{
    FakeRoom room;
    GameWindow window(room);
    RuleFields r;
    r.kind = 0;
    ASSERT_TRUE(window.start(r));
    // Side 1 is flagged with 298 seconds, the base reading is 1000, and side 0 has a full minute
    // so no report interferes.
    window.model.clocks().setReconnect(1, 1, 298);
    window.model.clocks().setLastWallClock(1000);
    window.model.clocks().setSideClock(0, 60000);

    window.clock.seconds = 1002; // a late tick
    // The grace follows the wall clock, not dt: 1002 − 1000 takes two seconds, and 296 shows as
    // "4:56".
    window.model.onTick(1.0f);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(1), 296u);
    EXPECT_EQ(window.view.clocks.reconnect[1], TableClockDisplay::kShow);
    EXPECT_EQ(window.view.clocks.reconnectText[1], "4:56");
    EXPECT_EQ(window.view.clocks.reconnect[0], TableClockDisplay::kHide);

    // A tick that ends with a report skips the countdown; the next catches up.
    window.model.clocks().setSideClock(0, 0);
    window.clock.seconds = 1003;
    window.model.onTick(1.0f);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(1), 296u);
    window.model.clocks().setSideClock(0, 60000);
    window.clock.seconds = 1004;
    // From 1004 the next tick counts both seconds since 1002: 296 − 2 = 294.
    window.model.onTick(1.0f);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(1), 294u);

    window.clock.seconds = 2000;
    // 2000 − 1004 is far more than 294, and the grace stops at 0 instead of wrapping.
    window.model.onTick(1.0f);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(1), 0u);
}

TEST(TableClockArea, TextsPlacesAndFrames)
{
    // The 999 ms are dropped, and minutes past 59 are not carried into hours.
    EXPECT_EQ(tableclock::clockText((65 * 60 + 7) * 1000 + 999), "65:07");
    EXPECT_EQ(tableclock::clockText((5 * 60 + 9) * 1000), "05:09");
    EXPECT_EQ(tableclock::clockText(45000) + tableclock::byoyomiSuffix(3, 10), "00:45   3 / 10");
    // Reconnect minutes have no leading zero; seconds always have two digits.
    EXPECT_EQ(tableclock::reconnectText(298), "4:58");
    EXPECT_EQ(tableclock::reconnectText(9), "0:09");

    // Chairs 0 to 3 have fixed spots, and 0xFFFF puts the marker far off the area.
    const float places[5][2] = {{250, 45}, {250, 170}, {250, 75}, {250, 200}, {100000, 100000}};
    const uint16_t chairs[5] = {0, 1, 2, 3, 0xFFFF};
    for (int i = 0; i < 5; ++i) {
        float x = 0;
        float y = 0;
        tableclock::turnMarkerPlace(chairs[i], x, y);
        EXPECT_EQ(x, places[i][0]);
        EXPECT_EQ(y, places[i][1]);
    }

    EXPECT_STREQ(tableclock::statusMarkFrame(true, 1), "status_black_thinking.png");
    EXPECT_STREQ(tableclock::statusMarkFrame(false, 4), "status_white_draw.png");
    // Status 5 has no frame and returns nullptr.
    EXPECT_EQ(tableclock::statusMarkFrame(true, 5), nullptr);

    // The side that plays black is named by the black side, not by the number.
    FakeRoom room;
    GameWindow window(room, true, 1);
    RuleFields r;
    // With firstMover 1, side 1 plays black, so the marks are swapped against the side numbers.
    r.firstMover = 1;
    ASSERT_TRUE(window.start(r));
    EXPECT_TRUE(window.view.has("mark 1 status_black_normal.png"));
    EXPECT_TRUE(window.view.has("mark 0 status_white_normal.png"));
    // One second above 65:07, so after the tick on side 1 the clock reads "65:07" and the marker
    // is on chair 1.
    window.model.clocks().setSideClock(1, (65 * 60 + 7) * 1000 + 1000);
    window.model.onTick(1.0f);
    EXPECT_TRUE(window.view.has("mark 1 status_black_thinking.png"));
    EXPECT_EQ(window.view.clocks.clockText[1], "65:07");
    EXPECT_TRUE(window.view.clocks.clocksShown);
    EXPECT_TRUE(window.view.clocks.markerShown);
    EXPECT_EQ(window.view.clocks.markerChair, 1);
}

} // namespace
} // namespace tabletest
