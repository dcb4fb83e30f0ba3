/*
 * Runs one puzzle-event session without drawing anything. startEvent stores the question set and
 * rules, zeroes the per-puzzle scores and milliseconds, and lays out the first puzzle; moveOn lays
 * out each later one after a solve or a loss. The player plays black through click, which hands
 * the engine to the background worker. tick must be called periodically: it advances the clock,
 * times a puzzle out and places the worker's reply. _question is the shared state: -1 between
 * events and 0..9 while playing, and every change to the board, awards or result goes to the view.
 */
#include "features/institute/PuzzleMatchBoardModel.h"

#include "features/institute/PuzzleBoardModel.h"
#include "features/institute/PuzzleMatchRules.h"

#include <numeric>
#include <vector>

// An empty clock or level source falls back to the steady clock and a loader built on
// CmRecordFile::load. The worker is given the same clock.
PuzzleMatchBoardModel::PuzzleMatchBoardModel(IPuzzleMatchBoardView& view, std::unique_ptr<IOfflineEngine> engine,
                                             PuzzleClock clock, LevelSource source)
    : _view(view), _clock(clock ? std::move(clock) : steadyPuzzleClock()),
      _source(source ? std::move(source)
                     : LevelSource([](const std::string& path) { return CmRecordFile::load(path, true); })),
      _engine(std::move(engine)), _worker(_clock)
{
}

PuzzleMatchBoardModel::~PuzzleMatchBoardModel()
{
    // Halts any search still running on the engine before the members are torn down.
    _worker.stop();
}

int PuzzleMatchBoardModel::totalScore() const
{
    return std::accumulate(_scores.begin(), _scores.end(), 0);
}

std::string PuzzleMatchBoardModel::countdownText() const
{
    // -1 means no event is running, so there is nothing to count down.
    if (_question < 0) return "";
    const int spent = seconds(_question);
    // With a 60 s limit, 45 s spent shows "15" and exactly 60 s shows "0", while 61 s shows "".
    if (spent > _info.timeLimit) return "";
    return std::to_string(_info.timeLimit - spent);
}

void PuzzleMatchBoardModel::startEvent(const tagPuzzleMatchQuestionSet& questions, const tagPuzzleMatchInfo& info)
{
    _questions = questions;
    _info = info;
    _scores.fill(0);
    _spentMs.fill(0);
    _question = 0;
    _lastTickMs = _clock();
    // The set must hold at least one question, because index 0 is read without a check.
    loadQuestion(_questions.questions[0].chapter, _questions.questions[0].puzzleIndex);
}

void PuzzleMatchBoardModel::loadQuestion(int chapter, int puzzleIndex)
{
    // The worker is stopped first, so a reply meant for the previous puzzle cannot land on the new
    // board.
    _worker.stop();
    _game.Reset();
    _view.clearCells();
    _view.setClickMask(1);
    _view.showFiveLine(false, {}, {});
    _shownMoves = 0;
    _finished = true; // until a puzzle is laid out, nothing can be played; the clock still runs
    // The server's numbers only ever become a checked file name.
    const std::string path = PuzzleBoardModel::levelPath(chapter, puzzleIndex);
    std::optional<CmRecordFile> file;
    // An empty path skips loading, which leaves the puzzle finished with nothing laid out.
    if (!path.empty()) file = _source(path);
    int black = 0, white = 0, passes = 0;
    if (file)
        for (const tagStoneInfo& r : file->records) {
            black += r.colour == kStoneBlack;
            white += r.colour == kStoneWhite;
            passes += r.colour == kPassBlack || r.colour == kPassWhite;
        }
    // A file is used only with equal black and white stones and an even number of passes. For
    // example, 3 black, 3 white and 0 passes is laid out, but 4 black and 3 white is not. A
    // rejected puzzle stays finished, and tick later times it out.
    if (file && black == white && passes % 2 == 0) {
        _engine->newGame();
        std::vector<tagStoneInfo> blacks, whites;
        int preset = 0;
        for (const tagStoneInfo& r : file->records) {
            if (r.colour == kPassBlack || r.colour == kPassWhite) {
                // Passes go to the game logic only; the engine never sees them.
                _game.Pass(r.colour == kPassBlack);
            } else if (r.colour >= kLetterFirst && r.colour <= kLetterLast) {
                _game.SetStone(r.x, r.y, r.colour);
                _view.putMark(r.x, r.y, r.colour);
            } else if (r.colour == kStoneBlack || r.colour == kStoneWhite) {
                // _shownMoves takes PlaceStone's count, so the player's stones are numbered after
                // the preset ones. The view's number offset counts the preset stones laid so far.
                _shownMoves = _game.PlaceStone(r.x, r.y, r.colour);
                _view.putStone(r.x, r.y, r.colour, _shownMoves, false);
                (r.colour == kStoneBlack ? blacks : whites).push_back(r);
                _view.setNumberOffset(++preset);
            }
        }
        // The engine receives preset stones alternately black, white, whatever their file order.
        // File order B1 B2 W1 W2 is fed as B1 W1 B2 W2.
        for (size_t i = 0; i < blacks.size() || i < whites.size(); ++i) {
            if (i < blacks.size()) _engine->placeStone(blacks[i].x, blacks[i].y);
            if (i < whites.size()) _engine->placeStone(whites[i].x, whites[i].y);
        }
        _finished = false;
    }
    _view.puzzleStarted(_question + 1);
}

