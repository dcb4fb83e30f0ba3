// Game start, the road of one move with its step check, the move lists, the
// board's clicks and the review toolbar, against a recording screen.

#include "tests/screens-table/TableMovesFixture.h"

#include "screens/table/TableRecords.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// The buttons' numbers as ints, for the "show N on" and "show N off" lines the recording screen
// logs for Submit and Bet; the other buttons are matched through button().
constexpr int kBet = int(TableButton::Bet);
constexpr int kSubmit = int(TableButton::Submit);

// Builds the line the recording screen logs when a button is switched, "button " plus the button's
// number plus " on" or " off"; cases compare whole lines, so this must match the view's wording
// exactly.
std::string button(TableButton which, bool on)
{
    return "button " + std::to_string(int(which)) + (on ? " on" : " off");
}

// Each row opens a fresh window and sends a start with its own rules. Clocks are the main minutes
// in milliseconds, e.g. 10 gives 600000 and 65 gives 3900000, and the move clock is the per-move
// limit times 1000, e.g. 20 gives 20000.
TEST(TableGameStart, DerivesClocksOpeningLimitAndOffersFromTheRules)
{
    struct Case {
        uint8_t mode, rule, kind;
        uint16_t main, limit, perPeriod;
        int32_t clocks, moveClocks;
        uint16_t byoMoves;
        uint8_t openingLimit, offers;
    };
    // Columns follow Case. Byo-yomi moves equal moves per period only for kind 1, e.g. 10 or 4;
    // kinds 0, 2 and 3 give 0. The last two columns are the opening limit and the offer count,
    // which vary with mode and rule.
    const Case cases[] = {
        {6, 6, 1, 10, 20, 10, 600000, 20000, 10, 5, 1}, {6, 5, 0, 65, 0, 7, 3900000, 0, 0, 6, 1},
        {3, 32, 2, 1, 5, 3, 60000, 5000, 0, 6, 1},      {5, 2, 1, 3, 0, 4, 180000, 0, 4, 5, 2},
        {6, 4, 1, 3, 0, 4, 180000, 0, 4, 5, 7},         {4, 4, 3, 3, 0, 4, 180000, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The trace key is mode times 100 plus rule, so the first row reads 606.
        SCOPED_TRACE(int(c.mode) * 100 + c.rule);
        // A new room and window per row, so sent messages and logged calls from one row never
        // reach the next.
        FakeRoom room;
        GameWindow window(room);
        RuleFields r;
        r.mode = c.mode;
        r.rule = c.rule;
        r.kind = c.kind;
        r.mainMinutes = c.main;
        r.perMoveLimit = c.limit;
        r.movesPerPeriod = c.perPeriod;
        ASSERT_TRUE(window.start(r));
        const TestModel& m = window.model;
        EXPECT_EQ(m.gameState(), 1);
        EXPECT_EQ(m.clocks().sideClock(0), c.clocks);
        EXPECT_EQ(m.clocks().sideClock(1), c.clocks);
        EXPECT_EQ(m.clocks().moveClock(1), c.moveClocks);
        EXPECT_EQ(m.clocks().byoyomiMovesLeft(0), c.byoMoves);
        EXPECT_EQ(m.clocks().timePhase(1), 1);
        EXPECT_EQ(m.opening().limit(), c.openingLimit);
        EXPECT_EQ(m.opening().offerCount(), c.offers);
        // gameStart writes the series scores 2 then 3, so chair 1's score must read 3.
        EXPECT_EQ(m.seriesScore(1), 3);
        // The start stamps the clocks with the fake clock's time.
        EXPECT_EQ(m.clocks().clockStamp(), window.clock.milliseconds);
        EXPECT_TRUE(window.view.has("board clear"));
        EXPECT_TRUE(window.view.has("start animation " + std::to_string(c.mode)));
    }
}

// Buttons at start depend on seat and mode: seated players by mode, onlookers only by whether Bet
// is on.
TEST(TableGameStart, SetsTheButtonsOfTheSeatedPlayerByModeAndOfTheOnlookerByBet)
{
    struct Case {
        bool seated;
        uint8_t mode, rule;
        // has() tests membership among the logged calls, not their order.
        Lines expected; // among the calls
        Lines absent;
    };
    const std::string submitOn = "show " + std::to_string(kSubmit) + " on";
    const std::string submitOff = "show " + std::to_string(kSubmit) + " off";
    const std::string betOn = "show " + std::to_string(kBet) + " on";
    const std::string betOff = "show " + std::to_string(kBet) + " off";
    // Seated rows: mode 4 turns most buttons off and step back on; mode 5 enables Draw and Resign;
    // mode 3 turns Submit off. Onlooker rows: only modes 3 and 5 turn Bet on, modes 1, 4, 6 and 7
    // turn it off.
    const Case cases[] = {
        {true,
         4,
         6,
         {button(TableButton::Swap, false), button(TableButton::Skip, false), button(TableButton::Draw, false),
          button(TableButton::Resign, false), button(TableButton::Undo, false), button(TableButton::AddTime, false),
          button(TableButton::Analyse, false), "step back on", betOff},
         {submitOn}},
        {true,
         5,
         5,
         {button(TableButton::Cancel, false), button(TableButton::AddTime, false), button(TableButton::Draw, true),
          button(TableButton::Resign, true), button(TableButton::Skip, false), submitOn},
         {"step back on"}},
        {true, 6, 8, {button(TableButton::Cancel, true), button(TableButton::AddTime, true), submitOn}, {}},
        {true, 3, 6, {submitOff, button(TableButton::Undo, false)}, {submitOn}},
        {false, 3, 6, {button(TableButton::Analyse, true), betOn}, {submitOn, submitOff}},
        {false, 5, 6, {betOn}, {}},
        {false, 1, 6, {betOff}, {}},
        {false, 4, 6, {betOff}, {}},
        {false, 6, 6, {betOff}, {}},
        {false, 7, 6, {betOff}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seated) + " mode " + std::to_string(c.mode));
        FakeRoom room;
        GameWindow window(room, c.seated);
        RuleFields r;
        r.mode = c.mode;
        r.rule = c.rule;
        ASSERT_TRUE(window.start(r));
        for (const std::string& call : c.expected) EXPECT_TRUE(window.view.has(call)) << call;
        for (const std::string& call : c.absent) EXPECT_FALSE(window.view.has(call)) << call;
        // Every case, seated or not, turns the Start button off and sets both side marks.
        EXPECT_TRUE(window.view.has(button(TableButton::Start, false)));
        EXPECT_TRUE(window.view.has("mark 0 status_black_normal.png"));
        EXPECT_TRUE(window.view.has("mark 1 status_white_normal.png"));
        // The first mover (chair 0) gets the board when he is the local player.
        EXPECT_EQ(window.view.has("mask 1"), c.seated);
    }
}

