// The step bar's arithmetic and the share and save guards, without drawing.

#include "features/records/ManualReplay.h"

#include <gtest/gtest.h>

namespace {

// Each case builds a fresh ManualReplay at step from, presses once with total moves, and checks
// both the returned step and the stored one. Backward buttons give sound 17 and forward ones sound
// 18. ForwardFive clamps at total: from 14 it reaches 19, and from 15 or 16 it stops at 20.
TEST(ManualReplayTest, StepTable)
{
    struct Case {
        const char* name;
        uint8_t from;
        uint16_t total;
        ReplayButton button;
        uint8_t to;
        uint16_t sound;
    };
    const Case cases[] = {
        {"first", 9, 20, ReplayButton::First, 0, 17},
        {"back five", 9, 20, ReplayButton::BackFive, 4, 17},
        {"back five near the start", 3, 20, ReplayButton::BackFive, 0, 17},
        {"previous", 9, 20, ReplayButton::Previous, 8, 17},
        {"previous at 0", 0, 20, ReplayButton::Previous, 0, 17},
        {"next", 9, 20, ReplayButton::Next, 10, 18},
        {"next at the end", 20, 20, ReplayButton::Next, 20, 18},
        {"forward five at T - 5", 15, 20, ReplayButton::ForwardFive, 20, 18},
        {"forward five at T - 6", 14, 20, ReplayButton::ForwardFive, 19, 18},
        {"forward five at T - 4", 16, 20, ReplayButton::ForwardFive, 20, 18},
        {"forward five in a 3-move game", 0, 3, ReplayButton::ForwardFive, 3, 18},
        {"last", 2, 20, ReplayButton::Last, 20, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualReplay replay;
        replay.setStep(c.from);
        const ManualReplay::Outcome out = replay.press(c.button, c.total);
        // Outside analysis every press acts, even one that leaves the step unchanged, and none
        // takes back a trial stone.
        EXPECT_TRUE(out.acts);
        EXPECT_FALSE(out.trialBack);
        EXPECT_EQ(out.step, c.to);
        EXPECT_EQ(replay.step(), c.to);
        EXPECT_EQ(out.sound, c.sound);
    }
}

// While analysing, every button but Previous is refused and keeps step 7. Previous acts by taking
// back a trial stone, and it does not move the step either.
TEST(ManualReplayTest, AnalysingOnlyPreviousActsAndTakesBackATrialStone)
{
    ManualReplay replay;
    replay.setStep(7);
    replay.setAnalysing(true);
    for (ReplayButton b : {ReplayButton::First, ReplayButton::BackFive, ReplayButton::Next, ReplayButton::ForwardFive,
                           ReplayButton::Last}) {
        EXPECT_FALSE(replay.press(b, 20).acts);
        EXPECT_EQ(replay.step(), 7);
    }
    const ManualReplay::Outcome back = replay.press(ReplayButton::Previous, 20);
    EXPECT_TRUE(back.acts);
    EXPECT_TRUE(back.trialBack);
    EXPECT_EQ(replay.step(), 7);
}

TEST(ManualReplayTest, ShareAndSaveGuards)
{
    // The society is checked before the selection, and a record id of 0 counts as no selection.
    // Saving needs only a nonzero record id.
    EXPECT_EQ(ManualReplay::checkShare(0, 0), ShareCheck::NoSociety);
    EXPECT_EQ(ManualReplay::checkShare(0, 12), ShareCheck::NoSociety) << "the society is asked first";
    EXPECT_EQ(ManualReplay::checkShare(3, 0), ShareCheck::NoSelection);
    EXPECT_EQ(ManualReplay::checkShare(3, 12), ShareCheck::Share);
    EXPECT_FALSE(ManualReplay::canSave(0));
    EXPECT_TRUE(ManualReplay::canSave(12));
}

} // namespace
