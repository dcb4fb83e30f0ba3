// The tournament screen's rules without widgets: the detail pane's buttons
// and texts, the bracket's lines, games and round times, and the guessing
// window's odds, bar and controls.

#include "features/competitions/MatchRules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace mr = MatchRules;

namespace {

using Slots = std::array<MatchBracketSlot, 32>;

// Builds a slot with only the user id and furthest round set; every other field is
// value-initialised to zero, so the rules see an otherwise blank slot.
MatchBracketSlot slotOf(uint32_t userId, uint8_t round)
{
    MatchBracketSlot slot{};
    slot.userId = userId;
    slot.furthestRound = round;
    return slot;
}

// Group 0 played out: slot 0 wins the group (round 3), slot 2 lost the
// second round, slot 4 reached the second round and lost its third, the
// others lost their first games; slot 7 stays empty.
Slots groupZeroPlayed()
{
    Slots slots{};
    const uint8_t rounds[8] = {3, 0, 1, 0, 2, 0, 0, 0};
    for (int s = 0; s < 7; ++s) slots[size_t(s)] = slotOf(uint32_t(100 + s), rounds[s]);
    return slots;
}

// Each row checks five rules at once: details depends only on the type, enter only on the state,
// records only on the flags, sign-up on state, condition and participation, and the fee text on
// the fee and type.
TEST(MatchDetailRulesTest, ButtonsAndTextsByTypeStateConditionFeeAndFlags)
{
    // The inputs come first, then the five expected results. Read across the rows, enter is on for
    // states 2, 3 and 97 and off for 0, 1, 98 and 99. Records is off whenever bit 0x40 is set,
    // while 0xBF, which has every other bit set, keeps it on. Types 5 and 8 disable details.
    const struct {
        uint8_t type, state, condition;
        int32_t fee;
        uint8_t flags;
        bool participant;
        bool details, signUp, enter, records;
        // A positive fee reads as its amount with 银两, so 300 gives "300银两". A zero fee reads 免费
        // except on type 1, where zero and the negative -5 both read "--".
        const char16_t* fee_text;
    } cases[] = {
        {8, 1, 0, 0, 0, false, false, true, false, true, u"免费"},
        {8, 3, 1, 300, 0, false, false, true, true, true, u"300银两"},
        {8, 1, 0, 300, 0, true, false, false, false, true, u"300银两"},
        {8, 1, 2, 0, 0, false, false, false, false, true, u"免费"},
        {2, 3, 3, 0, 0x40, false, true, false, true, false, u"免费"},
        {2, 2, 0, 0, 0xBF, false, true, false, true, true, u"免费"},
        {1, 0, 0, 0, 0, false, true, false, false, true, u"--"},
        {1, 97, 0, 0, 0x40, false, true, false, true, false, u"--"},
        {1, 98, 0, 50, 0, false, true, false, false, true, u"50银两"},
        {1, 99, 0, -5, 0, false, true, false, false, true, u"--"},
        {3, 1, 0, 0, 0, false, true, true, false, true, u"免费"},
        {4, 1, 0, 0, 0, false, true, true, false, true, u"免费"},
        {5, 1, 0, 0, 0, false, false, true, false, true, u"免费"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " state " << int(c.state) << " condition "
                                        << int(c.condition));
        EXPECT_EQ(mr::detailsEnabled(c.type), c.details);
        // Sign-up is on only in rows with state 1 or 3, condition 0 or 1 and no participation.
        // Condition 2 or 3, state 2, or already being a participant turns it off.
        EXPECT_EQ(mr::signUpEnabled(c.state, c.condition, c.participant), c.signUp);
        EXPECT_EQ(mr::enterEnabled(c.state), c.enter);
        EXPECT_EQ(mr::recordsEnabled(c.flags), c.records);
        EXPECT_EQ(mr::feeText(c.fee, c.type), c.fee_text);
    }
    EXPECT_EQ(mr::conditionText(0), u"无限制");
    EXPECT_EQ(mr::conditionText(1), u"需要密码");
    EXPECT_EQ(mr::conditionText(2), u"参赛棋社自定");
    EXPECT_EQ(mr::conditionText(3),
              u"1.竞技积分周排行榜每周日0点排名前32\n2.特邀知名棋手\n  (不超过4人，优先占用名额)");
    // A condition past 3 gets an empty text, as 4 shows.
    EXPECT_EQ(mr::conditionText(4), u"");
}

TEST(MatchDetailRulesTest, RewardOnlyInStateNinetyEightForAnOwnSlotInTheLastEight)
{
    // Slot 5 holds user 77 at round 2 and slot 9 holds user 78 at round 1; the other 30 slots are
    // empty.
    Slots slots{};
    slots[5] = slotOf(77, 2);
    slots[9] = slotOf(78, 1);
    // The reward shows only in state 98 and only for the asking user's own slot; user 78, whose
    // slot reached only round 1, is refused.
    EXPECT_TRUE(mr::rewardShown(98, slots.data(), 32, 77));
    EXPECT_FALSE(mr::rewardShown(97, slots.data(), 32, 77));
    EXPECT_FALSE(mr::rewardShown(99, slots.data(), 32, 77));
    EXPECT_FALSE(mr::rewardShown(98, slots.data(), 32, 78));
    // Id 0 must not match, even though the 30 empty slots carry id 0; otherwise a viewer without
    // an id would be matched to an empty slot.
    EXPECT_FALSE(mr::rewardShown(98, slots.data(), 32, 0));
    // Of these three types, only 1 and 8 map to a non-zero venue kind.
    EXPECT_EQ(mr::venueKind(1), 6);
    EXPECT_EQ(mr::venueKind(8), 7);
    EXPECT_EQ(mr::venueKind(2), 0);
}

TEST(MatchBracketRulesTest, GroupViewMarksFollowEachPlayersFurthestRound)
{
    const Slots slots = groupZeroPlayed();
    // A mark of 2 means the player won from that line, 1 means they lost there and 0 means the
    // line is empty. In the group view, first-round lines are indexed by slot, the second round
    // starts at 32, the third at 48 and the group winners sit from 56.
    const mr::LineMarks marks = mr::lineMarks(slots.data(), 32, 0);
    std::vector<int> advanced, lost;
    for (int line = 0; line < mr::kLineCount; ++line) {
        if (marks[size_t(line)] == 2) advanced.push_back(line);
        if (marks[size_t(line)] == 1) lost.push_back(line);
    }
    // First round: 0, 2, 4 advanced; 1, 3, 5, 6 lost; empty 7 nothing.
    EXPECT_EQ(advanced, (std::vector<int>{0, 2, 4, 32, 34, 48}));
    EXPECT_EQ(lost, (std::vector<int>{1, 3, 5, 6, 33, 49, 56}));
    // A lost first round draws nothing: only the advanced lines, and only from state 2 to 98.
    EXPECT_EQ(mr::drawnLines(marks, 0, 5), advanced);
    // State 1 comes before the slots are filled and 99 after; outside the filled states drawnLines
    // returns nothing, even with the same marks.
    EXPECT_TRUE(mr::drawnLines(marks, 0, 1).empty());
    EXPECT_TRUE(mr::drawnLines(marks, 0, 99).empty());
    EXPECT_FALSE(mr::slotsFilled(1));
    EXPECT_FALSE(mr::slotsFilled(99));
    EXPECT_TRUE(mr::slotsFilled(2));
    EXPECT_TRUE(mr::slotsFilled(98));
    // Other groups' views see nothing of group 0.
    const mr::LineMarks other = mr::lineMarks(slots.data(), 32, 1);
    // Group 0 holds slots 0 to 7, so view 1 reads slots 8 to 15, finds them all empty and leaves
    // every mark at 0.
    EXPECT_EQ(other, mr::LineMarks{});
}

TEST(MatchBracketRulesTest, FinalViewMarksTheGroupWinnersAndNeverDrawsTheStems)
{
    Slots slots{};
    // Round 5 here is three group rounds, then the semifinal and the final.
    slots[3] = slotOf(1, 5); // group 0: champion
    slots[12] = slotOf(2, 3); // group 1: lost the semifinal to him
    slots[17] = slotOf(3, 4); // group 2: lost the final
    slots[30] = slotOf(4, 3); // group 3: lost the semifinal
    const mr::LineMarks marks = mr::lineMarks(slots.data(), 32, mr::kFinalView);
    const std::array<uint8_t, 8> expected{{2, 1, 2, 1, 2, 1, 1, 0}};
    for (int line = 56; line < 64; ++line) EXPECT_EQ(+marks[size_t(line)], +expected[size_t(line - 56)]) << line;
    // Only lines marked 2 are drawn, so 56, 58 and 60 appear while 62, marked 1, does not.
    EXPECT_EQ(mr::drawnLines(marks, mr::kFinalView, 20), (std::vector<int>{56, 58, 60}));
    // Before the start and when cancelled nothing is drawn, while the winners still fill the view.
    EXPECT_TRUE(mr::drawnLines(marks, mr::kFinalView, 0).empty());
    // The group view of the champion marks his stem 2 but draws only lines below 56.
    const mr::LineMarks group = mr::lineMarks(slots.data(), 32, 0);
    EXPECT_EQ(+group[62], 2);
    for (int line : mr::drawnLines(group, 0, 20)) EXPECT_LT(line, 56);
    // Both semifinals and the final are decided games; the stem never is.
    const mr::GameMarks games = mr::gameMarks(marks);
    std::vector<int> decided;
    for (int k = 0; k < mr::kGameCount; ++k)
        if (games[size_t(k)]) decided.push_back(k);
    EXPECT_EQ(decided, (std::vector<int>{28, 29, 30}));
}

TEST(MatchBracketRulesTest, GameButtonsSitOnDecidedGamesOnly)
{
    const Slots played = groupZeroPlayed();
    const mr::GameMarks games = mr::gameMarks(mr::lineMarks(played.data(), 32, 0));
    std::vector<int> decided;
    for (int k = 0; k < mr::kGameCount; ++k)
        if (games[size_t(k)]) decided.push_back(k);
    // Games 0..2 one winner and one loser; game 3 has the empty slot 7 (line 0)
    // against slot 6 (lost, 1); 16 between 0 and 2; 24 the group final.
    EXPECT_EQ(decided, (std::vector<int>{0, 1, 2, 16, 24}));
    // Neither player played yet: both lines 1, no game.
    Slots fresh{};
    fresh[0] = slotOf(1, 0);
    fresh[1] = slotOf(2, 0);
    // With both lines at 1 neither player is a winner; in these cases only a 2 opposite a 1 counts
    // as a decided game.
    EXPECT_EQ(mr::gameMarks(mr::lineMarks(fresh.data(), 32, 0)), mr::GameMarks{});

    const struct {
        int game;
        float x, y;
    } places[] = {{0, 438, 445},  {1, 438, 217},  {2, 842, 445},  {7, 842, 217},  {16, 509, 331},
                  {17, 771, 331}, {24, 640, 331}, {28, 509, 331}, {29, 771, 331}, {30, 640, 331}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.game);
        EXPECT_FLOAT_EQ(mr::gameButtonPosition(p.game).x, p.x);
        EXPECT_FLOAT_EQ(mr::gameButtonPosition(p.game).y, p.y);
    }
}

