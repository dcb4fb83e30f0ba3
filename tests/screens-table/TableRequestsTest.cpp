// Game requests and player commands on the model: the commands' guards and
// what they send, undo and step back, the server's requests and outcomes,
// Start and the ready message with the rules. A recording room and screen.

#include "tests/screens-table/TableRulesFixture.h"

using namespace tabletest;

namespace {

// Table id used throughout. The constructor gives it to the model, every payload built below
// starts with it as a 16-bit value, and sent() skips it in each message.
constexpr uint16_t kReqTable = 5;

// Counts calls to the rated-game panel. The Start test can then tell rooms of kind 1 and 2, which
// open that panel, from rooms that open the rule panel.
class RequestRoom : public RulesRoom {
public:
    void showRatedGamePanel() override { ++ratedPanels; }
    int ratedPanels = 0;
};

// Turns the screen's question, region and idle-button calls into strings in `calls`, and keeps the
// prompt texts apart in `questions`. Tests compare these strings exactly, so changing a format
// here breaks expectations such as "number 0 1..20 @5" or "idle buttons seated".
class RequestView : public RulesView {
public:
    void askConfirm(TableConfirm command, const std::u16string& text) override
    {
        // The command is recorded by its enum's integer value, so "confirm 0" and the like depend
        // on the enum's order.
        calls.push_back("confirm " + std::to_string(int(command)));
        questions.push_back(text);
    }
    void askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                   uint32_t start) override
    {
        // For the add-time entry this gives "number 0 1..20 @5": entry 0, range 1 to 20, starting
        // at 5.
        calls.push_back("number " + std::to_string(int(entry)) + " " + std::to_string(min) + ".." +
                        std::to_string(max) + " @" + std::to_string(start));
        questions.push_back(prompt);
    }
    void boardShowMoveRegion(uint8_t region) override { calls.push_back("region " + std::to_string(region)); }
    void resetCommandButtons(bool notSeatedHere) override
    {
        calls.push_back(std::string("idle buttons ") + (notSeatedHere ? "onlooker" : "seated"));
    }
    // Notices go into the chat list with a "notice " prefix. The time-added test can then check
    // that they come after the "system" line, in one list.
    void showNotice(const std::u16string& text) override { chat.push_back(u"notice " + text); }
};

// The own user (甲) seated at `chair` or watching, and 乙 in the other chair.
struct RequestWindow {
    // Order matters. Room and table id come first so that the table info (3/102) and the user
    // records (4/100) are taken for this table. 3/104 goes last with an empty body. `chair ^ 1`
    // seats 乙 in the other chair (0 becomes 1, 1 becomes 0). When the own user only watches, 丙
    // takes the own chair, so both chairs stay filled.
    RequestWindow(RequestRoom& room, bool seated = true, uint16_t chair = 0) : room(room), model(nullptr, view, clock)
    {
        model.setRoom(&room);
        model.setTableId(kReqTable);
        deliver(3, 102, tableInfo(kOwnId));
        UserFields own;
        own.userId = kOwnId;
        own.status = 2;
        if (seated) {
            own.table = kReqTable;
            own.chair = chair;
        } else {
            own.watched[0] = kReqTable;
        }
        UserFields other;
        other.userId = 900;
        other.table = kReqTable;
        other.chair = uint16_t(chair ^ 1);
        other.status = 2;
        deliver(4, 100, userRecord(own, item(10, utf16(u"甲"))));
        deliver(4, 100, userRecord(other, item(10, utf16(u"乙"))));
        if (!seated) {
            UserFields third = other;
            third.userId = 901;
            third.chair = chair;
            deliver(4, 100, userRecord(third, item(10, utf16(u"丙"))));
        }
        deliver(3, 104, {});
    }
    // The screen's calls without the chat lines.
    Lines screenCalls() const
    {
        // rfind with position 0 is a starts-with test. Every call beginning with "system" is
        // dropped, whatever follows.
        Lines out;
        for (const std::string& call : view.calls)
            if (call.rfind("system", 0) != 0) out.push_back(call);
        return out;
    }
    bool deliver(uint16_t main, uint16_t sub, const Bytes& body)
    {
        // An empty body goes over as a null pointer with size 0, not as a pointer to no data. The
        // return value is the model's verdict, and it is false where a bad payload closes the
        // table.
        return model.onRoomMessage(kReqTable, main, sub, body.empty() ? nullptr : body.data(), body.size());
    }
    // Game messages arrive wrapped in main 1, sub 2, with their own class and sub inside. So
    // 200/114 here is class 200, sub 114 inside that envelope.
    bool server(uint16_t cls, uint16_t sub, const Bytes& body) { return deliver(1, 2, wrap(cls, sub, body)); }
    // A running game in `mode` (first mover chair 0) with `stones` moves.
    void play(uint8_t mode, int stones, uint8_t rule = 6)
    {
        RuleFields fields;
        fields.mode = mode;
        fields.rule = rule;
        // ASSERT_TRUE inside a void helper returns only from play(), not from the test. A failed
        // start is still reported, but the calling test carries on.
        ASSERT_TRUE(server(200, 100, gameStart(fields, kReqTable)));
        if (stones > 0) {
            ASSERT_TRUE(server(200, 119, stonesList(stones, kReqTable)));
        }
        // Clearing after the setup leaves calls, chat, questions and sent messages holding only
        // what the test's next step causes. The setup's own button and board calls would otherwise
        // show up in them.
        clear();
    }
    void clear()
    {
        view.calls.clear();
        view.chat.clear();
        view.questions.clear();
        // The room's sent list is cleared too. Together with the lists above, this lets a test
        // check that nothing went out at all.
        room.sent.clear();
    }
    // The framed messages sent, with their data after the table id:
    // "200/14 []", "200/11 [5]".
    Lines sent() const
    {
        Lines lines;
        for (const SentMessage& message : room.sent) {
            const Bytes& b = message.body;
            // Class and sub are little-endian 16-bit values in bytes 0–3. Bytes 4–5 hold the table
            // id and are skipped. For example, body {200,0,14,0,5,0} gives "200/14 []", and
            // {200,0,11,0,5,0,5} gives "200/11 [5]".
            std::string line = std::to_string(b[0] | b[1] << 8) + "/" + std::to_string(b[2] | b[3] << 8) + " [";
            for (size_t i = 6; i < b.size(); ++i) line += (i > 6 ? " " : "") + std::to_string(b[i]);
            lines.push_back(line + "]");
        }
        return lines;
    }