void PuzzleMatchBoardModel::showFiveLineIfWon()
{
    tagStoneInfo first{}, second{};
    if (_game.IsWin(first, second)) _view.showFiveLine(true, first, second);
}

void PuzzleMatchBoardModel::click(int x, int y)
{
    // A click counts only while an event runs, the computer is idle, the puzzle is open, the shown
    // move count is even (black's turn) and the point is on the board.
    if (_question < 0 || thinking() || _finished || _shownMoves % 2 != 0 || !onBoard(x, y)) return;
    if (_game.GetColour(x, y) != 0) return;
    _shownMoves += 1;
    _view.putStone(x, y, kStoneBlack, _shownMoves, true);
    _game.PlaceStone(uint8_t(x), uint8_t(y), kStoneBlack);
    _engine->placeStone(x, y);
    // A black five at the clicked point solves the puzzle at once, without asking the engine.
    if (puzzleFreeFiveAt(_game, x, y)) return solved();
    // Mask 0 blocks clicks during the search; tick sets it back to 1 once the reply is placed.
    _view.setClickMask(0);
    _worker.start(*_engine, kDepth);
}

void PuzzleMatchBoardModel::runClock()
{
    const int64_t now = _clock();
    // Adds the milliseconds since the previous call to the current puzzle's total.
    if (_question >= 0) _spentMs[size_t(_question)] += now - _lastTickMs;
    _lastTickMs = now;
}

void PuzzleMatchBoardModel::solved()
{
    _finished = true;
    _view.showAward(kAwardSolved);
    _view.setClickMask(0);
    showFiveLineIfWon();
    // The clock is brought up to date before scoring, so the score uses the time up to the solving
    // move.
    runClock();
    _scores[size_t(_question)] = puzzlematch::scoreForTime(seconds(_question), _info);
    moveOn();
    _view.showTotalScore(totalScore());
}

void PuzzleMatchBoardModel::lostPuzzle()
{
    _finished = true;
    _view.showAward(kAwardFailed);
    _view.setClickMask(0);
    moveOn();
}

void PuzzleMatchBoardModel::moveOn()
{
    ++_question;
    // After the tenth puzzle, _question becomes -1, which stops both tick and click. The submitted
    // time sums each puzzle's truncated seconds: 1999 ms and 2999 ms give 1 + 2 = 3.
    if (_question >= kQuestions) {
        _question = -1;
        int time = 0;
        for (int i = 0; i < kQuestions; ++i) time += int(_spentMs[size_t(i)] / 1000);
        _view.submitResult(uint16_t(totalScore()), uint16_t(time));
        return;
    }
    const tagPuzzleMatchQuestion& next = _questions.questions[_question];
    loadQuestion(next.chapter, next.puzzleIndex);
}

void PuzzleMatchBoardModel::tick()
{
    if (_question < 0) return;
    runClock();
    // The time limit is checked only while the worker is idle. The clock keeps running through a
    // search, and an overrun is caught on the first tick after the search ends.
    if (!thinking() && seconds(_question) > _info.timeLimit) {
        // The recorded time is capped at exactly the limit, so any overshoot between ticks is not
        // counted.
        _spentMs[size_t(_question)] = int64_t(_info.timeLimit) * 1000;
        return lostPuzzle();
    }
    PuzzleAiWorker::Answer answer;
    // takeAnswer consumes the reply, and a reply arriving after the puzzle ended is dropped.
    if (!_worker.takeAnswer(answer) || _finished) return;
    const int x = answer.x, y = answer.y;
    // No move, or one the board cannot take: the player's turn stays on hold until the clock ends it.
    if (!onBoard(x, y) || _game.GetColour(x, y) != 0) return;
    // The colour follows parity: an odd shown count means white moves. Since click only accepts
    // even counts, the reply to a click is white.
    const uint8_t colour = _shownMoves % 2 != 0 ? kStoneWhite : kStoneBlack;
    _shownMoves += 1;
    _view.putStone(x, y, colour, _shownMoves, true);
    _game.PlaceStone(uint8_t(x), uint8_t(y), colour);
    _engine->placeStone(x, y);
    _view.setClickMask(1);
    // A five made by the computer's stone loses the puzzle.
    if (puzzleFreeFiveAt(_game, x, y)) {
        showFiveLineIfWon();
        lostPuzzle();
    }
}

void PuzzleMatchBoardModel::leave()
{
    // Leaving is ignored while the computer is thinking.
    if (thinking()) return;
    auto close = [this] {
        _worker.stop();
        _question = -1;
        _view.clearCells();
        _view.closeBoard();
        _view.boardClosed();
    };
    // During a puzzle, close runs only if the player confirms giving up; between events it runs at
    // once.
    if (_question >= 0)
        _view.askToGiveUp(close);
    else
        close();
}

void PuzzleMatchBoardModel::stopComputer()
{
    // Only halts the worker; the board, clock and click mask are left as they are.
    _worker.stop();
}
