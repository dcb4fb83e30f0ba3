// The collection's widgets: the frame, the set tabs with their marker, the
// card grid, the set's source, rewards and redeem status, the card detail,
// the enter animation and what the buttons do.

#include "features/store/CollectionPanel.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/CallFunc.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/ItemInfoPanel.h"
#include "widgets/AboveLayer.h"
#include "widgets/ButtonEx.h"
#include "widgets/FrameAnimation.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace cocos2d;

namespace {

const Color4B kCollectionTitleColour(118, 74, 44, 255);
const Color4B kCollectionCaptionColour(141, 93, 44, 255);
// The two small captions sit on a darker strip; the value brown keeps them readable.
const Color4B kCollectionStripCaptionColour(108, 49, 10, 255);
const Color4B kCollectionOutline(108, 49, 10, 255);
const Color3B kCollectionCountColour(252, 243, 28);
const Color3B kNotCollectedTint(210, 210, 210);
const Color4B kDetailNameColour(252, 243, 28, 255);
const Color4B kDetailCategoryColour(81, 228, 20, 255);
// Height of the scrolling content of the set list; it equals eight tab pitches (8 × 186).
constexpr float kSetListInnerHeight = 1488;
// Vertical distance between neighbouring set tabs. Tab i sits at 186·i − 93, so tab 1 is at 93 and
// tab 2 at 279, which is also where playEnterAnimation sends them.
constexpr float kTabPitch = 186;
constexpr float kTabX = 150;

// Looks the atlas up by name among all ResourceManager atlases and returns its index, or -1 when
// none is named "collection"; initUI then skips loading it.
int collectionAtlasIndex()
{
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::strcmp(ResourceManager::getAtlasName(set), "collection") == 0) return int(set);
    return -1;
}

Label* collectionLabel(const std::string& utf8, float size, const Color4B& colour)
{
    Label* label = createWidgetLabel(utf8, size);
    label->setTextColor(colour);
    return label;
}

// The number font, or the widget font while it is missing.
Label* collectionNumberLabel(const std::string& text)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 24);
}

// A nine-slice frame with the given size, anchor and position, ready to add as a child.
ui::Scale9Sprite* collectionBox(const std::string& frame, const Size& size, const Vec2& at, const Vec2& anchor)
{
    ui::Scale9Sprite* box = createFrameScale9(frame);
    box->setContentSize(size);
    box->setAnchorPoint(anchor);
    box->setPosition(at);
    return box;
}

// A vertical scroll view with bounce on and no scroll bar, anchored at its lower-left corner. The
// inner size sets how far it can scroll; with inner equal to size, it does not scroll.
ui::ScrollView* collectionScrollView(const Size& size, const Size& inner, const Vec2& at)
{
    ui::ScrollView* view = ui::ScrollView::create();
    view->setDirection(ui::ScrollView::Direction::VERTICAL);
    view->setContentSize(size);
    view->setInnerContainerSize(inner);
    view->setBounceEnabled(true);
    view->setScrollBarEnabled(false);
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(at);
    return view;
}

// Resolves the frame name once and uses it for the normal, pressed and disabled textures, all read
// from the loaded plist frames.
void setButtonFrames(ui::Button* button, const std::string& frame)
{
    const std::string name = ResourceManager::getFrameName(frame);
    button->loadTextures(name, name, name, ui::Widget::TextureResType::PLIST);
}

} // namespace

// Maps a point given relative to the panel's lower-left corner into the coordinates of the panel's
// parent; most widgets in initUI are placed through it, so moving the panel moves them all.
Vec2 CollectionPanel::at(float x, float y) const
{
    return Vec2(panelLeft() + x, panelBottom() + y);
}

