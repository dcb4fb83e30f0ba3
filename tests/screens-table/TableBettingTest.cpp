// The betting messages of a table window: stages with their panel calls and
// chat lines, the stake list and the new stake with their bounds, the badge,
// and the own stake request with its refusals.

#include "TableFixture.h"

using namespace tabletest;

namespace {

// Every payload, the window and each expected entry of room.closed name this table id.
constexpr uint16_t kBetTable = 6;
// A bettor id other than kOwnId, so a stake from it counts as someone else's when the badge is
// decided.
constexpr uint32_t kOtherBettor = 777;

// A 28-byte stake record of game 145.
Bytes stakeRecord(const std::u16string& nick, uint8_t stage, uint8_t option, int32_t stake, bool nul = true)
{
    // A short nickname is padded and a long one cut to 22 bytes. For u"押注者" with its NUL that is 8
    // bytes plus 14 zeros. Eleven units without a NUL fill the field exactly. The stage byte
    // follows at 22, the option at 23 and the stake at 24, for 28 bytes in all.
    Bytes bytes = utf16(nick, nul);
    bytes.resize(22, 0);
    bytes.push_back(stage);
    bytes.push_back(option);
    // The cast keeps the bit pattern, so a negative stake is written as its two's-complement word.
    put32(bytes, uint32_t(stake));
    return bytes;
}

// Game 146: table id, bettor id, the stake record, then the stage's three totals.
Bytes newStake(uint32_t bettor, uint8_t stage, uint8_t option, int32_t stake, int32_t t0, int32_t t1, int32_t t2)
{
    // The table id takes 2 bytes and the bettor 4, the record 28 and the three totals 12, which
    // makes the 46 bytes that sub 146 must have.
    Bytes bytes = payload(kBetTable, 2);
    put32(bytes, bettor);
    bytes = bytes + stakeRecord(u"押注者", stage, option, stake);
    for (int32_t total : {t0, t1, t2}) put32(bytes, uint32_t(total));
    return bytes;
}

// Opens the window either seated at chair 0 with status 4, or as an onlooker whose first watched
// table is this one. It then forces the game mode and empties the view's records, so each test
// sees only what its own messages cause.
struct BetWindow : Window {
    explicit BetWindow(FakeRoom& room, uint8_t mode = 3, bool seated = false) : Window(room, kBetTable)
    {
        if (seated) {
            openSeated(0, 4);
        } else {
            UserFields own;
            own.userId = kOwnId;
            own.watched[0] = kBetTable;
            open({own});
        }
        // The mode is written straight into the model's rules once the window is open; the cases
        // below use modes 0 to 7.
        model._rules.gameMode = mode;
        view.calls.clear();
        view.texts.clear();
    }
};

} // namespace

// Sub 140 sets stage 0, 141 stage 1, 142 stage 2, 144 stage 3 and 143 stage 4. Each step must
// leave its own panel call. Only onlookers in modes 0, 2, 3 and 5 get chat lines; the other modes
// and a seated player get none.
TEST(TableBetting, StagesMoveThePanelAndOnlyOnlookersOfAnnouncedModesReadThem)
{
    struct Case {
        uint8_t mode;
        bool seated;
        bool lines;
    };
    const Case cases[] = {
        {0, false, true},  {2, false, true},  {3, false, true},  {5, false, true}, {1, false, false},
        {4, false, false}, {6, false, false}, {7, false, false}, {3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.seated ? " seated" : " watching"));
        FakeRoom room;
        BetWindow window(room, c.mode, c.seated);
        // A stage message is only the 2-byte table id.
        const Bytes id = payload(kBetTable, 2);
        ASSERT_TRUE(window.server(200, 140, id));
        EXPECT_EQ(window.model.bets().betStage(), 0);
        ASSERT_TRUE(window.server(200, 141, id));
        EXPECT_EQ(window.model.bets().betStage(), 1);
        ASSERT_TRUE(window.server(200, 142, id));
        EXPECT_EQ(window.model.bets().betStage(), 2);
        // 144 is sent before 143 because it is the one that yields stage 3.
        ASSERT_TRUE(window.server(200, 144, id));
        EXPECT_EQ(window.model.bets().betStage(), 3);
        ASSERT_TRUE(window.server(200, 143, id));
        EXPECT_EQ(window.model.bets().betStage(), 4);

        const Lines panel = {"reset bets", "bet stage 0", "bet stage 1", "bet stage 2", "bet stage 3", "bet stage 4"};
        Lines seen;
        for (const std::string& call : window.view.calls)
            if (call == "reset bets" || call.rfind("bet stage", 0) == 0) seen.push_back(call);
        EXPECT_EQ(seen, panel);

        std::vector<std::u16string> lines;
        for (const std::u16string& text : window.view.texts) lines.push_back(text);
        // Five stage messages give four chat lines in this order.
        if (c.lines) {
            const std::vector<std::u16string> expected = {
                u"本局胜负竞猜第一阶段(0-15手)开始了,欢迎大家参与.",
                u"本局胜负竞猜第二阶段(16-30手)开始了,欢迎大家参与.",
                u"本局胜负竞猜第二阶段结束了.",
                u"本局胜负竞猜取消了.所有竞猜金额已经退还.",
            };
            EXPECT_EQ(lines, expected);
        } else {
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_TRUE(room.closed.empty());
    }
}

