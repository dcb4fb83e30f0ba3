#pragma once
// Base of the UI widgets. A widget takes touches only while it and every
// ancestor are visible and enabled and the touch lies inside it and inside
// every clipping ancestor. Touch events go first to the parent widgets
// (interceptTouchEvent: scroll views scroll, list views select), then to the
// widget's own callback. A release outside the widget, or after a parent
// scroll view took the touch over, reports CANCELED.
//
// Internal renderers (pictures, titles) are "protected children": drawn with
// the widget, cascading its colour and opacity, but absent from getChildren().

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

#include <functional>
#include <new>
#include <string>

namespace cocos2d {

class EventListenerTouchOneByOne;
class Event;
class SpriteFrame;
class Touch;

namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    CREATE_FUNC(Widget)

    // --- state -------------------------------------------------------------
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Not bright = the disabled look, while still taking touches.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlight; }
    // On by default: a touch this widget takes does not reach what lies under it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // On by default: touch events are handed to the parent widgets first.
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    virtual void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    // True (the default for picture widgets): the content size follows the picture.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

    // --- hit testing ---------------------------------------------------------
    // worldPoint in design coordinates; inside the content rectangle, in any rotation.
    virtual bool hitTest(const Vec2& worldPoint, const void* camera = nullptr, Vec3* hitPoint = nullptr) const;
    // True when no clipping ancestor cuts the point away.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    // --- touch flow ------------------------------------------------------------
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's touch event on its way up; the base hands it further up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // --- protected children --------------------------------------------------
    void addProtectedChild(Node* child, int localZOrder = 0, int tag = INVALID_TAG);
    void removeProtectedChild(Node* child, bool cleanup = true);
    void removeAllProtectedChildren();
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    // --- node ------------------------------------------------------------------
    void setContentSize(const Size& size) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    std::string getDescription() const override;

    Widget();
    ~Widget() override;

protected:
    bool init() override;
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The content size changed: renderers follow.
    virtual void onSizeChanged() {}
    virtual void updateFlippedX() {}
    virtual void updateFlippedY() {}
    // Picks the look for the enabled/bright/highlighted state.
    void updatePressState();

    // Event senders; subclasses add their own reactions around them.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    bool isAncestorsEnabled() const;
    bool isAncestorsVisible() const;
    // Whether a world point lies on this widget and may be touched here.
    bool isTouchablePoint(const Vec2& worldPoint) const;
    // Inside this node's content rectangle (no clipping considered).
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // The frame for a picture name: a sprite frame from the cache (PLIST) or a whole file (LOCAL). Null when missing.
    static SpriteFrame* frameFor(const std::string& name, TextureResType type);
    // The left (or right) fraction 0..1 of a frame, for bars that fill by cropping.
    // Rotated sheet frames are returned whole.
    static SpriteFrame* croppedFrame(SpriteFrame* frame, float fraction, bool fromRight = false);

    void visitProtected(Renderer* renderer, uint32_t flags, bool negativeZ);
    void sortProtectedChildren();

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _flippedX = false, _flippedY = false;
    bool _ignoreSize = false;
    bool _hitted = false;

    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;

    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedDirty = false;

private:
    void registerTouchListener();
    void unregisterTouchListener();
};

} // namespace ui
} // namespace cocos2d
