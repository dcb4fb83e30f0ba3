// The rule settings popup's widgets: built from the layout on the first
// show, redrawn from the model's controls after every check, and its menus
// and number entries, whose choices carry the table id read at the press.

#include "screens/table/RuleOptionPanel.h"

#include "common/ITableRoom.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "screens/table/TableLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color3B kRulePanelBrown(108, 49, 10);
// Number of seconds after which a refusal box closes by itself; it is passed to
// PopupMessage::create in showRefusal.
constexpr uint32_t kRulePanelPopupSeconds = 30;
// Refusals, and number entries when no table is set, are added at z 200, above the menus at 190,
// so a refusal shown while a menu is open draws over that menu.
constexpr int kRulePanelPopupZ = 200;
constexpr int kRulePanelMenuZ = 190;
// Sound id played at the end of every button touch, before the button is dispatched, so it plays
// even for the help button when its rule has no page.
constexpr uint16_t kRulePanelButtonSound = 8;
// The name box's length cap, the same 39 that the model's setName keeps to.
constexpr size_t kRulePanelNameLength = 39;
constexpr float kRulePanelTitleSize = 30;
constexpr float kRulePanelArrowGap = 8;

// Builds a 0.8-scaled plist button placed at `at`. It gets a brown 30-point title only when
// `title` is not null, and the widget font only if that file exists. When arrowX is above 0 it
// also gets a list arrow whose centre sits arrowX right of the button's centre. The help button
// passes a null title and 0, so it is a plain picture.
Button* rulePanelButton(const char* frame, const char* title, const Vec2& at, float arrowX)
{
    auto* button = Button::create(getFrameName(frame), "", "", Widget::TextureResType::PLIST);
    button->setScale(0.8f);
    button->setPressedActionEnabled(true);
    if (title) {
        if (FileUtils::getInstance()->isFileExist(kWidgetFont)) button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(kRulePanelTitleSize);
        button->setTitleColor(kRulePanelBrown);
        button->setTitleText(title);
    }
    if (arrowX > 0) {
        rimButtonTitle(button);
        Sprite* arrow = createFrameSprite("button_list.png");
        arrow->setName(kListArrowName);
        const Size size = button->getContentSize();
        // Example: a button 200 wide and 60 high with arrowX 110 puts the arrow at (210, 30), past
        // its right edge before the 0.8 scale.
        arrow->setPosition(Vec2(size.width / 2 + arrowX, size.height / 2));
        button->addChild(arrow, 1);
    }
    button->setPosition(at);
    return button;
}

Label* rulePanelLabel(const char* text, const Vec2& at, float size)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(kRulePanelBrown, 255));
    // Left anchor: the label's left edge sits at `at`, centred on its vertical position.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    return label;
}

// Disabled buttons are dimmed and take no touch.
void rulePanelEnable(Button* button, bool enabled)
{
    // Tolerates a null button.
    if (!button) return;
    button->setEnabled(enabled);
    // setEnabled only stops touches; setBright(false) is what dims the button.
    button->setBright(enabled);
}

void rulePanelTitle(Button* button, const std::u16string& title)
{
    // Converts the model's UTF-16 title to UTF-8 and sets it before the list arrow, 8 apart at 30
    // points.
    setTitleBeforeListArrow(button, toUtf8String(title), kRulePanelTitleSize, kRulePanelArrowGap);
}

} // namespace

