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

    Cell at(int x, int y) const { return cells_[x][y]; }
    int blackCount() const { return blackCount_; }
    int whiteCount() const { return whiteCount_; }
    bool blackToMove() const { return blackCount_ == whiteCount_; }

private:
    bool readRows(std::istream& in, std::string& error);
    // Five or more of one colour: the game would already be over.
    bool findFive(Cell& colour, int& x, int& y) const;

    Cell cells_[15][15] = {};
    int blackCount_ = 0;
    int whiteCount_ = 0;
};
