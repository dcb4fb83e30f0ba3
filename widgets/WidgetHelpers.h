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

// The list arrow a drop-down button shows on its right: a child of the
// button, or of one of its children (a ButtonEx's content), by this name.
constexpr const char* kListArrowName = "ListArrow";

// A drop-down button's title at this font size; a long one (the longest rule
// names) shrinks to end `gap` short of the button's list arrow instead of
// running under it.
void setTitleBeforeListArrow(cocos2d::ui::Button* button, const std::string& title, float fontSize, float gap = 8);

// Cap insets of the centred part of a frame: ratio x its size, centred.
// The zero rectangle for a ratio outside 0..1.
cocos2d::Rect centeredCapInsets(const std::string& frameName, float ratio);
