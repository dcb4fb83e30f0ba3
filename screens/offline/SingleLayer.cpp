/*
 * Builds and runs the offline game screen. initUI lays out the background, board, status column,
 * settings overlay and result panel. Each frame update drives the OfflineGameController and then
 * refreshes the thinking label, clock and swap button from its state. Button taps, menu choices
 * and board clicks go to the controller, which calls back through the IOfflineGameView methods at
 * the end to draw stones, lines, titles, toasts and results. init creates the controller before
 * the delayed build, and update does nothing until isBuilt() holds.
 */
#include "screens/offline/SingleLayer.h"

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
#include "game/board/ChessBoard.h"
#include "screens/offline/IOfflineHost.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

// Text colour of body labels and of every popup menu item.
const Color3B kBodyColour(108, 49, 10);
constexpr uint16_t kButtonSound = 8;
constexpr uint16_t kBoardMoveSound = 16;
constexpr uint16_t kBackSound = 17;
// Shared by the overlay, the drop-down menus and the give-up question: above the board (1) and the
// column (2 and 3), below the result panel (1000).
constexpr int kPopupZ = 90;
constexpr float kChoiceTitleSize = 30;

// The setup box's drop-downs: a long choice shrinks short of the list arrow.
void setChoiceTitle(ui::Button* button, const char* text)
{
    setTitleBeforeListArrow(button, text, kChoiceTitleSize);
}

Label* bodyLabel(const std::string& text, float size)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(kBodyColour, 255));
    return label;
}

} // namespace

const char* SingleLayer::modeText(int mode)
{
    static const char* const kTexts[3] = {"人先下", "机器先下", "双人对弈"};
    // Any mode outside 0..2 yields an empty string instead of reading past the table, e.g. mode 3
    // gives "".
    return mode >= 0 && mode <= 2 ? kTexts[mode] : "";
}

const char* SingleLayer::levelMenuText(int level)
{
    static const char* const kTexts[5] = {"新  手", "初  级", "中  级", "高  级", "特  级"};
    // Menu entries use these short texts; the overlay button's title uses levelText below.
    return level >= 0 && level <= 4 ? kTexts[level] : "";
}

const char* SingleLayer::levelText(int level)
{
    static const char* const kTexts[5] = {"新手难度", "初级难度", "中级难度", "高级难度", "特级难度"};
    return level >= 0 && level <= 4 ? kTexts[level] : "";
}

const char* SingleLayer::ruleText(int rule)
{
    // Keyed by the rule constants rather than by index; any other value yields "".
    switch (rule) {
    case kRuleFreeStyle: return "无禁手规则";
    case kRuleFreeStyleSwap: return "无禁手一手交换";
    case kRuleRenju: return "有禁手规则";
    default: return "";
    }
}

bool SingleLayer::init()
{
    if (!DelayInitLayer::init()) return false;
    // The controller keeps a reference to this layer as its view. Because the layer owns it, the
    // controller's destructor runs when the layer goes away.
    _controller = std::make_unique<OfflineGameController>(*this);
    return true;
}

void SingleLayer::onEnter()
{
    DelayInitLayer::onEnter();
    // Frames reach the controller only while the layer is in the scene; onExit unschedules them,
    // so the clock and worker collection pause off screen.
    scheduleUpdate();
}

void SingleLayer::onExit()
{
    unscheduleUpdate();
    DelayInitLayer::onExit();
}

// --- building -----------------------------------------------------------------

void SingleLayer::initUI()
{
    // The board occupies an h-by-h square at the left; the column fills the rest of the design
    // width.
    const float h = float(designHeight);
    installTouchHandlers(); // the visible screen swallows every touch
    buildBackground(h);
    buildBoard(h);
    buildColumn(h);
    buildOverlay(h);
    _resultPanel = AwardPanel::create();
    addChild(_resultPanel, 1000);
    // Called at once so the thinking label, clock and swap button match the controller before the
    // first update.
    refreshIndicators();
}

