// Judgement positions of the renju tests, shared with the test that runs both
// renju judges on the same boards. Rows are drawn as in RenjuFixtures.h.
#pragma once

#include <string>
#include <vector>

#include "tests/game-renju/RenjuFixtures.h"

namespace renju_test {

struct JudgeCase {
    const char* name;
    std::vector<std::string> rows;
    bool moverBlack;
    int expected;
};

inline const std::vector<JudgeCase>& judgeCases()
{
    static const std::vector<JudgeCase> cases = {
        {"black five", {"XXXX*"}, true, RenjuAI::kFive},
        {"white five", {"OOOO*"}, false, RenjuAI::kFive},
        {"black overline", {"XXX*XX"}, true, RenjuAI::kForbidden},
        {"white overline wins", {"OOO*OO"}, false, RenjuAI::kFive},
        {"double four on one line", {"X.X*X.X"}, true, RenjuAI::kForbidden},
        {"crossing double four", {"....O", "....X", "....X", "....X", "OXXX*", "....."}, true, RenjuAI::kForbidden},
        {"double three", {".....", "....X", "....X", "..XX*", ".....", "....."}, true, RenjuAI::kForbidden},
        {"closed three beside an open three",
         {".....", "....X", "....X", "OXX*.", ".....", "....."},
         true,
         RenjuAI::kNothing},
        {"false three between two whites",
         {"........", ".....X..", ".....X..", "O.XX*.O.", "........", "........"},
         true,
         RenjuAI::kNothing},
        {"four-three is allowed", {".....", "....X", "....X", "OXXX*.", ".....", "....."}, true, RenjuAI::kNothing},
        {"five over a double three",
         {".......", ".......", "..X.X..", "...XX..", "XXXX*..", ".......", "......."},
         true,
         RenjuAI::kFive},
        // The across three's straight-four point also completes the broken
        // four down its column: a row that becomes a straight four only by
        // making a five is no three.
        {"double three whose four point also makes five",
         {"....X.X", "....X.X", "....*X.X", "......X", "......X"},
         true,
         RenjuAI::kNothing},
        // Black (10,9) with the column three's four point (10,11) completing
        // the row 8..12 (drawn from (3,3)).
        {"column three closed by a five in the row",
         {"", "", "", "", ".......O", "", ".......*", ".......XX", ".....XX.XX", ".......X"},
         true,
         RenjuAI::kNothing},
        {"column three with a playable four point",
         {"", "", "", "", ".......O", "", ".......*", ".......XX", "........XX", ".......X"},
         true,
         RenjuAI::kForbidden},
        {"white double three is no foul",
         {".....", "....O", "....O", "..OO*", ".....", "....."},
         false,
         RenjuAI::kNothing},
        {"white double four is no foul",
         {"....X", "....O", "....O", "....O", "XOOO*", "....."},
         false,
         RenjuAI::kNothing},
        {"quiet move", {"X...", ".O..", "..*."}, true, RenjuAI::kNothing},
    };
    return cases;
}

// A double three at (7,7) whose one three can reach a straight four only
// through (8,7), an overline point for black; and the same shape with that
// point playable.
inline Diagram doubleThreeThroughForbiddenSquare()
{
    Diagram d;
    d.black = {{2, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}, {8, 4}, {8, 5}, {8, 6}, {8, 8}, {8, 9}};
    d.marked = {7, 7};
    return d;
}

inline Diagram doubleThreeThroughPlayableSquare()
{
    Diagram d;
    d.black = {{2, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}, {8, 5}, {8, 6}};
    d.marked = {7, 7};
    return d;
}

} // namespace renju_test
