/*
 * Stores two match preferences, each 1..3, in the user-default store and shows them as two columns
 * of three check boxes that act as radio groups. The room screen supplies the room kind and
 * whether it is shown through callbacks; while it is not shown, refresh and loadRulesText do
 * nothing. Each box touch writes its value, flushes at once and then calls onPreferenceChanged.
 * show and refresh re-read the store, and the rules button swaps between the boxes and a list
 * filled from the room kind's introduction table.
 */
#include "screens/room/FavoriteSettingPanel.h"

#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr uint16_t kFavoriteButtonSound = 8;
constexpr uint16_t kFavoriteArenaKind = 1;
const Color3B kFavoriteTitleColour(118, 74, 44);
const Color4B kFavoriteLabelColour(141, 93, 44, 255);
const Color3B kFavoriteButtonColour(108, 49, 10);
constexpr float kFavoriteRulesWidth = 640;
// Columns out of sight in the arena, which has no stakes.
constexpr float kFavoriteHiddenBoxX = 68000, kFavoriteHiddenLabelX = 75000;

} // namespace

namespace room {

int readFavorite(const char* key)
{
    UserDefault* store = UserDefault::getInstance();
    int value = store->getIntegerForKey(key, 0);
    // Writing 1 back and flushing means later reads of the store find a value rather than 0.
    if (value == 0) {
        value = 1;
        store->setIntegerForKey(key, value);
        store->flush();
    }
    return value;
}

std::u16string favoriteRuleText(int value)
{
    switch (value) {
    case 1: return u"只玩无禁规则";
    case 2: return u"只玩有禁规则";
    case 3: return u"无禁有禁都玩";
    default: return u"";
    }
}

std::u16string favoriteWagerText(int value)
{
    switch (value) {
    case 1: return u"每局注额100银两";
    case 2: return u"每局注额500银两";
    case 3: return u"每局注额2000银两";
    default: return u"";
    }
}

} // namespace room

void FavoriteSettingPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // Must come before refresh, which sets the list's visibility and the button title from this
    // flag.
    _rulesShown = false;
    if (visible) refresh();
}

void FavoriteSettingPanel::initUI()
{
    setPanelSize(Size(kWidth, kHeight));
    const float top = panelTop(), bottom = panelBottom();

    // Touches are swallowed; one released outside the frame closes the panel.
    PanelChrome chrome = smallPanelChrome("匹配喜好设置", Color4B(kFavoriteTitleColour, 255));
    // The close button shows the same picture when pressed or disabled, and it does not zoom.
    chrome.closePressed = chrome.closeDisabled = "panel_close.png";
    chrome.closeZooms = false;
    chrome.onClose = [this] { onCloseButton(); };
    _closeButton = buildChrome(chrome).close;
    _closeButton->setTag(kCloseTag);

    for (int column = 0; column < 2; ++column) {
        for (int i = 0; i < 3; ++i) {
            // Row i shows the text of value i + 1, so a box's index and its stored value differ by
            // one.
            const std::u16string text = column == 0 ? room::favoriteRuleText(i + 1) : room::favoriteWagerText(i + 1);
            Label* label = createWidgetLabel(toUtf8String(text), 24);
            label->setTextColor(kFavoriteLabelColour);
            label->setAnchorPoint(Vec2(0, 0.5f));
            addChild(label, 1);
            ui::CheckBox* box = createCheckBox("check_box_normal.png", "check_box_cross.png");
            box->setAnchorPoint(Vec2(0, 0.5f));
            // The boxes are two radio groups whatever the event.
            box->addEventListener([this, column, i](Ref*, ui::CheckBox::EventType) { onCheckBox(column, i); });
            addChild(box, 1);
            (column == 0 ? _ruleLabels : _wagerLabels)[i] = label;
            (column == 0 ? _ruleBoxes : _wagerBoxes)[i] = box;
        }
    }

    _rulesButton = createFramedButton("std_btn_4x.png");
    _rulesButton->setZoomScale(-0.1f);
    _rulesButton->setTitleFontSize(30);
    _rulesButton->setTitleColor(kFavoriteButtonColour);
    _rulesButton->setTitleText("玩法说明");
    _rulesButton->setPosition(Vec2(designCenterX, bottom + 80));
    _rulesButton->addClickEventListener([this](Ref*) { onRulesButton(); });
    addChild(_rulesButton, 1);

    auto* backing = createFrameScale9("scale9_text_bg1.png");
    backing->setContentSize(Size(660, 330));
    backing->setAnchorPoint(Vec2(0.5f, 1));
    backing->setPosition(Vec2(designCenterX, top - 90));
    addChild(backing, 1); // over the check boxes
    _rulesBacking = backing;
    _rulesList = TextListControl::create();
    _rulesList->rowWidth = kFavoriteRulesWidth;
    _rulesList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _rulesList->setBounceEnabled(true);
    _rulesList->setScrollBarEnabled(false);
    _rulesList->setContentSize(Size(kFavoriteRulesWidth, 310));
    _rulesList->setAnchorPoint(Vec2(0.5f, 1));
    _rulesList->setPosition(Vec2(designCenterX, top - 100));
    addChild(_rulesList, 1);
    // The rules view starts hidden; refresh shows it only while _rulesShown is set.
    _rulesBacking->setVisible(false);
    _rulesList->setVisible(false);

    // On the first show this runs from the build, and show then refreshes again; both return early
    // while the room is not shown.
    refresh();
}

