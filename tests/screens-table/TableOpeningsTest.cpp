// The openings at the table against a recording screen and room: the local
// player's clicks become the exact opening messages, the server's opening
// messages place what is not on the board yet, and everything the server
// sends out of range closes the window.

#include "tests/screens-table/TableRulesFixture.h"

#include "screens/table/OpeningRules.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// The table id every OpeningWindow joins; openingHead, the hand-built mark and swap bodies all
// start with it, so the model takes them as messages for its own table.
constexpr uint16_t kOpeningTable = 5;

// Each board and dialog call is recorded as one text line in calls, so tests can compare exact
// sequences. The count prompt text goes to countPrompts because the call line holds only the kind,
// the range and the default. For example, askOpeningCount(true, prompt, 1, 20, 2) records "count
// three 1-20 2".
class OpeningsView : public RulesView {
public:
    void boardShowMoveRegion(uint8_t k) override { calls.push_back("region " + std::to_string(k)); }
    void boardShowOffers(bool shown) override
    {
        calls.push_back(std::string("offers ") + (shown ? "shown" : "hidden"));
    }
    void boardSetLastMove(uint8_t x, uint8_t y) override
    {
        calls.push_back("last " + std::to_string(x) + "," + std::to_string(y));
    }
    void askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                         uint8_t value) override
    {
        calls.push_back(std::string("count ") + (afterThreeStones ? "three " : "fourth ") + std::to_string(min) + "-" +
                        std::to_string(max) + " " + std::to_string(value));
        countPrompts.push_back(prompt);
    }
    void askOpeningChoice(const std::u16string& text) override
    {
        calls.push_back("choice");
        questions.push_back(text);
    }
    void askLetter(uint8_t x, uint8_t y) override
    {
        calls.push_back("letter " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::u16string> countPrompts;
};

// Adds nothing to TestModel but the constructor; OpeningWindow always passes a null window.
class OpeningModel : public TestModel {
public:
    OpeningModel(ITableWindow* window, ITableView& view, ITableClock& clock) : TestModel(window, view, clock) {}
};

// The 18-byte move head of the opening messages.
Bytes openingHead(uint16_t moved, uint16_t next)
{
    // Fields in order: table id, moved chair, next chair, two 32-bit clock values, then two 16-bit
    // values, so 2+2+2+4+4+2+2 = 18 bytes. After a 103 message with next chair 1, the model
    // reports the second clock (400000) as sideClock(1) and the second 16-bit value (4) as
    // byoyomiMovesLeft(1).
    Bytes bytes;
    put16(bytes, kOpeningTable);
    put16(bytes, moved);
    put16(bytes, next);
    put32(bytes, 500000);
    put32(bytes, 400000);
    put16(bytes, 3);
    put16(bytes, 4);
    return bytes;
}

// Wires one model to a recording room, view and clock, seats the own user and an opponent, and
// gives helpers to feed server messages, click and read what was sent. The model is declared last,
// so view and clock are already constructed when its initializer takes references to them.
struct OpeningWindow {
    // The own user at `chair` (0xFFFF: watching) and the opponent at the other.
    explicit OpeningWindow(uint16_t chair = 0) : model(nullptr, view, clock)
    {
        // The declared count is kept outside any window, as the rule-one test shows by reading it
        // in a second window. Resetting it here keeps one test's declaration from changing the
        // next test's default.
        opening::resetLastDeclaredCount();
        model.setRoom(&room);
        model.setTableId(kOpeningTable);
        // The table description with the own id is delivered before the user records.
        EXPECT_TRUE(model.onRoomMessage(kOpeningTable, 3, 102, tableInfo(kOwnId).data(), 100));
        UserFields own;
        own.userId = kOwnId;
        own.status = 2;
        // An onlooker is listed as watching the table and is not seated; the opponent then takes
        // chair 1.
        if (chair == 0xFFFF) {
            own.watched[0] = kOpeningTable;
        } else {
            own.table = kOpeningTable;
            own.chair = chair;
        }
        UserFields other;
        other.userId = 900;
        other.table = kOpeningTable;
        // chair ^ 1 seats the opponent in the other of chairs 0 and 1, so own chair 1 puts the
        // opponent at 0.
        other.chair = chair == 0xFFFF ? 1 : uint16_t(chair ^ 1);
        other.status = 2;
        for (const UserFields& user : {own, other}) {
            const Bytes record = userRecord(user);
            EXPECT_TRUE(model.onRoomMessage(kOpeningTable, 4, 100, record.data(), record.size()));
        }
        // The empty 3/104 message follows the two user records; the setup only requires that it is
        // accepted.
        EXPECT_TRUE(model.onRoomMessage(kOpeningTable, 3, 104, nullptr, 0));
    }
    // Wraps the body as a 200/sub message and delivers it as room message 1/2. It returns the
    // model's accept flag, which the out-of-range cases expect to be false.
    bool server(uint16_t sub, const Bytes& body)
    {
        const Bytes wrapped = wrap(200, sub, body);
        return model.onRoomMessage(kOpeningTable, 1, 2, wrapped.data(), wrapped.size());
    }
    // A match (mode 3) under `rule`, chair `first` opening.
    void start(uint8_t rule, uint8_t mode = 3, uint16_t first = 0)
    {
        RuleFields r;
        r.mode = mode;
        r.rule = rule;
        r.firstMover = first;
        ASSERT_TRUE(server(100, gameStart(r, kOpeningTable)));
        // Clearing everything recorded at game start leaves each test seeing only what its own
        // steps cause.
        view.calls.clear();
        view.chat.clear();
        room.sent.clear();
    }
    // The board set from a move list: n stones in the order given.
    void board(std::initializer_list<std::array<uint8_t, 3>> records)
    {
        ASSERT_TRUE(server(119, moveList(records, kOpeningTable)));
        // Only calls are cleared, not chat, so a prompt triggered by the move list stays visible
        // for the test to check.
        view.calls.clear();
    }
    void click(uint8_t x, uint8_t y) { model.onBoardClick(x, y); }
    // What the window sent: "200/3 (9)" lines and the data after the table id.
    Lines sent() const { return room.sentLines(); }
    // Drops the first six bytes, so comparisons start at the payload fields. The count in a sent
    // line is two more than data()'s length: "200/3 (9)" carries 7 data bytes.
    Bytes data(size_t i) const
    {
        const Bytes& body = room.sent.at(i).body;
        return Bytes(body.begin() + 6, body.end());
    }
    bool closed() const { return !room.closed.empty(); }
    // Counts only the "sound 16" lines, the sound the tests expect for each stone or offer placed.
    int sounds() const { return int(view.only("sound 16").size()); }

    FakeRoom room;
    OpeningsView view;
    FakeClock clock;
    OpeningModel model;
};

std::string buttonCall(TableButton which, bool on)
{
    // The expected view line uses the enum's integer value, so it matches whatever number the view
    // logs for that button.
    return "button " + std::to_string(int(which)) + (on ? " on" : " off");
}

TEST(OpeningClicks, RuleOneThreeStonesInTheCentreThenTheDeclaredCountBecomesTheNextDefault)
{
    OpeningWindow w;
    RuleFields r;
    r.mode = 3;
    r.rule = 1;
    ASSERT_TRUE(w.server(100, gameStart(r, kOpeningTable)));
    w.room.sent.clear();
    // Under rule 1 with chair 0 opening, chair 0 starts in state 1, the three-stone step.
    EXPECT_EQ(w.model.opening().state(0), 1);
    EXPECT_EQ(
        w.view.chat,
        std::vector<std::u16string>{u"prompt (0) 请在棋盘上连续摆三颗棋子并声明第五手棋的打点数量.对方有权交换."});
    EXPECT_TRUE(w.view.has("region 1"));
    w.view.calls.clear();

    w.click(7, 7);
    // The first click places black at the centre as move #1, sounds, and moves the allowed region
    // from 1 to 2.
    EXPECT_EQ(w.view.calls, (Lines{"stone 7,7 1 #1", "sound 16", "count 1", "region 2"}));
    w.view.calls.clear();
    w.click(5, 5); // outside the 3 x 3 square
    EXPECT_EQ(w.view.only("toast").size(), 1u);
    EXPECT_EQ(w.view.calls.size(), 1u);
    EXPECT_EQ(w.view.texts.back(), u"请在棋盘中心3*3范围内下第二手棋。");
    EXPECT_EQ(w.model.game().GetMoveCount(), 1);
    // (8,8) and (9,6) complete the three stones. The second becomes white (colour 2), and after
    // the third nobody may click (turn 0xFFFF, mask 0) until the count is declared.
    w.click(8, 8);
    w.click(9, 6);
    EXPECT_EQ(w.model.game().GetColour(8, 8), 2);
    EXPECT_EQ(w.model.turnChair(), 0xFFFF);
    EXPECT_TRUE(w.view.has("mask 0"));
    // After resetLastDeclaredCount the dialog offers 1-20 with a default of 2.
    EXPECT_TRUE(w.view.has("count three 1-20 2"));
    EXPECT_EQ(w.view.countPrompts, std::vector<std::u16string>{u"请申明第五手棋的打点数目: "});
    EXPECT_TRUE(w.sent().empty());
    w.click(10, 10); // a fourth stone is no part of the step
    EXPECT_EQ(w.model.game().GetMoveCount(), 3);

    // Declaring 5 sends the x's, then the y's, then the count: {7,8,9}, {7,8,6}, 5 stand for
    // stones (7,7), (8,8) and (9,6).
    w.model.openingFlow().onThreeStonesDeclared(5);
    ASSERT_EQ(w.sent(), Lines{"200/3 (9)"});
    EXPECT_EQ(w.data(0), (Bytes{7, 8, 9, 7, 8, 6, 5}));
    EXPECT_EQ(w.model.opening().offerCount(), 5);
    EXPECT_TRUE(w.view.has(buttonCall(TableButton::Swap, false)));
    EXPECT_TRUE(w.view.has(buttonCall(TableButton::Undo, false)));

    // The next declaration under rule 30 opens with 5; rule 3 keeps its 3.
    EXPECT_EQ(opening::lastDeclaredCount(), 5);
    for (uint8_t rule : {30, 3}) {
        SCOPED_TRACE(int(rule));
        OpeningWindow next;
        // This is set after the window's constructor reset the count, so both rules start from 5.
        // Rule 30 defaults to it within 1-20; rule 3 keeps 3 within 1-8. After answering 4, only
        // rule 30 records the new count.
        opening::setLastDeclaredCount(5);
        next.start(rule, 3, 1);
        // A 103 message from chair 1 to chair 0 with N = 0 places the three stones and puts chair
        // 0 into state 6, the fourth-move declaration.
        ASSERT_TRUE(next.server(103, openingHead(1, 0) + Bytes{7, 8, 9, 7, 8, 6, 0}));
        EXPECT_EQ(next.model.opening().state(0), 6);
        next.click(6, 6);
        EXPECT_TRUE(next.view.has(rule == 30 ? "count fourth 1-20 5" : "count fourth 1-8 3"));
        next.model.openingFlow().onFourthDeclaredAnswer(4);
        ASSERT_EQ(next.sent(), Lines{"200/6 (5)"});
        EXPECT_EQ(next.data(0), (Bytes{6, 6, 4}));
        EXPECT_EQ(opening::lastDeclaredCount(), rule == 30 ? 4 : 5);
    }
}

TEST(OpeningClicks, OffersStopAtTheDeclaredCountAndGoOutInOrder)
{
    OpeningWindow w;
    w.start(1);
    // Stones without any symmetry between them; black (chair 0) to move.
    w.model._opening.setOfferCount(20);
    w.board({{7, 7, 1}, {8, 8, 2}, {9, 6, 1}, {6, 6, 2}});
    EXPECT_EQ(w.model.opening().state(0), 4);
    EXPECT_EQ(w.view.chat, std::vector<std::u16string>{u"prompt (4) 请在棋盘中放上20个不同的第五子."});

    Bytes expected;
    // The clicks fill row 0 with x 0..14, then row 1 with x 0..5: 21 clicks. The last one, (5,1),
    // comes after the twentieth offer and is neither sent nor marked. The twentieth, i = 19, is
    // (4,1), which matches "last 4,1", and 20 points × 2 + 2 gives the 42 in the sent line.
    for (uint8_t i = 0; i < 21; ++i) {
        const uint8_t x = uint8_t(i % 15);
        const uint8_t y = uint8_t(i / 15);
        w.click(x, y);
        if (i < 20) expected.insert(expected.end(), {x, y});
    }
    ASSERT_EQ(w.sent(), Lines{"200/4 (42)"});
    EXPECT_EQ(w.data(0), expected);
    EXPECT_EQ(w.model.opening().localOffers().size(), 20u);
    EXPECT_EQ(w.model.game().GetMarkList().GetSize(), 20);
    EXPECT_EQ(w.model.shownMoves(), 5);
    EXPECT_EQ(w.model.turnChair(), 0xFFFF);
    EXPECT_TRUE(w.view.has("offers 0,0"));
    EXPECT_TRUE(w.view.has("last 4,1"));
    EXPECT_EQ(w.sounds(), 20);
}

TEST(OpeningClicks, ASymmetricOfferIsRefusedWithItsPromptAndAnotherTaken)
{
    OpeningWindow w;
    w.start(2);
    w.board({{7, 7, 1}, {6, 8, 2}, {7, 9, 1}, {8, 8, 2}});
    ASSERT_EQ(w.model.opening().state(0), 4);
    EXPECT_EQ(w.view.chat, std::vector<std::u16string>{u"prompt (4) 请在棋盘中放上2个不同的第五子."});
    w.view.chat.clear();
    // (9,10) is taken. (5,10) is refused with the symmetry prompt because the shown stones make it
    // symmetric to an offer already on the board.
    w.click(9, 10);
    w.click(5, 10);
    EXPECT_EQ(w.view.chat, std::vector<std::u16string>{u"prompt (4) 盘面上已经有棋形对称的打点了,请选择其他位置."});
    w.click(9, 10); // a repeated point: silently nothing
    EXPECT_EQ(w.model.opening().localOffers().size(), 1u);
    EXPECT_TRUE(w.sent().empty());
    // The second distinct offer completes the count of 2, so both go out at once as x,y pairs.
    w.click(5, 11);
    ASSERT_EQ(w.sent(), Lines{"200/4 (6)"});
    EXPECT_EQ(w.data(0), (Bytes{9, 10, 5, 11}));
}

TEST(OpeningClicks, TheChosenOfferAndTheSixthMoveGoOutTogether)
{
    OpeningWindow w(1);
    w.start(2);
    w.board({{7, 7, 1}, {6, 8, 2}, {7, 9, 1}, {8, 8, 2}});
    // Chair 0's two offers arrive for the own chair 1, which moves to state 5: pick an offer, then
    // play the sixth move.
    ASSERT_TRUE(w.server(104, openingHead(0, 1) + Bytes{9, 10, 5, 11}));
    EXPECT_EQ(w.model.opening().state(1), 5);
    EXPECT_TRUE(w.view.has("offers 9,10 5,11"));
    EXPECT_EQ(w.view.chat, std::vector<std::u16string>{u"prompt (5) 请选择一个打点并继续下第六手棋."});
    w.view.calls.clear();

    w.click(3, 3); // no offer
    EXPECT_TRUE(w.view.calls.empty());
    // Picking an offer hides the offers and places it as black move #5. A click on a point that is
    // not an offer draws nothing.
    w.click(5, 11);
    EXPECT_EQ(w.view.calls, (Lines{"offers hidden", "stone 5,11 1 #5", "sound 16", "count 5", "count 5"}));
    w.view.calls.clear();
    // The white sixth move completes the step and sends the chosen offer and the sixth move as two
    // x,y pairs; the offers are shown again.
    w.click(10, 10);
    EXPECT_EQ(w.model.game().GetColour(10, 10), 2);
    EXPECT_EQ(w.model.shownMoves(), 6);
    EXPECT_EQ(w.model.turnChair(), 0xFFFF);
    EXPECT_EQ(w.view.calls.back(), "offers shown");
    ASSERT_EQ(w.sent(), Lines{"200/5 (6)"});
    EXPECT_EQ(w.data(0), (Bytes{5, 11, 10, 10}));

    // The server's echo draws nothing again and sounds once.
    w.view.calls.clear();
    // The echo repeats the same two points, so nothing is redrawn. It sounds once, and both chairs
    // end in state 3.
    ASSERT_TRUE(w.server(105, openingHead(1, 0) + Bytes{5, 11, 10, 10}));
    EXPECT_TRUE(w.view.only("stone").empty());
    EXPECT_EQ(w.sounds(), 1);
    EXPECT_EQ(w.model.opening().state(0), 3);
    EXPECT_EQ(w.model.opening().state(1), 3);
}

TEST(OpeningClicks, TwoStonesOrOneAndSubmitUnderTheExchangeRules)
{
    {
        OpeningWindow w;
        w.start(5);
        EXPECT_EQ(w.model.opening().state(0), 2);
        // Under rule 5 one stone turns Submit on and Swap off; a second click sends both stones at
        // once.
        w.click(7, 7);
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Submit, true)));
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Swap, false)));
        EXPECT_EQ(w.model.opening().step(), 1);
        w.click(0, 14);
        // The body lists the x's, the y's, then the colours: (7,7) black and (0,14) white.
        ASSERT_EQ(w.sent(), Lines{"200/2 (8)"});
        EXPECT_EQ(w.data(0), (Bytes{7, 0, 7, 14, 1, 2}));
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Submit, false)));
        // Step and turn stay until the server answers.
        EXPECT_EQ(w.model.opening().step(), 1);
        EXPECT_EQ(w.model.turnChair(), 0);

        // The echo: nothing placed again, the black side switches.
        w.view.calls.clear();
        // Only the server's echo switches the black side to chair 1 and hands the turn over.
        ASSERT_TRUE(w.server(102, openingHead(0, 1) + Bytes{7, 0, 7, 14, 1, 2}));
        EXPECT_TRUE(w.view.only("stone").empty());
        EXPECT_EQ(w.model.blackSide(), 1);
        EXPECT_EQ(w.model.opening().step(), 0);
        EXPECT_EQ(w.model.opening().lastAction(), 2);
        EXPECT_EQ(w.model.turnChair(), 1);
    }
    {
        OpeningWindow w;
        w.start(8);
        // The state is forced to 2 here, as the exchange step under rule 8 expects, without
        // playing the messages that would lead there.
        w.model._opening.setState(0, 2);
        w.click(3, 4);
        // Looking back, Submit first shows the last move.
        w.model.gameModel().viewBack();
        w.model.openingFlow().onSubmitButton();
        EXPECT_TRUE(w.sent().empty());
        EXPECT_EQ(w.model.shownMoves(), 1);
        // The second Submit sends the one stone, moves the step to 2 and chair 0 to state 3, and
        // blocks further clicks.
        w.model.openingFlow().onSubmitButton();
        ASSERT_EQ(w.sent(), Lines{"200/1 (6)"});
        EXPECT_EQ(w.data(0), (Bytes{3, 4, 1, 1}));
        EXPECT_EQ(w.model.opening().step(), 2);
        EXPECT_EQ(w.model.opening().state(0), 3);
        EXPECT_EQ(w.model.turnChair(), 0xFFFF);
        EXPECT_TRUE(w.view.has("mask 0"));
        w.model.openingFlow().onSubmitButton(); // no longer the own turn
        EXPECT_EQ(w.sent().size(), 1u);
    }
    {
        // Under other rules Submit does nothing.
        OpeningWindow w;
        w.start(1);
        w.click(7, 7);
        w.model.openingFlow().onSubmitButton();
        EXPECT_TRUE(w.sent().empty());
    }
}

