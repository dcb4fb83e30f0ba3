/*
 * Keeps, for each colour, a circular doubly linked list of the 225 board squares, threaded through
 * _next and _prev with index 256 as the sentinel, and sorted by score from high to low. reward
 * raises one score and moves that square forward past lower scores. rescale shifts every score
 * right by the same amount, so the order holds without relinking.
 */
#include "game/renju/RenjuHistory.h"

#include <cassert>
#include <cstring>

namespace renju {

RenjuHistory::RenjuHistory()
{
    clear();
}

void RenjuHistory::clear()
{
    std::memset(_score, 0, sizeof _score);
    for (int colour = 0; colour < 2; ++colour) {
        // An empty circular list: the sentinel points to itself both ways.
        _next[colour][kHead] = _prev[colour][kHead] = kHead;
        for (int x = 14; x >= 0; --x)
            for (int y = 14; y >= 0; --y) insertBefore(colour, x + 16 * y, kHead);
    }
}

void RenjuHistory::unlink(int colour, int square)
{
    _next[colour][_prev[colour][square]] = _next[colour][square];
    _prev[colour][_next[colour][square]] = _prev[colour][square];
}

void RenjuHistory::insertBefore(int colour, int square, int before)
{
    int after = _prev[colour][before];
    _next[colour][after] = static_cast<uint16_t>(square);
    _prev[colour][square] = static_cast<uint16_t>(after);
    _next[colour][square] = static_cast<uint16_t>(before);
    _prev[colour][before] = static_cast<uint16_t>(square);
}

void RenjuHistory::reward(int colour, int square, int power)
{
    assert(square >= 0 && square < 240);
    if (power < 0) power = 0;
    if (power > 48) power = 48; // keeps repeated bonuses far from overflow
    uint64_t& score = _score[colour][square];
    uint64_t bonus = uint64_t{1} << power;
    // Saturates at UINT64_MAX instead of wrapping.
    score = score > UINT64_MAX - bonus ? UINT64_MAX : score + bonus;
    int before = square;
    // Moves only past strictly smaller scores, so a square with an equal score stays ahead of the
    // rewarded one.
    while (_prev[colour][before] != kHead && _score[colour][_prev[colour][before]] < score)
        before = _prev[colour][before];
    if (before == square) return;
    unlink(colour, square);
    insertBefore(colour, square, before);
}

void RenjuHistory::rescale()
{
    for (int colour = 0; colour < 2; ++colour) {
        uint64_t best = _score[colour][first(colour)];
        // Example: a best score of 100 needs shift 4, giving 6; each score drops the same bits, so
        // no pair swaps, though some may tie.
        int shift = 0;
        while ((best >> shift) > 8) ++shift;
        for (int square = 0; square < 256; ++square) _score[colour][square] >>= shift;
    }
}

} // namespace renju
