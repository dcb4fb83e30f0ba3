#include "features/store/ItemInfoPanel.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/FrameAnimation.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr uint8_t kCollectionCard = 4;
constexpr uint8_t kUsableItem = 5;
const Color4B kBodyText(108, 49, 10, 255);
const Color4B kTitleText(141, 93, 44, 255);

} // namespace

void ItemInfoPanel::initUI()
{
    setPanelSize(Size(560, 360));
    installPopupPanelHandlers();

    auto* background = createFrameScale9("scale9_panel_bg2.png");
    background->setContentSize(getPanelSize());
    background->setPosition(Vec2(designCenterX, designCenterY));
    addChild(background, 0);

    _pictureNode = Node::create();
    _pictureNode->setPosition(Vec2(panelLeft() + 120, designCenterY + 40));
    addChild(_pictureNode, 1);

    _nameLabel = createWidgetLabel("", 28);
    _nameLabel->setTextColor(kTitleText);
    _nameLabel->setAnchorPoint(Vec2(0, 0.5f));
    _nameLabel->setPosition(Vec2(panelLeft() + 230, panelTop() - 50));
    addChild(_nameLabel, 1);

    _categoryLabel = createWidgetLabel("", 22);
    _categoryLabel->setTextColor(kBodyText);
    _categoryLabel->setAnchorPoint(Vec2(0, 0.5f));
    _categoryLabel->setPosition(Vec2(panelLeft() + 230, panelTop() - 95));
    addChild(_categoryLabel, 1);

    _descriptionLabel = createWidgetLabel("", 20);
    _descriptionLabel->setTextColor(kBodyText);
    _descriptionLabel->setDimensions(300, 140);
    _descriptionLabel->setAnchorPoint(Vec2(0, 1));
    _descriptionLabel->setPosition(Vec2(panelLeft() + 230, panelTop() - 120));
    addChild(_descriptionLabel, 1);

    _linkButton =
        ui::Button::create(ResourceManager::getFrameName("std_btn_4x.png"), "", "", ui::Widget::TextureResType::PLIST);
    _linkButton->setPressedActionEnabled(true);
    _linkButton->setTitleFontName(kWidgetFont);
    _linkButton->setTitleFontSize(26);
    _linkButton->setPosition(Vec2(designCenterX, panelBottom() + 50));
    _linkButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onLink();
    });
    addChild(_linkButton, 1);
}

const tagUniqueItemInfo* ItemInfoPanel::showItem(uint32_t itemId)
{
    const tagUniqueItemInfo* info = ItemManager::instance ? ItemManager::instance->getItemInfo(itemId) : nullptr;
    if (!info) return nullptr;
    show(true);
    _itemId = itemId;

    _pictureNode->removeAllChildren();
    _picture = createFrameSprite(ItemManager::getItemImageName(itemId));
    _picture->setScale(ItemManager::getItemImageScale(itemId));
    _pictureNode->addChild(_picture, 1);
    if (Sprite* stars = playFrameAnimation("stars.plist", "stars", 0, 0.1f)) _pictureNode->addChild(stars, 2);

    _nameLabel->setString(info->itemName);
    _categoryLabel->setString("类别：" + info->mainTypeInfo);
    _descriptionLabel->setString(info->description);

    const uint8_t mainType = static_cast<uint8_t>(itemId >> 24);
    _linkButton->setVisible(mainType == kCollectionCard || mainType == kUsableItem);
    _linkButton->setTitleText(mainType == kCollectionCard ? "查看收藏" : "查看包裹");
    return info;
}

void ItemInfoPanel::onLink()
{
    show(false);
    const uint8_t mainType = static_cast<uint8_t>(_itemId >> 24);
    if (mainType == kCollectionCard && openCollection) openCollection(_itemId);
    if (mainType == kUsableItem && openBag) openBag(_itemId);
}
