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
