// The opening rules as pure functions: the states after each total, the
// swap offer, the centre squares, the prompt table, the symmetry test of
// fifth-move offers and the letter answer.

#include "screens/table/OpeningRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using opening::Situation;

// Builds a match-table situation, mode 3 unless given. Rules 5 and 32 get an opening limit of 6
// stones and every other rule gets 5.
Situation match(uint8_t rule, uint8_t lastAction = opening::kActionMove, uint8_t mode = 3)
{
    Situation s;
    s.mode = mode;
    s.rule = rule;
    s.openingLimit = rule == 5 || rule == 32 ? 6 : 5;
    s.lastAction = lastAction;
    return s;
}

TEST(OpeningStates, EveryRuleTotalAndLastActionGivesTheMoverItsStep)
{
    // Per total 0..6: the mover's state, '=' kept as it was (9 here).
    struct Row {
        uint8_t rule;
        int onlyAction; // -1 every action
        const char* states;
    };
    const Row rows[] = {
        {1, -1, "1===453"}, {2, -1, "1===453"}, {3, -1, "1==6453"}, {30, -1, "1==6453"}, {8, 3, "1==2==3"},
        {8, 0, "1=====3"},  {8, 1, "1=====3"},  {8, 2, "1=====3"},  {5, -1, "22222=="},  {32, -1, "22222=="},
        {4, -1, "3333333"}, {6, -1, "3333333"}, {7, -1, "3333333"}, {31, -1, "3333333"}, {0, -1, "======3"},
    };
    for (const Row& row : rows) {
        for (uint8_t action = 0; action <= 3; ++action) {
            if (row.onlyAction >= 0 && row.onlyAction != action) continue;
            for (uint16_t total = 0; total <= 6; ++total) {
                SCOPED_TRACE("rule " + std::to_string(row.rule) + " action " + std::to_string(action) + " total " +
                             std::to_string(total));
                for (int mover = 0; mover < 2; ++mover) {
                    // 9 is the state given in for both sides, and it appears in no row, so a kept
                    // state can be told apart from a set one.
                    const uint8_t current[2] = {9, 9};
                    const opening::States out = opening::nextStates(match(row.rule, action), total, mover, current);
                    const char want = row.states[total];
                    EXPECT_EQ(out.state[mover], want == '=' ? 9 : want - '0');
                    // The other side always goes to state 3, and only the three-stone rules (1, 2,
                    // 3 and 30) mask black clicks, and only at total 5.
                    EXPECT_EQ(out.state[mover ^ 1], 3);
                    const bool threeStone = row.rule == 1 || row.rule == 2 || row.rule == 3 || row.rule == 30;
                    EXPECT_EQ(out.clickMaskBlack, threeStone && total == 5);
                }
            }
        }
    }
    // Live, puzzle, quiz and lecture games have no procedure.
    for (uint8_t mode : {0, 1, 2, 4}) {
        const uint8_t current[2] = {9, 9};
        // Rule 1 at total 0 would give the mover state 1 in a match, but here both sides get 3.
        const opening::States out = opening::nextStates(match(1, 1, mode), 0, 0, current);
        EXPECT_EQ(out.state[0], 3);
        EXPECT_EQ(out.state[1], 3);
    }
}

TEST(OpeningSwap, IsOfferedByRuleTotalAndLastAction)
{
    struct Case {
        uint8_t rule;
        uint16_t total;
        uint8_t action;
        bool swap;
    };
    // Each rule offers the swap only at its own totals: rule 4 at 2 but not at 1 or 6, rule 7 at
    // 1, rules 1 and 2 at 3, and rules 3 and 30 at 4. Some offers also depend on the last action,
    // such as rule 6 at 3 after action 3 and rule 5 at 6 after action 2.
    const Case cases[] = {
        {4, 6, 1, false}, {4, 1, 0, false}, {6, 3, 3, true},   {4, 2, 1, true},  {5, 6, 2, true},
        {5, 3, 1, false}, {8, 5, 2, true},  {32, 4, 1, false}, {6, 2, 1, false}, {31, 1, 1, false},
        {7, 1, 1, true},  {7, 2, 1, false}, {1, 3, 1, true},   {1, 4, 1, false}, {2, 3, 1, true},
        {3, 4, 1, true},  {30, 4, 1, true}, {2, 4, 1, false},  {1, 2, 1, false}, {0, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(c.rule) + " total " + std::to_string(c.total));
        EXPECT_EQ(opening::canOfferSwap(match(c.rule, c.action), c.total), c.swap);
    }
}

