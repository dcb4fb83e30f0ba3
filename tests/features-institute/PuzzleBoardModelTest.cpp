// The level board without drawing: small fixture levels, a fake clock, and
// engines that answer from a script (or the real judges where the rules matter).

#include "features/institute/PuzzleBoardModel.h"
#include "features/institute/PuzzleEngines.h"
#include "tests/features-institute/PuzzleFakes.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Records every call the model makes so tests can compare it with what they expect. stonesOnBoard
// goes up on putStone, down on takeBackOne and back to zero on clearCells. forbiddenMark and
// fiveLine follow the last show argument, and the other flags stay true once they are set.
struct RecordingView : IPuzzleBoardView {
    std::vector<int> awards;
    std::vector<std::u16string> toasts;
    std::vector<std::pair<int, int>> passed;
    std::vector<std::pair<int, bool>> opened;
    bool forbiddenMark = false, fiveLine = false, nextVisible = false, closed = false, asked = false;
    // Returned by hasPendingResult; a test sets it to make next() refuse with a toast.
    bool pending = false;
    int stonesOnBoard = 0;
    std::function<void()> giveUp;

    void clearCells() override { stonesOnBoard = 0; }
    void putStone(int, int, int, int, bool) override { ++stonesOnBoard; }
    void putMark(int, int, int) override {}
    void setNumberOffset(int) override {}
    void setClickMask(int) override {}
    void takeBackOne() override { --stonesOnBoard; }
    void showForbiddenMark(bool show, int, int) override { forbiddenMark = show; }
    void showFiveLine(bool show, const tagStoneInfo&, const tagStoneInfo&) override { fiveLine = show; }
    void levelStarted() override {}
    void showAward(int type) override { awards.push_back(type); }
    void showToast(const std::u16string& text) override { toasts.push_back(text); }
    // Keeps the yes callback instead of calling it, so the model waits until a test calls giveUp
    // itself.
    void askToGiveUp(std::function<void()> yes) override
    {
        asked = true;
        giveUp = yes;
    }
    void setNextVisible(bool visible) override { nextVisible = visible; }
    void closeBoard() override { closed = true; }
    void recordLevelPassed(int chapter, int index) override { passed.push_back({chapter, index}); }
    void openLevel(int index, bool retry) override { opened.push_back({index, retry}); }
    bool hasPendingResult() override { return pending; }
};

using Stones = std::vector<tagStoneInfo>;

// Only records is filled; this is all the level loader in these tests hands back.
CmRecordFile levelFile(const Stones& records)
{
    CmRecordFile file;
    file.records = records;
    return file;
}

// Two engines and a board of its own; the level files by path.
struct BoardRig {
    RecordingView view;
    // The fake clock, read by the model only through the lambda built in the constructor. Tests
    // move time by adding to it and then calling tick.
    std::atomic<int64_t> nowMs{1000000};
    std::map<std::string, CmRecordFile> files;
    // Non-owning pointers into engines that the model owns. renjuEngine stays null when the rig
    // uses the real renju engine, so those tests must not script it.
    ScriptedPuzzleEngine* freeEngine = nullptr;
    ScriptedPuzzleEngine* renjuEngine = nullptr;
    // Declared last, so it is destroyed before view, nowMs and files, which its callbacks and view
    // reference use.
    std::unique_ptr<PuzzleBoardModel> model;

    // realRenju: the renju engine's own judge (and search) instead of a script.
    explicit BoardRig(bool realRenju = false)
    {
        auto freeStyle = std::make_unique<ScriptedPuzzleEngine>();
        // The pointer is taken before ownership moves into the model; afterwards it is the only
        // way to script this engine.
        freeEngine = freeStyle.get();
        std::unique_ptr<IOfflineEngine> renju;
        if (realRenju) {
            renju = std::make_unique<PuzzleRenjuEngine>();
        } else {
            auto scripted = std::make_unique<ScriptedPuzzleEngine>();
            renjuEngine = scripted.get();
            renju = std::move(scripted);
        }
        // The loader returns a copy of the stored file, or nullopt for a path that was never
        // stored. That is how the missing-file case arises.
        model = std::make_unique<PuzzleBoardModel>(
            view, std::move(freeStyle), std::move(renju), [this] { return nowMs.load(); },
            [this](const std::string& path) -> std::optional<CmRecordFile> {
                const auto found = files.find(path);
                if (found == files.end()) return std::nullopt;
                return found->second;
            });
    }

