#include "game/renju/RenjuHistory.h"

#include <cassert>
#include <cstring>

namespace renju {

RenjuHistory::RenjuHistory() { clear(); }

void RenjuHistory::clear() {
    std::memset(score_, 0, sizeof score_);
    for (int colour = 0; colour < 2; ++colour) {
        next_[colour][kHead] = prev_[colour][kHead] = kHead;
        for (int x = 14; x >= 0; --x)
            for (int y = 14; y >= 0; --y) insertBefore(colour, x + 16 * y, kHead);
    }
}

void RenjuHistory::unlink(int colour, int square) {
    next_[colour][prev_[colour][square]] = next_[colour][square];
    prev_[colour][next_[colour][square]] = prev_[colour][square];
}

void RenjuHistory::insertBefore(int colour, int square, int before) {
    int after = prev_[colour][before];
    next_[colour][after] = static_cast<uint16_t>(square);
    prev_[colour][square] = static_cast<uint16_t>(after);
    next_[colour][square] = static_cast<uint16_t>(before);
    prev_[colour][before] = static_cast<uint16_t>(square);
}

void RenjuHistory::reward(int colour, int square, int power) {
    assert(square >= 0 && square < 240);
    if (power < 0) power = 0;
    if (power > 48) power = 48;  // keeps repeated bonuses far from overflow
    uint64_t& score = score_[colour][square];
    uint64_t bonus = uint64_t{1} << power;
    score = score > UINT64_MAX - bonus ? UINT64_MAX : score + bonus;
    int before = square;
    while (prev_[colour][before] != kHead && score_[colour][prev_[colour][before]] < score)
        before = prev_[colour][before];
    if (before == square) return;
    unlink(colour, square);
    insertBefore(colour, square, before);
}

void RenjuHistory::rescale() {
    for (int colour = 0; colour < 2; ++colour) {
        uint64_t best = score_[colour][first(colour)];
        int shift = 0;
        while ((best >> shift) > 8) ++shift;
        for (int square = 0; square < 256; ++square) score_[colour][square] >>= shift;
    }
}

}  // namespace renju