TEST(OpeningRegion, ConfinesTheFirstMovesToTheCentreSquaresWithTheirToasts)
{
    struct Row {
        uint16_t total;
        std::vector<uint8_t> rules;
        int reach;
        std::u16string toast;
    };
    const std::vector<Row> rows = {
        {0, {1, 2, 3, 4, 30}, 0, u"请在棋盘天元下第一手棋。"},
        {1, {1, 2, 3, 4, 30}, 1, u"请在棋盘中心3*3范围内下第二手棋。"},
        {2, {1, 2, 3, 4, 30}, 2, u"请在棋盘中心5*5范围内下第三手棋。"},
        {3, {4}, 3, u"请在棋盘中心7*7范围内下第四手棋。"},
        {3, {30}, 2, u"请在棋盘中心5*5范围内下第四手棋。"},
        {4, {4}, 4, u"请在棋盘中心9*9范围内下第五手棋。"},
    };
    for (uint8_t mode : {3, 6}) {
        for (const Row& row : rows) {
            for (uint8_t rule : row.rules) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " rule " + std::to_string(rule) + " total " +
                             std::to_string(row.total));
                const Situation s = match(rule, 1, mode);
                std::u16string toast;
                // For total 2, for example, in is 9 and low is 5, both edges of the 5×5 square.
                // One step further out, at 10 or 4, is refused.
                const uint8_t in = uint8_t(7 + row.reach);
                const uint8_t low = uint8_t(7 - row.reach);
                EXPECT_TRUE(opening::regionAllows(s, row.total, in, low, &toast));
                EXPECT_TRUE(opening::regionAllows(s, row.total, low, in, &toast));
                // The toast is written only on a refusal, so it stays empty while the edge squares
                // are allowed.
                EXPECT_TRUE(toast.empty());
                EXPECT_FALSE(opening::regionAllows(s, row.total, uint8_t(in + 1), 7, &toast));
                EXPECT_EQ(toast, row.toast);
                toast.clear();
                EXPECT_FALSE(opening::regionAllows(s, row.total, 7, uint8_t(low - 1), &toast));
                EXPECT_EQ(toast, row.toast);
            }
        }
    }
    // Unchecked: a lecture, the rules without centre squares, other totals
    // and beyond the opening limit.
    EXPECT_TRUE(opening::regionAllows(match(1, 1, 4), 0, 0, 0, nullptr));
    for (uint8_t rule : {5, 6, 7, 8, 31, 32}) EXPECT_TRUE(opening::regionAllows(match(rule), 0, 0, 0, nullptr));
    // Rule 1 checks up to total 2 and rule 2 up to total 2 as well, so their next totals pass
    // anywhere.
    EXPECT_TRUE(opening::regionAllows(match(1), 3, 0, 0, nullptr));
    EXPECT_TRUE(opening::regionAllows(match(2), 4, 0, 0, nullptr));
    // Lowering the opening limit to 3 lifts the check at total 4, which rule 4 otherwise confines
    // to the 9×9 square.
    Situation tight = match(4);
    tight.openingLimit = 3;
    EXPECT_TRUE(opening::regionAllows(tight, 4, 0, 0, nullptr));
}

