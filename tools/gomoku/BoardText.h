// A position given as text: 15 rows of 15 cells, 'x' black, 'o' white, '.'
// empty; row y from the top, column x from the left.
#pragma once

#include <istream>
#include <string>

class BoardText {
public:
    enum Cell { kEmpty = 0, kBlack = 1, kWhite = 2 };

    // Reads and checks a position that a game can reach and continue from;
    // on failure `error` says what is wrong.
    static bool read(std::istream& in, BoardText& board, std::string& error);

    Cell at(int x, int y) const { return _cells[x][y]; }
    int blackCount() const { return _blackCount; }
    int whiteCount() const { return _whiteCount; }
    bool blackToMove() const { return _blackCount == _whiteCount; }

private:
    bool readRows(std::istream& in, std::string& error);
    // Five or more of one colour: the game would already be over.
    bool findFive(Cell& colour, int& x, int& y) const;

    Cell _cells[15][15] = {};
    int _blackCount = 0;
    int _whiteCount = 0;
};