TEST(OpeningClicks, SwapGoesOutOnlyWhileSomebodyIsToMove)
{
    OpeningWindow w;
    w.start(7);
    // With turn 0xFFFF Swap sends nothing. Once a chair is to move it sends a body holding only
    // the table id and blocks the board.
    w.model._turnChair = 0xFFFF;
    w.model.openingFlow().onSwapButton();
    EXPECT_TRUE(w.sent().empty());
    w.model._turnChair = 0;
    w.model.openingFlow().onSwapButton();
    EXPECT_EQ(w.sent(), Lines{"200/21 (2)"});
    EXPECT_TRUE(w.view.has(buttonCall(TableButton::Swap, false)));
    EXPECT_TRUE(w.view.has("mask 0"));
}

TEST(OpeningClicks, ALetterAnswerSendsItsAsciiCapitalOrClearsOnCancel)
{
    OpeningWindow w;
    // Mode 0 with placement mode 3 and next colour 'C' makes a click ask for a letter instead of
    // placing a stone.
    w.start(6, 0);
    w.model._placementMode = 3;
    w.model._nextColour = 'C';
    w.click(4, 5);
    EXPECT_TRUE(w.view.has("letter 4,5"));
    EXPECT_TRUE(w.sent().empty());

    // Of these five answers, only the lowercase ASCII "a" is sent, as 'A'. A digit, a non-ASCII
    // letter and an empty answer send nothing, and cancel sends 0 to clear the cell.
    w.model.openingFlow().onLetterEntered(4, 5, true, u"a");
    w.model.openingFlow().onLetterEntered(4, 5, true, u"1");
    w.model.openingFlow().onLetterEntered(4, 5, true, u"\u017F");
    w.model.openingFlow().onLetterEntered(4, 5, true, u"");
    w.model.openingFlow().onLetterEntered(4, 5, false, u"x");
    ASSERT_EQ(w.sent(), (Lines{"200/7 (5)", "200/7 (5)"}));
    EXPECT_EQ(w.data(0), (Bytes{4, 5, 'A'}));
    EXPECT_EQ(w.data(1), (Bytes{4, 5, 0}));
}

