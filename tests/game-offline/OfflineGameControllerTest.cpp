// The offline game's rules of play without drawing: opening and swap
// geometry, the turn gate, the computer's worker and its hand-over, stopping
// a search for start/undo/leave, the rule-change decision, undo limits, two
// players, the level-4 clock and the judgements that end a game.

#include "OfflineFakes.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using offlinetest::OfflineRig;
using offlinetest::ScriptedEngine;

namespace {

constexpr int kHuman = OfflineGameController::kHumanBlack;
constexpr int kComputer = OfflineGameController::kComputerBlack;
constexpr int kTwo = OfflineGameController::kTwoPlayers;

// The cases match the sum of each coordinate's distance to its nearer edge: (13, 7) gives 1 + 7 =
// 8, and (3, 11) gives 3 + 3 = 6.
TEST(OfflineOpening, EdgeDistanceDecidesTheAutomaticSwap)
{
    const struct {
        int x, y, distance;
    } cases[] = {{7, 7, 14}, {2, 3, 5}, {0, 0, 0}, {14, 14, 0}, {13, 7, 8}, {1, 6, 7}, {3, 11, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(OfflineGameController::edgeDistance(c.x, c.y), c.distance) << c.x << "," << c.y;
    }
}

TEST(OfflineOpening, GeneratorFollowsItsDrawsAndStaysNearAnEdge)
{
    const struct {
        std::vector<int> draws;
        int x, y;
    } cases[] = {
        {{0, 0, 1, 1}, 1, 6}, // x = 1, y = 6 + 0
        {{0, 1, 0, 0}, 13, 7}, // y = 7, both mirrored
        {{1, 2, 1, 0}, 2, 10}, // x = 2, y = 2 - 2 + 4 = 4, y mirrored
        {{2, 0, 0, 1}, 11, 1}, // x = 3, y = 0 - 3 + 4 = 1, x mirrored
    };
    for (const auto& c : cases) {
        // Each case gets its own copy of its draws, and the generator must use exactly four of
        // them.
        std::deque<int> draws(c.draws.begin(), c.draws.end());
        auto p = OfflineGameController::swapOpeningPoint([&] {
            int r = draws.front();
            draws.pop_front();
            return r;
        });
        EXPECT_EQ(int(p.x), c.x);
        EXPECT_EQ(int(p.y), c.y);
        EXPECT_TRUE(draws.empty()) << "four draws";
    }
    // A fixed seed makes the 2000 draws repeat from run to run; each point must fall in columns
    // 1–3 or 11–13 and within edge distance 8.
    std::mt19937 generator(7);
    for (int i = 0; i < 2000; ++i) {
        auto p = OfflineGameController::swapOpeningPoint([&] { return int(generator() % 32768); });
        ASSERT_TRUE(onBoard(p.x, p.y));
        EXPECT_TRUE((p.x >= 1 && p.x <= 3) || (p.x >= 11 && p.x <= 13)) << int(p.x);
        EXPECT_LE(OfflineGameController::edgeDistance(p.x, p.y), 8);
    }
}

TEST(OfflineController, TurnGateRefusesEveryClickThatIsNotTheHumansMove)
{
    OfflineRig rig;
    // No game has started, so the click is ignored.
    rig.controller.boardClick(7, 7);
    EXPECT_TRUE(rig.view.stones.empty()) << "no game yet";

    rig.start(kHuman, 0, kRuleFreeStyle);
    // 255 and 15 both lie past the last index of the 15-wide board.
    rig.controller.boardClick(255, 255);
    rig.controller.boardClick(15, 3);
    EXPECT_TRUE(rig.view.stones.empty()) << "off the board";

    // hold keeps the search waiting, so the computer stays busy after the human's stone.
    rig.freeEngine->hold = true;
    rig.controller.boardClick(7, 7);
    ASSERT_EQ(rig.view.stones.size(), 1u);
    rig.controller.boardClick(8, 8);
    EXPECT_EQ(rig.view.stones.size(), 1u) << "refused while the computer thinks";

    // The answer has arrived but waits for the next frame: still refused.
    rig.freeEngine->release();
    // Polls without calling frame(), so the answer is ready but not yet placed.
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return !rig.controller.thinking(); }));
    rig.controller.boardClick(8, 8);
    EXPECT_EQ(rig.view.stones.size(), 1u) << "refused while the answer waits";
    rig.freeEngine->hold = false;
    // The frame inside settle places the held answer, (0, 0), as the second stone.
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.view.stones.size(), 2u);

    // (7, 7) already holds the human's first stone.
    rig.controller.boardClick(7, 7);
    EXPECT_EQ(rig.view.stones.size(), 2u) << "occupied cell";
    rig.controller.boardClick(8, 8);
    EXPECT_EQ(rig.view.stones.size(), 3u);
}

