#include "game/rules/CForbiddenPointFinder.h"

#include <cassert>

namespace {

// Steps of directions 1..4 towards the "upper" end; the lower end is the opposite.
constexpr int kStepA[5] = {0, 1, 0, 1, -1};
constexpr int kStepB[5] = {0, 0, 1, 1, 1};

bool inside(int a, int b)
{
    return a >= 0 && a < kBoardSize && b >= 0 && b < kBoardSize;
}

// A cell on the edge across the line can never be part of a straight four.
bool onEdgeAcross(int a, int b, int direction)
{
    const bool edgeA = a == 0 || a == kBoardSize - 1;
    const bool edgeB = b == 0 || b == kBoardSize - 1;
    switch (direction) {
    case 1: return edgeA;
    case 2: return edgeB;
    default: return edgeA || edgeB;
    }
}

// Places a temporary stone and removes it when leaving scope.
class TempStone {
public:
    TempStone(int (&board)[kBoardSize][kBoardSize], int a, int b, int value) : _cell(board[a][b]) { _cell = value; }
    ~TempStone() { _cell = 0; }
    TempStone(const TempStone&) = delete;
    TempStone& operator=(const TempStone&) = delete;

private:
    int& _cell;
};

} // namespace

CForbiddenPointFinder::CForbiddenPointFinder()
{
    Clear();
}

void CForbiddenPointFinder::Clear()
{
    _forbiddenCount = 0;
    for (auto& column : _board)
        for (int& cell : column) cell = 0;
}

bool CForbiddenPointFinder::IsListedForbidden(int a, int b) const
{
    for (int i = 0; i < _forbiddenCount; ++i)
        if (_forbidden[i].a == a && _forbidden[i].b == b) return true;
    return false;
}

int CForbiddenPointFinder::blacksWithin(int a, int b, int direction, int reach) const
{
    const int da = kStepA[direction], db = kStepB[direction];
    int blacks = 0;
    for (int k = 1; k <= reach; ++k) {
        if (inside(a + k * da, b + k * db) && _board[a + k * da][b + k * db] == kBlack) ++blacks;
        if (inside(a - k * da, b - k * db) && _board[a - k * da][b - k * db] == kBlack) ++blacks;
    }
    return blacks;
}

int CForbiddenPointFinder::segmentLength(int a, int b, int direction, int value) const
{
    const int da = kStepA[direction], db = kStepB[direction];
    int length = 1;
    for (int i = a + da, j = b + db; inside(i, j) && _board[i][j] == value; i += da, j += db) ++length;
    for (int i = a - da, j = b - db; inside(i, j) && _board[i][j] == value; i -= da, j -= db) ++length;
    return length;
}

bool CForbiddenPointFinder::cellBeyond(int a, int b, int direction, int sense, int value, int& ea, int& eb) const
{
    const int da = kStepA[direction] * sense, db = kStepB[direction] * sense;
    int i = a + da, j = b + db;
    while (inside(i, j) && _board[i][j] == value) {
        i += da;
        j += db;
    }
    ea = i;
    eb = j;
    return inside(i, j);
}

int CForbiddenPointFinder::AddStone(int a, int b, int value)
{
    int result = kResultNone;
    if (value == kBlack) {
        if (IsFive(a, b, kBlack))
            result = kResultBlackFive;
        else if (IsListedForbidden(a, b))
            result = kResultForbidden;
    } else if (value == kWhite) {
        if (IsFive(a, b, kWhite)) result = kResultWhiteFive;
    }
    _board[a][b] = value;
    if (result != kResultNone)
        _forbiddenCount = 0;
    else
        FindForbiddenPoints();
    return result;
}

bool CForbiddenPointFinder::IsFive(int a, int b, int value)
{
    if (_board[a][b] != 0) return false;
    TempStone stone(_board, a, b, value);
    for (int d = 1; d <= 4; ++d) {
        const int length = segmentLength(a, b, d, value);
        if (length == 5 || (value == kWhite && length > 5)) return true;
    }
    return false;
}

bool CForbiddenPointFinder::IsOverline(int a, int b)
{
    if (_board[a][b] != 0) return false;
    TempStone stone(_board, a, b, kBlack);
    bool six = false;
    for (int d = 1; d <= 4; ++d) {
        const int length = segmentLength(a, b, d, kBlack);
        if (length == 5) return false;
        if (length >= 6) six = true;
    }
    return six;
}

bool CForbiddenPointFinder::IsFiveInDirection(int a, int b, int direction)
{
    if (_board[a][b] != 0 || direction < 1 || direction > 4) return false;
    TempStone stone(_board, a, b, kBlack);
    return segmentLength(a, b, direction, kBlack) == 5;
}

CForbiddenPointFinder::BlackShape CForbiddenPointFinder::blackShape(int a, int b)
{
    TempStone stone(_board, a, b, kBlack);
    bool six = false;
    for (int d = 1; d <= 4; ++d) {
        const int length = segmentLength(a, b, d, kBlack);
        if (length == 5) return BlackShape::Five;
        if (length >= 6) six = true;
    }
    return six ? BlackShape::Overline : BlackShape::None;
}

bool CForbiddenPointFinder::IsFour(int a, int b, int direction)
{
    if (_board[a][b] != 0 || blackShape(a, b) != BlackShape::None) return false;
    return fourIn(a, b, direction);
}

