// The table screen's rules without drawing: the layout for two screen
// heights, the slide-in panel state, the wheel arithmetic, the user list's
// load gate, the title and the touch claim.

#include "screens/table/TableScreenRules.h"

#include <gtest/gtest.h>

namespace tablescreen {
namespace {

// Checks the table screen's pure rules with no engine or drawing: TableLayout positions for design
// heights 720 and 960, SlidePanels' single open panel, the wheel-step threshold, the user-list and
// chat percent arithmetic, the two-second UserListLoadGate, table titles, the touch claim's x
// limit, and the idle control state for each role. Each test calls the free functions or small
// types directly over a case table. UserListLoadGate keeps its state between calls through static
// functions, so its test starts with forget.
TEST(TableScreenLayout, BoardAndChatFollowTheHeight)
{
    struct Case {
        float h, boardY, chat, expanded;
    };
    // At height 720 the board is at y 0, the chat is 295 high and 549 expanded. At 960 the board
    // moves up 120, both chat heights grow by 240, and the collapsed toggle stays at chat + 130
    // (425, then 665).
    for (const Case& c : {Case{720, 0, 295, 549}, Case{960, 120, 535, 789}}) {
        SCOPED_TRACE(c.h);
        const TableLayout layout = TableLayout::forHeight(c.h);
        EXPECT_EQ(layout.boardY(), c.boardY);
        EXPECT_EQ(layout.chatHeight, c.chat);
        EXPECT_EQ(layout.expandedChatHeight, c.expanded);
        EXPECT_EQ(layout.toggleY(false), c.chat + 130);
        // Enlarged, it keeps below the room's menu toggle in the corner (64 high).
        EXPECT_EQ(layout.toggleY(true), c.h - 88);
    }
}

TEST(TableScreenPanels, OpenOnlyFromNoneCloseOnlyTheOpenOne)
{
    SlidePanels panels;
    EXPECT_FALSE(panels.hide(TablePanel::Play)); // nothing open
    EXPECT_FALSE(panels.show(TablePanel::None));
    EXPECT_TRUE(panels.show(TablePanel::Play));
    EXPECT_FALSE(panels.show(TablePanel::Users)); // the user button while play is open
    EXPECT_EQ(panels.open(), TablePanel::Play);
    EXPECT_FALSE(panels.hide(TablePanel::Users)); // another panel's hide button
    EXPECT_FALSE(panels.hide(TablePanel::None));
    EXPECT_TRUE(panels.hide(TablePanel::Play));
    EXPECT_EQ(panels.open(), TablePanel::None);
    EXPECT_TRUE(panels.show(TablePanel::Voice));
    // reset drops the open Voice panel without a hide, and show then works again from None.
    panels.reset();
    EXPECT_EQ(panels.open(), TablePanel::None);
    EXPECT_TRUE(panels.show(TablePanel::Bet));
}

TEST(TableScreenWheel, StepsAndPercents)
{
    struct Step {
        float value;
        int step;
    };
    // Magnitudes up to 0.99 give no step. From 0.995 on, the value gives ±1 whatever its size, so
    // 3 is one step.
    for (const Step& s : {Step{0.99f, 0}, Step{-0.99f, 0}, Step{0.5f, 0}, Step{0, 0}, Step{0.995f, 1},
                          Step{-0.995f, -1}, Step{3, 1}, Step{-2, -1}}) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(wheelStep(s.value), s.step);
    }

