/*
 * Runs a popup that lists items in a horizontal scroll row and acts on a tapped item according to
 * the mode it was opened in. open() resets mode, target, match values and the row, so it must come
 * before the addItem calls that fill the row. A tap on an item the store panel reports as not
 * owned offers the store instead. Otherwise, present, room gift and match modes ask for a count
 * and send a give or flower request. Loudspeaker mode asks for text and sends it through
 * roomRequest, and rename mode hides the panel and calls askNewGameName.
 */
#include "features/store/UsePropertyPanel.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/StoreCatalogue.h"
#include "features/store/StorePanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/WidgetParts.h"

#include <string>

using namespace cocos2d;

namespace {

// The title and every item name share this colour.
const Color4B kStripNameColour(108, 49, 10, 255);
const Color3B kStripOwnedColour(0, 200, 0);
// An item's count label is green when its count is at least 1 and red when it is 0.
const Color3B kStripMissingColour(255, 0, 0);

// A small popup with its bare title near the top.
PanelChrome stripChrome()
{
    PanelChrome chrome = smallPopupChrome("scale9_panel_bg3.png", Vec2(30, 30));
    chrome.title = "使用道具";
    chrome.titleColour = kStripNameColour;
    chrome.titleSize = 20;
    chrome.ribbonDrop = 24;
    chrome.titleBelowRibbon = 0;
    chrome.titleZ = 2;
    // The close button uses one picture for its normal, pressed and disabled states.
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    return chrome;
}

} // namespace

void UsePropertyPanel::initUI()
{
    setPanelSize(Size(560, UsePropertyRules::kPanelHeight));

    _chrome = buildChrome(stripChrome());

    _row = ui::ScrollView::create();
    _row->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    _row->setContentSize(Size(500, UsePropertyRules::kRowHeight));
    _row->setInnerContainerSize(Size(500, UsePropertyRules::kRowHeight));
    _row->setBounceEnabled(false);
    _row->setScrollBarEnabled(false);
    // With this anchor, placeFrame positions the row's bottom centre 30 units above the panel
    // bottom.
    _row->setAnchorPoint(Vec2(0.5f, 0));
    addChild(_row, 3);
    placeFrame();
}

void UsePropertyPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // Hiding clears the target, so a tap in a target mode does nothing until open() sets a target
    // again.
    if (!visible) _target = 0;
}

void UsePropertyPanel::placeFrame()
{
    // Before the chrome is built there is nothing to place, so this call is a no-op.
    if (!_chrome.frame) return;
    placeChrome(_chrome, stripChrome());
    _row->setPosition(Vec2(designCenterX, panelBottom() + 30));
}

void UsePropertyPanel::open(Mode mode, uint32_t target)
{
    // If the layer is not built yet, showing and then hiding it runs its build so that _row exists
    // before it is cleared, and the panel still ends up hidden.
    if (!isBuilt()) {
        show(true);
        show(false);
    }
    _mode = mode;
    // Only modes that need a target keep one; the others store 0.
    _target = UsePropertyRules::needsTarget(mode) ? target : 0;
    _matchValue = 0;
    _matchValue2 = 0;
    _prompt = mode == Mode::loudspeaker ? "请输入喇叭喊话内容" : "";
    _maxTextLength = mode == Mode::loudspeaker ? kLoudspeakerLength : 0;
    _items.clear();
    _buttons.clear();
    _row->removeAllChildren();
    // The layout starts from this mode's width with zero items, and addItem widens it as items
    // arrive.
    _layout = UsePropertyRules::rowLayout(UsePropertyRules::panelWidth(mode), 0);
    setPanelSize(Size(UsePropertyRules::panelWidth(mode), UsePropertyRules::kPanelHeight));
    placeFrame();
}

void UsePropertyPanel::openForPresent(uint32_t userId)
{
    open(Mode::present, userId);
}

void UsePropertyPanel::openForRoomGift(uint32_t userId)
{
    open(Mode::roomGift, userId);
}

void UsePropertyPanel::openForMatchPlayer(uint32_t userId, uint32_t matchValue, uint16_t matchValue2)
{
    open(Mode::matchPlayer, userId);
    // These are set after open() because open() zeroes them.
    _matchValue = matchValue;
    _matchValue2 = matchValue2;
}