// Runs once seated and once watching, with a wager of 300 of kind 1 in the rule block.
TEST(TableGameStart, AnnouncesTheWagerAndShowsTheSeatedPlayerHisStake)
{
    for (bool seated : {true, false}) {
        FakeRoom room;
        GameWindow window(room, seated);
        RuleFields r;
        r.wagerKind = 1;
        r.wager = 300;
        ASSERT_TRUE(window.start(r));
        ASSERT_FALSE(window.view.texts.empty());
        // The last text line must carry the 300 from the rule block.
        EXPECT_EQ(window.view.texts.back(),
                  u"本局各挂彩头300银两！获胜者赢得税后全部彩头，和棋或者对局取消则退还彩头。")
            << "the start's own words; the scene's say 双方";
        // Only a seated player sees his stake taken, logged as award -300.
        EXPECT_EQ(window.view.has("award -300"), seated);
    }
}

// A seated click only sends the move; the stone appears when the server's move message returns.
TEST(TableMoveRoad, AClickSendsTheMoveAndOnlyTheServersEchoPlacesIt)
{
    FakeRoom room;
    GameWindow window(room);
    ASSERT_TRUE(window.start());
    // Counted and cleared so the checks below see only what the click caused.
    const size_t sentBefore = room.sent.size();
    window.view.calls.clear();

    window.model.onBoardClick(7, 7);
    ASSERT_EQ(room.sent.size(), sentBefore + 1);
    EXPECT_EQ(room.sentLines().back(), "200/1 (6)");
    // After the first four body bytes come table 5 low byte first, the cell 7,7, then 1 and 1.
    EXPECT_EQ(Bytes(room.sent.back().body.begin() + 4, room.sent.back().body.end()), (Bytes{5, 0, 7, 7, 1, 1}));
    EXPECT_EQ(window.view.only("stone"), Lines{});
    EXPECT_TRUE(window.view.has("mask 0"));
    // 0xFFFF marks no one's turn while the move waits for its echo.
    EXPECT_EQ(window.model.turnChair(), 0xFFFF);

    // With no turn set, a second click sends nothing.
    window.model.onBoardClick(8, 8); // before the echo
    EXPECT_EQ(room.sent.size(), sentBefore + 1);

    // The echo says chair 0 moved and chair 1 is next; the other fields keep MoveFields' defaults,
    // 7,7 black number 1.
    MoveFields echo;
    echo.moved = 0;
    echo.next = 1;
    ASSERT_TRUE(window.move(echo));
    EXPECT_EQ(window.view.only("stone"), Lines{"stone 7,7 1 #1"});
    EXPECT_TRUE(window.view.has("sound 16"));
    EXPECT_EQ(window.model.game().GetMoveCount(), 1);
    EXPECT_EQ(window.model.turnChair(), 1);
    // The echo's clock1 of 400000 and byo1 of 9 become chair 1's clock and its byo-yomi moves
    // left.
    EXPECT_EQ(window.model.clocks().sideClock(1), 400000);
    EXPECT_EQ(window.model.clocks().byoyomiMovesLeft(1), 9);
    EXPECT_EQ(window.model.shownMoves(), 1);
}

