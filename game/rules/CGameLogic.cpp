#include "game/rules/CGameLogic.h"

#include <cstring>
#include <vector>

CGameLogic::CGameLogic()
{
    std::memset(m_numbers, 0, sizeof(m_numbers));
    std::memset(m_colours, 0, sizeof(m_colours));
}

uint16_t CGameLogic::PlaceStone(uint8_t x, uint8_t y, uint8_t colour)
{
    if (x >= kBoardSize || y >= kBoardSize || holdsStone(m_colours[boardIndex(x, y)]))
        return 0;
    const int cell = boardIndex(x, y);
    const bool black = colour == kStoneBlack;
    m_colours[cell] = colour;
    if (black)
        ++m_blackCount;
    else
        ++m_whiteCount;
    const uint16_t number = GetMoveCount();
    m_numbers[cell] = static_cast<uint8_t>(number);
    m_moves.Add(tagStoneInfo{x, y, colour});
    m_lastRuleResult = m_finder.AddStone(x, y, black ? CForbiddenPointFinder::kBlack : CForbiddenPointFinder::kWhite);
    return number;
}

int CGameLogic::Pass(bool black)
{
    m_moves.Add(tagStoneInfo{0, 0, black ? kPassBlack : kPassWhite});
    if (black)
        ++m_blackCount;
    else
        ++m_whiteCount;
    return GetMoveCount();
}

uint16_t CGameLogic::SetStone(uint8_t x, uint8_t y, uint8_t value)
{
    if (x >= kBoardSize || y >= kBoardSize || holdsStone(m_colours[boardIndex(x, y)]))
        return 0;
    if (value != 0) {
        m_moves.Add(tagStoneInfo{x, y, value});
    } else {
        // Only edit records go: a pass is also recorded at (0, 0) and must stay.
        for (int i = 0; i < m_moves.GetSize(); ++i) {
            const tagStoneInfo& record = *m_moves.GetAt(i);
            if (record.x == x && record.y == y && !isRealMove(record.colour)) {
                m_moves.RemoveAt(i);
                break;
            }
        }
    }
    m_colours[boardIndex(x, y)] = value;
    return GetMoveCount();
}

void CGameLogic::SetAlterations(const MarkList& marks)
{
    m_marks.RemoveAll();
    m_marks.Copy(marks);
}

bool CGameLogic::TakeBack(uint16_t count)
{
    const uint16_t total = GetMoveCount();
    if (count == 0 || count == total) {
        Reset();
        return true;
    }
    if (count > total)
        return false;

    std::vector<int> taken;
    bool stoneTaken = false;
    for (int i = m_moves.GetSize() - 1; i >= 0 && count > 0; --i) {
        const tagStoneInfo record = *m_moves.GetAt(i);
        if (record.colour >= kLetterFirst && record.colour <= kLetterLast)
            continue;
        if (record.colour == kPassBlack) {
            --m_blackCount;
        } else if (record.colour == kPassWhite) {
            --m_whiteCount;
        } else {
            if (record.colour == kStoneBlack)
                --m_blackCount;
            else
                --m_whiteCount;
            const int cell = boardIndex(record.x, record.y);
            m_colours[cell] = 0;
            m_numbers[cell] = 0;
            m_finder.SetCell(record.x, record.y, 0);
            stoneTaken = true;
        }
        taken.push_back(i);
        --count;
    }
    // Indices were collected from the back, so earlier ones stay valid.
    for (int index : taken)
        m_moves.RemoveAt(index);
    if (stoneTaken)
        m_finder.FindForbiddenPoints();
    // The judgement of a taken-back stone no longer describes the game.
    m_lastRuleResult = 0;
    return true;
}

void CGameLogic::Reset()
{
    m_moves.RemoveAll();
    m_marks.RemoveAll();
    m_blackCount = 0;
    m_whiteCount = 0;
    std::memset(m_numbers, 0, sizeof(m_numbers));
    std::memset(m_colours, 0, sizeof(m_colours));
    m_finder.Clear();
    m_lastRuleResult = 0;
}

const tagStoneInfo* CGameLogic::GetLastMove() const
{
    for (int i = m_moves.GetSize() - 1; i >= 0; --i) {
        const tagStoneInfo* record = m_moves.GetAt(i);
        if (isRealMove(record->colour))
            return record;
    }
    return nullptr;
}

bool CGameLogic::IsWin(tagStoneInfo& first, tagStoneInfo& second) const
{
    const tagStoneInfo* last = GetLastMove();
    // A pass has no stone (its (0, 0) is not a board point of this move).
    if (!last || last->colour == kPassBlack || last->colour == kPassWhite)
        return false;
    const int x = last->x, y = last->y;
    const uint8_t colour = m_colours[boardIndex(x, y)];
    if (colour == 0)
        return false;
    static constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};
    for (const auto& step : kSteps) {
        const int dx = step[0], dy = step[1];
        auto same = [&](int i, int j) { return onBoard(i, j) && m_colours[boardIndex(i, j)] == colour; };
        int found = 0;
        for (int k = 1; same(x + k * dx, y + k * dy); ++k)
            ++found;
        int back = 0;
        while (same(x - (back + 1) * dx, y - (back + 1) * dy))
            ++back;
        found += back;
        if (found < 4)
            continue;
        const int ex = x - back * dx, ey = y - back * dy;
        first = tagStoneInfo{static_cast<uint8_t>(ex), static_cast<uint8_t>(ey), colour};
        second = tagStoneInfo{static_cast<uint8_t>(ex + 4 * dx), static_cast<uint8_t>(ey + 4 * dy), colour};
        return true;
    }
    return false;
}
