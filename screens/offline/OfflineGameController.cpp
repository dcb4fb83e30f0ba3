/*
 * Runs an offline gomoku game of human against computer, or of two humans sharing the board.
 * Actions from the screen (start, board clicks, undo, swap, leave) update the board, the game
 * record and the engine for the current rule, and a computer reply is searched on a worker thread.
 * frame(), called from the UI, collects the finished search, runs a deferred leave and checks the
 * top level's clock. _thinking is set before the worker starts and cleared by it last, which is
 * how frame() knows the answer fields are ready.
 */
#include "screens/offline/OfflineGameController.h"

#include "game/rules/IOfflineEngine.h"
#include "screens/offline/FreeStyleEngine.h"
#include "screens/offline/IOfflineGameView.h"
#include "screens/offline/OfflineRenjuEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr uint16_t kMoveSound = 16;

const char* levelStatusText(int level)
{
    static const char* const kTexts[5] = {"新手难度", "初级难度", "中级难度", "高级难度", "特级难度"};
    return kTexts[std::clamp(level, 0, 4)];
}

const char* ruleCaption(int rule)
{
    switch (rule) {
    case kRuleFreeStyleSwap: return "无禁手一手交换规则";
    case kRuleRenju: return "有禁手规则";
    default: return "无禁手规则";
    }
}

int64_t systemSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

