/*
 * Screen rules as stateless functions over the wire records. The detail pane's checks read state,
 * type, flags and entry condition. For the bracket, lineMarks turns slots into per-line marks, and
 * gameMarks and drawnLines both read those marks. For guessing, betControls builds on canCollect.
 */
#include "features/competitions/MatchRules.h"

#include "common/TextHelpers.h"

#include <cstdio>

namespace MatchRules {

bool detailsEnabled(uint8_t type)
{
    return type >= 1 && type <= 4;
}

// Sign-up needs state 1 or 3, a player not yet entered, and no entry condition 2 or 3; a password
// (1) still allows it.
bool signUpEnabled(uint8_t state, uint8_t entryCondition, bool participant)
{
    return (state == 1 || state == 3) && !participant && entryCondition != 2 && entryCondition != 3;
}

// States 2 to 97 allow entry; 98 and higher do not.
bool enterEnabled(uint8_t state)
{
    return state >= 2 && state < 98;
}

bool recordsEnabled(uint8_t flags)
{
    return (flags & 0x40) == 0;
}

std::u16string feeText(int32_t fee, uint8_t type)
{
    // A positive fee shows its number with the unit; zero or negative shows the dash text for type
    // 1 and the free text for other types.
    if (fee > 0) return int64ToWideString(fee) + u"银两";
    return type == 1 ? u"--" : u"免费";
}

std::u16string conditionText(uint8_t entryCondition)
{
    switch (entryCondition) {
    case 0: return u"无限制";
    case 1: return u"需要密码";
    case 2: return u"参赛棋社自定";
    case 3: return u"1.竞技积分周排行榜每周日0点排名前32\n2.特邀知名棋手\n  (不超过4人，优先占用名额)";
    // Unknown conditions give an empty string.
    default: return {};
    }
}

bool rewardShown(uint8_t state, const MatchBracketSlot* slots, int count, uint32_t ownId)
{
    // A zero own id returns false at once, so it can never match an empty slot; reaching round 2
    // is enough.
    if (state != 98 || ownId == 0) return false;
    for (int i = 0; i < count; ++i)
        if (slots[i].userId == ownId && slots[i].furthestRound >= 2) return true;
    return false;
}

uint16_t venueKind(uint8_t type)
{
    if (type == 1) return 6;
    if (type == 8) return 7;
    return 0;
}

// ---- bracket ----

Polyline linePoints(int line)
{
    return BracketLayout::linePoints(line);
}

LineMarks lineMarks(const MatchBracketSlot* slots, int count, int group)
{
    LineMarks marks{};
    // At most 32 slots are read, whatever count says.
    for (int s = 0; s < count && s < 32; ++s) {
        const int r = slots[s].furthestRound;
        const bool player = slots[s].userId != 0;
        if (group < kFinalView) {
            if (s / 8 != group) continue;
            if (player) marks[size_t(s)] = r >= 1 ? 2 : 1;
            if (r >= 1 && player) marks[size_t(32 + s / 2)] = r >= 2 ? 2 : 1;
            if (r >= 2 && player) marks[size_t(48 + s / 4)] = r >= 3 ? 2 : 1;
            if (r >= 3 && player) marks[size_t(56 + s / 8)] = r >= 4 ? 2 : 1;
            if (r >= 4 && player) marks[size_t(60 + s / 16)] = 2;
            if (r == 5) marks[size_t(62 + s / 16)] = 2;
        } else {
            if (r >= 3 && player) marks[size_t(56 + s / 8)] = r >= 4 ? 2 : 1;
            if (r >= 4 && player) marks[size_t(60 + s / 16)] = r == 5 ? 2 : 1;
            if (r == 5) marks[size_t(62 + s / 16)] = 1;
        }
    }
    return marks;
}

GameMarks gameMarks(const LineMarks& marks)
{
    GameMarks games{};
    // Game 31 sits on the champion's stem and is never played.
    for (int k = 0; k < kGameCount - 1; ++k) {
        const uint8_t first = marks[size_t(2 * k)];
        const uint8_t second = marks[size_t(2 * k + 1)];
        games[size_t(k)] = ((first == 2 && second == 1) || (first == 1 && second == 2)) ? 1 : 0;
    }
    return games;
}

bool slotsFilled(uint8_t state)
{
    return state >= 2 && state < 99;
}

std::vector<int> drawnLines(const LineMarks& marks, int group, uint8_t state)
{
    std::vector<int> lines;
    if (!slotsFilled(state)) return lines;
    const int first = group < kFinalView ? 0 : 56;
    const int end = group < kFinalView ? 56 : kLineCount;
    for (int line = first; line < end; ++line)
        if (marks[size_t(line)] == 2) lines.push_back(line);
    return lines;
}

bool lineIsRed(int line)
{
    if (line < 32) return line % 8 < 4;
    if (line < 48) return (line - 32) % 4 < 2;
    if (line < 56) return (line - 48) % 2 == 0;
    return line == 56 || line == 57 || line == 60 || line == 62;
}

Point gameButtonPosition(int game)
{
    // An out-of-range game gives a default Point.
    if (game < 0 || game >= kGameCount) return {};
    return BracketLayout::gameJunction(game);
}

std::array<std::u16string, 5> roundTimes(const std::u16string& startTime, uint16_t mainMinutes)
{
    std::array<std::u16string, 5> texts{};
    // The text comes from the server: only two digits each at the known places count.
    const std::string text = toUtf8String(startTime);
    // Sixteen bytes make index 15 the last one read.
    if (text.size() < 16) return texts;
    auto digit = [&text](size_t at) { return text[at] >= '0' && text[at] <= '9'; };
    if (!digit(11) || !digit(12) || !digit(14) || !digit(15)) return texts;
    int hours = (text[11] - '0') * 10 + (text[12] - '0');
    int minutes = (text[14] - '0') * 10 + (text[15] - '0');
    if (hours > 23 || minutes > 59) return texts;
    // Example: main time 30 gives a spacing of 69, so a start at 13:50 gives 13:50, 14:59, 16:08,
    // 17:17 and 18:26.
    const int spacing = 2 * int(mainMinutes) + 9;
    for (std::u16string& round : texts) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d:%02d", hours, minutes);
        round = toWideString(buffer);
        minutes += spacing;
        hours += minutes / 60;
        minutes %= 60;
        // Hours wrap past midnight.
        hours %= 24;
    }
    return texts;
}

