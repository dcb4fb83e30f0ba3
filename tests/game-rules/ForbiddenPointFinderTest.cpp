/*
 * Tests CForbiddenPointFinder, the renju forbidden-point judge, on board pictures parsed by
 * BoardPicture. load() fills the cells with SetCell and then runs FindForbiddenPoints, which must
 * run before IsListedForbidden or AddStone are read. The shared table checks both the list and
 * AddStone's verdict for each picture's 'M' point. Further cases pin down AddStone's result codes,
 * check that the pattern checks leave the board unchanged, and fix what IsOpenFour and IsOpenThree
 * return per direction.
 */
#include <gtest/gtest.h>

#include "game/rules/CForbiddenPointFinder.h"
#include "tests/game-rules/ForbiddenCases.h"

namespace {

using namespace rules_fixtures;

constexpr int kBlack = CForbiddenPointFinder::kBlack;
constexpr int kWhite = CForbiddenPointFinder::kWhite;

// Sets the stones straight into the board and builds the list once.
void load(CForbiddenPointFinder& finder, const BoardPicture& picture)
{
    // Clears first, so one finder can be reloaded between pictures, as OpenFourKinds does.
    finder.Clear();
    for (const auto& p : picture.black) finder.SetCell(p.x, p.y, kBlack);
    for (const auto& p : picture.white) finder.SetCell(p.x, p.y, kWhite);
    // Builds the forbidden list only here, after all stones are in.
    finder.FindForbiddenPoints();
}

class ForbiddenPointTable : public ::testing::TestWithParam<ForbiddenCase> {};

TEST_P(ForbiddenPointTable, ListsThePointExactlyWhenForbidden)
{
    const ForbiddenCase& c = GetParam();
    const BoardPicture picture = BoardPicture::parse(c.picture);
    CForbiddenPointFinder finder;
    load(finder, picture);
    const BoardPoint m = picture.mark('M');
    // The list must hold M exactly in the cases marked forbidden. AddStone then gives 3 for those
    // and 0 for the rest.
    EXPECT_EQ(finder.IsListedForbidden(m.x, m.y), c.forbidden) << c.name;
    // Black on the point is judged from that list.
    EXPECT_EQ(finder.AddStone(m.x, m.y, kBlack), c.forbidden ? 3 : 0) << c.name;
}

// One test instance per entry of forbiddenCases(), named by PrintTo.
INSTANTIATE_TEST_SUITE_P(Shapes, ForbiddenPointTable, ::testing::ValuesIn(forbiddenCases()));

TEST(ForbiddenPointFinder, EmptyBoardHasNoForbiddenPoints)
{
    CForbiddenPointFinder finder;
    finder.FindForbiddenPoints();
    // Even after a full search, an empty board lists nothing.
    EXPECT_EQ(finder.GetForbiddenCount(), 0);
}

TEST(ForbiddenPointFinder, ExactFiveWinsEvenOnAnOverlinePoint)
{
    const BoardPicture picture = BoardPicture::parse(fiveOverOverlineBoard());
    CForbiddenPointFinder finder;
    load(finder, picture);
    const BoardPoint m = picture.mark('M');
    EXPECT_FALSE(finder.IsListedForbidden(m.x, m.y));
    // The exact five across outranks the six down: AddStone gives 1, and the list is empty once
    // the stone stands.
    EXPECT_EQ(finder.AddStone(m.x, m.y, kBlack), 1);
    EXPECT_EQ(finder.GetForbiddenCount(), 0);
    EXPECT_EQ(finder.GetCell(m.x, m.y), kBlack);
}

TEST(ForbiddenPointFinder, WhiteSixIsAFiveAndBlackSixIsForbidden)
{
    const std::string line = boardRows({"..XXXMXX......."}, 7);
    CForbiddenPointFinder finder;
    load(finder, BoardPicture::parse(line));
    // A black six gives 3. The stone is still stored, and the list is then empty.
    EXPECT_EQ(finder.AddStone(5, 7, kBlack), 3);
    EXPECT_EQ(finder.GetForbiddenCount(), 0);
    EXPECT_EQ(finder.GetCell(5, 7), kBlack) << "a forbidden stone is stored too";

    std::string whiteLine = line;
    for (char& c : whiteLine)
        if (c == 'X') c = 'O';
    load(finder, BoardPicture::parse(whiteLine));
    // The same shape in white is a five, which gives code 2.
    EXPECT_EQ(finder.AddStone(5, 7, kWhite), 2);
}

TEST(ForbiddenPointFinder, WhiteIsNeverForbidden)
{
    const BoardPicture picture = BoardPicture::parse(whiteShapesBoard());
    CForbiddenPointFinder finder;
    load(finder, picture);
    EXPECT_EQ(finder.GetForbiddenCount(), 0);
    const BoardPoint m = picture.mark('M');
    // White on M gives 0, even though the same shapes would be forbidden for black.
    EXPECT_EQ(finder.AddStone(m.x, m.y, kWhite), 0);
}

TEST(ForbiddenPointFinder, ChecksLeaveTheBoardUnchanged)
{
    // A picture whose verdict rests on nested checks. Every point on the board is then probed by
    // all three checks below.
    const BoardPicture picture =
        BoardPicture::parse(boardRows({"...X.X..X......", "....XX..X......", "......XXM.O...."}, 5));
    CForbiddenPointFinder finder;
    load(finder, picture);
    int before[15][15];
    for (int a = 0; a < 15; ++a)
        for (int b = 0; b < 15; ++b) before[a][b] = finder.GetCell(a, b);
    for (int a = 0; a < 15; ++a)
        for (int b = 0; b < 15; ++b) {
            finder.IsDoubleThree(a, b);
            finder.IsDoubleFour(a, b);
            finder.IsOverline(a, b);
        }
    for (int a = 0; a < 15; ++a)
        for (int b = 0; b < 15; ++b) ASSERT_EQ(finder.GetCell(a, b), before[a][b]) << a << "," << b;
}

TEST(ForbiddenPointFinder, OpenFourKinds)
{
    CForbiddenPointFinder finder;
    load(finder, BoardPicture::parse(boardRows({"....XX.X......."}, 7)));
    // IsOpenFour gives 1 for a straight four, 2 for two fours on one line and 0 when the run meets
    // the edge.
    EXPECT_EQ(finder.IsOpenFour(6, 7, kBlack, 1), 1) << "straight four";
    load(finder, BoardPicture::parse(boardRows({"...X.X.X.X....."}, 7)));
    EXPECT_EQ(finder.IsOpenFour(6, 7, kBlack, 1), 2) << "two fours on one line";
    load(finder, BoardPicture::parse(boardRows({"XXX............"}, 7)));
    EXPECT_EQ(finder.IsOpenFour(3, 7, kBlack, 1), 0) << "run touches the edge";
    // Three stones from the left edge plus (3,7) still make a four, though not an open one.
    EXPECT_TRUE(finder.IsFour(3, 7, 1));
    // Directions run from 1 to 4, so 5 gives false.
    EXPECT_FALSE(finder.IsFiveInDirection(3, 7, 5)) << "no such direction";
}

// One direction through M: 1 across, 2 down, 3 down-right, 4 down-left.
TEST(ForbiddenPointFinder, OpenThreeCases)
{
    // Each case names one direction through M and whether the three along it is open.
    const struct {
        const char* name;
        std::string picture;
        int direction;
        bool open;
    } cases[] = {
        {"two beside M", boardRows({".....XXM......."}, 7), 1, true},
        {"the same row read down", boardRows({".....XXM......."}, 7), 2, false},
        {"broken three X.XM", boardRows({"....X.XM......."}, 7), 1, true},
        {"stones two apart X..XM", boardRows({"...X..XM......."}, 7), 1, false},
        {"blocked at one end", boardRows({"....OXXM......."}, 7), 1, false},
        {"a white stone one gap away leaves it open", boardRows({"...O.XXM......."}, 7), 1, true},
        {"white one gap away on both sides", boardRows({"..O.XXM.O......"}, 7), 1, false},
        {"both fours would be overlines", boardRows({".X..XXM..X....."}, 7), 1, false},
        // Each point that makes the straight four makes a second four down its
        // column: a forbidden double four, so the three is not open.
        {"both four points are double fours",
         boardRows({"....XXM........", "...X...X.......", "...X...X.......", "...X...X......."}, 7), 1, false},
        {"one four point is still playable",
         boardRows({"....XXM........", ".......X.......", ".......X.......", ".......X......."}, 7), 1, true},
        {"M makes five across, so nothing down",
         boardRows({"..X............", "..X............", "XXMXX.........."}, 5), 2, false},
        {"diagonal down-right", boardRows({".....X.........", "......X........", ".......M......."}, 5), 3, true},
        {"diagonal down-left", boardRows({".........X.....", "........X......", ".......M......."}, 5), 4, true},
        {"down along the left edge", boardRows({"X..............", "X..............", "M.............."}, 5), 2, true},
        {"across from the left edge", boardRows({"MXX............"}, 7), 1, false},
    };
    for (const auto& c : cases) {
        const BoardPicture picture = BoardPicture::parse(c.picture);
        CForbiddenPointFinder finder;
        load(finder, picture);
        const BoardPoint m = picture.mark('M');
        // Besides the verdict, M must still be empty after the check.
        EXPECT_EQ(finder.IsOpenThree(m.x, m.y, c.direction), c.open) << c.name;
        EXPECT_EQ(finder.GetCell(m.x, m.y), 0) << c.name;
    }

    CForbiddenPointFinder finder;
    load(finder, BoardPicture::parse(boardRows({".....XXX......."}, 7)));
    // A cell that already holds a stone is never an open three, and the stone stays where it is.
    EXPECT_FALSE(finder.IsOpenThree(7, 7, 1)) << "an occupied cell";
    EXPECT_EQ(finder.GetCell(7, 7), kBlack);
    load(finder, BoardPicture::parse(boardRows({".....XXM......."}, 7)));
    // Directions 0 and 5 lie outside 1 to 4 and give false.
    EXPECT_FALSE(finder.IsOpenThree(7, 7, 0)) << "no such direction";
    EXPECT_FALSE(finder.IsOpenThree(7, 7, 5)) << "no such direction";
}
} // namespace
