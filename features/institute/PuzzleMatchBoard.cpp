/*
 * Draws the puzzle event's free-style board and forwards everything to PuzzleMatchBoardModel. The
 * board acts as the model's view, and its callbacks pass results on to the event panel. Each
 * frame, update runs the model's tick and refreshes the countdown and thinking labels. Clicks from
 * the ChessBoard go to the model. When the board leaves the screen, onExit stops the frame updates
 * and then the computer.
 */
#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleBoardWidgets.h"

#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/institute/PuzzleEngines.h"
#include "game/board/ChessBoard.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {

constexpr uint16_t kMatchButtonSound = 8;

} // namespace

// The model holds a reference to this widget as its view, so the widget must outlive it, which
// ownership through _model ensures.
PuzzleMatchBoard::PuzzleMatchBoard()
    : _model(std::make_unique<PuzzleMatchBoardModel>(*this, std::make_unique<PuzzleFreeStyleEngine>()))
{
}

// The model stops and waits for a thinking computer before anything goes.
PuzzleMatchBoard::~PuzzleMatchBoard() = default;

void PuzzleMatchBoard::useModel(std::unique_ptr<IOfflineEngine> engine, PuzzleClock clock,
                                PuzzleMatchBoardModel::LevelSource source)
{
    // Replacing the model destroys the previous one and whatever search it was running.
    _model = std::make_unique<PuzzleMatchBoardModel>(*this, std::move(engine), std::move(clock), std::move(source));
}

void PuzzleMatchBoard::initUI()
{
    const float H = float(designHeight);
    const float cy = designCenterY;
    const float cx = PuzzleBoardWidgets::columnX();
    // The layer serves both as the screen's parent and as the board's click controller.
    _board = PuzzleBoardWidgets::buildScreen(*this, *this);

    // The first puzzle's caption is set in advance; puzzleStarted rewrites it with the real
    // number.
    _caption = createWidgetLabel("妙手解谜第1题", 24);
    _caption->setTextColor(Color4B(108, 49, 10, 255));
    _caption->setPosition(Vec2(cx, cy + 250));
    addChild(_caption, 3);
    Label* side = createWidgetLabel("黑先胜", 24);
    side->setTextColor(Color4B(141, 93, 44, 255));
    side->setPosition(Vec2(cx, cy + 180));
    addChild(side, 2);
    Sprite* line = createFrameSprite("split_line_h.png");
    // The rule spans 60% of the column: with H = 720, that is 0.6 * 582.5, about 349.5 units.
    line->setScaleX(0.6f * (1302.5f - H) / std::max(1.0f, line->getContentSize().width));
    line->setPosition(Vec2(cx, cy + 140));
    addChild(line, 2);
    Sprite* scoreBack = createFrameSprite("text_bg1.png");
    scoreBack->setPosition(Vec2(cx, cy + 60));
    addChild(scoreBack, 2);
    _scoreLabel = createWidgetLabel("当前总分 0", 24);
    _scoreLabel->setTextColor(Color4B(108, 49, 10, 255));
    _scoreLabel->setPosition(Vec2(cx, cy + 60));
    addChild(_scoreLabel, 3);
    _countdownLabel = Label::createWithBMFont("num.fnt", "120");
    // If the bitmap font cannot be created, a plain label at size 30 is used instead.
    if (!_countdownLabel) _countdownLabel = createWidgetLabel("120", 30);
    _countdownLabel->setColor(Color3B::YELLOW);
    _countdownLabel->setScale(1.5f);
    _countdownLabel->setPosition(Vec2(cx, cy - 60));
    addChild(_countdownLabel, 2);
    _thinkingLabel = createWidgetLabel("对手思考中...", 24);
    _thinkingLabel->setTextColor(Color4B(141, 93, 44, 255));
    _thinkingLabel->setPosition(Vec2(cx, 160));
    _thinkingLabel->setVisible(false);
    addChild(_thinkingLabel, 2);

    _exitButton = PuzzleBoardWidgets::createTextButton("退  出");
    _exitButton->setPosition(Vec2(cx, 110));
    _exitButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        playSoundEffect(kMatchButtonSound);
        // The model decides whether to ask before leaving.
        _model->leave();
    });
    addChild(_exitButton, 2);
}

