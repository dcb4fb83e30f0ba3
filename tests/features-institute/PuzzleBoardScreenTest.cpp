// The level board on the generated resources: a shipped level played to a
// win through the board's own clicks by following its proof, in both rule
// modes; the board settings; and screenshots of a level in play (the
// computer thinking) and of a won level with its five-line mark.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/platform/UserDefault.h"
#include "features/institute/InstituteTables.h"
#include "features/institute/PuzzleBoard.h"
#include "game/board/ChessBoard.h"
#include "game/rules/IOfflineEngine.h"
#include "tests/support/Settle.h"
#include "tools/levelgen/LevelProof.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace cocos2d;

namespace {

// Move numbers the board shows; preset stones carry none.
int shownMoveNumbers(ChessBoard* board)
{
    int shown = 0;
    for (cocos2d::Node* child : board->getNumberLayer()->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            if (label->isVisible() && !label->getString().empty()) ++shown;
    return shown;
}

// An opponent that thinks until it is told to stop, whatever the position.
class EndlessThinker : public IOfflineEngine {
public:
    void newGame() override { clearStop(); }
    int placeStone(int, int) override { return kNothing; }
    void undoMove() override {}
    void search(int, uint8_t& x, uint8_t& y) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _stopped.wait(lock, [this] { return _stop; });
        x = y = 255;
    }
    void requestStop() override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        _stopped.notify_all();
    }
    void clearStop() override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = false;
    }

private:
    std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stop = false;
};

class PuzzleBoardScreenTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        ASSERT_TRUE(folder.ok());
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            if (name == "institute" || name == "puzzle" || name == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        }
        UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);
        UserDefault::getInstance()->setBoolForKey("HideStoneIndex", false);
        scene = Scene::create();
        engine->show(scene);
        board = PuzzleBoard::create();
        board->onLevelWon = [this](int chapter, int index) { won.push_back({chapter, index}); };
        scene->addChild(board);
        board->show(true);
        engine->step(2);
    }

    // A row of the shipped level table, with its index as the institute sets it.
    tagPuzzleInfo shippedLevel(int chapter, int index)
    {
        institute::LevelTable levels;
        EXPECT_TRUE(institute::loadChapterLevels(levels, chapter));
        tagPuzzleInfo level = levels[size_t(index)];
        level.index = index;
        return level;
    }

    levelgen::Proof proofOf(int chapter, int index, bool renju)
    {
        const char* source = std::getenv("QP_SOURCE_DIR");
        const std::string path = PuzzleBoardModel::levelPath(chapter, index);
        std::ifstream in(std::string(source ? source : ".") + "/resources/data/" + path.substr(0, path.size() - 3) +
                         ".proof");
        std::ostringstream text;
        text << in.rdbuf();
        levelgen::Proof free, renjuProof;
        EXPECT_TRUE(levelgen::parseProofFile(text.str(), free, renjuProof));
        return renju ? renjuProof : free;
    }

    void clickCell(int x, int y)
    {
        ChessBoard* view = board->getBoard();
        engine->clickOn(view, view->convertToWorldSpace(view->cellPosition(x, y)) / uiScale);
    }

    // The answer is posted by the search's thread and taken by a frame.
    void waitForComputer()
    {
        ASSERT_TRUE(qptest::settle([&] { return !board->model().thinking(); }));
        engine->step();
    }

    // Black follows the proof; a white reply off it is met by a five.
    void playToAWin(int chapter, int index, bool renju)
    {
        UserDefault::getInstance()->setBoolForKey("PuzzleForbiddenMode", renju);
        board->loadLevel(shippedLevel(chapter, index), false);
        engine->step(100); // the start animation is over
        ASSERT_TRUE(board->model().running());
        EXPECT_EQ(shownMoveNumbers(board->getBoard()), 0);
        EXPECT_EQ(board->getBoard()->getCaptionLabel()->getString(), renju ? "有禁手模式" : "无禁手模式");
        const levelgen::Proof proof = proofOf(chapter, index, renju);
        size_t step = 0;
        for (int turn = 0; turn < 40 && board->model().running() && step < proof.size(); ++turn) {
            clickCell(proof[step].x, proof[step].y);
            if (!board->model().running()) break;
            waitForComputer();
            const tagStoneInfo* reply = board->model().game().GetLastMove();
            ASSERT_NE(reply, nullptr);
            if (step + 1 < proof.size() && reply->x == proof[step + 1].x && reply->y == proof[step + 1].y) {
                step += 2;
                continue;
            }
            // White left the proof: black's five is on the cell the last black move threatened.
            levelgen::LevelPosition now;
            for (int i = 0; i < 15; ++i)
                for (int j = 0; j < 15; ++j)
                    if (const int c = board->model().game().GetColour(i, j); c == 1 || c == 2) now.put(i, j, c);
            const auto fives = now.fivePoints(1, renju ? levelgen::Rules::kRenju : levelgen::Rules::kFree);
            ASSERT_FALSE(fives.empty());
            clickCell(fives[0].x, fives[0].y);
            break;
        }
        engine->step(2);
        EXPECT_FALSE(board->model().running());
        ASSERT_EQ(won.size(), 1u) << (renju ? "renju" : "free-style");
        EXPECT_EQ(won[0], std::make_pair(chapter, index));
        ASSERT_NE(board->getBoard()->getFiveLineNode(), nullptr);
        EXPECT_TRUE(board->getBoard()->getFiveLineNode()->isVisible());
    }

    qptest::ScratchFolder folder{"qp-puzzle-board"};
    Scene* scene = nullptr;
    PuzzleBoard* board = nullptr;
    std::vector<std::pair<int, int>> won;
};

