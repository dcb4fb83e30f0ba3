/*
 * Shared panel behaviour. init hides the layer, and show builds the widgets through initUI only
 * once. The timer follows onEnter and onExit. setPanelSize caches the design-space rectangle that
 * isInsidePanel and the outside-touch handler test. Popups and toasts go to a popup queue, to the
 * parent or to the panel itself.
 */
#include "widgets/DelayInitLayer.h"

#include "common/DesignSpace.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "widgets/IPopupQueue.h"
#include "widgets/PopupLayer.h"
#include "widgets/QuickMessageLayer.h"

using namespace cocos2d;

bool DelayInitLayer::init()
{
    // The layer is hidden before Layer::init, so nothing shows until show(true) has built the
    // widgets.
    setVisible(false);
    return Layer::init();
}

void DelayInitLayer::show(bool visible)
{
    if (visible && !_built) {
        // _built is set only after initUI returns, and every later show(true) skips building.
        initUI();
        _built = true;
    }
    setVisible(visible);
}

void DelayInitLayer::queuePopup(PopupLayer* popup)
{
    if (!popup) return;
    if (IPopupQueue* queue = findPopupQueue(this)) {
        queue->addPopup(popup);
        return;
    }
    // Shown on the parent, it stays visible when the panel hides.
    Node* host = getParent() ? getParent() : static_cast<Node*>(this);
    host->addChild(popup, kLoosePopupZ);
}

QuickMessageLayer* DelayInitLayer::showToastOnPanel(const std::u16string& text, float seconds)
{
    // A visible panel, or one with no parent, takes the toast itself.
    Node* host = isVisible() || !getParent() ? static_cast<Node*>(this) : getParent();
    return QuickMessageLayer::showOn(host, text, seconds);
}

IPopupQueue* DelayInitLayer::findPopupQueue(Node* node)
{
    // The walk starts at node itself, so a queue node passed in is returned directly.
    for (; node; node = node->getParent())
        if (auto* queue = dynamic_cast<IPopupQueue*>(node)) return queue;
    return nullptr;
}

void DelayInitLayer::onEnter()
{
    Layer::onEnter();
    // The timer is armed with the stored interval each time the layer enters, so an interval set
    // before the layer was added starts here.
    armTimer();
}

void DelayInitLayer::onExit()
{
    unschedule(CC_SCHEDULE_SELECTOR(DelayInitLayer::onTimer));
    Layer::onExit();
}

void DelayInitLayer::enableTimer(float interval)
{
    _timerInterval = interval;
    if (isRunning()) armTimer();
}

void DelayInitLayer::armTimer()
{
    // Unscheduling first lets a new interval replace the old one, and an interval of 0 or less
    // leaves the timer stopped.
    unschedule(CC_SCHEDULE_SELECTOR(DelayInitLayer::onTimer));
    if (_timerInterval > 0) schedule(CC_SCHEDULE_SELECTOR(DelayInitLayer::onTimer), _timerInterval);
}

void DelayInitLayer::setPanelSize(const Size& size)
{
    _panelSize = size;
    // Example: a 400 by 300 size puts left and right 200 either side of designCenterX, and bottom
    // and top 150 either side of designCenterY.
    _left = designCenterX - size.width / 2;
    _right = designCenterX + size.width / 2;
    _bottom = designCenterY - size.height / 2;
    _top = designCenterY + size.height / 2;
}

bool DelayInitLayer::isInsidePanel(const Vec2& p) const
{
    return p.x >= _left && p.x <= _right && p.y >= _bottom && p.y <= _top;
}

void DelayInitLayer::installTouchHandlers()
{
    installListener(false);
}

void DelayInitLayer::installPopupPanelHandlers()
{
    installListener(true);
}

void DelayInitLayer::installListener(bool hideOnOutsideTouch)
{
    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing, together with onPanelTouchBegan claiming every touch while visible, keeps
    // touches from reaching layers below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onPanelTouchBegan(t, e); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    if (hideOnOutsideTouch) {
        listener->onTouchEnded = [this](Touch* t, Event* e) { onPopupPanelTouchEnded(t, e); };
    } else {
        listener->onTouchEnded = &DelayInitLayer::emptyTouchHandler;
    }
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool DelayInitLayer::onPanelTouchBegan(Touch*, Event*)
{
    // A layer inside a hidden parent (a board on a panel switched away) is
    // not drawn, so it must not take the screen's touches either.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void DelayInitLayer::onPopupPanelTouchEnded(Touch* touch, Event*)
{
    // Dividing by uiScale turns the screen location into design units, the space the panel
    // rectangle is kept in.
    Vec2 p = touch->getLocation() / uiScale;
    if (!isInsidePanel(p)) show(false);
}
