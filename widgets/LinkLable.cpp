/*
 * Builds the rich-text view's labels and makes them clickable links. create picks a TrueType or a
 * system font. enableLink adds a touch listener once and rebuilds the underline layer. The touch
 * callbacks report a press that began inside the label to its delegate. The label keeps a
 * reference to both the listener and the underline, and gives them back in its destructor.
 */
#include "widgets/LinkLable.h"

#include "widgets/LableDelegate.h"

#include "engine/2d/LayerColor.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"

#include <new>

namespace cocos2d {
namespace ui {

LinkLable* LinkLable::create(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions)
{
    auto* label = new (std::nothrow) LinkLable();
    if (!label) return nullptr;
    // Deleted rather than released, because the label is not autoreleased until the end of create.
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    // A chat view makes hundreds of labels per layout: the label keeps the
    // font's lookup by name.
    std::string path = Label::fontFilePath(fontFile);
    // When the name is not a known font file, it is looked up as a system font. An empty result
    // from both lookups skips the TrueType setup.
    if (path.empty()) path = Label::resolveSystemFont(fontFile);
    bool ok = !path.empty() &&
        label->initWithTTF("", path, fontSize, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::CENTER);
    if (!ok) {
        // If TrueType setup fails or no path is found, the label falls back to the system font of
        // that name and size.
        label->setSystemFontName(fontFile);
        label->setSystemFontSize(fontSize);
    }
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

LinkLable::~LinkLable()
{
    if (_touchListener) {
        // The listener is taken off the dispatcher before the label lets go of it, so no touch
        // reaches a destroyed label.
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
    if (_underline) _underline->release();
}

void LinkLable::enableLink()
{
    if (!_touchListener) {
        _touchListener = EventListenerTouchOneByOne::create();
        // Retained so the destructor can remove and release it, however the dispatcher holds it.
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
    // Each call rebuilds the underline from the current colour, width and content size. Set the
    // text and the underline fields before calling it.
    if (_underline) _underline->release();
    _underline = LayerColor::create(underlineColor, getContentSize().width, float(underlineWidth));
    if (_underline) _underline->retain();
}

bool LinkLable::onTouchBegan(Touch* touch, Event*)
{
    Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size& size = getContentSize();
    // Only a touch that begins inside the content rectangle is claimed. Because the listener
    // swallows touches, a claimed touch reaches no node beneath the label.
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void LinkLable::onTouchEnded(Touch*, Event*)
{
    // Fires for any claimed touch, wherever it ends. Without a delegate, nothing happens.
    if (_delegate) _delegate->onLinkClicked(this);
}

} // namespace ui
} // namespace cocos2d
