#pragma once
// The puzzle event's board: the free-style twin of the level board. Its
// logic is PuzzleMatchBoardModel; this widget draws it and reports to the
// event panel through the callbacks below.

#include "features/institute/PuzzleMatchBoardModel.h"
#include "game/board/IChessBoardController.h"
#include "widgets/DelayInitLayer.h"

#include <functional>
#include <memory>

class ChessBoard;
class PopupLayer;

namespace cocos2d {
class Label;
namespace ui {
class Button;
}
} // namespace cocos2d

class PuzzleMatchBoard : public DelayInitLayer, public IChessBoardController, public IPuzzleMatchBoardView {
public:
    CREATE_FUNC(PuzzleMatchBoard)
    PuzzleMatchBoard();
    ~PuzzleMatchBoard() override;

    // The totals after the tenth puzzle (the panel sends them), the board
    // closed (the panel asks for the state again) and the award panel.
    std::function<void(uint16_t score, uint16_t timeUsed)> onSubmit;
    std::function<void()> onClosed;
    std::function<void(int type)> onAward;

    // Tests: an engine, clock and level files of their own.
    void useModel(std::unique_ptr<IOfflineEngine> engine, PuzzleClock clock, PuzzleMatchBoardModel::LevelSource source);

    void startEvent(const tagPuzzleMatchQuestionSet& questions, const tagPuzzleMatchInfo& info);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onBoardClick(uint8_t x, uint8_t y) override;
    void onBoardRightClick(uint8_t, uint8_t) override {}

    PuzzleMatchBoardModel& model() { return *_model; }
    ChessBoard* getBoard() const { return _board; }
    cocos2d::Label* getCountdownLabel() const { return _countdownLabel; }
    cocos2d::Label* getThinkingLabel() const { return _thinkingLabel; }
    cocos2d::Label* getCaptionLabel() const { return _caption; }
    cocos2d::Label* getScoreLabel() const { return _scoreLabel; }
    cocos2d::ui::Button* getExitButton() const { return _exitButton; }

protected:
    void initUI() override;

private:
    void refreshLabels();

    void clearCells() override;
    void putStone(int x, int y, int colour, int number, bool played) override;
    void putMark(int x, int y, int letter) override;
    void setNumberOffset(int offset) override;
    void setClickMask(int mask) override;
    void showFiveLine(bool show, const tagStoneInfo& first, const tagStoneInfo& second) override;
    void puzzleStarted(int number) override;
    void showAward(int type) override;
    void showTotalScore(int total) override;
    void askToGiveUp(std::function<void()> yes) override;
    void closeBoard() override;
    void submitResult(uint16_t score, uint16_t timeUsed) override;
    void boardClosed() override;

    std::unique_ptr<PuzzleMatchBoardModel> _model;
    ChessBoard* _board = nullptr;
    cocos2d::Label* _caption = nullptr;
    cocos2d::Label* _scoreLabel = nullptr;
    cocos2d::Label* _countdownLabel = nullptr;
    cocos2d::Label* _thinkingLabel = nullptr;
    cocos2d::ui::Button* _exitButton = nullptr;
};