void SingleLayer::buildBackground(float h)
{
    auto* frame = createFrameScale9("scale9_panel_bg3.png");
    frame->setContentSize(Size(kDesignWidth, h));
    frame->setPosition(Vec2(kDesignWidth / 2.f, h / 2));
    addChild(frame, 0);

    Sprite* deep = createFrameSprite("deep_bg.png");
    const Size size = deep->getContentSize();
    // A zero-sized frame would divide by zero; it is then left unscaled. Otherwise it fills the
    // design area less 8 units on each side.
    if (size.width > 0 && size.height > 0) {
        deep->setScaleX((kDesignWidth - 16) / size.width);
        deep->setScaleY((h - 16) / size.height);
    }
    deep->setPosition(Vec2(kDesignWidth / 2.f, h / 2));
    addChild(deep, 0);

    Sprite* glow = createFrameSprite("panel_bg2.png");
    const Size glowSize = glow->getContentSize();
    // Scaled so its height equals h, and centred on the board square.
    if (glowSize.width > 0 && glowSize.height > 0) glow->setScale(h / glowSize.height);
    glow->setOpacity(128);
    glow->setPosition(Vec2(h / 2, h / 2));
    addChild(glow, 0);

    const float columnLeft = h;
    auto* column = createFrameScale9("scale9_panel_bg3.png");
    column->setContentSize(Size(kDesignWidth - columnLeft - 40, h - 80));
    // Spans x from h + 20 to kDesignWidth - 20 and leaves 40 above and below. Width kDesignWidth -
    // h - 40 centred at (kDesignWidth + h - 40) / 2 + 20 puts the left edge at h + 20.
    column->setPosition(Vec2((kDesignWidth + columnLeft - 40) / 2 + 20, h / 2));
    addChild(column, 0);
}

void SingleLayer::buildBoard(float h)
{
    _board = ChessBoard::create();
    _board->controller = this;
    _board->origin = Vec2::ZERO;
    _board->setContentSize(Size(h, h));
    _board->setAnchorPoint(Vec2::ZERO);
    _board->setPosition(Vec2(40, 40));
    _board->setBoardScale((h - 80) / 720.f);
    _board->redraw();
    // The mask starts at 0; the controller changes it later through setClickMask.
    _board->setClickMask(0);
    addChild(_board, 1);
    // Must follow creation of _board: applySettings returns early while it is null.
    applySettings();
}

void SingleLayer::buildColumn(float h)
{
    // Centre line of the column widgets, 22.5 left of the column panel's centre (kDesignWidth + h)
    // / 2.
    const float c = (kDesignWidth + h - 45) / 2;

    auto* statusBg = createFrameScale9("scale9_text_bg2.png");
    statusBg->setContentSize(Size(270, 60));
    statusBg->setPosition(Vec2(c, h / 2 + 250));
    addChild(statusBg, 2);
    _statusLabel = bodyLabel("", 24);
    _statusLabel->setPosition(Vec2(c, h / 2 + 250));
    addChild(_statusLabel, 3);

    _thinkingLabel = bodyLabel("对手思考中...", 24);
    _thinkingLabel->setPosition(Vec2(c, h / 2 + 130));
    addChild(_thinkingLabel, 3);

    _clockIcon = createFrameSprite("time.png");
    _clockIcon->setPosition(Vec2(c - 65, h / 2 + 130));
    addChild(_clockIcon, 3);
    _clockLabel = Label::createWithBMFont("num.fnt", "30");
    // If the bitmap font cannot be loaded, create returns null and a widget label is used instead.
    if (!_clockLabel) _clockLabel = createWidgetLabel("30", 30);
    _clockLabel->setColor(Color3B(255, 255, 0));
    _clockLabel->setScale(1.25f);
    _clockLabel->setPosition(Vec2(c, h / 2 + 130));
    addChild(_clockLabel, 3);

    makeButton("std_btn_4x.png", "新  局", 30, kNewGameButton)->setPosition(Vec2(c, h / 2 + 40));
    makeButton("std_btn_4x.png", "悔  棋", 30, kUndoButton)->setPosition(Vec2(c, h / 2 - 40));
    makeButton("std_btn_4x.png", "交  换", 30, kSwapButton)->setPosition(Vec2(c, h / 2 - 120));
    ui::Button* settings = makeButton("common_setting.png", "", 0, kSettingsButton);
    settings->setPosition(Vec2(1100, 120));
    settings->setScale(0.8f);
    ui::Button* back = makeButton("common_back.png", "", 0, kBackButton);
    back->setPosition(Vec2(1180, 120));
    back->setScale(0.8f);
    // Adds tags kNewGameButton..kBackButton (1..5), relying on the enum order. The overlay's
    // buttons have later tags and go into _overlay instead.
    for (int tag = kNewGameButton; tag <= kBackButton; ++tag) addChild(_buttons[tag], 3);
}

