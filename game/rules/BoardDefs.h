// Board conventions shared by the rules, the computer opponents and the views.
#pragma once

#include <cstdint>

// 15x15 board; a cell (x, y) lives at index x * 15 + y (x-major).
inline constexpr int kBoardSize = 15;
inline constexpr int kBoardCells = kBoardSize * kBoardSize;
// A coordinate of 255 means "no cell".
inline constexpr uint8_t kNoCell = 255;

inline constexpr int boardIndex(int x, int y)
{
    return x * kBoardSize + y;
}
inline constexpr bool onBoard(int x, int y)
{
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize;
}

// Rule codes.
inline constexpr int kRuleFreeStyle = 6;
inline constexpr int kRuleFreeStyleSwap = 7;
inline constexpr int kRuleRenju = 31;

// Colour values of the move record and the colour board.
inline constexpr uint8_t kStoneBlack = 1;
inline constexpr uint8_t kStoneWhite = 2;
inline constexpr uint8_t kPassBlack = 3;
inline constexpr uint8_t kPassWhite = 4;
inline constexpr uint8_t kLetterFirst = 65; // 'A'
inline constexpr uint8_t kLetterLast = 90; // 'Z'

#pragma pack(push, 1)
// One record of a game's move list: a stone, a pass or a letter mark.
struct tagStoneInfo {
    uint8_t x;
    uint8_t y;
    uint8_t colour; // 1/2 stone, 3/4 pass, 65..90 letter mark
};

// A marked alternative point.
struct tagAlterationInfo {
    uint8_t x;
    uint8_t y;
};
#pragma pack(pop)

static_assert(sizeof(tagStoneInfo) == 3, "tagStoneInfo is three bytes");
static_assert(sizeof(tagAlterationInfo) == 2, "tagAlterationInfo is two bytes");