TEST(OfflineController, ThinkingIsSetBeforeTheWorkerRuns)
{
    OfflineRig rig;
    rig.start(kHuman, 0, kRuleFreeStyle);
    std::atomic<int> seenThinking{-1};
    // Read on the searching thread, so it shows whether thinking was already true when the search
    // began.
    rig.freeEngine->onSearch = [&] { seenThinking = rig.controller.thinking() ? 1 : 0; };
    rig.freeEngine->hold = true;
    rig.controller.boardClick(7, 7);
    EXPECT_TRUE(rig.controller.thinking()) << "visible to the UI as soon as the click returns";
    EXPECT_TRUE(rig.controller.computerBusy());
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return seenThinking.load() != -1; }));
    EXPECT_EQ(seenThinking.load(), 1);
    rig.freeEngine->release();
    ASSERT_TRUE(rig.settle());
    EXPECT_FALSE(rig.controller.thinking());
}

TEST(OfflineController, NoMoveAnswerIsNeverPlacedAndEndsTheGameDrawn)
{
    for (int rule : {kRuleFreeStyle, kRuleRenju}) {
        // No real judge, so neither engine's placeStone judges anything and only the scripted
        // (255, 255) can end the game.
        OfflineRig rig(false);
        rig.start(kHuman, 0, rule);
        ScriptedEngine* engine = rule == kRuleRenju ? rig.renjuEngine : rig.freeEngine;
        engine->answers.push_back({255, 255});
        rig.play(7, 7);
        EXPECT_EQ(rig.view.stones.size(), 1u) << rule;
        // Only the human's (7, 7) reached the engine.
        EXPECT_EQ(engine->placed.size(), 1u) << "the engine gets no (255, 255)";
        EXPECT_EQ(rig.controller.game().GetMoveCount(), 1);
        // 6 is the result the test name calls drawn, and a click mask of 0 shuts the board.
        EXPECT_EQ(rig.view.results, std::vector<int>{6});
        EXPECT_FALSE(rig.controller.running());
        EXPECT_EQ(rig.view.clickMask, 0);
    }
}

TEST(OfflineController, AnAnswerOnAnOccupiedCellIsNotPlacedEither)
{
    OfflineRig rig;
    rig.start(kHuman, 0, kRuleFreeStyle);
    // (7, 7) will already hold the human's stone when this answer is used.
    rig.freeEngine->answers.push_back({7, 7});
    rig.play(7, 7);
    EXPECT_EQ(rig.view.stones.size(), 1u);
    EXPECT_EQ(rig.view.results, std::vector<int>{6});
}