void SingleLayer::buildOverlay(float h)
{
    _overlay = AboveLayer::create();
    _overlay->setContentSize(Size(kDesignWidth, h));
    _overlay->setVisible(false);
    addChild(_overlay, kPopupZ);

    auto* panel = createFrameScale9("scale9_panel_bg2.png");
    panel->setContentSize(Size(380, 480));
    panel->setPosition(Vec2(640, h / 2));
    _overlay->addChild(panel, 0);
    auto* inner = createFrameScale9("scale9_bg3.png");
    inner->setContentSize(Size(320, 280));
    inner->setPosition(Vec2(640, h / 2 + 10));
    _overlay->addChild(inner, 1);
    Sprite* titleBg = createFrameSprite("title_bg2.png");
    titleBg->setPosition(Vec2(640, h / 2 + 220));
    _overlay->addChild(titleBg, 1);
    Label* title = createWidgetLabel("对局设置", 26);
    title->setPosition(Vec2(640, h / 2 + 220));
    _overlay->addChild(title, 2);

    const struct {
        int tag;
        const char* text;
        float y;
    } choices[] = {{kModeButton, modeText(0), h / 2 + 100},
                   {kLevelButton, levelText(0), h / 2 + 10},
                   {kRuleButton, ruleText(kRuleFreeStyle), h / 2 - 80}};
    for (const auto& choice : choices) {
        ui::Button* button = makeButton("std_btn_6x.png", choice.text, kChoiceTitleSize, choice.tag);
        button->setScale(0.9f);
        button->setPosition(Vec2(640, choice.y));
        Sprite* mark = createFrameSprite("button_list.png");
        mark->setName(kListArrowName);
        const Size size = button->getContentSize();
        // The arrow sits 32 from the button's right edge, vertically centred.
        mark->setPosition(Vec2(size.width - 32, size.height / 2));
        button->addChild(mark, 5);
        // Set after the arrow is in place, since the title is fitted short of it.
        setChoiceTitle(button, choice.text);
        _overlay->addChild(button, 2);
    }
    ui::Button* ok = makeButton("std_button_yes.png", "", 0, kOkButton);
    ok->setPosition(Vec2(550, h / 2 - 180));
    ok->setScale(0.7f);
    _overlay->addChild(ok, 2);
    ui::Button* cancel = makeButton("std_button_no.png", "", 0, kCancelButton);
    cancel->setPosition(Vec2(730, h / 2 - 180));
    cancel->setScale(0.7f);
    _overlay->addChild(cancel, 2);
}

ui::Button* SingleLayer::makeButton(const std::string& frame, const std::string& title, float titleSize, int tag)
{
    // Single image from the sprite atlas, with no pressed or disabled image.
    ui::Button* button =
        ui::Button::create(ResourceManager::getFrameName(frame), "", "", ui::Widget::TextureResType::PLIST);
    button->setPressedActionEnabled(true);
    button->setTag(tag);
    // An empty title leaves an icon-only button with no font set.
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(titleSize);
        button->setTitleText(title);
    }
    button->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
        // Only ENDED calls onButton, so each tap acts once; began, moved and cancelled events are
        // ignored.
        if (type == ui::Widget::TouchEventType::ENDED) onButton(tag);
    });
    // Indexed by tag. The array holds kCancelButton + 1 entries, so slot 0 stays null.
    _buttons[tag] = button;
    return button;
}