// Two-phase creation: a failed init deletes the object, and a failed nothrow new yields null,
// which delete ignores. The panel returned is autoreleased.
RuleOptionPanel* RuleOptionPanel::create()
{
    auto* panel = new (std::nothrow) RuleOptionPanel();
    if (panel && panel->init()) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

// The panel is its own model's host through the private IRuleOptionHost base. The model only
// stores the reference while being built, so no host call runs before the panel is complete.
RuleOptionPanel::RuleOptionPanel() : _model(*this)
{
}

bool RuleOptionPanel::init()
{
    // Only the size and the touch listener are set up here; the widgets come later in initUI, so
    // every widget pointer stays null until then.
    if (!DelayInitLayer::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    auto* touch = EventListenerTouchOneByOne::create();
    // Swallowing touches that onTouchBegan claims keeps them from reaching the table beneath. The
    // moved and ended handlers do nothing.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = DelayInitLayer::emptyTouchHandler;
    touch->onTouchEnded = DelayInitLayer::emptyTouchHandler;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

// Claims a touch only while the panel and every ancestor are visible and the point lies in the
// panel's box in parent space. The box is taken as the position plus the content size, so the
// position is treated as its lower-left corner.
bool RuleOptionPanel::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible() || !getParent()) return false;
    for (Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    const Vec2 at = getParent()->convertToNodeSpace(touch->getLocation());
    const Vec2 origin = getPosition();
    const Size size = getContentSize();
    return at.x >= origin.x && at.x <= origin.x + size.width && at.y >= origin.y && at.y <= origin.y + size.height;
}

void RuleOptionPanel::initUI()
{
    const struct {
        float y, h;
    } sections[] = {{490, 145}, {230, 260}, {90, 140}};
    for (const auto& section : sections) {
        Scale9Sprite* frame = createFrameScale9("scale9_bg1.png");
        frame->setContentSize(Size(820, section.h));
        frame->setAnchorPoint(Vec2::ZERO);
        frame->setPosition(Vec2(30, section.y));
        addChild(frame, 1);
    }
    // The frame fills the panel's own box, wherever the table puts it; the
    // frame alone stands under the sections, the ribbon among them.
    setPanelSize(Size(kWidth, kHeight));
    PanelChrome chrome;
    chrome.title = "规则设定";
    chrome.titleColour = Color4B(kRulePanelBrown, 255);
    chrome.ribbon = TitleRibbon::Narrow;
    chrome.framePicture = "scale9_panel_bg3.png";
    chrome.centre = Vec2(kWidth / 2, kHeight / 2);
    chrome.ribbonZ = 1;
    chrome.titleZ = 2;
    // No close picture, so only OK and Cancel close the panel.
    chrome.closePicture.clear();
    chrome.outside = OutsideTouch::Own;
    buildChrome(chrome);

    // Every button gets its tag (0 unless given), routes its touches to onButton and sits at z 2,
    // above the frames and the ribbon.
    auto add = [this](Button* button, int tag = 0) {
        button->setTag(tag);
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButton(sender, type); });
        addChild(button, 2);
        return button;
    };
    _mode = add(rulePanelButton("std_btn_6x.png", "模式", Vec2(220, 590), 110));
    _rule = add(rulePanelButton("std_btn_8x.png", "规则", Vec2(440, 590), 160));
    // Left-anchored so that the rule button, like the name box below it, starts at x 440.
    _rule->setAnchorPoint(Vec2(0, 0.5f));
    _help = add(rulePanelButton("std_button_help.png", nullptr, Vec2(780, 590), 0));
    _opening = add(rulePanelButton("std_btn_6x.png", "猜先开局", Vec2(220, 530), 110));

    // EditBox::create may fail; _name then stays null, and redraw and editBoxReturn check for
    // that.
    _name = EditBox::create(Size(303, 56), createFrameScale9("scale9_text_bg1.png"));
    if (_name) {
        _name->setAnchorPoint(Vec2(0, 0.5f));
        _name->setPosition(Vec2(440, 530));
        _name->setInputMode(EditBox::InputMode::SINGLE_LINE);
        _name->setReturnType(EditBox::KeyboardReturnType::DONE);
        _name->setFont(kWidgetFont, 24);
        _name->setFontColor(kRulePanelBrown);
        _name->setPlaceholderFont(kWidgetFont, 24);
        _name->setPlaceholderFontColor(Color3B(128, 128, 128));
        _name->setPlaceHolder("自定义桌名:");
        _name->setMaxLength(int(kRulePanelNameLength));
        _name->setDelegate(this);
        addChild(_name, 2);
    }

    const char* kinds[] = {"加秒制", "读秒制", "包干制"};
    // The kind codes index _timeBoxes, which has three slots, so they must be 0 to 2. Rows run
    // downward from y 390: increment, byo-yomi, main only.
    const int kindCodes[] = {kTimeIncrement, kTimeByoyomi, kTimeMainOnly};
    for (int i = 0; i < 3; ++i) {
        const float y = 390 - 60.0f * i;
        addChild(rulePanelLabel(kinds[i], Vec2(120, y), 24), 2);
        CheckBox* box = createCheckBox("check_box_normal.png", "check_box_cross.png");
        box->setPosition(Vec2(80, y));
        box->setTag(kindCodes[i]);
        box->addEventListener([this](Ref* sender, CheckBox::EventType type) { onCheckBox(sender, int(type)); });
        addChild(box, 2);
        _timeBoxes[size_t(kindCodes[i])] = box;
    }
    // Matches the default RuleOptionControls::timeBox of 2; the redraw at the end of initUI then
    // sets the state the model holds.
    _timeBoxes[kTimeIncrement]->setSelected(true);
    // The number buttons start untitled; redraw fills in their titles. Seconds sits on the
    // increment row, byo-yomi on its own row, and moves to its right.
    _mainTime = add(rulePanelButton("std_btn_6x.png", "", Vec2(360, 450), 110));
    _seconds = add(rulePanelButton("std_btn_6x.png", "", Vec2(360, 390), 110));
    _byoyomi = add(rulePanelButton("std_btn_6x.png", "", Vec2(360, 330), 110));
    _moves = add(rulePanelButton("std_btn_6x.png", "", Vec2(670, 330), 110));

    // Index i matches kOptionBits: 0x01, 0x10, 0x04, 0x08. Each label sits 40 to the right of its
    // box, and each box is tagged 100 plus its index.
    const char* options[] = {"双方协议不使用辅助工具", "悔棋次数上限为3（默认20）", "不允许旁观者公共聊天",
                             "不允许旁观者竞猜"};
    const float optionX[] = {80, 500, 80, 500};
    for (int i = 0; i < 4; ++i) {
        _optionLabels[size_t(i)] = rulePanelLabel(options[i], Vec2(optionX[i] + 40, 160), 24);
        addChild(_optionLabels[size_t(i)], 2);
        CheckBox* box = createCheckBox("check_box_normal.png", "check_box_cross.png");
        box->setPosition(Vec2(optionX[i], 160));
        box->setTag(100 + i);
        box->addEventListener([this](Ref* sender, CheckBox::EventType type) { onCheckBox(sender, int(type)); });
        addChild(box, 2);
        _optionBoxes[size_t(i)] = box;
    }
    // 0x01 and 0x08 share their places with the two shown options.
    for (int hidden : {0, 3}) {
        _optionLabels[size_t(hidden)]->setVisible(false);
        _optionBoxes[size_t(hidden)]->setVisible(false);
    }

    // OK on the right at 560 and Cancel on the left at 320, tagged so that onButton can pass
    // kOkTag or kCancelTag.
    _ok = add(Button::create(getFrameName("std_button_yes.png"), getFrameName("std_button_yes_selected.png"), "",
                             Widget::TextureResType::PLIST),
              kOkTag);
    _ok->setScale(0.8f);
    _ok->setPosition(Vec2(560, 55));
    _cancel = add(Button::create(getFrameName("std_button_no.png"), getFrameName("std_button_no_selected.png"), "",
                                 Widget::TextureResType::PLIST),
                  kCancelTag);
    _cancel->setScale(0.8f);
    _cancel->setPosition(Vec2(320, 55));

    // onBuilt runs before the first redraw, so a four-player room's starting mode is already in
    // that first redraw.
    _model.onBuilt();
    redraw();
}

