/*
 * Turns a table rule number into a row of opening flags and answers the table model's questions
 * from that row: each side's next state, whether a swap may be offered, whether a stone's point
 * lies inside the allowed centre square, the prompt line, and whether a fifth-move offer mirrors
 * an earlier one. ruleRow builds its eleven rows once, from a default row and a few shared
 * builders. Every other function reads the row through ruleRow, so a rule needs a row rather than
 * new tests. The remembered declared count is the only state kept between calls, and every caller
 * shares it.
 */
#include "screens/table/OpeningRules.h"

#include "common/TableRuleBlock.h"
#include "common/TextHelpers.h"

namespace opening {

const char16_t* const kSymmetricOfferPrompt = u"(4) 盘面上已经有棋形对称的打点了,请选择其他位置.";
const char16_t* const kRule4ChoicePrompt =
    u"(4) 您有权选择:\n1.交换黑白;\n2.在棋盘中心9×9范围内摆放一颗棋子.对方有权交换;\n3.在棋盘上任意位置摆放7个打点,"
    u"对方无权交换.";
const char16_t* const kRule4Question = u"您希望提供7个不同的第5子吗？";
const char16_t* const kCountPrompt = u"请申明第五手棋的打点数目: ";
const char16_t* const kRule3CountPrompt = u"请申明第五手棋的打点数目(不超过8个): ";
const char16_t* const kLetterPrompt = u"请输入字母A-Z，取消可清除已有字符";
const char16_t* const kSwappedLine = u"[ 黑方 ] 与 [ 白方 ] 交换了.";

namespace {

const char16_t* const kThreeDeclaredPrompt = u"(0) 请在棋盘上连续摆三颗棋子并声明第五手棋的打点数量.对方有权交换.";
const char16_t* const kThreePrompt = u"(0) 请在棋盘上连续摆三颗棋子.对方有权交换.";
const char16_t* const kThreeAnywherePrompt = u"(0) 请在棋盘上任意位置连续摆三颗棋子.对方有权交换.";
const char16_t* const kShanghaiFourthSwapPrompt =
    u") 您有权选择:\n1.交换黑白;\n2.在棋盘中心5×5范围内落下一颗白子并声明第五手棋的打点数量.对方有权交换.";
const char16_t* const kShanghaiFourthPrompt =
    u") 请在棋盘中心5×5范围内落下一颗白子并声明第五手棋的打点数量.对方有权交换..";
const char16_t* const kSosovFourthSwapPrompt =
    u") 您有权选择:\n1.交换黑白;\n2.在棋盘任意位置落下一颗白子并声明第五手棋的打点数量(1-8).对方有权交换..";
const char16_t* const kSosovFourthPrompt =
    u") 请在棋盘任意位置落下一颗白子并声明第五手棋的打点数量(1-8).对方有权交换..";
const char16_t* const kSwapAfterThird = u"第三手棋后黑白交换了";

// Masks for RuleRow's total fields: bit n set means the rule acts when n stones are on the board.
// atTotal reads them.
constexpr uint8_t kAtTotal1 = 1 << 1;
constexpr uint8_t kAtTotal3 = 1 << 3;
constexpr uint8_t kAtTotal4 = 1 << 4;
constexpr uint8_t kAtTotal5 = 1 << 5;
constexpr uint8_t kAtTotal6 = 1 << 6;

// No procedure: the row of every rule the table does not know.
constexpr RuleRow kNoProcedure = {kRuleNone, 5,
                                  1,         1,
                                  true,      0,
                                  false,     false,
                                  false,     false,
                                  false,     false,
                                  false,     false,
                                  false,     kMaxOffers,
                                  0,         RuleRow::kSwapAtTotals,
                                  0,         {-1, -1, -1, -1, -1},
                                  false,     0,
                                  kAtTotal3, nullptr,
                                  0,         nullptr,
                                  nullptr,   0,
                                  0,         0,
                                  false,     nullptr,
                                  nullptr,   nullptr};

// Every builder starts from kNoProcedure, so each field a builder leaves alone keeps the default.
// The defaults are openingLimit 5, one offer at start and after three stones, states running, a
// swap only at the totals in swapTotals (none), no centre limit, and a swap prompt at total 3 once
// an opening message has acted.
RuleRow makeRow(uint8_t rule)
{
    RuleRow row = kNoProcedure;
    row.rule = rule;
    return row;
}

// The three stones, the offers at total 4 and the choice at 5.
RuleRow threeStoneRow(uint8_t rule, const char16_t* prompt)
{
    RuleRow row = makeRow(rule);
    row.threeStones = true;
    row.fifthOffers = true;
    row.swapTotals = kAtTotal3;
    // Reach 0, 1 and 2 keep the first three stones to the centre point, the 3×3 square and the 5×5
    // square. Totals 3 and 4 stay unlimited (-1).
    row.reach[0] = 0;
    row.reach[1] = 1;
    row.reach[2] = 2;
    row.threeStonesPrompt = prompt;
    row.threeStonesRegion = 1;
    row.firstSwapLine = kSwapAfterThird;
    return row;
}

// The fourth stone comes with the count and a second swap.
RuleRow fourthDeclaredRow(uint8_t rule)
{
    // Like a three-stone row, except that at total 3 the mover gets kFourthAndCount (see
    // nextStates), and the swap is offered at total 4 as well as at 3.
    RuleRow row = threeStoneRow(rule, kThreePrompt);
    row.fourthDeclared = true;
    row.swapTotals = kAtTotal3 | kAtTotal4;
    return row;
}

// Two stones (or one and Submit) until five, a swap after each pair.
RuleRow swapChainRow(uint8_t rule)
{
    RuleRow row = makeRow(rule);
    // Covers six stones. Below five stones the mover's state is kTwoStones, and the swap follows
    // each two-stone message rather than fixed totals.
    row.openingLimit = 6;
    row.twoStonesBelow = 5;
    row.submitStep = true;
    row.swap = RuleRow::kSwapAfterTwoStones;
    row.swapPromptTotals = kAtTotal5 | kAtTotal6;
    row.aheadUnchecked = 6;
    row.aheadBelow = 6;
    return row;
}

// No states run. swapTotals picks the totals where a swap may be offered; the swap prompt shows at
// those totals, and also at total 3 once an opening message has acted.
RuleRow freeRow(uint8_t rule, uint8_t swapTotals)
{
    RuleRow row = makeRow(rule);
    row.statesRun = false;
    row.swapTotals = swapTotals;
    row.actedSwapPromptTotals = kAtTotal3 | swapTotals;
    return row;
}

// Holds the eleven rows in a fixed array filled by the constructor; ruleRow scans them in order
// and returns the first whose rule matches.
struct RuleRows {
    RuleRow rows[11];