TEST(MatchBracketRulesTest, LineGeometryAndColours)
{
    const struct {
        int line;
        mr::Point p0, p1, p2;
        bool red;
    } cases[] = {
        {0, {367, 502}, {438, 502}, {438, 445}, true},   {3, {367, 160}, {438, 160}, {438, 217}, true},
        {5, {913, 388}, {842, 388}, {842, 445}, false},  {9, {367, 388}, {438, 388}, {438, 445}, true},
        {32, {438, 445}, {509, 445}, {509, 331}, true},  {35, {842, 217}, {771, 217}, {771, 331}, false},
        {48, {509, 331}, {640, 331}, {640, 331}, true},  {49, {771, 331}, {640, 331}, {640, 331}, false},
        {57, {438, 217}, {509, 217}, {509, 331}, true},  {58, {842, 445}, {771, 445}, {771, 331}, false},
        {60, {509, 331}, {640, 331}, {640, 331}, true},  {61, {771, 331}, {640, 331}, {640, 331}, false},
        {63, {640, 331}, {640, 445}, {640, 445}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const mr::Polyline points = mr::linePoints(c.line);
        const mr::Point expected[3] = {c.p0, c.p1, c.p2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(points[size_t(i)].x, expected[i].x);
            EXPECT_FLOAT_EQ(points[size_t(i)].y, expected[i].y);
        }
        EXPECT_EQ(mr::lineIsRed(c.line), c.red);
    }
}

TEST(MatchBracketRulesTest, RoundTimesFromTheStartText)
{
    const struct {
        const char16_t* start;
        uint16_t mainMinutes;
        std::array<const char16_t*, 5> times;
    } cases[] = {
        {u"2026-12-14 20:50", 40, {{u"20:50", u"22:19", u"23:48", u"1:17", u"2:46"}}},
        {u"2026-12-14 09:05:00", 25, {{u"9:05", u"10:04", u"11:03", u"12:02", u"13:01"}}},
        {u"2026-12-14 23:59", 0, {{u"23:59", u"0:08", u"0:17", u"0:26", u"0:35"}}},
        // Too short, not numeric, out of range, no text: the boxes stay empty.
        {u"2026-12-14 20:5", 40, {{u"", u"", u"", u"", u""}}},
        {u"2026-12-14 2x:50", 40, {{u"", u"", u"", u"", u""}}},
        {u"2026-12-14 20:-5", 40, {{u"", u"", u"", u"", u""}}},
        {u"2026-12-14 24:00", 40, {{u"", u"", u"", u"", u""}}},
        {u"2026-12-14 20:60", 40, {{u"", u"", u"", u"", u""}}},
        {u"", 40, {{u"", u"", u"", u"", u""}}},
        // A wide character earlier moves the UTF-8 places off the digits.
        {u"二〇二六年十二月 20:50", 40, {{u"", u"", u"", u"", u""}}},
    };
    for (const auto& c : cases) {
        // Rounds are 2 x mainMinutes + 9 minutes apart. With 40 minutes that is 89, so 20:50 steps
        // to 22:19 and 23:48, then wraps past midnight to 1:17; with 0 rounds are still 9 minutes
        // apart. Hours drop a leading zero and trailing seconds are ignored.
        const std::array<std::u16string, 5> times = mr::roundTimes(c.start, c.mainMinutes);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(times[i], c.times[i]) << "round " << i;
    }
}

TEST(MatchBracketRulesTest, RoundBoxesByViewAndState)
{
    using Boxes = std::array<int, 5>;
    const struct {
        int group;
        uint8_t state;
        Boxes boxes;
    } cases[] = {
        {0, 2, {{0, 1, 2, 1, 0}}},     {2, 5, {{0, 1, 2, 1, 0}}},       {3, 6, {{-1, 1, 2, 1, -1}}},
        {1, 7, {{-1, -1, 2, -1, -1}}}, {0, 8, {{-1, -1, -1, -1, -1}}},  {4, 8, {{-1, 3, 4, 3, -1}}},
        {4, 9, {{-1, -1, 4, -1, -1}}}, {4, 10, {{-1, -1, -1, -1, -1}}},
    };
    // Each of the five mirrored boxes holds a round number, or -1 when empty. In a group view,
    // states 2 and 5 show rounds 0, 1 and 2, state 6 drops round 0, state 7 keeps only round 2 and
    // state 8 clears all. View 4 shows rounds 3 and 4 in state 8, only 4 in state 9 and nothing in
    // state 10.
    for (const auto& c : cases)
        EXPECT_EQ(mr::roundBoxes(c.group, c.state), c.boxes) << "group " << c.group << " state " << int(c.state);
}

TEST(MatchBracketRulesTest, FlowerDisplay)
{
    // No flowers dims the icon to opacity 80 rather than hiding it, and the count appears only
    // above 1, so a single flower shows no number.
    EXPECT_EQ(+mr::flowerOpacity(0), 80);
    EXPECT_EQ(mr::flowerCountText(0), u"");
    EXPECT_EQ(+mr::flowerOpacity(1), 255);
    EXPECT_EQ(mr::flowerCountText(1), u"");
    EXPECT_EQ(+mr::flowerOpacity(3), 255);
    EXPECT_EQ(mr::flowerCountText(3), u"3");
}

TEST(MatchGuessRulesTest, OddsAndBarInSinglePrecision)
{
    const struct {
        int64_t left, right;
        const char* leftOdds;
        const char* rightOdds;
        float leftWidth;
    } cases[] = {
        {0, 0, "1.00", "1.00", 246},
        {1000, 0, "1.00", "10.50", 486},
        {0, 1000, "10.50", "1.00", 6},
        // Computed in double, 3 x 0.95 x 100 falls just below 385 and reads 3.84.
        {300, 100, "1.31", "3.85", 366},
        {100, 300, "3.85", "1.31", 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " against " << c.right);
        const int64_t total = c.left + c.right;
        // Each side's odds set its own stake against the combined total. With nothing staked at
        // all both sides read 1.00, and an unstaked side facing 1000 reads 10.50.
        EXPECT_EQ(mr::oddsText(mr::guessOdds(c.left, total)), c.leftOdds);
        EXPECT_EQ(mr::oddsText(mr::guessOdds(c.right, total)), c.rightOdds);
        // The bar spans 492 units from x 394. Every case fits leftWidth = 6 + 480 x left / total,
        // taking half when nothing is staked: 300 of 400 gives 6 + 360 = 366, and an empty side
        // still keeps 6.
        const mr::BarSplit bar = mr::stakeBar(c.left, c.right);
        EXPECT_FLOAT_EQ(bar.leftWidth, c.leftWidth);
        EXPECT_FLOAT_EQ(bar.rightX, 394 + c.leftWidth);
        EXPECT_FLOAT_EQ(bar.rightWidth, 492 - c.leftWidth);
    }
}

TEST(MatchGuessRulesTest, ControlsByGuessStateOwnStakeAndSilver)
{
    // These helpers build zeroed records, with only the fields these cases vary filled in.
    auto guessOf = [](uint8_t state, uint8_t result) {
        MatchGuessRecord guess{};
        guess.state = state;
        guess.result = result;
        return guess;
    };
    auto betOf = [](uint8_t side, int32_t stake, uint8_t claimed) {
        MatchGuessBet bet{};
        bet.side = side;
        bet.stake = stake;
        bet.claimed = claimed;
        return bet;
    };
    using Chips = std::array<bool, 5>;
    const struct {
        const char* name;
        MatchGuessRecord guess;
        MatchGuessBet bet;
        // Side 0 is left, 1 is right and 3 means no side chosen, which selects neither.
        uint8_t side;
        int32_t stake, silverLeft;
        bool boxes, left, right, submit;
        Chips chips;
        bool rewardShown, rewardEnabled;
    } cases[] = {
        {"open, nothing staked",
         guessOf(0, 0),
         betOf(0, 0, 0),
         3,
         0,
         5000,
         true,
         false,
         false,
         false,
         {{true, true, false, false, false}},
         false,
         false},
        {"open, 99 on the left",
         guessOf(0, 0),
         betOf(0, 0, 0),
         0,
         99,
         1000,
         true,
         true,
         false,
         false,
         {{true, true, false, false, false}},
         false,
         false},
        {"open, 100 on the right",
         guessOf(0, 0),
         betOf(0, 0, 0),
         1,
         100,
         99,
         true,
         false,
         true,
         true,
         {{false, false, false, false, false}},
         false,
         false},
        {"open, 100 without a side",
         guessOf(0, 0),
         betOf(0, 0, 0),
         3,
         100,
         0,
         true,
         false,
         false,
         false,
         {{false, false, false, false, false}},
         false,
         false},
        {"open, already staked",
         guessOf(0, 0),
         betOf(0, 500, 0),
         0,
         100,
         2000000,
         false,
         false,
         false,
         false,
         {{false, false, false, false, false}},
         false,
         false},
        {"closed", guessOf(1, 0), betOf(0, 500, 0), 0, 0, 100, false, false, false, false, {}, false, false},
        {"settled, own side won",
         guessOf(2, 1),
         betOf(1, 500, 0),
         3,
         0,
         100,
         false,
         false,
         false,
         false,
         {},
         true,
         true},
        {"settled, own side lost",
         guessOf(2, 0),
         betOf(1, 500, 0),
         3,
         0,
         100,
         false,
         false,
         false,
         false,
         {},
         false,
         false},
        {"settled, void", guessOf(2, 3), betOf(1, 500, 0), 3, 0, 100, false, false, false, false, {}, true, true},
        {"settled, void, no stake",
         guessOf(2, 3),
         betOf(0, 0, 0),
         3,
         0,
         100,
         false,
         false,
         false,
         false,
         {},
         false,
         false},
        {"settled, already claimed",
         guessOf(2, 0),
         betOf(0, 500, 1),
         3,
         0,
         100,
         false,
         false,
         false,
         false,
         {},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes open only while the guess is in state 0 and the user has staked nothing.
        // Submit needs a chosen side and enough stake: 99 is refused, while 100 on the right
        // passes. The chips follow the silver left: 1000 and 5000 enable the first two, while 99
        // or 0 enables none. From state 2 the reward shows for an own-side win, or for void result
        // 3 with a stake, and is disabled once claimed.
        const mr::BetControls controls = mr::betControls(c.guess, c.bet, c.side, c.stake, c.silverLeft);
        EXPECT_EQ(controls.boxes, c.boxes);
        EXPECT_EQ(controls.leftSelected, c.left);
        EXPECT_EQ(controls.rightSelected, c.right);
        EXPECT_EQ(controls.submit, c.submit);
        EXPECT_EQ(controls.chips, c.chips);
        EXPECT_EQ(controls.rewardShown, c.rewardShown);
        EXPECT_EQ(controls.rewardEnabled, c.rewardEnabled);
    }
}

} // namespace
