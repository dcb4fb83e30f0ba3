#pragma once
// The entry forms' buttons: a plist frame that shrinks a little when pressed,
// with an optional outlined title.

#include "engine/base/Types.h"

#include <string>

namespace cocos2d::ui {
class Button;
}

cocos2d::ui::Button* createFormButton(const std::string& frame, const cocos2d::Vec2& at, const std::string& title,
                                      float kerning);
