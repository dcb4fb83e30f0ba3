// The 300 shipped journey levels: each proof holds under our rules code, the
// tables keep their rules, the generator still makes the same bytes, and black
// wins by following the proof against the computer as the board sets it up.

#include "features/institute/JourneyPath.h"
#include "features/institute/PuzzleBoardModel.h"
#include "features/institute/PuzzleEngines.h"
#include "tests/support/AnswerWait.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/LevelProof.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string dataRoot()
{
    // Data is read from QP_SOURCE_DIR when that is set, otherwise relative to the working
    // directory.
    const char* source = std::getenv("QP_SOURCE_DIR");
    return std::string(source ? source : ".") + "/resources/data/";
}

std::string readDataFile(const std::string& path)
{
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, so
    // the comparisons and parses that follow fail rather than throw.
    std::ifstream in(dataRoot() + path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<CmRecordFile> sourceLevel(const std::string& path)
{
    const std::string bytes = readDataFile(path);
    // A container that fails its checks gives no value, which shippedLevel reports.
    return CmRecordFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::vector<std::string>> tableRows(int chapter)
{
    // Cells are split at every comma with no quoting, and the header line is dropped, so row i is
    // level i of the chapter.
    std::istringstream lines(readDataFile("puzzle" + std::to_string(chapter) + ".csv"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

// Columns of the level tables.
enum Column { kType = 1, kDifficulty, kDifficultyFM, kForbidden, kWinningSide, kTime, kUndo, kX, kY, kAILevel, kName };

// Holds the starting position and two proofs, one for each rule set, which the tests check and
// play.
struct ShippedLevel {
    levelgen::LevelPosition position;
    levelgen::Proof freeProof, renjuProof;
};

ShippedLevel shippedLevel(int chapter, int index)
{
    ShippedLevel level;
    const std::string path = PuzzleBoardModel::levelPath(chapter, index);
    const auto file = sourceLevel(path);
    // EXPECT rather than ASSERT because the function returns a value; on failure the level comes
    // back with default members.
    EXPECT_TRUE(file) << path << " fails the container checks";
    if (!file) return level;
    std::vector<uint8_t> records;
    // Records are flattened to x, y, colour triples for the position builder.
    for (const tagStoneInfo& r : file->records) records.insert(records.end(), {r.x, r.y, r.colour});
    const auto position = levelgen::LevelPosition::fromRecords(records);
    EXPECT_TRUE(position) << path << ": black is not to move";
    if (position) level.position = *position;
    // The proof file is the level path with its last three characters replaced by .proof.
    const std::string proofPath = path.substr(0, path.size() - 3) + ".proof";
    EXPECT_TRUE(levelgen::parseProofFile(readDataFile(proofPath), level.freeProof, level.renjuProof)) << proofPath;
    return level;
}

TEST(PuzzleLevels, EveryProofHoldsAndEveryTableKeepsItsRules)
{
    // Twelve chapters of 25 rows make the 300 levels.
    for (int chapter = 1; chapter <= 12; ++chapter) {
        const auto rows = tableRows(chapter);
        ASSERT_EQ(rows.size(), 25u) << "chapter " << chapter;
        for (int index = 0; index < 25; ++index) {
            const std::string where = std::to_string(chapter) + "/" + std::to_string(index);
            const ShippedLevel level = shippedLevel(chapter, index);
            const levelgen::LevelPosition& p = level.position;
            // The start must hold no black five or forbidden shape, and each proof must check
            // under its own rules, an empty message meaning no fault.
            EXPECT_FALSE(p.hasBlackFiveOrForbiddenShape()) << where;
            EXPECT_EQ(levelgen::checkProof(p, levelgen::Rules::kFree, level.freeProof), "") << where;
            EXPECT_EQ(levelgen::checkProof(p, levelgen::Rules::kRenju, level.renjuProof), "") << where;

            const auto& row = rows[size_t(index)];
            // kName is 11, so at least 13 cells are required.
            ASSERT_GE(row.size(), size_t(kName + 2)) << where;
            EXPECT_EQ(row[kType], "1") << where;
            const int ai = std::stoi(row[kAILevel]);
            // Allows AI levels 1 to 3 only: 2 * ai <= 6 caps it at 3.
            EXPECT_TRUE(ai >= 1 && 2 * ai <= 6) << where;
            // Both difficulty columns must equal what starsOf gives for the number of black moves
            // in the matching proof.
            EXPECT_EQ(std::stoi(row[kDifficulty]), levelgen::starsOf(levelgen::blackMoves(level.freeProof))) << where;
            EXPECT_EQ(std::stoi(row[kDifficultyFM]), levelgen::starsOf(levelgen::blackMoves(level.renjuProof)))
                << where;
            const float x = std::stof(row[kX]), y = std::stof(row[kY]);
            EXPECT_TRUE(x > 0 && x < institute::kJourneyPictureWidth && y > 0 && y < institute::kJourneyPictureHeight)
                << where;
            // The flag must sit within one unit of the road: its y is the picture height less the
            // road depth at its x.
            const float road = institute::kJourneyPictureHeight -
                institute::journeyRoadDepth(x, institute::kJourneyPictureWidth, institute::kJourneyPictureHeight);
            EXPECT_NEAR(y, road, 1.0f) << where << ": the flag is off the road";
            EXPECT_FALSE(row[kName].empty()) << where;
        }
    }
}

// Fails when the generator changed without its output being made again, or
// when it is no longer deterministic.
TEST(PuzzleLevels, TheGeneratorMakesTheShippedFirstChapter)
{
    // Each generated file is compared byte for byte with the one on disk; a missing one reads as
    // empty and fails.
    const auto files = levelgen::generateChapter(1);
    ASSERT_EQ(files.size(), 51u);
    for (const auto& [path, bytes] : files) EXPECT_TRUE(readDataFile(path) == bytes) << path;
}

// The board as the levels see it, with a clock that never runs out.
struct PlayOutView : IPuzzleBoardView {
    bool won = false;
    std::vector<int> awards;
    void clearCells() override {}
    void putStone(int, int, int, int, bool) override {}
    void putMark(int, int, int) override {}
    void setNumberOffset(int) override {}
    void setClickMask(int) override {}
    void takeBackOne() override {}
    void showForbiddenMark(bool, int, int) override {}
    void showFiveLine(bool, const tagStoneInfo&, const tagStoneInfo&) override {}
    void levelStarted() override {}
    void showAward(int type) override { awards.push_back(type); }
    void showToast(const std::u16string&) override {}
    void askToGiveUp(std::function<void()>) override {}
    void setNextVisible(bool) override {}
    void closeBoard() override {}
    // Every drawing call is a no-op; only awards and a passed level are recorded, won being the
    // signal playsToAWin checks, and no result is ever pending.
    void recordLevelPassed(int, int) override { won = true; }
    void openLevel(int, bool) override {}
    bool hasPendingResult() override { return false; }
};

// Plays black by the proof: the expected block continues it; any other white
// reply is met by a five.
::testing::AssertionResult playsToAWin(int chapter, int index, bool renju)
{
    const ShippedLevel shipped = shippedLevel(chapter, index);
    const levelgen::Proof& proof = renju ? shipped.renjuProof : shipped.freeProof;
    const auto row = tableRows(chapter)[size_t(index)];
    // Type, AI level, time and undo limits come from the level's table row.
    tagPuzzleInfo level;
    level.chapter = chapter;
    level.index = index;
    level.type = std::stoi(row[kType]);
    level.aiLevel = std::stoi(row[kAILevel]);
    level.timeLimit = std::stoi(row[kTime]);
    level.undoLimit = std::stoi(row[kUndo]);
    PlayOutView view;
    // The clock always reads zero, so the level's time limit never runs out; levels are loaded
    // from disk through sourceLevel.
    PuzzleBoardModel board(
        view, std::make_unique<PuzzleFreeStyleEngine>(), std::make_unique<PuzzleRenjuEngine>(),
        [] { return int64_t(0); }, sourceLevel);
    board.loadLevel(level, false, renju);
    if (!board.running()) return ::testing::AssertionFailure() << "the level does not start";
    const levelgen::Rules rules = renju ? levelgen::Rules::kRenju : levelgen::Rules::kFree;
    // The proof alternates black and white: proof[step] is black's move and proof[step + 1] the
    // reply expected from white.
    size_t step = 0;
    bool offProof = false;
    // Sixty turns cap a game that neither wins nor ends.
    for (int turn = 0; turn < 60 && board.running(); ++turn) {
        int x, y;
        if (!offProof) {
            x = proof[step].x;
            y = proof[step].y;
        } else {
            // Off the proof, the position is rebuilt from the board's black (1) and white (2)
            // stones and black plays the first of its five points under these rules.
            levelgen::LevelPosition now;
            for (int i = 0; i < 15; ++i)
                for (int j = 0; j < 15; ++j)
                    if (board.game().GetColour(i, j) == 1 || board.game().GetColour(i, j) == 2)
                        now.put(i, j, board.game().GetColour(i, j));
            const auto fives = now.fivePoints(1, rules);
            if (fives.empty()) return ::testing::AssertionFailure() << "no five after white left the proof";
            x = fives[0].x;
            y = fives[0].y;
        }
        board.click(x, y);
        // A level that stops after black's click needs no white reply; view.won then decides the
        // result.
        if (!board.running()) break;
        // The level's own budget ends every search; the ceiling only keeps a
        // hung engine from hanging the run.
        if (!qptest::waitWithoutFrames([&] { return !board.thinking(); }))
            return ::testing::AssertionFailure() << "white is still thinking";
        // The tick takes the finished search's move onto the board, after which the last move must
        // be white's.
        board.tick();
        const tagStoneInfo* reply = board.game().GetLastMove();
        if (!reply || reply->colour != 2) return ::testing::AssertionFailure() << "white did not answer";
        // Matching the expected reply moves two steps along the proof; any other reply leaves it
        // for good.
        if (!offProof && step + 1 < proof.size() && reply->x == proof[step + 1].x && reply->y == proof[step + 1].y)
            step += 2;
        else
            offProof = true;
    }
    if (!view.won) return ::testing::AssertionFailure() << "black did not win; awards " << view.awards.size();
    return ::testing::AssertionSuccess();
}

// One level per chapter in each mode, against the real opponents.
TEST(PuzzleLevelPlay, OneLevelPerChapterIsWonInBothModes)
{
    for (int chapter = 1; chapter <= 12; ++chapter) {
        // (chapter * 7) % 25 picks a different index per chapter, for example 7 for chapter 1, 3
        // for chapter 4 and 9 for chapter 12.
        const int index = (chapter * 7) % 25;
        EXPECT_TRUE(playsToAWin(chapter, index, false)) << chapter << "/" << index << " free-style";
        EXPECT_TRUE(playsToAWin(chapter, index, true)) << chapter << "/" << index << " renju";
    }
}

// All 300 levels in both modes: run under the "playout" label only.
TEST(PuzzleLevelPlay, DISABLED_EveryLevelIsWonInBothModes)
{
    // The DISABLED_ prefix keeps gtest from running this unless disabled tests are asked for.
    for (int chapter = 1; chapter <= 12; ++chapter)
        for (int index = 0; index < 25; ++index) {
            EXPECT_TRUE(playsToAWin(chapter, index, false)) << chapter << "/" << index << " free-style";
            EXPECT_TRUE(playsToAWin(chapter, index, true)) << chapter << "/" << index << " renju";
        }
}

} // namespace
