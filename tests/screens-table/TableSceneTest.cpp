// The game scene of a window that opens on a running or finished game: the
// checks of the whole scene, what it restores and the questions, lines and
// controls it gives the seated player and the onlooker.

#include "screens/table/OpeningRules.h"
#include "tests/screens-table/TableRulesFixture.h"

using namespace tabletest;

namespace {

// Feeds the table window a serialized game scene through its server handler and checks what the
// model restores and what the view records, and how answers to questions go out. Each case builds
// a fresh RulesRoom and RulesWindow opened for one chair. It fills SceneFields starting from
// runningScene, turns them into bytes with sceneBytes and passes them to window.server. Afterwards
// the model holds the rules, clocks, offers and seats, and the view's calls, texts and questions
// show what the player sees. The chair given to open sets the role: 0 or 1 is a seated player and
// 0xFFFF is an onlooker. A refused scene makes the window ask the room to close its table.
constexpr uint16_t kSceneTable = 4;

// Base scene for the cases: its table matches the window opened on kSceneTable, with mode 6 and
// rule 2, and each case changes single fields from here so a failure points at the field under
// test.
SceneFields runningScene()
{
    SceneFields scene;
    scene.table = kSceneTable;
    scene.rules.mode = 6;
    scene.rules.rule = 2;
    return scene;
}

// True only when some view text equals text exactly; a longer line that merely contains it does
// not count.
bool hasText(const RulesView& view, const std::u16string& text)
{
    return std::find(view.texts.begin(), view.texts.end(), text) != view.texts.end();
}

} // namespace

// A full scene read by an onlooker. The byte size is asserted before anything else, so a change in
// sceneBytes' layout fails on the size rather than as odd field values.
TEST(TableGameScene, RestoresTheRulesClocksOffersAndSeatsOfA341ByteScene)
{
    RulesRoom room;
    RulesWindow window(room, kSceneTable);
    window.open(0xFFFF);
    // Shown moves are set to 4 before the scene arrives; afterwards model.shownMoves() is 5, so
    // the scene, not this earlier call, decides the value.
    window.model._game.setShownMoves(4);
    SceneFields scene = runningScene();
    scene.blackSide = 1;
    scene.turnChair = 1;
    scene.offerCount = 2;
    // Two fifth-move offers; the view lists them as "offers 3,4 14,0" and they become the game's
    // mark list, the second with x 14.
    scene.offers = {{3, 4}, {14, 0}};
    scene.seatNames[0] = u"甲";
    scene.seatNames[1] = u"乙方棋手";
    scene.dans[1] = 6;
    scene.result = 1;
    // Forty units fill the name, so the reader has to stop at the field's end; ruleBlockName must
    // return all 40 units.
    scene.tableName = std::u16string(40, u'桌'); // the whole field, no NUL
    const Bytes bytes = sceneBytes(scene);
    ASSERT_EQ(bytes.size(), 341u);
    // server returns true when the scene is taken and false when it is refused.
    ASSERT_TRUE(window.server(100, 102, bytes));

    const TestModel& model = window.model;
    EXPECT_EQ(+model.gameState(), 1);
    EXPECT_EQ(+model.rules().rule, 2);
    EXPECT_EQ(ruleBlockName(model.rules()), std::u16string(40, u'桌'));
    EXPECT_EQ(model.blackSide(), 1);
    EXPECT_EQ(model.turnChair(), 1);
    // The unset clock fields come from sceneBytes' defaults: side 0 has 300000 ms; side 1 has
    // 240000 ms, a 20000 ms move clock, time phase 2 and 4 byoyomi moves left.
    EXPECT_EQ(model.clocks().sideClock(0), 300000);
    EXPECT_EQ(model.clocks().sideClock(1), 240000);
    EXPECT_EQ(model.clocks().moveClock(1), 20000);
    EXPECT_EQ(+model.clocks().timePhase(1), 2);
    EXPECT_EQ(model.clocks().byoyomiMovesLeft(1), 4);
    EXPECT_EQ(model.seriesScore(0), 3);
    // The clock stamp is the window's clock value at the moment the scene was read.
    EXPECT_EQ(model.clocks().clockStamp(), window.clock.milliseconds);
    EXPECT_EQ(+model.opening().offerCount(), 2);
    // The limit is 5 while offerCount is 2, so the limit is a separate field from the number of
    // offers carried. The view's "count 5" line shows the limit.
    EXPECT_EQ(+model.opening().limit(), 5);
    EXPECT_EQ(model.seatName(1), u"乙方棋手");
    EXPECT_EQ(+model.seatDan(1), 6);
    EXPECT_EQ(+model.result(), 1);
    // The offers land on the board as marks in the order given; index 1 is the {14, 0} offer.
    ASSERT_EQ(model.game().GetMarkList().GetSize(), 2);
    EXPECT_EQ(+model.game().GetMarkList().GetAt(1)->x, 14);
    EXPECT_EQ(+model.shownMoves(), 5);

    const RulesView& view = window.view;
    EXPECT_TRUE(view.has("offers 3,4 14,0"));
    EXPECT_TRUE(view.has("count 5"));
    // The scene also plays sound 16 and sets bet stage 4; the view records both as text lines.
    EXPECT_TRUE(view.has("sound 16"));
    EXPECT_TRUE(view.has("bet stage 4"));
    // Result 1: side 1 (black here) won.
    EXPECT_EQ(view.only("mark"), (Lines{"mark 1 status_black_win.png", "mark 0 status_white_lose.png"}));
    // An onlooker: analysis on, the bet button in the free mode hidden, no
    // questions, no wager line, no panel.
    EXPECT_TRUE(view.has("button 10 on"));
    EXPECT_TRUE(view.has("show 11 off"));
    // An onlooker gets no ask lines, because questions reopen only for a seated player.
    EXPECT_TRUE(view.only("ask").empty());
    EXPECT_TRUE(view.only("rule panel").empty());
}