// A move's number must be one more than the stones on the board, or the window asks for the list
// again with "200/30 (2)". Some opening rules skip the check: rule 5 below 7 stones, rule 32 at 2
// stones, and rule 8 while the black side is still the first mover.
TEST(TableMoveRoad, TheStepCheckAsksForTheListOutsideTheOpeningExceptions)
{
    struct Case {
        const char* what;
        uint8_t rule;
        uint16_t firstMover;
        uint16_t blackSide; // set after the start
        // Stones placed straight into the logic, with no message and no view call.
        int stones; // already on the board
        uint8_t number;
        bool resync;
    };
    const Case cases[] = {
        {"in step", 6, 0, 0, 3, 4, false},
        {"one ahead", 6, 0, 0, 3, 5, true},
        {"one behind", 6, 0, 0, 3, 3, true},
        {"rule 5 with 6 stones: unchecked", 5, 0, 0, 6, 8, false},
        {"rule 5 with 7 stones: checked", 5, 0, 0, 7, 9, true},
        {"rule 32 with 2 stones: unchecked", 32, 0, 0, 2, 9, false},
        {"rule 8, black side the first mover", 8, 0, 0, 4, 6, false},
        {"rule 8, black side swapped", 8, 0, 1, 4, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        GameWindow window(room, false);
        RuleFields r;
        r.rule = c.rule;
        r.firstMover = c.firstMover;
        ASSERT_TRUE(window.start(r));
        // Set after the start so the start cannot overwrite it.
        window.model._blackSide = c.blackSide;
        // Stones go along row 0, alternating colours 1 and 2, so none collides with the move at
        // 7,9.
        for (int i = 0; i < c.stones; ++i) window.model._game.logic().PlaceStone(uint8_t(i), 0, uint8_t(i % 2 ? 2 : 1));
        const size_t sentBefore = room.sent.size();
        window.view.calls.clear();
        MoveFields m;
        m.x = 7;
        m.y = 9;
        // The colour of the next stone: black 1 after an even count, white 2 after an odd one.
        m.colour = uint8_t(c.stones % 2 ? 2 : 1);
        m.number = c.number;
        m.next = 0;
        ASSERT_TRUE(window.move(m));
        // On a resync nothing is drawn, the count stays, and the turn goes to the first mover.
        if (c.resync) {
            ASSERT_EQ(room.sent.size(), sentBefore + 1);
            EXPECT_EQ(room.sentLines().back(), "200/30 (2)");
            EXPECT_EQ(window.view.calls, Lines{});
            EXPECT_EQ(window.model.game().GetMoveCount(), c.stones);
            EXPECT_EQ(window.model.turnChair(), c.firstMover);
        } else {
            EXPECT_EQ(room.sent.size(), sentBefore);
            EXPECT_EQ(window.model.game().GetMoveCount(), c.stones + 1);
        }
    }
}

// Under rule 5 the own side's opening stones are already on the local board, so their echo only
// plays the sound.
TEST(TableMoveRoad, OwnOpeningStonesUnderRule5AreNotPlacedTwice)
{
    FakeRoom room;
    GameWindow window(room);
    RuleFields r;
    r.rule = 5;
    ASSERT_TRUE(window.start(r));
    // The opening placed stones 1 to 3 locally.
    for (int i = 0; i < 3; ++i) window.model._game.logic().PlaceStone(uint8_t(i), 0, uint8_t(i % 2 ? 2 : 1));
    window.view.calls.clear();
    MoveFields m;
    // The own chair 0 reports the third stone, 2,0, already placed by the loop above.
    m.moved = 0;
    m.x = 2;
    m.y = 0;
    m.colour = 1;
    m.number = 3;
    ASSERT_TRUE(window.move(m));
    EXPECT_EQ(window.view.only("stone"), Lines{});
    EXPECT_EQ(window.view.only("sound"), Lines{"sound 16"});
    // The count stays 3, so the echoed stone was not added again.
    EXPECT_EQ(window.model.game().GetMoveCount(), 3);

    // The opponent's stones are placed as usual.
    m.moved = 1;
    m.x = 9;
    m.number = 4;
    m.colour = 2;
    ASSERT_TRUE(window.move(m));
    EXPECT_EQ(window.view.only("stone"), Lines{"stone 9,0 2 #4"});
}

// An onlooker browsing back, at 10 of 30, stays where he is; one at the end, 30, follows the new
// move to 31; a seated player always jumps to 31.
TEST(TableMoveRoad, AnOnlookerBrowsingBackKeepsHisPlace)
{
    struct Case {
        bool seated;
        uint8_t shownBefore;
        uint8_t shownAfter;
    };
    const Case cases[] = {{false, 10, 10}, {false, 30, 31}, {true, 10, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seated) + " at " + std::to_string(c.shownBefore));
        FakeRoom room;
        GameWindow window(room, c.seated);
        ASSERT_TRUE(window.start());
        ASSERT_TRUE(window.server(200, 130, stonesList(30)));
        // Sets the browsing position before the 31st move arrives.
        window.model._game.setShownMoves(c.shownBefore);
        MoveFields m;
        m.x = 14;
        m.y = 14;
        m.colour = 1;
        m.number = 31;
        m.next = 1;
        ASSERT_TRUE(window.move(m));
        EXPECT_EQ(window.model.shownMoves(), c.shownAfter);
        EXPECT_TRUE(window.view.has("count " + std::to_string(c.shownAfter)));
    }
}

