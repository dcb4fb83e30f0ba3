// The clock sub-model driven directly: the server's values into the signed
// clocks, the countdown's bounds and the reconnect grace against the wall
// clock.

#include "tests/screens-table/TableMovesFixture.h"

#include "screens/table/TableClockModel.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// Values up to 0x7FFFFFFF pass unchanged. Anything with the top bit set clamps to INT32_MAX
// instead of wrapping to a negative clock.
TEST(TableClockModel, ServerMillisecondsClampToTheSignedRange)
{
    const struct {
        uint32_t server;
        int32_t clock;
    } cases[] = {
        {0, 0}, {300000, 300000}, {0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000u, 0x7FFFFFFF}, {0xFFFFFFFFu, 0x7FFFFFFF}};
    for (const auto& c : cases) EXPECT_EQ(TableClockModel::clockFromServer(c.server), c.clock) << c.server;
}

TEST(TableClockModel, TheCountdownStopsAtZeroAndIgnoresANegativeStep)
{
    FakeRoom room;
    GameWindow window(room, false); // watching: no reports of his own
    ASSERT_TRUE(window.start());
    TableClockModel& clocks = window.model.clocks();
    // Side 0 is the one that runs here: side 1 never moves in this test.
    clocks.setSideClock(0, 2500);
    clocks.setSideClock(1, 7000);
    const size_t sent = room.sentLines().size();

    // A negative step leaves the clock as it was, and tickClocks still returns true.
    EXPECT_TRUE(clocks.tickClocks(-1.0f));
    EXPECT_EQ(clocks.sideClock(0), 2500);
    // A huge step stops at 0 instead of going negative. The count of sent lines is unchanged,
    // because an onlooker reports no time-out.
    EXPECT_TRUE(clocks.tickClocks(1e9f));
    EXPECT_EQ(clocks.sideClock(0), 0);
    EXPECT_EQ(clocks.sideClock(1), 7000);
    EXPECT_EQ(room.sentLines().size(), sent);
}

TEST(TableClockModel, TheReconnectGraceNeverCountsAWallClockGoingBack)
{
    FakeRoom room;
    GameWindow window(room);
    TableClockModel& clocks = window.model.clocks();
    // Side 0 is flagged with 100 seconds of grace, and the last wall clock reading is 1000.
    clocks.setReconnect(0, 1, 100);
    clocks.setLastWallClock(1000);

    window.clock.seconds = 900;
    // The wall clock moved back from 1000 to 900. No time is counted, but 900 becomes the new
    // base, so the next step from 900 to 910 counts 10 seconds.
    clocks.tickReconnect();
    EXPECT_EQ(clocks.reconnectSeconds(0), 100u);
    EXPECT_EQ(clocks.lastWallClock(), 900u);
    window.clock.seconds = 910;
    clocks.tickReconnect();
    EXPECT_EQ(clocks.reconnectSeconds(0), 90u);
    // An unflagged side keeps the 300 seconds that reset also restores.
    EXPECT_EQ(clocks.reconnectSeconds(1), 300u); // nobody dropped there

    clocks.reset();
    EXPECT_EQ(+clocks.reconnectFlag(0), 0);
    EXPECT_EQ(clocks.reconnectSeconds(0), 300u);
}

} // namespace
} // namespace tabletest
