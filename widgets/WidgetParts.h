#pragma once
// The text the shared widgets write with. Their pictures come from the
// sprite creators in common/SpriteHelpers.h.

#include <string>

namespace cocos2d {
class Label;
} // namespace cocos2d

// The widget font.
constexpr const char* kWidgetFont = "zhunyuan.ttf";

// A label in the widget font; the installed fallback font when that file is missing.
cocos2d::Label* createWidgetLabel(const std::string& utf8, float fontSize);
