/*
 * Runs a modal dialog in three stages. The setup calls store the pictures, retained, and put
 * labels and buttons on the layer hidden. The first onEnter adds the pictures, scales the
 * background in and ends in layoutContent, which shows every child and places the buttons by tag.
 * Parts set later go through replacePicture or replaceChild, which place them at once when
 * _picturesAdded or _laidOut says that stage is past. Buttons and the auto-close timer both end in
 * close, and _closed lets close run only once.
 */
#include "widgets/PopupLayer.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "widgets/SwapChild.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {
// Above the pictures at z 0, so labels and buttons draw over the frames.
constexpr int kContentZ = 90;
constexpr float kTextPadding = 20;
const Color4B kTitleColor(141, 93, 44, 255);
const Color4B kTextColor(108, 49, 10, 255);

Vec2 designCentre()
{
    return Vec2(designCenterX, designCenterY);
}

// A linear scan of the menu's items; layoutContent uses it to tell whether OK or yes shares the
// button row with a partner.
bool menuHasTag(Menu* menu, int tag)
{
    for (Node* item : menu->getChildren()) {
        if (item->getTag() == tag) return true;
    }
    return false;
}
} // namespace

bool PopupLayer::init()
{
    if (!LayerColor::init()) return false;
    // A menu exists from the start so addButton has somewhere to put items; it stays hidden until
    // layoutContent shows every child.
    _buttonMenu = Menu::create();
    _buttonMenu->setPosition(Vec2::ZERO);
    _buttonMenu->setVisible(false);
    addChild(_buttonMenu, kContentZ);

    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing, with the default onTouchBegan returning true, keeps touches from reaching
    // anything beneath the popup.
    listener->setSwallowTouches(true);
    // The lambdas call the virtual handlers, so a subclass's overrides receive the touches.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

PopupLayer::~PopupLayer()
{
    if (_autoCloseSeconds) unschedule(CC_SCHEDULE_SELECTOR(PopupLayer::onAutoClose));
    // A picture that was set but never added still holds the reference replacePicture took; one
    // already on the popup is held through the child list instead.
    if (_background && !_background->getParent()) _background->release();
    if (_titleBackground && !_titleBackground->getParent()) _titleBackground->release();
    if (_contentBackground && !_contentBackground->getParent()) _contentBackground->release();
}

void PopupLayer::setupDialog(const std::string& backgroundFrame, const Size& dialogSize)
{
    _dialogSize = dialogSize;
    setBackground(createFrameScale9(backgroundFrame));
}

void PopupLayer::setupTitleBackground(const std::string& frame, const Size& size)
{
    ui::Scale9Sprite* picture = createFrameScale9(frame);
    picture->setContentSize(size);
    setTitleBackground(picture);
}

void PopupLayer::setupContentBackground(const std::string& frame, const Size& size)
{
    ui::Scale9Sprite* picture = createFrameScale9(frame);
    picture->setContentSize(size);
    setContentBackground(picture);
}

void PopupLayer::setTitle(const std::string& utf8)
{
    Label* label = createWidgetLabel(utf8, 30);
    label->setTextColor(kTitleColor);
    setTitleLabel(label);
}

void PopupLayer::setContentText(const std::string& utf8)
{
    Label* label = createWidgetLabel(utf8, 30);
    label->setTextColor(kTextColor);
    // Set before the label goes in, so a relayout started by setContentLabel already uses these
    // margins.
    _marginX = 40;
    _marginY = 80;
    setContentLabel(label);
}

template <typename Part>
void PopupLayer::replaceChild(Part*& slot, Part* part)
{
    // The hook hides a newly added part until layoutContent shows every child; only a real swap
    // goes on to placement.
    if (!swapChild(this, slot, part, kContentZ, [](Part* added, Part*) { added->setVisible(false); })) return;
    // Laid out already: placed now, as the dialog places its parts.
    if (part && _laidOut) PopupLayer::layoutContent();
}

void PopupLayer::setButtonMenu(Menu* menu)
{
    replaceChild(_buttonMenu, menu);
}

void PopupLayer::setTitleLabel(Label* label)
{
    replaceChild(_titleLabel, label);
}

void PopupLayer::setContentLabel(Label* label)
{
    replaceChild(_contentLabel, label);
}

void PopupLayer::replacePicture(ui::Scale9Sprite*& slot, ui::Scale9Sprite* picture)
{
    if (picture == slot) return;
    if (picture) {
        picture->retain(); // until addPictures puts it on the popup
        // Taken off any earlier parent so addPictures can add it here.
        picture->removeFromParent();
    }
    // The background's scale-in ends in the layout: replaced before then,
    // the layout runs now.
    const bool layoutPending = slot && &slot == &_background && _picturesAdded && !_laidOut;
    ui::Scale9Sprite* old = slot;
    slot = picture;
    // An old picture already on the popup leaves with its child slot; one never added drops the
    // reference replacePicture took for it.
    if (old) {
        if (old->getParent())
            old->removeFromParent();
        else
            old->release();
    }
    // Before the first entry the new picture waits for onEnter's addPictures.
    if (!_picturesAdded) return;
    // Adds only the new picture. The pending case runs the virtual layout that the old
    // background's scale-in would have called; a popup already laid out only re-places the base
    // parts.
    addPictures();
    if (layoutPending)
        layoutContent();
    else if (_laidOut)
        PopupLayer::layoutContent();
}

void PopupLayer::setBackground(ui::Scale9Sprite* background)
{
    replacePicture(_background, background);
}

void PopupLayer::setTitleBackground(ui::Scale9Sprite* background)
{
    replacePicture(_titleBackground, background);
}

void PopupLayer::setContentBackground(ui::Scale9Sprite* background)
{
    replacePicture(_contentBackground, background);
}

void PopupLayer::addButton(const std::string& normalFrame, const std::string& selectedFrame, int tag)
{
    auto* item = MenuItemSprite::create(createFrameSprite(normalFrame), createFrameSprite(selectedFrame),
                                        [this](Ref* sender) { onButton(sender); });
    item->setTag(tag);
    // Without a menu the button is dropped; its tag becomes the close result through onButton.
    if (_buttonMenu) _buttonMenu->addChild(item);
}

void PopupLayer::setTranslucent()
{
    // Kept for pictures added later; the title background keeps full opacity.
    _backgroundOpacity = 100;
    if (_background) _background->setOpacity(100);
    if (_contentBackground) _contentBackground->setOpacity(100);
}

void PopupLayer::onEnter()
{
    LayerColor::onEnter();
    // A repeating schedule; onAutoClose cancels it on its first run.
    if (_autoCloseSeconds) schedule(CC_SCHEDULE_SELECTOR(PopupLayer::onAutoClose), float(_autoCloseSeconds));
    if (_picturesAdded) return; // entered before: already laid out

    addPictures();
    // Without a background there is no scale-in to wait for, so the parts are placed at once.
    if (!_background) {
        layoutContent();
        return;
    }
    // Scale-in: up to 1.1 over 0.2 s, back to 1.0 over 0.1 s, then the virtual layout. Until then
    // titles, labels and buttons stay hidden.
    _background->setScale(0.8f);
    _background->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.1f, 1.0f),
                                            CallFunc::create([this] { layoutContent(); }), nullptr));
}