bool CForbiddenPointFinder::fourIn(int a, int b, int direction)
{
    TempStone stone(_board, a, b, kBlack);
    int ea, eb;
    if (cellBeyond(a, b, direction, -1, kBlack, ea, eb) && _board[ea][eb] == 0 && IsFiveInDirection(ea, eb, direction))
        return true;
    if (!cellBeyond(a, b, direction, +1, kBlack, ea, eb)) return false;
    return _board[ea][eb] == 0 && IsFiveInDirection(ea, eb, direction);
}

int CForbiddenPointFinder::IsOpenFour(int a, int b, int value, int direction)
{
    if (_board[a][b] != 0 || IsFive(a, b, value) || (value == kBlack && IsOverline(a, b))) return 0;
    return openFourIn(a, b, value, direction);
}

int CForbiddenPointFinder::openFourIn(int a, int b, int value, int direction)
{
    if (onEdgeAcross(a, b, direction)) return 0;
    TempStone stone(_board, a, b, value);
    const int length = segmentLength(a, b, direction, value);
    int la, lb, ua, ub;
    if (!cellBeyond(a, b, direction, -1, value, la, lb) || !cellBeyond(a, b, direction, +1, value, ua, ub)) return 0;
    if (_board[la][lb] != 0 || !IsFiveInDirection(la, lb, direction)) return 0;
    if (_board[ua][ub] != 0 || !IsFiveInDirection(ua, ub, direction)) return 0;
    return length == 4 ? 1 : 2;
}

bool CForbiddenPointFinder::IsDoubleFour(int a, int b)
{
    // An overline point makes no four at all, so it is no double four either.
    if (_board[a][b] != 0 || blackShape(a, b) != BlackShape::None) return false;
    return doubleFourAt(a, b);
}

bool CForbiddenPointFinder::doubleFourAt(int a, int b)
{
    int fours = 0;
    for (int d = 1; d <= 4; ++d) {
        // A four needs three more black stones within four points.
        if (blacksWithin(a, b, d, 4) < 3) continue;
        if (openFourIn(a, b, kBlack, d) == 2)
            fours += 2;
        else if (fourIn(a, b, d))
            fours += 1;
        if (fours >= 2) return true;
    }
    return false;
}

bool CForbiddenPointFinder::openThreeIn(int a, int b, int direction)
{
    // Its straight four would hold two more black stones within three points.
    if (blacksWithin(a, b, direction, 3) < 2) return false;
    if (onEdgeAcross(a, b, direction)) return false;
    TempStone stone(_board, a, b, kBlack);
    // A three is a row that one more stone turns into a straight four
    // without at the same time making a five: a straight-four point that
    // also completes a five (or an overline) elsewhere makes no three, and
    // neither does one that is itself a double four or double three.
    auto qualifies = [&](int i, int j) {
        if (_board[i][j] != 0 || blackShape(i, j) != BlackShape::None) return false;
        if (openFourIn(i, j, kBlack, direction) != 1) return false;
        return !doubleFourAt(i, j) && !doubleThreeAt(i, j);
    };
    int ea, eb;
    if (cellBeyond(a, b, direction, -1, kBlack, ea, eb) && qualifies(ea, eb)) return true;
    if (!cellBeyond(a, b, direction, +1, kBlack, ea, eb)) return false;
    return qualifies(ea, eb);
}

bool CForbiddenPointFinder::IsOpenThree(int a, int b, int direction)
{
    // An occupied cell would lose its stone to the temporary one.
    if (direction < 1 || direction > 4 || _board[a][b] != 0) return false;
    if (blackShape(a, b) != BlackShape::None) return false;
    return openThreeIn(a, b, direction);
}

bool CForbiddenPointFinder::IsDoubleThree(int a, int b)
{
    // On an overline point no three is open.
    if (_board[a][b] != 0 || blackShape(a, b) != BlackShape::None) return false;
    return doubleThreeAt(a, b);
}

bool CForbiddenPointFinder::doubleThreeAt(int a, int b)
{
    int threes = 0;
    for (int d = 1; d <= 4; ++d) {
        if (openThreeIn(a, b, d) && ++threes >= 2) return true;
    }
    return false;
}

// Cheap pre-test: a cell with too few black stones near it on its lines
// cannot be an overline, a double four or a double three.
bool CForbiddenPointFinder::mayBeForbidden(int a, int b) const
{
    int linesWithTwo = 0;
    for (int d = 1; d <= 4; ++d) {
        const int blacks = blacksWithin(a, b, d, 4);
        if (blacks >= 3) return true;
        if (blacks >= 2) ++linesWithTwo;
    }
    return linesWithTwo >= 2;
}

void CForbiddenPointFinder::FindForbiddenPoints()
{
    _forbiddenCount = 0;
    for (int a = 0; a < kBoardSize; ++a) {
        for (int b = 0; b < kBoardSize; ++b) {
            if (_board[a][b] != 0 || !mayBeForbidden(a, b)) continue;
            // Overline first, then double four, then double three; an exact five is never listed.
            const BlackShape shape = blackShape(a, b);
            if (shape == BlackShape::Five) continue;
            if (shape == BlackShape::Overline || doubleFourAt(a, b) || doubleThreeAt(a, b)) {
                assert(_forbiddenCount < kBoardCells);
                _forbidden[_forbiddenCount++] = {a, b};
            }
        }
    }
}