// Back during a search: the search is stopped, the call returns at once,
// and the leave runs once the worker has ended; the stopped search's answer
// is dropped. Undo then does nothing, and a new game is refused with its
// toast: the game in play goes on with the computer's answer.
TEST(OfflineController, LeaveStopsARunningSearchWithoutWaitingWhileStartAndUndoWaitForIt)
{
    enum Action { kStart, kUndo, kLeave };
    for (Action action : {kStart, kUndo, kLeave}) {
        OfflineRig rig;
        rig.start(kHuman, 0, kRuleFreeStyle);
        rig.play(7, 7); // answered at (0, 0)
        // Together these flags keep the search inside its wait even after a stop request, until
        // release() below; (9, 9) is its queued answer.
        rig.freeEngine->hold = true;
        rig.freeEngine->holdThroughStop = true;
        rig.freeEngine->answers.push_back({9, 9});
        rig.controller.boardClick(8, 8);
        ASSERT_TRUE(rig.controller.computerBusy());

        // Taken before the action so that any search ending during the call shows up as a
        // difference.
        const int ended = rig.freeEngine->searchesEnded;
        if (action == kStart) rig.controller.start();
        if (action == kUndo) rig.controller.undo();
        if (action == kLeave) rig.controller.leave();
        // The search is held until released below, so waiting for it would have let it end.
        EXPECT_EQ(rig.freeEngine->searchesEnded, ended) << "the action waited for the search, action " << action;
        // Only leave asks the engine to stop; start and undo leave the search running.
        EXPECT_EQ(rig.freeEngine->stopRequests >= 1, action == kLeave) << action;
        // holdThroughStop is cleared before release() so the released search exits its wait and
        // does not hold again.
        rig.freeEngine->holdThroughStop = false;
        rig.freeEngine->release();

        ASSERT_TRUE(rig.settle()) << action;
        // Under leave the search sees stop and returns no move, so (9, 9) stays queued and is
        // never drawn.
        EXPECT_EQ(rig.view.logged("stone 9,9 c2"), action != kLeave)
            << "the answer played only without a stop, action " << action;
        switch (action) {
        case kStart:
            EXPECT_EQ(rig.view.toasts, std::vector<std::u16string>{u"请先等机器思考完成！"});
            // Four moves: (7, 7), (0, 0), (8, 8) and the answer (9, 9).
            EXPECT_EQ(rig.controller.moveCount(), 4) << "the game goes on";
            // Only the first start reached the engine.
            EXPECT_EQ(rig.freeEngine->newGames, 1);
            EXPECT_TRUE(rig.controller.isHumanTurn());
            break;
        case kUndo:
            EXPECT_TRUE(rig.view.toasts.empty());
            EXPECT_EQ(rig.controller.moveCount(), 4) << "nothing is taken back while the computer thinks";
            EXPECT_EQ(rig.freeEngine->undos, 0);
            EXPECT_TRUE(rig.controller.isHumanTurn());
            break;
        case kLeave:
            EXPECT_TRUE(rig.view.logged("leave"));
            EXPECT_FALSE(rig.controller.running());
            break;
        }
    }
}

