/*
 * Builds and runs a context menu. init puts a hidden background and a hidden item menu on a
 * transparent layer with a swallowing listener, and each makeItem adds an item and grows _menuSize
 * to fit it. openUnder records the opening button's box in world space. onEnter turns that box
 * into _centre through menuCentre, scales the background in and ends in layoutItems, which stacks
 * the items. onItem and onTouchBegan share _closed, so only the first of a pick or an outside
 * touch ends the menu.
 */
#include "widgets/PopupMenu.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "widgets/SwapChild.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cmath>

using namespace cocos2d;

namespace {
// Kept clear on each side of an item's text, 24 in all.
constexpr float kItemTextMargin = 12;
// The space between the opening button and the menu's edge.
constexpr float kAnchorGap = 2;
} // namespace

PopupMenu* PopupMenu::create()
{
    // Two-step creation: a failed init deletes the object, and a successful one hands it to the
    // autorelease pool.
    auto* menu = new PopupMenu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool PopupMenu::init()
{
    // Fully transparent: the layer catches touches without dimming the screen.
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) return false;
    _background = createFrameScale9("popup_menu_bg.png");
    // 20 x 20 until items are added.
    _background->setContentSize(_menuSize);
    _background->setVisible(false); // shown from onEnter
    addChild(_background, 0);

    _buttonMenu = Menu::create();
    _buttonMenu->setPosition(Vec2::ZERO);
    _buttonMenu->setVisible(false);
    // Z 90 keeps the items over the background at 0.
    addChild(_buttonMenu, 90);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    // Empty handlers: onTouchBegan already ends the menu, so moves and ends need nothing.
    listener->onTouchMoved = [](Touch*, Event*) {};
    listener->onTouchEnded = [](Touch*, Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void PopupMenu::setButtonMenu(Menu* menu)
{
    // The hook puts a new menu at the origin, hidden, as init does.
    const bool swapped = swapChild(this, _buttonMenu, menu, 90, [](Menu* added, Menu*) {
        added->setPosition(Vec2::ZERO);
        added->setVisible(false);
    });
    // An open menu lays its items out again at once.
    if (swapped && menu && _laidOut) layoutItems();
}

void PopupMenu::setBackground(ui::Scale9Sprite* background)
{
    // The scale-in ends in the items' layout: cut short, the layout runs now.
    const bool layoutPending = _background && _background->getNumberOfRunningActions() > 0;
    // The new background takes the menu's size and the old one's place and visibility. With no old
    // one it is visible only if the menu is already running, because before entry onEnter shows
    // it.
    const bool swapped =
        swapChild(this, _background, background, 0, [this](ui::Scale9Sprite* added, ui::Scale9Sprite* old) {
            added->setContentSize(_menuSize);
            added->setPosition(old ? old->getPosition() : _centre);
            added->setVisible(old ? old->isVisible() : isRunning());
        });
    // Runs the layout here because the scale-in that would have called it left with the old
    // background.
    if (swapped && layoutPending) layoutItems();
}

MenuItemSprite* PopupMenu::makeItem(const std::string& normalFrame, const std::string& selectedFrame,
                                    const std::string& utf8Text, const Color3B& textColor)
{
    auto* item = MenuItemSprite::create(createFrameSprite(normalFrame), createFrameSprite(selectedFrame),
                                        [this](Ref* sender) { onItem(sender); });
    Label* label = createWidgetLabel(utf8Text, 24);
    label->setTextColor(Color4B(textColor, 255));
    label->setPosition(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    // A text longer than the item is narrowed to fit inside its rounded ends.
    const float room = item->getContentSize().width - kItemTextMargin * 2;
    const float textWidth = label->getContentSize().width;
    // Worked: a 200-wide item leaves room 176, so a 220-wide text is scaled to 0.8. When room is 0
    // or less the text is left as it is.
    if (room > 0 && textWidth > room) label->setScaleX(room / textWidth);
    item->addChild(label, 1);
    if (_buttonMenu) _buttonMenu->addChild(item);

    const Size& size = item->getContentSize();
    // The last item's height becomes the row height for every item.
    _itemHeight = size.height;
    _menuSize.height += size.height;
    // Worked: starting from 20 x 20, two 200 x 80 items give 220 x 180.
    _menuSize.width = std::max(_menuSize.width, size.width + 20);
    if (_background) _background->setContentSize(_menuSize);
    return item;
}

bool PopupMenu::addItem(const std::string& normalFrame, const std::string& selectedFrame, const std::string& utf8Text,
                        int tag, const Color3B& textColor)
{
    makeItem(normalFrame, selectedFrame, utf8Text, textColor)->setTag(tag);
    // Always true.
    return true;
}

bool PopupMenu::addNamedItem(const std::string& utf8Text, const std::string& name, const Color3B& textColor)
{
    // Uses the default frames; the name goes to the name callback and the tag is left unset.
    makeItem(kItemNormal, kItemSelected, utf8Text, textColor)->setName(name);
    return true;
}

void PopupMenu::openUnder(const Node* button)
{
    // A null button leaves the menu centred.
    if (!button) return;
    const Rect box = button->getBoundingBox();
    const Node* parent = button->getParent();
    // Both corners are converted because the parent's transform may scale or flip them; min and
    // abs make the rectangle upright again.
    const Vec2 a = parent ? parent->convertToWorldSpace(box.origin) : box.origin;
    const Vec2 b =
        parent ? parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY())) : Vec2(box.getMaxX(), box.getMaxY());
    _anchorWorld = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    _anchored = true;
}

Vec2 PopupMenu::menuCentre() const
{
    if (!_anchored) return Vec2(designCenterX, designCenterY);
    // Worked out in world space, where the screen is the window's visible size.
    const Size screen = Director::getInstance()->getWinSize();
    const float screenW = screen.width;
    const float screenH = screen.height;
    // The world size of one unit of this layer, used to turn the menu size and the gap into world
    // units.
    const Vec2 unit = convertToWorldSpace(Vec2(1, 1)) - convertToWorldSpace(Vec2::ZERO);
    const float w = _menuSize.width * std::abs(unit.x);
    const float h = _menuSize.height * std::abs(unit.y);
    const float gap = kAnchorGap * std::abs(unit.y);

    float x = _anchorWorld.getMidX();
    // Clamped to stay on screen: with a 1280-wide screen and w 220, an anchor at x 1250 gives
    // 1170.
    x = std::max(w / 2, std::min(x, screenW - w / 2));
    float y;
    // Below the button when it fits, else above, else the below position pushed inside the screen.
    if (_anchorWorld.getMinY() - gap - h >= 0) {
        y = _anchorWorld.getMinY() - gap - h / 2;
    } else if (_anchorWorld.getMaxY() + gap + h <= screenH) {
        y = _anchorWorld.getMaxY() + gap + h / 2;
    } else {
        y = std::max(h / 2, std::min(_anchorWorld.getMinY() - gap - h / 2, screenH - h / 2));
    }
    return convertToNodeSpace(Vec2(x, y));
}

void PopupMenu::onEnter()
{
    LayerColor::onEnter();
    // Worked out on entry, when the layer has a parent and its world transform is known.
    _centre = menuCentre();
    if (!_background) {
        layoutItems();
        return;
    }
    _background->setContentSize(_menuSize);
    _background->setPosition(_centre);
    _background->setVisible(true);
    // Scale-in: up to 1.1 over 0.2 s, back to 1.0 over 0.1 s, then the items appear.
    _background->setScale(0.8f);
    _background->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.1f, 1.0f),
                                            CallFunc::create([this] { layoutItems(); }), nullptr));
}

