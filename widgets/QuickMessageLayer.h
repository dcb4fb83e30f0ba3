#pragma once
// The toast: one line of text on "popup_menu_bg.png" at three quarters of
// the screen height, fully visible for its seconds, then fading away (text
// over 1 s, background over 1.5 s) and removing itself. It never takes a
// touch. It lies at z 1000 on the node it is shown on (showOn), above
// panels and popups.

#include "engine/2d/LayerColor.h"

#include <string>

namespace cocos2d {
class Event;
class Node;
class Label;
class Touch;
namespace ui {
class Scale9Sprite;
}
} // namespace cocos2d

class QuickMessageLayer : public cocos2d::LayerColor {
public:
    static constexpr int kZOrder = 1000;

    // Null (nothing created) when seconds < 0.01.
    static QuickMessageLayer* show(const std::u16string& text, float seconds);
    // The one way a screen shows a toast: made as show makes it and added to
    // host at kZOrder. Null when nothing was shown.
    static QuickMessageLayer* showOn(cocos2d::Node* host, const std::u16string& text, float seconds);

    bool init() override;
    void onEnter() override;
    ~QuickMessageLayer() override;

    // A set background or label replaces the old one where it stood, and
    // fades like it once the time is up.
    virtual cocos2d::ui::Scale9Sprite* getBackground() const { return _background; }
    virtual void setBackground(cocos2d::ui::Scale9Sprite* background);
    virtual cocos2d::Label* getLabel() const { return _label; }
    virtual void setLabel(cocos2d::Label* label);
    float getDisplaySeconds() const { return _displaySeconds; }
    // Moves the text down, when needed, so that its background ends at y or
    // lower: for a caller whose popup would cover the usual place.
    void keepBelow(float y);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) { return false; }

protected:
    void onTimeout(float);
    // The background fades and takes the toast with it; without one the
    // toast goes after the same time.
    void fadeBackground();

private:
    cocos2d::ui::Scale9Sprite* _background = nullptr;
    cocos2d::Label* _label = nullptr;
    float _displaySeconds = 0.5f;
    bool _fading = false;
};
