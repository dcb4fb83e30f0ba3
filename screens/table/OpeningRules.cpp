#include "screens/table/OpeningRules.h"

#include "common/TableRuleBlock.h"
#include "common/TextHelpers.h"

#include <initializer_list>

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

bool openingRuleIn(uint8_t rule, std::initializer_list<uint8_t> rules)
{
    for (uint8_t r : rules)
        if (r == rule) return true;
    return false;
}

bool openingSwapChain(uint8_t rule)
{
    return rule == kRuleSwapChain || rule == kRuleSwapChainFree;
}

} // namespace

States nextStates(const Situation& s, uint16_t total, int sideToMove, const uint8_t current[2])
{
    States out;
    if (s.mode == kModeLive || s.mode == kModePuzzle || s.mode == kModeQuiz || s.mode == kModeLecture ||
        total > s.openingLimit || openingRuleIn(s.rule, {kRuleTaraguchi, kRuleFree, kRuleFreeSwap1, kRuleForbidden}))
        return out;
    const int side = sideToMove & 1;
    out.state[side] = current[side];
    out.state[side ^ 1] = kOrdinary;
    uint8_t& mover = out.state[side];
    if (openingSwapChain(s.rule)) {
        if (total < 5) mover = kTwoStones;
        return out;
    }
    const bool threeStoneRules = openingRuleIn(s.rule, {kRuleSwap3Multi5, kRuleSwap3Two5, kRuleSosov, kRuleShanghai});
    switch (total) {
    case 0:
        if (threeStoneRules || s.rule == kRuleFreeSwap2) mover = kThreeStones;
        break;
    case 3:
        if (s.rule == kRuleSosov || s.rule == kRuleShanghai)
            mover = kFourthAndCount;
        else if (s.rule == kRuleFreeSwap2 && s.lastAction == kActionThreeStones)
            mover = kTwoStones;
        break;
    case 4:
        if (threeStoneRules) mover = kPlaceOffers;
        break;
    case 5:
        if (threeStoneRules) {
            mover = kChooseFifth;
            out.clickMaskBlack = true;
        }
        break;
    default: break;
    }
    return out;
}

bool canOfferSwap(const Situation& s, uint16_t total)
{
    if (total > s.openingLimit || s.lastAction == kActionOffers) return false;
    if (s.lastAction == kActionThreeStones) return true;
    if (s.rule == kRuleTaraguchi) return true;
    if (openingRuleIn(s.rule, {kRuleSwapChain, kRuleFreeSwap2, kRuleSwapChainFree}))
        return s.lastAction == kActionTwoStones;
    if (s.rule == kRuleFree || s.rule == kRuleForbidden) return false;
    return (total == 1 && s.rule == kRuleFreeSwap1) ||
        (total == 3 && openingRuleIn(s.rule, {kRuleSwap3Multi5, kRuleSwap3Two5, kRuleSosov, kRuleShanghai})) ||
        (total == 4 && (s.rule == kRuleSosov || s.rule == kRuleShanghai));
}

bool regionAllows(const Situation& s, uint16_t total, uint8_t x, uint8_t y, std::u16string* toast)
{
    const bool checked = (s.mode == kModeMatch || s.mode >= kModeScoring) && total <= s.openingLimit &&
        !openingRuleIn(s.rule,
                       {kRuleSwapChain, kRuleFree, kRuleFreeSwap1, kRuleFreeSwap2, kRuleForbidden, kRuleSwapChainFree});
    if (!checked) return true;
    const int dx = centreDistance(x);
    const int dy = centreDistance(y);
    const bool centreRules =
        openingRuleIn(s.rule, {kRuleSwap3Multi5, kRuleSwap3Two5, kRuleSosov, kRuleTaraguchi, kRuleShanghai});
    int reach = -1;
    const char16_t* refusal = nullptr;
    if (total == 0 && centreRules) {
        reach = 0;
        refusal = u"请在棋盘天元下第一手棋。";
    } else if (total == 1 && centreRules) {
        reach = 1;
        refusal = u"请在棋盘中心3*3范围内下第二手棋。";
    } else if (total == 2 && centreRules) {
        reach = 2;
        refusal = u"请在棋盘中心5*5范围内下第三手棋。";
    } else if (total == 3 && s.rule == kRuleTaraguchi) {
        reach = 3;
        refusal = u"请在棋盘中心7*7范围内下第四手棋。";
    } else if (total == 3 && s.rule == kRuleShanghai) {
        reach = 2;
        refusal = u"请在棋盘中心5*5范围内下第四手棋。";
    } else if (total == 4 && s.rule == kRuleTaraguchi) {
        reach = 4;
        refusal = u"请在棋盘中心9*9范围内下第五手棋。";
    }
    if (reach < 0 || (dx <= reach && dy <= reach)) return true;
    if (toast) *toast = refusal;
    return false;
}