TEST(OpeningPrompt, EveryRowOfThePromptTableWithItsRegion)
{
    struct Row {
        uint8_t state;
        uint8_t rule;
        uint16_t n;
        bool swap;
        uint8_t action;
        uint8_t offers;
        std::u16string text;
        uint8_t region;
    };
    // The text starts with "(n)", and region is one more than the reach used above: region 1 is
    // the centre point and 2 is the 3×3 square for rule 4 at n 1. Rows whose last action does not
    // fit the state's step give empty text and region 0, such as rule 7 after action 0 or rule 2
    // after action 0. The offers count appears in the text for state 4, where 1 asks for a single
    // fifth stone and more ask for different ones.
    const std::vector<Row> rows = {
        {1, 1, 0, false, 0, 1, u"(0) 请在棋盘上连续摆三颗棋子并声明第五手棋的打点数量.对方有权交换.", 1},
        {1, 2, 0, false, 0, 2, u"(0) 请在棋盘上连续摆三颗棋子.对方有权交换.", 1},
        {1, 30, 0, false, 0, 1, u"(0) 请在棋盘上连续摆三颗棋子.对方有权交换.", 1},
        {1, 8, 0, false, 0, 1, u"(0) 请在棋盘上任意位置连续摆三颗棋子.对方有权交换.", 0},
        {2, 8, 3, true, 3, 1,
         u"(3) 您有权选择:\n1.交换黑白;\n2.只下一手棋,并按提交按钮;\n3.连下两手不同颜色的棋.对方有权交换.", 0},
        {2, 5, 0, false, 0, 1, u"(0) 您有权选择:\n1.只下一手棋,并按提交按钮;\n2.连下两手不同颜色的棋.对方有权交换.", 0},
        {2, 8, 3, false, 1, 1, u"", 0},
        {3, 4, 1, true, 1, 7, u"(1) 您有权选择:\n1.交换黑白;\n2.在棋盘中心3×3范围内摆放一颗棋子,对方有权交换.", 2},
        {3, 4, 2, true, 1, 7, u"(2) 您有权选择:\n1.交换黑白;\n2.在棋盘中心5×5范围内摆放一颗棋子,对方有权交换.", 3},
        {3, 4, 3, true, 1, 7, u"(3) 您有权选择:\n1.交换黑白;\n2.在棋盘中心7×7范围内摆放一颗棋子,对方有权交换.", 4},
        {3, 4, 4, true, 1, 7,
         u"(4) 您有权选择:\n1.交换黑白;\n2.在棋盘中心9×9范围内摆放一颗棋子.对方有权交换;\n3."
         u"在棋盘上任意位置摆放7个打点,对方无权交换.",
         5},
        {3, 4, 5, true, 1, 7, u"(5) 您有权选择交换.", 0},
        {3, 4, 0, false, 0, 7, u"(0) 请在棋盘天元摆放第一颗棋子,对方有权交换.", 1},
        {3, 4, 1, false, 1, 7, u"(1) 请在棋盘中心3×3范围内摆放一颗棋子,对方有权交换.", 2},
        {3, 4, 2, false, 1, 7, u"(2) 请在棋盘中心5×5范围内摆放一颗棋子,对方有权交换.", 3},
        {3, 4, 3, false, 1, 7, u"(3) 请在棋盘中心7×7范围内摆放一颗棋子,对方有权交换.", 4},
        {3, 4, 4, false, 1, 7, u"(4) 请在棋盘中心9×9范围内摆放一颗棋子.对方有权交换.", 5},
        {3, 5, 5, true, 2, 1, u"(5) 您有权交换黑白.", 0},
        {3, 32, 6, true, 2, 1, u"(6) 您有权交换黑白.", 0},
        {3, 8, 5, true, 2, 1, u"(5) 您有权交换黑白.", 0},
        {3, 7, 1, true, 1, 1, u"(1) 您有权交换黑白.", 0},
        {3, 7, 1, true, 0, 1, u"", 0},
        {3, 2, 3, true, 3, 2, u"(3) 您有权交换黑白.", 0},
        {3, 2, 3, true, 0, 2, u"", 0},
        {3, 6, 4, true, 1, 1, u"", 0},
        {4, 3, 4, true, 1, 1, u"(4) 对方提出第五手的打点数量为1个.您有权选择:\n1.交换黑白.\n2.在棋盘中放上1个第五子.",
         0},
        {4, 30, 4, true, 1, 2,
         u"(4) 对方提出第五手的打点数量为2个.您有权选择:\n1.交换黑白.\n2.在棋盘中放上2个不同的第五子.", 0},
        {4, 30, 4, false, 1, 1, u"(4) 请在棋盘中放上1个第五子.", 0},
        {4, 1, 4, false, 1, 5, u"(4) 请在棋盘中放上5个不同的第五子.", 0},
        {4, 4, 4, true, 1, 7, u"(4) 请在棋盘中放上7个不同的第五子.", 0},
        {5, 2, 4, false, 0, 2, u"(5) 请选择一个打点并继续下第六手棋.", 0},
        {6, 30, 3, true, 3, 1,
         u"(3) 您有权选择:\n1.交换黑白;\n2.在棋盘中心5×5范围内落下一颗白子并声明第五手棋的打点数量.对方有权交换.", 3},
        {6, 30, 3, false, 1, 1, u"(3) 请在棋盘中心5×5范围内落下一颗白子并声明第五手棋的打点数量.对方有权交换..", 3},
        {6, 3, 3, true, 3, 1,
         u"(3) 您有权选择:\n1.交换黑白;\n2.在棋盘任意位置落下一颗白子并声明第五手棋的打点数量(1-8).对方有权交换..", 0},
        {6, 3, 3, false, 1, 1, u"(3) 请在棋盘任意位置落下一颗白子并声明第五手棋的打点数量(1-8).对方有权交换..", 0},
        {6, 1, 3, false, 1, 1, u"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("state " + std::to_string(row.state) + " rule " + std::to_string(row.rule) + " n " +
                     std::to_string(row.n));
        const opening::Prompt prompt =
            opening::promptFor(match(row.rule, row.action), row.state, row.n, row.swap, row.offers);
        EXPECT_EQ(prompt.text, row.text);
        EXPECT_EQ(prompt.region, row.region);
    }
}