    RequestRoom& room;
    RequestView view;
    FakeClock clock;
    TestModel model;
};

// With no extra byte this is 4 bytes: table, chair. chairPayload(1, 6) is 5 bytes (5 0 1 0 6). The
// undo-request handler needs that fifth byte and closes the table on the 4-byte form.
Bytes chairPayload(uint16_t chair, int extra = -1)
{
    Bytes bytes;
    put16(bytes, kReqTable);
    put16(bytes, chair);
    if (extra >= 0) bytes.push_back(uint8_t(extra));
    return bytes;
}

// Both 32-bit clock values are checked after delivery as sideClock(0) and sideClock(1). The giver
// and receiver chairs pick the names in the chat line; chair 1 is 乙.
Bytes timeAdded(uint16_t giver, uint16_t receiver, uint8_t minutes)
{
    Bytes bytes;
    put16(bytes, kReqTable);
    put32(bytes, 420000);
    put32(bytes, 360000);
    put16(bytes, giver);
    put16(bytes, receiver);
    bytes.push_back(minutes);
    return bytes;
}

// The last field is the number of moves taken back. The model checks it against the moves on the
// board: 9 of 8 closes the table, and 8 of 8 empties the board.
Bytes undoDone(uint16_t requester, uint16_t turn, uint16_t count)
{
    Bytes bytes;
    put16(bytes, kReqTable);
    put32(bytes, 280000);
    put32(bytes, 270000);
    put32(bytes, 0xDEADBEEF); // not read
    put16(bytes, requester);
    put16(bytes, turn);
    put16(bytes, count);
    return bytes;
}

} // namespace

// Only answer 6 to the confirmation sends. Answers 7 and 2 are ignored. The draw request goes out
// as class 200, sub 14 with nothing after the table id, and it turns button 0 off.
TEST(TableCommands, ConfirmedCommandsSendOnYesOnlyWhileSomebodyIsToMove)
{
    RequestRoom room;
    RequestWindow window(room);
    window.play(6, 8);

    window.model.requests().onDrawButton();
    EXPECT_EQ(window.view.questions, std::vector<std::u16string>{u"你确实要 [ 提出和棋 ] 吗？"});
    window.model.requests().confirmCommand(TableConfirm::Draw, 7);
    window.model.requests().confirmCommand(TableConfirm::Draw, 2);
    EXPECT_TRUE(window.sent().empty());
    window.model.requests().confirmCommand(TableConfirm::Draw, 6);
    EXPECT_EQ(window.sent(), Lines{"200/14 []"});
    EXPECT_EQ(window.room.sent[0].body.size(), 6u); // {200, 14, table}: 2 bytes after the prefix
    EXPECT_TRUE(window.view.has("button 0 off"));

    // The game ended while the question was open: yes does nothing.
    window.clear();
    window.model.requests().onCancelButton();
    // Forcing the turn to 0xFFFF stands for a game that ended while the question was open. The yes
    // answer then sends nothing and leaves the cancel button alone.
    window.model._turnChair = 0xFFFF;
    window.model.requests().confirmCommand(TableConfirm::Cancel, 6);
    EXPECT_TRUE(window.sent().empty());
    EXPECT_FALSE(window.view.has("button 2 off"));
}

