#include "widgets/WidgetParts.h"

#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"

using namespace cocos2d;

Label* createWidgetLabel(const std::string& utf8, float fontSize)
{
    if (Label* label = Label::createWithTTF(utf8, kWidgetFont, fontSize)) return label;
    if (Label* label = Label::createWithSystemFont(utf8, kWidgetFont, fontSize)) return label;
    return Label::create();
}

ui::Scale9Sprite* createFrameScale9(const std::string& frameName)
{
    if (auto* sprite = ui::Scale9Sprite::createWithSpriteFrameName(ResourceManager::getFrameName(frameName)))
        return sprite;
    return ui::Scale9Sprite::create();
}

Sprite* createFrameSprite(const std::string& frameName)
{
    if (Sprite* sprite = Sprite::createWithSpriteFrameName(ResourceManager::getFrameName(frameName))) return sprite;
    return Sprite::create();
}
