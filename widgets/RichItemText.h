#pragma once
// A text run: UTF-8 text in "zhunyuan.ttf"; a link when it has an underline.

#include "widgets/RichItem.h"

#include <memory>
#include <string>

struct MeasuredText;

namespace cocos2d {
namespace ui {

class RichItemText : public RichItem {
public:
    static constexpr const char* kFontFile = "zhunyuan.ttf";

    static RichItemText* create(const Color3B& color, const std::string& text, float fontSize, int32_t linkTag);

    const std::string& getText() const { return _text; }
    const std::string& getFontFile() const { return _fontFile; }
    int32_t getLinkTag() const { return _linkTag; }
    float getFontSize() const { return _fontSize; }

    Color4B underlineColor = Color4B::WHITE;
    uint8_t underlineWidth = 0; // 0 = no underline and no clicks
    // A rim round the glyphs, for a bright colour that does not read on a
    // light ground by itself.
    Color4B outlineColor = Color4B::BLACK;
    uint8_t outlineWidth = 0; // 0 = no rim

    // The layout's measure of the text, kept with the item so that the
    // relayout each new line brings does not measure a long run again; made
    // afresh when the rim it was measured with has changed.
    std::shared_ptr<const MeasuredText> measured;
    uint8_t measuredOutline = 0;

private:
    RichItemText(const Color3B& color, const std::string& text, float fontSize, int32_t linkTag);

    std::string _text;
    std::string _fontFile = kFontFile;
    int32_t _linkTag;
    float _fontSize;
};

} // namespace ui
} // namespace cocos2d
