#pragma once
// A widget showing one label. By default its size follows the text; with
// ignoreContentAdaptWithSize(false) the widget's content size becomes a fixed
// text area the text wraps in, aligned as asked. Touch is off by default.

#include "engine/2d/Label.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"

#include <new>
#include <string>

namespace cocos2d {
namespace ui {

class Text : public Widget {
public:
    CREATE_FUNC(Text)
    // fontName: a font file found through the search paths, or else a system font name.
    static Text* create(const std::string& textContent, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    ssize_t getStringLength() const;

    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }

    // The box the text wraps in (0 sides = no limit that way).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void disableEffect();

    Size getVirtualRendererSize() const;
    Label* getVirtualRenderer() const { return _labelRenderer; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override;

    Text();

protected:
    bool init() override;
    void initRenderer() override;
    void onSizeChanged() override;

private:
    // Brings the label's box and the widget's size in line and centres the label.
    void refreshLayout();

    Label* _labelRenderer = nullptr; // protected child
    std::string _fontName;
    float _fontSize = 10;
    bool _refreshing = false;
};

} // namespace ui
} // namespace cocos2d