void RuleOptionPanel::setRuleBlock(const TableRuleBlock& block, bool userMatchRoom)
{
    _model.setRuleBlock(block, userMatchRoom);
    // Before the panel is built only the model takes the block; the redraw at the end of initUI
    // shows it.
    if (isBuilt()) redraw();
}

void RuleOptionPanel::refresh()
{
    // The model's checks may refuse and show a refusal box through the host before the controls
    // are redrawn.
    _model.refresh();
    redraw();
}

void RuleOptionPanel::redraw()
{
    // _ok is among the last widgets made in initUI, so once it is set the buttons and check boxes
    // exist. _name can still be null and is checked below.
    if (!_ok) return; // not built yet
    const RuleOptionControls& c = _model.controls();
    rulePanelTitle(_mode, c.modeTitle);
    rulePanelTitle(_rule, c.ruleTitle);
    rulePanelTitle(_opening, c.openingTitle);
    rulePanelTitle(_mainTime, c.mainTitle);
    rulePanelTitle(_seconds, c.secondsTitle);
    rulePanelTitle(_byoyomi, c.byoyomiTitle);
    rulePanelTitle(_moves, c.movesTitle);
    rulePanelEnable(_rule, c.ruleEnabled);
    rulePanelEnable(_opening, c.openingEnabled);
    rulePanelEnable(_mainTime, c.mainEnabled);
    rulePanelEnable(_seconds, c.secondsEnabled);
    rulePanelEnable(_byoyomi, c.byoyomiEnabled);
    rulePanelEnable(_moves, c.movesEnabled);
    // A timeBox of -1 clears all three boxes.
    for (int kind = 0; kind < 3; ++kind) _timeBoxes[size_t(kind)]->setSelected(c.timeBox == kind);
    for (int i = 0; i < 4; ++i) {
        _optionBoxes[size_t(i)]->setSelected(c.optionSelected[i]);
        // All four option boxes share one enabled flag.
        _optionBoxes[size_t(i)]->setEnabled(c.optionsEnabled);
    }
    if (_name) {
        _name->setEnabled(c.nameEnabled);
        // An empty name leaves the box's current text in place rather than clearing it.
        if (!c.name.empty()) _name->setText(toUtf8String(c.name).c_str());
    }
}