ui::Button* SingleLayer::getButton(int tag) const
{
    // Tags outside 1..kCancelButton, 0 included, give nullptr instead of an out-of-range read.
    return tag >= kNewGameButton && tag <= kCancelButton ? _buttons[tag] : nullptr;
}

void SingleLayer::applySettings()
{
    if (!_board) return;
    // A missing key reads as false, so stone numbers show unless "HideStoneIndex" is set.
    const bool showNumbers = !UserDefault::getInstance()->getBoolForKey("HideStoneIndex");
    // The board is touched only when the setting differs from its current one.
    if (showNumbers != _board->showNumbers) _board->setShowNumbers(showNumbers);
    _board->directClick = UserDefault::getInstance()->getBoolForKey("DirectClickStone");
}

// --- frames and input -----------------------------------------------------------

void SingleLayer::update(float)
{
    // The build may come after the first frames; until then the labels used by refreshIndicators
    // are null.
    if (!isBuilt()) return;
    _controller->frame();
    refreshIndicators();
}

void SingleLayer::refreshIndicators()
{
    // Uses computerBusy, not computerThinking, so the label stays up until the frame has collected
    // the worker, not only while it searches.
    const bool busy = _controller->computerBusy();
    _thinkingLabel->setVisible(busy);
    const bool clock = _controller->clockShown();
    _clockIcon->setVisible(clock);
    _clockLabel->setVisible(clock);
    if (clock) _clockLabel->setString(intToString(_controller->clockSecondsLeft()));
    _buttons[kSwapButton]->setVisible(_controller->swapOffered());
}

void SingleLayer::onButton(int tag)
{
    playSoundEffect(kButtonSound);
    switch (tag) {
    case kNewGameButton:
        // The game's mode may have changed by a swap since it was chosen.
        setChoiceTitle(_buttons[kModeButton], modeText(_controller->mode()));
        _overlay->setVisible(true);
        break;
    case kCancelButton: _overlay->setVisible(false); break;
    case kModeButton:
    case kLevelButton:
    case kRuleButton: openMenu(tag); break;
    case kOkButton:
        _overlay->setVisible(false);
        // The overlay's menus already passed mode, level and rule to the controller, so start uses
        // them.
        _controller->start();
        break;
    case kUndoButton: _controller->undo(); break;
    case kSwapButton: _controller->swap(); break;
    case kBackButton:
        // askToGiveUp is false only when no game runs; Back then leaves at once. Otherwise the
        // question decides, through onBack.
        if (!askToGiveUp()) _controller->leave();
        break;
    case kSettingsButton:
        // Without a handler from the owner the settings button does nothing.
        if (openSettings) openSettings();
        break;
    default: break;
    }
}

void SingleLayer::openMenu(int tag)
{
    PopupMenu* menu = PopupMenu::create();
    if (tag == kModeButton) {
        // Item ids equal the mode, level or rule values, so the callback hands the chosen id
        // unchanged to chooseMode, chooseLevel or chooseRule.
        for (int mode = 0; mode <= 2; ++mode)
            menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, modeText(mode), mode, kBodyColour);
        menu->setCallback([this](int chosen) { onModeMenu(chosen); });
    } else if (tag == kLevelButton) {
        for (int level = 0; level <= 4; ++level)
            menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, levelMenuText(level), level, kBodyColour);
        menu->setCallback([this](int chosen) { onLevelMenu(chosen); });
    } else {
        for (int rule : {kRuleFreeStyle, kRuleFreeStyleSwap, kRuleRenju})
            menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, ruleText(rule), rule, kBodyColour);
        menu->setCallback([this](int chosen) { onRuleMenu(chosen); });
    }
    menu->openUnder(_buttons[tag]);
    // Added after the overlay at the same z, so it draws above it.
    addChild(menu, kPopupZ);
}