void PopupLayer::addPictures()
{
    // Set first, so setters called from now on place their parts rather than wait.
    _picturesAdded = true;
    if (_background && !_background->getParent()) {
        _background->setContentSize(_dialogSize);
        _background->setPosition(designCentre());
        _background->setOpacity(_backgroundOpacity);
        addChild(_background, 0);
        // The child list now holds the picture, so the retain taken in replacePicture is given
        // back.
        _background->release();
    }
    if (_titleBackground && !_titleBackground->getParent()) {
        _titleBackground->setPosition(designCentre() + Vec2(0, _dialogSize.height / 2 - 50));
        // Hidden until layoutContent shows every child, so the frames appear with the text rather
        // than during the scale-in.
        _titleBackground->setVisible(false);
        addChild(_titleBackground, 0);
        _titleBackground->release();
    }
    if (_contentBackground && !_contentBackground->getParent()) {
        _contentBackground->setPosition(designCentre());
        _contentBackground->setVisible(false);
        addChild(_contentBackground, 0);
        _contentBackground->release();
    }
}

void PopupLayer::layoutContent()
{
    _laidOut = true;
    // Also shows anything a subclass added hidden.
    for (Node* child : getChildren()) child->setVisible(true);

    // The button row sits 52 above the bottom edge of a dialog centred at half the design height.
    const float y = float(designHeight) / 2 - _dialogSize.height / 2 + 52;
    const Vector<Node*> noItems;
    const Vector<Node*>& items = _buttonMenu ? _buttonMenu->getChildren() : noItems;
    const bool hasCancel = _buttonMenu && menuHasTag(_buttonMenu, kResultCancel);
    const bool hasNo = _buttonMenu && menuHasTag(_buttonMenu, kResultNo);
    for (Node* item : items) {
        switch (item->getTag()) {
        // A pair splits into 520 for cancel or no and 760 for its partner, while a lone OK or yes
        // sits at 640. For example, two buttons put no at 520 and yes at 760.
        case kResultOk: item->setPosition(Vec2(hasCancel ? 760.f : 640.f, y)); break;
        case kResultYes: item->setPosition(Vec2(hasNo ? 760.f : 640.f, y)); break;
        case kResultCancel:
        case kResultNo: item->setPosition(Vec2(520.f, y)); break;
        // Other tags keep the position they were given.
        default: break;
        }
    }
    if (_titleLabel) _titleLabel->setPosition(designCentre() + Vec2(0, _dialogSize.height / 2 - 50));
    if (_contentLabel) {
        _contentLabel->setPosition(designCentre());
        float width = _dialogSize.width - 2 * _marginX;
        // Lines wrap inside the text's box, clear of its frame, not at its edges.
        if (_contentBackground) width = std::min(width, _contentBackground->getContentSize().width - 2 * kTextPadding);
        // Worked: a 660 x 360 dialog with margins 40 and 80 and a 580-wide content frame gives
        // width min(580, 540) = 540 and height 200.
        _contentLabel->setDimensions(width, _dialogSize.height - 2 * _marginY);
        _contentLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    }
}

