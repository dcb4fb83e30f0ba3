#pragma once
// The opening procedures of the table rules as pure functions: which side
// must do what next, when a swap is on offer, where the first stones may
// go, what the prompt line says and which fifth-move offers mirror an
// earlier one. The table model feeds them its state and acts on the answer.

#include "game/rules/BoardDefs.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace opening {

// What a side must do on its turn.
enum State : uint8_t {
    kThreeStones = 1,
    kTwoStones = 2,
    kOrdinary = 3,
    kPlaceOffers = 4,
    kChooseFifth = 5,
    kFourthAndCount = 6,
};

// What the last opening or move message did.
enum Action : uint8_t { kActionOffers = 0, kActionMove = 1, kActionTwoStones = 2, kActionThreeStones = 3 };

// The most fifth-move offers a side places or a window takes.
constexpr uint8_t kMaxOffers = 20;

// What one rule's opening asks of the flow: the table reads its row
// instead of testing rule numbers. Totals are the stones on the board;
// a mask's bit n stands for total n.
struct RuleRow {
    uint8_t rule;
    // The stones the procedure covers.
    uint8_t openingLimit;
    // Fifth-move offers expected when a game starts and after three stones
    // that declared no count.
    uint8_t offersAtStart;
    uint8_t offersAfterThree;
    // False: the procedure leaves both sides ordinary.
    bool statesRun;
    // The mover lays two stones while the total is below this (0 never).
    uint8_t twoStonesBelow;
    // Opens with three stones; they go anywhere; the opener declares the
    // offer count with them.
    bool threeStones;
    bool threeStonesAnywhere;
    bool declaresWithThree;
    // After the opener's three stones the other side may lay two.
    bool twoStonesAfterThree;
    // White's fourth stone comes with the offer count.
    bool fourthDeclared;
    // The fifth move is chosen among offers placed at total 4.
    bool fifthOffers;
    // At total 4 the mover may offer seven fifths instead of a stone.
    bool sevenFifthsChoice;
    // A lone stone is handed over with Submit.
    bool submitStep;
    // The declared count defaults to (and becomes) the one remembered
    // across tables.
    bool sharesDeclaredCount;
    // The fourth's count: its most and its default (0 the remembered one).
    uint8_t fourthCountMost;
    uint8_t fourthCountDefault;
    // Swap: always after an opening message, only after two stones, or at
    // the totals of the mask.
    enum Swap : uint8_t { kSwapAtTotals, kSwapAlways, kSwapAfterTwoStones } swap;
    uint8_t swapTotals;
    // The half-size of the centre square the stone at totals 0..4 must keep
    // to (-1 anywhere).
    int8_t reach[5];
    // Ordinary prompts: the centre steps' own table, the totals offering a
    // swap, and those offering it only after an opening message.
    bool centreSteps;
    uint8_t swapPromptTotals;
    uint8_t actedSwapPromptTotals;
    const char16_t* threeStonesPrompt;
    uint8_t threeStonesRegion;
    const char16_t* fourthPrompt;
    const char16_t* fourthSwapPrompt;
    uint8_t fourthRegion;
    // The move records a seated mover's own opening stones run ahead of:
    // not step-checked up to `aheadUnchecked`, already drawn below
    // `aheadBelow`; only while the colours are unswapped.
    uint8_t aheadUnchecked;
    uint8_t aheadBelow;
    bool aheadUnswappedOnly;
    // A scene's lines on the swaps taken, or the title of its record of who
    // took each opening decision.
    const char16_t* firstSwapLine;
    const char16_t* secondSwapLine;
    const char16_t* recordTitle;
};
// The row of `rule`; an unknown rule gets the row of no procedure.
const RuleRow& ruleRow(uint8_t rule);

// A scene's record line of who took each opening decision (`decisions`:
// six chairs), under the rules that keep one; empty under the others.
std::u16string recordLine(uint8_t rule, const uint8_t* decisions, const std::u16string& name0,
                          const std::u16string& name1);

// The table's state the rules read.
struct Situation {
    uint8_t mode = 0;
    uint8_t rule = 0;
    uint8_t openingLimit = 0;
    uint8_t lastAction = kActionOffers;
};

// Both sides' states after a move or an opening message with `total`
// stones on the board; `sideToMove` is the turn chair's side.
struct States {
    uint8_t state[2] = {kOrdinary, kOrdinary};
    bool clickMaskBlack = false; // only black stones take clicks
};
States nextStates(const Situation& s, uint16_t total, int sideToMove, const uint8_t current[2]);

bool canOfferSwap(const Situation& s, uint16_t total);

// Whether (x, y) is allowed at `total`; a refusal names its toast.
bool regionAllows(const Situation& s, uint16_t total, uint8_t x, uint8_t y, std::u16string* toast);

// The prompt line for the seated player on his turn and the region to show
// (0 none); an empty text adds no line.
struct Prompt {
    std::u16string text;
    uint8_t region = 0;
};
Prompt promptFor(const Situation& s, uint8_t state, uint16_t total, bool swap, uint8_t offerCount);

// The symmetry test of a fifth-move offer. Flags: 1 and 2 same column or
// row (always together), 4 on the anti-diagonal, 8 on the diagonal.
struct DoubledPoint {
    int x = 0;
    int y = 0;
};
int pairSymmetry(const tagStoneInfo& a, const tagStoneInfo& b, DoubledPoint& midpoint);
// 1 accepted, 0 mirrors an earlier offer, -1 repeats one, -2 the board does
// not hold exactly the four opening stones (`moves` are its first records).
int checkOfferSymmetry(uint16_t total, const tagStoneInfo* moves, size_t moveCount, const tagAlterationInfo* offers,
                       size_t offerCount, uint8_t x, uint8_t y);
inline int centreDistance(int c)
{
    return c > 7 ? c - 7 : 7 - c;
}

// The letter a letter answer places: ASCII letters upper-cased; 0 when the
// answer is not a letter A to Z.
uint8_t letterAnswer(const std::u16string& text);

// The default of the declaration under rules 1 and 30: the last count any
// table declared under them, 2 when the program starts.
uint8_t lastDeclaredCount();
void setLastDeclaredCount(uint8_t count);
// Tests start from the program's default.
void resetLastDeclaredCount();

// System lines and prompts of the openings.
extern const char16_t* const kSymmetricOfferPrompt;
extern const char16_t* const kRule4ChoicePrompt;
extern const char16_t* const kRule4Question;
extern const char16_t* const kCountPrompt;
extern const char16_t* const kRule3CountPrompt;
extern const char16_t* const kLetterPrompt;
extern const char16_t* const kSwappedLine;

} // namespace opening