// Mode and level chosen in the menus apply to the running game at once: the
// next search, the top level's clock and undo, the turn test. The rule waits
// for the next start: the running game keeps its engine, which has every move.
TEST(OfflineController, ModeAndLevelChosenMidGameApplyAtOnceWhileTheRuleWaits)
{
    OfflineRig rig;
    rig.start(kHuman, 0, kRuleFreeStyle);
    rig.play(7, 7);
    EXPECT_EQ(rig.freeEngine->lastLevel.load(), 0);

    EXPECT_TRUE(rig.controller.chooseLevel(3));
    EXPECT_EQ(rig.controller.level(), 3);
    rig.play(8, 8);
    EXPECT_EQ(rig.freeEngine->lastLevel.load(), 3) << "the next search";
    // Five seconds pass after the level-3 answer, so the 30-second top-level clock shows 30 - 5 =
    // 25.
    rig.seconds += 5;
    EXPECT_TRUE(rig.controller.chooseLevel(4));
    EXPECT_TRUE(rig.controller.clockShown());
    EXPECT_EQ(rig.controller.clockSecondsLeft(), 25) << "counted from the computer's last move";
    // Refused at the top level, with its toast, so the four moves stay.
    rig.controller.undo();
    EXPECT_EQ(rig.view.toasts, std::vector<std::u16string>{u"最高难度不能悔棋！"});
    EXPECT_EQ(rig.controller.moveCount(), 4);
    EXPECT_TRUE(rig.controller.chooseLevel(1));
    EXPECT_FALSE(rig.controller.clockShown());
    // Sixty seconds would be well past the top level's limit, but level 1 has no clock.
    rig.seconds += 60;
    rig.controller.frame();
    EXPECT_TRUE(rig.controller.running()) << "no clock below the top level";

    EXPECT_TRUE(rig.controller.chooseRule(kRuleRenju));
    // The chosen rule waits for the next start; the running game still reports free style.
    EXPECT_EQ(rig.controller.rule(), kRuleFreeStyle);

    // Two players take over the board: stones alternate, nothing recorded, no search.
    EXPECT_TRUE(rig.controller.chooseMode(kTwo));
    const int searches = rig.freeEngine->searches.load();
    rig.controller.boardClick(9, 9);
    rig.controller.boardClick(10, 10);
    ASSERT_EQ(rig.view.stones.size(), 6u);
    // After four moves the next stone is black; index 4 is the fifth stone drawn.
    EXPECT_EQ(rig.view.stones[4].colour, kStoneBlack);
    EXPECT_EQ(rig.view.stones[5].colour, kStoneWhite);
    EXPECT_EQ(rig.controller.game().GetMoveCount(), 4);
    EXPECT_EQ(rig.freeEngine->searches.load(), searches);

    // Back to the computer: the turn test asks the new mode.
    EXPECT_TRUE(rig.controller.chooseMode(kComputer));
    // Six stones are down, so the next move is black's, which kComputer gives to the computer.
    rig.controller.boardClick(11, 11);
    EXPECT_EQ(rig.view.stones.size(), 6u) << "black's turn is the computer's now";
    EXPECT_TRUE(rig.controller.chooseMode(kHuman));
    rig.play(11, 11);
    EXPECT_EQ(rig.view.stones.size(), 8u) << "and the computer answers";
    EXPECT_EQ(rig.freeEngine->lastLevel.load(), 1);
    // The renju choice is still pending, so the renju engine has seen neither a stone nor a
    // search.
    EXPECT_EQ(rig.renjuEngine->placed.size(), 0u);
    EXPECT_EQ(rig.renjuEngine->searches.load(), 0);

    // Two players chosen while the computer thinks: undo still waits for its answer.
    rig.freeEngine->hold = true;
    // The human's ninth move; its answer is held.
    rig.controller.boardClick(12, 12);
    ASSERT_TRUE(rig.controller.computerBusy());
    EXPECT_TRUE(rig.controller.chooseMode(kTwo));
    // Refused while the search runs, even though the mode is now two players.
    rig.controller.undo();
    EXPECT_EQ(rig.controller.moveCount(), 9);
    rig.freeEngine->release();
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.controller.moveCount(), 10) << "the answer is placed";

    rig.controller.start();
    // This start applies the pending rule and keeps the two-player mode, and the view shows the
    // two-player title.
    EXPECT_EQ(rig.controller.rule(), kRuleRenju);
    EXPECT_EQ(rig.controller.mode(), kTwo);
    EXPECT_EQ(rig.renjuEngine->newGames, 1);
    EXPECT_EQ(rig.view.status, "双人对弈");
    // Out-of-range choices are refused and leave level and mode as they were.
    EXPECT_FALSE(rig.controller.chooseRule(5));
    EXPECT_FALSE(rig.controller.chooseLevel(5));
    EXPECT_FALSE(rig.controller.chooseMode(3));
    EXPECT_EQ(rig.controller.level(), 1);
    EXPECT_EQ(rig.controller.mode(), kTwo);
}

