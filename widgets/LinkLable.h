#pragma once
// A text label of the rich-text view. Once a link, it has an underline (a
// coloured layer the view places under it) and reports clicks inside its
// bounds to its delegate.

#include "engine/2d/Label.h"

namespace cocos2d {
class EventListenerTouchOneByOne;
class LayerColor;
class Touch;
class Event;
namespace ui {

class LableDelegate;

class LinkLable : public Label {
public:
    // TrueType when the font file exists, else the system font of that name
    // (the installed fallback font).
    static LinkLable* create(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions);
    ~LinkLable() override;

    void enableLink();
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);

    LayerColor* getUnderline() const { return _underline; }
    void setLableDelegate(LableDelegate* delegate) { _delegate = delegate; }

    Color4B underlineColor = Color4B::WHITE;
    uint8_t underlineWidth = 0;

private:
    LinkLable() : Label(TextHAlignment::LEFT, TextVAlignment::CENTER) {}

    EventListenerTouchOneByOne* _touchListener = nullptr; // retained
    LayerColor* _underline = nullptr; // retained
    LableDelegate* _delegate = nullptr;
};

} // namespace ui
} // namespace cocos2d