void PopupLayer::onButton(Ref* sender)
{
    // Cancelled so the shrink cannot start once a button has closed the popup.
    if (_autoCloseSeconds) {
        unschedule(CC_SCHEDULE_SELECTOR(PopupLayer::onAutoClose));
        _autoCloseSeconds = 0;
    }
    close(static_cast<Node*>(sender)->getTag());
}

void PopupLayer::onAutoClose(float)
{
    // Stopped on the first run so the timer fires once. The shrink grows to 1.2 over 0.2 s, then
    // falls to 0 over 0.3 s.
    unschedule(CC_SCHEDULE_SELECTOR(PopupLayer::onAutoClose));
    runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.3f, 0.0f),
                               CallFunc::create([this] { finishAutoClose(); }), nullptr));
}

void PopupLayer::finishAutoClose()
{
    close(kResultCancel);
}

void PopupLayer::close(int result)
{
    // A button and the timer can both reach here; only the first result is reported.
    if (_closed) return;
    _closed = true;
    retain(); // a callback may drop the owner's reference
    // Taken out first: the callback may replace it while it runs.
    const std::function<void(int)> callback = std::move(_callback);
    if (callback) callback(result);
    if (closeCallback) closeCallback(this);
    // Removal may drop the parent's reference; the retain above keeps the popup alive until
    // release.
    removeFromParent();
    release();
}