// Each bad scene must be refused and the room asked to close exactly table kSceneTable. The model
// must keep its values from before the scene: game state 4 and rule 0.
TEST(TableGameScene, RefusesAnEvenShortOrOutOfRangeSceneAndClosesTheWindow)
{
    struct Case {
        const char* what;
        SceneFields scene;
        int resize;
    };
    std::vector<Case> cases;
    // Cases with a resize cut the full bytes to an even length short of the scene. A resize of -1
    // keeps the full length, and only one field is out of range.
    cases.push_back({"338 bytes", runningScene(), 338});
    cases.push_back({"336 bytes", runningScene(), 336});
    SceneFields black = runningScene();
    black.blackSide = 2;
    cases.push_back({"black side 2", black, -1});
    SceneFields turn = runningScene();
    turn.turnChair = 4;
    cases.push_back({"turn chair 4", turn, -1});
    SceneFields offer = runningScene();
    // x 15 lies one past the highest coordinate, 14, that the edge case below gets accepted.
    offer.offers = {{7, 7}, {15, 3}};
    cases.push_back({"offer at 15,3", offer, -1});
    SceneFields many = runningScene();
    // Twenty-one offers against a cap of 20, with offerCount left as in runningScene; the next
    // case raises only the count to 21.
    many.offers.assign(21, {1, 1});
    cases.push_back({"21 offers", many, -1});
    SceneFields count = runningScene();
    count.offerCount = 21;
    cases.push_back({"N 21", count, -1});
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(0);
        Bytes bytes = sceneBytes(c.scene);
        // bytes.resize truncates here, since every resize in these cases is shorter than the
        // scene.
        if (c.resize >= 0) bytes.resize(size_t(c.resize), 0);
        EXPECT_FALSE(window.server(100, 102, bytes)) << c.what;
        // closed collects the tables the window asked the room to close; one refused scene gives
        // exactly one entry.
        EXPECT_EQ(room.closed, std::vector<uint16_t>{kSceneTable}) << c.what;
        EXPECT_EQ(+window.model.gameState(), 4) << c.what;
        EXPECT_EQ(+window.model.rules().rule, 0) << c.what;
    }
    // With the limits themselves the scene is taken.
    SceneFields edge = runningScene();
    // Exactly 20 offers at 14,14, a count of 20 and turn chair 0xFFFF sit on the accepted side of
    // the limits that the cases above cross.
    edge.offers.assign(20, {14, 14});
    edge.offerCount = 20;
    edge.turnChair = 0xFFFF;
    RulesRoom room;
    RulesWindow window(room, kSceneTable);
    window.open(0);
    EXPECT_TRUE(window.server(100, 102, sceneBytes(edge)));
    EXPECT_TRUE(room.closed.empty());
}