// Every button made here sends its touch-ended event to onButton, which tells the buttons apart by
// pointer or by tag.
ui::Button* CollectionPanel::makeButton(const std::string& frame, float zoom)
{
    ui::Button* button = createButton(frame, frame, frame);
    button->setPressedActionEnabled(true);
    button->setZoomScale(zoom);
    button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

// Loads the collection atlas and set types first, because the frames and the catalogue rows read
// below depend on them. Widgets are then built left to right: the set list, the source and reward
// strip, the card grid, then the redeem button and reward slots.
void CollectionPanel::initUI()
{
    const int atlas = collectionAtlasIndex();
    if (atlas >= 0) ResourceManager::getInstance()->loadAtlas(unsigned(atlas));
    if (ItemManager::instance) ItemManager::instance->loadCollectionTypes();

    setPanelSize(Size(kWidth, kHeight));

    PanelChrome chrome;
    chrome.title = "棋艺文化收藏馆";
    chrome.titleColour = kCollectionTitleColour;
    chrome.ornament = Ornament::Hanging;
    chrome.insetFrame = true;
    chrome.closePressed = chrome.closeDisabled = "panel_close.png";
    chrome.onClose = [this] { onButton(_closeButton); };
    chrome.outside = OutsideTouch::Calls;
    chrome.onOutsideTouch = [this] { close(); };
    // The close button calls onButton like any other button. A touch outside the panel closes it
    // directly, without the button sound.
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;

    Sprite* split = createFrameSprite("panel_split.png");
    split->setAnchorPoint(Vec2(0, 0));
    split->setPosition(at(420, 27));
    addChild(split);
    addChild(collectionBox("scale9_panel_bg3.png", Size(340, 600), at(60, 40), Vec2(0, 0)));
    _setList = collectionScrollView(Size(300, 560), Size(300, kSetListInnerHeight), at(80, 60));
    addChild(_setList);

    addChild(collectionBox("scale9_text_bg1.png", Size(770, 150), at(440, 40), Vec2(0, 0)));
    // Two translucent caption strips at y 160 and 115, behind the source and reward captions
    // placed just after.
    for (float y : {160.0f, 115.0f}) {
        ui::Scale9Sprite* caption = collectionBox("scale9_text_bg5.png", Size(120, 30), at(510, y), Vec2(0.5f, 0.5f));
        caption->setOpacity(100);
        addChild(caption);
    }
    Label* sourceCaption = collectionLabel("获得途径", 16, kCollectionStripCaptionColour);
    sourceCaption->setPosition(at(510, 160));
    addChild(sourceCaption);
    Label* rewardCaption = collectionLabel("集齐奖励", 16, kCollectionStripCaptionColour);
    rewardCaption->setPosition(at(510, 115));
    addChild(rewardCaption);
    _sourceLabel = collectionLabel("", 24, kCollectionCaptionColour);
    _sourceLabel->setAnchorPoint(Vec2(0, 0.5f));
    _sourceLabel->setPosition(at(600, 160));
    addChild(_sourceLabel);
    // The status sprite starts on a blank frame until refresh chooses the achieved or incomplete
    // frame.
    _statusFrame = "blank.png";
    _statusSprite = createFrameSprite(_statusFrame);
    _statusSprite->setPosition(at(510, 70));
    addChild(_statusSprite);
    _statusLabel = collectionLabel("", 16, kCollectionCaptionColour);
    _statusLabel->setPosition(at(560, 70));
    addChild(_statusLabel);

    // Builds one tab per set, from 1 up to kSetCount. Each tab is tagged kSetTabTagBase + i, which
    // is how refresh, selectSet and onButton find it again. The tabs sit inside the set list, not
    // the panel, so they scroll with it.
    for (int i = 1; i <= CollectionModel::kSetCount; ++i) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "item_type_%d_normal.png", i);
        ui::Button* tab = makeButton(frame, -0.1f);
        tab->setTag(CollectionModel::kSetTabTagBase + i);
        tab->setPosition(Vec2(kTabX, kTabPitch * float(i) - 93));
        _setList->addChild(tab);
        _tabs.push_back(tab);
    }
    // The last tab built (set kSetCount) starts disabled, with the marker on it and its source
    // text shown, so it looks selected before any selection is made.
    _tabs.back()->setEnabled(false);
    if (const tagCollectionTypeInfo* set = _model.catalogue().setInfo(CollectionModel::kSetCount))
        _sourceLabel->setString(set->sourceDescription);
    _tabMarker = createFrameSprite("item_type_selected.png");
    _tabMarker->setPosition(_tabs.back()->getPosition());
    // The marker is at z 1 so it draws above the tabs.
    _setList->addChild(_tabMarker, 1);
    _setList->jumpToTop();

    addChild(collectionBox("scale9_bg1.png", Size(774, 450), at(440, 195), Vec2(0, 0)));
    // The card view starts at its minimum height; rebuildCards resizes the inner container for
    // each set.
    _cardView =
        collectionScrollView(Size(CollectionModel::kCardViewWidth, CollectionModel::kCardViewMinHeight),
                             Size(CollectionModel::kCardViewWidth, CollectionModel::kCardViewMinHeight), at(460, 215));
    addChild(_cardView);
    _cardView->jumpToTop();

    _redeemButton = makeButton("std_btn_2x.png", -0.1f);
    _redeemButton->setScale(0.9f);
    _redeemButton->setPosition(at(1120, 95));
    _redeemButton->setTitleFontName(kWidgetFont);
    _redeemButton->setTitleFontSize(30);
    _redeemButton->setTitleText("兑奖");
    _redeemButton->setTitleColor(Color3B::WHITE);
    if (Label* title = _redeemButton->getTitleRenderer()) {
        title->enableOutline(kCollectionOutline, 2);
        title->setAdditionalKerning(5);
    }
    addChild(_redeemButton);
    _ownedLabel = collectionNumberLabel("");
    _ownedLabel->setScale(0.8f);
    _ownedLabel->setColor(Color3B::YELLOW);
    _ownedLabel->setPosition(at(1120, 145));
    addChild(_ownedLabel);

    // Reward slot k is centred at x = 640 + 100k (slot 0 at 640, slot 1 at 740). Its frame button,
    // icon and amount label share that x, and the label sits 30 lower.
    for (int k = 0; k < kRewardSlots; ++k) {
        const float x = 640 + 100.0f * float(k);
        // A positive zoom makes reward slots grow when pressed, while the tabs and the redeem
        // button use a negative zoom.
        _rewardButtons[k] = makeButton("item_frame.png", 0.03f);
        _rewardButtons[k]->setScale(0.8f);
        _rewardButtons[k]->setPosition(at(x, 90));
        addChild(_rewardButtons[k]);
        _rewardFrames[k] = "blank.png";
        _rewardIcons[k] = createFrameSprite(_rewardFrames[k]);
        _rewardIcons[k]->setPosition(at(x, 90));
        addChild(_rewardIcons[k]);
        _rewardLabels[k] = collectionNumberLabel("");
        _rewardLabels[k]->setScale(0.5f);
        _rewardLabels[k]->setPosition(at(x, 60));
        addChild(_rewardLabels[k]);
    }
}