// Each size is one off a legal one. A stage message must be exactly 2 bytes. A list must be 2 plus
// a whole number of 28-byte records, so 31 fails and so does 57, one short of two records. A new
// stake must be 46 bytes. The stage stays at 4, the value the window has before any stage message.
TEST(TableBetting, MisfitStageAndListMessagesCloseTheWindow)
{
    struct Case {
        uint16_t sub;
        size_t size;
    };
    for (const Case c : {Case{140, 3}, Case{143, 1}, Case{145, 31}, Case{145, 2 + 28 + 27}, Case{146, 45}}) {
        SCOPED_TRACE(std::to_string(c.sub) + " of " + std::to_string(c.size));
        FakeRoom room;
        BetWindow window(room);
        EXPECT_FALSE(window.server(200, c.sub, payload(kBetTable, c.size)));
        EXPECT_EQ(room.closed, std::vector<uint16_t>{kBetTable});
        EXPECT_EQ(window.model.bets().betStage(), 4);
    }
}

TEST(TableBetting, StakeListAddsUpPerStageInSixtyFourBitsAndStopsAtABadRecord)
{
    FakeRoom room;
    BetWindow window(room);
    // Stage 1 is set first, so the list's panel redraw shows "bet stage 1".
    ASSERT_TRUE(window.server(200, 141, payload(kBetTable, 2)));
    window.view.calls.clear();

    // One record in 30 bytes; an 11-unit nickname without NUL is read whole.
    ASSERT_TRUE(
        window.server(200, 145, payload(kBetTable, 2) + stakeRecord(u"十一个字的昵称一二三四", 0, 2, 300, false)));
    // One record makes 2 + 28 = 30 bytes.
    ASSERT_EQ(window.view.stakes.size(), 1u);
    EXPECT_EQ(window.view.stakes[0].nickname, u"十一个字的昵称一二三四");
    // List records carry no user id, so each entry shows 0.
    EXPECT_EQ(window.view.stakes[0].userId, 0u);
    // A list resets the panel, redraws the current stage, then adds one "stake stage/option
    // amount" call per record.
    EXPECT_EQ(window.view.calls, (Lines{"reset bets", "bet stage 1", "stake 0/2 300"}));
    EXPECT_EQ(window.model.bets().stakeTotal(0, 2), 300);

    // A new list starts from zero; two stakes near the i32 top add up past it.
    window.view.stakes.clear();
    // This list is 2 + 3 × 28 = 86 bytes. The earlier 300 on (0, 2) is gone, and 2 × 2147483647 =
    // 4294967294 only fits because totals are kept in 64 bits.
    const Bytes list = payload(kBetTable, 2) + stakeRecord(u"甲", 1, 0, INT32_MAX) +
        stakeRecord(u"乙", 1, 0, INT32_MAX) + stakeRecord(u"丙", 0, 1, 100);
    ASSERT_TRUE(window.server(200, 145, list));
    EXPECT_EQ(window.model.bets().stakeTotal(0, 2), 0);
    EXPECT_EQ(window.model.bets().stakeTotal(1, 0), 2 * int64_t(INT32_MAX));
    EXPECT_EQ(window.model.bets().stakeTotal(0, 1), 100);
    ASSERT_EQ(window.view.stakes.size(), 3u);
    // Each entry carries the stage totals as they stood after its own record, so the second one
    // already holds both big stakes.
    EXPECT_EQ(window.view.stakes[1].totals[0], 2 * int64_t(INT32_MAX));
    EXPECT_TRUE(room.closed.empty());

    // Stage 2 or option 3 ends the list with failure; the records before stay.
    for (const Bytes& bad : {stakeRecord(u"坏", 2, 0, 50), stakeRecord(u"坏", 0, 3, 50)}) {
        FakeRoom badRoom;
        BetWindow badWindow(badRoom);
        EXPECT_FALSE(badWindow.server(
            200, 145, payload(kBetTable, 2) + stakeRecord(u"甲", 0, 0, 100) + bad + stakeRecord(u"乙", 0, 1, 100)));
        EXPECT_EQ(badRoom.closed, std::vector<uint16_t>{kBetTable});
        EXPECT_EQ(badWindow.model.bets().stakeTotal(0, 0), 100);
        EXPECT_EQ(badWindow.model.bets().stakeTotal(0, 1), 0);
        EXPECT_EQ(badWindow.view.stakes.size(), 1u);
    }
}