TEST(OpeningMessages, TheOwnEchoIsSilentTheOpponentsStonesArePlacedWithTheirSounds)
{
    {
        OpeningWindow w;
        w.start(2);
        for (auto p : {std::pair<int, int>{7, 7}, {8, 8}, {9, 9}}) w.click(uint8_t(p.first), uint8_t(p.second));
        ASSERT_EQ(w.sent(), Lines{"200/3 (9)"});
        EXPECT_EQ(w.data(0), (Bytes{7, 8, 9, 7, 8, 9, 2}));
        w.view.calls.clear();
        // The own stones echoed back are neither redrawn nor sounded; the declared count of 2 is
        // kept because the echo carries N = 0.
        ASSERT_TRUE(w.server(103, openingHead(0, 1) + Bytes{7, 8, 9, 7, 8, 9, 0}));
        EXPECT_TRUE(w.view.only("stone").empty());
        EXPECT_EQ(w.sounds(), 0);
        EXPECT_EQ(w.model.opening().offerCount(), 2);
        EXPECT_TRUE(w.view.chat.empty()); // the opponent is to move
    }
    {
        OpeningWindow w(1);
        w.start(1);
        // For the own chair 1, the opponent's three stones are drawn with one sound each. The
        // declared 6 is announced, Swap is offered, and the head's chair-1 clocks are taken.
        ASSERT_TRUE(w.server(103, openingHead(0, 1) + Bytes{7, 8, 9, 7, 8, 9, 6}));
        EXPECT_EQ(w.view.only("stone"), (Lines{"stone 7,7 1 #1", "stone 8,8 2 #2", "stone 9,9 1 #3"}));
        EXPECT_EQ(w.sounds(), 3);
        EXPECT_EQ(w.model.opening().offerCount(), 6);
        EXPECT_EQ(w.view.chat,
                  (std::vector<std::u16string>{u"system (3) 开局方申明第五手棋的打点数目为6",
                                               u"prompt (3) 您有权交换黑白."}));
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Swap, true)));
        EXPECT_EQ(w.model.turnChair(), 1);
        EXPECT_EQ(w.model.clocks().sideClock(1), 400000);
        EXPECT_EQ(w.model.clocks().byoyomiMovesLeft(1), 4);
    }
}