// ---- touches ----

// ---- showing ----

void CollectionPanel::show(bool visible)
{
    // When hiding, the widgets exist only if the panel was built, hence the guard. The selection
    // is reset either way, so the next showing starts with no set chosen.
    DelayInitLayer::show(visible);
    if (visible) return;
    if (isBuilt()) {
        if (_detailLayer) _detailLayer->setVisible(false);
        _tabMarker->setVisible(false);
    }
    _model.resetSelection();
}

// Does nothing when the model rejects the set. Otherwise it puts the marker on that set's tab,
// scrolls the set list to the model's percentage for the set, returns the card grid to its top,
// and redraws.
void CollectionPanel::selectSet(uint8_t setId)
{
    if (!_model.selectSet(setId)) return;
    if (isBuilt()) {
        for (ui::Button* tab : _tabs)
            if (tab->getTag() == CollectionModel::kSetTabTagBase + setId) moveMarkerTo(tab);
        _tabMarker->setVisible(true);
        _setList->jumpToPercentVertical(CollectionModel::setListPercent(setId));
        _cardView->jumpToTop();
    }
    refresh();
}

void CollectionPanel::moveMarkerTo(ui::Button* tab)
{
    _tabMarker->setPosition(tab->getPosition());
}

void CollectionPanel::playEnterAnimation()
{
    _model.resetSelection();
    if (!isBuilt()) return;
    _setList->jumpToTop();
    _cardView->jumpToTop();
    const size_t count = _tabs.size();
    for (size_t b = 0; b < count; ++b) {
        ui::Button* tab = _tabs[b];
        tab->stopAllActions();
        tab->setPosition(Vec2(kTabX, 0));
        auto* move = MoveTo::create(float(count - b) * 0.2f + 0.1f, Vec2(kTabX, 93 + kTabPitch * float(b)));
        // Only the last tab's move ends with a callback, which puts the marker on that tab and
        // shows it.
        if (b + 1 == count) {
            tab->runAction(Sequence::create(move, CallFunc::create([this] { onEnterAnimationDone(); }), nullptr));
        } else {
            tab->runAction(move);
        }
    }
}

