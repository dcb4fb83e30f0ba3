/*
 * A small popup that shows one catalogue item. initUI builds the frame, picture slot, labels,
 * scrolling description and a link button. showItem fills them from ItemManager's entry for an id
 * and shows the popup. show(true) scrolls back to the top and hides the link button, so showItem
 * calls show before deciding whether this item gets the button. onLink hides the popup and passes
 * the shown id to the openCollection or openBag callback, chosen by the item's main type, which is
 * stored as the button's tag.
 */
#include "features/store/ItemInfoPanel.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "widgets/FrameAnimation.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {

// Item main types that get the link button: collection cards lead to the collection, usable items
// lead to the bag.
constexpr uint8_t kInfoCollectionCard = 4;
constexpr uint8_t kInfoUsableItem = 5;
const Color4B kInfoButtonText(108, 49, 10, 255);
const Color4B kInfoNameText(252, 243, 28, 255);
const Color4B kInfoCategoryText(81, 228, 20, 255);

// Positions are offsets from the design-space centre.
Vec2 infoAt(float x, float y)
{
    return Vec2(designCenterX + x, designCenterY + y);
}

} // namespace

void ItemInfoPanel::initUI()
{
    setPanelSize(Size(480, 320));
    PanelChrome chrome = smallPopupChrome("popup_menu_bg.png", Vec2(40, 40));
    // Uses the close picture for the pressed and disabled states too.
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    chrome.closeZoom = -0.1f;
    chrome.closeZ = 2;
    buildChrome(chrome);

    auto* divider = createFrameScale9("split_line_h.png");
    divider->setContentSize(Size(360, 4));
    divider->setPosition(infoAt(0, 10));
    addChild(divider, 1);

    _linkButton = createButton("std_btn_4x.png", "std_btn_4x.png", "std_btn_4x.png");
    _linkButton->setPressedActionEnabled(true);
    _linkButton->setZoomScale(-0.1f);
    _linkButton->setScale(0.5f);
    _linkButton->setTitleFontName(kWidgetFont);
    _linkButton->setTitleFontSize(36);
    _linkButton->setTitleColor(Color3B(kInfoButtonText));
    _linkButton->setPosition(infoAt(170, 40));
    _linkButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onLink();
    });
    addChild(_linkButton, 2);

    Sprite* frame = createFrameSprite("item_frame.png");
    frame->setPosition(infoAt(-140, 65));
    addChild(frame, 1);

    // A blank placeholder at the picture frame's position. showItem replaces this sprite with a
    // new one on each showing and reads its position before replacing it.
    _picture = createFrameSprite("blank.png");
    _picture->setPosition(infoAt(-140, 65));
    addChild(_picture, 2);

    _nameLabel = createWidgetLabel("", 30);
    _nameLabel->setTextColor(kInfoNameText);
    _nameLabel->setAnchorPoint(Vec2(0, 0.5f));
    _nameLabel->setPosition(infoAt(-70, 90));
    addChild(_nameLabel, 1);

    _categoryLabel = createWidgetLabel("", 24);
    _categoryLabel->setTextColor(kInfoCategoryText);
    _categoryLabel->setAnchorPoint(Vec2(0, 0.5f));
    _categoryLabel->setPosition(infoAt(-70, 40));
    addChild(_categoryLabel, 1);

    // The visible height is kDescriptionHeight. The starting inner height of 420 is replaced on
    // the first showItem.
    _descriptionView = ui::ScrollView::create();
    _descriptionView->setDirection(ui::ScrollView::Direction::VERTICAL);
    _descriptionView->setContentSize(Size(340, kDescriptionHeight));
    _descriptionView->setInnerContainerSize(Size(340, 420));
    _descriptionView->setBounceEnabled(true);
    _descriptionView->setScrollBarEnabled(false);
    _descriptionView->setAnchorPoint(Vec2(0.5f, 1));
    _descriptionView->setPosition(infoAt(0, -10));
    addChild(_descriptionView, 1);

    _descriptionLabel = createWidgetLabel("", 24);
    _descriptionLabel->setTextColor(Color4B::WHITE);
    // A fixed width of 340 with height 0 lets the label wrap and grow downward with the text.
    // showItem reads the label's height to size the scroll area.
    _descriptionLabel->setDimensions(340, 0);
    _descriptionLabel->setAnchorPoint(Vec2(0, 1));
    _descriptionView->addChild(_descriptionLabel);
}

void ItemInfoPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (!visible) return;
    _descriptionView->jumpToTop();
    _linkButton->setVisible(false);
}

// Leaves the popup as it was when the id is unknown or the manager does not exist. An item without
// a picture name also returns null, and in that case nothing is shown.
const tagUniqueItemInfo* ItemInfoPanel::showItem(uint32_t itemId)
{
    const tagUniqueItemInfo* info = ItemManager::instance ? ItemManager::instance->getItemInfo(itemId) : nullptr;
    if (!info) {
        _itemId = 0;
        return nullptr;
    }
    _itemId = itemId;
    const std::string pictureName = ItemManager::getItemImageName(itemId);
    if (pictureName.empty()) return nullptr;
    show(true);

    // Only the last showing's stars stay.
    if (_stars) _stars->removeFromParent();
    _stars = playFrameAnimation("stars.plist", "stars", 0, 0.05f);
    if (_stars) {
        _stars->setPosition(infoAt(-140, 65));
        addChild(_stars, 3);
    }

    _descriptionLabel->setString(info->description);
    // The scroll area is never shorter than its view. A 90-unit text gets a 140 area, a 300-unit
    // text gets a 300 area, and the label is pinned to the area's top.
    const float height = std::max(kDescriptionHeight, _descriptionLabel->getContentSize().height);
    _descriptionView->setInnerContainerSize(Size(340, height));
    _descriptionLabel->setPosition(Vec2(0, height));
    _descriptionView->jumpToTop();

    _nameLabel->setString(info->itemName);
    Sprite* picture = createFrameSprite(pictureName);
    picture->setScale(ItemManager::getItemImageScale(itemId));
    picture->setPosition(_picture->getPosition());
    _picture->removeFromParent();
    _picture = picture;
    addChild(_picture, 2);
    _categoryLabel->setString("类别：" + info->mainTypeInfo);

    // The button's tag keeps the main type so onLink can tell which callback to call; other types
    // leave the button hidden.
    const bool linked = info->mainType == kInfoCollectionCard || info->mainType == kInfoUsableItem;
    _linkButton->setVisible(linked);
    _linkButton->setTag(info->mainType);
    if (linked) _linkButton->setTitleText(info->mainType == kInfoCollectionCard ? "查看收藏" : "查看包裹");
    return info;
}

// Hides the popup before calling out. A callback that is not set is skipped.
void ItemInfoPanel::onLink()
{
    show(false);
    const int tag = _linkButton->getTag();
    if (tag == kInfoCollectionCard && openCollection) openCollection(_itemId);
    if (tag == kInfoUsableItem && openBag) openBag(_itemId);
}