void UsePropertyPanel::openForLoudspeaker()
{
    open(Mode::loudspeaker, 0);
}

void UsePropertyPanel::openForRename()
{
    open(Mode::rename, 0);
}

void UsePropertyPanel::addItem(uint32_t itemKey, uint32_t count)
{
    const ItemManager* catalogue = ItemManager::instance;
    // An item missing from the catalogue or without a picture is skipped, and nothing is added for
    // it.
    if (!catalogue || !catalogue->getItemInfo(itemKey)) return;
    const std::string picture = ItemManager::getItemImageName(itemKey);
    if (picture.empty()) return;
    if (!isBuilt()) {
        show(true);
        show(false);
    }

    // Items step right from x=50; for example, the third item (two already added) sits at 50 +
    // 2*kItemStep.
    const float x = 50 + UsePropertyRules::kItemStep * float(_items.size());
    ui::Button* button = createButton("item_frame.png", "item_frame.png", "item_frame.png");
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.02f);
    // The tag carries the item key, which is how getItemButton finds the button later.
    button->setTag(int(itemKey));
    button->setPosition(Vec2(x, 95));
    button->addTouchEventListener([this, itemKey](Ref*, ui::Widget::TouchEventType type) {
        // Only a finished tap (ENDED) acts on the item.
        if (type == ui::Widget::TouchEventType::ENDED) onItemTouched(itemKey);
    });
    _row->addChild(button, 1);

    Sprite* icon = createFrameSprite(picture);
    icon->setScale(ItemManager::getItemImageScale(itemKey));
    icon->setPosition(Vec2(x, 95));
    _row->addChild(icon, 2);

    Label* name = createWidgetLabel(catalogue->getItemInfo(itemKey)->itemName, 16);
    name->setTextColor(kStripNameColour);
    name->setPosition(Vec2(x, 35));
    _row->addChild(name, 2);

    Label* owned = Label::createWithBMFont("num.fnt", std::to_string(count));
    // If the bitmap font label cannot be created, a plain label is used instead.
    if (!owned) owned = createWidgetLabel(std::to_string(count), 16);
    owned->setScale(0.75f);
    // The colour follows the count passed in here, while a tap checks the store panel's count.
    owned->setColor(count >= 1 ? kStripOwnedColour : kStripMissingColour);
    owned->setPosition(Vec2(x, 10));
    _row->addChild(owned, 3);

    _items.push_back(Item{itemKey, count});
    _buttons.push_back(button);

    // The layout is recomputed on each add, the row is resized to it and scrolled back to the
    // left.
    _layout = UsePropertyRules::rowLayout(getPanelSize().width, _items.size());
    _row->setContentSize(Size(_layout.visibleWidth, UsePropertyRules::kRowHeight));
    _row->setInnerContainerSize(Size(_layout.innerWidth, UsePropertyRules::kRowHeight));
    _row->setBounceEnabled(_layout.bounce);
    _row->jumpToLeft();
    placeFrame();
}

ui::Button* UsePropertyPanel::getItemButton(uint32_t itemKey) const
{
    // This is a linear search that returns the first button whose tag matches, or nullptr if none
    // does.
    for (ui::Button* button : _buttons)
        if (uint32_t(button->getTag()) == itemKey) return button;
    return nullptr;
}

uint32_t UsePropertyPanel::ownedCount(uint32_t itemKey) const
{
    // Only the low 16 bits of the key go to the store panel, so 0x10005 looks up 5; without a
    // store panel the count is 0.
    return _storePanel ? _storePanel->getItemCount(itemKey & 0xFFFF) : 0;
}