void CollectionPanel::onEnterAnimationDone()
{
    moveMarkerTo(_tabs.back());
    _tabMarker->setVisible(true);
}

// ---- the redraw ----

void CollectionPanel::refresh()
{
    // Redraws everything that depends on the selected set: tab states, source text, rewards, owned
    // count, redeem status and the cards. If no tab matches the set, all tabs are enabled and the
    // source label keeps its last text.
    if (!isBuilt()) return;
    const uint8_t setId = _model.selectedSet();
    // A set without a row shows no source, no rewards and no cards.
    const tagCollectionTypeInfo* set = _model.catalogue().setInfo(setId);
    for (ui::Button* tab : _tabs) {
        const bool selected = tab->getTag() == CollectionModel::kSetTabTagBase + setId;
        // The selected tab is disabled, so pressing it again does nothing, and it shows its
        // disabled look.
        tab->setEnabled(!selected);
        if (!selected) continue;
        _sourceLabel->setString(set ? set->sourceDescription : std::string());
        moveMarkerTo(tab);
    }
    refreshRewards(setId);
    // Shows owned/total, for example "3 / 8", or nothing when the set has no catalogue row.
    _ownedLabel->setString(set ? std::to_string(_model.ownedCount(setId)) + " / " + std::to_string(set->itemCounts)
                               : std::string());
    const uint16_t redeemed = _model.redeemCount(setId);
    // The achieved frame and the count (for example "2次") appear only after at least one
    // redemption; a count of zero shows the incomplete frame and no text.
    _statusFrame = redeemed > 0 ? "achieved.png" : "incomplete.png";
    _statusSprite->setSpriteFrame(ResourceManager::getFrameName(_statusFrame));
    _statusLabel->setString(redeemed > 0 ? std::to_string(redeemed) + "次" : std::string());
    rebuildCards(setId, set);
}

void CollectionPanel::refreshRewards(uint8_t setId)
{
    // Fills each reward slot from the model's list in order. Slots past the end of the list get
    // tag 0, a blank frame and no text. onButton opens item info only for a positive tag, so empty
    // slots ignore presses.
    const std::vector<CollectionModel::Reward> rewards = _model.rewardList(setId);
    for (int k = 0; k < kRewardSlots; ++k) {
        ui::Button* button = _rewardButtons[k];
        if (size_t(k) < rewards.size()) {
            const CollectionModel::Reward& reward = rewards[size_t(k)];
            button->setTag(int(reward.itemId));
            _rewardFrames[k] = ItemManager::getItemImageName(reward.itemId);
            _rewardLabels[k]->setString("x" + std::to_string(reward.amount));
            setButtonFrames(button, "item_frame.png");
        } else {
            button->setTag(0);
            _rewardFrames[k] = "blank.png";
            _rewardLabels[k]->setString("");
            setButtonFrames(button, "blank.png");
        }
        _rewardIcons[k]->setSpriteFrame(ResourceManager::getFrameName(_rewardFrames[k]));
        // Resets the icon scale after the frame swap, so each icon draws at its natural size.
        _rewardIcons[k]->setScale(1);
    }
}

