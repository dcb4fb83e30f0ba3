#pragma once
// The offline game without drawing: settings, turns, the computer's worker,
// judging, undo, swap and the level-4 clock. The screen forwards its buttons,
// board clicks and frames here and draws what IOfflineGameView is told.
//
// Threads: a computer search runs on a worker thread started by the UI
// thread; `thinking` is set before the worker starts and cleared by it last.
// The engines and the game record are touched by the UI thread only while no
// worker runs. An undo or leave asked for during a search stops the search
// and runs once the worker has ended (polled by frame), so the UI never
// waits on a search; a start is refused then, with a toast.

#include "common/GameResult.h"
#include "common/WorkerThread.h"
#include "game/board/ChessBoardModel.h"
#include "game/rules/CGameLogic.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class IOfflineEngine;
class IOfflineGameView;

class OfflineGameController {
public:
    enum Mode { kHumanBlack = 0, kComputerBlack = 1, kTwoPlayers = 2 };
    static constexpr int kTopLevel = 4;
    static constexpr int kClockSeconds = 30;

    using Clock = std::function<int64_t()>; // wall-clock seconds
    using Random = std::function<int()>; // non-negative draws, like rand()

    struct Point {
        uint8_t x;
        uint8_t y;
    };

    // Rule-7 opening of the computer: near an edge, from four draws.
    static Point swapOpeningPoint(const Random& random);
    // Sum of the distances to the nearest vertical and horizontal edge.
    static int edgeDistance(int x, int y);

    explicit OfflineGameController(IOfflineGameView& view);
    ~OfflineGameController(); // stops and waits for a running search
    OfflineGameController(const OfflineGameController&) = delete;
    OfflineGameController& operator=(const OfflineGameController&) = delete;

    // Defaults: GomokuAI and RenjuAI behind IOfflineEngine, the system clock, rand().
    void setEngines(std::unique_ptr<IOfflineEngine> freeEngine, std::unique_ptr<IOfflineEngine> renjuEngine);
    void setClock(Clock clock) { _clock = std::move(clock); }
    void setRandom(Random random) { _random = std::move(random); }

    // Overlay choices, false for values outside the tables. Mode and level
    // apply at once, also to the running game: its next turn test and next
    // search use them. A rule waits for the next start: the running game's
    // engine has every move, a newly chosen one would have none.
    bool chooseMode(int mode);
    bool chooseLevel(int level);
    bool chooseRule(int rule);
    int chosenRule() const { return _chosenRule; }

    // Player actions.
    void start();
    void boardClick(uint8_t x, uint8_t y);
    void undo();
    void swap();
    // Give up (or back without a game): the game ends without a result.
    void leave();
    // Every frame: collects the worker, runs a deferred action, takes the
    // computer's move, runs the clock.
    void frame();

    // State for the screen and tests.
    int mode() const { return _mode; }
    int level() const { return _level; }
    int rule() const { return _rule; }
    bool running() const { return _running; }
    bool thinking() const { return _thinking.load(); }
    // A worker exists that the UI has not collected yet.
    bool computerBusy() const { return _worker.busy(); }
    // Searching still: its answer is not in yet.
    bool computerThinking() const { return _worker.running(); }
    int moveCount() const { return _board.moveCount; }
    bool isHumanTurn() const;
    bool swapOffered() const;
    bool clockShown() const;
    int clockSecondsLeft() const;
    const CGameLogic& game() const { return _game; }
    const ChessBoardModel& board() const { return _board; }

private:
    enum class Deferred { kNone, kLeave };

    IOfflineEngine& engine() const;
    int64_t now() const { return _clock(); }
    void deferUntilStopped(Deferred action);
    void runDeferred(Deferred action);
    void startGame();
    void undoMoves(int count);
    void leaveGame();
    void drawMove(uint8_t x, uint8_t y);
    // Draws, records and tells the engine; returns the engine's judgement.
    int playMove(uint8_t x, uint8_t y);
    void startThinking();
    void workerMain(int level);
    void takeComputerMove();
    void endGame(GameResult result);
    void showFiveLineOfLastMove();
    bool cellEmpty(uint8_t x, uint8_t y) const;
    void checkClock();

    IOfflineGameView& _view;
    std::unique_ptr<IOfflineEngine> _freeEngine;
    std::unique_ptr<IOfflineEngine> _renjuEngine;
    Clock _clock;
    Random _random;

    CGameLogic _game;
    ChessBoardModel _board; // what the board view shows

    int _chosenRule = 6;
    int _mode = kHumanBlack, _level = 0, _rule = 6;
    bool _running = false;
    int64_t _timeStamp = 0;

    WorkerThread _worker;
    std::atomic<bool> _thinking{false};
    std::atomic<int> _answerX{255}, _answerY{255};
    Deferred _deferred = Deferred::kNone;
};