void RuleOptionPanel::onButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a touch that ends on the button acts.
    if (type != Widget::TouchEventType::ENDED) return;
    playSoundEffect(kRulePanelButtonSound);
    if (sender == _ok || sender == _cancel) {
        // OK and Cancel both run the checks first, so the result callback and ruleBlock() see a
        // checked block.
        refresh();
        const int tag = sender == _ok ? int(kOkTag) : int(kCancelTag);
        // The table may act on the block; the panel hides either way.
        retain();
        if (_resultCallback) _resultCallback(tag);
        show(false);
        release();
    } else if (sender == _opening) {
        openMenu(RuleOptionModel::Menu::Opening);
    } else if (sender == _mode) {
        openMenu(RuleOptionModel::Menu::Mode);
    } else if (sender == _rule) {
        openMenu(RuleOptionModel::Menu::Rule);
    } else if (sender == _help) {
        const int page = RuleOptionModel::helpPage(_model.block().rule);
        // Page 0 means the rule has no help page; without a table nothing opens either.
        if (page != 0 && _table) _table->openHelpPage(page);
    } else if (sender == _mainTime) {
        openNumber(RuleOptionModel::Number::MainMinutes);
    } else if (sender == _byoyomi) {
        openNumber(RuleOptionModel::Number::ByoyomiMinutes);
    } else if (sender == _moves) {
        openNumber(RuleOptionModel::Number::MovesPerPeriod);
    } else if (sender == _seconds) {
        openNumber(RuleOptionModel::Number::SecondsPerMove);
    }
}

void RuleOptionPanel::openMenu(RuleOptionModel::Menu menu)
{
    PopupMenu* popup = PopupMenu::create();
    if (!popup) return;
    // The model gives (title, tag) pairs; the chosen tag comes back through the callback.
    for (const auto& [title, tag] : _model.menuItems(menu))
        popup->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, toUtf8String(title), tag, kRulePanelBrown);
    popup->openUnder(menu == RuleOptionModel::Menu::Opening    ? _opening
                         : menu == RuleOptionModel::Menu::Mode ? _mode
                                                               : _rule);
    // The table id is read when the button is pressed, not when the item is chosen, so the model's
    // mayApplyChoice can drop a choice once the player has left that table.
    const uint16_t table = tableId();
    popup->setCallback([this, table, menu](int tag) {
        _model.chooseMenuItem(table, menu, tag);
        redraw();
    });
    // Added to the panel's parent so that the menu lies over the panel within the window.
    popupParent()->addChild(popup, kRulePanelMenuZ);
}