// Clears the previous set's cards first. The inner height is set even when there is nothing to
// show, so an empty set leaves an empty view sized to the model's minimum for zero cards.
void CollectionPanel::rebuildCards(uint8_t setId, const tagCollectionTypeInfo* set)
{
    _cardView->removeAllChildren();
    const std::vector<const tagUniqueItemInfo*> cards = _model.cardsOf(setId);
    const float height = CollectionModel::cardViewHeight(int(cards.size()));
    _cardView->setInnerContainerSize(Size(CollectionModel::kCardViewWidth, height));
    if (!set || cards.empty()) return;
    // The set's colour picks the card background; for example, colour 2 gives "card_bg2.png".
    const std::string background = "card_bg" + std::to_string(set->color) + ".png";
    for (size_t i = 0; i < cards.size(); ++i) {
        const uint16_t cardId = cards[i]->subId;
        ButtonEx* button = createButtonEx(background, background, background);
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.05f);
        // The card's tag is its id, which onButton passes through tagTarget to reach
        // showCardDetail.
        button->setTag(cardId);
        const CollectionModel::GridPoint point = CollectionModel::cardPosition(int(i), height);
        button->setPosition(Vec2(point.x, point.y));
        // Cards start at scale 0.3 and grow to 0.6, each a little slower than the one before: card
        // 0 takes 0.1 s and card 4 takes 0.3 s.
        button->setScale(0.3f);
        button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
        });
        _cardView->addChild(button);

        Sprite* picture = createFrameSprite("collection_" + std::to_string(cardId) + ".png");
        picture->setPosition(Vec2(0, 22));
        button->addContent(picture);
        Label* name = createWidgetLabel(cards[i]->itemName, 29);
        name->setTextColor(Color4B::WHITE);
        name->enableOutline(kCollectionOutline, 2);
        name->setPosition(Vec2(0, -127));
        button->addContent(name);
        // A collected card gets a stamp in its corner. Other cards are tinted grey instead.
        if (_model.isCollected(cardId, setId)) {
            Sprite* stamp = createFrameSprite("collected.png");
            stamp->setPosition(Vec2(67, 120));
            button->addContent(stamp);
        } else {
            button->setColor(kNotCollectedTint);
        }
        // The count badge appears only when at least one copy is owned.
        if (_model.cardCount(cardId) > 0) {
            Label* count = collectionNumberLabel("x" + std::to_string(_model.cardCount(cardId)));
            count->setColor(kCollectionCountColour);
            count->setPosition(Vec2(70, -70));
            button->addContent(count);
        }
        button->runAction(ScaleTo::create(float(i) * 0.05f + 0.1f, 0.6f));
    }
}

// Returns the buttons in the card view in child order and skips any other nodes. The list is empty
// before the panel is built.
std::vector<ui::Button*> CollectionPanel::getCardButtons() const
{
    std::vector<ui::Button*> buttons;
    if (!_cardView) return buttons;
    for (Node* child : _cardView->getChildren())
        if (auto* button = dynamic_cast<ui::Button*>(child)) buttons.push_back(button);
    return buttons;
}

// Finds a card button by its tag, which is the card id, or returns null when that card is not on
// screen.
ui::Button* CollectionPanel::getCardButton(uint16_t cardId) const
{
    for (ui::Button* button : getCardButtons())
        if (button->getTag() == cardId) return button;
    return nullptr;
}

// ---- the card detail ----

void CollectionPanel::buildDetailLayer()
{
    // Built on the first card detail. The layer is the panel's size and is placed at the panel's
    // corner, so its children are positioned in panel coordinates. kDetailZ keeps it above the
    // panel's other widgets.
    _detailLayer = AboveLayer::create();
    _detailLayer->setContentSize(Size(kWidth, kHeight));
    _detailLayer->setPosition(Vec2(panelLeft(), panelBottom()));
    addChild(_detailLayer, kDetailZ);

    PanelChrome chrome = innerWindowChrome(_detailLayer, "popup_menu_bg.png", Size(580, 400));
    chrome.centre = Vec2(640, 360);
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    chrome.closeZ = 1;
    chrome.onClose = [this] { onButton(_detailCloseButton); };
    _detailCloseButton = buildChrome(chrome).close;
    _detailLayer->addChild(collectionBox("split_line_h.png", Size(290, 4), Vec2(610, 430), Vec2(0, 1)));
    // The card background and the picture start blank. showCardDetail swaps their frames, and the
    // picture is a child of the card so it moves with it.
    _detailCard = createFrameSprite("blank.png");
    _detailCard->setPosition(Vec2(480, 360));
    _detailLayer->addChild(_detailCard, 1);
    _detailPicture = createFrameSprite("blank.png");
    _detailPicture->setPosition(Vec2(111, 187));
    _detailCard->addChild(_detailPicture);
    _detailName = collectionLabel("", 30, kDetailNameColour);
    _detailName->setAnchorPoint(Vec2(0, 0.5f));
    _detailName->setPosition(Vec2(610, 500));
    _detailLayer->addChild(_detailName, 1);
    _detailCategory = collectionLabel("", 24, kDetailCategoryColour);
    _detailCategory->setAnchorPoint(Vec2(0, 0.5f));
    _detailCategory->setPosition(Vec2(610, 460));
    _detailLayer->addChild(_detailCategory, 1);
    _detailDescription = collectionLabel("", 24, Color4B::WHITE);
    _detailDescription->setDimensions(290, 240);
    _detailDescription->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    _detailDescription->setAnchorPoint(Vec2(0, 1));
    _detailDescription->setPosition(Vec2(610, 410));
    _detailLayer->addChild(_detailDescription, 1);
}

