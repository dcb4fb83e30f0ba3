/*
 * Keeps one game in step in three places: the colour and move-number boards, the move list, and
 * the renju judge, which receives every placed stone and gets a cleared cell back on take-back.
 * PlaceStone and Pass append records and raise the counts; SetStone writes edit records and
 * colours without counting. TakeBack walks the list from its end to undo counts, boards and judge
 * together, and GetLastMove and IsWin read only the newest stone or pass record.
 */
#include "game/rules/CGameLogic.h"

#include <cstring>
#include <vector>

CGameLogic::CGameLogic()
{
    std::memset(_numbers, 0, sizeof(_numbers));
    std::memset(_colours, 0, sizeof(_colours));
}

uint16_t CGameLogic::PlaceStone(uint8_t x, uint8_t y, uint8_t colour)
{
    // Any value 1..64 blocks the cell, so stones and set-up values do; a letter mark (65..90) does
    // not, and a stone placed there replaces it on the colour board.
    if (x >= kBoardSize || y >= kBoardSize || holdsStone(_colours[boardIndex(x, y)])) return 0;
    const int cell = boardIndex(x, y);
    const bool black = colour == kStoneBlack;
    _colours[cell] = colour;
    if (black)
        ++_blackCount;
    else
        ++_whiteCount;
    // Read after the increment: the first stone returns 1, leaving 0 free for a rejection. The
    // 8-bit copy on the number board wraps, so move 256 shows as 0.
    const uint16_t number = GetMoveCount();
    _numbers[cell] = static_cast<uint8_t>(number);
    _moves.Add(tagStoneInfo{x, y, colour});
    // The judge takes its own colour values; its verdict (five, forbidden or none) is kept for
    // GetLastRuleResult.
    _lastRuleResult = _finder.AddStone(x, y, black ? CForbiddenPointFinder::kBlack : CForbiddenPointFinder::kWhite);
    return number;
}

int CGameLogic::Pass(bool black)
{
    _moves.Add(tagStoneInfo{0, 0, black ? kPassBlack : kPassWhite});
    if (black)
        ++_blackCount;
    else
        ++_whiteCount;
    return GetMoveCount();
}

uint16_t CGameLogic::SetStone(uint8_t x, uint8_t y, uint8_t value)
{
    if (x >= kBoardSize || y >= kBoardSize || holdsStone(_colours[boardIndex(x, y)])) return 0;
    if (value != 0) {
        _moves.Add(tagStoneInfo{x, y, value});
    } else {
        // Only edit records go: a pass is also recorded at (0, 0) and must stay.
        for (int i = 0; i < _moves.GetSize(); ++i) {
            const tagStoneInfo& record = *_moves.GetAt(i);
            if (record.x == x && record.y == y && !isRealMove(record.colour)) {
                _moves.RemoveAt(i);
                break;
            }
        }
    }
    _colours[boardIndex(x, y)] = value;
    return GetMoveCount();
}

void CGameLogic::SetAlterations(const MarkList& marks)
{
    _marks.RemoveAll();
    _marks.Copy(marks);
}

bool CGameLogic::TakeBack(uint16_t count)
{
    const uint16_t total = GetMoveCount();
    // Asking for 0, or for the whole count, clears the game with its marks and judge.
    if (count == 0 || count == total) {
        Reset();
        return true;
    }
    if (count > total) return false;

    std::vector<int> taken;
    bool stoneTaken = false;
    for (int i = _moves.GetSize() - 1; i >= 0 && count > 0; --i) {
        const tagStoneInfo record = *_moves.GetAt(i);
        // Letter marks stay and use up no count: records [black stone, letter, white pass] with
        // count 2 lose the pass and the stone and keep the letter.
        if (record.colour >= kLetterFirst && record.colour <= kLetterLast) continue;
        if (record.colour == kPassBlack) {
            --_blackCount;
        } else if (record.colour == kPassWhite) {
            --_whiteCount;
        } else {
            if (record.colour == kStoneBlack)
                --_blackCount;
            else
                --_whiteCount;
            const int cell = boardIndex(record.x, record.y);
            _colours[cell] = 0;
            _numbers[cell] = 0;
            _finder.SetCell(record.x, record.y, 0);
            stoneTaken = true;
        }
        taken.push_back(i);
        --count;
    }
    // Indices were collected from the back, so earlier ones stay valid.
    for (int index : taken) _moves.RemoveAt(index);
    // The judge's forbidden list is rebuilt once, after all stones are off, and only when a stone
    // left the board.
    if (stoneTaken) _finder.FindForbiddenPoints();
    // The judgement of a taken-back stone no longer describes the game.
    _lastRuleResult = 0;
    return true;
}

void CGameLogic::Reset()
{
    _moves.RemoveAll();
    _marks.RemoveAll();
    _blackCount = 0;
    _whiteCount = 0;
    std::memset(_numbers, 0, sizeof(_numbers));
    std::memset(_colours, 0, sizeof(_colours));
    _finder.Clear();
    _lastRuleResult = 0;
}

const tagStoneInfo* CGameLogic::GetLastMove() const
{
    // Letter and edit records are skipped; a pass counts as the last move.
    for (int i = _moves.GetSize() - 1; i >= 0; --i) {
        const tagStoneInfo* record = _moves.GetAt(i);
        if (isRealMove(record->colour)) return record;
    }
    return nullptr;
}

bool CGameLogic::IsWin(tagStoneInfo& first, tagStoneInfo& second) const
{
    const tagStoneInfo* last = GetLastMove();
    // A pass has no stone (its (0, 0) is not a board point of this move).
    if (!last || last->colour == kPassBlack || last->colour == kPassWhite) return false;
    const int x = last->x, y = last->y;
    const uint8_t colour = _colours[boardIndex(x, y)];
    if (colour == 0) return false;
    static constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};
    for (const auto& step : kSteps) {
        const int dx = step[0], dy = step[1];
        auto same = [&](int i, int j) { return onBoard(i, j) && _colours[boardIndex(i, j)] == colour; };
        int found = 0;
        for (int k = 1; same(x + k * dx, y + k * dy); ++k) ++found;
        int back = 0;
        while (same(x - (back + 1) * dx, y - (back + 1) * dy)) ++back;
        found += back;
        // found leaves out the stone itself, so 4 means five in a row. With two stones each way on
        // {1, 0}, first lands at x-2 and second at x+2; on a longer row second is the fifth stone
        // from the back end.
        if (found < 4) continue;
        const int ex = x - back * dx, ey = y - back * dy;
        first = tagStoneInfo{static_cast<uint8_t>(ex), static_cast<uint8_t>(ey), colour};
        second = tagStoneInfo{static_cast<uint8_t>(ex + 4 * dx), static_cast<uint8_t>(ey + 4 * dy), colour};
        return true;
    }
    return false;
}
