#include "features/institute/PuzzleBoard.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr float kPuzzleBoardScale = 600.0f / 720.0f;
constexpr uint16_t kPuzzleButtonSound = 8;
constexpr int kLastLevelIndex = 24;

} // namespace

void PuzzleBoard::initUI()
{
    setPanelSize(Size(1280, 720));
    installTouchHandlers();
    ui::Scale9Sprite* back = createFrameScale9("scale9_panel_bg1.png");
    back->setContentSize(Size(1280, 720));
    back->setPosition(Vec2(640, designCenterY));
    addChild(back, 0);

    _board = ChessBoard::create();
    _board->setBoardScale(kPuzzleBoardScale);
    _board->setContentSize(_board->boardSize);
    _board->setPosition(Vec2(80, designCenterY - 300));
    _board->setClickMask(0);
    _board->redraw();
    addChild(_board, 1);

    _caption = createWidgetLabel("", 26);
    _caption->setTextColor(Color4B(118, 74, 44, 255));
    _caption->setPosition(Vec2(960, designCenterY + 260));
    addChild(_caption, 2);

    _restartButton = textButton("重  来", designCenterY - 40);
    _exitButton = textButton("退  出", designCenterY - 140);
    _nextButton = textButton("下一关", designCenterY + 60);
    _nextButton->setVisible(false);
}

ui::Button* PuzzleBoard::textButton(const char* title, float y)
{
    ui::Button* button = createButton("std_btn_4x.png", "", "");
    button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(30);
    button->setTitleColor(Color3B(108, 49, 10));
    button->setTitleText(title);
    button->setPressedActionEnabled(true);
    button->setPosition(Vec2(960, y));
    button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        playSoundEffect(kPuzzleButtonSound);
        if (sender == _exitButton) {
            show(false);
        } else if (onOpenLevel) {
            // A copy: the call loads another level into _level.
            const int index = _level.index;
            onOpenLevel(sender == _restartButton ? index : index + 1, sender == _restartButton);
        }
    });
    addChild(button, 2);
    return button;
}

void PuzzleBoard::loadLevel(const tagPuzzleInfo& level, bool replay)
{
    _level = level;
    _isReplay = replay;
    _forbiddenMode = UserDefault::getInstance()->getBoolForKey("PuzzleForbiddenMode", false);
    if (!isBuilt()) return;
    _nextButton->setVisible(false);
    _board->clear();
    _board->setCaption(_forbiddenMode ? "有禁手模式" : "无禁手模式");
    _caption->setString(toUtf8String(ResourceManager::getInstituteName(level.chapter)) + " " + level.name);
}

void PuzzleBoard::levelWon()
{
    if (_isReplay) {
        if (_level.index < kLastLevelIndex) showNextLevelButton();
    } else if (onLevelWon) {
        onLevelWon(_level.chapter, _level.index);
    }
}

void PuzzleBoard::showNextLevelButton()
{
    if (isBuilt()) _nextButton->setVisible(true);
}