std::array<int, 5> roundBoxes(int group, uint8_t state)
{
    // The group view shows rounds 0, 1 and 2 in mirrored boxes, each hidden once state reaches 6,
    // 7 or 8. Example: state 7 gives {-1, -1, 2, -1, -1}.
    if (group < kFinalView) {
        const int outer = state < 6 ? 0 : -1;
        const int inner = state < 7 ? 1 : -1;
        return {{outer, inner, state < 8 ? 2 : -1, inner, outer}};
    }
    // The final view shows rounds 3 and 4, hidden from states 9 and 10.
    const int inner = state < 9 ? 3 : -1;
    return {{-1, inner, state < 10 ? 4 : -1, inner, -1}};
}

uint8_t flowerOpacity(uint16_t flowers)
{
    return flowers > 0 ? 255 : 80;
}

std::u16string flowerCountText(uint16_t flowers)
{
    // A single flower shows no number.
    return flowers >= 2 ? int64ToWideString(flowers) : std::u16string();
}

// ---- guessing ----

std::string oddsText(float odds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(odds));
    return buffer;
}

BarSplit stakeBar(int64_t leftTotal, int64_t rightTotal)
{
    // With no stakes at all the bar splits evenly.
    const int64_t total = leftTotal + rightTotal;
    const float share = total != 0 ? float(leftTotal) / float(total) : 0.5f;
    BarSplit bar;
    // The left part runs from 6 to 486 and the two widths always add up to 492. Example: totals
    // 300 and 100 give 366, a right start of 760 and a right width of 126.
    bar.leftWidth = share * 480.0f + 6.0f;
    bar.rightX = kBarX + bar.leftWidth;
    bar.rightWidth = 492.0f - bar.leftWidth;
    return bar;
}

bool canCollect(const MatchGuessRecord& guess, const MatchGuessBet& bet)
{
    if (guess.state != 2 || bet.stake <= 0) return false;
    const uint8_t result = guess.result;
    // Only a settled guess with a stake pays: to the winning side, or to any side when the result
    // is void (3).
    return (result <= 1 && result == bet.side) || result == 3;
}

BetControls betControls(const MatchGuessRecord& guess, const MatchGuessBet& bet, uint8_t side, int32_t stake,
                        int32_t silverLeft)
{
    BetControls controls;
    // The betting boxes show only while the guess is open and no stake is placed; each chip is
    // enabled when the silver left covers its value.
    if (guess.state == 0 && bet.stake == 0) {
        controls.boxes = true;
        controls.leftSelected = side == 0;
        controls.rightSelected = side == 1;
        controls.submit = stake >= kMinimumStake && (side == 0 || side == 1);
        for (size_t i = 0; i < kChipValues.size(); ++i) controls.chips[i] = silverLeft >= kChipValues[i];
        return controls;
    }
    // Otherwise only the reward button applies, and it is enabled until the bet is claimed.
    controls.rewardShown = canCollect(guess, bet);
    controls.rewardEnabled = controls.rewardShown && bet.claimed == 0;
    return controls;
}

} // namespace MatchRules
