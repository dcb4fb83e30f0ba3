#pragma once
// The level board: the full screen on which a journey level is played
// against the computer. Its logic is PuzzleBoardModel; this widget draws it
// and reports to the institute panel through the callbacks below.

#include "features/institute/InstituteRecords.h"
#include "features/institute/PuzzleBoardModel.h"
#include "game/board/IChessBoardController.h"
#include "widgets/DelayInitLayer.h"

#include <functional>
#include <memory>

class ChessBoard;

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace cocos2d

class PuzzleBoard : public DelayInitLayer, public IChessBoardController, public IPuzzleBoardView {
public:
    CREATE_FUNC(PuzzleBoard)
    PuzzleBoard();
    ~PuzzleBoard() override;

    // A won new level (chapter, index): the owner stores it as the pending result.
    std::function<void(int chapter, int index)> onLevelWon;
    // The restart (retry true, same index) and next-level (retry false, next index) buttons.
    std::function<void(int index, bool retry)> onOpenLevel;
    // True while a won level waits for the server's confirmation.
    std::function<bool()> onHasPendingResult;
    // The award panel: 5 timeout, 7 success, 8 failure.
    std::function<void(int type)> onAward;

    // Tests: engines, clock and level files of their own, before the first load.
    void useModel(std::unique_ptr<IOfflineEngine> freeStyle, std::unique_ptr<IOfflineEngine> renju, PuzzleClock clock,
                  PuzzleBoardModel::LevelSource source);

    void loadLevel(const tagPuzzleInfo& level, bool replay);
    void showNextLevelButton();
    // Ends the level as won (the journey's tests skip the play).
    void levelWon() { _model->won(); }
    // Re-reads "HideStoneIndex" and "DirectClickStone" once the screen is built.
    void applyBoardSettings();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onBoardClick(uint8_t x, uint8_t y) override;
    void onBoardRightClick(uint8_t, uint8_t) override {}

    PuzzleBoardModel& model() { return *_model; }
    const tagPuzzleInfo& level() const { return _model->level(); }
    bool isReplay() const { return _model->isReplay(); }
    bool forbiddenMode() const { return _model->forbiddenMode(); }
    ChessBoard* getBoard() const { return _board; }
    cocos2d::ui::Button* getNextButton() const { return _nextButton; }
    cocos2d::Label* getThinkingLabel() const { return _thinkingLabel; }
    cocos2d::Label* getTimeLabel() const { return _timeLabel; }
    cocos2d::Label* getUndoLabel() const { return _undoLabel; }

protected:
    void initUI() override;

private:
    cocos2d::ui::Button* textButton(const char* title, float y);
    void refreshLabels();

    // IPuzzleBoardView
    void clearCells() override;
    void putStone(int x, int y, int colour, int number, bool played) override;
    void putMark(int x, int y, int letter) override;
    void setNumberOffset(int offset) override;
    void setClickMask(int mask) override;
    void takeBackOne() override;
    void showForbiddenMark(bool show, int x, int y) override;
    void showFiveLine(bool show, const tagStoneInfo& first, const tagStoneInfo& second) override;
    void levelStarted() override;
    void showAward(int type) override;
    void showToast(const std::u16string& text) override;
    void askToGiveUp(std::function<void()> yes) override;
    void setNextVisible(bool visible) override;
    void closeBoard() override;
    void recordLevelPassed(int chapter, int index) override;
    void openLevel(int index, bool retry) override;
    bool hasPendingResult() override;

    std::unique_ptr<PuzzleBoardModel> _model;
    ChessBoard* _board = nullptr;
    cocos2d::Label* _caption = nullptr;
    cocos2d::Label* _timeLabel = nullptr;
    cocos2d::Label* _undoLabel = nullptr;
    cocos2d::Label* _thinkingLabel = nullptr;
    cocos2d::Sprite* _stars = nullptr;
    cocos2d::ui::Button* _restartButton = nullptr;
    cocos2d::ui::Button* _undoButton = nullptr;
    cocos2d::ui::Button* _exitButton = nullptr;
    cocos2d::ui::Button* _nextButton = nullptr;
};