void PopupMenu::layoutItems()
{
    // Ten below the background's top edge. Worked: centre y 360 and height 180 give top 440, so
    // rows of 80 sit at 400 and 320.
    const float top = _centre.y + _menuSize.height / 2 - 10;
    if (!_buttonMenu) return;
    int i = 0;
    for (Node* item : _buttonMenu->getChildren()) {
        // A menu that is not anchored keeps its items at the fixed x 640.
        item->setPosition(Vec2(_anchored ? _centre.x : 640, top - float(i) * _itemHeight - _itemHeight / 2));
        ++i;
    }
    _buttonMenu->setVisible(true);
    // From now on setButtonMenu lays a new menu out at once.
    _laidOut = true;
}

void PopupMenu::onItem(Ref* sender)
{
    if (_closed) return;
    _closed = true;
    // Removal may drop the last reference while this call is still running.
    retain();
    auto* item = static_cast<Node*>(sender);
    // The tag callback wins; the name is reported only when no tag callback is set.
    if (_tagCallback) {
        _tagCallback(item->getTag());
    } else if (_nameCallback) {
        _nameCallback(item->getName());
    }
    removeFromParent();
    release();
}

bool PopupMenu::onTouchBegan(Touch*, Event* event)
{
    // Swallowed explicitly: a listener that leaves during its own claim no
    // longer counts as claiming.
    event->stopPropagation();
    // Closes without any callback; a later touch changes nothing.
    if (!_closed) {
        _closed = true;
        removeFromParent();
    }
    // Claims the touch so nothing beneath receives it.
    return true;
}
