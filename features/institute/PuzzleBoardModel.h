#pragma once
// The level board without drawing: a level's preset, the player's moves, the
// computer's answers from the worker, the judgement, the clock, undo and the
// buttons. The widget implements the view and hands in the engines.

#include "features/institute/InstituteRecords.h"
#include "features/institute/PuzzleAiWorker.h"
#include "game/records/CmRecordFile.h"
#include "game/rules/CGameLogic.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A row of five or more through the stone at (x, y), free-style (an
// overline wins too); false on an empty cell.
bool puzzleFreeFiveAt(const CGameLogic& game, int x, int y);

class IPuzzleBoardView {
public:
    virtual ~IPuzzleBoardView() = default;

    // The board view's cells.
    virtual void clearCells() = 0;
    // played: a move of the game (sound, click effect, last-move mark), not a preset stone.
    virtual void putStone(int x, int y, int colour, int number, bool played) = 0;
    virtual void putMark(int x, int y, int letter) = 0;
    virtual void setNumberOffset(int offset) = 0;
    virtual void setClickMask(int mask) = 0;
    virtual void takeBackOne() = 0;
    virtual void showForbiddenMark(bool show, int x, int y) = 0;
    virtual void showFiveLine(bool show, const tagStoneInfo& first, const tagStoneInfo& second) = 0;
    // A level has started: caption, stars and the start animation.
    virtual void levelStarted() = 0;

    // Results: the award panel (5 timeout, 7 success, 8 failure), toasts and questions.
    virtual void showAward(int type) = 0;
    virtual void showToast(const std::u16string& text) = 0;
    virtual void askToGiveUp(std::function<void()> yes) = 0;
    virtual void setNextVisible(bool visible) = 0;
    virtual void closeBoard() = 0;

    // The institute panel.
    virtual void recordLevelPassed(int chapter, int index) = 0;
    virtual void openLevel(int index, bool retry) = 0;
    virtual bool hasPendingResult() = 0;
};

class PuzzleBoardModel {
public:
    static constexpr int kLastIndex = 24;
    static constexpr int kMoveLimit = 100;
    enum Award { kAwardTimeout = 5, kAwardSuccess = 7, kAwardFailure = 8 };

    // The level file by its relative path; nullopt when missing or refused.
    using LevelSource = std::function<std::optional<CmRecordFile>(const std::string& path)>;

    PuzzleBoardModel(IPuzzleBoardView& view, std::unique_ptr<IOfflineEngine> freeStyle,
                     std::unique_ptr<IOfflineEngine> renju, PuzzleClock clock = {}, LevelSource source = {});
    ~PuzzleBoardModel();

    // "puzzle/chapter3/chapter3_puzzle_001.cm" for chapter 3, index 0; "" out of 1..12 / 0..24.
    static std::string levelPath(int chapter, int index);

    void loadLevel(const tagPuzzleInfo& level, bool replay, bool forbiddenMode);
    void click(int x, int y);
    // Every frame: places the computer's answer and runs the player's clock.
    void tick();
    void restart();
    void undo();
    void leave();
    void next();
    // The screen goes away: a running search is stopped, then waited for.
    void stopComputer();
    // The level is won: a replay offers the next level, a new one is reported.
    void won();

    const tagPuzzleInfo& level() const { return _level; }
    bool forbiddenMode() const { return _forbiddenMode; }
    bool isReplay() const { return _replay; }
    bool running() const { return _running; }
    bool thinking() const { return _worker.thinking(); }
    int shownMoves() const { return _shownMoves; }
    int undoCount() const { return _undoCount; }
    int stars() const;
    // Seconds left for the player's move (TimeLimit - elapsed, never negative).
    int secondsLeft() const;
    const CGameLogic& game() const { return _game; }
    IOfflineEngine& engine() { return _forbiddenMode ? *_renju : *_freeStyle; }

private:
    void startThinking();
    void placeAnswer(const PuzzleAiWorker::Answer& answer);
    void lost(int award);
    void showFiveLineIfWon();
    int64_t elapsedSeconds() const;

    IPuzzleBoardView& _view;
    PuzzleClock _clock;
    LevelSource _source;
    std::unique_ptr<IOfflineEngine> _freeStyle;
    std::unique_ptr<IOfflineEngine> _renju;
    // After the engines: destroyed (stopped and joined) before them.
    PuzzleAiWorker _worker;

    CGameLogic _game;
    tagPuzzleInfo _level;
    bool _replay = false;
    bool _forbiddenMode = false;
    bool _running = false;
    bool _askedAgain = false; // the computer had no move once this turn
    int _presetCount = 0;
    int _shownMoves = 0;
    int _undoCount = 0;
    int64_t _lastMoveMs = 0;
};