void RuleOptionPanel::openNumber(RuleOptionModel::Number number)
{
    const RuleOptionModel::NumberEntry entry = _model.numberEntry(number);
    // Clamps the start into [min, max]. For example, with min 1 and max 60 a start of 0 becomes 1
    // and a start of 90 becomes 60.
    const uint32_t start = entry.start < entry.min ? entry.min : entry.start > entry.max ? entry.max : entry.start;
    PopupNumberEdit* popup = PopupNumberEdit::create(entry.prompt, entry.min, entry.max, start, false, 1);
    if (!popup) return;
    const uint16_t table = tableId();
    popup->setCallback([this, table, number, popup](int result) {
        // The entered value is read from the popup when the callback runs; the result code goes to
        // the model as it is.
        _model.chooseNumber(table, number, result, popup->value);
        redraw();
    });
    showPopup(popup);
}

void RuleOptionPanel::onCheckBox(Ref* sender, int eventType)
{
    // `selected` matters only for the option boxes; a time box's own toggle is ignored.
    const bool selected = eventType == int(CheckBox::EventType::SELECTED);
    for (int kind = 0; kind < 3; ++kind) {
        if (sender != _timeBoxes[size_t(kind)]) continue;
        _model.clickTimeKind(uint8_t(kind));
        const RuleOptionControls& c = _model.controls();
        // All three time boxes are reset from the model, undoing a box's own toggle where the
        // model disagrees. Only the seconds, byo-yomi and moves buttons are re-enabled here; no
        // full redraw runs.
        for (int other = 0; other < 3; ++other) _timeBoxes[size_t(other)]->setSelected(c.timeBox == other);
        rulePanelEnable(_seconds, c.secondsEnabled);
        rulePanelEnable(_byoyomi, c.byoyomiEnabled);
        rulePanelEnable(_moves, c.movesEnabled);
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (sender == _optionBoxes[size_t(i)]) _model.clickOption(i, selected);
}

void RuleOptionPanel::editBoxReturn(EditBox* editBox)
{
    if (editBox != _name) return;
    // The name reaches the model only on return, not per keystroke; the model cuts it to 39 UTF-16
    // units.
    _model.setName(toWideString(editBox->getText()));
}

// ---- The table and the room as the model sees them ----

uint16_t RuleOptionPanel::tableId() const
{
    // 0xFFFF without a table, the same value myChairId gives when not seated.
    return _table ? _table->getTableId() : uint16_t(0xFFFF);
}

Node* RuleOptionPanel::popupParent()
{
    // Over the panel in the window: they go with the window should it close.
    return getParent() ? getParent() : this;
}

// Without a table the popup goes straight onto the parent at z 200.
void RuleOptionPanel::showPopup(PopupLayer* popup)
{
    // The window queues it with the main scene's popups and takes it away
    // should the window close first.
    if (_table)
        _table->queuePopup(popup);
    else
        popupParent()->addChild(popup, kRulePanelPopupZ);
}

bool RuleOptionPanel::chairOccupied(int chair) const
{
    // False with no table or a chair outside 0 to 3.
    return _table && chair >= 0 && chair < 4 && _table->model().userManager().ChairUser(uint16_t(chair)) != nullptr;
}

uint16_t RuleOptionPanel::myChairId() const
{
    return _table ? _table->getMyChairId() : uint16_t(0xFFFF);
}

bool RuleOptionPanel::mayApplyChoice(uint16_t table) const
{
    ITableRoom* room = _table ? _table->model().room() : nullptr;
    // With no table or no room this is false, so a deferred choice is dropped.
    return room && room->isRoomShown() && room->isSeatedAtTable(table);
}

void RuleOptionPanel::showRefusal(const std::u16string& text)
{
    // One OK button and a 30-second close; if creation fails, nothing is shown.
    if (PopupMessage* popup = PopupMessage::create(u"消息", text, 1, kRulePanelPopupSeconds)) showPopup(popup);
}

void RuleOptionPanel::maskWords(std::u16string& text) const
{
    // Filters in place through the shared resource manager.
    ResourceManager::getInstance()->maskFilteredWords(text);
}
