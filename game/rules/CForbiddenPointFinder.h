// Renju judge: keeps its own copy of the stones and the list of the points
// where black may not play (overline, double four, double three).
#pragma once

#include "game/rules/BoardDefs.h"

class CForbiddenPointFinder {
public:
    static constexpr int kBlack = 1000;
    static constexpr int kWhite = -10;

    // AddStone results.
    enum { kResultNone = 0, kResultBlackFive = 1, kResultWhiteFive = 2, kResultForbidden = 3 };

    struct Point {
        int a;
        int b;
    };

    CForbiddenPointFinder();
    virtual ~CForbiddenPointFinder() = default;

    // Stores the stone and judges it; the owner guarantees an empty cell on the board.
    int AddStone(int a, int b, int value);

    bool IsFive(int a, int b, int value);
    bool IsOverline(int a, int b);
    bool IsFiveInDirection(int a, int b, int direction);
    bool IsFour(int a, int b, int direction);
    int IsOpenFour(int a, int b, int value, int direction);
    bool IsDoubleFour(int a, int b);
    // Black at the empty cell (a, b) leaves a three in that direction that
    // one more stone turns into a straight four on a point black may play.
    bool IsOpenThree(int a, int b, int direction);
    bool IsDoubleThree(int a, int b);
    void FindForbiddenPoints();

    // Owner access: reset, take a stone back.
    void Clear();
    void SetCell(int a, int b, int value) { _board[a][b] = value; }
    int GetCell(int a, int b) const { return _board[a][b]; }

    int GetForbiddenCount() const { return _forbiddenCount; }
    bool IsListedForbidden(int a, int b) const;

private:
    enum class BlackShape { None, Five, Overline };

    // Black at the empty cell (a, b): an exact five, an overline or neither.
    BlackShape blackShape(int a, int b);
    // The checks below assume an empty cell where black makes neither five nor overline.
    bool fourIn(int a, int b, int direction);
    int openFourIn(int a, int b, int value, int direction);
    bool doubleFourAt(int a, int b);
    bool openThreeIn(int a, int b, int direction);
    bool doubleThreeAt(int a, int b);
    int blacksWithin(int a, int b, int direction, int reach) const;
    int segmentLength(int a, int b, int direction, int value) const;
    // Walks from (a, b) over stones of value in one sense; returns false when it runs off the board.
    bool cellBeyond(int a, int b, int direction, int sense, int value, int& ea, int& eb) const;
    bool mayBeForbidden(int a, int b) const;

    int _forbiddenCount = 0;
    Point _forbidden[kBoardCells];
    int _board[kBoardSize][kBoardSize];
};
