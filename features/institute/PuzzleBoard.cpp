#include "features/institute/PuzzleBoard.h"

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
constexpr uint16_t kPuzzleMoveSound = 16;
constexpr uint16_t kPuzzleBackSound = 17;
constexpr int kPuzzleQuestionZ = 90;

} // namespace

PuzzleBoard::PuzzleBoard()
    : _model(std::make_unique<PuzzleBoardModel>(*this, std::make_unique<PuzzleFreeStyleEngine>(),
                                                std::make_unique<PuzzleRenjuEngine>()))
{
}

// The model stops and waits for a thinking computer before anything goes.
PuzzleBoard::~PuzzleBoard() = default;

void PuzzleBoard::useModel(std::unique_ptr<IOfflineEngine> freeStyle, std::unique_ptr<IOfflineEngine> renju,
                           PuzzleClock clock, PuzzleBoardModel::LevelSource source)
{
    _model = std::make_unique<PuzzleBoardModel>(*this, std::move(freeStyle), std::move(renju), std::move(clock),
                                                std::move(source));
}

void PuzzleBoard::initUI()
{
    const float H = float(designHeight);
    const float cy = designCenterY;
    const float s = (H - 80) / 720.0f;
    const float cx = (1235 + H) / 2;
    setPanelSize(Size(1280, H));
    installTouchHandlers();

    Sprite* deep = createFrameSprite("deep_bg.png");
    deep->setAnchorPoint(Vec2(0, 0));
    deep->setScaleX(1280 / std::max(1.0f, deep->getContentSize().width));
    deep->setScaleY(H / std::max(1.0f, deep->getContentSize().height));
    addChild(deep, 0);
    ui::Scale9Sprite* frame = createFrameScale9("scale9_panel_bg3.png");
    frame->setContentSize(Size(1280, H));
    frame->setPosition(Vec2(640, cy));
    addChild(frame, 0);

    _board = ChessBoard::create();
    _board->controller = this;
    _board->setBoardScale(s);
    _board->setAnchorPoint(Vec2(0, 0));
    _board->setPosition(Vec2(40, 40));
    _board->setContentSize(Size(H - 80, H - 80));
    _board->showNumbers = !UserDefault::getInstance()->getBoolForKey("HideStoneIndex", false);
    _board->directClick = UserDefault::getInstance()->getBoolForKey("DirectClickStone", false);
    _board->setClickMask(0);
    _board->redraw();
    addChild(_board, 1);

    ui::Scale9Sprite* column = createFrameScale9("scale9_panel_bg3.png");
    column->setAnchorPoint(Vec2(1, 0));
    column->setContentSize(Size(1280 - H, H - 80 * s));
    column->setPosition(Vec2(1257.5f, 40 * s));
    addChild(column, 1);

    ui::Scale9Sprite* plate = createFrameScale9("scale9_text_bg2.png");
    plate->setContentSize(Size(270, 60));
    plate->setPosition(Vec2(cx, cy + 250));
    addChild(plate, 2);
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
    if (!_timeLabel) _timeLabel = createWidgetLabel("300", 24);
    _timeLabel->setColor(Color3B::YELLOW);
    _timeLabel->setScale(1.25f);
    _timeLabel->setPosition(Vec2(cx, cy + 80));
    addChild(_timeLabel, 2);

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
    ui::Button* button = createButton("std_btn_4x.png", "", "");
    button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(30);
    button->setTitleColor(Color3B(108, 49, 10));
    button->setTitleText(title);
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.1f);
    button->setPosition(Vec2((1235 + float(designHeight)) / 2, y));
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
    const bool clock = !thinking && _model->running();
    _timeLabel->setVisible(clock);
    _undoLabel->setVisible(clock);
    if (!clock) return;
    _timeLabel->setString(std::to_string(_model->secondsLeft()));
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
    if (!_board) return;
    _board->clear();
    _board->editCells([](ChessBoardModel& m) { m.numberBase = 0; });
}

void PuzzleBoard::putStone(int x, int y, int colour, int number, bool played)
{
    if (!_board) return;
    _board->editCells([&](ChessBoardModel& m) {
        m.cells[boardIndex(x, y)] = tagBoardCell{uint8_t(colour), uint8_t(number)};
        m.moveCount = uint8_t(number);
        if (played) {
            m.lastMoveX = uint8_t(x);
            m.lastMoveY = uint8_t(y);
        }
        _board->redraw();
    });
    if (!played) return;
    playSoundEffect(kPuzzleMoveSound);
    if (!_board->model().trialMode) _board->showClickEffect(uint8_t(x), uint8_t(y));
}

void PuzzleBoard::putMark(int x, int y, int letter)
{
    if (!_board) return;
    _board->editCells([&](ChessBoardModel& m) {
        m.cells[boardIndex(x, y)] = tagBoardCell{uint8_t(letter), 255};
        _board->redraw();
    });
}

void PuzzleBoard::setNumberOffset(int offset)
{
    if (!_board) return;
    // Redrawn: the stone just laid out loses the number it was drawn with.
    _board->editCells([&](ChessBoardModel& m) {
        m.numberBase = offset;
        _board->redraw();
    });
}

void PuzzleBoard::setClickMask(int mask)
{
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
    if (QuickMessageLayer* layer = QuickMessageLayer::show(text, 1.0f)) addChild(layer, QuickMessageLayer::kZOrder);
}

void PuzzleBoard::askToGiveUp(std::function<void()> yes)
{
    PopupMessage* box = PopupMessage::create(u"消息", u"您确定要放弃吗？", 2, 60);
    if (!box) return;
    box->setCallback([yes](int result) {
        if (result == PopupMessage::kResultYes) yes();
    });
    addChild(box, kPuzzleQuestionZ);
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
    return onHasPendingResult && onHasPendingResult();
}
