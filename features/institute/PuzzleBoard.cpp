/*
 * The level board's widget layer. initUI builds the screen, its labels and its buttons. Button and
 * board clicks go to PuzzleBoardModel, and the model draws back through the view methods at the
 * end, which mostly pass on to PuzzleBoardWidgets or the ChessBoard. Each frame after the screen
 * is built, update ticks the model and refreshes the clock, undo and thinking labels. Results go
 * to the owner through callbacks, and each one does nothing while it is unset.
 */
#include "features/institute/PuzzleBoard.h"
#include "features/institute/PuzzleBoardWidgets.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/institute/PuzzleEngines.h"
#include "game/board/ChessBoard.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr uint16_t kPuzzleButtonSound = 8;
constexpr uint16_t kPuzzleBackSound = 17;

} // namespace

// The model holds this board as its view, with the free-style engine first and the renju engine
// second.
PuzzleBoard::PuzzleBoard()
    : _model(std::make_unique<PuzzleBoardModel>(*this, std::make_unique<PuzzleFreeStyleEngine>(),
                                                std::make_unique<PuzzleRenjuEngine>()))
{
}

// The model stops and waits for a thinking computer before anything goes.
PuzzleBoard::~PuzzleBoard() = default;

// The old model is destroyed on assignment, taking its engines and level state with it.
void PuzzleBoard::useModel(std::unique_ptr<IOfflineEngine> freeStyle, std::unique_ptr<IOfflineEngine> renju,
                           PuzzleClock clock, PuzzleBoardModel::LevelSource source)
{
    _model = std::make_unique<PuzzleBoardModel>(*this, std::move(freeStyle), std::move(renju), std::move(clock),
                                                std::move(source));
}

void PuzzleBoard::initUI()
{
    const float cy = designCenterY;
    const float cx = PuzzleBoardWidgets::columnX();
    _board = PuzzleBoardWidgets::buildScreen(*this, *this);

    _caption = createWidgetLabel("", 24);
    _caption->setTextColor(Color4B(108, 49, 10, 255));
    _caption->setPosition(Vec2(cx, cy + 250));
    addChild(_caption, 3);
    _stars = createFrameSprite("star1.png");
    _stars->setPosition(Vec2(cx, cy + 200));
    addChild(_stars, 2);
    Label* side = createWidgetLabel("黑先胜", 24);
    side->setTextColor(Color4B(141, 93, 44, 255));
    side->setPosition(Vec2(cx, cy + 150));
    addChild(side, 2);
    Sprite* clock = createFrameSprite("time.png");
    clock->setPosition(Vec2(cx - 65, cy + 80));
    addChild(clock, 2);
    _timeLabel = Label::createWithBMFont("num.fnt", "300");
    // createWithBMFont gives null when the bitmap font cannot be loaded; the widget font then
    // shows the same text.
    if (!_timeLabel) _timeLabel = createWidgetLabel("300", 24);
    _timeLabel->setColor(Color3B::YELLOW);
    _timeLabel->setScale(1.25f);
    _timeLabel->setPosition(Vec2(cx, cy + 80));
    addChild(_timeLabel, 2);

    // Four buttons stacked 70 units apart downward from the screen's centre. The next-level button
    // stays hidden until the model or showNextLevelButton shows it.
    _restartButton = textButton("重  来", cy);
    _undoButton = textButton("悔  棋", cy - 70);
    _exitButton = textButton("退  出", cy - 140);
    _nextButton = textButton("下一关", cy - 210);
    _nextButton->setVisible(false);

    _undoLabel = createWidgetLabel("悔棋次数", 24);
    _undoLabel->setTextColor(Color4B(108, 49, 10, 255));
    _undoLabel->setPosition(Vec2(cx, 130));
    addChild(_undoLabel, 2);
    _thinkingLabel = createWidgetLabel("对手思考中...", 24);
    _thinkingLabel->setTextColor(Color4B(108, 49, 10, 255));
    _thinkingLabel->setPosition(Vec2(cx, 100));
    _thinkingLabel->setVisible(false);
    addChild(_thinkingLabel, 2);
}

ui::Button* PuzzleBoard::textButton(const char* title, float y)
{
    ui::Button* button = PuzzleBoardWidgets::createTextButton(title);
    button->setPosition(Vec2(PuzzleBoardWidgets::columnX(), y));
    // One listener serves all four buttons and tells them apart by sender when the touch ends. The
    // member pointers are set by then, since each button is assigned as this returns. Any button
    // other than restart, undo and exit acts as next.
    button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        playSoundEffect(kPuzzleButtonSound);
        if (sender == _restartButton)
            _model->restart();
        else if (sender == _undoButton)
            _model->undo();
        else if (sender == _exitButton)
            _model->leave();
        else
            _model->next();
    });
    addChild(button, 2);
    return button;
}

void PuzzleBoard::loadLevel(const tagPuzzleInfo& level, bool replay)
{
    // The forbidden-move setting is read at each load, so a change applies from the next level
    // loaded.
    _model->loadLevel(level, replay, UserDefault::getInstance()->getBoolForKey("PuzzleForbiddenMode", false));
    refreshLabels();
}