TEST_F(PuzzleBoardScreenTest, AShippedLevelIsWonInFreeStyleByItsProof)
{
    playToAWin(4, 10, false);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("puzzle_board_won").empty());
}

TEST_F(PuzzleBoardScreenTest, AShippedLevelIsWonInRenjuByItsProof)
{
    playToAWin(9, 3, true);
}

// While the computer thinks, the clock and undo count give way to the
// thinking label, and the scene ending stops the search at once.
TEST_F(PuzzleBoardScreenTest, TheThinkingLabelStandsInForTheClockUntilTheSceneEnds)
{
    board->useModel(std::make_unique<EndlessThinker>(), std::make_unique<EndlessThinker>(), {}, {});
    UserDefault::getInstance()->setBoolForKey("PuzzleForbiddenMode", true);
    tagPuzzleInfo level = shippedLevel(2, 5);
    level.type = 0; // 30 s
    board->loadLevel(level, false);
    engine->step(100); // the start animation is over
    EXPECT_TRUE(board->getTimeLabel()->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, board->getUndoLabel()));
    clickCell(14, 14);
    engine->step(2);
    ASSERT_TRUE(board->model().thinking());
    EXPECT_TRUE(qptest::textDrawn(*engine, board->getThinkingLabel()));
    EXPECT_FALSE(board->getTimeLabel()->isVisible());
    EXPECT_FALSE(board->getUndoLabel()->isVisible());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("puzzle_board_thinking").empty());
    board->retain();
    const auto start = std::chrono::steady_clock::now();
    engine->show(Scene::create()); // the board's onExit
    engine->step();
    EXPECT_FALSE(board->model().thinking());
    EXPECT_LT(std::chrono::steady_clock::now() - start, qptest::kAnswerCeiling) << "the stop is honoured";
    board->release();
}

TEST_F(PuzzleBoardScreenTest, BoardSettingsSwitchNumbersAndDirectClicking)
{
    for (bool hide : {true, false}) {
        UserDefault::getInstance()->setBoolForKey("HideStoneIndex", hide);
        UserDefault::getInstance()->setBoolForKey("DirectClickStone", !hide);
        board->applyBoardSettings();
        EXPECT_EQ(board->getBoard()->showNumbers, !hide);
        EXPECT_EQ(board->getBoard()->directClick, !hide);
    }
}

} // namespace