void PuzzleMatchBoard::startEvent(const tagPuzzleMatchQuestionSet& questions, const tagPuzzleMatchInfo& info)
{
    _model->startEvent(questions, info);
    refreshLabels();
}

void PuzzleMatchBoard::onEnter()
{
    DelayInitLayer::onEnter();
    scheduleUpdate();
}

void PuzzleMatchBoard::onExit()
{
    unscheduleUpdate();
    // Frame updates stop before the search does, so tick cannot restart the computer in between.
    _model->stopComputer();
    DelayInitLayer::onExit();
}

void PuzzleMatchBoard::update(float)
{
    // Nothing is refreshed until initUI has built the labels.
    if (!isBuilt()) return;
    _model->tick();
    refreshLabels();
}

void PuzzleMatchBoard::refreshLabels()
{
    if (!isBuilt()) return;
    _countdownLabel->setString(_model->countdownText());
    // The label follows the worker's state, so it disappears on the frame after the answer is
    // taken.
    _thinkingLabel->setVisible(_model->thinking());
}

void PuzzleMatchBoard::onBoardClick(uint8_t x, uint8_t y)
{
    _model->click(x, y);
    refreshLabels();
}

void PuzzleMatchBoard::clearCells()
{
    PuzzleBoardWidgets::clearCells(_board);
}

void PuzzleMatchBoard::putStone(int x, int y, int colour, int number, bool played)
{
    PuzzleBoardWidgets::putStone(_board, x, y, colour, number, played);
}

void PuzzleMatchBoard::putMark(int x, int y, int letter)
{
    PuzzleBoardWidgets::putMark(_board, x, y, letter);
}

void PuzzleMatchBoard::setNumberOffset(int offset)
{
    PuzzleBoardWidgets::setNumberOffset(_board, offset);
}

void PuzzleMatchBoard::setClickMask(int mask)
{
    // The board may not exist yet when the model calls this.
    if (_board) _board->setClickMask(uint8_t(mask));
}

void PuzzleMatchBoard::showFiveLine(bool show, const tagStoneInfo& first, const tagStoneInfo& second)
{
    if (_board) _board->showFiveLine(show, first.x, first.y, second.x, second.y);
}

void PuzzleMatchBoard::puzzleStarted(int number)
{
    if (!isBuilt()) return;
    _caption->setString("妙手解谜第" + std::to_string(number) + "题");
    // The event board is always free-style, so its mode caption is fixed.
    _board->setCaption("无禁手模式");
}

void PuzzleMatchBoard::showAward(int type)
{
    // The award is reported to the panel rather than drawn here.
    if (onAward) onAward(type);
}

void PuzzleMatchBoard::showTotalScore(int total)
{
    if (_scoreLabel) _scoreLabel->setString("当前总分 " + std::to_string(total));
}

void PuzzleMatchBoard::askToGiveUp(std::function<void()> yes)
{
    const std::u16string title = u"妙手解谜";
    const std::u16string text = u"你确实要[放弃本次活动] 吗？";
    // The popup is queued rather than added directly, and closes on its own after 30 seconds
    // without running the callback.
    queuePopup(PuzzleBoardWidgets::giveUpQuestion(title, text, 30, std::move(yes)));
}

void PuzzleMatchBoard::closeBoard()
{
    // The board is only hidden; the panel hears about it through boardClosed.
    show(false);
}

void PuzzleMatchBoard::submitResult(uint16_t score, uint16_t timeUsed)
{
    if (onSubmit) onSubmit(score, timeUsed);
}

void PuzzleMatchBoard::boardClosed()
{
    if (onClosed) onClosed();
}
