#pragma once
// One element of a rich-text view: text run, line break, image or node.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstdint>

namespace cocos2d {
namespace ui {

class RichItem : public Ref {
public:
    enum Type : int32_t { TEXT = 0, NEWLINE = 1, IMAGE = 2, CUSTOM = 3 };

    int32_t getType() const { return _type; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    RichItem(int32_t type, const Color3B& color, uint8_t opacity) : _type(type), _color(color), _opacity(opacity) {}

    int32_t _type;
    Color3B _color;
    uint8_t _opacity;
};

} // namespace ui
} // namespace cocos2d