    // Fixes chapter 2, type 1, aiLevel 2, a 60-second limit and 2 undos. The file is stored under
    // levelPath(2, index) before loadLevel, so the loader finds it. The level is returned so a
    // test can change a field and load it again.
    tagPuzzleInfo load(const Stones& records, bool replay = false, bool forbidden = false, int index = 3)
    {
        tagPuzzleInfo level;
        level.chapter = 2;
        level.index = index;
        level.type = 1;
        level.aiLevel = 2;
        level.timeLimit = 60;
        level.undoLimit = 2;
        files[PuzzleBoardModel::levelPath(2, index)] = levelFile(records);
        model->loadLevel(level, replay, forbidden);
        return level;
    }

    // Waits for the worker, then runs one frame.
    void settle()
    {
        // Polls the worker without running frames. The tick afterwards is what applies the answer
        // the worker produced. A failed ASSERT here leaves only this helper.
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return !model->thinking(); }));
        model->tick();
    }
};

// Black stones along row 7 at the given columns, each met by a white stone on row 0.
Stones rowOfBlack(std::initializer_list<int> columns)
{
    // For example, {2, 3, 4, 6} gives black at (2,7), (3,7), (4,7), (6,7) and white at (0,0),
    // (2,0), (4,0), (6,0). The counts are equal, so black is to move, and (5,7) completes five.
    Stones s;
    int wx = 0;
    for (int x : columns) {
        s.push_back({uint8_t(x), 7, 1});
        s.push_back({uint8_t(wx), 0, 2});
        wx += 2;
    }
    return s;
}

// Valid chapters run from 1 to 12 and indexes from 0 to 24. The file number is index + 1 in three
// digits, so index 24 gives 025. Anything outside those ranges gives an empty path.
TEST(PuzzleBoardModel, LevelPathsAreCheckedAndFull)
{
    EXPECT_EQ(PuzzleBoardModel::levelPath(3, 0), "puzzle/chapter3/chapter3_puzzle_001.cm");
    EXPECT_EQ(PuzzleBoardModel::levelPath(12, 24), "puzzle/chapter12/chapter12_puzzle_025.cm");
    for (auto [chapter, index] : {std::pair{0, 0}, {13, 0}, {1, -1}, {1, 25}})
        EXPECT_EQ(PuzzleBoardModel::levelPath(chapter, index), "") << chapter << " " << index;
}

// How the player's winning, forbidden or overline move ends the level.
TEST(PuzzleBoardModel, ThePlayersMoveIsJudgedByTheRulesOfTheSetting)
{
    // A won case expects one recordLevelPassed, the five line and no award. A lost case expects
    // award 8 and no passed level.
    struct Case {
        const char* name;
        bool forbidden;
        Stones preset;
        int x, y;
        bool won;
        bool forbiddenMark;
    };
    // Black surrounds (7,7) at (6,7), (8,7), (7,6) and (7,8), so playing there makes two threes.
    // In doubleFour, (4..6,7) and (7,4..6) meet at (7,7) as two fours.
    const Stones doubleThree = {{6, 7, 1}, {0, 0, 2}, {7, 6, 1}, {2, 0, 2}, {8, 7, 1}, {4, 0, 2}, {7, 8, 1}, {6, 0, 2}};
    const Stones doubleFour = {{4, 7, 1}, {0, 0, 2}, {5, 7, 1}, {2, 0, 2}, {6, 7, 1}, {4, 0, 2},
                               {7, 4, 1}, {6, 0, 2}, {7, 5, 1}, {8, 0, 2}, {7, 6, 1}, {10, 0, 2}};
    const Case cases[] = {
        {"free overline wins", false, rowOfBlack({2, 3, 4, 6, 7}), 5, 7, true, false},
        {"free five wins", false, rowOfBlack({2, 3, 4, 6}), 5, 7, true, false},
        {"renju overline loses", true, rowOfBlack({2, 3, 4, 6, 7}), 5, 7, false, true},
        {"renju double three loses", true, doubleThree, 7, 7, false, true},
        {"renju double four loses", true, doubleFour, 7, 7, false, true},
        {"renju exact five wins", true, rowOfBlack({2, 3, 4, 6}), 5, 7, true, false},
    };
    for (const Case& c : cases) {
        // Uses the real renju judge. The winning or losing click ends the level before any
        // computer move is needed, so the scripted free engine is never asked.
        BoardRig rig(true);
        rig.load(c.preset, false, c.forbidden);
        ASSERT_TRUE(rig.model->running()) << c.name;
        rig.model->click(c.x, c.y);
        EXPECT_FALSE(rig.model->running()) << c.name;
        EXPECT_EQ(rig.view.passed.size(), c.won ? 1u : 0u) << c.name;
        EXPECT_EQ(rig.view.awards, c.won ? std::vector<int>{} : std::vector<int>{8}) << c.name;
        EXPECT_EQ(rig.view.forbiddenMark, c.forbiddenMark) << c.name;
        EXPECT_EQ(rig.view.fiveLine, c.won) << c.name;
    }
}