// With rule 6 the opening covers five moves. At 5 stones resigning is refused with one toast; at 6
// stones it asks, then sends 200/17, resets the buttons for a seated player and shows mask 0.
TEST(TableCommands, ResignWaitsForTheOpeningThenResetsTheButtons)
{
    RequestRoom room;
    RequestWindow window(room);
    window.play(6, 5);
    window.model.requests().onResignButton();
    EXPECT_EQ(window.view.only("toast").size(), 1u);
    EXPECT_EQ(window.view.texts.back(), u"开局阶段不能认输！");
    EXPECT_TRUE(window.sent().empty());

    window.play(6, 6);
    window.model.requests().onResignButton();
    EXPECT_EQ(window.view.questions, std::vector<std::u16string>{u"你确实要 [ 认输 ] 吗？"});
    window.model.requests().confirmCommand(TableConfirm::Resign, 6);
    EXPECT_EQ(window.sent(), Lines{"200/17 []"});
    EXPECT_EQ(window.view.only("idle"), Lines{"idle buttons seated"});
    EXPECT_TRUE(window.view.has("mask 0"));
}

// A lecture (mode 4) asks to end the lecture and sends 200/23 [1]. Mode 5 neither asks, sends nor
// offers added time. Modes 6 and 3 ask, send a cancel request 200/22 and turn button 2 off.
TEST(TableCommands, CancelAndAddTimeByMode)
{
    struct Case {
        uint8_t mode;
        std::u16string question; // empty: no question
        Lines cancelSent;
        const char* cancelButton;
        bool addTime;
    };
    const Case cases[] = {
        {4, u"你确实要 [ 结束讲解 ] 吗？", {"200/23 [1]"}, nullptr, true},
        {5, u"", {}, nullptr, false},
        {6, u"你确实要 [ 请求取消本局 ] 吗？", {"200/22 []"}, "button 2 off", true},
        {3, u"你确实要 [ 请求取消本局 ] 吗？", {"200/22 []"}, "button 2 off", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        RequestRoom room;
        RequestWindow window(room);
        window.play(c.mode, 6);
        // Placement mode and next colour are set away from their defaults first. The mode-4 case
        // can then show that ending a lecture resets them to 0 and 1.
        window.model._placementMode = 2;
        window.model._nextColour = 2;
        window.model.requests().onCancelButton();
        if (c.question.empty()) {
            EXPECT_TRUE(window.view.only("confirm").empty());
        } else {
            EXPECT_EQ(window.view.questions, std::vector<std::u16string>{c.question});
            const TableConfirm asked = c.mode == 4 ? TableConfirm::EndLecture : TableConfirm::Cancel;
            window.model.requests().confirmCommand(asked, 6);
        }
        EXPECT_EQ(window.sent(), c.cancelSent);
        if (c.cancelButton) {
            EXPECT_TRUE(window.view.has(c.cancelButton));
        }
        if (c.mode == 4) {
            // The lecture's placing goes back to alternating, black next.
            EXPECT_EQ(window.model.placementMode(), 0);
            EXPECT_EQ(window.model.nextColour(), 1);
            EXPECT_TRUE(window.view.has("idle buttons seated"));
        }

        window.clear();
        window.model.requests().onAddTimeButton();
        if (!c.addTime) {
            EXPECT_TRUE(window.view.only("number").empty());
            continue;
        }
        EXPECT_EQ(window.view.only("number"), Lines{"number 0 1..20 @5"});
        EXPECT_EQ(window.view.questions.back(), u"您希望给对手加时几分钟: ");
        // Answer 2 is refused, and so is value 0 with answer 1. Only answer 1 with a nonzero value
        // sends the minutes, here 200/11 [5].
        window.model.requests().numberChosen(TableNumberEntry::AddTime, 2, 5);
        window.model.requests().numberChosen(TableNumberEntry::AddTime, 1, 0);
        EXPECT_TRUE(window.sent().empty());
        window.model.requests().numberChosen(TableNumberEntry::AddTime, 1, 5);
        EXPECT_EQ(window.sent(), Lines{"200/11 [5]"});
    }
}

// Passing needs the opening over, with at least 6 stones under rule 6, and the own chair on turn.
// After a pass the turn becomes 0xFFFF, so a second press is refused.
TEST(TableCommands, SkipOnlyOnTheOwnTurnAfterTheOpening)
{
    {
        RequestRoom room;
        RequestWindow window(room); // chair 0, the black side, on turn
        window.play(6, 5);
        window.model.requests().onSkipButton();
        EXPECT_TRUE(window.sent().empty());
        window.play(6, 6);
        window.model.requests().onSkipButton();
        EXPECT_EQ(window.sent(), Lines{"200/1 [0 0 3 7]"});
        EXPECT_EQ(window.model.turnChair(), 0xFFFF);
        EXPECT_EQ(window.model.nextColour(), 1);
        EXPECT_TRUE(window.view.has("mask 0"));
        // Once passed, not again.
        window.clear();
        window.model.requests().onSkipButton();
        EXPECT_TRUE(window.sent().empty());
    }
    {
        RequestRoom room;
        RequestWindow window(room, true, 1); // white, not on turn
        window.play(6, 7);
        window.model.requests().onSkipButton();
        EXPECT_TRUE(window.sent().empty());
        // Forcing the turn onto chair 1 is enough for the white player's pass to go out. Its bytes
        // and the next colour (2) differ from black's.
        window.model._turnChair = 1;
        window.model.requests().onSkipButton();
        EXPECT_EQ(window.sent(), Lines{"200/1 [0 0 4 8]"});
        EXPECT_EQ(window.model.nextColour(), 2);
    }
    {
        RequestRoom room;
        RequestWindow window(room);
        window.play(4, 6);
        window.model.requests().onSkipButton();
        // In a lecture the pass also switches button 7 off and button 5 on, in that order.
        EXPECT_EQ(window.view.only("button"), (Lines{"button 7 off", "button 5 on"}));
        EXPECT_EQ(window.sent(), Lines{"200/1 [0 0 3 7]"});
    }
}

// The lecturer, and anyone in review (state 2), steps back with 200/13. With 1 stone it sends [0
// 1] at once. With 4 stones it asks for a move between 0 and 3, starting at 3. Answer 2 is
// refused; answer 1 with 0 sends the same [0 1].
TEST(TableUndo, StepBackInALectureAndInReview)
{
    struct Case {
        const char* what;
        uint8_t mode;
        uint8_t state;
        bool seated;
    };
    const Case cases[] = {
        {"the lecturer", 4, 1, true},
        {"a seated player in review", 6, 2, true},
        {"an onlooker in review", 6, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestRoom room;
        RequestWindow window(room, c.seated);
        window.play(c.mode, 1);
        window.model._gameState = c.state;
        window.model.requests().onUndoButton();
        EXPECT_EQ(window.sent(), Lines{"200/13 [0 1]"});
        EXPECT_TRUE(window.view.has("sound 17"));

        window.play(c.mode, 4);
        window.model._gameState = c.state;
        window.model.requests().onUndoButton();
        EXPECT_TRUE(window.sent().empty());
        EXPECT_EQ(window.view.only("number"), Lines{"number 2 0..3 @3"});
        EXPECT_EQ(window.view.questions.back(), u"您希望退回到第几步: ");
        window.model.requests().numberChosen(TableNumberEntry::StepBack, 2, 1);
        EXPECT_TRUE(window.sent().empty());
        window.model.requests().numberChosen(TableNumberEntry::StepBack, 1, 0);
        EXPECT_EQ(window.sent(), Lines{"200/13 [0 1]"});
        EXPECT_TRUE(window.view.has("sound 17"));
    }
    // A lecture's onlooker takes the undo road, not the step back.
    RequestRoom room;
    RequestWindow window(room, false);
    window.play(4, 1);
    // The lecture's onlooker does not step back, and with a single stone sends nothing.
    window.model.requests().onUndoButton();
    EXPECT_TRUE(window.sent().empty());
}

// Each case sets the opening's state and step on side 0 directly, then checks what the undo button
// takes off the board locally. None of the cases send a message.
TEST(TableUndo, OpeningTakeBackSendsNothing)
{
    RequestRoom room;
    RequestWindow window(room);
    // State 1: the current step's three stones come off and the board is empty.
    window.play(6, 3);
    window.model._opening.setState(0, 1);
    window.model._opening.setStep(3);
    window.model.requests().onUndoButton();
    EXPECT_EQ(window.model.game().GetMoveCount(), 0);
    EXPECT_EQ(window.model.opening().step(), 0);
    EXPECT_TRUE(window.view.has("rebuild shown 0 last 255,255"));
    EXPECT_TRUE(window.view.has("region 1"));

    // Rule 8 marks no region again.
    window.play(6, 2, 8);
    window.model._opening.setState(0, 1);
    window.model._opening.setStep(1);
    window.model.requests().onUndoButton();
    EXPECT_EQ(window.model.game().GetMoveCount(), 1);
    EXPECT_FALSE(window.view.has("region 1"));

    // State 4 (rule 2, two offers) with one offer placed: the candidate marks
    // go, the board shows move 5, and the offers start again from the first:
    // two more go out together.
    window.play(6, 4, 2);
    ASSERT_EQ(window.model.opening().state(0), 4);
    window.model.onBoardClick(9, 10);
    ASSERT_EQ(window.model.opening().localOffers().size(), 1u);
    window.clear();
    window.model.requests().onUndoButton();
    // Taking back the placed offer redraws the candidate marks and the move counter ("count 5")
    // without a toast. The next two clicks then go out together as one 200/4 message.
    EXPECT_TRUE(window.view.has("offers"));
    EXPECT_TRUE(window.view.has("count 5"));
    EXPECT_TRUE(window.view.only("toast").empty());
    EXPECT_EQ(window.model.game().GetMoveCount(), 4);
    EXPECT_TRUE(window.model.opening().localOffers().empty());
    window.model.onBoardClick(9, 10);
    EXPECT_TRUE(window.sent().empty()) << "one offer of two";
    window.model.onBoardClick(5, 11);
    ASSERT_EQ(window.sent(), Lines{"200/4 [9 10 5 11]"});

    // State 5 with one stone placed: that stone comes off.
    window.play(6, 6);
    window.model._opening.setState(0, 5);
    window.model._opening.setStep(1);
    window.model.requests().onUndoButton();
    EXPECT_EQ(window.model.game().GetMoveCount(), 5);
    // The rebuilt board shows 5 moves, the last at 4,0: the one stone of state 5's step came off
    // the 6.
    EXPECT_TRUE(window.view.has("rebuild shown 5 last 4,0"));

    // Any other state: nothing taken back, and the toast says why.
    window.play(6, 5);
    window.model._opening.setState(0, 3);
    window.model.requests().onUndoButton();
    EXPECT_EQ(window.model.game().GetMoveCount(), 5);
    ASSERT_EQ(window.view.only("toast").size(), 1u);
    // A refused take-back in state 3 makes the toast the screen's only call. The board keeps all 5
    // moves.
    EXPECT_EQ(window.view.calls.size(), 1u);
    EXPECT_EQ(window.view.texts.back(), u"开局阶段不能悔棋！");
    EXPECT_TRUE(window.sent().empty());
}

// Chair 1 is not on turn, so its range runs from the first move after the opening up to one below
// the move count. With 7 moves and a limit of 5 that is 6..6, a single choice, so 200/12 [6] goes
// out at once and button 5 turns off.
TEST(TableUndo, UndoRequestsAskForAMoveAfterTheOpening)
{
    RequestRoom room;
    RequestWindow window(room, true, 1); // not on turn
    // Exactly 7 moves with the opening limit 5: move 6 at once.
    window.play(6, 7);
    window.model.requests().onUndoButton();
    EXPECT_EQ(window.sent(), Lines{"200/12 [6]"});
    EXPECT_TRUE(window.view.has("button 5 off"));
    EXPECT_TRUE(window.view.only("number").empty());

    window.play(6, 10);
    window.model.requests().onUndoButton();
    // With 10 moves the range is 6..9 and starts at the top. A value inside the opening (5) and
    // answer 2 are both refused.
    EXPECT_EQ(window.view.only("number"), Lines{"number 1 6..9 @9"});
    EXPECT_EQ(window.view.questions.back(), u"您希望悔棋到第几步: ");
    window.model.requests().numberChosen(TableNumberEntry::UndoTo, 1, 5); // inside the opening
    window.model.requests().numberChosen(TableNumberEntry::UndoTo, 2, 8);
    EXPECT_TRUE(window.sent().empty());
    window.model.requests().numberChosen(TableNumberEntry::UndoTo, 1, 8);
    EXPECT_EQ(window.sent(), Lines{"200/12 [8]"});

    // Rules 5 and 32 keep six opening moves.
    window.play(6, 10, 5);
    window.model.requests().onUndoButton();
    // Rule 5 raises the lowest choice to 7, one more opening move than rule 6.
    EXPECT_EQ(window.view.only("number"), Lines{"number 1 7..9 @9"});

    // Early in the game and not on turn the range is empty: nothing to ask,
    // and the toast says so.
    for (int stones : {4, 6}) {
        window.play(6, stones);
        window.model.requests().onUndoButton();
        EXPECT_EQ(window.view.calls.size(), 1u) << stones;
        EXPECT_EQ(window.view.only("toast").size(), 1u) << stones;
        EXPECT_TRUE(window.sent().empty()) << stones;
    }
    // No move on the board: nothing.
    window.play(6, 0);
    // In review with no move on the board, the undo button sends nothing, although review
    // elsewhere steps back.
    window.model._gameState = 2;
    window.model.requests().onUndoButton();
    EXPECT_TRUE(window.sent().empty());
}

TEST(TableRequestHandlers, TimeAddedGoesToEveryoneAndAsAPopupToTheSeatedPlayer)
{
    // The clocks are set from the message for seated players and onlookers alike. The chat line
    // names the chair-0 occupant, 甲 when seated and 丙 when watching. Only the seated player also
    // gets the notice.
    for (bool seated : {true, false}) {
        SCOPED_TRACE(seated ? "seated" : "onlooker");
        RequestRoom room;
        RequestWindow window(room, seated);
        window.play(6, 6);
        ASSERT_TRUE(window.server(200, 111, timeAdded(1, 0, 5)));
        EXPECT_EQ(window.model.clocks().sideClock(0), 420000);
        EXPECT_EQ(window.model.clocks().sideClock(1), 360000);
        const std::u16string line = seated ? u"[乙]给[甲]加时5分钟" : u"[乙]给[丙]加时5分钟";
        std::vector<std::u16string> expected{u"system " + line};
        if (seated) expected.push_back(u"notice " + line);
        EXPECT_EQ(window.view.chat, expected);
    }
}

TEST(TableRequestHandlers, UndoRequestsAreAskedOfTheSeatedPlayerOnly)
{
    {
        RequestRoom room;
        RequestWindow window(room);
        window.play(6, 8);
        // The request names chair 1 (乙) and move 6. The seated player is asked ("ask 1 6") and
        // gets the chat prompt. Consenting sends 200/13 with the move and a 1.
        ASSERT_TRUE(window.server(200, 112, chairPayload(1, 6)));
        EXPECT_EQ(window.view.only("ask"), Lines{"ask 1 6"});
        EXPECT_EQ(window.view.questions, std::vector<std::u16string>{u"对手请求 [ 悔棋到第6步 ]你是否同意？"});
        EXPECT_EQ(window.view.chat, std::vector<std::u16string>{u"prompt 乙请求悔棋到第6手"});
        window.model.requests().answerQuestion(TableQuestion::Undo, 6, 6);
        EXPECT_EQ(window.sent(), Lines{"200/13 [6 1]"});
    }
    {
        RequestRoom room;
        RequestWindow window(room, false);
        window.play(6, 8);
        ASSERT_TRUE(window.server(200, 112, chairPayload(1, 6)));
        EXPECT_TRUE(window.view.only("ask").empty());
        EXPECT_EQ(window.view.chat, std::vector<std::u16string>{u"prompt 乙请求悔棋到第6手"});
    }
    // In a lecture the lecturer's window consents at once; an onlooker's stays silent.
    for (bool seated : {true, false}) {
        RequestRoom room;
        RequestWindow window(room, seated);
        window.play(4, 8);
        ASSERT_TRUE(window.server(200, 112, chairPayload(1, 6)));
        EXPECT_EQ(window.sent(), seated ? Lines{"200/13 [6 1]"} : Lines{}) << seated;
        EXPECT_TRUE(window.view.only("ask").empty());
        EXPECT_TRUE(window.view.chat.empty());
    }
}

TEST(TableRequestHandlers, UndoRefusedReenablesUndoOnlyWithAnOwnStone)
{
    RequestRoom room;
    RequestWindow window(room, true, 1); // white
    window.play(6, 1);
    // The byte after the table id picks the message: 1 gives the request-limit line, 2 the refusal
    // line. With one stone on the board, black's first move, white's undo button is not turned
    // back on.
    ASSERT_TRUE(window.server(200, 113, {kReqTable, 0, 1}));
    ASSERT_TRUE(window.server(200, 113, {kReqTable, 0, 2}));
    EXPECT_EQ(window.view.chat,
              (std::vector<std::u16string>{u"system 你的 [ 悔棋 ] 请求次数已达上限", u"system 对手不同意你 [ 悔棋 ]"}));
    EXPECT_FALSE(window.view.has("button 5 on"));
    window.play(6, 2);
    // With two stones, white has a stone of its own, and the same refusal turns button 5 on.
    ASSERT_TRUE(window.server(200, 113, {kReqTable, 0, 2}));
    EXPECT_TRUE(window.view.has("button 5 on"));
}

TEST(TableRequestHandlers, UndoDoneTakesBackAndReloadsTheBoard)
{
    RequestRoom room;
    RequestWindow window(room);
    window.play(6, 10);
    // The clock stamp after the undo is taken from the fake clock at delivery time, 77000 ms.
    window.clock.milliseconds = 77000;
    ASSERT_TRUE(window.server(200, 114, undoDone(0, 0, 2)));
    EXPECT_EQ(window.model.game().GetMoveCount(), 8);
    EXPECT_EQ(window.model.shownMoves(), 8);
    EXPECT_EQ(window.model.clocks().sideClock(0), 280000);
    EXPECT_EQ(window.model.clocks().clockStamp(), 77000u);
    EXPECT_EQ(window.model.turnChair(), 0);
    // Taking back 2 of 10 moves by the own chair leaves 8 shown with the last at 7,0. The turn
    // returns to chair 0 with mask 1, button 5 comes back on, and sound 17 plays.
    EXPECT_EQ(window.screenCalls(), (Lines{"rebuild shown 8 last 7,0", "mask 1", "button 5 on", "sound 17"}));

    // The opponent's undo leaves it to move; the own colour keeps its stones.
    window.clear();
    ASSERT_TRUE(window.server(200, 114, undoDone(1, 1, 1)));
    // The opponent's single take-back leaves 7 moves with mask 0. It does not re-enable the own
    // undo button.
    EXPECT_EQ(window.screenCalls(), (Lines{"rebuild shown 7 last 6,0", "mask 0", "sound 17"}));

    // A lecture steps back with the orange line when more than one move goes.
    window.play(4, 6);
    ASSERT_TRUE(window.server(200, 114, undoDone(0, 0, 1)));
    ASSERT_TRUE(window.server(200, 114, undoDone(0, 0, 3)));
    // A one-move take-back in the lecture gives no chat line. Taking back 3 moves gives the orange
    // line naming the 2 moves left (6 − 1 − 3).
    EXPECT_EQ(window.view.chat, std::vector<std::u16string>{u"orange 回退到第2步"});
    EXPECT_TRUE(window.view.has("button 7 off"));

    // In review: marks hidden, the seated player keeps placing.
    window.play(6, 6);
    window.model._gameState = 2;
    ASSERT_TRUE(window.server(200, 114, undoDone(0, 1, 2)));
    // In review the offers and marks are hidden before the rebuild. Turn 1 still gives mask 1,
    // because the seated player keeps placing, and no chat line is added.
    EXPECT_EQ(window.view.calls,
              (Lines{"hide offers", "hide marks", "rebuild shown 4 last 3,0", "mask 1", "sound 17"}));
    EXPECT_TRUE(window.view.chat.empty());
}

TEST(TableRequestHandlers, DrawAndCancelRequestsAndTheirRefusals)
{
    for (bool seated : {true, false}) {
        SCOPED_TRACE(seated ? "seated" : "onlooker");
        RequestRoom room;
        RequestWindow window(room, seated);
        window.play(6, 8);
        ASSERT_TRUE(window.server(200, 115, chairPayload(1)));
        ASSERT_TRUE(window.server(200, 120, chairPayload(1)));
        // The draw offer (115) and the cancel request (120) are asked of the seated player only,
        // as questions 0 and 2. Both write a system line for everyone.
        EXPECT_EQ(window.view.only("ask"), seated ? (Lines{"ask 0 0", "ask 2 0"}) : Lines{});
        EXPECT_EQ(window.view.chat, (std::vector<std::u16string>{u"system 乙提议和棋", u"system 乙请求取消本局"}));
        if (seated) {
            window.model.requests().answerQuestion(TableQuestion::Draw, 0, 2); // closed by its timer
            window.model.requests().answerQuestion(TableQuestion::Cancel, 0, 6);
            // Answering the draw with 2, which its timer does, sends a refusal 200/15 [0].
            // Answering the cancel with 6 sends 200/23 [1].
            EXPECT_EQ(window.sent(), (Lines{"200/15 [0]", "200/23 [1]"}));
        }
    }
    for (uint8_t mode : {6, 5}) {
        RequestRoom room;
        RequestWindow window(room);
        window.play(mode, 8);
        ASSERT_TRUE(window.server(200, 116, payload(kReqTable, 2)));
        ASSERT_TRUE(window.server(200, 121, payload(kReqTable, 2)));
        // A refusal turns the refused button back on: button 0 for a draw, button 2 for a cancel.
        // Mode 5 has no cancel, so its cancel refusal turns no button on.
        EXPECT_EQ(window.view.only("button"), mode == 5 ? Lines{"button 0 on"} : (Lines{"button 0 on", "button 2 on"}));
        EXPECT_EQ(window.view.chat,
                  (std::vector<std::u16string>{u"system 对手不同意 [ 和棋 ]", u"system 对手不同意 [ 取消本局 ]"}));
    }
}

TEST(TableRequestHandlers, ChairsAndCountsOutOfRangeCloseTheWindow)
{
    struct Case {
        const char* what;
        uint16_t sub;
        Bytes payload;
    };
    // Every case is a chair outside 0–1, a move count above the 8 on the board, a turn chair other
    // than 0, 1 or 0xFFFF, or a payload too short for its sub.
    const std::vector<Case> cases = {
        {"time added by chair 4", 111, timeAdded(4, 0, 5)},
        {"time added to chair 0xFFFF", 111, timeAdded(0, 0xFFFF, 5)},
        {"undo asked by chair 4", 112, chairPayload(4, 6)},
        {"undo asked in 4 bytes", 112, chairPayload(1)},
        {"undo done by chair 9", 114, undoDone(9, 0, 1)},
        {"undo done with turn 4", 114, undoDone(0, 4, 1)},
        {"undo done of 9 moves out of 8", 114, undoDone(0, 0, 9)},
        {"draw offered by chair 4", 115, chairPayload(4)},
        {"draw offered in 3 bytes", 115, Bytes{kReqTable, 0, 1}},
        {"cancel asked by chair 0x8000", 120, chairPayload(0x8000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestRoom room;
        RequestWindow window(room);
        window.play(6, 8);
        // The handler returns false and asks the room to close the table. The board keeps all 8
        // moves and no question opens.
        EXPECT_FALSE(window.server(200, c.sub, c.payload));
        EXPECT_EQ(room.closed, std::vector<uint16_t>{kReqTable});
        EXPECT_EQ(window.model.game().GetMoveCount(), 8);
        EXPECT_TRUE(window.view.only("ask").empty());
    }
    // The turn may be nobody's.
    RequestRoom room;
    RequestWindow window(room);
    window.play(6, 8);
    // For an undo done, turn 0xFFFF is accepted, and a count equal to the move count empties the
    // board.
    EXPECT_TRUE(window.server(200, 114, undoDone(0, 0xFFFF, 8)));
    EXPECT_EQ(window.model.game().GetMoveCount(), 0);
}

TEST(TableStart, StartOpensThePairingPopupOrTheRulePanelOnTheRightBlock)
{
    RuleFields roomFields;
    roomFields.mode = 1;
    roomFields.rule = 2;
    roomFields.kind = 1;
    roomFields.mainMinutes = 15;
    roomFields.wagerKind = 1;
    roomFields.wager = 300;
    // The room's block has mode 1, a wager and the room opening flag. The user-match case shows
    // which of these are changed when the block is rebuilt.
    roomFields.options = kOptionRoomOpeningFlag | kOptionNoSpectatorChat;
    const TableRuleBlock roomBlock = ruleBlockOf(namedRuleBytes(roomFields, u"房间桌"));

    // Rooms of kind 1 and 2 open the rated-game panel once, not the rule panel.
    for (uint16_t kind : {1, 2}) {
        RequestRoom room;
        room.kind = kind;
        RequestWindow window(room);
        window.model.requests().openStartPanel();
        EXPECT_EQ(room.ratedPanels, 1);
        EXPECT_TRUE(window.view.only("rule panel").empty());
    }
    {
        // A user-match room rebuilds the block from the room's.
        RequestRoom room;
        // With server kind 7 the block is rebuilt from the room's. Mode 3 replaces the room's 1.
        // The rule, main minutes, name and opening flag come from the room. The table's own
        // per-move limit (40) stays. The first mover goes back to chair 0 and the wager is
        // cleared.
        room.server.serverKind = 7;
        RequestWindow window(room);
        window.model.setRoomRules(roomBlock);
        window.model._rules.perMoveLimit = 40;
        window.model._rules.firstMoverChair = 1;
        window.model.requests().openStartPanel();
        const TableRuleBlock& r = window.model.rules();
        EXPECT_EQ(+r.gameMode, 3);
        EXPECT_EQ(+r.rule, 2);
        EXPECT_EQ(+r.mainMinutes, 15);
        EXPECT_EQ(+r.perMoveLimit, 40);
        EXPECT_EQ(+r.firstMoverChair, 0);
        EXPECT_EQ(+r.openingFlag, 1);
        EXPECT_EQ(+r.wagerKind, 0);
        EXPECT_EQ(+r.wagerAmount, 0);
        EXPECT_EQ(ruleBlockName(r), u"房间桌");
        EXPECT_EQ(window.view.only("rule panel"), Lines{"rule panel 2 match"});
    }
    {
        // No rule yet: the room's block whole; a chosen rule stays.
        RequestRoom room;
        RequestWindow window(room);
        window.model.setRoomRules(roomBlock);
        window.model.requests().openStartPanel();
        EXPECT_EQ(+window.model.rules().wagerAmount, 300);
        EXPECT_EQ(window.view.only("rule panel"), Lines{"rule panel 2"});
        // Once a rule is set on the table, opening Start again shows that rule (7) instead of the
        // room's (2).
        window.model._rules.rule = 7;
        window.model.requests().openStartPanel();
        EXPECT_EQ(window.view.only("rule panel"), (Lines{"rule panel 2", "rule panel 7"}));
    }
}

TEST(TableStart, ApplyRuleOptionsSendsReadyWithTwoZeroBytesAndTheBlock)
{
    RuleFields fields;
    fields.mode = 6;
    fields.rule = 7;
    const TableRuleBlock block = ruleBlockOf(namedRuleBytes(fields, u"新桌"));
    {
        RequestRoom room;
        RequestWindow window(room);
        window.clear();
        window.model.requests().applyRuleOptions(block);
        // The ready message is class 100, sub 2. After its first four bytes come the table id, two
        // zero bytes and then the rule block's bytes unchanged, and the new rule is stored on the
        // model.
        ASSERT_EQ(room.sentLines(), Lines{"100/2 (115)"});
        const Bytes& body = room.sent[0].body;
        EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 8), (Bytes{kReqTable, 0, 0, 0}));
        EXPECT_EQ(Bytes(body.begin() + 8, body.end()), namedRuleBytes(fields, u"新桌"));
        EXPECT_EQ(+window.model.rules().rule, 7);
    }
    {
        // While a game runs nothing changes.
        RequestRoom room;
        RequestWindow window(room);
        window.play(6, 2);
        window.model.requests().applyRuleOptions(block);
        EXPECT_TRUE(room.sent.empty());
        // During a game nothing is sent, and the rules stay those of the started game (rule 6).
        EXPECT_EQ(+window.model.rules().rule, 6);
    }
    {
        // Without the own user item nothing goes out.
        RequestRoom room;
        RequestView view;
        FakeClock clock;
        // This model never received the user records. Without the own user's item, applying the
        // rules sends nothing.
        TestModel bare(nullptr, view, clock);
        bare.setRoom(&room);
        bare.setTableId(kReqTable);
        bare.requests().applyRuleOptions(block);
        EXPECT_TRUE(room.sent.empty());
    }
}
