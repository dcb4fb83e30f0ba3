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

constexpr const char* kClosePicture = "panel_close.png";
constexpr float kTitleBelowRibbon = 3;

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
    Node* parent = chrome.parent ? chrome.parent : this;
    const Vec2 origin = chrome.parent ? chrome.parent->getPosition() : Vec2::ZERO;
    const float top = _top - origin.y, right = _right - origin.x;
    const Vec2 centre(designCenterX - origin.x, designCenterY - origin.y);
    PanelChromeNodes nodes;

    nodes.frame = chromeFrame("scale9_panel_bg1.png", chrome.insetFrame);
    nodes.frame->setContentSize(_panelSize);
    nodes.frame->setPosition(centre);
    parent->addChild(nodes.frame, chrome.frameZ);
    if (chrome.ornament) {
        Sprite* ornament = createFrameSprite("panel_decorate2.png");
        ornament->setAnchorPoint(Vec2(0.5f, 1));
        ornament->setPosition(Vec2(right - 42, top - 80));
        parent->addChild(ornament, 5);
    }

    const bool narrow = chrome.ribbon == TitleRibbon::Narrow;
    nodes.ribbon = createFrameSprite(narrow ? "title_bg2.png" : "title_bg1.png");
    nodes.ribbon->setPosition(Vec2(centre.x, top - chrome.ribbonDrop));
    parent->addChild(nodes.ribbon, 4);
    nodes.title = createWidgetLabel(chrome.title, chrome.titleSize);
    nodes.title->setTextColor(chrome.titleColour);
    if (narrow) rimTitle(nodes.title);
    nodes.title->setPosition(Vec2(centre.x, top - chrome.ribbonDrop - kTitleBelowRibbon));
    parent->addChild(nodes.title, 5);

    nodes.close = createButton(kClosePicture, chrome.closePressed, chrome.closeDisabled);
    nodes.close->setPressedActionEnabled(chrome.closeZooms);
    nodes.close->setZoomScale(chrome.closeZoom);
    nodes.close->setPosition(Vec2(right - 50, top - 55));
    nodes.close->addTouchEventListener([this, onClose = chrome.onClose](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        if (onClose) {
            onClose();
        } else {
            show(false);
        }
    });
    parent->addChild(nodes.close, 5);

    switch (chrome.outside) {
    case OutsideTouch::Hides: installPopupPanelHandlers(); break;
    case OutsideTouch::Calls: installOutsideTouchListener(chrome.onOutsideTouch); break;
    case OutsideTouch::Own: break;
    }
    return nodes;
}

void DelayInitLayer::installOutsideTouchListener(const std::function<void()>& onOutside)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onPanelTouchBegan(t, e); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    listener->onTouchEnded = [this, onOutside](Touch* touch, Event*) {
        if (!isInsidePanel(touch->getLocation() / uiScale) && onOutside) onOutside();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
