#pragma once
// A line break.

#include "widgets/RichItem.h"

namespace cocos2d {
namespace ui {

class RichItemNewLine : public RichItem {
public:
    static RichItemNewLine* create();

private:
    RichItemNewLine() : RichItem(NEWLINE, Color3B::BLACK, 0) {}
};

} // namespace ui
} // namespace cocos2d
