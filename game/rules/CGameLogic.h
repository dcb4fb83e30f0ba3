// The record of one game: counts, colour and move-number boards, the move
// list (stones, passes, letter marks), the mark list and the renju judge.
#pragma once

#include <cstdint>

#include "common/CDArray.h"
#include "game/rules/BoardDefs.h"
#include "game/rules/CForbiddenPointFinder.h"

class CGameLogic {
public:
    using MoveList = CDArray<tagStoneInfo, const tagStoneInfo&>;
    using MarkList = CDArray<tagAlterationInfo, const tagAlterationInfo&>;

    CGameLogic();
    virtual ~CGameLogic() = default;

    // Returns the move number (total of both counts), 0 when rejected.
    uint16_t PlaceStone(uint8_t x, uint8_t y, uint8_t colour);
    // Returns the total of both counts after the pass.
    int Pass(bool black);
    // Editing: letters and set-up values; 0 removes the cell's first edit record.
    uint16_t SetStone(uint8_t x, uint8_t y, uint8_t value);
    void SetAlterations(const MarkList& marks);
    bool TakeBack(uint16_t count);
    void Reset();
    const tagStoneInfo* GetLastMove() const;
    bool IsWin(tagStoneInfo& first, tagStoneInfo& second) const;

    uint16_t GetBlackCount() const { return _blackCount; }
    uint16_t GetWhiteCount() const { return _whiteCount; }
    uint16_t GetMoveCount() const { return static_cast<uint16_t>(_blackCount + _whiteCount); }
    // x-major boards of 225 cells, as the board view takes them.
    const uint8_t* GetColourBoard() const { return _colours; }
    const uint8_t* GetNumberBoard() const { return _numbers; }
    uint8_t GetColour(int x, int y) const { return _colours[boardIndex(x, y)]; }
    uint8_t GetNumber(int x, int y) const { return _numbers[boardIndex(x, y)]; }
    const MoveList& GetMoveList() const { return _moves; }
    const MarkList& GetMarkList() const { return _marks; }
    const CForbiddenPointFinder& GetFinder() const { return _finder; }
    int GetLastRuleResult() const { return _lastRuleResult; }

private:
    static bool holdsStone(uint8_t value) { return value >= 1 && value <= 64; }
    static bool isRealMove(uint8_t colour) { return colour >= kStoneBlack && colour <= kPassWhite; }

    // Counts are 16-bit so that a 256th move is not mistaken for a rejection;
    // the move-number board keeps the 8-bit number shown on the stones.
    uint16_t _blackCount = 0;
    uint16_t _whiteCount = 0;
    uint8_t _numbers[kBoardCells];
    uint8_t _colours[kBoardCells];
    MoveList _moves;
    MarkList _marks;
    CForbiddenPointFinder _finder;
    int _lastRuleResult = 0;
};