    RuleRows()
    {
        // Each row is built into the slot `row` points at and then adjusted through it. `*++row`
        // steps to the next slot, so the eleven assignments fill exactly the eleven slots.
        RuleRow* row = rows;
        *row = threeStoneRow(kRuleSwap3Multi5, kThreeDeclaredPrompt);
        row->declaresWithThree = true;
        row->sharesDeclaredCount = true;

        *++row = threeStoneRow(kRuleSwap3Two5, kThreePrompt);
        // Two offers are expected at start and after three stones, where the default expects one.
        row->offersAtStart = 2;
        row->offersAfterThree = 2;

        *++row = fourthDeclaredRow(kRuleSosov);
        // The fourth's count may go up to 8 and starts at 3 rather than at the remembered count.
        row->fourthCountMost = 8;
        row->fourthCountDefault = 3;
        row->fourthPrompt = kSosovFourthPrompt;
        row->fourthSwapPrompt = kSosovFourthSwapPrompt;
        row->secondSwapLine = u"第四手棋后黑白交换了";

        *++row = makeRow(kRuleTaraguchi);
        row->offersAtStart = 7;
        row->statesRun = false;
        row->sevenFifthsChoice = true;
        // The swap is offered after every opening message (canOfferSwap), not at chosen totals.
        row->swap = RuleRow::kSwapAlways;
        // A reach equal to the total widens the square step by step: the centre point, then 3×3,
        // 5×5, 7×7 and 9×9 for totals 0 to 4.
        for (int8_t total = 0; total < 5; ++total) row->reach[total] = total;
        row->centreSteps = true;
        // Zero turns off the default swap prompt at total 3; the centre-step texts in promptRow
        // take its place.
        row->actedSwapPromptTotals = 0;
        row->recordTitle = u"塔拉-山口规则 开局纪录:";

        *++row = swapChainRow(kRuleSwapChain);
        row->recordTitle = u"连换规则 开局纪录:";

        *++row = freeRow(kRuleFree, 0);

        *++row = freeRow(kRuleFreeSwap1, kAtTotal1);
        row->firstSwapLine = u"第一手棋后黑白交换了";

        *++row = makeRow(kRuleFreeSwap2);
        row->threeStones = true;
        row->threeStonesAnywhere = true;
        // At total 3 the mover gets kTwoStones only when the last message was the three stones
        // (nextStates).
        row->twoStonesAfterThree = true;
        row->submitStep = true;
        row->swap = RuleRow::kSwapAfterTwoStones;
        row->swapPromptTotals = kAtTotal5;
        row->threeStonesPrompt = kThreeAnywherePrompt;
        row->aheadUnchecked = 4;
        row->aheadBelow = 5;
        row->aheadUnswappedOnly = true;
        row->firstSwapLine = kSwapAfterThird;
        row->secondSwapLine = u"第五手棋后黑白交换了";

        *++row = fourthDeclaredRow(kRuleShanghai);
        row->sharesDeclaredCount = true;
        // The fourth stone keeps to the 5×5 square. regionToast gives the 5×5 text because reach
        // is not 3.
        row->reach[3] = 2;
        row->fourthPrompt = kShanghaiFourthPrompt;
        row->fourthSwapPrompt = kShanghaiFourthSwapPrompt;
        row->fourthRegion = 3;
        // With the default secondSwapLine also null, this rule keeps no line for either swap.
        row->firstSwapLine = nullptr;

        *++row = freeRow(kRuleForbidden, 0);

        *++row = swapChainRow(kRuleSwapChainFree);
    }
};

// Gives the toast for a refused stone at `total`. Only total 3 depends on reach: the 7×7 text when
// reach is 3, the 5×5 text otherwise. Totals of 4 and above share the 9×9 text.
const char16_t* regionToast(uint16_t total, int reach)
{
    switch (total) {
    case 0: return u"请在棋盘天元下第一手棋。";
    case 1: return u"请在棋盘中心3*3范围内下第二手棋。";
    case 2: return u"请在棋盘中心5*5范围内下第三手棋。";
    case 3: return reach == 3 ? u"请在棋盘中心7*7范围内下第四手棋。" : u"请在棋盘中心5*5范围内下第四手棋。";
    default: return u"请在棋盘中心9*9范围内下第五手棋。";
    }
}

// The total < 8 test keeps the shift within the mask's eight bits, so a total of 8 or more never
// matches. For example, kAtTotal3 | kAtTotal4 (24) matches totals 3 and 4 only.
bool atTotal(uint8_t mask, uint16_t total)
{
    return total < 8 && (mask >> total & 1) != 0;
}

} // namespace

// The table is a function-local static built on the first call. A rule with no row gets
// kNoProcedure.
const RuleRow& ruleRow(uint8_t rule)
{
    static const RuleRows table;
    for (const RuleRow& row : table.rows)
        if (row.rule == rule) return row;
    return kNoProcedure;
}

// Each of the six decisions that holds chair 0 or 1 adds the circled digit for its step (U+2460 is
// ①) to that chair's marks; any other value adds nothing. For {0, 1, 1, 0, 2, 0}, chair 0 gets ①④⑥
// and chair 1 gets ②③. `decisions` must hold six bytes. A rule with no record title gives an empty
// string.
std::u16string recordLine(uint8_t rule, const uint8_t* decisions, const std::u16string& name0,
                          const std::u16string& name1)
{
    const char16_t* title = ruleRow(rule).recordTitle;
    if (!title) return {};
    std::u16string marks[2];
    for (int k = 0; k < 6; ++k)
        if (decisions[k] <= 1) marks[decisions[k]] += char16_t(0x2460 + k);
    return std::u16string(title) + u" [" + name0 + u"] " + marks[0] + u"\n [" + name1 + u"] " + marks[1];
}

// Leaves both sides ordinary in live, puzzle, quiz and lecture modes, past the Situation's
// openingLimit (not the row's), or when the row runs no states. Otherwise the side not to move
// becomes ordinary, and the mover keeps its current state unless a total below sets a new one.
States nextStates(const Situation& s, uint16_t total, int sideToMove, const uint8_t current[2])
{
    States out;
    const RuleRow& row = ruleRow(s.rule);
    if (s.mode == kModeLive || s.mode == kModePuzzle || s.mode == kModeQuiz || s.mode == kModeLecture ||
        total > s.openingLimit || !row.statesRun)
        return out;
    const int side = sideToMove & 1;
    out.state[side] = current[side];
    out.state[side ^ 1] = kOrdinary;
    uint8_t& mover = out.state[side];
    // Two-stone rows are settled here. Below twoStonesBelow the mover lays two stones; from then
    // on it keeps its state, and the total switch is skipped.
    if (row.twoStonesBelow != 0) {
        if (total < row.twoStonesBelow) mover = kTwoStones;
        return out;
    }
    // With fifthOffers, total 4 places the offers and total 5 chooses among them, with only black
    // stones taking clicks. For example, Sosov gives kFourthAndCount at total 3 and kPlaceOffers
    // at total 4.
    switch (total) {
    case 0:
        if (row.threeStones) mover = kThreeStones;
        break;
    case 3:
        if (row.fourthDeclared)
            mover = kFourthAndCount;
        else if (row.twoStonesAfterThree && s.lastAction == kActionThreeStones)
            mover = kTwoStones;
        break;
    case 4:
        if (row.fifthOffers) mover = kPlaceOffers;
        break;
    case 5:
        if (row.fifthOffers) {
            mover = kChooseFifth;
            out.clickMaskBlack = true;
        }
        break;
    default: break;
    }
    return out;
}

// Within the opening limit, an offers message never leaves a swap on offer, and three stones
// always do, whatever the rule. Otherwise the row's kind decides: always, only after a two-stone
// message, or at the totals in swapTotals, such as 3 and 4 under the fourth-declared rows.
bool canOfferSwap(const Situation& s, uint16_t total)
{
    if (total > s.openingLimit || s.lastAction == kActionOffers) return false;
    if (s.lastAction == kActionThreeStones) return true;
    const RuleRow& row = ruleRow(s.rule);
    switch (row.swap) {
    case RuleRow::kSwapAlways: return true;
    case RuleRow::kSwapAfterTwoStones: return s.lastAction == kActionTwoStones;
    default: return atTotal(row.swapTotals, total);
    }
}

bool regionAllows(const Situation& s, uint16_t total, uint8_t x, uint8_t y, std::u16string* toast)
{
    // Checks only match mode and modes from kModeScoring up, and only the first five stones within
    // the limit. The total < 5 test also keeps the reach index in range.
    const bool checked = (s.mode == kModeMatch || s.mode >= kModeScoring) && total <= s.openingLimit && total < 5;
    if (!checked) return true;
    const int reach = ruleRow(s.rule).reach[total];
    // centreDistance is |c - 7|, so reach 1 at total 1 admits (8, 6) but refuses (9, 7) with the
    // 3×3 toast. A reach of -1 admits any point.
    if (reach < 0 || (centreDistance(x) <= reach && centreDistance(y) <= reach)) return true;
    if (toast) *toast = regionToast(total, reach);
    return false;
}

namespace {

// Gives the count followed by a singular phrase for one offer and a plural one for any other
// count.
std::u16string offersWanted(uint8_t count)
{
    return int64ToWideString(count) + (count == 1 ? u"个第五子." : u"个不同的第五子.");
}

// Picks the text and region for the mover's state. A text beginning with ')' still lacks its
// '(total' head, which promptFor adds. `acted` means the last message was not an offers message;
// it gates the actedSwapPromptTotals prompts.
Prompt promptRow(const Situation& s, uint8_t state, uint16_t n, bool swap, uint8_t offerCount)
{
    const RuleRow& row = ruleRow(s.rule);
    const bool acted = s.lastAction != kActionOffers;
    switch (state) {
    case kThreeStones:
        if (row.threeStonesPrompt) return {row.threeStonesPrompt, row.threeStonesRegion};
        return {};
    case kTwoStones:
        if (swap && row.submitStep)
            return {u") 您有权选择:\n1.交换黑白;\n2.只下一手棋,并按提交按钮;\n3.连下两手不同颜色的棋.对方有权交换.", 0};
        if (!swap && row.twoStonesBelow != 0)
            return {u") 您有权选择:\n1.只下一手棋,并按提交按钮;\n2.连下两手不同颜色的棋.对方有权交换.", 0};
        return {};
    case kOrdinary:
        // Centre-step rows have their own texts for totals 0 to 5. For n from 0 to 4 the region
        // returned is n + 1, the square the next stone keeps to. Other totals fall through to the
        // general swap prompt.
        if (row.centreSteps && swap) {
            switch (n) {
            case 1: return {u") 您有权选择:\n1.交换黑白;\n2.在棋盘中心3×3范围内摆放一颗棋子,对方有权交换.", 2};
            case 2: return {u") 您有权选择:\n1.交换黑白;\n2.在棋盘中心5×5范围内摆放一颗棋子,对方有权交换.", 3};
            case 3: return {u") 您有权选择:\n1.交换黑白;\n2.在棋盘中心7×7范围内摆放一颗棋子,对方有权交换.", 4};
            case 4:
                return {u") 您有权选择:\n1.交换黑白;\n2.在棋盘中心9×9范围内摆放一颗棋子.对方有权交换;\n3."
                        u"在棋盘上任意位置摆放7个打点,对方无权交换.",
                        5};
            case 5: return {u") 您有权选择交换.", 0};
            default: break;
            }
        }
        if (row.centreSteps && !swap) {
            switch (n) {
            case 0: return {u") 请在棋盘天元摆放第一颗棋子,对方有权交换.", 1};
            case 1: return {u") 请在棋盘中心3×3范围内摆放一颗棋子,对方有权交换.", 2};
            case 2: return {u") 请在棋盘中心5×5范围内摆放一颗棋子,对方有权交换.", 3};
            case 3: return {u") 请在棋盘中心7×7范围内摆放一颗棋子,对方有权交换.", 4};
            case 4: return {u") 请在棋盘中心9×9范围内摆放一颗棋子.对方有权交换.", 5};
            default: break;
            }
        }
        // The total goes in front: "(5) 您有权交换黑白." and so on.
        if (swap && (atTotal(row.swapPromptTotals, n) || (acted && atTotal(row.actedSwapPromptTotals, n))))
            return {u") 您有权交换黑白.", 0};
        return {};
    case kPlaceOffers:
        // Under fourth-declared rows, the swap choice at total 4 quotes the opponent's declared
        // count. Otherwise the line just asks for offerCount offers.
        if (row.fourthDeclared && n == 4 && swap)
            return {u") 对方提出第五手的打点数量为" + int64ToWideString(offerCount) +
                        u"个.您有权选择:\n1.交换黑白.\n2.在棋盘中放上" + offersWanted(offerCount),
                    0};
        return {u") 请在棋盘中放上" + offersWanted(offerCount), 0};
    case kChooseFifth: return {u"(5) 请选择一个打点并继续下第六手棋.", 0};
    case kFourthAndCount: {
        // A row without fourth texts gives an empty prompt.
        const char16_t* text = swap ? row.fourthSwapPrompt : row.fourthPrompt;
        if (text) return {text, row.fourthRegion};
        return {};
    }
    default: return {};
    }
}

} // namespace

// For example, at total 2 under the centre steps without a swap, the text starting ') ' gains the
// head '(2'. Texts that already start with '(', such as the kChooseFifth one, stay as they are.
Prompt promptFor(const Situation& s, uint8_t state, uint16_t total, bool swap, uint8_t offerCount)
{
    Prompt prompt = promptRow(s, state, total, swap, offerCount);
    if (!prompt.text.empty() && prompt.text[0] == u')') prompt.text = u"(" + int64ToWideString(total) + prompt.text;
    return prompt;
}

// Midpoints are kept doubled so that a half-way point stays an integer: (3, 5) and (5, 3) give (8,
// 8). Identical stones return 0 and leave the midpoint as it was; stones of different colours set
// the midpoint but return 0. The same row or column gives 3. a.x - b.x = b.y - a.y sets 4, as (3,
// 5) and (5, 3) do; a.x - b.x = a.y - b.y sets 8.
int pairSymmetry(const tagStoneInfo& a, const tagStoneInfo& b, DoubledPoint& midpoint)
{
    if (a.x == b.x && a.y == b.y && a.colour == b.colour) return 0;
    midpoint.x = a.x + b.x;
    midpoint.y = a.y + b.y;
    if (a.colour != b.colour) return 0;
    int flags = a.x == b.x || a.y == b.y ? 3 : 0;
    const int dx = int(a.x) - int(b.x);
    if (dx == int(b.y) - int(a.y)) flags |= 4;
    if (dx == int(a.y) - int(b.y)) flags |= 8;
    return flags;
}

namespace {

// A point in single precision, as the midpoints are kept.
struct SymmetryPoint {
    float x;
    float y;
};

SymmetryPoint symmetryPoint(const tagStoneInfo& stone)
{
    return {float(stone.x), float(stone.y)};
}

// The squared distance in single precision, truncated.
int symmetryDistance(SymmetryPoint p, SymmetryPoint q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return int(dx * dx + dy * dy);
}

} // namespace

// Reads moves[0..3] as black, white, black, white. The candidate and each offer are both taken as
// black, so their pairing never fails on colour, and the repeat check guarantees they are
// different points. The candidate is refused (0) at the first earlier offer it mirrors under the
// symmetry of both opening pairs. With no offers yet, any point is accepted.
int checkOfferSymmetry(uint16_t total, const tagStoneInfo* moves, size_t moveCount, const tagAlterationInfo* offers,
                       size_t offerCount, uint8_t x, uint8_t y)
{
    // Only total 4 with at least four records qualifies; anything else gives -2 before any offer
    // is looked at.
    if (total != 4 || moveCount < 4 || !moves) return -2;
    if (offerCount == 0 || !offers) return 1;
    for (size_t i = 0; i < offerCount; ++i)
        if (offers[i].x == x && offers[i].y == y) return -1;

    const tagStoneInfo& b1 = moves[0];
    const tagStoneInfo& w1 = moves[1];
    const tagStoneInfo& b2 = moves[2];
    const tagStoneInfo& w2 = moves[3];
    DoubledPoint mb;
    DoubledPoint mw;
    const int fb = pairSymmetry(b1, b2, mb);
    const int fw = pairSymmetry(w1, w2, mw);
    // The doubled midpoints are halved into real centres, which are multiples of 0.5, for the
    // distance tests.
    const SymmetryPoint halfB{float(mb.x) / 2.0f, float(mb.y) / 2.0f};
    const SymmetryPoint halfW{float(mw.x) / 2.0f, float(mw.y) / 2.0f};
    const tagStoneInfo q{x, y, kStoneBlack};
    const SymmetryPoint qp = symmetryPoint(q);
    const SymmetryPoint w1p = symmetryPoint(w1);

    for (size_t i = 0; i < offerCount; ++i) {
        const tagStoneInfo p{offers[i].x, offers[i].y, kStoneBlack};
        const SymmetryPoint pp = symmetryPoint(p);
        DoubledPoint mc;
        const int f = pairSymmetry(q, p, mc);
        // Both opening pairs lie on a line and share the doubled midpoint x, and the candidate and
        // the offer share a row centred on that same column: they mirror each other across it.
        if ((fb & 1) && (fw & 1) && mb.x == mw.x && p.y == q.y && (f & 1) && mc.x == mb.x) return 0;
        // The same test with rows and columns exchanged.
        if ((fb & 2) && (fw & 2) && mb.y == mw.y && p.x == q.x && (f & 2) && mc.y == mb.y) return 0;
        // When all three midpoints coincide, the candidate and the offer are point-symmetric about
        // the centre that both opening pairs share.
        if (mb.x == mw.x && mb.y == mw.y && mc.x == mw.x && mc.y == mw.y) return 0;

        // Squared distances are truncated to int before comparing, so equidistance is tested on
        // those integers.
        const bool sameFromB = symmetryDistance(halfB, pp) == symmetryDistance(halfB, qp);
        const bool sameFromW = symmetryDistance(halfW, pp) == symmetryDistance(halfW, qp);
        const bool whitesMirrorB = symmetryDistance(halfB, w1p) == symmetryDistance(halfB, symmetryPoint(w2));
        // In the diagonal cases, the branch is chosen by which diagonals the black pair (fb), the
        // white pair (fw) and the candidate pair (f) lie on. The candidate is refused when the
        // stones that branch requires are equidistant from the relevant midpoints or from the
        // first white stone.
        if (fb & 4) {
            if (fw & 4) {
                if (f & 4) {
                    if (whitesMirrorB && sameFromB) return 0;
                } else if (f & 8) {
                    if (sameFromB && sameFromW) return 0;
                }
            } else if (fw & 8) {
                if (f & 4) {
                    if (symmetryDistance(symmetryPoint(b1), w1p) == symmetryDistance(symmetryPoint(b2), w1p) &&
                        symmetryDistance(qp, w1p) == symmetryDistance(pp, w1p))
                        return 0;
                } else if (f & 8) {
                    if (sameFromB && sameFromW) return 0;
                }
            }
        }
        if (fb & 8) {
            if (fw & 8) {
                if (f & 8) {
                    if (whitesMirrorB && sameFromB) return 0;
                } else if (f & 4) {
                    if (sameFromB && sameFromW) return 0;
                }
            } else if (fw & 4) {
                if ((f & 4) || (f & 8)) {
                    if (sameFromB && sameFromW) return 0;
                }
            }
        }
    }
    return 1;
}

// Upper-casing touches ASCII a to z only. The range test compares the whole upper-cased text with
// "A" and "Z", and the answer is its first unit. An empty text gives 0 before any indexing.
uint8_t letterAnswer(const std::u16string& text)
{
    if (text.empty()) return 0;
    std::u16string upper = text;
    for (char16_t& unit : upper)
        if (unit >= u'a' && unit <= u'z') unit = char16_t(unit - u'a' + u'A');
    if (upper < u"A" || upper > u"Z") return 0;
    return uint8_t(upper[0]);
}

namespace {
// Shared by every table window, as the declaration's default follows the
// player from table to table.
uint8_t openingLastDeclared = 2;
} // namespace

uint8_t lastDeclaredCount()
{
    return openingLastDeclared;
}

// Stores the count without a range check; every later call of lastDeclaredCount, from any table,
// returns it.
void setLastDeclaredCount(uint8_t count)
{
    openingLastDeclared = count;
}

void resetLastDeclaredCount()
{
    openingLastDeclared = 2;
}

} // namespace opening
