/*
 * Runs one level of the institute's puzzle board without drawing anything. loadLevel reads the
 * level file through the level source, lays the preset stones on the CGameLogic board and the
 * view, and feeds them to whichever engine the mode selects. click places the player's black stone
 * and judges it, then starts the worker, and tick picks up the computer's white answer. tick also
 * runs the per-move clock. _running, _shownMoves and _presetCount are shared by every handler:
 * clicks, undo and the results all key off them, and won or lost ends the level by clearing
 * _running.
 */
#include "features/institute/PuzzleBoardModel.h"

#include "features/institute/PuzzleEngines.h"

#include <vector>

namespace {

// Only plain black and white stones count as preset moves; letters and passes are handled
// separately in loadLevel.
bool knownLevelKind(uint8_t kind)
{
    return kind == kStoneBlack || kind == kStoneWhite;
}

// Black to move: as many black stones as white ones, passes in pairs.
bool blackToMove(const CmRecordFile& file)
{
    // Other record kinds, such as letters, are not counted.
    int black = 0, white = 0, passes = 0;
    for (const tagStoneInfo& r : file.records) {
        black += r.colour == kStoneBlack;
        white += r.colour == kStoneWhite;
        passes += r.colour == kPassBlack || r.colour == kPassWhite;
    }
    // For example, 3 black, 3 white and 2 passes means black moves; 4 black and 3 white does not.
    return black == white && passes % 2 == 0;
}

} // namespace

// An empty clock falls back to the steady clock, and an empty source falls back to loading the
// file from disk. _worker is built with the chosen _clock, so _clock must be initialised first.
PuzzleBoardModel::PuzzleBoardModel(IPuzzleBoardView& view, std::unique_ptr<IOfflineEngine> freeStyle,
                                   std::unique_ptr<IOfflineEngine> renju, PuzzleClock clock, LevelSource source)
    : _view(view), _clock(clock ? std::move(clock) : steadyPuzzleClock()),
      _source(source ? std::move(source)
                     : LevelSource([](const std::string& path) { return CmRecordFile::load(path, true); })),
      _freeStyle(std::move(freeStyle)), _renju(std::move(renju)), _worker(_clock)
{
}

PuzzleBoardModel::~PuzzleBoardModel()
{
    // Waits out any running search before the engines and view it may touch are destroyed.
    _worker.stop();
}

std::string PuzzleBoardModel::levelPath(int chapter, int index)
{
    // Chapters outside 1..12 and indexes outside 0..kLastIndex give "", which loadLevel treats as
    // a missing level.
    if (chapter < 1 || chapter > 12 || index < 0 || index > kLastIndex) return "";
    const std::string c = std::to_string(chapter);
    // Files are numbered from 1 with three digits: chapter 3, index 11 gives n = 12 and
    // "puzzle/chapter3/chapter3_puzzle_012.cm".
    const int n = index + 1;
    return "puzzle/chapter" + c + "/chapter" + c + "_puzzle_" + char('0' + n / 100) + char('0' + n / 10 % 10) +
        char('0' + n % 10) + ".cm";
}

void PuzzleBoardModel::loadLevel(const tagPuzzleInfo& level, bool replay, bool forbiddenMode)
{
    // Stops any search from the previous level before its board state is reset under it.
    _worker.stop();
    _view.setNextVisible(false);
    _game.Reset();
    _view.clearCells();
    // Stays 1 even when the file turns out missing; the early return below leaves _running false,
    // so click still ignores input.
    _view.setClickMask(1);
    _view.showFiveLine(false, {}, {});
    _view.showForbiddenMark(false, 0, 0);
    _level = level;
    _replay = replay;
    _forbiddenMode = forbiddenMode;
    _presetCount = 0;
    _shownMoves = 0;
    _undoCount = 0;
    _running = false;
    _askedAgain = false;

    const std::string path = levelPath(level.chapter, level.index);
    std::optional<CmRecordFile> file;
    if (!path.empty()) file = _source(path);
    // A refused level is a missing one: nothing to play.
    if (!file || !blackToMove(*file)) return;

    // engine() already follows the new _forbiddenMode, because it is read from the member assigned
    // above.
    engine().newGame();
    std::vector<tagStoneInfo> black, white;
    for (const tagStoneInfo& r : file->records) {
        if (r.colour == kPassBlack || r.colour == kPassWhite) {
            _game.Pass(r.colour == kPassBlack);
        } else if (r.colour >= kLetterFirst && r.colour <= kLetterLast) {
            _game.SetStone(r.x, r.y, r.colour);
            _view.putMark(r.x, r.y, r.colour);
        } else if (knownLevelKind(r.colour)) {
            // _shownMoves takes PlaceStone's result, so after the presets it holds the count the
            // board reports, not a local tally.
            _shownMoves = _game.PlaceStone(r.x, r.y, r.colour);
            _view.putStone(r.x, r.y, r.colour, _shownMoves, false);
            (r.colour == kStoneBlack ? black : white).push_back(r);
            ++_presetCount;
            // Each call moves the numbering base on, so preset stones are shown without move
            // numbers.
            _view.setNumberOffset(_presetCount);
        }
    }
    // The engines take the side to move from their stone count: black, white, black, ...
    for (size_t i = 0; i < black.size() || i < white.size(); ++i) {
        if (i < black.size()) engine().placeStone(black[i].x, black[i].y);
        if (i < white.size()) engine().placeStone(white[i].x, white[i].y);
    }
    _running = true;
    // The player's clock starts only once the board is ready.
    _lastMoveMs = _clock();
    _view.levelStarted();
}

