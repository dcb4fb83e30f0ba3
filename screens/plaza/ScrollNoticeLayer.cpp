/*
 * Queues notices under one mutex and scrolls the front one through a 600-wide clipped window. The
 * one-second timer starts a notice only while no scroll runs. It sets _busy, copies the front
 * notice and runs a repeated move whose end callback clears _busy and pops that front notice, so a
 * notice stays in the queue while it is shown. takePending empties the queue and stops the running
 * scroll, so the next tick starts from whatever is pushed after it.
 */
#include "screens/plaza/ScrollNoticeLayer.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/actions/CallFuncN.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/Repeat.h"
#include "engine/2d/actions/RepeatForever.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {

constexpr int kNoticeIconItems[] = {21, 22, 61, 62, 63, 64, 65};
constexpr float kBannerWidth = 640.0f;
constexpr float kBannerHeight = 40.0f;
constexpr uint8_t kBannerOpacity = 128;
constexpr float kIconScale = 0.5f;
constexpr float kIconPulseScale = 0.65f;
constexpr float kIconPulseSeconds = 0.4f;
constexpr float kRewindSeconds = 0.01f;

} // namespace

int ScrollNoticeLayer::iconItemFor(int type)
{
    // Out-of-range types fall back to index 0: type 7 or -1 gets the first entry's item.
    if (type < 0 || type >= int(std::size(kNoticeIconItems))) type = 0;
    return kNoticeIconItems[type];
}

void ScrollNoticeLayer::onEnter()
{
    DelayInitLayer::onEnter();
    // The one-second poll that starts notices begins only once the layer has entered.
    enableTimer(kTimerSeconds);
}

void ScrollNoticeLayer::onExit()
{
    DelayInitLayer::onExit();
}

void ScrollNoticeLayer::initUI()
{
    const float h = float(designHeight);
    // In the window's own 600 by 80 coordinates, x 650 puts the text's left edge 50 units past the
    // right edge, out of sight, and y 40 is the window's middle.
    _startPosition = Vec2(650, 40);

    auto* background = createFrameScale9("scale9_text_bg5.png");
    background->setContentSize(Size(kBannerWidth, kBannerHeight));
    background->setPosition(Vec2(640, h - 40));
    background->setOpacity(kBannerOpacity);
    addChild(background, 0);
    _background = background;

    auto* stencil = DrawNode::create();
    // The stencil rectangle clips the label to the window, so text outside 0..600 is not drawn.
    stencil->drawSolidRect(Vec2::ZERO, Vec2(kWindowWidth, 80), Color4F(1, 1, 1, 1));
    _window = ClippingNode::create(stencil);
    _window->setContentSize(Size(kWindowWidth, 80));
    _window->setAnchorPoint(Vec2(0.5f, 0.5f));
    _window->setPosition(Vec2(640, h - 40));
    addChild(_window, 1);

    _label = Label::createWithTTF("", "zhunyuan.ttf", 24);
    // Falls back to the widget label if the TTF label cannot be made.
    if (!_label) _label = createWidgetLabel("", 24);
    _label->setAnchorPoint(Vec2(0, 0.5f));
    _label->setPosition(_startPosition);
    _window->addChild(_label, 0);

    // The icon travels with the text, just left of it.
    _icon = createFrameSprite("blank.png");
    _icon->setPosition(Vec2(-25, 20));
    _label->addChild(_icon);
}

void ScrollNoticeLayer::onTimer(float)
{
    // Before the lazy build, _icon and _label are null.
    if (!isBuilt()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // A scroll is still running; the front notice is kept until its end callback pops it.
    if (_busy) return;
    if (_notices.empty()) {
        show(false);
        return;
    }
    show(true);
    _busy = true;
    // Copied, since the front element stays queued until onNoticeFinished pops it.
    const noticeData notice = _notices.front();

    const std::string icon = getFrameName(ItemManager::getPropertyImageName(uint16_t(iconItemFor(notice.type))));
    // The icon's frame changes only when the cache has it; otherwise the previous picture stays.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) _icon->setSpriteFrame(frame);
    _icon->setScale(kIconScale);
    _icon->stopAllActions();
    _icon->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(kIconPulseSeconds, kIconScale), ScaleTo::create(kIconPulseSeconds, kIconPulseScale),
        ScaleTo::create(kIconPulseSeconds, kIconScale), ScaleTo::create(kIconPulseSeconds, kIconPulseScale))));

    _label->setString(notice.text);
    // Empty text counts as width 0, which gives end x 50 and a pass of 650 / 60, about 10.8
    // seconds. Text 300 wide ends at x -250, and a pass takes 950 / 60, about 15.8 seconds.
    const float width = notice.text.empty() ? 0.0f : _label->getContentSize().width;
    _endPosition = Vec2(endXFor(width), _startPosition.y);
    // Clears any leftover movement so each notice starts at the start position.
    _label->stopAllActions();
    _label->setPosition(_startPosition);
    // A sender's count below 1 would make an empty repeat that never ends the notice.
    const unsigned passes = unsigned(std::max(1, notice.count));
    // Each pass snaps back to the start in 0.01 seconds before the long move, so every repetition
    // enters from the right again.
    auto* pass = Sequence::create(MoveTo::create(kRewindSeconds, _startPosition),
                                  MoveTo::create(passSecondsFor(width), _endPosition));
    auto* scroll = Sequence::create(Repeat::create(pass, passes),
                                    CallFuncN::create([this](Node* node) { onNoticeFinished(node); }));
    scroll->setTag(kScrollTag);
    _label->runAction(scroll);
}

void ScrollNoticeLayer::onNoticeFinished(Node*)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Clearing _busy lets the next tick start the following notice.
        _busy = false;
        // The empty check keeps pop_front off a deque that is already empty.
        if (!_notices.empty()) _notices.pop_front();
    }
    if (_label) _label->setPosition(_startPosition);
}

void ScrollNoticeLayer::pushNotice(int type, const std::string& text, int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Only appends; a later tick picks it up once the notices ahead of it have finished.
    _notices.push_back(noticeData{type, text, count});
}

void ScrollNoticeLayer::takePending()
{
    std::deque<noticeData> taken;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The queued notices are swapped into a local deque and destroyed with it on return;
        // clearing _busy lets the next tick start a later push.
        taken.swap(_notices);
        _busy = false;
    }
    // A scroll left running would, on ending, drop a notice queued after this.
    if (_label) {
        _label->stopAllActions();
        _label->setPosition(_startPosition);
    }
    if (_icon) _icon->stopAllActions();
    show(false);
}

std::vector<ScrollNoticeLayer::noticeData> ScrollNoticeLayer::pendingNotices()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A copy taken under the lock; while isBusy is true, its first element is the notice being
    // shown.
    return {_notices.begin(), _notices.end()};
}

bool ScrollNoticeLayer::isBusy()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // True from a notice's start until its last pass ends or takePending runs.
    return _busy;
}
