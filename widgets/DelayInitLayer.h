#pragma once
// Base of every panel: created hidden and empty, its widgets built on the
// first show(true), so a screen can create all its panels at start without
// building them. Optional shared pieces: a panel size and the rectangle it
// covers around the design centre, a modal touch listener, the popup-panel
// listener that hides the panel on a touch ending outside it, a periodic
// onTimer armed while the panel is in the scene, the chrome of the lobby
// panels and small popups (frame, ribbon title, close button), and the way
// every panel shows its popups: in the popup queue of the scene it stands in.

#include "engine/2d/Layer.h"
#include "widgets/PanelChrome.h"

#include <string>

namespace cocos2d {
class Event;
class Touch;
} // namespace cocos2d
class IPopupQueue;
class PopupLayer;
class QuickMessageLayer;

class DelayInitLayer : public cocos2d::Layer {
public:
    static constexpr float kDefaultTimerInterval = 1.0f;

    bool init() override;

    // Builds the widgets on the first call with true, then sets the visibility.
    // Overrides begin with this.
    virtual void show(bool visible);
    bool isBuilt() const { return _built; }

    // The periodic operation; see enableTimer.
    virtual void onTimer(float seconds) {}

    void onEnter() override;
    void onExit() override;

    // The panel's size and the rectangle it covers, centred on the design centre.
    void setPanelSize(const cocos2d::Size& size);
    const cocos2d::Size& getPanelSize() const { return _panelSize; }
    float panelLeft() const { return _left; }
    float panelRight() const { return _right; }
    float panelTop() const { return _top; }
    float panelBottom() const { return _bottom; }
    // A design point inside the panel rectangle (bounds inclusive).
    bool isInsidePanel(const cocos2d::Vec2& designPoint) const;

    // Modal: touches are claimed (and swallowed) while the panel and every parent are visible.
    void installTouchHandlers();
    // The same, and a touch ending outside the panel rectangle hides the panel.
    void installPopupPanelHandlers();

    bool onPanelTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void onPopupPanelTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
    // The do-nothing handler for touch moved and ended.
    static void emptyTouchHandler(cocos2d::Touch* touch, cocos2d::Event* event) {}

    // Shows the popup through the nearest ancestor that queues popups (the
    // main scene), so it waits for the ones opened before it. A panel outside
    // such a scene (the login scene's, one not yet added) puts it on its
    // parent, else on itself, at kLoosePopupZ. Null does nothing.
    void queuePopup(PopupLayer* popup);
    // The queue node or one of its ancestors stands in; null when none does.
    static IPopupQueue* findPopupQueue(cocos2d::Node* node);
    static constexpr int kLoosePopupZ = 1000;
    // The quick-message plate on the panel; a notice that comes while the
    // panel is hidden goes on its parent, where the player still sees it.
    QuickMessageLayer* showToastOnPanel(const std::u16string& text, float seconds);

protected:
    // Builds the panel's widgets, once.
    virtual void initUI() = 0;

    // onTimer runs every interval seconds while the panel is in the scene
    // (from the next onEnter, or at once when it already is); 0 stops it.
    void enableTimer(float interval = kDefaultTimerInterval);

    // Adds the chrome over the panel rectangle (set the panel size first)
    // and installs the touch listener it asks for.
    PanelChromeNodes buildChrome(const PanelChrome& chrome);
    // Lays the built chrome out again, for a panel whose size changed.
    void placeChrome(const PanelChromeNodes& nodes, const PanelChrome& chrome);

private:
    void armTimer();
    void installListener(bool hideOnOutsideTouch);
    void installOutsideTouchListener(const std::function<void()>& onOutside);

    bool _built = false;
    float _timerInterval = 0;
    cocos2d::Size _panelSize;
    float _left = 0, _right = 0, _top = 0, _bottom = 0;
};
