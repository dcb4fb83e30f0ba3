/*
 * Builds a toast that removes itself. show makes the layer with a background and a label at (640,
 * three quarters of the design height), and onEnter starts the display timer. onTimeout then fades
 * the label and the background, and fadeBackground removes the layer. A background or label
 * replaced through the setters keeps the old one's position and, once fading has begun, starts a
 * fade of its own.
 */
#include "widgets/QuickMessageLayer.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "widgets/SwapChild.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

QuickMessageLayer* QuickMessageLayer::show(const std::u16string& text, float seconds)
{
    // Shorter times create nothing, so a zero or negative time never yields a toast.
    if (seconds < 0.01f) return nullptr;
    auto* toast = new QuickMessageLayer();
    if (!toast->init()) {
        delete toast;
        return nullptr;
    }
    toast->autorelease();

    const Vec2 at(640, float(designHeight) * 0.75f);
    ui::Scale9Sprite* background = createFrameScale9("popup_menu_bg.png");
    // The width grows with the UTF-16 length: 10 units give a background 280 wide and 72 high.
    background->setContentSize(Size(float(text.size()) * 28, 72));
    background->setPosition(at);
    toast->setBackground(background);

    Label* label = createWidgetLabel(toUtf8String(text), 24);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(Color4B(108, 49, 10, 255), 1);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setPosition(at);
    toast->setLabel(label);

    toast->_displaySeconds = seconds;
    return toast;
}

QuickMessageLayer* QuickMessageLayer::showOn(Node* host, const std::u16string& text, float seconds)
{
    if (!host) return nullptr;
    QuickMessageLayer* toast = show(text, seconds);
    if (toast) host->addChild(toast, kZOrder);
    return toast;
}

namespace {

// A new part stands where the old one stood.
void takePlace(Node* added, Node* old)
{
    if (old) added->setPosition(old->getPosition());
}

} // namespace

void QuickMessageLayer::setBackground(ui::Scale9Sprite* background)
{
    // The old background's fade, and the toast's end with it, stop as it leaves.
    if (swapChild(this, _background, background, 90, takePlace) && _fading) fadeBackground();
}

void QuickMessageLayer::setLabel(Label* label)
{
    if (swapChild(this, _label, label, 90, takePlace) && label && _fading) label->runAction(FadeOut::create(1.0f));
}

void QuickMessageLayer::keepBelow(float y)
{
    if (!_background) return;
    const float half = _background->getContentSize().height / 2;
    // Nothing moves when the top is already at or under y. Example: a height of 72 at y 540 puts
    // the top at 576; keepBelow(500) moves both parts to 464, so the top ends at 500.
    if (_background->getPositionY() + half <= y) return;
    const Vec2 at(_background->getPositionX(), y - half);
    _background->setPosition(at);
    if (_label) _label->setPosition(at);
}

bool QuickMessageLayer::init()
{
    if (!LayerColor::init()) return false;
    auto* listener = EventListenerTouchOneByOne::create();
    // onTouchBegan returns false, so the listener never claims a touch and swallowing never takes
    // effect.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [](Touch*, Event*) {};
    listener->onTouchEnded = [](Touch*, Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

QuickMessageLayer::~QuickMessageLayer()
{
    unschedule(CC_SCHEDULE_SELECTOR(QuickMessageLayer::onTimeout));
}

void QuickMessageLayer::onEnter()
{
    LayerColor::onEnter();
    // The timer starts only when the toast enters the scene, so a toast made by show and never
    // added never fades.
    scheduleOnce(CC_SCHEDULE_SELECTOR(QuickMessageLayer::onTimeout), _displaySeconds);
}

void QuickMessageLayer::onTimeout(float)
{
    // Set first, so a background or label swapped in from now on fades as well.
    _fading = true;
    if (_label) _label->runAction(FadeOut::create(1.0f));
    fadeBackground();
}

void QuickMessageLayer::fadeBackground()
{
    auto* end = CallFunc::create([this] { removeFromParent(); });
    if (_background)
        _background->runAction(Sequence::create(FadeOut::create(1.5f), end, nullptr));
    else
        runAction(Sequence::create(DelayTime::create(1.5f), end, nullptr));
}
