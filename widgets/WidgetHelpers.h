#pragma once
// Small helpers for engine widgets and nine-slice frames.

#include "engine/base/Types.h"

#include <string>

namespace cocos2d {
class Label;
namespace ui {
class Button;
class Widget;
} // namespace ui
} // namespace cocos2d

// Bright, enabled and touch-enabled together; nothing for a null widget.
void setWidgetEnabled(cocos2d::ui::Widget* widget, bool enabled);

// The light rim the titles on the orange ribbon have: brown on orange does
// not read without it.
void rimTitle(cocos2d::Label* title);

// The same rim round a button's title: brown on the orange buttons does not
// read without it, least of all on the darker picture a chosen or pressed
// button shows.
void rimButtonTitle(cocos2d::ui::Button* button);

// Cap insets of the centred part of a frame: ratio x its size, centred.
// The zero rectangle for a ratio outside 0..1.
cocos2d::Rect centeredCapInsets(const std::string& frameName, float ratio);
