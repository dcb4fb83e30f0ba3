#include <gtest/gtest.h>

#include <string>

#include "game/renju/RenjuPatterns.h"

using namespace renju;

namespace {

// Run drawn with 'X' own stones and '.' empty; codes as digits, 'A' = 10.
std::string codesOf(int colour, const std::string& run)
{
    unsigned mask = 0;
    for (size_t i = 0; i < run.size(); ++i)
        if (run[i] == 'X') mask |= 1u << i;
    const uint8_t* codes = RenjuPatterns::shared()->runCodes(colour, int(run.size()), mask);
    std::string out;
    for (size_t i = 0; i < run.size(); ++i) out += codes[i] == 10 ? 'A' : char('0' + codes[i]);
    return out;
}

TEST(RenjuPatterns, LineCodesOfRuns)
{
    struct Case {
        int colour;
        const char* run;
        const char* codes;
    } cases[] = {
        {kBlack, ".....", "00000"}, // a bare run of five has both ends blocked
        {kBlack, ".XXX.", "50005"}, // closed three: either end is a plain four
        {kWhite, ".XXX.", "50005"},     {kBlack, "..XXX..", "6700076"}, // open three: straight-four points inside
        {kWhite, "..XXX..", "6700076"}, {kBlack, ".XXXX.", "800008"}, // straight four: two fives
        {kBlack, "XXX.XX", "000900"}, // black: the gap would make six
        {kWhite, "XXX.XX", "000800"}, // white: six wins
        {kBlack, "X.X.X.X", "050A050"}, // the middle square makes two fours
        {kBlack, "X.XXX.X", "0800080"}, // after: two fives on one line
        {kBlack, "XX.X.XX", "0000000"}, // each gap leads only to six for black...
        {kWhite, "XX.X.XX", "0050500"}, // ...and to a winning six for white
        {kBlack, "XXXXX..", "0000090"}, // the square after a five would be six
    };
    for (const Case& c : cases) EXPECT_EQ(codesOf(c.colour, c.run), c.codes) << c.run << " colour " << c.colour;
}

TEST(RenjuPatterns, PointTypesOfCodeCounts)
{
    struct Case {
        int colour;
        int codes[4];
        int type;
    } cases[] = {
        {kBlack, {8, 9, 0, 0}, kTypeFive},
        {kBlack, {9, 4, 4, 0}, kTypeOverline},
        {kWhite, {9, 0, 0, 0}, kTypeFive},
        {kBlack, {10, 0, 0, 0}, kTypeDoubleFour},
        {kBlack, {5, 7, 0, 0}, kTypeDoubleFour},
        {kWhite, {5, 6, 0, 0}, kTypeDoubleFour},
        {kBlack, {4, 4, 0, 0}, kTypeDoubleThree},
        {kBlack, {4, 3, 0, 0}, 6},
        {kBlack, {4, 1, 0, 0}, 5},
        {kBlack, {2, 3, 0, 0}, 4},
        {kBlack, {3, 1, 0, 0}, 3},
        {kBlack, {2, 1, 1, 0}, 2},
        {kBlack, {1, 0, 0, 0}, 1},
        {kBlack, {0, 0, 0, 0}, 0},
        {kBlack, {5, 4, 4, 0}, kTypeFourDoubleThree},
        {kWhite, {5, 4, 4, 0}, kTypeFourThree},
        {kBlack, {7, 4, 0, 0}, kTypeStraightFour},
        {kWhite, {7, 5, 0, 0}, kTypeDoubleFour},
        {kBlack, {5, 4, 0, 0}, kTypeFourThree},
        {kBlack, {6, 0, 0, 0}, kTypeFourTwo},
        {kBlack, {5, 0, 0, 0}, kTypeFour},
        {kBlack, {5, 2, 0, 0}, kTypeFourTwo},
        {kWhite, {7, 0, 0, 0}, kTypeStraightFour},
    };
    for (const Case& c : cases) {
        unsigned packed = 0;
        for (int dir = 0; dir < 4; ++dir) packed |= unsigned(c.codes[dir]) << (dir * 4);
        EXPECT_EQ(RenjuPatterns::shared()->pointType(c.colour, packed), c.type)
            << c.codes[0] << c.codes[1] << c.codes[2] << c.codes[3] << " colour " << c.colour;
    }
}

} // namespace