// Colour 3 is a black pass: it writes a text line and adds a move record but draws no stone.
TEST(TableMoveRoad, APassWritesItsLineAndCountsWithoutAStone)
{
    FakeRoom room;
    GameWindow window(room, false);
    ASSERT_TRUE(window.start());
    window.view.calls.clear();
    MoveFields m;
    m.colour = 3;
    m.number = 1;
    ASSERT_TRUE(window.move(m));
    EXPECT_EQ(window.view.texts.back(), u"黑方 [ 放弃一手 ]");
    EXPECT_EQ(window.view.only("stone"), Lines{});
    EXPECT_EQ(window.model.game().GetMoveCount(), 1);
    const auto& record = *window.model.game().GetMoveList().GetAt(0);
    // The unary plus prints the byte as a number if the check fails.
    EXPECT_EQ(+record.colour, 3);
    EXPECT_EQ(window.model.shownMoves(), 1);
}

// After the game a seated player's click is sent whatever the turn, and an onlooker's click steps
// the review forward instead.
TEST(TableMoveRoad, AfterTheGameSeatedPlayersPlaceFreelyAndOnlookersStepForward)
{
    FakeRoom room;
    GameWindow seated(room);
    ASSERT_TRUE(seated.start());
    seated.model._gameState = kGameFinished;
    // Chair 1's turn, yet the click below is still sent.
    seated.model._turnChair = 1;
    seated.model.onBoardClick(3, 4);
    EXPECT_EQ(room.sentLines().back(), "200/1 (6)");
    EXPECT_EQ(Bytes(room.sent.back().body.begin() + 4, room.sent.back().body.end()), (Bytes{5, 0, 3, 4, 1, 1}));
    EXPECT_EQ(seated.model.turnChair(), 1);
    // The echo after the game: no clocks, the offers hidden, the board open.
    seated.view.calls.clear();
    MoveFields echo;
    echo.x = 3;
    echo.y = 4;
    echo.moved = 0;
    echo.next = 0;
    // A clock of 1 in the echo must not reach the clocks after the game.
    echo.clock0 = 1;
    ASSERT_TRUE(seated.move(echo));
    // The exact calls and their order after the game: offers hidden, stone, sound, count, board
    // opened.
    EXPECT_EQ(seated.view.calls, (Lines{"hide offers", "stone 3,4 1 #1", "sound 16", "count 1", "mask 1"}));
    EXPECT_EQ(seated.model.turnChair(), 0);
    EXPECT_NE(seated.model.clocks().sideClock(0), 1);

    FakeRoom watchRoom;
    GameWindow onlooker(watchRoom, false);
    ASSERT_TRUE(onlooker.start());
    ASSERT_TRUE(onlooker.server(200, 130, stonesList(3)));
    onlooker.model._gameState = kGameFinished;
    // Browsing at 1 of 3, so a click can step to 2.
    onlooker.model._game.setShownMoves(1);
    const size_t sent = watchRoom.sent.size();
    onlooker.model.onBoardClick(3, 4);
    EXPECT_EQ(watchRoom.sent.size(), sent);
    EXPECT_EQ(onlooker.model.shownMoves(), 2);
}

