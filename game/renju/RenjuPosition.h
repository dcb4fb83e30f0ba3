// One renju position with its incremental pattern state: line codes of every
// empty square per colour and direction, point types, type counters and keys.
#pragma once

#include <cstdint>

#include "game/renju/RenjuPatterns.h"

namespace renju {

inline constexpr int kDirections = 4;
inline constexpr int kStep[kDirections] = {1, 16, 15, 17};

inline constexpr bool validSquare(int square)
{
    return square >= 0 && square < 240 && (square & 15) < 15;
}
inline constexpr int squareOf(int x, int y)
{
    return x + 16 * y;
}

class RenjuPosition {
public:
    // Needs the shared pattern tables (non-null).
    explicit RenjuPosition(const RenjuPatterns& patterns);

    // Empty board with its exact line codes and types.
    void clear();
    // Replays a move list (black on even moves); false on an invalid or repeated square.
    bool load(const uint8_t* moves, int count);

    void makeMove(int square, int colour);
    void undoMove();

    int stone(int square) const { return _board[square]; }
    int ply() const { return _ply; }
    int lastMove() const { return _ply > 0 ? _stack[_ply - 1] : kNoSquare; }
    int type(int colour, int square) const { return _types[colour][square]; }
    int code(int colour, int dir, int square) const { return _codes[colour][dir][square]; }
    int typeCount(int colour, int type) const { return _counts[colour][type]; }
    uint32_t keyOne() const { return _key1; }
    uint32_t keyTwo() const { return _key2; }
    // Engine moves made since construction (search nodes and judgement probes).
    int64_t movesMade() const { return _movesMade; }

    // A square giving the colour five, or kNoSquare.
    int fiveSquare(int colour);
    // The squares where the colour makes a four or better (type 8 and up), in
    // ascending order; kept with the types so that threat scans skip the rest.
    template <typename Visit>
    void forEachFourSquare(int colour, Visit visit) const
    {
        uint64_t words[4];
        for (int w = 0; w < 4; ++w) words[w] = _fours[colour][w];
        for (int w = 0; w < 4; ++w)
            for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                if (!visit(w * 64 + __builtin_ctzll(bits))) return;
    }
    // Square one step along a direction (sign +1 or -1), kNoSquare off the board.
    static int neighbour(int square, int dir, int sign);

    // Renju judgement: black may not play this empty square.
    bool isForbidden(int square);
    // Static evaluation for a colour, -10..10.
    int evaluate(int colour) const;

    // Full recomputation from the stones; true when it matches the incremental state.
    bool matchesFullRecompute() const;

private:
    struct FromStonesTag {};
    RenjuPosition(const RenjuPatterns& patterns, FromStonesTag);
    void clearStones();
    void recomputeFromStones();
    void refreshLines(int square);
    void refreshLine(int colour, int dir, int start, int length);
    void refreshRun(int colour, int dir, int start, int first, int last, unsigned own);
    void setStoneBits(int square, int colour);
    // Most calls leave the code as it is: that test stays inline.
    void setCode(int colour, int dir, int square, uint8_t value)
    {
        if (_codes[colour][dir][square] != value) changeCode(colour, dir, square, value);
    }
    void changeCode(int colour, int dir, int square, uint8_t value);
    bool hasRealOpenThree(int square, int dir);
    bool extensionAllowed(int square);

    const RenjuPatterns* _patterns;
    uint8_t _board[256];
    uint8_t _stack[256];
    int _ply = 0;
    uint8_t _codes[2][kDirections][256];
    uint16_t _packed[2][256];
    uint8_t _types[2][256];
    int32_t _counts[2][kTypeCount];
    uint8_t _five[2];
    uint64_t _fours[2][4]; // bit per square of type kTypeFour and up
    uint16_t _lineStones[2][kDirections][32]; // stones by line, bit per place on it
    uint32_t _key1 = 0, _key2 = 0;
    int64_t _movesMade = 0;
};

} // namespace renju