TEST(OpeningMessages, FifthOffersOfExactlyTheHeadGiveAnEmptyListAtMoveFive)
{
    OpeningWindow w(0xFFFF);
    w.start(1);
    w.board({{7, 7, 1}, {8, 8, 2}, {9, 6, 1}, {6, 6, 2}});
    // A 104 body that is only the head gives an empty offer list, yet move five is still shown
    // with its count.
    ASSERT_TRUE(w.server(104, openingHead(0, 1)));
    EXPECT_EQ(w.model.game().GetMarkList().GetSize(), 0);
    EXPECT_TRUE(w.view.has("offers"));
    EXPECT_TRUE(w.view.has("count 5"));
    EXPECT_EQ(w.model.shownMoves(), 5);
    EXPECT_EQ(w.model.opening().state(1), 5);
    EXPECT_TRUE(w.view.chat.empty()); // an onlooker gets no prompt
}

TEST(OpeningMessages, TheBlackSideSwitchesWithTwoStonesAndAColourSwapReevaluatesThePrompts)
{
    OpeningWindow w(1);
    w.start(5);
    // Two stones from chair 0 under rule 5 switch the black side to the own chair 1, which may now
    // swap, play one stone and submit, or play two.
    ASSERT_TRUE(w.server(102, openingHead(0, 1) + Bytes{7, 8, 7, 8, 1, 2}));
    EXPECT_EQ(w.model.blackSide(), 1);
    EXPECT_EQ(w.model.opening().state(1), 2);
    EXPECT_EQ(w.view.chat.back(),
              u"prompt (2) 您有权选择:\n1.交换黑白;\n2.只下一手棋,并按提交按钮;\n3.连下两手不同颜色的棋.对方有权交换.");
    EXPECT_TRUE(w.view.has(buttonCall(TableButton::Swap, true)));

    w.model.openingFlow().onSwapButton();
    w.view.calls.clear();
    w.view.chat.clear();
    // Swap body: table id, two 32-bit clocks, two 16-bit values, then the turn at offset 14 and
    // the black side at offset 16 (2+4+4+2+2 = 14).
    Bytes swapped;
    put16(swapped, kOpeningTable);
    put32(swapped, 450000);
    put32(swapped, 350000);
    put16(swapped, 2);
    put16(swapped, 1);
    put16(swapped, 0); // turn
    put16(swapped, 0); // black side
    ASSERT_TRUE(w.server(117, swapped));
    EXPECT_EQ(w.model.blackSide(), 0);
    EXPECT_EQ(w.model.turnChair(), 0);
    EXPECT_EQ(w.model.opening().lastAction(), 0);
    EXPECT_EQ(w.model.clocks().sideClock(0), 450000);
    EXPECT_EQ(
        w.view.chat,
        (std::vector<std::u16string>{u"system [ 黑方 ] 与 [ 白方 ] 交换了.", u"notice [ 黑方 ] 与 [ 白方 ] 交换了."}));
    EXPECT_EQ(w.model.opening().state(0), 2);
    EXPECT_EQ(w.model.opening().state(1), 3);
    EXPECT_TRUE(w.view.has("sound 16"));

    // Now the own turn comes back: the prompt follows the swap.
    swapped[14] = 1;
    w.view.chat.clear();
    ASSERT_TRUE(w.server(117, swapped));
    EXPECT_TRUE(w.view.has("mask 1"));
    EXPECT_EQ(w.view.chat.back(),
              u"prompt (2) 您有权选择:\n1.只下一手棋,并按提交按钮;\n2.连下两手不同颜色的棋.对方有权交换.");
}