OfflineGameController::Point OfflineGameController::swapOpeningPoint(const Random& random)
{
    // x is 1..3; y is 6..7 for x = 1, 2..4 for x = 2 and 1..3 for x = 3, so draws 2 then 0 give
    // (3, 1). Each coordinate is then mirrored to 14 - v on an even draw, keeping the stone near
    // an edge.
    int x = random() % 3 + 1;
    int y = x == 1 ? 6 + random() % 2 : random() % 3 - x + 4;
    if (random() % 2 == 0) x = 14 - x;
    if (random() % 2 == 0) y = 14 - y;
    return Point{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
}

int OfflineGameController::edgeDistance(int x, int y)
{
    // Sum of the distances to the nearest side and to the nearest top or bottom edge: (7, 7) gives
    // 14, (3, 1) gives 4.
    return std::min(x, 14 - x) + std::min(y, 14 - y);
}

OfflineGameController::OfflineGameController(IOfflineGameView& view)
    : _view(view), _freeEngine(std::make_unique<FreeStyleEngine>()),
      _renjuEngine(std::make_unique<OfflineRenjuEngine>()), _clock(systemSeconds), _random([] { return std::rand(); })
{
}

OfflineGameController::~OfflineGameController()
{
    // A running search is stopped and waited for, so the worker does not outlive the engines and
    // view it uses.
    if (_worker.busy()) {
        engine().requestStop();
        _worker.join();
    }
}

void OfflineGameController::setEngines(std::unique_ptr<IOfflineEngine> freeEngine,
                                       std::unique_ptr<IOfflineEngine> renjuEngine)
{
    if (_worker.busy()) return; // never swap an engine under a search
    // A null argument keeps the current engine, so either engine can be replaced alone.
    if (freeEngine) _freeEngine = std::move(freeEngine);
    if (renjuEngine) _renjuEngine = std::move(renjuEngine);
}

IOfflineEngine& OfflineGameController::engine() const
{
    // Uses the rule fixed at start, not the chosen one: a choice made during a game changes
    // nothing until the next start.
    return _rule == kRuleRenju ? *_renjuEngine : *_freeEngine;
}

bool OfflineGameController::chooseMode(int mode)
{
    if (mode < kHumanBlack || mode > kTwoPlayers) return false;
    _mode = mode;
    return true;
}

bool OfflineGameController::chooseLevel(int level)
{
    if (level < 0 || level > kTopLevel) return false;
    _level = level;
    return true;
}

bool OfflineGameController::chooseRule(int rule)
{
    if (rule != kRuleFreeStyle && rule != kRuleFreeStyleSwap && rule != kRuleRenju) return false;
    _chosenRule = rule;
    return true;
}

bool OfflineGameController::isHumanTurn() const
{
    if (_mode == kTwoPlayers) return true;
    // Black moves on even counts: with 0 stones black is to move, with 1 stone white.
    const bool blackToMove = _board.moveCount % 2 == 0;
    return _mode == kHumanBlack ? blackToMove : !blackToMove;
}

bool OfflineGameController::swapOffered() const
{
    // Offered only right after the computer's black opening under the swap rule, while no search
    // runs.
    return _running && !computerBusy() && _rule == kRuleFreeStyleSwap && _mode == kComputerBlack &&
        _board.moveCount == 1;
}

bool OfflineGameController::clockShown() const
{
    // Two players at the top level are timed as well: their moves do not
    // restart it, so it runs from the start of the game.
    return _running && !computerBusy() && _level == kTopLevel;
}

int OfflineGameController::clockSecondsLeft() const
{
    // Clamped at 0 once the stamp is older than kClockSeconds.
    return static_cast<int>(std::max<int64_t>(0, kClockSeconds - (now() - _timeStamp)));
}

bool OfflineGameController::cellEmpty(uint8_t x, uint8_t y) const
{
    // Precondition: x and y are on the board; callers test onBoard() first.
    return _board.cells[boardIndex(x, y)].colour == 0;
}

// --- actions ---------------------------------------------------------------

void OfflineGameController::start()
{
    // The game in play stays while the computer thinks.
    if (computerBusy()) {
        _view.showToast(u"请先等机器思考完成！", 1.0f);
        return;
    }
    startGame();
}

void OfflineGameController::startGame()
{
    // The chosen rule takes effect only here, so engine() names one engine for the whole game.
    _rule = _chosenRule;
    _game.Reset();
    _board.clear();
    _view.startBoard();
    _view.setClickMask(1);
    if (_mode == kTwoPlayers)
        _view.showTitle("双人对弈", "");
    else
        _view.showTitle(levelStatusText(_level), ruleCaption(_rule));
    _timeStamp = now();
    engine().newGame();
    _running = true;
    if (_mode == kComputerBlack) {
        // When the computer plays black it opens at once: the centre, or a point near an edge
        // under the swap rule.
        const Point p = _rule == kRuleFreeStyleSwap ? swapOpeningPoint(_random) : Point{7, 7};
        playMove(p.x, p.y);
    }
}

void OfflineGameController::boardClick(uint8_t x, uint8_t y)
{
    // Clicks count only during a game, on the human's turn, on an empty cell, and while no search
    // runs.
    if (!onBoard(x, y) || !_running || computerBusy() || !isHumanTurn() || !cellEmpty(x, y)) return;
    if (_mode == kTwoPlayers) {
        drawMove(x, y); // a free board: nothing recorded or judged
        return;
    }
    // The human's move restarts the clock; takeComputerMove() restarts it again for his next turn.
    _timeStamp = now();
    const int judgement = playMove(x, y);
    // Under renju the engine judges the move; under the other rules the board checks for five
    // itself.
    if (_rule == kRuleRenju) {
        if (judgement == IOfflineEngine::kForbidden) {
            endGame(GameResult::Lost);
            _view.showForbiddenPoint(x, y);
            return;
        }
        if (judgement == IOfflineEngine::kFive) {
            endGame(GameResult::Won);
            showFiveLineOfLastMove();
            return;
        }
    } else if (_board.checkFive(x, y) != 0) {
        endGame(GameResult::Won);
        showFiveLineOfLastMove();
        return;
    }
    // An opening stone at (7, 7) has edge distance 14 > 7 and triggers the swap; one at (3, 1) has
    // 4 and does not.
    if (_rule == kRuleFreeStyleSwap && _mode == kHumanBlack && _board.moveCount == 1 && edgeDistance(x, y) > 7) {
        // The opening stone is too strong: the computer takes black.
        _mode = kComputerBlack;
        _view.showToast(u"黑白交换了！", 1.0f);
        if (_level == kTopLevel) _timeStamp = now();
        // No search starts: the human now plays white, whose turn it already is.
        _view.setClickMask(1);
        _view.playSound(kMoveSound);
        return;
    }
    startThinking();
}

void OfflineGameController::undo()
{
    // The computer's answer comes first: undo waits for the human's turn,
    // also when two players took over the game while it searched.
    if (computerBusy()) return;
    if (_mode == kTwoPlayers) {
        if (_board.takeBackOne()) _view.takeBackStone(false);
        return;
    }
    // Back to the human's previous turn: his stone and the computer's answer,
    // or his stone alone when the computer has not answered it.
    const int count = isHumanTurn() ? 2 : 1;
    if (_board.moveCount < count || _board.moveCount < 1) return;
    // Checked after the count, so the top level's refusal shows only when there is a move to take
    // back.
    if (_level == kTopLevel) {
        _view.showToast(u"最高难度不能悔棋！", 2.0f);
        return;
    }
    if (!_running) return;
    undoMoves(count);
}

void OfflineGameController::undoMoves(int count)
{
    if (!_running || _board.moveCount < count) return;
    for (int i = 0; i < count; ++i) {
        // The record, board, view and engine each lose one move per step, which keeps them in step
        // with each other.
        _game.TakeBack(1);
        _board.takeBackOne();
        _view.takeBackStone(true);
        engine().undoMove();
    }
    // After an undo no stone is marked as the last move.
    _board.lastMoveX = _board.lastMoveY = kNoCell;
    _view.setClickMask(1);
    _timeStamp = now();
}

void OfflineGameController::swap()
{
    if (!swapOffered()) return;
    // The human takes black, so the computer, now white, answers the opening stone.
    _mode = kHumanBlack;
    _view.showToast(u"黑白交换了！", 1.0f);
    _view.playSound(kMoveSound);
    if (_level == kTopLevel) _timeStamp = now();
    startThinking();
}

void OfflineGameController::leave()
{
    if (computerBusy()) {
        // Leaving waits for the search to stop; frame() then runs leaveGame() and drops the
        // search's move.
        deferUntilStopped(Deferred::kLeave);
        return;
    }
    leaveGame();
}

void OfflineGameController::leaveGame()
{
    // The board is cleared only for a game in play; the screen is left either way.
    if (_running) {
        _board.clear();
        _view.clearBoard();
    }
    _running = false;
    _view.setClickMask(0);
    _view.leaveScreen();
}

void OfflineGameController::deferUntilStopped(Deferred action)
{
    _deferred = action;
    // The stop is requested, not awaited: frame() sees the worker finish later.
    engine().requestStop();
}

void OfflineGameController::runDeferred(Deferred action)
{
    switch (action) {
    case Deferred::kLeave: leaveGame(); break;
    case Deferred::kNone: break;
    }
}

// --- moves ------------------------------------------------------------------

void OfflineGameController::drawMove(uint8_t x, uint8_t y)
{
    const uint8_t colour = _board.moveCount % 2 == 0 ? kStoneBlack : kStoneWhite;
    // Move numbers start at 1: with 4 stones down, the next is number 5 and black.
    const uint8_t number = static_cast<uint8_t>(_board.moveCount + 1);
    _board.cells[boardIndex(x, y)] = tagBoardCell{colour, number};
    _board.moveCount = number;
    _board.lastMoveX = x;
    _board.lastMoveY = y;
    _view.drawStone(x, y, colour, number);
}

int OfflineGameController::playMove(uint8_t x, uint8_t y)
{
    // The colour is read before drawMove() raises the count.
    const uint8_t colour = _board.moveCount % 2 == 0 ? kStoneBlack : kStoneWhite;
    drawMove(x, y);
    _game.PlaceStone(x, y, colour);
    // Returns the engine's judgement; FreeStyleEngine always gives kNothing.
    return engine().placeStone(x, y);
}

void OfflineGameController::startThinking()
{
    // Clicks stay off until the computer's answer is placed.
    _view.setClickMask(0);
    _answerX = _answerY = 255;
    // A previous worker is joined before a new one starts on the same worker object.
    _worker.join();
    // Set here, not by the worker: a start or undo right after this call must
    // already see the search.
    _thinking = true;
    engine().clearStop();
    // The level is copied so that a level change during the search does not reach it.
    const int level = _level;
    _worker.start([this, level] { workerMain(level); });
}

void OfflineGameController::workerMain(int level)
{
    uint8_t x = 255, y = 255;
    engine().search(level, x, y);
    _answerX = x;
    _answerY = y;
    _thinking = false; // last: the UI collects the answer after this
}

void OfflineGameController::frame()
{
    // A worker that still runs but no longer thinks has finished its search, so this join returns
    // at once.
    if (_worker.busy() && !_thinking.load()) {
        _worker.join();
        const Deferred deferred = _deferred;
        _deferred = Deferred::kNone;
        if (deferred != Deferred::kNone)
            runDeferred(deferred); // the stopped search's move is dropped
        else
            takeComputerMove();
    }
    checkClock();
}

void OfflineGameController::takeComputerMove()
{
    if (!_running) return;
    // Each answer is read once and reset to 255, so a later call finds no move.
    const int x = _answerX.load(), y = _answerY.load();
    _answerX = _answerY = 255;
    if (!onBoard(x, y) || !cellEmpty(x, y)) {
        // No move left for the computer (a full board): the game is drawn.
        endGame(GameResult::Draw);
        return;
    }
    const int judgement = playMove(x, y);
    _view.setClickMask(1);
    // The computer's move starts the human's clock.
    _timeStamp = now();
    if (_rule == kRuleRenju) {
        if (judgement == IOfflineEngine::kFive) {
            endGame(GameResult::Lost);
            showFiveLineOfLastMove();
        } else if (judgement == IOfflineEngine::kForbidden) {
            endGame(GameResult::Won);
            _view.showForbiddenPoint(x, y);
        }
    } else if (_board.checkFive(x, y) != 0) {
        endGame(GameResult::Lost);
        showFiveLineOfLastMove();
    }
}

void OfflineGameController::checkClock()
{
    if (!clockShown()) return;
    if (now() - _timeStamp > kClockSeconds) endGame(GameResult::Lost); // the human ran out of time
}

void OfflineGameController::endGame(GameResult result)
{
    _running = false;
    // The stop also ends a search still running when the game ends on time.
    engine().requestStop();
    _view.setClickMask(0);
    _view.showResult(result);
}

void OfflineGameController::showFiveLineOfLastMove()
{
    tagStoneInfo first{}, second{};
    // The five-line comes from the game record, not the board, and is drawn only when the record
    // reports a win.
    if (_game.IsWin(first, second)) _view.showFiveLine(first.x, first.y, second.x, second.y);
}
