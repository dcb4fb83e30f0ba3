// Forbidden-point positions of the rules tests, shared with the test that
// runs both renju judges on the same boards.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/game-rules/BoardPicture.h"

namespace rules_fixtures {

struct ForbiddenCase {
    const char* name;
    std::string picture; // 'M' is the point under test
    bool forbidden;
};

inline void PrintTo(const ForbiddenCase& c, std::ostream* out)
{
    *out << c.name;
}

inline const std::vector<ForbiddenCase>& forbiddenCases()
{
    static const std::vector<ForbiddenCase> cases = {
        {"double three", boardRows({"........X......", "........X......", "......XXM......"}, 5), true},
        {"four three is allowed", boardRows({".......X.......", ".......X.......", "...OXXXM......."}, 5), false},
        {"double four on two lines",
         boardRows({".......O.......", ".......X.......", ".......X.......", ".......X.......", "...OXXXM......."}, 3),
         true},
        {"double four X.XMX.X on one line", boardRows({"...X.XMX.X....."}, 7), true},
        {"double four XXX.M.XXX on one line", boardRows({"..XXX.M.XXX...."}, 7), true},
        {"overline", boardRows({"..XXXMXX......."}, 7), true},
        // The horizontal three's only straight-four point (x=5) is itself a
        // double three once M stands, so that three is false.
        {"three whose four point is forbidden is not open",
         boardRows({"...X.X..X......", "....XX..X......", "......XXM.O...."}, 5), false},
        {"same three with a playable four point",
         boardRows({".....X..X......", ".....X..X......", "......XXM.O...."}, 5), true},
        // The horizontal three's only straight-four point (9,7) also completes
        // the broken four down column 9. A three must become a straight four
        // without making a five at the same time, so this row is no three and
        // M makes a single three.
        {"three whose four point also makes five is no three",
         boardRows({".......X.X.....", ".......X.X.....", ".......MX.X....", ".........X.....", ".........X....."}, 5),
         false},
        // The column three's straight-four point (10,11) completes the row
        // 8..12: only the diagonal three is real.
        {"column three closed by a five in the row",
         boardRows({"..........O....", "...............", "..........M....", "..........XX...", "........XX.XX..",
                    "..........X...."},
                   7),
         false},
        // Without the five in the row the same column three is real.
        {"column three with a playable four point",
         boardRows({"..........O....", "...............", "..........M....", "..........XX...", "...........XX..",
                    "..........X...."},
                   7),
         true},
        {"three one short of the left edge is open",
         boardRows({".X.............", ".X.............", ".MXX..........."}, 5), true},
        {"three reaching the left edge is not open",
         boardRows({"..X............", "..X............", "XXM............"}, 5), false},
        {"three one short of the right edge is open",
         boardRows({".............X.", ".............X.", "...........XXM."}, 5), true},
        {"three reaching the right edge is not open",
         boardRows({"............X..", "............X..", "............MXX"}, 5), false},
        {"three one short of the top edge is open",
         boardRows({".....XXM.......", ".......X.......", ".......X......."}, 1), true},
        {"three reaching the top edge is not open",
         boardRows({".......X.......", ".......X.......", ".....XXM......."}, 0), false},
        {"three reaching the bottom edge is not open",
         boardRows({".....XXM.......", ".......X.......", ".......X......."}, 12), false},
    };
    return cases;
}

// M makes an exact five across and a six down.
inline std::string fiveOverOverlineBoard()
{
    return boardRows({"......X........", "......X........", "......X........", "......X........", "......X........",
                      "..XXXXM........"},
                     2);
}

// White shapes that would be forbidden for black.
inline std::string whiteShapesBoard()
{
    return boardRows({"...O.O.........", "....O..........", "...OOM.O.......", "....O..O.......", "..O.O.OO......."},
                     5);
}

} // namespace rules_fixtures