TEST(OfflineController, UndoTakesBackAPairWithinTheLevelsLimits)
{
    OfflineRig rig;
    rig.start(kHuman, 0, kRuleFreeStyle);
    // With no moves there is nothing to take back and the engine is not asked.
    rig.controller.undo();
    EXPECT_EQ(rig.freeEngine->undos, 0) << "nothing to take back";
    rig.play(7, 7);
    rig.play(8, 8);
    ASSERT_EQ(rig.controller.moveCount(), 4);
    // Takes back the computer's answer and the human's move, one engine undo each: 4 becomes 2.
    rig.controller.undo();
    EXPECT_EQ(rig.controller.moveCount(), 2);
    EXPECT_EQ(rig.controller.game().GetMoveCount(), 2);
    EXPECT_EQ(rig.freeEngine->undos, 2);
    EXPECT_TRUE(rig.view.logged("takeback sound"));
    EXPECT_TRUE(rig.controller.isHumanTurn());

    OfflineRig top;
    top.start(kHuman, 4, kRuleFreeStyle);
    top.play(7, 7);
    top.controller.undo();
    EXPECT_EQ(top.controller.moveCount(), 2);
    ASSERT_EQ(top.view.toasts.size(), 1u);
    EXPECT_EQ(top.view.toasts[0], u"最高难度不能悔棋！");

    OfflineRig ended; // a won game is not taken back
    ended.start(kHuman, 0, kRuleFreeStyle);
    ended.freeEngine->answers = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    // The human's fifth stone, at (7, 7), completes the row on move 9, so no search follows and
    // the game ends.
    for (int x = 3; x <= 7; ++x) ended.play(x, 7);
    ASSERT_EQ(ended.view.results, std::vector<int>{4});
    ended.controller.undo();
    // The game is over, so undo leaves all nine moves.
    EXPECT_EQ(ended.controller.moveCount(), 9);
}

TEST(OfflineController, TwoPlayersAlternateAndOnlyTheTopLevelClockEndsTheirGame)
{
    OfflineRig rig;
    rig.start(kTwo, 0, kRuleFreeStyle);
    // Black takes x = 3..7 on row 7 and white the same on row 8, so black makes five on its ninth
    // stone.
    for (int x = 3; x <= 7; ++x) {
        rig.controller.boardClick(uint8_t(x), 7);
        rig.controller.boardClick(uint8_t(x), 8);
    }
    ASSERT_EQ(rig.view.stones.size(), 10u);
    for (size_t i = 0; i < rig.view.stones.size(); ++i) {
        EXPECT_EQ(rig.view.stones[i].colour, i % 2 == 0 ? kStoneBlack : kStoneWhite);
        EXPECT_EQ(rig.view.stones[i].number, i + 1);
    }
    EXPECT_EQ(rig.freeEngine->searches.load(), 0);
    EXPECT_FALSE(rig.controller.clockShown()) << "no clock below the top level";
    rig.seconds += 100;
    rig.controller.frame();
    EXPECT_TRUE(rig.view.results.empty()) << "five in a row is no result between two players";
    EXPECT_TRUE(rig.controller.running());

    rig.controller.undo();
    // Between two players undo takes back one stone: 10 becomes 9.
    EXPECT_EQ(rig.controller.moveCount(), 9);
    EXPECT_TRUE(rig.view.logged("takeback")) << "one stone, no sound";

    // At the top level the clock runs from the start, whoever moves.
    OfflineRig top;
    top.start(kTwo, 4, kRuleFreeStyle);
    EXPECT_TRUE(top.controller.clockShown());
    // Twenty seconds pass before the first move; the two moves then leave 30 - 20 = 10.
    top.seconds += 20;
    top.controller.boardClick(7, 7);
    top.controller.boardClick(7, 8);
    top.controller.frame();
    EXPECT_EQ(top.controller.clockSecondsLeft(), 10) << "moves do not restart it";
    // At exactly 30 seconds the clock reads 0 and nothing ends; the game ends one second later.
    top.seconds += 10;
    top.controller.frame();
    EXPECT_TRUE(top.view.results.empty());
    top.seconds += 1;
    top.controller.frame();
    EXPECT_EQ(top.view.results, std::vector<int>{5});
    EXPECT_FALSE(top.controller.running());
    EXPECT_EQ(top.view.clickMask, 0);
}

