/*
 * Wraps cocos2d creators so every frame name is first mapped through ResourceManager::getFrameName
 * before the sprite-frame cache is consulted. The plain creators pass a missing frame on as null.
 * createFrameSprite, createFrameScale9 and createItemIcon fall back instead to an empty sprite or
 * the unknown-item mark.
 */
#include "common/SpriteHelpers.h"

#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"

using namespace cocos2d;

std::string getFrameName(const std::string& frameName)
{
    return ResourceManager::getFrameName(frameName);
}

Sprite* createSpriteWithFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName(frameName));
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

ui::Scale9Sprite* createScale9Sprite(const std::string& frameName)
{
    return ui::Scale9Sprite::createWithSpriteFrameName(getFrameName(frameName));
}

ui::Scale9Sprite* createScale9SpriteWithInsets(const Rect& capInsets, const std::string& frameName)
{
    return ui::Scale9Sprite::createWithSpriteFrameName(getFrameName(frameName), capInsets);
}

Sprite* createEncryptedSprite(const std::string& imagePath)
{
    Sprite* sprite = Sprite::create();
    // The picture is loaded only into a created sprite; a null from Sprite::create is passed
    // through.
    if (sprite) ResourceManager::getInstance()->loadEncryptedImage(sprite, imagePath);
    return sprite;
}

ui::Button* createButton(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    // An empty pressed or disabled name stays empty rather than being mapped, so that state gets
    // no picture of its own.
    return ui::Button::create(getFrameName(normal), pressed.empty() ? "" : getFrameName(pressed),
                              disabled.empty() ? "" : getFrameName(disabled), ui::Widget::TextureResType::PLIST);
}

ui::Button* createFramedButton(const std::string& picture)
{
    return createButton(picture, picture, picture);
}

ui::CheckBox* createCheckBox(const std::string& background, const std::string& cross)
{
    const std::string bg = getFrameName(background);
    const std::string x = getFrameName(cross);
    // The arguments are background, selected background, cross, disabled background and disabled
    // cross. The background serves all three background states, and the cross serves both cross
    // states.
    return ui::CheckBox::create(bg, bg, x, bg, x, ui::Widget::TextureResType::PLIST);
}

Sprite* createFrameSprite(const std::string& frameName)
{
    if (Sprite* sprite = createSpriteWithFrameName(frameName)) return sprite;
    // The missing name is reported in its mapped form, which is the one the cache was asked for.
    SpriteFrameCache::reportMissingFrame(getFrameName(frameName));
    return Sprite::create();
}

ui::Scale9Sprite* createFrameScale9(const std::string& frameName)
{
    if (ui::Scale9Sprite* sprite = createScale9Sprite(frameName)) return sprite;
    // Unlike createFrameSprite, this creator does not report a missing frame.
    return ui::Scale9Sprite::create();
}

Sprite* createItemIcon(uint32_t itemId)
{
    const std::string picture = ItemManager::getItemImageName(itemId);
    // An empty image name skips the cache lookup.
    Sprite* icon = picture.empty() ? nullptr : createSpriteWithFrameName(picture);
    if (!icon) return createUnknownItemIcon();
    // The item's scale is applied only to its own picture; the fallback keeps its default scale.
    icon->setScale(ItemManager::getItemImageScale(itemId));
    return icon;
}

Sprite* createUnknownItemIcon()
{
    return createFrameSprite(kUnknownItemFrame);
}
