// Board fixtures drawn as text for the renju tests: 'X' black, 'O' white,
// '*' the stone under test, '.' empty; the first row is y = top, the first
// column x = left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/renju/RenjuAI.h"

namespace renju_test {

struct Point {
    int x, y;
};

struct Diagram {
    std::vector<Point> black, white;
    Point marked{-1, -1};
};

inline Diagram parse(const std::vector<std::string>& rows, int left, int top)
{
    Diagram d;
    for (int row = 0; row < int(rows.size()); ++row)
        for (int col = 0; col < int(rows[row].size()); ++col) {
            Point p{left + col, top + row};
            char c = rows[row][col];
            if (c == 'X') d.black.push_back(p);
            if (c == 'O') d.white.push_back(p);
            if (c == '*') d.marked = p;
        }
    return d;
}

// Far corner squares that balance the stone counts without touching a fixture
// drawn inside columns and rows 3..11.
inline const std::vector<Point>& paddingSquares()
{
    static const std::vector<Point> squares = {{0, 0},  {14, 0}, {0, 14}, {14, 14}, {2, 0},   {0, 2},  {12, 0},
                                               {14, 2}, {2, 14}, {0, 12}, {12, 14}, {14, 12}, {4, 0},  {0, 4},
                                               {10, 0}, {14, 4}, {4, 14}, {0, 10},  {10, 14}, {14, 10}};
    return squares;
}

// Replays the diagram's stones (alternating colours, padded to balance) so
// that the marked stone, played by `moverBlack`'s colour, comes last.
inline void replay(RenjuAI& ai, const Diagram& d, bool moverBlack)
{
    std::vector<Point> black = d.black, white = d.white;
    size_t pad = 0;
    auto padOne = [&](std::vector<Point>& side) { side.push_back(paddingSquares().at(pad++)); };
    // Before the marked move: black == white for a black move, black == white + 1 for white.
    while (black.size() < white.size() + (moverBlack ? 0 : 1)) padOne(black);
    while (white.size() + (moverBlack ? 0 : 1) < black.size()) padOne(white);
    while (black.size() + white.size() < 6) {
        padOne(black);
        padOne(white);
    }
    ai.reset();
    for (size_t i = 0; i < black.size() || i < white.size(); ++i) {
        if (i < black.size()) ai.placeStone(black[i].x, black[i].y);
        if (i < white.size()) ai.placeStone(white[i].x, white[i].y);
    }
}

// The judgement of the marked stone.
inline int judge(const std::vector<std::string>& rows, bool moverBlack, int left = 3, int top = 3)
{
    Diagram d = parse(rows, left, top);
    RenjuAI ai;
    replay(ai, d, moverBlack);
    return ai.placeStone(d.marked.x, d.marked.y);
}

} // namespace renju_test