// Builds the catalogue id of a card of the selected set: the set id goes in bits 16–23 and the
// card id in the low 16 bits. Set 3, card 7 gives 0x04030007. Nothing is shown when the item is
// not in the catalogue or the panel is not built.
void CollectionPanel::showCardDetail(uint16_t cardId)
{
    const uint8_t setId = _model.selectedSet();
    const uint32_t itemId = 0x04000000u | uint32_t(setId) << 16 | cardId;
    const tagUniqueItemInfo* item = _model.catalogue().itemInfo(itemId);
    if (!item || !isBuilt()) return;
    // A set without a row is never read: its cards open no detail.
    const tagCollectionTypeInfo* set = _model.catalogue().setInfo(item->subType);
    if (!set) return;
    // The detail layer is created only after the item and its set are known to exist.
    if (!_detailLayer) buildDetailLayer();

    const std::string background = "card_bg" + std::to_string(set->color) + ".png";
    const std::string picture = "collection_" + std::to_string(item->subId) + ".png";
    // Cards of the voice set play their sound and show no stars. Other cards replace any earlier
    // star animation, since it is removed by name before a new one is added.
    if (item->subType == CollectionModel::kVoiceSet) {
        playSound(CollectionModel::voiceSound(item->subId, set->itemIdBegin));
        _detailCard->removeChildByName(kStarsName);
    } else {
        _detailCard->removeChildByName(kStarsName);
        if (Sprite* stars = playFrameAnimation("stars.plist", "stars", 0, 0.05f)) {
            stars->setName(kStarsName);
            stars->setPosition(Vec2(111, 187));
            _detailCard->addChild(stars, 2);
        }
    }
    _detailLayer->setVisible(true);
    _detailName->setString(item->itemName);
    _detailDescription->setString(item->description);
    _detailCard->setSpriteFrame(ResourceManager::getFrameName(background));
    _detailPicture->setSpriteFrame(ResourceManager::getFrameName(picture));
    _detailCategory->setString("类别：" + set->name);
}

// ---- buttons ----

void CollectionPanel::onButton(Ref* sender)
{
    // Every button plays the click sound first. Fixed buttons are matched by pointer, then reward
    // slots, and only then is the tag read.
    playSound(kButtonSound);
    if (sender == _closeButton) {
        close();
        return;
    }
    if (sender == _detailCloseButton) {
        _detailLayer->setVisible(false);
        return;
    }
    if (sender == _redeemButton) {
        redeem();
        return;
    }
    // Reward slots are matched by pointer and return before the tag switch, so their item-id tags
    // never reach tagTarget.
    for (ui::Button* slot : _rewardButtons) {
        if (sender != slot) continue;
        if (slot->getTag() > 0 && _itemInfoPanel) _itemInfoPanel->showItem(uint32_t(slot->getTag()));
        return;
    }
    auto* button = dynamic_cast<ui::Button*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    switch (CollectionModel::tagTarget(tag)) {
    case CollectionModel::TagTarget::setTab: {
        // A tab press moves the marker but not the set list.
        const int setId = tag - CollectionModel::kSetTabTagBase;
        // Redraws only when the id is in range and the model accepts the set; a rejected set
        // leaves the screen as it was.
        if (setId <= CollectionModel::kSetCount && _model.selectSet(uint8_t(setId))) refresh();
        break;
    }
    case CollectionModel::TagTarget::card: showCardDetail(uint16_t(tag)); break;
    case CollectionModel::TagTarget::none: break;
    }
}