TEST(OfflineController, TheTopLevelClockEndsAGameAgainstTheComputerAfterThirtySeconds)
{
    OfflineRig rig;
    rig.start(kHuman, 4, kRuleFreeStyle);
    EXPECT_TRUE(rig.controller.clockShown());
    // 30 - 10 = 20 seconds left before the human's first move.
    rig.seconds += 10;
    rig.controller.frame();
    EXPECT_EQ(rig.controller.clockSecondsLeft(), 20);
    rig.play(7, 7);
    // The answer comes within the same second, so the clock is full again.
    EXPECT_EQ(rig.controller.clockSecondsLeft(), 30) << "restarted by the computer's move";
    rig.seconds += 30;
    rig.controller.frame();
    EXPECT_TRUE(rig.view.results.empty());
    EXPECT_EQ(rig.controller.clockSecondsLeft(), 0);
    rig.seconds += 1;
    rig.controller.frame();
    EXPECT_EQ(rig.view.results, std::vector<int>{5});
    EXPECT_FALSE(rig.controller.running());
    EXPECT_EQ(rig.view.clickMask, 0);
}

TEST(OfflineController, FivesEndTheGameWithTheLineShown)
{
    OfflineRig human; // the human's five wins
    human.start(kHuman, 0, kRuleFreeStyle);
    // Answers down column 0 keep the computer away from row 7.
    human.freeEngine->answers = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (int x = 3; x <= 7; ++x) human.play(x, 7);
    EXPECT_EQ(human.view.results, std::vector<int>{4});
    EXPECT_TRUE(human.view.logged("five 3,7-7,7"));
    // Four answers followed the first four human moves; the fifth move won.
    EXPECT_EQ(human.freeEngine->searches.load(), 4) << "no search after the win";

    OfflineRig computer; // the computer's five loses
    computer.start(kComputer, 0, kRuleFreeStyle);
    EXPECT_TRUE(computer.view.logged("stone 7,7 c1")) << "the computer opens at the centre";
    // With black's opening at (7, 7) these answers fill (7, 7) to (7, 11), and the human's clicks
    // down column 0 never block them.
    computer.freeEngine->answers = {{7, 8}, {7, 9}, {7, 10}, {7, 11}};
    for (int y = 0; y <= 3; ++y) computer.play(0, y);
    EXPECT_EQ(computer.view.results, std::vector<int>{5});
    EXPECT_TRUE(computer.view.logged("five 7,7-7,11"));
}

TEST(OfflineController, AForbiddenBlackMoveUnderRenjuLosesWithTheMarkShown)
{
    OfflineRig rig; // the renju engine judges with the real rules
    rig.start(kHuman, 0, kRuleRenju);
    rig.renjuEngine->answers = {{0, 0}, {0, 14}, {14, 0}, {14, 14}};
    // Black builds (5, 7), (6, 7) on row 7 and (7, 5), (7, 6) on column 7 while the computer
    // answers in the corners.
    rig.play(5, 7);
    rig.play(6, 7);
    rig.play(7, 5);
    rig.play(7, 6);
    ASSERT_TRUE(rig.view.results.empty());
    rig.play(7, 7); // two open threes
    EXPECT_EQ(rig.view.results, std::vector<int>{5});
    EXPECT_TRUE(rig.view.logged("forbidden 7,7"));
    EXPECT_FALSE(rig.controller.running());
    // No search follows the forbidden fifth move.
    EXPECT_EQ(rig.renjuEngine->searches.load(), 4);
    EXPECT_EQ(rig.view.caption, "有禁手规则");
}

TEST(OfflineController, AForbiddenMoveByTheComputerAsBlackWinsForTheHuman)
{
    OfflineRig rig;
    rig.start(kComputer, 0, kRuleRenju);
    // With the opening at (7, 7), black gets (7, 7), (8, 7), (9, 7) on row 7 and (9, 5), (9, 6),
    // (9, 7) on column 9: two threes through (9, 7).
    rig.renjuEngine->answers = {{8, 7}, {9, 5}, {9, 6}, {9, 7}};
    for (auto [x, y] : {std::pair{0, 0}, {0, 14}, {14, 0}, {14, 14}}) rig.play(x, y);
    EXPECT_EQ(rig.view.results, std::vector<int>{4});
    EXPECT_TRUE(rig.view.logged("forbidden 9,7"));
    EXPECT_FALSE(rig.controller.running());
}