// In mode 4 an onlooker sends moves only once guest placing is on, and then regardless of the
// turn.
TEST(TableMoveRoad, ALectureGuestPlacesRegardlessOfTheTurn)
{
    FakeRoom room;
    GameWindow guest(room, false);
    RuleFields r;
    r.mode = 4;
    ASSERT_TRUE(guest.start(r));
    const size_t sent = room.sent.size();
    guest.model.onBoardClick(6, 6);
    EXPECT_EQ(room.sent.size(), sent); // an onlooker without the guest's placing
    guest.model.setLectureGuestPlacing(true);
    guest.model.onBoardClick(6, 6);
    ASSERT_EQ(room.sent.size(), sent + 1);
    EXPECT_EQ(Bytes(room.sent.back().body.begin() + 4, room.sent.back().body.end()), (Bytes{5, 0, 6, 6, 1, 1}));
    // As with a player's move, no one has the turn until the echo.
    EXPECT_EQ(guest.model.turnChair(), 0xFFFF);
}

// By state, mode, seat, turn and guest flag, a right click sends 200/12 or 200/13, does nothing,
// or steps the review back by one.
TEST(TableMoveRoad, TheRightButtonUndoesStepsBackOrRepliesByStateAndSeat)
{
    struct Case {
        const char* what;
        bool seated;
        uint8_t state, mode;
        bool ownTurn, guest;
        int stones;
        std::string sent; // "" nothing
        Bytes body;
        uint8_t shownAfter;
    };
    // Lecture seated on his turn and the lecture guest send 200/12 with body {2}, keeping 3 shown;
    // an onlooker or a running game steps back from 3 to 2; after the game a seated player sends
    // 200/13 with {0, 1}.
    const Case cases[] = {
        {"lecture, seated, own turn", true, 1, 4, true, false, 3, "200/12 (3)", {2}, 3},
        {"lecture, seated, other's turn", true, 1, 4, false, false, 3, "", {}, 3},
        {"lecture guest", false, 1, 4, false, true, 3, "200/12 (3)", {2}, 3},
        {"lecture onlooker", false, 1, 4, false, false, 3, "", {}, 2},
        {"running game", true, 1, 6, true, false, 3, "", {}, 2},
        {"after the game, one stone", true, 2, 6, false, false, 1, "200/13 (4)", {0, 1}, 1},
        {"after the game, onlooker", false, 2, 6, false, false, 3, "", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        GameWindow window(room, c.seated);
        RuleFields r;
        r.mode = c.mode;
        ASSERT_TRUE(window.start(r));
        ASSERT_TRUE(window.server(200, 130, stonesList(c.stones)));
        window.model._gameState = c.state;
        // Chair 0 is the own chair in a seated window.
        window.model._turnChair = c.ownTurn ? 0 : 1;
        window.model.setLectureGuestPlacing(c.guest);
        const size_t sent = room.sent.size();
        window.view.calls.clear();
        window.model.onBoardRightClick(3, 3);
        if (c.sent.empty()) {
            EXPECT_EQ(room.sent.size(), sent);
        } else {
            ASSERT_EQ(room.sent.size(), sent + 1);
            EXPECT_EQ(room.sentLines().back(), c.sent);
            // The bytes after the first six of the body are compared with the case's.
            EXPECT_EQ(Bytes(room.sent.back().body.begin() + 6, room.sent.back().body.end()), c.body);
        }
        EXPECT_EQ(window.model.shownMoves(), c.shownAfter);
        // After the game a seated player's right click also plays sound 17.
        if (c.state == 2 && c.seated) {
            EXPECT_TRUE(window.view.has("sound 17"));
        }
    }
}

// After a move, Skip, Undo and Swap follow the mode, who moves next, the stone count and chair 0's
// opening state.
TEST(TableMoveRoad, ButtonsAfterAMoveFollowTurnLimitAndOpeningState)
{
    struct Case {
        const char* what;
        uint8_t mode;
        uint16_t next; // chair to move
        int stones; // before the move
        uint8_t openingState;
        Lines expected;
        uint8_t rule = 6; // state 4 lives only under the offer rules
    };
    const Case cases[] = {
        {"lecture",
         4,
         1,
         0,
         3,
         {button(TableButton::Skip, false), button(TableButton::Undo, true), button(TableButton::Swap, false)}},
        {"own turn past the limit",
         6,
         0,
         5,
         3,
         {button(TableButton::Skip, true), button(TableButton::Undo, true), button(TableButton::Swap, false)}},
        {"own turn in the opening",
         6,
         0,
         2,
         3,
         {button(TableButton::Skip, false), button(TableButton::Undo, false), button(TableButton::Swap, false)}},
        {"own turn, opening state 4",
         6,
         0,
         3,
         4,
         {button(TableButton::Skip, false), button(TableButton::Undo, true), button(TableButton::Swap, false)},
         1},
        {"other's turn in the opening",
         6,
         1,
         2,
         1,
         {button(TableButton::Skip, false), button(TableButton::Swap, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        GameWindow window(room);
        RuleFields r;
        r.mode = c.mode;
        r.rule = c.rule;
        ASSERT_TRUE(window.start(r));
        ASSERT_TRUE(window.server(200, 119, stonesList(c.stones)));
        // Sets chair 0's opening state after the list, so the start cannot reset it.
        window.model._opening.setState(0, c.openingState);
        window.view.calls.clear();
        MoveFields m;
        m.x = 10;
        m.y = 10;
        m.colour = uint8_t(c.stones % 2 ? 2 : 1);
        // One more than the stones, so the step check passes and only the buttons are tested.
        m.number = uint8_t(c.stones + 1);
        m.next = c.next;
        ASSERT_TRUE(window.move(m));
        EXPECT_EQ(window.view.only("button"), c.expected);
    }
}

// Contradicting input makes the handler return false and close table 5, leaving the board as it
// was.
TEST(TableMoveRoad, OutsideInputThatContradictsTheBoardIsRefused)
{
    struct Case {
        const char* what;
        uint16_t sub;
        Bytes payload;
    };
    MoveFields offBoard;
    offBoard.x = 15;
    MoveFields badColour;
    badColour.colour = 5;
    // 256 alternating passes of colours 3 and 4 at 0,0, one more than fits.
    Bytes passes = moveList({});
    for (int i = 0; i < 256; ++i) passes.insert(passes.end(), {0, 0, uint8_t(i % 2 ? 4 : 3)});
    const Case cases[] = {
        {"a move at x 15", 101, moveMade(offBoard)},
        {"a move of colour 5", 101, moveMade(badColour)},
        {"colour 5 in a resync list", 130, moveList({{1, 1, 1}, {2, 2, 5}})},
        {"colour 91 in a move list", 119, moveList({{1, 1, 91}})},
        {"y 15 in a move list", 119, moveList({{1, 15, 1}})},
        {"256 passes", 130, passes},
        {"two stones on one cell", 130, moveList({{4, 4, 1}, {4, 4, 2}})},
        {"a letter on a stone", 119, moveList({{4, 4, 1}, {4, 4, 66}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        GameWindow window(room, false);
        ASSERT_TRUE(window.start());
        // Two stones first, so every case checks the count is still 2 afterwards.
        ASSERT_TRUE(window.server(200, 130, moveList({{0, 0, 1}, {1, 0, 2}})));
        window.view.calls.clear();
        EXPECT_FALSE(window.server(200, c.sub, c.payload));
        // The room records table 5 as closed, exactly once.
        EXPECT_EQ(room.closed, (std::vector<uint16_t>{kMovesTable}));
        // Nothing was rebuilt or placed.
        EXPECT_EQ(window.model.game().GetMoveCount(), 2);
        EXPECT_EQ(window.view.only("stone"), Lines{});
        EXPECT_EQ(window.view.only("rebuild"), Lines{});
    }

    // 255 passes fit; an occupied cell in a move is a step fault, not a refusal.
    FakeRoom room;
    GameWindow window(room, false);
    ASSERT_TRUE(window.start());
    // 255 passes, the most that fit, so the count reaches 255.
    Bytes fits = moveList({});
    for (int i = 0; i < 255; ++i) fits.insert(fits.end(), {0, 0, uint8_t(i % 2 ? 4 : 3)});
    ASSERT_TRUE(window.server(200, 130, fits));
    EXPECT_EQ(window.model.game().GetMoveCount(), 255);
    MoveFields more;
    more.number = 0; // 256 wraps
    EXPECT_FALSE(window.move(more));

    // A move on the occupied 7,7 with the right number is treated as out of step: a resync
    // request, no stone, the count still 1.
    FakeRoom room2;
    GameWindow occupied(room2, false);
    ASSERT_TRUE(occupied.start());
    ASSERT_TRUE(occupied.server(200, 130, moveList({{7, 7, 1}})));
    occupied.view.calls.clear();
    MoveFields again;
    again.colour = 2;
    again.number = 2;
    ASSERT_TRUE(occupied.move(again));
    EXPECT_EQ(room2.sentLines().back(), "200/30 (2)");
    EXPECT_EQ(occupied.view.only("stone"), Lines{});
    EXPECT_EQ(occupied.model.game().GetMoveCount(), 1);
}

// Both list messages, 119 and 130, rebuild the board once from the same records. With 7,7, a pass,
// a letter at 3,3, 8,8 and a pass, the letter is not counted, so the count is 4: 7,7 is #1, the
// pass #2, 8,8 #3, and the final pass makes 4 shown.
TEST(TableMoveLists, ReplayPassesLettersAndStonesInOneRebuild)
{
    for (uint16_t sub : {uint16_t(119), uint16_t(130)}) {
        SCOPED_TRACE(sub);
        FakeRoom room;
        GameWindow window(room, false);
        ASSERT_TRUE(window.start());
        window.view.calls.clear();
        ASSERT_TRUE(window.server(200, sub, moveList({{7, 7, 1}, {0, 0, 4}, {3, 3, 65}, {8, 8, 1}, {0, 0, 4}})));
        EXPECT_EQ(window.view.only("rebuild"), Lines{"rebuild shown 4 last 8,8"});
        EXPECT_EQ(window.view.only("sound"), Lines{"sound 16"});
        const TableBoardCells& cells = window.view.rebuilt;
        EXPECT_EQ(+cells.colours[boardIndex(7, 7)], 1);
        EXPECT_EQ(+cells.numbers[boardIndex(7, 7)], 1);
        EXPECT_EQ(+cells.colours[boardIndex(3, 3)], 65);
        // A letter cell carries number 255, not a move number.
        EXPECT_EQ(+cells.numbers[boardIndex(3, 3)], 255);
        EXPECT_EQ(+cells.numbers[boardIndex(8, 8)], 3);
        EXPECT_EQ(+cells.colours[boardIndex(0, 0)], 0); // passes leave no stone
        EXPECT_EQ(window.model.game().GetMoveCount(), 4);
        EXPECT_EQ(window.model.shownMoves(), 4);
        // After this list the opening limit reads 5.
        EXPECT_EQ(window.model.opening().limit(), 5);

        window.view.calls.clear();
        // An empty list rebuilds with nothing shown, last cell 255,255, and no sound.
        ASSERT_TRUE(window.server(200, sub, moveList({})));
        EXPECT_EQ(window.view.only("rebuild"), Lines{"rebuild shown 0 last 255,255"});
        EXPECT_EQ(window.view.only("sound"), Lines{});
        EXPECT_EQ(window.model.game().GetMoveCount(), 0);
    }
}

// Each toolbar action moves the shown count and plays its sound, 17 going back and 18 going
// forward; an action that cannot move, e.g. back from 0, only hides the marks.
TEST(TableReview, TheToolbarMovesTheShownCountByTheTable)
{
    enum Action { First, BackFive, Back, Forward, ForwardFive, Last };
    struct Case {
        const char* what;
        Action action;
        uint8_t shown;
        int total;
        bool marks;
        uint8_t openingState; // of the own side, on his turn
        int after; // -1: nothing happens
        uint16_t sound;
    };
    // Five back from 7 gives 2 and from 5 gives 0; opening state 4 blocks it. With candidate
    // marks, last and forward reach one past the moves, e.g. 5 of 4. Five forward from 6 of 9
    // stops at 9.
    const Case cases[] = {
        {"five back from 7", BackFive, 7, 9, false, 3, 2, 17},
        {"five back from 5", BackFive, 5, 9, false, 3, 0, 17},
        {"five back from 0", BackFive, 0, 9, false, 3, -1, 0},
        {"five back while marking candidates", BackFive, 7, 9, false, 4, -1, 0},
        {"back from 0", Back, 0, 9, false, 3, -1, 0},
        {"back from 3", Back, 3, 9, false, 3, 2, 17},
        {"first at 0", First, 0, 9, false, 3, 0, 17},
        {"last, 4 moves and candidates", Last, 2, 4, true, 3, 5, 18},
        {"last at the end of 4 with candidates", Last, 4, 4, true, 3, 5, 18},
        {"last at the end", Last, 9, 9, false, 3, -1, 0},
        {"forward at t = 4 with marks", Forward, 4, 4, true, 3, 5, 18},
        {"forward at t = 4 without marks", Forward, 4, 4, false, 3, 4, 18},
        {"forward at the end", Forward, 9, 9, false, 3, -1, 0},
        {"forward to 4 with marks", Forward, 3, 6, true, 3, 5, 18},
        {"five forward", ForwardFive, 1, 9, false, 3, 6, 18},
        {"five forward near the end", ForwardFive, 6, 9, false, 3, 9, 18},
        {"five forward at the end", ForwardFive, 9, 9, false, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        GameWindow window(room);
        ASSERT_TRUE(window.start());
        ASSERT_TRUE(window.server(200, 119, stonesList(c.total)));
        if (c.marks) {
            CGameLogic::MarkList marks;
            // A candidate mark at 12,12 for the marks column.
            marks.Add(tagAlterationInfo{12, 12});
            window.model._game.logic().SetAlterations(marks);
        }
        window.model._game.setShownMoves(c.shown);
        window.model._turnChair = 0;
        // Chair 0's own opening state with the turn his; state 4 makes openingHoldsReview block
        // five back.
        window.model._opening.setState(0, c.openingState);
        window.view.calls.clear();
        TestModel& m = window.model;
        switch (c.action) {
        case First: m.gameModel().viewFirst(); break;
        case BackFive: m.gameModel().viewBackFive(m.openingHoldsReview()); break;
        case Back: m.gameModel().viewBack(); break;
        case Forward: m.gameModel().viewForward(); break;
        case ForwardFive: m.gameModel().viewForwardFive(); break;
        case Last: m.gameModel().viewLast(); break;
        }
        ASSERT_FALSE(window.view.calls.empty());
        // Every action first hides the marks, whether or not the count moves.
        EXPECT_EQ(window.view.calls.front(), "hide marks");
        if (c.after < 0) {
            EXPECT_EQ(window.view.calls, Lines{"hide marks"});
            EXPECT_EQ(m.shownMoves(), c.shown);
        } else {
            EXPECT_EQ(window.view.calls,
                      (Lines{"hide marks", "count " + std::to_string(c.after), "sound " + std::to_string(c.sound)}));
            EXPECT_EQ(m.shownMoves(), c.after);
        }
    }
}

// With the view in trial mode every action only hides marks, and back alone goes to the trial
// board; the shown count stays 3.
TEST(TableReview, InTrialModeOnlyBackActsOnTheTrialBoard)
{
    FakeRoom room;
    GameWindow window(room);
    ASSERT_TRUE(window.start());
    ASSERT_TRUE(window.server(200, 119, stonesList(6)));
    window.model._game.setShownMoves(3);
    window.view.trial = true;
    window.view.calls.clear();
    window.model.gameModel().viewFirst();
    window.model.gameModel().viewBackFive(window.model.openingHoldsReview());
    window.model.gameModel().viewForward();
    window.model.gameModel().viewForwardFive();
    window.model.gameModel().viewLast();
    window.model.gameModel().viewBack();
    EXPECT_EQ(
        window.view.calls,
        (Lines{"hide marks", "hide marks", "hide marks", "hide marks", "hide marks", "hide marks", "trial back"}));
    EXPECT_EQ(window.model.shownMoves(), 3);
}

// A seated click on his turn while browsing back sends nothing and jumps to the last move.
TEST(TableReview, AClickWhileBrowsingBackReturnsInsteadOfMoving)
{
    FakeRoom room;
    GameWindow window(room);
    ASSERT_TRUE(window.start());
    ASSERT_TRUE(window.server(200, 119, stonesList(6)));
    window.model._game.setShownMoves(2);
    window.model._turnChair = 0;
    const size_t sent = room.sent.size();
    window.model.onBoardClick(12, 12);
    EXPECT_EQ(room.sent.size(), sent);
    EXPECT_EQ(window.model.shownMoves(), 6); // the own turn jumps to the last move
}

} // namespace
} // namespace tabletest
