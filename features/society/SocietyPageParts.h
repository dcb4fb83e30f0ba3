#pragma once
// The pieces the society panel's pages are laid out from: a label and a
// framed box placed on a page in one call.

#include "engine/base/Types.h"

#include <string>

namespace cocos2d {
class Label;
class Node;
namespace ui {
class Button;
class Scale9Sprite;
} // namespace ui
} // namespace cocos2d

class SocietyPageParts {
public:
    // A label in the widget font added at z 1.
    static cocos2d::Label* label(cocos2d::Node* parent, const std::string& text, float size,
                                 const cocos2d::Color4B& color, const cocos2d::Vec2& at,
                                 const cocos2d::Vec2& anchor = cocos2d::Vec2(0.5f, 0.5f));
    static cocos2d::ui::Scale9Sprite* box(cocos2d::Node* parent, const char* frame, const cocos2d::Vec2& at,
                                          const cocos2d::Size& size, const cocos2d::Vec2& anchor, int z = 0);
    // The title of an exchange term's drop-down button: a long one (the
    // longest rule names) shrinks to end before the button's list arrow.
    static void termTitle(cocos2d::ui::Button* button, const std::string& title);
};
