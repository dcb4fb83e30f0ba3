// The guide's shipped tutorial positions: twelve consecutive plain files,
// each a whole record container whose records stand on the board, with a
// title and an explanation.

#include "ResourceTestSupport.h"

#include "game/records/CmRecordFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

TEST(TutorialResources, TwelvePositionsPassTheContainerChecks)
{
    int count = 0;
    // Counts up from level_0_0.cm until a file reads as empty. A missing file and an empty file
    // both end the loop, so a gap in the numbering stops the count there.
    for (;; ++count) {
        const std::string path = restest::builtRoot() + "/tutorial/level_0_" + std::to_string(count) + ".cm";
        const std::string bytes = restest::readFile(path);
        if (bytes.empty()) break;
        // These files are plain, so they go through parse, not parseEnciphered.
        const auto file = CmRecordFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(file.has_value()) << path;
        EXPECT_FALSE(file->text1.empty()) << path << " has a title";
        EXPECT_FALSE(file->text2.empty()) << path << " has an explanation";
    }
    // Exactly twelve: a thirteenth consecutive file fails as surely as a missing one.
    EXPECT_EQ(count, 12);
}

} // namespace

namespace {

// Whether the stone at (x, y) stands in a line of five or more of its colour.
bool makesFive(const int board[15][15], int x, int y)
{
    // Walks both ways from the stone in each of four directions, counting same-coloured stones up
    // to five each way. For stones at x 3 to 7 in one row, checking (7, y) along (1, 0) gives 1 +
    // 4 = 5.
    const int colour = board[x][y];
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& d : directions) {
        int run = 1;
        for (int sign : {1, -1})
            for (int i = 1; i < 6; ++i) {
                const int cx = x + sign * i * d[0], cy = y + sign * i * d[1];
                // Leaving the 15×15 board or meeting another colour, or an empty point, ends that
                // side's run.
                if (cx < 0 || cx > 14 || cy < 0 || cy > 14 || board[cx][cy] != colour) break;
                ++run;
            }
        // Runs longer than five also count.
        if (run >= 5) return true;
    }
    return false;
}

TEST(ClassicResources, EveryShippedGamePassesTheChecksAndEndsAsItsResultSays)
{
    const std::string root = restest::builtRoot() + "/manual/";
    const std::string sets =
        restest::decipher(restest::readFile(root + "matchmanualset.csv"), restest::keyText("DataFileKey"));
    ASSERT_FALSE(sets.empty());
    int games = 0;
    // All eight types and thirty sets are probed. A set whose table is missing or fails to
    // decipher is skipped.
    for (int type = 1; type <= 8; ++type)
        for (int set = 1; set <= 30; ++set) {
            const std::string folder =
                root + "matchtype" + std::to_string(type) + "/gameset" + std::to_string(set) + "/";
            const std::string table = restest::decipher(
                restest::readFile(folder + "gameset" + std::to_string(set) + ".csv"), restest::keyText("DataFileKey"));
            if (table.empty()) continue;
            std::istringstream rows(table);
            std::string row;
            // The first line is taken as the header and skipped.
            std::getline(rows, row); // the header
            while (std::getline(rows, row)) {
                if (row.empty() || row == "\r") continue;
                // Each row starts "sub,result". For example, "7,0" in set 3 opens
                // gameset3_game_007.cm and expects black to win.
                const int sub = std::stoi(row.substr(0, row.find(',')));
                const int result = std::stoi(row.substr(row.find(',') + 1));
                char name[64];
                std::snprintf(name, sizeof name, "gameset%d_game_%03d.cm", set, sub);
                const std::string bytes = restest::readFile(folder + name);
                const auto file = CmRecordFile::parseEnciphered(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                bytes.size(), restest::keyText("DataFileKey"));
                ASSERT_TRUE(file.has_value()) << folder << name;
                ASSERT_FALSE(file->records.empty()) << name;
                int board[15][15] = {};
                // Moves are replayed onto the board, and a later move on the same point overwrites
                // the earlier one.
                for (const tagStoneInfo& move : file->records) board[move.x][move.y] = move.colour;
                const tagStoneInfo& last = file->records.back();
                // Only the last stone is checked, since that move is the one that must decide the
                // game.
                const bool five = makesFive(board, last.x, last.y);
                // Result 2 is a draw and must end without five. Result 0 needs black's five; any
                // other result needs white's.
                if (result == 2) {
                    EXPECT_FALSE(five) << name << " is a draw";
                } else {
                    EXPECT_TRUE(five) << name;
                    EXPECT_EQ(last.colour, result == 0 ? kStoneBlack : kStoneWhite) << name;
                }
                ++games;
            }
        }
    // At least 80 games must have been checked across every set.
    EXPECT_GE(games, 80);
}

} // namespace
