// Turns a 15-line text picture of the board into stones for test fixtures.
// Rows are y (top row y = 0), columns x. 'X' black, 'O' white, '.' empty;
// any other letter marks an empty point that the test looks up by name.
// Blanks inside a row are ignored, so rows may be spaced for reading.
#pragma once

#include <initializer_list>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct BoardPoint {
    int x;
    int y;
    bool operator==(const BoardPoint& o) const { return x == o.x && y == o.y; }
};

struct BoardPicture {
    std::vector<BoardPoint> black;
    std::vector<BoardPoint> white;
    std::map<char, BoardPoint> marks;

    BoardPoint mark(char name) const
    {
        auto it = marks.find(name);
        if (it == marks.end()) throw std::runtime_error(std::string("no mark ") + name);
        return it->second;
    }

    static BoardPicture parse(const std::string& text)
    {
        BoardPicture picture;
        std::istringstream in(text);
        std::string line;
        int y = 0;
        while (std::getline(in, line)) {
            std::string row;
            for (char c : line)
                if (c != ' ' && c != '\t') row += c;
            if (row.empty()) continue;
            if (row.size() != 15 || y >= 15)
                throw std::runtime_error("board picture rows must be 15 wide and 15 high: " + row);
            for (int x = 0; x < 15; ++x) {
                const char c = row[x];
                if (c == 'X')
                    picture.black.push_back({x, y});
                else if (c == 'O')
                    picture.white.push_back({x, y});
                else if (c != '.')
                    picture.marks[c] = {x, y};
            }
            ++y;
        }
        if (y != 15) throw std::runtime_error("board picture needs 15 rows");
        return picture;
    }
};

// A 15-line picture that is empty except for the given rows from firstRow on.
inline std::string boardRows(std::initializer_list<const char*> part, int firstRow)
{
    std::vector<std::string> lines(15, "...............");
    int y = firstRow;
    for (const char* row : part) lines.at(y++) = row;
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}