TEST(OfflineController, RuleSevenSwapsAStrongOpeningAndOffersTheSwapButton)
{
    OfflineRig centre;
    centre.start(kHuman, 0, kRuleFreeStyleSwap);
    // Edge distance 14, high enough that the controller swaps colours before any search.
    centre.play(7, 7);
    EXPECT_EQ(centre.controller.mode(), kComputer) << "the computer takes black";
    EXPECT_EQ(centre.freeEngine->searches.load(), 0);
    ASSERT_EQ(centre.view.toasts.size(), 1u);
    EXPECT_EQ(centre.view.toasts[0], u"黑白交换了！");
    EXPECT_TRUE(centre.controller.isHumanTurn());
    centre.play(8, 8);
    EXPECT_EQ(centre.view.stones[1].colour, kStoneWhite) << "the human plays on as white";

    OfflineRig edge;
    edge.start(kHuman, 0, kRuleFreeStyleSwap);
    // Edge distance 2 + 3 = 5: no swap.
    edge.play(2, 3);
    EXPECT_EQ(edge.controller.mode(), kHuman);
    EXPECT_EQ(edge.controller.moveCount(), 2) << "the computer answers as white";

    OfflineRig offered;
    // The same draws as the third generator case, which give (2, 10).
    offered.draws = {1, 2, 1, 0};
    offered.start(kComputer, 0, kRuleFreeStyleSwap);
    EXPECT_TRUE(offered.view.logged("stone 2,10 c1"));
    EXPECT_TRUE(offered.controller.swapOffered());
    // After the swap the human takes black and the computer must answer as white.
    offered.controller.swap();
    EXPECT_EQ(offered.controller.mode(), kHuman);
    EXPECT_FALSE(offered.controller.swapOffered());
    ASSERT_TRUE(offered.settle());
    EXPECT_EQ(offered.controller.moveCount(), 2) << "the computer plays white";
    EXPECT_TRUE(offered.controller.isHumanTurn());
    EXPECT_FALSE(offered.controller.swapOffered());
}

} // namespace

namespace {

// Adds nothing to RecordingView.
class SilentView : public offlinetest::RecordingView {};

// The real engines behind the controller: a level-0 answer under each rule,
// and a renju search (seven seconds at level 0) stopped by giving up.
TEST(OfflineControllerWithEngines, AnswersAndStopsWithTheRealEngines)
{
    // No setEngines, clock or random source is set here, unlike in OfflineRig.
    for (int rule : {kRuleFreeStyle, kRuleRenju}) {
        SilentView view;
        OfflineGameController controller(view);
        controller.chooseRule(rule);
        controller.start();
        controller.boardClick(7, 7);
        ASSERT_TRUE(qptest::waitWithoutFrames([&] {
            controller.frame();
            return !controller.computerBusy();
        })) << rule;
        // The human's (7, 7) and one answer.
        ASSERT_EQ(controller.moveCount(), 2) << rule;
        ASSERT_EQ(view.stones.size(), 2u);
        EXPECT_TRUE(onBoard(view.stones[1].x, view.stones[1].y));
        EXPECT_EQ(view.stones[1].colour, kStoneWhite);
    }

    SilentView view;
    OfflineGameController controller(view);
    controller.chooseRule(kRuleRenju);
    controller.start();
    controller.boardClick(7, 7);
    controller.frame();
    controller.boardClick(0, 0); // refused unless the answer already came
    // Runs only when the search is still going after one frame; a fast answer skips these checks.
    if (controller.computerBusy()) {
        controller.leave();
        ASSERT_TRUE(qptest::waitWithoutFrames([&] {
            controller.frame();
            return !controller.computerBusy();
        })) << "the stop is honoured";
        EXPECT_EQ(controller.moveCount(), 0) << "the board is cleared";
        EXPECT_FALSE(controller.running());
    }
}

} // namespace
