#include "widgets/QuickMessageLayer.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

QuickMessageLayer* QuickMessageLayer::show(const std::u16string& text, float seconds)
{
    if (seconds < 0.01f) return nullptr;
    auto* toast = new QuickMessageLayer();
    if (!toast->init()) {
        delete toast;
        return nullptr;
    }
    toast->autorelease();

    const Vec2 at(640, float(designHeight) * 0.75f);
    toast->_background = createFrameScale9("popup_menu_bg.png");
    toast->_background->setContentSize(Size(float(text.size()) * 28, 72));
    toast->_background->setPosition(at);
    toast->addChild(toast->_background, 90);

    toast->_label = createWidgetLabel(toUtf8String(text), 24);
    toast->_label->setTextColor(Color4B::WHITE);
    toast->_label->enableOutline(Color4B(108, 49, 10, 255), 1);
    toast->_label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    toast->_label->setPosition(at);
    toast->addChild(toast->_label, 90);

    toast->_displaySeconds = seconds;
    return toast;
}

void QuickMessageLayer::keepBelow(float y)
{
    const float half = _background->getContentSize().height / 2;
    if (_background->getPositionY() + half <= y) return;
    const Vec2 at(_background->getPositionX(), y - half);
    _background->setPosition(at);
    _label->setPosition(at);
}

bool QuickMessageLayer::init()
{
    if (!LayerColor::init()) return false;
    auto* listener = EventListenerTouchOneByOne::create();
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
    scheduleOnce(CC_SCHEDULE_SELECTOR(QuickMessageLayer::onTimeout), _displaySeconds);
}

void QuickMessageLayer::onTimeout(float)
{
    if (_label) _label->runAction(FadeOut::create(1.0f));
    if (_background) {
        _background->runAction(
            Sequence::create(FadeOut::create(1.5f), CallFunc::create([this] { removeFromParent(); }), nullptr));
    }
}
