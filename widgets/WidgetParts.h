#pragma once
// Building blocks the shared widgets make their pictures and texts from.
// A missing frame gives an empty picture rather than null, so a screen with
// an atlas missing still opens.

#include <string>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Scale9Sprite;
}
} // namespace cocos2d

// The widget font.
constexpr const char* kWidgetFont = "zhunyuan.ttf";

// A label in the widget font; the installed fallback font when that file is missing.
cocos2d::Label* createWidgetLabel(const std::string& utf8, float fontSize);

// Nine-slice sprite of a sprite frame (name through ResourceManager::getFrameName).
cocos2d::ui::Scale9Sprite* createFrameScale9(const std::string& frameName);
// Sprite of a sprite frame (name through ResourceManager::getFrameName).
cocos2d::Sprite* createFrameSprite(const std::string& frameName);