TEST(TableBetting, NewStakeReplacesTheStageTotalsAndLightsTheBadgeForOthersOnly)
{
    FakeRoom room;
    BetWindow window(room);
    // Stage 0 is open, while the stakes below are for stage 1.
    ASSERT_TRUE(window.server(200, 140, payload(kBetTable, 2)));

    // The three totals replace stage 1's totals as sent, including -1 and INT32_MIN. The record's
    // own stake of 100 is not added on top.
    ASSERT_TRUE(window.server(200, 146, newStake(kOtherBettor, 1, 2, 100, -1, INT32_MIN, 700)));
    EXPECT_EQ(window.model.bets().stakeTotal(1, 0), -1);
    EXPECT_EQ(window.model.bets().stakeTotal(1, 1), int64_t(INT32_MIN));
    EXPECT_EQ(window.model.bets().stakeTotal(1, 2), 700);
    ASSERT_EQ(window.view.stakes.size(), 1u);
    EXPECT_EQ(window.view.stakes[0].userId, kOtherBettor);
    EXPECT_EQ(window.view.stakes[0].nickname, u"押注者");
    EXPECT_EQ(window.view.stakes[0].totals[1], int64_t(INT32_MIN));
    // Someone else's stake with the panel closed lights the badge once.
    EXPECT_EQ(window.view.only("bet badge").size(), 1u);

    window.view.calls.clear();
    ASSERT_TRUE(window.server(200, 146, newStake(kOwnId, 0, 0, 300, 300, 0, 0)));
    EXPECT_FALSE(window.view.has("bet badge")) << "the own stake";
    window.view.betPanelOpen = true;
    ASSERT_TRUE(window.server(200, 146, newStake(kOtherBettor, 0, 1, 100, 300, 100, 0)));
    EXPECT_FALSE(window.view.has("bet badge")) << "the panel is open";
    // One "stake" call per new-stake message since the calls were cleared, badge or not.
    EXPECT_EQ(window.view.only("stake").size(), 2u);

    // A bad stage or option closes the window before any entry or badge is made.
    for (const Bytes& bad : {newStake(kOtherBettor, 2, 0, 100, 1, 1, 1), newStake(kOtherBettor, 0, 3, 100, 1, 1, 1)}) {
        FakeRoom badRoom;
        BetWindow badWindow(badRoom);
        EXPECT_FALSE(badWindow.server(200, 146, bad));
        EXPECT_EQ(badRoom.closed, std::vector<uint16_t>{kBetTable});
        EXPECT_TRUE(badWindow.view.stakes.empty());
        EXPECT_FALSE(badWindow.view.has("bet badge"));
    }
}

TEST(TableBetting, PlaceBetRefusesOrSendsTheTwelveByteStake)
{
    struct Case {
        const char* what;
        uint8_t mode;
        bool seated;
        uint8_t stage; // the table's stage
        int32_t amount;
        bool sent;
        std::u16string said; // chat line or toast
    };
    // Mode 4 and a closed or ended stage refuse without a word. A seated player gets a chat line.
    // Under 100 gets a toast. More than 500 is refused in modes 3 and 6 (501 already fails), while
    // mode 5 lets 1000 through.
    const Case cases[] = {
        {"lecture", 4, false, 0, 300, false, u""},
        {"seated", 3, true, 0, 300, false, u"您是对局者,还是专心下棋吧 ^_^"},
        {"stage closed", 3, false, 2, 300, false, u""},
        {"no betting", 3, false, 4, 300, false, u""},
        {"too little", 3, false, 0, 50, false, u"最少需要押100银两才能参与竞猜"},
        {"over 500 in a match", 3, false, 1, 600, false, u"不能超过本局竞猜金额上限！"},
        {"over 500 in a free table", 6, false, 0, 501, false, u"不能超过本局竞猜金额上限！"},
        {"1000 in a scoring table", 5, false, 0, 1000, true, u""},
        {"300 in a match", 3, false, 0, 300, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRoom room;
        BetWindow window(room, c.mode, c.seated);
        // The table's stage and the stage asked for in placeBet are the same value in every case.
        window.model.bets().setBetStage(c.stage);
        // Opening the window sends messages too; they are cleared so that only placeBet's send is
        // checked.
        room.sent.clear();
        EXPECT_EQ(window.model.bets().placeBet(kOwnId, c.stage, 2, c.amount), c.sent);
        if (c.said.empty()) {
            EXPECT_TRUE(window.view.texts.empty());
        } else {
            EXPECT_EQ(window.view.texts, std::vector<std::u16string>{c.said});
        }
        if (!c.sent) {
            EXPECT_TRUE(room.sent.empty());
            continue;
        }
        // The body after its first four bytes must be the table id, own id, stage, option 2 and
        // the amount, which is 2 + 4 + 1 + 1 + 4 = 12 bytes.
        ASSERT_EQ(room.sentLines(), Lines{"200/40 (12)"});
        Bytes expected = payload(kBetTable, 2);
        put32(expected, kOwnId);
        expected.push_back(c.stage);
        expected.push_back(2);
        put32(expected, uint32_t(c.amount));
        EXPECT_EQ(Bytes(room.sent[0].body.begin() + 4, room.sent[0].body.end()), expected);
    }
}
