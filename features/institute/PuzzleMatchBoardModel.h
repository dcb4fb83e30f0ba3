#pragma once
// The puzzle event's board without drawing: ten puzzles from the question
// set, always free-style against the computer at depth 7 on the shared
// worker, one clock per puzzle that runs while the computer thinks too,
// points by time, and the totals once after the tenth.

#include "features/institute/PuzzleAiWorker.h"
#include "features/institute/PuzzleMatchRecords.h"
#include "game/records/CmRecordFile.h"
#include "game/rules/CGameLogic.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IPuzzleMatchBoardView {
public:
    virtual ~IPuzzleMatchBoardView() = default;

    virtual void clearCells() = 0;
    virtual void putStone(int x, int y, int colour, int number, bool played) = 0;
    virtual void putMark(int x, int y, int letter) = 0;
    virtual void setNumberOffset(int offset) = 0;
    virtual void setClickMask(int mask) = 0;
    virtual void showFiveLine(bool show, const tagStoneInfo& first, const tagStoneInfo& second) = 0;
    // Puzzle number 1..10 has been laid out.
    virtual void puzzleStarted(int number) = 0;
    // 7 solved, 8 failed or timed out.
    virtual void showAward(int type) = 0;
    virtual void showTotalScore(int total) = 0;
    virtual void askToGiveUp(std::function<void()> yes) = 0;
    virtual void closeBoard() = 0;

    // The panel: the totals after the tenth puzzle, and the board closed.
    virtual void submitResult(uint16_t score, uint16_t timeUsed) = 0;
    virtual void boardClosed() = 0;
};

class PuzzleMatchBoardModel {
public:
    static constexpr int kQuestions = 10;
    static constexpr int kDepth = 7;
    enum Award { kAwardSolved = 7, kAwardFailed = 8 };

    using LevelSource = std::function<std::optional<CmRecordFile>(const std::string& path)>;

    PuzzleMatchBoardModel(IPuzzleMatchBoardView& view, std::unique_ptr<IOfflineEngine> engine, PuzzleClock clock = {},
                          LevelSource source = {});
    ~PuzzleMatchBoardModel();

    void startEvent(const tagPuzzleMatchQuestionSet& questions, const tagPuzzleMatchInfo& info);
    void click(int x, int y);
    void tick();
    void leave();
    void stopComputer();

    int questionIndex() const { return _question; }
    bool thinking() const { return _worker.thinking(); }
    bool finished() const { return _finished; }
    int score(int question) const { return _scores[size_t(question)]; }
    int seconds(int question) const { return int(_spentMs[size_t(question)] / 1000); }
    int totalScore() const;
    // Seconds left of the current puzzle; "" between events and after the limit.
    std::string countdownText() const;
    const CGameLogic& game() const { return _game; }

private:
    void loadQuestion(int chapter, int puzzleIndex);
    void runClock();
    void solved();
    void lostPuzzle();
    void moveOn();
    void showFiveLineIfWon();

    IPuzzleMatchBoardView& _view;
    PuzzleClock _clock;
    LevelSource _source;
    std::unique_ptr<IOfflineEngine> _engine;
    PuzzleAiWorker _worker; // after the engine: stopped and joined before it goes

    CGameLogic _game;
    tagPuzzleMatchQuestionSet _questions{};
    tagPuzzleMatchInfo _info{};
    std::array<int, kQuestions> _scores{};
    std::array<int64_t, kQuestions> _spentMs{};
    int _question = -1;
    int64_t _lastTickMs = 0;
    bool _finished = true; // the current puzzle is over (solved, lost, timed out) or none runs
    int _shownMoves = 0;
};
