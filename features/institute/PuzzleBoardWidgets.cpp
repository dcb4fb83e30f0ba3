/*
 * Supplies the drawing pieces shared by the level board and the puzzle event's board. buildScreen
 * lays out the backdrop, the board, the right column and a caption plate in design coordinates and
 * returns the ChessBoard. The cell helpers write into that board's model through editCells and
 * redraw it, and a null board makes them do nothing. The give-up question wraps a PopupMessage so
 * that only a "yes" runs the given callback; askToGiveUp then adds the popup to a parent node.
 */
#include "features/institute/PuzzleBoardWidgets.h"

#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "widgets/DelayInitLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {

constexpr uint16_t kPuzzleWidgetsMoveSound = 16;
constexpr int kPuzzleWidgetsQuestionZ = 90;

} // namespace

float PuzzleBoardWidgets::columnX()
{
    // This is the midpoint between the board's right side and the column. With a design height of
    // 720 it gives (1235 + 720) / 2 = 977.5.
    return (1235 + float(designHeight)) / 2;
}

ChessBoard* PuzzleBoardWidgets::buildScreen(DelayInitLayer& layer, IChessBoardController& controller)
{
    const float H = float(designHeight);
    const float cy = designCenterY;
    // The board fills the height minus 40 on each side: with H = 720, it is 640 square and s is
    // about 0.889.
    const float s = (H - 80) / 720.0f;
    const float cx = columnX();
    layer.setPanelSize(Size(1280, H));
    layer.installTouchHandlers();

    Sprite* deep = createFrameSprite("deep_bg.png");
    deep->setAnchorPoint(Vec2(0, 0));
    // std::max keeps a sprite with zero size from causing a division by zero.
    deep->setScaleX(1280 / std::max(1.0f, deep->getContentSize().width));
    deep->setScaleY(H / std::max(1.0f, deep->getContentSize().height));
    layer.addChild(deep, 0);
    ui::Scale9Sprite* frame = createFrameScale9("scale9_panel_bg3.png");
    frame->setContentSize(Size(1280, H));
    frame->setPosition(Vec2(640, cy));
    layer.addChild(frame, 0);

    ChessBoard* board = ChessBoard::create();
    board->controller = &controller;
    board->setBoardScale(s);
    board->setAnchorPoint(Vec2(0, 0));
    board->setPosition(Vec2(40, 40));
    board->setContentSize(Size(H - 80, H - 80));
    // Move numbers and direct clicking follow the user's saved settings; both default to
    // on-numbers, off-direct when unset.
    board->showNumbers = !UserDefault::getInstance()->getBoolForKey("HideStoneIndex", false);
    board->directClick = UserDefault::getInstance()->getBoolForKey("DirectClickStone", false);
    // Clicks stay closed until a model opens them after loading a level.
    board->setClickMask(0);
    board->redraw();
    layer.addChild(board, 1);

    ui::Scale9Sprite* column = createFrameScale9("scale9_panel_bg3.png");
    column->setAnchorPoint(Vec2(1, 0));
    column->setContentSize(Size(1280 - H, H - 80 * s));
    // The column is anchored at its bottom-right corner, so it grows leftward from x 1257.5 with a
    // width of 1280 - H.
    column->setPosition(Vec2(1257.5f, 40 * s));
    layer.addChild(column, 1);

    ui::Scale9Sprite* plate = createFrameScale9("scale9_text_bg2.png");
    plate->setContentSize(Size(270, 60));
    // The caption plate sits at cy + 250, where the boards place their caption labels.
    plate->setPosition(Vec2(cx, cy + 250));
    layer.addChild(plate, 2);
    return board;
}

ui::Button* PuzzleBoardWidgets::createTextButton(const char* title)
{
    ui::Button* button = createButton("std_btn_4x.png", "", "");
    button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(30);
    button->setTitleColor(Color3B(108, 49, 10));
    button->setTitleText(title);
    button->setPressedActionEnabled(true);
    // A negative zoom scale makes the button shrink slightly when pressed.
    button->setZoomScale(-0.1f);
    return button;
}

void PuzzleBoardWidgets::clearCells(ChessBoard* board)
{
    if (!board) return;
    board->clear();
    // numberBase is reset along with the cells, so a new level starts its numbering from zero.
    board->editCells([](ChessBoardModel& m) { m.numberBase = 0; });
}

void PuzzleBoardWidgets::putStone(ChessBoard* board, int x, int y, int colour, int number, bool played)
{
    if (!board) return;
    board->editCells([&](ChessBoardModel& m) {
        m.cells[boardIndex(x, y)] = tagBoardCell{uint8_t(colour), uint8_t(number)};
        // moveCount follows the number of the latest stone, which for presets is the board's
        // count.
        m.moveCount = uint8_t(number);
        // Only played moves move the last-move mark, play the sound and show the click effect;
        // preset stones stay silent.
        if (played) {
            m.lastMoveX = uint8_t(x);
            m.lastMoveY = uint8_t(y);
        }
        board->redraw();
    });
    if (!played) return;
    playSoundEffect(kPuzzleWidgetsMoveSound);
    // In trial mode the stone is placed with its sound but without the click effect.
    if (!board->model().trialMode) board->showClickEffect(uint8_t(x), uint8_t(y));
}

void PuzzleBoardWidgets::putMark(ChessBoard* board, int x, int y, int letter)
{
    if (!board) return;
    board->editCells([&](ChessBoardModel& m) {
        // Marks carry the number 255 in place of a move number.
        m.cells[boardIndex(x, y)] = tagBoardCell{uint8_t(letter), 255};
        board->redraw();
    });
}

void PuzzleBoardWidgets::setNumberOffset(ChessBoard* board, int offset)
{
    if (!board) return;
    // Redrawn: the stone just laid out loses the number it was drawn with.
    board->editCells([&](ChessBoardModel& m) {
        m.numberBase = offset;
        board->redraw();
    });
}

PopupMessage* PuzzleBoardWidgets::giveUpQuestion(const std::u16string& title, const std::u16string& text,
                                                 unsigned autoCloseSeconds, std::function<void()> yes)
{
    PopupMessage* box = PopupMessage::create(title, text, 2, autoCloseSeconds);
    if (!box) return nullptr;
    box->setCallback([yes](int result) {
        // Any result other than yes, including an automatic close after autoCloseSeconds, leaves
        // the callback unrun.
        if (result == PopupMessage::kResultYes) yes();
    });
    return box;
}

void PuzzleBoardWidgets::askToGiveUp(Node& parent, const std::u16string& title, const std::u16string& text,
                                     unsigned autoCloseSeconds, std::function<void()> yes)
{
    if (PopupMessage* box = giveUpQuestion(title, text, autoCloseSeconds, std::move(yes)))
        parent.addChild(box, kPuzzleWidgetsQuestionZ);
}
