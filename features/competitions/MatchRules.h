#pragma once
// The tournament screen's rules as plain functions, so that they are tested
// without drawing: the detail pane's buttons and texts, the bracket's lines,
// games and round times, and the guessing window's odds, bar and controls.

#include "common/BracketLayout.h"
#include "features/competitions/MatchRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MatchRules {

// ---- detail pane ----
bool detailsEnabled(uint8_t type);
bool signUpEnabled(uint8_t state, uint8_t entryCondition, bool participant);
bool enterEnabled(uint8_t state);
bool recordsEnabled(uint8_t flags);
std::u16string feeText(int32_t fee, uint8_t type);
std::u16string conditionText(uint8_t entryCondition);
// State 98 and a slot of the player's own id that reached the last eight.
bool rewardShown(uint8_t state, const MatchBracketSlot* slots, int count, uint32_t ownId);
// The venue kind of a type: 6 championship, 7 custom, 0 none.
uint16_t venueKind(uint8_t type);

// ---- bracket ----
constexpr int kLineCount = BracketLayout::kLineCount;
constexpr int kGameCount = BracketLayout::kGameCount;
constexpr int kFinalView = 4;
using LineMarks = std::array<uint8_t, kLineCount>; // 0 none, 1 lost there, 2 advanced
using GameMarks = std::array<uint8_t, kGameCount>; // 1 decided

using Point = BracketLayout::Point;
using Polyline = BracketLayout::Polyline;

// The three points of a line, the same for every group.
Polyline linePoints(int line);
LineMarks lineMarks(const MatchBracketSlot* slots, int count, int group);
GameMarks gameMarks(const LineMarks& marks);
// Lines are drawn from state 2 up to 98, only those marked 2, lines 0..55
// in a group view and 56..63 in the final view.
std::vector<int> drawnLines(const LineMarks& marks, int group, uint8_t state);
bool lineIsRed(int line);
// Group slots show their players from state 2 up to 98.
bool slotsFilled(uint8_t state);
// A game's button sits where its two lines meet.
Point gameButtonPosition(int game);

// The five round start times "H:MM" from the start-time text: hours at
// characters 11-12 and minutes at 14-15 of its UTF-8 form, rounds 2 x main
// time + 9 minutes apart. All empty when the text has no such time.
std::array<std::u16string, 5> roundTimes(const std::u16string& startTime, uint16_t mainMinutes);
// Which round text each of the five boxes shows; -1 hides the box.
std::array<int, 5> roundBoxes(int group, uint8_t state);

uint8_t flowerOpacity(uint16_t flowers);
std::u16string flowerCountText(uint16_t flowers);

// ---- guessing ----
// Single precision, each step rounded: the figures shown depend on it (see
// MatchOdds.cpp).
float guessOdds(int64_t sideTotal, int64_t total);
std::string oddsText(float odds);
struct BarSplit {
    float leftWidth = 0;
    float rightX = 0;
    float rightWidth = 0;
};
constexpr float kBarX = 394;
BarSplit stakeBar(int64_t leftTotal, int64_t rightTotal);

constexpr std::array<int32_t, 5> kChipValues{{100, 1000, 10000, 100000, 1000000}};
constexpr int32_t kMinimumStake = 100;

struct BetControls {
    bool boxes = false; // both side boxes and clear
    bool leftSelected = false;
    bool rightSelected = false;
    bool submit = false;
    std::array<bool, 5> chips{};
    bool rewardShown = false;
    bool rewardEnabled = false;
};
bool canCollect(const MatchGuessRecord& guess, const MatchGuessBet& bet);
BetControls betControls(const MatchGuessRecord& guess, const MatchGuessBet& bet, uint8_t side, int32_t stake,
                        int32_t silverLeft);

} // namespace MatchRules