int PuzzleBoardModel::stars() const
{
    const int value = _forbiddenMode ? _level.difficultyFM : _level.difficulty;
    // A difficulty outside 1..5, for example 0 in a level without a forbidden-mode rating, shows
    // as 1 star.
    return value >= 1 && value <= 5 ? value : 1;
}

int64_t PuzzleBoardModel::elapsedSeconds() const
{
    // The time is measured from _lastMoveMs, which the last move resets, so it is per move rather
    // than per level.
    return (_clock() - _lastMoveMs) / 1000;
}

int PuzzleBoardModel::secondsLeft() const
{
    // With a timeLimit of 60 and 75 s elapsed, the result is 0 rather than -15.
    const int64_t left = _level.timeLimit - elapsedSeconds();
    return left > 0 ? int(left) : 0;
}

bool puzzleFreeFiveAt(const CGameLogic& game, int x, int y)
{
    const int colour = game.GetColour(x, y);
    if (colour != kStoneBlack && colour != kStoneWhite) return false;
    // These four directions cover the horizontal, vertical and both diagonal lines; each one is
    // scanned both ways from (x, y).
    static const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& s : steps) {
        int length = 1;
        for (int k = 1; onBoard(x + k * s[0], y + k * s[1]) && game.GetColour(x + k * s[0], y + k * s[1]) == colour;
             ++k)
            ++length;
        for (int k = 1; onBoard(x - k * s[0], y - k * s[1]) && game.GetColour(x - k * s[0], y - k * s[1]) == colour;
             ++k)
            ++length;
        // Stones at x-2 .. x+2 give 1 + 2 + 2 = 5, as does a run of 6, so an overline counts as a
        // win here.
        if (length >= 5) return true;
    }
    return false;
}

void PuzzleBoardModel::click(int x, int y)
{
    // Input is accepted only on black's turn, meaning an even _shownMoves while no search runs,
    // and only inside the 15x15 board.
    if (thinking() || !_running || _shownMoves % 2 != 0 || x < 0 || y < 0 || x >= 15 || y >= 15) return;
    if (_game.GetColour(x, y) != 0) return; // the free-style engine never checks a cell
    _lastMoveMs = _clock();
    _shownMoves += 1;
    _view.putStone(x, y, kStoneBlack, _shownMoves, true);
    _game.PlaceStone(uint8_t(x), uint8_t(y), kStoneBlack);
    const int judged = engine().placeStone(x, y);
    if (_forbiddenMode) {
        // In forbidden mode the renju engine judges black's move: a forbidden point loses at once
        // and is marked.
        if (judged == IOfflineEngine::kForbidden) {
            lost(kAwardFailure);
            _view.showForbiddenMark(true, x, y);
            return;
        }
        if (judged == IOfflineEngine::kFive) return won();
    } else if (puzzleFreeFiveAt(_game, x, y)) {
        return won();
    }
    // With kMoveLimit 100, the level is lost once 101 stones are on the board.
    if (_game.GetBlackCount() + _game.GetWhiteCount() > kMoveLimit) return lost(kAwardFailure);
    // Only free-style closes the board to clicks here; in forbidden mode the thinking() guard in
    // click still rejects moves during the search.
    if (!_forbiddenMode) _view.setClickMask(0);
    startThinking();
}

void PuzzleBoardModel::startThinking()
{
    _worker.start(engine(), puzzleSearchStrength(_level.type, _level.aiLevel, _forbiddenMode));
}

void PuzzleBoardModel::tick()
{
    PuzzleAiWorker::Answer answer;
    // An answer that arrives after the level has ended is taken from the worker and dropped.
    if (_worker.takeAnswer(answer) && _running) {
        // A coordinate of 255 from the engine means it found no move; the computer is asked once
        // more before the level is stopped.
        if (answer.x < 15 && answer.y < 15) {
            placeAnswer(answer);
        } else if (!_askedAgain) {
            _askedAgain = true;
            startThinking();
        } else {
            _running = false;
            _view.setClickMask(0);
            _view.showToast(u"对手无法落子，请重新开始本关！");
        }
    }
    // The clock is not checked while the computer thinks, so its search time never counts against
    // the player.
    if (_running && !thinking() && elapsedSeconds() > _level.timeLimit) {
        lost(kAwardTimeout);
    }
}