TEST(OpeningMessages, PromptsOnlyForTheSeatedPlayerOnHisTurnAndNeverInALecture)
{
    struct Case {
        uint16_t chair;
        uint8_t mode;
        uint16_t first;
        bool prompt;
    };
    // The prompt and region 1 appear only for a seated chair that moves first in mode 3. An
    // onlooker, the second mover or mode 4 gets neither, while region 0 is always shown.
    for (const Case& c : {Case{0, 3, 0, true}, Case{0, 3, 1, false}, Case{0xFFFF, 3, 0, false}, Case{0, 4, 0, false}}) {
        OpeningWindow w(c.chair);
        RuleFields r;
        r.mode = c.mode;
        r.rule = 4;
        r.firstMover = c.first;
        ASSERT_TRUE(w.server(100, gameStart(r, kOpeningTable)));
        EXPECT_EQ(w.view.chat.size(), c.prompt ? 1u : 0u);
        EXPECT_EQ(w.view.has("region 1"), c.prompt);
        EXPECT_TRUE(w.view.has("region 0"));
    }
}

TEST(OpeningMessages, TheRuleFourChoiceOffersSevenFifthMoves)
{
    for (bool yes : {true, false}) {
        OpeningWindow w;
        w.start(4);
        const std::array<uint8_t, 2> moves[4] = {{7, 7}, {8, 8}, {6, 8}, {8, 6}};
        // Moves 1..4 alternate chairs and colours: move n is made by chair (n-1)&1 and is black
        // when n is odd. The fourth, white from chair 1, hands chair 0 the choice; recordings are
        // cleared just before it so only its effects are checked.
        for (uint8_t n = 1; n <= 4; ++n) {
            if (n == 4) {
                w.view.calls.clear();
                w.view.chat.clear();
            }
            MoveFields m;
            m.moved = uint16_t((n - 1) & 1);
            m.next = uint16_t(n & 1);
            m.x = moves[n - 1][0];
            m.y = moves[n - 1][1];
            m.colour = uint8_t(n & 1 ? 1 : 2);
            m.number = n;
            ASSERT_TRUE(w.server(101, moveMade(m, kOpeningTable)));
        }
        ASSERT_TRUE(w.view.has("choice"));
        EXPECT_EQ(w.view.questions.back(), u"您希望提供7个不同的第5子吗？");
        EXPECT_EQ(w.view.chat,
                  std::vector<std::u16string>{u"prompt (4) 您有权选择:\n1.交换黑白;\n2.在棋盘中心9×9范围内摆放一颗棋子."
                                              u"对方有权交换;\n3.在棋盘上任意位置摆放7个打点,对方无权交换."});
        EXPECT_TRUE(w.view.has("region 5"));
        w.view.calls.clear();

        // Yes puts chair 0 into the offer step (state 4, region 0); no puts it into state 3.
        // Either way the count is 7, Skip and Undo are turned off, Swap is turned on and the board
        // is unmasked.
        w.model.openingFlow().onOpeningChoiceAnswer(yes);
        EXPECT_EQ(w.model.opening().state(0), yes ? 4 : 3);
        EXPECT_EQ(w.model.opening().offerCount(), 7);
        EXPECT_EQ(w.view.has("region 0"), yes);
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Skip, false)));
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Undo, false)));
        EXPECT_TRUE(w.view.has(buttonCall(TableButton::Swap, true)));
        EXPECT_TRUE(w.view.has("mask 1"));
    }
}