// Pending requests are read per chair, and a seated player is asked only about the other chair's
// requests.
TEST(TableGameScene, PendingRequestsOfTheOtherChairReopenTheirQuestionsForTheSeatedPlayerOnly)
{
    struct Case {
        const char* what;
        uint16_t chair;
        uint16_t pending[2];
        Lines asks;
    };
    // pending[i] is chair i's request mask. Bit 1 asks the draw (ask 0) and bit 2 asks the undo to
    // undoMove (ask 1 9); mask 7 also gives ask 2, the cancel. With {1, 0}, chair 0 sees its own
    // offer and gets no ask, and the onlooker gets none even with both masks at 7.
    const Case cases[] = {
        {"draw from chair 1", 0, {0, 1}, {"ask 0 0"}},
        {"own draw offer", 0, {1, 0}, {}},
        {"undo from chair 0", 1, {2, 0}, {"ask 1 9"}},
        {"all three", 1, {7, 0}, {"ask 0 0", "ask 1 9", "ask 2 0"}},
        {"onlooker", 0xFFFF, {7, 7}, {}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(c.chair);
        SceneFields scene = runningScene();
        scene.pending[0] = c.pending[0];
        scene.pending[1] = c.pending[1];
        // undoMove is the move the undo question names; it appears as the second number of "ask 1
        // 9" and in the question text.
        scene.undoMove = 9;
        ASSERT_TRUE(window.server(100, 102, sceneBytes(scene))) << c.what;
        EXPECT_EQ(window.view.only("ask"), c.asks) << c.what;
    }
    RulesRoom room;
    RulesWindow window(room, kSceneTable);
    // Chair 1 with chair 0's mask 7 checks the wording of all three questions and the order in
    // which they are asked.
    window.open(1);
    SceneFields scene = runningScene();
    scene.pending[0] = 7;
    scene.undoMove = 9;
    ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
    EXPECT_EQ(window.view.questions,
              (std::vector<std::u16string>{u"对手请求 [ 和棋 ] 你是否同意？", u"对手请求 [ 悔棋到第9步 ]你是否同意？",
                                           u"对手请求 [ 取消本局 ] 你是否同意？"}));
}

// The seated player's controls come from whose turn it is, the swap flags, the player's own
// opening state, and the mode and rule.
TEST(TableGameScene, GivesTheSeatedPlayerHisControlsByTurnSwapFlagsAndMode)
{
    struct Case {
        const char* what;
        uint16_t chair, turn;
        uint8_t mode, rule, maySwap[2], ownOpening;
        Lines expected; // in order, among the buttons, step back and mask
    };
    // Each expected list is the exact order of the window's control calls, so reordering its
    // updates fails here. In the lecture case (mode 4) button 8 is set on and later off, and step
    // back is shown.
    const Case cases[] = {
        {"own turn, may swap",
         0,
         0,
         6,
         2,
         {1, 0},
         1,
         {"button 1 off", "show 11 off", "button 2 on", "button 8 on", "button 7 off", "button 5 on", "button 0 on",
          "button 3 on", "button 10 off", "button 4 on", "show 9 off", "mask 1"}},
        {"other's turn, rule 5",
         0,
         1,
         6,
         5,
         {1, 1},
         1,
         {"button 1 off", "show 11 off", "button 2 on", "button 8 on", "button 7 off", "button 5 off", "button 0 on",
          "button 3 on", "button 10 off", "button 4 off", "show 9 on"}},
        {"own turn, swap flag of the other side",
         1,
         1,
         5,
         8,
         {1, 0},
         0,
         {"button 1 off", "show 11 off", "button 2 off", "button 8 off", "button 7 off", "button 5 off", "button 0 on",
          "button 3 on", "button 10 off", "button 4 off", "show 9 on", "mask 1"}},
        {"lecture",
         0,
         0,
         4,
         6,
         {0, 0},
         0,
         {"button 1 off", "show 11 off", "button 2 on", "button 8 on", "button 4 off", "button 7 off", "button 0 off",
          "button 3 off", "button 5 off", "step back on", "button 8 off", "button 10 off", "mask 1"}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(c.chair);
        SceneFields scene = runningScene();
        scene.turnChair = c.turn;
        scene.rules.mode = c.mode;
        scene.rules.rule = c.rule;
        scene.maySwap[0] = c.maySwap[0];
        scene.maySwap[1] = c.maySwap[1];
        // openingStates is indexed by chair & 1, so the case sets the opening state of the
        // player's own side.
        scene.openingStates[c.chair & 1] = c.ownOpening;
        ASSERT_TRUE(window.server(100, 102, sceneBytes(scene))) << c.what;
        Lines controls;
        // Only calls starting with button, show, step or mask are kept; rfind(prefix, 0) == 0
        // tests for a starting prefix.
        for (const std::string& call : window.view.calls)
            if (call.rfind("button", 0) == 0 || call.rfind("show", 0) == 0 || call.rfind("step", 0) == 0 ||
                call.rfind("mask", 0) == 0)
                controls.push_back(call);
        // The management buttons follow; they are not part of the case.
        EXPECT_EQ(controls, c.expected) << c.what;
    }
}

// Writes the line announcing the number of fifth-move points only for certain modes and rules.
TEST(TableGameScene, WritesTheFifthMoveLineOnlyForItsModesAndRules)
{
    struct Case {
        uint8_t mode, rule, announced, count;
        bool line;
    };
    // In these cases the line appears for mode 3 rule 1, mode 5 rule 3, mode 6 rule 30 and mode 7
    // rule 1. It needs announced set and a non-zero count. Mode 0, mode 4 with rule 3, and mode 6
    // with rule 2 give no line. The text carries the count, 3.
    const Case cases[] = {
        {3, 1, 1, 3, true},  {5, 3, 1, 3, true},  {6, 30, 1, 3, true}, {7, 1, 1, 3, true},  {6, 1, 0, 3, false},
        {6, 1, 1, 0, false}, {0, 1, 1, 3, false}, {6, 2, 1, 3, false}, {4, 3, 1, 3, false},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(0xFFFF);
        SceneFields scene = runningScene();
        scene.rules.mode = c.mode;
        scene.rules.rule = c.rule;
        scene.announced = c.announced;
        scene.offerCount = c.count;
        ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
        EXPECT_EQ(hasText(window.view, u"本局要求的第五手打点数目为3"), c.line)
            << +c.mode << " " << +c.rule << " " << +c.announced << " " << +c.count;
    }
}

// Onlooker texts are compared whole, so any extra line would fail a case.
TEST(TableGameScene, WritesTheWagerLinesForTheSeatedPlayerAndTheOpeningRecordByRule)
{
    struct Case {
        uint8_t rule, swapped[2];
        std::vector<std::u16string> lines;
    };
    // Rule 1 with both flags gives one line, after the third hand. Rule 3 gives two lines, after
    // the third and fourth hands. Rule 7 gives a line after the first hand and rule 8 after the
    // fifth. Rules 2 and 6 give none.
    const Case cases[] = {
        {1, {1, 1}, {u"第三手棋后黑白交换了"}},
        {2, {0, 1}, {}},
        {3, {1, 1}, {u"第三手棋后黑白交换了", u"第四手棋后黑白交换了"}},
        {7, {1, 0}, {u"第一手棋后黑白交换了"}},
        {8, {0, 1}, {u"第五手棋后黑白交换了"}},
        {6, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(0xFFFF);
        SceneFields scene = runningScene();
        scene.rules.rule = c.rule;
        scene.swapped[0] = c.swapped[0];
        scene.swapped[1] = c.swapped[1];
        ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
        EXPECT_EQ(window.view.texts, c.lines) << +c.rule;
    }
    // The wager lines go to the seated player of a running game.
    for (uint8_t kind : {uint8_t(1), uint8_t(2)}) {
        for (uint16_t chair : {uint16_t(0), uint16_t(0xFFFF)}) {
            RulesRoom room;
            RulesWindow window(room, kSceneTable);
            window.open(chair);
            SceneFields scene = runningScene();
            scene.rules.wagerKind = kind;
            scene.rules.wager = 1200;
            ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
            std::vector<std::u16string> expected;
            if (chair == 0)
                expected.push_back(
                    kind == 1 ? u"本局双方各挂彩头1200银两！获胜者赢得税后全部彩头，和棋或者对局取消则退还彩头。"
                              : u"本局指导费为1200银两！");
            EXPECT_EQ(window.view.texts, expected) << +kind << " " << chair;
        }
    }
}

TEST(TableGameScene, TheRecordOfRules4And5NamesTheChairsWithCircledDigits)
{
    // Decision 0 or 1 names the chair of each step, so steps 1 and 4 go to the first name and
    // steps 2 and 3 to the second. The trailing 9s do not appear in the record.
    const uint8_t decisions[6] = {0, 1, 1, 0, 9, 9};
    EXPECT_EQ(opening::recordLine(5, decisions, u"甲", u"乙"), u"连换规则 开局纪录: [甲] ①④\n [乙] ②③");
    EXPECT_EQ(opening::recordLine(4, decisions, u"甲", u"乙"), u"塔拉-山口规则 开局纪录: [甲] ①④\n [乙] ②③");
    // Rule 2 keeps no opening record and gives an empty string.
    EXPECT_EQ(opening::recordLine(2, decisions, u"甲", u"乙"), u"");

    // Without both chair users the names are the scene's seats, read within
    // their 11 units even when the field has no NUL.
    RulesRoom room;
    RulesWindow window(room, kSceneTable);
    window.open(0xFFFF);
    SceneFields scene = runningScene();
    scene.rules.rule = 5;
    std::copy(std::begin(decisions), std::end(decisions), scene.decisions);
    // seatNamesFull fills both name fields to their 11 units with no NUL. The expected text shows
    // the filler as A, with the first seat's 甲 at its start.
    scene.seatNamesFull = true;
    scene.seatNames[0] = u"甲";
    ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
    ASSERT_EQ(window.view.texts.size(), 1u);
    EXPECT_EQ(window.view.texts[0], u"连换规则 开局纪录: [甲AAAAAAAAAA] ①④\n [AAAAAAAAAAA] ②③");
}

// After a finished game the rule panel is shown only to the seated player.
TEST(TableGameScene, AFinishedSceneWithARuleShowsTheSeatedPlayerThePanel)
{
    struct Case {
        uint16_t chair;
        uint8_t state, rule;
        bool panel;
    };
    // Only seated chair 0 with state 2 and a non-zero rule gets the panel; state 1, rule 0 or the
    // onlooker get none.
    const Case cases[] = {{0, 2, 3, true}, {0, 2, 0, false}, {0, 1, 3, false}, {0xFFFF, 2, 3, false}};
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(c.chair);
        SceneFields scene = runningScene();
        scene.state = c.state;
        scene.rules.rule = c.rule;
        // Result 2 puts the draw pictures on both sides, whatever the chair or state.
        scene.result = 2;
        ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
        EXPECT_EQ(window.view.has("rule panel " + std::to_string(c.rule)), c.panel) << c.chair << " " << +c.state;
        EXPECT_EQ(window.view.only("mark"), (Lines{"mark 0 status_black_draw.png", "mark 1 status_white_draw.png"}));
    }
}

// Answering a question sends exactly one message to the room.
TEST(TableAnswerQuestions, YesAgreesAndNoOrTheTimersCloseRefuses)
{
    struct Case {
        TableQuestion question;
        uint8_t move;
        int result;
        uint16_t sub;
        Bytes data;
    };
    // Result 6 agrees; 7 and 2 both refuse. Each message is 200, the question's sub id (15 draw,
    // 13 undo, 23 cancel), the table, and then the data: 1 or 0, with the undo's move 12 in front.
    const Case cases[] = {
        {TableQuestion::Draw, 0, 6, 15, {1}},      {TableQuestion::Draw, 0, 7, 15, {0}},
        {TableQuestion::Draw, 0, 2, 15, {0}},      {TableQuestion::Undo, 12, 6, 13, {12, 1}},
        {TableQuestion::Undo, 12, 7, 13, {12, 0}}, {TableQuestion::Undo, 12, 2, 13, {12, 0}},
        {TableQuestion::Cancel, 0, 6, 23, {1}},    {TableQuestion::Cancel, 0, 2, 23, {0}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(0);
        // sent is cleared after open, so only the answer's message is counted.
        room.sent.clear();
        window.model.requests().answerQuestion(c.question, c.move, c.result);
        ASSERT_EQ(room.sent.size(), 1u);
        Bytes expected;
        put16(expected, 200);
        put16(expected, c.sub);
        put16(expected, kSceneTable);
        EXPECT_EQ(room.sent[0].body, expected + c.data) << c.sub << " " << c.result;
    }
}

// When stones are already on the board, the other side's opening state is turned into the last
// opening action.
TEST(TableGameScene, StonesOnTheBoardTurnTheOtherSidesOpeningStateIntoTheLastOpeningAction)
{
    struct Case {
        uint8_t mode, otherState, action;
        bool stones;
    };
    // In mode 6 with a stone on the board, the other side's state s becomes action 4 - s (1→3,
    // 2→2, 3→1, 4→0). Mode 3, or an empty board, keeps the state as read.
    const Case cases[] = {
        {6, 1, 3, true},  {6, 2, 2, true}, {6, 3, 1, true},
        {6, 4, 0, true},  {3, 1, 1, true}, // match games keep the state as read
        {6, 1, 1, false}, // no stones yet: the state as read
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kSceneTable);
        window.open(0);
        // A single black stone at 7,7, placed before the scene arrives, is enough to count as
        // stones on the board.
        if (c.stones) window.model._game.logic().PlaceStone(7, 7, 1);
        SceneFields scene = runningScene();
        scene.rules.mode = c.mode;
        // For the window opened on chair 0, openingStates[1] is the other side.
        scene.openingStates[1] = c.otherState;
        ASSERT_TRUE(window.server(100, 102, sceneBytes(scene)));
        EXPECT_EQ(+window.model.opening().lastAction(), c.action) << +c.mode << " " << +c.otherState << " " << c.stones;
    }
}