void PuzzleBoardModel::placeAnswer(const PuzzleAiWorker::Answer& answer)
{
    const int x = answer.x, y = answer.y;
    // _askedAgain and _shownMoves are left as they were, so the answer is simply ignored.
    if (_game.GetColour(x, y) != 0) return; // an engine out of step with the board: never overwrite
    _askedAgain = false;
    // After the player's move _shownMoves is odd, so the answer is white.
    const uint8_t colour = _shownMoves % 2 != 0 ? kStoneWhite : kStoneBlack;
    _shownMoves += 1;
    _view.putStone(x, y, colour, _shownMoves, true);
    _game.PlaceStone(uint8_t(x), uint8_t(y), colour);
    _view.setClickMask(1);
    // The player's time is counted from when the worker produced the answer, not from when tick
    // collected it.
    _lastMoveMs = answer.atMs;
    const int judged = engine().placeStone(x, y);
    if (_forbiddenMode) {
        // A five by the computer loses the level for the player, and a forbidden computer move
        // ends it as a success. Both go through lost(), which only shows the award and stops play.
        if (judged == IOfflineEngine::kFive) {
            lost(kAwardFailure);
            showFiveLineIfWon();
        } else if (judged == IOfflineEngine::kForbidden) {
            lost(kAwardSuccess);
            _view.showForbiddenMark(true, x, y);
        }
    } else if (puzzleFreeFiveAt(_game, x, y)) {
        lost(kAwardFailure);
        showFiveLineIfWon();
    }
}

void PuzzleBoardModel::won()
{
    _running = false;
    if (_replay) {
        _view.showAward(kAwardSuccess);
        // The Next button is offered only below the last index, 24.
        _view.setNextVisible(_level.index < kLastIndex);
    } else {
        // A level played for the first time is reported to the institute panel rather than shown
        // with an award here.
        _view.recordLevelPassed(_level.chapter, _level.index);
    }
    _view.setClickMask(0);
    showFiveLineIfWon();
}

void PuzzleBoardModel::lost(int award)
{
    _view.showAward(award);
    _running = false;
    _view.setClickMask(0);
}

void PuzzleBoardModel::showFiveLineIfWon()
{
    tagStoneInfo first{}, second{};
    // The line is drawn only when the logic board reports a winning row between two end stones.
    if (_game.IsWin(first, second)) _view.showFiveLine(true, first, second);
}

void PuzzleBoardModel::restart()
{
    if (thinking()) return;
    // The index is copied first because openLevel reloads _level.
    const int index = _level.index; // openLevel loads into _level
    _view.openLevel(index, true);
    _view.showFiveLine(false, {}, {});
}

void PuzzleBoardModel::undo()
{
    // At least two played moves beyond the presets are needed. For example, 4 presets and 6 shown
    // moves allow one undo, taking the count back to 4.
    if (thinking() || !_running || _shownMoves < _presetCount + 2) return;
    if (_undoCount >= _level.undoLimit) {
        _view.showToast(_level.undoLimit > 0 ? u"悔棋次数已达上限啦！" : u"本关不允许悔棋哦！");
        return;
    }
    ++_undoCount;
    // Each undo takes back the computer's answer and the player's move together, in board, view
    // and engine alike.
    for (int i = 0; i < 2; ++i) {
        _game.TakeBack(1);
        _view.takeBackOne();
        engine().undoMove();
        --_shownMoves;
    }
}

void PuzzleBoardModel::leave()
{
    if (thinking()) return;
    // Stopping the worker comes first, so nothing is placed on a board that is being closed.
    auto end = [this] {
        _worker.stop();
        _running = false;
        _view.clearCells();
        _view.closeBoard();
    };
    // Only an unfinished first play asks for confirmation; a replay or a finished level closes
    // straight away.
    if (_running && !_replay)
        _view.askToGiveUp(end);
    else
        end();
}

void PuzzleBoardModel::next()
{
    if (thinking()) return;
    // Moving on is blocked until the view no longer reports the result as pending.
    if (_view.hasPendingResult()) {
        _view.showToast(u"本关结果尚未提交成功，请检查您的网络连接！");
        return;
    }
    if (_level.index >= kLastIndex) return;
    _view.openLevel(_level.index + 1, false);
    _view.setNextVisible(false);
}

void PuzzleBoardModel::stopComputer()
{
    _worker.stop();
}