TEST(OpeningMessages, ALetterMarkEmptiesItsCellInLiveGamesOnly)
{
    for (uint8_t mode : {0, 3}) {
        OpeningWindow w;
        w.start(6, mode);
        w.model._game.logic().SetStone(3, 3, 'B');
        Bytes mark;
        put16(mark, kOpeningTable);
        mark.insert(mark.end(), {3, 3, 0});
        // The mark body is table id, x, y, letter. A letter of 0 empties the cell only in mode 0,
        // and mode 3 leaves the 'B' alone.
        ASSERT_TRUE(w.server(107, mark));
        EXPECT_EQ(w.model.game().GetColour(3, 3), mode == 0 ? 0 : 'B');
        EXPECT_EQ(w.view.has("cell 3,3 0 #255"), mode == 0);
        // Byte 4 is the letter; 'D' is written to the cell, again only in mode 0.
        mark[4] = 'D';
        ASSERT_TRUE(w.server(107, mark));
        EXPECT_EQ(w.model.game().GetColour(3, 3), mode == 0 ? 'D' : 'B');
    }
}

TEST(OpeningMessages, OutOfRangeContentClosesTheWindowAndAnOccupiedCellAsksForTheMoves)
{
    struct Case {
        const char* what;
        uint8_t rule;
        uint16_t sub;
        Bytes body;
    };
    Bytes offers21 = openingHead(0, 1);
    // 21 points: x 0..14 on row 0, then x 0..5 on row 1, one past the limit of 20 that the end of
    // the test accepts.
    for (uint8_t i = 0; i < 21; ++i) offers21.insert(offers21.end(), {i < 15 ? i : uint8_t(i - 15), uint8_t(i / 15)});
    Bytes swappedBadSide;
    put16(swappedBadSide, kOpeningTable);
    // Zero-fills the two clocks and the two 16-bit values. The turn (0) then lands at offset 14
    // and the black side (2) at offset 16.
    swappedBadSide.resize(14, 0);
    put16(swappedBadSide, 0);
    put16(swappedBadSide, 2);
    Bytes swappedBadTurn = swappedBadSide;
    // Turn chair 4 with a valid black side 0, so only the turn is out of range.
    swappedBadTurn[14] = 4;
    swappedBadTurn[16] = 0;
    const Case cases[] = {
        {"104 with 21 points", 1, 104, offers21},
        {"104 with a point off the board", 1, 104, openingHead(0, 1) + Bytes{3, 15}},
        {"103 under rule 1 with N = 0", 1, 103, openingHead(1, 0) + Bytes{7, 8, 9, 7, 8, 9, 0}},
        {"103 under rule 1 with N = 21", 1, 103, openingHead(1, 0) + Bytes{7, 8, 9, 7, 8, 9, 21}},
        {"103 with a stone at x 15", 2, 103, openingHead(1, 0) + Bytes{7, 15, 9, 7, 8, 9, 0}},
        {"106 under rule 3 with N = 9", 3, 106, openingHead(1, 0) + Bytes{6, 6, 9}},
        {"106 under rule 30 with N = 0", 30, 106, openingHead(1, 0) + Bytes{6, 6, 0}},
        {"105 with the fifth at (15, 0)", 1, 105, openingHead(1, 0) + Bytes{15, 0, 3, 3}},
        {"102 with a colour of 3", 5, 102, openingHead(1, 0) + Bytes{1, 2, 1, 2, 1, 3}},
        {"102 with a chair of 4", 5, 102, openingHead(4, 0) + Bytes{1, 2, 1, 2, 1, 2}},
        {"107 at y 15", 6, 107, Bytes{kOpeningTable, 0, 3, 15, 'A'}},
        {"107 with a letter of 1", 6, 107, Bytes{kOpeningTable, 0, 3, 3, 1}},
        {"117 with black side 2", 5, 117, swappedBadSide},
        {"117 with turn chair 4", 5, 117, swappedBadTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpeningWindow w(1);
        // Letter marks start in mode 0, where they take effect; every other case starts a match.
        // Each rejected message closes the window and places no stone.
        w.start(c.rule, c.sub == 107 ? 0 : 3);
        EXPECT_FALSE(w.server(c.sub, c.body));
        EXPECT_TRUE(w.closed());
        EXPECT_EQ(w.model.game().GetMoveCount(), 0);
    }

    // A stone on an occupied cell is not drawn: the window asks for the moves.
    OpeningWindow w(1);
    w.start(2);
    w.board({{7, 7, 1}});
    // The stones are (8,8), (7,7) and (9,9), and (7,7) is already taken. Nothing is drawn, and a
    // body holding only the table id goes out as 200/30.
    ASSERT_TRUE(w.server(103, openingHead(0, 1) + Bytes{8, 7, 9, 8, 7, 9, 0}));
    EXPECT_EQ(w.sent(), Lines{"200/30 (2)"});
    EXPECT_TRUE(w.view.only("stone").empty());
    EXPECT_EQ(w.model.game().GetMoveCount(), 1);
    EXPECT_FALSE(w.closed());
    // 20 offers are fine.
    OpeningWindow twenty(1);
    twenty.start(1);
    // Dropping the last two bytes removes the 21st point, (5,1).
    Bytes offers20(offers21.begin(), offers21.end() - 2);
    EXPECT_TRUE(twenty.server(104, offers20));
    EXPECT_EQ(twenty.model.game().GetMarkList().GetSize(), 20);
}

} // namespace
} // namespace tabletest