    struct Users {
        int step, before, built, slider, percent;
    };
    // When rows are built, the old rows' share of the new total is returned: 20 of 40 is 50, 20 of
    // 25 is 80. With nothing built, the slider moves 20 in the wheel's direction, clamped to
    // 0..100. With 0 rows before, the result is 0.
    for (const Users& u :
         {Users{1, 20, 20, 90, 50}, Users{1, 20, 5, 90, 80}, Users{1, 40, 0, 30, 50}, Users{1, 40, 0, 90, 100},
          Users{-1, 40, 0, 30, 10}, Users{-1, 40, 0, 15, 0}, Users{1, 0, 20, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << u.step << " " << u.before << "+" << u.built << " at " << u.slider);
        EXPECT_EQ(userListPercent(u.step, u.before, u.built, u.slider), u.percent);
    }

    struct Chat {
        int step;
        float y, h;
        int percent;
    };
    // (p + h) * 100 / h: at the bottom p = -(h - view), at the top p = 0.
    for (const Chat& c :
         {Chat{1, -500, 1000, 60}, Chat{-1, -500, 1000, 40}, Chat{1, 0, 1000, 100}, Chat{-1, -1000, 1000, 0},
          Chat{1, -5, 1000, 100}, Chat{1, -500, 0, -1}, Chat{0, -500, 1000, -1}}) {
        SCOPED_TRACE(testing::Message() << c.step << " at " << c.y << "/" << c.h);
        EXPECT_EQ(chatPercent(c.step, c.y, c.h), c.percent);
    }
}

TEST(TableScreenUserList, LoadsAtTheBottomAtMostEveryTwoSeconds)
{
    // forget clears the gate's last load time, so earlier tests' loads do not count here.
    UserListLoadGate::forget();
    EXPECT_TRUE(UserListLoadGate::tryLoad(100));
    EXPECT_FALSE(UserListLoadGate::tryLoad(100));
    EXPECT_FALSE(UserListLoadGate::tryLoad(101)); // another window within two seconds
    EXPECT_TRUE(UserListLoadGate::tryLoad(102));
    EXPECT_FALSE(UserListLoadGate::tryLoad(103));
    UserListLoadGate::forget();
    // After forget even time 0 loads.
    EXPECT_TRUE(UserListLoadGate::tryLoad(0));
}

TEST(TableScreenTitle, NumberIsIdPlusOneAndReplacedOnlyWhenItDiffers)
{
    // Tables are numbered from 1, so id 0xFFFE is shown as 65535.
    EXPECT_EQ(tableTitle(11), u"第12桌");
    EXPECT_EQ(tableTitle(0), u"第1桌");
    EXPECT_EQ(tableTitle(0xFFFE), u"第65535桌");
    std::u16string title;
    // retitle returns true only when it changes the string, and false for the same table again.
    EXPECT_TRUE(retitle(title, 11));
    EXPECT_EQ(title, u"第12桌");
    EXPECT_FALSE(retitle(title, 11));
    EXPECT_TRUE(retitle(title, 3));
    EXPECT_EQ(title, u"第4桌");
}

TEST(TableScreenTouch, ClaimedRightOfDesignX100)
{
    for (float scale : {1.0f, 0.9375f, 1.5f}) {
        SCOPED_TRACE(scale);
        // The boundary is design x 100 times the scale: 100 * scale is not claimed and 101 * scale
        // is. With the first argument false, nothing is claimed.
        EXPECT_FALSE(claimsTouch(true, 100 * scale, scale));
        EXPECT_TRUE(claimsTouch(true, 101 * scale, scale));
        EXPECT_FALSE(claimsTouch(false, 600 * scale, scale));
    }
}

TEST(TableScreenControls, IdleStateByRoleKindAndMode)
{
    // A seated player gets channel 1, start and lock shown and enabled, and the play button
    // without the bet button. The game commands are shown but disabled, and step back and submit
    // are hidden.
    const CommandState seated = idleCommands(true, 3, 0);
    EXPECT_EQ(seated.chatChannel, 1);
    EXPECT_EQ(seated.start, (ControlState{true, true}));
    EXPECT_EQ(seated.lock, (ControlState{true, true}));
    EXPECT_EQ(seated.playButton.shown, true);
    EXPECT_EQ(seated.betButton.shown, false);
    for (const ControlState& c :
         {seated.cancel, seated.draw, seated.resign, seated.swap, seated.undo, seated.skip, seated.addTime})
        EXPECT_EQ(c, (ControlState{true, false}));
    EXPECT_EQ(seated.stepBack, (ControlState{false, false}));
    EXPECT_EQ(seated.submit, (ControlState{false, false}));

    struct Looker {
        uint16_t kind;
        uint8_t mode;
        uint8_t channel;
        bool bet;
    };
    // Onlookers of kinds 1 and 2 get channel 3, and kind 3 gets channel 1. The bet button shows
    // for modes 0, 3 and 5 here, and not for 1, 4, 6 or 7.
    for (const Looker& l :
         {Looker{3, 0, 1, true}, Looker{1, 0, 3, true}, Looker{2, 5, 3, true}, Looker{3, 1, 1, false},
          Looker{3, 4, 1, false}, Looker{3, 6, 1, false}, Looker{3, 7, 1, false}, Looker{3, 3, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "kind " << l.kind << " mode " << int(l.mode));
        const CommandState looker = idleCommands(false, l.kind, l.mode);
        EXPECT_EQ(looker.chatChannel, l.channel);
        EXPECT_EQ(looker.start, (ControlState{true, false}));
        EXPECT_EQ(looker.lock.enabled, false);
        EXPECT_EQ(looker.playButton.shown, false);
        EXPECT_EQ(looker.betButton.shown, l.bet);
    }
}

TEST(TableScreenControls, StepBackExchangesUndoOnlyForTheSeated)
{
    struct Case {
        bool seated, stepBack;
        ControlState undo, back;
    };
    // Seated with step back on, undo is hidden and step back enabled; with it off, undo is shown
    // and enabled. An onlooker keeps undo shown but disabled and step back hidden, whatever the
    // flag.
    for (const Case& c :
         {Case{true, true, {false, false}, {true, true}}, Case{true, false, {true, true}, {false, false}},
          Case{false, true, {true, false}, {false, false}}, Case{false, false, {true, false}, {false, false}}}) {
        SCOPED_TRACE(testing::Message() << c.seated << c.stepBack);
        CommandState state = idleCommands(c.seated, 3, 0);
        applyStepBack(state, c.seated, c.stepBack);
        EXPECT_EQ(state.undo, c.undo);
        EXPECT_EQ(state.stepBack, c.back);
    }
}

} // namespace
} // namespace tablescreen
