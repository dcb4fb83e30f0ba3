#pragma once
// The level board, as far as the journey needs it: it takes a level, keeps
// whether it is a replay and under which rules ("PuzzleForbiddenMode" at the
// time of loading) it is played, reports a won new level to its owner, and
// carries the restart, exit and next-level buttons. Playing the level
// against the computer is the level board's own work and comes later.

#include "features/institute/InstituteRecords.h"
#include "widgets/DelayInitLayer.h"

#include <functional>

class ChessBoard;

namespace cocos2d {
class Label;
namespace ui {
class Button;
}
} // namespace cocos2d

class PuzzleBoard : public DelayInitLayer {
public:
    CREATE_FUNC(PuzzleBoard)

    // A won new level (chapter, index): the owner stores it as the pending result.
    std::function<void(int chapter, int index)> onLevelWon;
    // The restart (retry true, same index) and next-level (retry false, next index) buttons.
    std::function<void(int index, bool retry)> onOpenLevel;

    void loadLevel(const tagPuzzleInfo& level, bool replay);
    // The level is won: a replay offers the next level at once, a new one
    // waits for the server's confirmation.
    void levelWon();
    void showNextLevelButton();

    const tagPuzzleInfo& level() const { return _level; }
    bool isReplay() const { return _isReplay; }
    bool forbiddenMode() const { return _forbiddenMode; }
    ChessBoard* getBoard() const { return _board; }
    cocos2d::ui::Button* getNextButton() const { return _nextButton; }
    cocos2d::ui::Button* getRestartButton() const { return _restartButton; }
    cocos2d::ui::Button* getExitButton() const { return _exitButton; }

protected:
    void initUI() override;

private:
    cocos2d::ui::Button* textButton(const char* title, float x);

    tagPuzzleInfo _level;
    bool _isReplay = false;
    bool _forbiddenMode = false;
    ChessBoard* _board = nullptr;
    cocos2d::Label* _caption = nullptr;
    cocos2d::ui::Button* _restartButton = nullptr;
    cocos2d::ui::Button* _exitButton = nullptr;
    cocos2d::ui::Button* _nextButton = nullptr;
};
