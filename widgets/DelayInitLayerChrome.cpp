/*
 * Builds the shared panel chrome. buildChrome creates the frame, ornament, ribbon, title label and
 * close button on the chosen parent, lets placeChrome position them, then installs the touch
 * listener the PanelChrome asks for. placeChrome can run again on the same nodes after a resize.
 * Because it reads the panel rectangle, setPanelSize must come first.
 */
#include "widgets/DelayInitLayer.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

// An inset frame takes cap insets computed at 0.05 of its picture. If that returns null, or no
// inset is asked for, createFrameScale9 supplies the frame.
ui::Scale9Sprite* chromeFrame(const std::string& picture, bool inset)
{
    // A missing frame still gives an (empty) sprite, so the panel builds without its atlas.
    ui::Scale9Sprite* frame =
        inset ? createScale9SpriteWithInsets(centeredCapInsets(picture, 0.05f), picture) : nullptr;
    return frame ? frame : createFrameScale9(picture);
}

} // namespace

PanelChromeNodes DelayInitLayer::buildChrome(const PanelChrome& chrome)
{
    // With no parent given, the chrome goes on the panel itself, and placeChrome then uses a zero
    // origin.
    Node* parent = chrome.parent ? chrome.parent : this;
    PanelChromeNodes nodes;

    nodes.frame = chromeFrame(chrome.framePicture, chrome.insetFrame);
    parent->addChild(nodes.frame, chrome.frameZ);
    if (chrome.ornament != Ornament::None) {
        nodes.ornament = createFrameSprite("panel_decorate2.png");
        // A corner ornament hangs from its top-right corner and any other from its top centre, to
        // match the two positions placeChrome gives them.
        nodes.ornament->setAnchorPoint(chrome.ornament == Ornament::Corner ? Vec2(1, 1) : Vec2(0.5f, 1));
        parent->addChild(nodes.ornament, chrome.ornamentZ);
    }

    const bool narrow = chrome.ribbon == TitleRibbon::Narrow;
    if (chrome.ribbon != TitleRibbon::None) {
        nodes.ribbon = createFrameSprite(narrow ? "title_bg2.png" : "title_bg1.png");
        parent->addChild(nodes.ribbon, chrome.ribbonZ);
    }
    // A ribbon always gets a label, even for an empty title, and a non-empty title gets one even
    // without a ribbon.
    if (chrome.ribbon != TitleRibbon::None || !chrome.title.empty()) {
        nodes.title = createWidgetLabel(chrome.title, chrome.titleSize);
        nodes.title->setTextColor(chrome.titleColour);
        if (narrow) rimTitle(nodes.title);
        parent->addChild(nodes.title, chrome.titleZ);
    }

    if (!chrome.closePicture.empty()) {
        nodes.close = createButton(chrome.closePicture, chrome.closePressed, chrome.closeDisabled);
        nodes.close->setPressedActionEnabled(chrome.closeZooms);
        nodes.close->setZoomScale(chrome.closeZoom);
        // onClose is copied into the lambda, so the handler does not depend on the PanelChrome
        // living on. Only ENDED touches act, and with no onClose the button hides the panel.
        nodes.close->addTouchEventListener([this, onClose = chrome.onClose](Ref*, ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED) return;
            if (onClose) {
                onClose();
            } else {
                show(false);
            }
        });
        parent->addChild(nodes.close, chrome.closeZ);
    }
    placeChrome(nodes, chrome);

    // Own installs no listener, which leaves all touch handling to the panel.
    switch (chrome.outside) {
    case OutsideTouch::Hides: installPopupPanelHandlers(); break;
    case OutsideTouch::Calls: installOutsideTouchListener(chrome.onOutsideTouch); break;
    case OutsideTouch::Own: break;
    case OutsideTouch::Ignored: installTouchHandlers(); break;
    }
    return nodes;
}

void DelayInitLayer::placeChrome(const PanelChromeNodes& nodes, const PanelChrome& chrome)
{
    // Neither centre nor size set, the centre and edges come from the panel
    // rectangle, moved into the parent's space; else the size spreads round
    // the centre.
    const Vec2 origin = chrome.parent ? chrome.parent->getPosition() : Vec2::ZERO;
    // Example: with the parent at (100, 50) and neither centre nor size set, the centre is
    // (designCenterX - 100, designCenterY - 50) and top is _top - 50. With centre (200, 200) and
    // size 100 by 80, top is 240 and right is 250.
    const Vec2 centre = chrome.centre.value_or(Vec2(designCenterX - origin.x, designCenterY - origin.y));
    const Size size = chrome.size.value_or(_panelSize);
    const bool own = chrome.centre || chrome.size;
    const float top = own ? centre.y + size.height / 2 : _top - origin.y;
    const float right = own ? centre.x + size.width / 2 : _right - origin.x;

    nodes.frame->setContentSize(size);
    nodes.frame->setPosition(centre);
    // A non-corner ornament sits 42 left of and 80 below the top-right corner.
    if (nodes.ornament)
        nodes.ornament->setPosition(chrome.ornament == Ornament::Corner ? Vec2(right, top)
                                                                        : Vec2(right - 42, top - 80));
    if (nodes.ribbon) nodes.ribbon->setPosition(Vec2(centre.x, top - chrome.ribbonDrop));
    if (nodes.title) nodes.title->setPosition(Vec2(centre.x, top - chrome.ribbonDrop - chrome.titleBelowRibbon));
    if (nodes.close) nodes.close->setPosition(Vec2(right - chrome.closeInset.x, top - chrome.closeInset.y));
}

void DelayInitLayer::installOutsideTouchListener(const std::function<void()>& onOutside)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onPanelTouchBegan(t, e); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    // The location is turned into design units first. A touch ending inside the panel, or an empty
    // onOutside, does nothing.
    listener->onTouchEnded = [this, onOutside](Touch* touch, Event*) {
        if (!isInsidePanel(touch->getLocation() / uiScale) && onOutside) onOutside();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
