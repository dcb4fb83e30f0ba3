#pragma once
// What the level board and the puzzle event's board draw alike: the screen
// around the board, the column's text buttons, the stones and marks their
// models lay out, and the give-up question.

#include <functional>
#include <string>

class ChessBoard;
class DelayInitLayer;
class IChessBoardController;
class PopupMessage;

namespace cocos2d {
class Node;
namespace ui {
class Button;
}
} // namespace cocos2d

class PuzzleBoardWidgets {
public:
    // The x of the right column's centre, where the captions and buttons stand.
    static float columnX();
    // Sizes the layer to the whole screen and adds the backdrop, the board,
    // the right column and its caption plate; returns the board.
    static ChessBoard* buildScreen(DelayInitLayer& layer, IChessBoardController& controller);
    // A column button in the boards' look, not yet placed or added.
    static cocos2d::ui::Button* createTextButton(const char* title);

    static void clearCells(ChessBoard* board);
    static void putStone(ChessBoard* board, int x, int y, int colour, int number, bool played);
    static void putMark(ChessBoard* board, int x, int y, int letter);
    static void setNumberOffset(ChessBoard* board, int offset);

    static void askToGiveUp(cocos2d::Node& parent, const std::u16string& title, const std::u16string& text,
                            unsigned autoCloseSeconds, std::function<void()> yes);
    // The same question, for an owner that queues it elsewhere; null when it cannot be made.
    static PopupMessage* giveUpQuestion(const std::u16string& title, const std::u16string& text,
                                        unsigned autoCloseSeconds, std::function<void()> yes);
};