TEST(PuzzleBoardModel, AWinIsReportedOrShownByWhetherTheLevelIsNew)
{
    struct Case {
        bool replay;
        int index;
        bool next;
    };
    // A new level (replay false) is reported through recordLevelPassed with no award. A replayed
    // one shows award 7, and Next appears only when the level is not index 24, the last one.
    for (const Case c : {Case{false, 3, false}, Case{true, 3, true}, Case{true, 24, false}}) {
        BoardRig rig;
        rig.load(rowOfBlack({2, 3, 4, 6}), c.replay, false, c.index);
        rig.model->click(5, 7);
        const std::vector<std::pair<int, int>> reported =
            c.replay ? std::vector<std::pair<int, int>>{} : std::vector<std::pair<int, int>>{{2, c.index}};
        EXPECT_EQ(rig.view.passed, reported);
        EXPECT_EQ(rig.view.awards, c.replay ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(rig.view.nextVisible, c.next) << c.index;
    }
}

TEST(PuzzleBoardModel, TheComputersFiveLosesAndItsAnswerRestartsTheClock)
{
    BoardRig rig;
    // White already has (3..6,3), so its scripted second answer (7,3) makes the computer's five.
    rig.load({{0, 5, 1}, {3, 3, 2}, {14, 14, 1}, {4, 3, 2}, {0, 14, 1}, {5, 3, 2}, {14, 0, 1}, {6, 3, 2}});
    rig.freeEngine->answers = {{10, 10}, {7, 3}};
    // With open false the engine holds its answer, so the clock can run 61 seconds while the
    // computer thinks without the level being lost.
    rig.freeEngine->open = false;
    rig.model->click(7, 7);
    // The computer thinks past the player's time limit: that is not the player's time.
    rig.nowMs += 61000;
    rig.model->tick();
    EXPECT_TRUE(rig.model->thinking());
    EXPECT_TRUE(rig.model->running());
    rig.freeEngine->open = true;
    rig.settle();
    EXPECT_TRUE(rig.model->running());
    // 8 preset stones, plus the player's (7,7), plus the computer's (10,10), makes 10. The full 60
    // seconds are back because the clock restarts when the answer arrives.
    EXPECT_EQ(rig.model->shownMoves(), 10);
    EXPECT_EQ(rig.model->secondsLeft(), 60);
    rig.model->click(8, 8);
    rig.settle();
    EXPECT_FALSE(rig.model->running());
    EXPECT_EQ(rig.view.awards, std::vector<int>{8});
    EXPECT_TRUE(rig.view.fiveLine);
}

TEST(PuzzleBoardModel, AMoveThatRunsPastTheTimeLimitLoses)
{
    BoardRig rig;
    rig.load(rowOfBlack({2}));
    // At 60999 ms the countdown shows 0 but the level still runs. The next millisecond reaches the
    // 60-second limit and ends the level with award 5.
    rig.nowMs += 60999;
    rig.model->tick();
    EXPECT_TRUE(rig.model->running());
    EXPECT_EQ(rig.model->secondsLeft(), 0);
    rig.nowMs += 1;
    rig.model->tick();
    EXPECT_FALSE(rig.model->running());
    EXPECT_EQ(rig.view.awards, std::vector<int>{5});
}

// The 101st stone, preset stones and passes counted, loses even on an open board.
TEST(PuzzleBoardModel, TheStoneLimitCountsPresetStonesAndPasses)
{
    // 48 pairs give 96 stones, black on rows 0..3 and white on rows 5..8. Passes alternate colours
    // 3 and 4, so an even count keeps black to move. With 2 passes the click is stone 99 and play
    // goes on; with 4 it is stone 101.
    for (int passes : {2, 4}) {
        Stones preset;
        for (int i = 0; i < 48; ++i) {
            preset.push_back({uint8_t(i % 15), uint8_t(i / 15), 1});
            preset.push_back({uint8_t(i % 15), uint8_t(5 + i / 15), 2});
        }
        for (int p = 0; p < passes; ++p) preset.push_back({0, 0, uint8_t(3 + p % 2)});
        BoardRig rig;
        rig.load(preset);
        ASSERT_TRUE(rig.model->running());
        rig.freeEngine->answers = {{13, 13}};
        rig.model->click(12, 12);
        const bool over = passes == 4; // 96 stones + 4 passes + this move = 101
        rig.settle();
        EXPECT_EQ(rig.model->running(), !over) << passes;
        EXPECT_EQ(rig.view.awards, over ? std::vector<int>{8} : std::vector<int>{}) << passes;
    }
}

TEST(PuzzleBoardModel, UndoTakesBackPairsWithinTheLimitButNeverThePreset)
{
    BoardRig rig;
    tagPuzzleInfo level = rig.load(rowOfBlack({2}));
    // Nothing beyond the preset has been played yet, so undo changes nothing and shows no toast.
    rig.model->undo();
    EXPECT_EQ(rig.model->shownMoves(), 2) << "the preset stays";
    EXPECT_TRUE(rig.view.toasts.empty());
    // Scripts the computer's answer at (x,12), plays (x,10), and lets the answer land. That adds
    // two moves, the pair that one undo takes back.
    auto playPair = [&](int x) {
        rig.freeEngine->answers = {{uint8_t(x), 12}};
        rig.model->click(x, 10);
        rig.settle();
    };
    for (int round = 0; round < 2; ++round) {
        playPair(5);
        rig.model->undo();
        EXPECT_EQ(rig.model->shownMoves(), 2);
        EXPECT_EQ(rig.model->game().GetMoveCount(), 2);
    }
    // Two undone pairs tell the engine 4 times, so it counts each stone taken back.
    EXPECT_EQ(rig.freeEngine->undone, 4);
    playPair(5);
    rig.model->undo();
    // A third undo is beyond undoLimit 2: the pair stays on the board (2 preset + 2) and a toast
    // explains why.
    EXPECT_EQ(rig.model->shownMoves(), 4);
    EXPECT_EQ(rig.view.toasts, std::vector<std::u16string>{u"悔棋次数已达上限啦！"});

    level.undoLimit = 0;
    rig.model->loadLevel(level, false, false);
    playPair(6);
    rig.model->undo();
    EXPECT_EQ(rig.view.toasts.back(), u"本关不允许悔棋哦！");
}

TEST(PuzzleBoardModel, TypeZeroPlaysAtTheDefaultStrengthWhateverAILevelSays)
{
    struct Case {
        int type;
        bool forbidden;
        int strength;
    };
    // Type 1 follows aiLevel 2, giving 2 in the free setting and 4 in the renju setting. Type 0
    // gives 7 and 30 whatever aiLevel holds.
    for (const Case c : {Case{1, false, 2}, Case{1, true, 4}, Case{0, false, 7}, Case{0, true, 30}}) {
        BoardRig rig;
        tagPuzzleInfo level = rig.load(rowOfBlack({2}));
        level.type = c.type;
        rig.model->loadLevel(level, false, c.forbidden);
        // The forbidden flag chooses which engine the model asks, so the strengths are read from
        // that engine.
        ScriptedPuzzleEngine* engine = c.forbidden ? rig.renjuEngine : rig.freeEngine;
        engine->answers = {{9, 9}};
        rig.model->click(5, 5);
        rig.settle();
        EXPECT_EQ(engine->strengths, std::vector<int>{c.strength}) << c.type << " " << c.forbidden;
    }
}

// A missing file, one that would not leave black to move, or a chapter out of range.
TEST(PuzzleBoardModel, ALevelThatCannotBePlayedLeavesAnEmptyBoardThatClosesAtOnce)
{
    struct Case {
        const char* name;
        Stones preset;
        int chapter;
    };
    // Three stones leave white to move, and one pass does the same. The chapter-13 preset is
    // stored under the chapter-2 path, so only the chapter number makes that level fail.
    const Case cases[] = {
        {"unequal stones", {{1, 1, 1}, {2, 2, 2}, {3, 3, 1}}, 2},
        {"odd passes", {{1, 1, 1}, {2, 2, 2}, {0, 0, 3}}, 2},
        {"missing file", {}, 2},
        {"chapter out of range", rowOfBlack({2}), 13},
    };
    for (const Case& c : cases) {
        BoardRig rig;
        tagPuzzleInfo level;
        level.chapter = c.chapter;
        level.index = 0;
        // Nothing is stored for the empty preset, so the loader returns nullopt.
        if (c.preset.size()) rig.files[PuzzleBoardModel::levelPath(2, 0)] = levelFile(c.preset);
        rig.model->loadLevel(level, false, false);
        EXPECT_FALSE(rig.model->running()) << c.name;
        EXPECT_EQ(rig.view.stonesOnBoard, 0) << c.name;
        EXPECT_EQ(rig.freeEngine->placed, 0) << c.name;
        rig.model->click(7, 7);
        EXPECT_EQ(rig.view.stonesOnBoard, 0) << c.name;
        // On a level that is not running, leave closes at once without asking.
        rig.model->leave();
        EXPECT_FALSE(rig.view.asked) << c.name;
        EXPECT_TRUE(rig.view.closed) << c.name;
    }
}

TEST(PuzzleBoardModel, LeavingARunningNewLevelAsksFirst)
{
    BoardRig rig;
    rig.load(rowOfBlack({2}));
    rig.model->leave();
    ASSERT_TRUE(rig.view.asked);
    EXPECT_FALSE(rig.view.closed);
    // Answering yes through the stored callback both closes the board and stops the level.
    rig.view.giveUp();
    EXPECT_TRUE(rig.view.closed);
    EXPECT_FALSE(rig.model->running());
}

TEST(PuzzleBoardModel, NextWaitsForAPendingResultAndStopsAtTheLastLevel)
{
    BoardRig rig;
    // A replay of index 5; next() is refused while the result is still pending.
    rig.load(rowOfBlack({2}), true, false, 5);
    rig.view.pending = true;
    rig.model->next();
    EXPECT_EQ(rig.view.toasts, std::vector<std::u16string>{u"本关结果尚未提交成功，请检查您的网络连接！"});
    EXPECT_TRUE(rig.view.opened.empty());
    rig.view.pending = false;
    rig.model->next();
    // Next opens index 6 as a fresh attempt, not a retry. From index 24 there is nothing further,
    // so the count stays at 1.
    EXPECT_EQ(rig.view.opened, (std::vector<std::pair<int, bool>>{{6, false}}));
    rig.load(rowOfBlack({2}), true, false, 24);
    rig.model->next();
    EXPECT_EQ(rig.view.opened.size(), 1u);
}

TEST(PuzzleBoardModel, AComputerWithoutAMoveIsAskedOnceMoreThenTheLevelStops)
{
    BoardRig rig;
    rig.load(rowOfBlack({2}));
    // 255,255 stands for a computer with no move.
    rig.freeEngine->answers = {{255, 255}, {255, 255}};
    rig.model->click(9, 9);
    rig.settle(); // the first answer asks again
    rig.settle();
    EXPECT_EQ(rig.freeEngine->strengths.size(), 2u);
    // 2 preset stones plus the player's (9,9); neither no-move answer adds a stone.
    EXPECT_EQ(rig.model->shownMoves(), 3);
    EXPECT_FALSE(rig.model->running());
    EXPECT_EQ(rig.view.toasts, std::vector<std::u16string>{u"对手无法落子，请重新开始本关！"});
    // Restart and leave still work.
    rig.model->restart();
    EXPECT_EQ(rig.view.opened.size(), 1u);
    rig.model->leave();
    EXPECT_TRUE(rig.view.closed);

    BoardRig once;
    once.load(rowOfBlack({2}));
    // Here the second answer is a real move, so it is played and the level goes on with 4 moves.
    once.freeEngine->answers = {{255, 255}, {9, 10}};
    once.model->click(9, 9);
    once.settle();
    once.settle();
    EXPECT_EQ(once.model->shownMoves(), 4);
    EXPECT_TRUE(once.model->running());
}

// An engine that answers only once asked to stop: every path that waits for
// the worker must ask first, or this test hangs.
TEST(PuzzleBoardModelThreads, LeavingWhileTheComputerThinksNeverWaitsForTheSearch)
{
    // Three ways to end a running search: load another level, stopComputer, or destroy the model.
    enum Path { kLoadAnother, kExit, kDestroy };
    for (Path path : {kLoadAnother, kExit, kDestroy}) {
        BoardRig rig;
        tagPuzzleInfo level = rig.load(rowOfBlack({2}));
        // The engine answers only after it is asked to stop. A path that waits for the worker
        // without stopping it first would hang here.
        rig.freeEngine->holdUntilStopped = true;
        rig.freeEngine->answers = {{9, 10}};
        rig.model->click(9, 9);
        ASSERT_TRUE(rig.model->thinking());
        // The buttons do nothing while the computer thinks.
        rig.model->undo();
        rig.model->restart();
        rig.model->next();
        rig.model->leave();
        rig.model->click(3, 3);
        EXPECT_TRUE(rig.view.opened.empty());
        EXPECT_FALSE(rig.view.asked || rig.view.closed);
        // The ignored click added nothing: 2 preset stones plus (9,9).
        EXPECT_EQ(rig.model->shownMoves(), 3);
        switch (path) {
        case kLoadAnother:
            rig.model->loadLevel(level, true, false);
            EXPECT_TRUE(rig.model->running());
            rig.model->tick();
            // The held answer arrives only after loadLevel has stopped the search, and the tick
            // does not apply it to the new level.
            EXPECT_EQ(rig.model->shownMoves(), 2) << "the stopped search's move is dropped";
            break;
        case kExit:
            rig.model->stopComputer();
            EXPECT_FALSE(rig.model->thinking());
            break;
        case kDestroy: rig.model.reset(); break;
        }
    }
}

// The real opponents across the worker at small budgets (the race detector
// watches this one), and a depth-7 search stopped by leaving.
TEST(PuzzleBoardModelThreads, TheRealOpponentsAnswerAcrossTheWorkerAndStopWhenLeft)
{
    for (bool renju : {false, true}) {
        RecordingView view;
        auto renjuEngine = std::make_unique<PuzzleRenjuEngine>();
        // A node budget of 2000 keeps the real renju search short. The clock always reads 0 and
        // the loader returns the same file for any path.
        renjuEngine->setNodeBudget(2000);
        const CmRecordFile file = levelFile(rowOfBlack({6, 8}));
        PuzzleBoardModel board(
            view, std::make_unique<PuzzleFreeStyleEngine>(), std::move(renjuEngine), [] { return int64_t(0); },
            [&](const std::string&) { return file; });
        tagPuzzleInfo level;
        level.chapter = 1;
        level.type = 1;
        level.aiLevel = 1;
        board.loadLevel(level, false, renju);
        board.click(7, 8);
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return !board.thinking(); }));
        board.tick();
        // 4 preset stones, plus the player's (7,8), plus the computer's answer, which the last
        // move shows is white.
        EXPECT_EQ(board.shownMoves(), 6) << renju;
        ASSERT_NE(board.game().GetLastMove(), nullptr);
        EXPECT_EQ(board.game().GetLastMove()->colour, 2) << renju;
    }
    RecordingView view;
    const CmRecordFile file = levelFile(rowOfBlack({6, 8}));
    PuzzleBoardModel board(view, std::make_unique<PuzzleFreeStyleEngine>(), std::make_unique<PuzzleRenjuEngine>(), {},
                           [&](const std::string&) { return file; });
    tagPuzzleInfo level;
    level.chapter = 1;
    level.type = 0;
    board.loadLevel(level, false, false);
    // Type 0 searches at the default strength. Stopping right after the click must return with the
    // worker no longer thinking.
    board.click(10, 3);
    board.stopComputer();
    EXPECT_FALSE(board.thinking());
}

} // namespace