void PuzzleBoard::showNextLevelButton()
{
    if (isBuilt()) _nextButton->setVisible(true);
}

void PuzzleBoard::applyBoardSettings()
{
    if (!isBuilt()) return;
    const bool numbers = !UserDefault::getInstance()->getBoolForKey("HideStoneIndex", false);
    // Redraws only when the number setting changed; the click setting is copied every time.
    if (numbers != _board->showNumbers) {
        _board->setShowNumbers(numbers);
        _board->redraw();
    }
    _board->directClick = UserDefault::getInstance()->getBoolForKey("DirectClickStone", false);
}

void PuzzleBoard::onEnter()
{
    DelayInitLayer::onEnter();
    scheduleUpdate();
}

void PuzzleBoard::onExit()
{
    unscheduleUpdate();
    // The model's computer is stopped while the layer leaves, before the base class's exit.
    _model->stopComputer();
    DelayInitLayer::onExit();
}

void PuzzleBoard::update(float)
{
    if (!isBuilt()) return;
    _model->tick();
    refreshLabels();
}

void PuzzleBoard::refreshLabels()
{
    if (!isBuilt()) return;
    const bool thinking = _model->thinking();
    _thinkingLabel->setVisible(thinking);
    // The clock and the undo count hide while the computer thinks and whenever the model is not
    // running. They are updated only when shown.
    const bool clock = !thinking && _model->running();
    _timeLabel->setVisible(clock);
    _undoLabel->setVisible(clock);
    if (!clock) return;
    _timeLabel->setString(std::to_string(_model->secondsLeft()));
    // For example, one undo with a limit of 3 reads "悔棋次数1/3".
    _undoLabel->setString("悔棋次数" + std::to_string(_model->undoCount()) + "/" +
                          std::to_string(_model->level().undoLimit));
}

void PuzzleBoard::onBoardClick(uint8_t x, uint8_t y)
{
    _model->click(x, y);
    refreshLabels();
}

// The view.

void PuzzleBoard::clearCells()
{
    PuzzleBoardWidgets::clearCells(_board);
}

void PuzzleBoard::putStone(int x, int y, int colour, int number, bool played)
{
    PuzzleBoardWidgets::putStone(_board, x, y, colour, number, played);
}

void PuzzleBoard::putMark(int x, int y, int letter)
{
    PuzzleBoardWidgets::putMark(_board, x, y, letter);
}

void PuzzleBoard::setNumberOffset(int offset)
{
    PuzzleBoardWidgets::setNumberOffset(_board, offset);
}

void PuzzleBoard::setClickMask(int mask)
{
    // _board is null until initUI builds the screen, so these view calls do nothing before then.
    if (_board) _board->setClickMask(uint8_t(mask));
}

void PuzzleBoard::takeBackOne()
{
    if (!_board) return;
    _board->takeBackOne();
    playSoundEffect(kPuzzleBackSound);
}

void PuzzleBoard::showForbiddenMark(bool show, int x, int y)
{
    if (_board) _board->showForbiddenPoint(show, uint8_t(x), uint8_t(y));
}

void PuzzleBoard::showFiveLine(bool show, const tagStoneInfo& first, const tagStoneInfo& second)
{
    if (_board) _board->showFiveLine(show, first.x, first.y, second.x, second.y);
}

void PuzzleBoard::levelStarted()
{
    if (!isBuilt()) return;
    const tagPuzzleInfo& level = _model->level();
    // The star frame uses the model's star count, and the caption joins the institute's name for
    // the chapter with the level name.
    _stars->setSpriteFrame(getFrameName("star" + std::to_string(_model->stars()) + ".png"));
    _caption->setString(toUtf8String(ResourceManager::getInstituteName(level.chapter)) + " " + level.name);
    _board->setCaption(_model->forbiddenMode() ? "有禁手模式" : "无禁手模式");
    _board->playStartAnimation(9);
}

void PuzzleBoard::showAward(int type)
{
    if (onAward) onAward(type);
}

void PuzzleBoard::showToast(const std::u16string& text)
{
    QuickMessageLayer::showOn(this, text, 1.0f);
}

void PuzzleBoard::askToGiveUp(std::function<void()> yes)
{
    PuzzleBoardWidgets::askToGiveUp(*this, u"消息", u"您确定要放弃吗？", 60, std::move(yes));
}

void PuzzleBoard::setNextVisible(bool visible)
{
    if (_nextButton) _nextButton->setVisible(visible);
}

void PuzzleBoard::closeBoard()
{
    show(false);
}

void PuzzleBoard::recordLevelPassed(int chapter, int index)
{
    if (onLevelWon) onLevelWon(chapter, index);
}

void PuzzleBoard::openLevel(int index, bool retry)
{
    if (onOpenLevel) onOpenLevel(index, retry);
}

bool PuzzleBoard::hasPendingResult()
{
    // False while no owner has set the callback.
    return onHasPendingResult && onHasPendingResult();
}
