#pragma once
// One-line creators of sprites, nine-slice sprites, buttons and check boxes
// from sprite-frame names (every name passes through getFrameName). The
// objects are autoreleased; callers add them to a parent. ButtonEx has its
// own creator in widgets/ButtonEx.h.

#include "engine/base/Types.h"

#include <cstdint>
#include <string>

namespace cocos2d {
class Sprite;
namespace ui {
class Button;
class CheckBox;
class Scale9Sprite;
} // namespace ui
} // namespace cocos2d

std::string getFrameName(const std::string& frameName);

// Null when the cache holds no frame of that name.
cocos2d::Sprite* createSpriteWithFrameName(const std::string& frameName);
cocos2d::ui::Scale9Sprite* createScale9Sprite(const std::string& frameName);
cocos2d::ui::Scale9Sprite* createScale9SpriteWithInsets(const cocos2d::Rect& capInsets, const std::string& frameName);
// An empty sprite filled from an enciphered picture; stays empty when the file is missing.
cocos2d::Sprite* createEncryptedSprite(const std::string& imagePath);
cocos2d::ui::Button* createButton(const std::string& normal, const std::string& pressed, const std::string& disabled);
// One picture for every state.
cocos2d::ui::Button* createFramedButton(const std::string& picture);
cocos2d::ui::CheckBox* createCheckBox(const std::string& background, const std::string& cross);

// Never null: an empty picture when the frame is missing, so a screen whose
// atlas is missing still opens.
cocos2d::Sprite* createFrameSprite(const std::string& frameName);
cocos2d::ui::Scale9Sprite* createFrameScale9(const std::string& frameName);

// The mark drawn for an item that has no picture of its own.
inline constexpr const char* kUnknownItemFrame = "item_unknown.png";
// The picture of a given item at its scale; the unknown-item mark at scale 1
// when the id has no picture, so a slot with a count never shows empty.
cocos2d::Sprite* createItemIcon(uint32_t itemId);
cocos2d::Sprite* createUnknownItemIcon();