namespace {

std::u16string offersWanted(uint8_t count)
{
    return int64ToWideString(count) + (count == 1 ? u"个第五子." : u"个不同的第五子.");
}

Prompt promptRow(const Situation& s, uint8_t state, uint16_t n, bool swap, uint8_t offerCount)
{
    const uint8_t rule = s.rule;
    const bool acted = s.lastAction != kActionOffers;
    switch (state) {
    case kThreeStones:
        if (rule == kRuleSwap3Multi5) return {u"(0) 请在棋盘上连续摆三颗棋子并声明第五手棋的打点数量.对方有权交换.", 1};
        if (openingRuleIn(rule, {kRuleSwap3Two5, kRuleSosov, kRuleShanghai}))
            return {u"(0) 请在棋盘上连续摆三颗棋子.对方有权交换.", 1};
        if (rule == kRuleFreeSwap2) return {u"(0) 请在棋盘上任意位置连续摆三颗棋子.对方有权交换.", 0};
        return {};
    case kTwoStones:
        if (swap && openingRuleIn(rule, {kRuleSwapChain, kRuleFreeSwap2, kRuleSwapChainFree}))
            return {u") 您有权选择:\n1.交换黑白;\n2.只下一手棋,并按提交按钮;\n3.连下两手不同颜色的棋.对方有权交换.", 0};
        if (!swap && openingSwapChain(rule))
            return {u") 您有权选择:\n1.只下一手棋,并按提交按钮;\n2.连下两手不同颜色的棋.对方有权交换.", 0};
        return {};
    case kOrdinary:
        if (rule == kRuleTaraguchi && swap) {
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
        if (rule == kRuleTaraguchi && !swap) {
            switch (n) {
            case 0: return {u") 请在棋盘天元摆放第一颗棋子,对方有权交换.", 1};
            case 1: return {u") 请在棋盘中心3×3范围内摆放一颗棋子,对方有权交换.", 2};
            case 2: return {u") 请在棋盘中心5×5范围内摆放一颗棋子,对方有权交换.", 3};
            case 3: return {u") 请在棋盘中心7×7范围内摆放一颗棋子,对方有权交换.", 4};
            case 4: return {u") 请在棋盘中心9×9范围内摆放一颗棋子.对方有权交换.", 5};
            default: break;
            }
        }
        if (openingSwapChain(rule) && n == 5 && swap) return {u"(5) 您有权交换黑白.", 0};
        if (openingSwapChain(rule) && n == 6 && swap) return {u"(6) 您有权交换黑白.", 0};
        if (rule == kRuleFreeSwap2 && n == 5 && swap) return {u"(5) 您有权交换黑白.", 0};
        if (rule == kRuleFreeSwap1 && n == 1 && swap && acted) return {u") 您有权交换黑白.", 0};
        if (rule != kRuleTaraguchi && n == 3 && swap && acted) return {u") 您有权交换黑白.", 0};
        return {};
    case kPlaceOffers:
        if ((rule == kRuleSosov || rule == kRuleShanghai) && n == 4 && swap)
            return {u") 对方提出第五手的打点数量为" + int64ToWideString(offerCount) +
                        u"个.您有权选择:\n1.交换黑白.\n2.在棋盘中放上" + offersWanted(offerCount),
                    0};
        return {u") 请在棋盘中放上" + offersWanted(offerCount), 0};
    case kChooseFifth: return {u"(5) 请选择一个打点并继续下第六手棋.", 0};
    case kFourthAndCount:
        if (rule == kRuleShanghai && swap)
            return {
                u") 您有权选择:\n1.交换黑白;\n2.在棋盘中心5×5范围内落下一颗白子并声明第五手棋的打点数量.对方有权交换.",
                3};
        if (rule == kRuleShanghai)
            return {u") 请在棋盘中心5×5范围内落下一颗白子并声明第五手棋的打点数量.对方有权交换..", 3};
        if (rule == kRuleSosov && swap)
            return {u") 您有权选择:\n1.交换黑白;\n2.在棋盘任意位置落下一颗白子并声明第五手棋的打点数量(1-8)."
                    u"对方有权交换..",
                    0};
        if (rule == kRuleSosov)
            return {u") 请在棋盘任意位置落下一颗白子并声明第五手棋的打点数量(1-8).对方有权交换..", 0};
        return {};
    default: return {};
    }
}

} // namespace

Prompt promptFor(const Situation& s, uint8_t state, uint16_t total, bool swap, uint8_t offerCount)
{
    Prompt prompt = promptRow(s, state, total, swap, offerCount);
    if (!prompt.text.empty() && prompt.text[0] == u')') prompt.text = u"(" + int64ToWideString(total) + prompt.text;
    return prompt;
}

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

int checkOfferSymmetry(uint16_t total, const tagStoneInfo* moves, size_t moveCount, const tagAlterationInfo* offers,
                       size_t offerCount, uint8_t x, uint8_t y)
{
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
        if ((fb & 1) && (fw & 1) && mb.x == mw.x && p.y == q.y && (f & 1) && mc.x == mb.x) return 0;
        if ((fb & 2) && (fw & 2) && mb.y == mw.y && p.x == q.x && (f & 2) && mc.y == mb.y) return 0;
        if (mb.x == mw.x && mb.y == mw.y && mc.x == mw.x && mc.y == mw.y) return 0;

        const bool sameFromB = symmetryDistance(halfB, pp) == symmetryDistance(halfB, qp);
        const bool sameFromW = symmetryDistance(halfW, pp) == symmetryDistance(halfW, qp);
        const bool whitesMirrorB = symmetryDistance(halfB, w1p) == symmetryDistance(halfB, symmetryPoint(w2));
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

void setLastDeclaredCount(uint8_t count)
{
    openingLastDeclared = count;
}

void resetLastDeclaredCount()
{
    openingLastDeclared = 2;
}

} // namespace opening