void UsePropertyPanel::onItemTouched(uint32_t itemKey)
{
    // This check rejects key 0 and any key of 0x80000000 or above.
    if (int32_t(itemKey) < 1) return;
    const uint32_t owned = ownedCount(itemKey);
    // An unowned item offers the store whatever the mode.
    if (owned == 0) {
        offerStore(_mode);
        return;
    }
    const uint32_t most = UsePropertyRules::mostOffered(owned);
    if (UsePropertyRules::needsTarget(_mode)) {
        // In a target mode with no target set, a tap does nothing.
        if (_target != 0) askCount(itemKey, most);
    } else if (_mode == Mode::loudspeaker) {
        IPlazaRequester* plaza = getRequester();
        // Loudspeaker use requires the room's own user data to be present.
        if (plaza && plaza->roomOwnUserData()) askLoudspeakerText(itemKey);
    } else if (_mode == Mode::rename) {
        show(false);
        if (askNewGameName) askNewGameName();
    }
}

void UsePropertyPanel::offerStore(Mode mode)
{
    PopupMessage* box = PopupMessage::create(u"消息", u"您没有该道具，去商店购买吗？", 2, 60);
    if (!box) return;
    // On Yes, the store opens, is refreshed and shows this mode's category; the panel then hides
    // even when there is no store panel.
    box->setCallback([this, mode](int result) {
        if (result != PopupLayer::kResultYes) return;
        if (_storePanel) {
            _storePanel->show(true);
            _storePanel->requestStore();
            _storePanel->showCategory(UsePropertyRules::storeCategory(mode));
        }
        show(false);
    });
    addChild(box, kMessageBoxZ);
}

void UsePropertyPanel::askCount(uint32_t itemKey, uint32_t most)
{
    PopupNumberEdit* popup = PopupNumberEdit::create(u"选择赠送数量  ", 0, most, 1, false, 1);
    if (!popup) return;
    // Mode and target are copied now because show(false) zeroes _target before the popup is
    // answered.
    const Mode mode = _mode;
    const uint32_t target = _target;
    popup->setCallback([this, popup, mode, target, itemKey](int result) {
        // Cancel or a count of 0 sends nothing, and the value is cut to 16 bits.
        if (result != PopupLayer::kResultOk || popup->value == 0) return;
        sendCount(mode, target, itemKey, uint16_t(popup->value));
        show(false);
    });
    queuePopup(popup);
}

void UsePropertyPanel::sendCount(Mode mode, uint32_t target, uint32_t itemKey, uint16_t count)
{
    const std::optional<uint32_t> signedIn = ownUserId();
    // If the user is not signed in, nothing is sent.
    if (!signedIn) return;
    const uint32_t ownId = *signedIn;
    if (mode == Mode::matchPlayer) {
        // The match values are read from the panel at send time, not captured in the callback.
        const tagMatchFlowerRequest request =
            UsePropertyRules::flowerRequest(_matchValue, _matchValue2, ownId, target, count);
        sendRequest(storemain::kMatch, StoreMatchSub::Flower, &request, sizeof request);
        return;
    }
    const tagPropertyGiveRequest request = UsePropertyRules::giveRequest(ownId, target, itemKey, count);
    sendRequest(storemain::kRelation,
                mode == Mode::present ? StoreRelationSub::GivePresent : StoreRelationSub::RoomGift, &request,
                sizeof request);
    // No reply lowers the bag after a room gift: the server's bag is asked for again.
    if (mode == Mode::roomGift && _storePanel) _storePanel->requestStore();
}

void UsePropertyPanel::askLoudspeakerText(uint32_t itemKey)
{
    PopupStringEdit* popup = PopupStringEdit::create(u"请输入喇叭喊话内容", uint32_t(kLoudspeakerLength), false);
    if (!popup) return;
    popup->setCallback([this, popup, itemKey](int result) {
        if (result != PopupLayer::kResultOk) return;
        IPlazaRequester* plaza = getRequester();
        // The user data is read again on confirm; if it is gone, nothing is sent and the panel
        // stays open.
        tagUserData* own = plaza ? plaza->roomOwnUserData() : nullptr;
        if (!own) return;
        const tagLoudspeakerRequest request =
            UsePropertyRules::loudspeakerRequest(own->userId, itemKey, popup->getText());
        // The request goes out only if roomRequest is set, but the panel hides either way.
        if (roomRequest) roomRequest(storemain::kUser, StoreUserSub::Loudspeaker, &request, sizeof request);
        show(false);
    });
    queuePopup(popup);
}
