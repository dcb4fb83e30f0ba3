/*
 * Parses a 15 by 15 board from text and rejects positions that a game could not reach or could not
 * continue from. read resets the board and has readRows fill the cells and stone counts line by
 * line. It then checks the counts, whether the board is full and, through findFive, whether a five
 * already exists. Cells are stored as _cells[x][y], column first.
 */
#include "tools/gomoku/BoardText.h"

#include <cctype>

namespace {

// A row longer than this is not a board row; it is never stored whole.
constexpr size_t kMaxLine = 64;
// Caps all lines read, blank ones included, so endless input stops early.
constexpr int kMaxLines = 64;

// One line without its end; false at the end of the input.
bool readLine(std::istream& in, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    int c = in.get();
    // False only when no character remains, so a last line without '\n' is still returned.
    if (c == EOF) return false;
    // Characters past kMaxLine are consumed but only flagged, which keeps memory bounded. Trailing
    // whitespace, including a '\r' from CRLF input, is trimmed afterwards; leading whitespace is
    // kept, so an indented row fails the checks.
    for (; c != EOF && c != '\n'; c = in.get()) {
        if (line.size() < kMaxLine)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return true;
}

} // namespace

bool BoardText::readRows(std::istream& in, std::string& error)
{
    std::string line;
    bool tooLong = false;
    int rows = 0, lines = 0;
    while (readLine(in, line, tooLong)) {
        if (++lines > kMaxLines) {
            error = "too many lines: a board is 15 rows";
            return false;
        }
        // Blank lines around or between rows are ignored, but an overlong line of spaces is still
        // reported.
        if (line.empty() && !tooLong) continue;
        if (rows == 15) {
            error = "more than 15 rows";
            return false;
        }
        const int y = rows++;
        if (tooLong || line.size() != 15) {
            error = "row " + std::to_string(y + 1) + " has " + (tooLong ? "too many" : std::to_string(line.size())) +
                " cells, expected 15";
            return false;
        }
        for (int x = 0; x < 15; ++x) {
            // Letters match case-insensitively, so 'X' and 'O' also work.
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[x])));
            if (c == 'x') {
                _cells[x][y] = kBlack;
                ++_blackCount;
            } else if (c == 'o') {
                _cells[x][y] = kWhite;
                ++_whiteCount;
            } else if (c != '.') {
                error = "row " + std::to_string(y + 1) + ", column " + std::to_string(x + 1) +
                    ": unexpected character (use x, o or .)";
                return false;
            }
        }
    }
    if (rows != 15) {
        error = "expected 15 rows, got " + std::to_string(rows);
        return false;
    }
    return true;
}

bool BoardText::findFive(Cell& colour, int& x, int& y) const
{
    // Four forward directions suffice because every run is counted from its first stone in scan
    // order; for example, black at (3,7)..(7,7) is found from (3,7) with step (1,0) and run 5.
    static const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 15; ++j) {
            if (_cells[i][j] == kEmpty) continue;
            for (const auto& s : steps) {
                int run = 1;
                for (int a = i + s[0], b = j + s[1];
                     a >= 0 && a < 15 && b >= 0 && b < 15 && _cells[a][b] == _cells[i][j]; a += s[0], b += s[1])
                    ++run;
                if (run >= 5) {
                    colour = _cells[i][j];
                    x = i;
                    y = j;
                    return true;
                }
            }
        }
    return false;
}

bool BoardText::read(std::istream& in, BoardText& board, std::string& error)
{
    board = BoardText();
    if (!board.readRows(in, error)) return false;
    const int black = board._blackCount, white = board._whiteCount;
    // For example, 3 black stones with 1 white is rejected.
    if (black != white && black != white + 1) {
        error = "black moves first, so black has as many stones as white or one more (found " + std::to_string(black) +
            " black, " + std::to_string(white) + " white)";
        return false;
    }
    // A full board (15*15 = 225 stones) leaves no move to answer.
    if (black + white == 225) {
        error = "the board is full";
        return false;
    }
    Cell colour;
    int x, y;
    if (board.findFive(colour, x, y)) {
        error = std::string("the game is already over: ") + (colour == kBlack ? "black" : "white") +
            " has five in a row from (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return false;
    }
    return true;
}