// Records b, w, b, w from four points.
std::vector<tagStoneInfo> openingStones(std::initializer_list<std::pair<int, int>> points)
{
    std::vector<tagStoneInfo> stones;
    for (const auto& p : points)
        stones.push_back({uint8_t(p.first), uint8_t(p.second), uint8_t(stones.size() % 2 ? 2 : 1)});
    return stones;
}

// Checks candidate point (x, y) against an offers list already made, with 4 stones on the board
// unless total is given.
int symmetryOf(const std::vector<tagStoneInfo>& stones, std::initializer_list<tagAlterationInfo> offers, uint8_t x,
               uint8_t y, uint16_t total = 4)
{
    const std::vector<tagAlterationInfo> list(offers);
    return opening::checkOfferSymmetry(total, stones.data(), stones.size(), list.data(), list.size(), x, y);
}

TEST(OpeningSymmetry, RefusesAnOfferThatMirrorsAnEarlierOneAboutTheStonesAxisOrCentre)
{
    struct Case {
        const char* what;
        std::vector<tagStoneInfo> stones;
        tagAlterationInfo first;
        tagAlterationInfo mirrored;
        tagAlterationInfo accepted;
    };
    // In each case the four stones share an axis or centre. first is the earlier offer, mirrored
    // is its reflection, and accepted has no mirror among the offers. For the vertical axis x = 7,
    // offer (9, 10) reflects to (5, 10), while (5, 11) matches nothing.
    const Case cases[] = {
        {"vertical axis x = 7", openingStones({{7, 7}, {6, 8}, {7, 9}, {8, 8}}), {9, 10}, {5, 10}, {5, 11}},
        {"horizontal axis y = 7", openingStones({{7, 7}, {8, 6}, {9, 7}, {8, 8}}), {10, 9}, {10, 5}, {11, 5}},
        {"common centre (8, 8)", openingStones({{7, 7}, {7, 9}, {9, 9}, {9, 7}}), {10, 5}, {6, 11}, {6, 10}},
        {"black and white on anti-diagonals",
         openingStones({{7, 7}, {6, 7}, {8, 6}, {8, 5}}),
         {10, 10},
         {11, 9},
         {12, 8}},
        {"black and white on diagonals", openingStones({{7, 7}, {8, 7}, {6, 6}, {6, 5}}), {4, 10}, {3, 9}, {2, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The results are 1 for accepted, 0 for a mirror of an earlier offer, −1 for the same
        // point offered again, and −2 when the total is not 4.
        EXPECT_EQ(symmetryOf(c.stones, {}, c.first.x, c.first.y), 1);
        EXPECT_EQ(symmetryOf(c.stones, {c.first}, c.mirrored.x, c.mirrored.y), 0);
        EXPECT_EQ(symmetryOf(c.stones, {c.first}, c.accepted.x, c.accepted.y), 1);
        EXPECT_EQ(symmetryOf(c.stones, {c.first}, c.first.x, c.first.y), -1);
        EXPECT_EQ(symmetryOf(c.stones, {c.first}, c.accepted.x, c.accepted.y, 3), -2);
        EXPECT_EQ(symmetryOf(c.stones, {c.first}, c.accepted.x, c.accepted.y, 5), -2);
    }
    // A board without its four opening stones.
    const std::vector<tagStoneInfo> three = openingStones({{7, 7}, {6, 8}, {7, 9}});
    const tagAlterationInfo offer{9, 10};
    // Three stones instead of four also give −2, even at total 4.
    EXPECT_EQ(opening::checkOfferSymmetry(4, three.data(), three.size(), &offer, 1, 5, 10), -2);
}

TEST(OpeningSymmetry, PairFlagsAndDoubledMidpoint)
{
    opening::DoubledPoint m{-1, -1};
    // The same stone gives 0 and leaves the midpoint alone. Stones of different colours give 0 but
    // still write the doubled midpoint (3 + 3, 4 + 9) = (6, 13).
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {3, 4, 1}, m), 0);
    EXPECT_EQ(m.x, -1); // not written for the same stone
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {3, 9, 2}, m), 0);
    EXPECT_EQ(m.x, 6);
    EXPECT_EQ(m.y, 13);
    // Same-colour pairs give different values by their offset: (0, 5) and (5, 0) give 3, (2, −2)
    // gives 4, (2, 2) gives 8, and (2, 3) gives 0.
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {3, 9, 1}, m), 3);
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {8, 4, 1}, m), 3);
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {5, 2, 1}, m), 4);
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {5, 6, 1}, m), 8);
    EXPECT_EQ(opening::pairSymmetry({3, 4, 1}, {5, 7, 1}, m), 0);
    EXPECT_EQ(opening::centreDistance(2), 5);
    EXPECT_EQ(opening::centreDistance(14), 7);
}

TEST(OpeningLetter, OnlyAsciiLettersAreUpperCasedAndAccepted)
{
    struct Case {
        std::u16string text;
        uint8_t letter;
    };
    // Only a to z and A to Z count. '@' and '[' sit just outside A to Z, and '{' sits just after
    // z. Non-ASCII letters give 0, even the ones whose case mapping leads to an ASCII letter.
    const Case cases[] = {
        {u"a", 'A'},    {u"z", 'Z'}, {u"Q", 'Q'}, {u"1", 0},      {u"", 0},
        {u"@", 0},      {u"[", 0},   {u"{", 0},   {u"\u017F", 0}, // long s upper-cases to S elsewhere
        {u"\u0131", 0}, // dotless i
        {u"é", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(opening::letterAnswer(c.text), c.letter);
}

} // namespace