void SingleLayer::onModeMenu(int tag)
{
    // The title changes only when the controller accepts the value; a rejected one leaves it as it
    // was.
    if (_controller->chooseMode(tag) && _buttons[kModeButton]) setChoiceTitle(_buttons[kModeButton], modeText(tag));
}

void SingleLayer::onLevelMenu(int tag)
{
    if (_controller->chooseLevel(tag) && _buttons[kLevelButton]) setChoiceTitle(_buttons[kLevelButton], levelText(tag));
}

void SingleLayer::onRuleMenu(int tag)
{
    if (_controller->chooseRule(tag) && _buttons[kRuleButton]) setChoiceTitle(_buttons[kRuleButton], ruleText(tag));
}

bool SingleLayer::askToGiveUp()
{
    if (!_controller->running()) return false;
    // A second Back tap while the question is open asks nothing more and still keeps the game.
    if (_giveUpQuestionOpen) return true;
    PopupMessage* question = PopupMessage::create(u"消息", u"您确定要放弃本局吗？", 2, 60);
    // If the popup cannot be made, Back does nothing and the game goes on.
    if (!question) return true;
    _giveUpQuestionOpen = true;
    question->setCallback([this](int result) {
        _giveUpQuestionOpen = false;
        // Only a yes leaves; any other answer just closes the question.
        if (result == PopupLayer::kResultYes) onBack();
    });
    addChild(question, kPopupZ);
    return true;
}

void SingleLayer::onBack()
{
    _controller->leave();
}

void SingleLayer::onBoardClick(uint8_t x, uint8_t y)
{
    _controller->boardClick(x, y);
}

// --- what the controller shows ----------------------------------------------------

void SingleLayer::startBoard()
{
    _board->clear();
    _board->playStartAnimation(9);
}

void SingleLayer::drawStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number)
{
    ChessBoardModel& model = _board->model();
    // Writes straight into the board model, then sets the last move and the move count from
    // number.
    model.cells[boardIndex(x, y)] = tagBoardCell{colour, number};
    model.lastMoveX = x;
    model.lastMoveY = y;
    _board->setMoveCount(number);
    playSoundEffect(kBoardMoveSound);
    // The click effect is skipped when the model is in trial mode.
    if (!model.trialMode) _board->showClickEffect(x, y);
}

void SingleLayer::takeBackStone(bool withSound)
{
    _board->takeBackOne();
    if (withSound) playSoundEffect(kBackSound);
}

void SingleLayer::clearBoard()
{
    _board->clear();
}

void SingleLayer::setClickMask(uint8_t mask)
{
    _board->setClickMask(mask);
}

void SingleLayer::showFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    _board->showFiveLine(true, x1, y1, x2, y2);
}

void SingleLayer::showForbiddenPoint(uint8_t x, uint8_t y)
{
    _board->showForbiddenPoint(true, x, y);
}

void SingleLayer::showTitle(const std::string& status, const std::string& caption)
{
    _statusLabel->setString(status);
    _board->setCaption(caption);
}

void SingleLayer::showResult(GameResult result)
{
    // In the main scene the plaza's popup announces it, before login our own.
    AwardPanel* panel = _resultPanel;
    IOfflineHost* host = offlineHost();
    if (host && host->isMainSceneUp()) {
        if (AwardPanel* shared = host->mainSceneAwardPanel()) panel = shared;
    }
    panel->showAward(static_cast<uint32_t>(result), 0);
    panel->show(true);
}

void SingleLayer::showToast(const std::u16string& text, float seconds)
{
    QuickMessageLayer::showOn(this, text, seconds);
}

void SingleLayer::playSound(uint16_t index)
{
    playSoundEffect(index);
}

void SingleLayer::leaveScreen()
{
    show(false);
    // With the main scene up, hiding the layer is enough. Before login onLeave returns the owner
    // to its own form, if it is set.
    const bool mainSceneUp = offlineHost() && offlineHost()->isMainSceneUp();
    if (!mainSceneUp && onLeave) onLeave();
}
