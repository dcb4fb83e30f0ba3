/*
 * Builds the lookup tables that the position code reads. For each colour and each run length from
 * 5 to 15, it stores the code of every square under every stone mask. For each colour, it stores a
 * point type for every packing of four direction codes, and it also holds two sets of 32-bit
 * square keys. Run codes come from sliding five-square windows over the run and merging each
 * window's codes per square. The constructor only tabulates the static compute functions.
 */
#include "game/renju/RenjuPatterns.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <new>

namespace renju {

namespace {

// Codes of the five squares of a window by its own-stone pattern (first square
// = high bit) and by blocking: both free, right blocked, left blocked, both.
const char* const kWindowTable[32] = {
    "11111 11110 01111 00000", "12220 11110 12220 11110", "22202 22201 12202 11101", "34400 33300 34400 33300",
    "22022 22021 12022 11011", "34040 33030 34040 33030", "44004 44003 34004 33003", "67000 55000 67000 55000",
    "20222 20221 10222 10111", "30440 30330 30440 30330", "40404 40403 30404 30303", "50700 50500 50700 50500",
    "40044 40043 30044 30033", "60070 60050 50070 50050", "70007 70005 50007 50005", "80000 80000 80000 80000",
    "02221 02221 01111 01111", "03330 03330 03330 03330", "04403 04403 03303 03303", "05600 05500 05600 05500",
    "04043 04043 03033 03033", "06060 06050 05060 05050", "07006 07005 05006 05005", "08000 08000 08000 08000",
    "00443 00443 00333 00333", "00650 00650 00550 00550", "00705 00705 00505 00505", "00800 00800 00800 00800",
    "00076 00076 00055 00055", "00080 00080 00080 00080", "00008 00008 00008 00008", "00000 00000 00000 00000",
};

// Each row holds four five-digit groups one space apart, so the digit for blocking column c and
// square i sits at c * 6 + i.
uint8_t windowCode(unsigned pattern, bool leftBlocked, bool rightBlocked, int i)
{
    int column = (leftBlocked ? 2 : 0) + (rightBlocked ? 1 : 0);
    return static_cast<uint8_t>(kWindowTable[pattern][column * 6 + i] - '0');
}

bool isFour(uint8_t code)
{
    return code == 5 || code == 6;
}

// Two four codes on one square of a line give 10, which computeType counts as a double four; codes
// 5 and 3 together give 6.
uint8_t combine(uint8_t old, uint8_t add)
{
    if (isFour(old) && isFour(add)) return 10;
    if ((old == 5 && add == 3) || (old == 3 && add == 5)) return 6;
    return std::max(old, add);
}

void computeOneWay(int colour, int length, unsigned mask, uint8_t* out)
{
    const bool black = colour == kBlack;
    auto own = [&](int i) { return i >= 0 && i < length && (mask >> i & 1u); };
    std::fill(out, out + length, 0);
    int s = 0;
    while (s + 4 < length) {
        if (black && own(s - 1)) { // would be six
            ++s;
            continue;
        }
        unsigned pattern = 0;
        int empties = 0, firstEmpty = -1, lastEmpty = -1;
        for (int i = 0; i < 5; ++i) {
            pattern = pattern << 1 | (own(s + i) ? 1u : 0u);
            if (!own(s + i)) {
                ++empties;
                if (firstEmpty < 0) firstEmpty = s + i;
                lastEmpty = s + i;
            }
        }
        // For black, an own stone two squares out also blocks, since filling the gap would give
        // more than five in a row.
        bool leftBlocked = s == 0 || own(s - 1) || (black && own(s - 2));
        bool rightBlocked = s + 4 == length - 1 || own(s + 5) || (black && own(s + 6));
        bool use = true;
        // For black, an own stone just past the window rules the window out. With one empty square
        // left, that square gets code 9; a full window instead marks the square past it 9.
        // computeType reads 9 as an overline for black.
        if (black && s + 5 < length) {
            if (own(s + 5)) {
                use = false;
                if (empties == 1) out[lastEmpty] = 9;
            } else if (empties == 0) {
                out[s + 5] = 9;
                use = false;
            }
        }
        if (use)
            for (int i = 0; i < 5; ++i)
                out[s + i] = combine(out[s + i], windowCode(pattern, leftBlocked, rightBlocked, i));
        // Example: a window at 0 whose first empty square is 2 sends the next window to 3; a full
        // window moves on by one.
        s = empties == 0 ? s + 1 : firstEmpty + 1;
    }
}

} // namespace

void RenjuPatterns::computeRun(int colour, int length, unsigned mask, uint8_t* out)
{
    assert(length >= kMinRun && length <= kMaxRun);
    computeOneWay(colour, length, mask, out);
    // White is scanned a second time on the mirrored mask, and each square keeps the higher code;
    // black gets the forward pass only.
    if (colour != kWhite) return;
    unsigned mirrored = 0;
    for (int i = 0; i < length; ++i)
        if (mask >> i & 1u) mirrored |= 1u << (length - 1 - i);
    uint8_t back[kMaxRun];
    computeOneWay(colour, length, mirrored, back);
    for (int i = 0; i < length; ++i) out[i] = std::max(out[i], back[length - 1 - i]);
}

uint8_t RenjuPatterns::computeType(int colour, const int n[11])
{
    // n[k] counts the directions whose code is k; the constructor passes 16 entries, because a
    // nibble can hold up to 15.
    const int fours = n[5] + n[6] + n[7];
    const int twos = n[2] + n[3];
    if (colour == kBlack) {
        if (n[8] >= 1) return kTypeFive;
        if (n[9] >= 1) return kTypeOverline;
        if (n[10] >= 1 || fours >= 2) return kTypeDoubleFour;
    } else {
        // For white, code 9 also counts as a five.
        if (n[8] >= 1 || n[9] >= 1) return kTypeFive;
        if (n[10] >= 1 || fours >= 2) return kTypeDoubleFour;
        if (n[7] >= 1) return kTypeStraightFour;
    }
    // Without a four, the unnamed types 0 to 6 rank threes and twos; example: codes 4, 2, 0, 0
    // give one three and one two, so type 6.
    if (fours == 0) {
        if (n[4] >= 2) return kTypeDoubleThree;
        if (n[4] == 1) return twos >= 1 ? 6 : 5;
        if (twos >= 2) return 4;
        if (n[3] == 1) return 3;
        if (n[2] == 1) return 2;
        return n[1] >= 1 ? 1 : 0;
    }
    if (colour == kBlack) {
        // For black only: a four with two threes gets its own type, and exactly one code 7 gives
        // kTypeStraightFour.
        if (n[4] >= 2) return kTypeFourDoubleThree;
        if (n[7] == 1) return kTypeStraightFour;
    }
    if (n[4] >= 1) return kTypeFourThree;
    if (n[6] == 1) return kTypeFourTwo;
    return twos >= 1 ? kTypeFourTwo : kTypeFour;
}

RenjuPatterns::RenjuPatterns()
{
    for (int colour = 0; colour < 2; ++colour) {
        for (int length = kMinRun; length <= kMaxRun; ++length) {
            auto& table = _lines[colour][length];
            // Holds 2^length masks of length codes each; for length 15 that is 32768 × 15 = 491520
            // bytes, and runCodes finds a mask at offset mask * length.
            table.resize(static_cast<size_t>(length) << length);
            for (unsigned mask = 0; mask < (1u << length); ++mask)
                computeRun(colour, length, mask, table.data() + mask * length);
        }
        _types[colour].resize(65536);
        for (unsigned packed = 0; packed < 65536; ++packed) {
            int n[16] = {};
            for (int dir = 0; dir < 4; ++dir) ++n[packed >> (dir * 4) & 15];
            _types[colour][packed] = computeType(colour, n);
        }
    }
    // Fixed key numbers keep hash slots, and so searches, reproducible.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (auto& table : _keys)
        for (auto& row : table)
            for (auto& key : row) {
                // These are the SplitMix64 steps, keeping the low 32 bits.
                state += 0x9E3779B97F4A7C15ull;
                uint64_t z = state;
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                key = static_cast<uint32_t>(z ^ (z >> 31));
            }
}

const RenjuPatterns* RenjuPatterns::shared()
{
    static std::once_flag once;
    static RenjuPatterns* instance = nullptr;
    // The lambda catches bad_alloc and returns normally, so call_once counts the build as done and
    // every later call returns nullptr without another attempt.
    std::call_once(once, [] {
        try {
            static RenjuPatterns built; // freed at exit with the other statics
            instance = &built;
        } catch (const std::bad_alloc&) {
            instance = nullptr;
        }
    });
    return instance;
}

} // namespace renju