void FavoriteSettingPanel::selectOnly(ui::CheckBox* const boxes[3], int value)
{
    // Value 2 selects box 1 and clears the others.
    if (value < 1 || value > 3) return; // an unknown value leaves the boxes
    for (int i = 0; i < 3; ++i)
        if (boxes[i]) boxes[i]->setSelected(i + 1 == value);
}

void FavoriteSettingPanel::refresh()
{
    // Returns before the controls exist and while the room screen is hidden.
    if (!isRoomShown() || !isBuilt() || !_rulesButton) return;
    const bool arena = currentRoomKind() == kFavoriteArenaKind;
    const float bottom = panelBottom();
    // Rows run top to bottom for values 1, 2 and 3.
    const float rows[3] = {bottom + 370, bottom + 290, bottom + 210};
    const float ruleBoxX = arena ? 500 : 380, ruleLabelX = arena ? 570 : 450;
    // In the arena (kind 1), the rule column moves right to x 500 and the stake column goes to the
    // far-off x values.
    const float wagerBoxX = arena ? kFavoriteHiddenBoxX : 660, wagerLabelX = arena ? kFavoriteHiddenLabelX : 730;
    for (int i = 0; i < 3; ++i) {
        _ruleBoxes[i]->setPosition(Vec2(ruleBoxX, rows[i]));
        _ruleLabels[i]->setPosition(Vec2(ruleLabelX, rows[i]));
        _wagerBoxes[i]->setPosition(Vec2(wagerBoxX, rows[i]));
        _wagerLabels[i]->setPosition(Vec2(wagerLabelX, rows[i]));
    }
    selectOnly(_ruleBoxes, room::readFavorite(room::kFavoriteRuleKey));
    // Outside the arena only, so the arena never writes a default stake through readFavorite.
    if (!arena) selectOnly(_wagerBoxes, room::readFavorite(room::kFavoriteWagerKey));
    _rulesButton->setTitleText(_rulesShown ? "收  起" : "玩法说明");
    _rulesBacking->setVisible(_rulesShown);
    _rulesList->setVisible(_rulesShown);
}

void FavoriteSettingPanel::onCheckBox(int column, int index)
{
    if (index < 0 || index > 2) return;
    ui::CheckBox* const* boxes = column == 0 ? _ruleBoxes : _wagerBoxes;
    // The selection is set here from the index whatever the event, so touching a checked box,
    // which unchecks it, checks it again.
    for (int i = 0; i < 3; ++i)
        if (boxes[i]) boxes[i]->setSelected(i == index);
    UserDefault* store = UserDefault::getInstance();
    // Stores index + 1: the third box writes 3.
    store->setIntegerForKey(column == 0 ? room::kFavoriteRuleKey : room::kFavoriteWagerKey, index + 1);
    store->flush();
    // Called after the flush, so the room's labels read the new value.
    if (onPreferenceChanged) onPreferenceChanged();
}

void FavoriteSettingPanel::onRulesButton()
{
    playSoundEffect(kFavoriteButtonSound);
    _rulesShown = !_rulesShown;
    // The list is rebuilt on every press, including the one that hides it, before refresh shows or
    // hides it.
    loadRulesText();
    refresh();
}

void FavoriteSettingPanel::onCloseButton()
{
    playSoundEffect(kFavoriteButtonSound);
    // show(false) also clears the rules view.
    show(false);
}

void FavoriteSettingPanel::loadRulesText()
{
    if (!isRoomShown() || !_rulesList) return;
    // Cleared first, so a missing table leaves the list empty.
    _rulesList->removeAll();
    // Kind 1 reads table 1; every other kind reads table 2.
    const std::string path = currentRoomKind() == kFavoriteArenaKind ? "introduction_1.csv" : "introduction_2.csv";
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    ValueVector rows;
    loadCSVFile(path, rows, true);
    // Row 0 is skipped, and rows that are not maps are passed over.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].getType() != Value::Type::MAP) continue;
        _rulesList->addItem(textItemFromRow(rows[i].asValueMap()));
    }
}
