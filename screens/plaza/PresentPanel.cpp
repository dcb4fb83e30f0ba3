/*
 * Builds and drives the online-present popup for the first present not yet claimed: a picture, the
 * reward amount, a hint, a countdown and a claim button. A schedule comes from
 * resetOnlinePresents, or from applySchedule and applyOnlinePresentState, which copy each
 * present's remaining seconds into _countdown. tickOnlinePresent then takes one second off the
 * current present and redraws through refresh. Once that countdown is 0, the claim button takes
 * the countdown's place, and a press hands the present's index to the claim hook. markClaimed then
 * moves _current on to the next present.
 */
#include "screens/plaza/PresentPanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/IPlazaRequester.h"
#include "common/SpriteHelpers.h"
#include "common/UserLevel.h"
#include "common/tagUserData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Types.h"
#include "engine/ui/UIButton.h"
#include "widgets/FrameAnimation.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace cocos2d;
using cocos2d::ui::Button;
using cocos2d::ui::Widget;

namespace {

// The number font, or the widget font while it is missing.
Label* presentNumberLabel(float fallbackSize)
{
    // Label::createWithBMFont returns null when the font can't be loaded, and only then is the
    // widget label of the given size made.
    if (Label* label = Label::createWithBMFont("num.fnt", "")) return label;
    return createWidgetLabel("", fallbackSize);
}

const Color3B kPresentBrown(108, 49, 10);
constexpr float kStarsSeconds = 0.05f;
constexpr int kStarsZ = 90;
constexpr int kCloseZ = 5;

} // namespace

PresentPanel::PresentPanel()
{
    // Unknown until a reset or the server's schedule.
    for (int i = 0; i < kPresents; ++i) {
        // Until a schedule arrives, every present is unclaimed (state 1), so currentPresentFor
        // gives 0. The countdown of 65535 s would read "1092:15".
        _schedule.wait[i] = 0xFFFF;
        _schedule.remaining[i] = 0xFFFF;
        _schedule.state[i] = 1;
        _schedule.silver[i] = 0;
        _countdown[i] = 0xFFFF;
    }
}

uint32_t PresentPanel::currentPresentFor(const uint8_t (&state)[4])
{
    // Counts leading claimed entries and stops at the first that isn't kClaimed, so {3,3,1,3}
    // gives 2, not 3. All four claimed gives 4, which every caller treats as nothing left to
    // claim.
    uint32_t current = 0;
    while (current < kPresents && state[current] == kClaimed) ++current;
    return current;
}

uint32_t PresentPanel::rewardFor(uint32_t silver, uint32_t experience, uint8_t memberLevel)
{
    const double level = double(levelFromExperience(experience));
    // The level factor grows by 0.05 per level from 0.5 and is capped at 1.0 from level 10 up.
    // Example: level 4 gives 0.7.
    const double factor = std::min(1.0, 0.5 + 0.05 * level);
    const double bonus = memberLevel == 0 ? 0.0 : memberLevel == 1 ? 1.0 : 2.0;
    // Each product is truncated on its own before adding. Example: silver 100, level 4, member
    // level 1 gives 100 + 70 = 170. Member level 2 or more at level 10 gives 300 x 2 + 300 = 900
    // for 300 silver.
    return uint32_t(double(silver) * bonus) + uint32_t(double(silver) * factor);
}

std::string PresentPanel::countdownText(uint32_t seconds)
{
    char text[16];
    // 125 s gives "2:05". Even the largest uint32 gives "71582788:15", 11 characters, within the
    // 16-byte buffer.
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    return text;
}

std::string PresentPanel::memberMultiplierText(uint8_t memberLevel)
{
    if (memberLevel == 0) return {};
    return memberLevel == 1 ? "2X" : "3X";
}

void PresentPanel::initUI()
{
    const float h = float(designHeight);
    setPanelSize(Size(300, 300));
    // top and bottom are the edges of the 300-point panel around the vertical centre of the design
    // height; every y below is measured from bottom.
    const float top = h / 2 + 150, bottom = h / 2 - 150;

    PanelChrome chrome = smallPopupChrome("scale9_panel_bg3.png", Vec2(25, 30));
    // The close button shows the same picture when pressed or disabled.
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    chrome.closeZ = kCloseZ;
    _closeButton = buildChrome(chrome).close;
    // onButton tells the two buttons apart only by these tags.
    _closeButton->setTag(kCloseTag);
    Sprite* glow = createFrameSprite("panel_bg4.png");
    glow->setOpacity(50);
    glow->setPosition(Vec2(640, bottom + 150));
    addChild(glow);
    Sprite* title = createFrameSprite("online_present_title.png");
    title->setScale(0.9f);
    title->setPosition(Vec2(640, top));
    addChild(title);

    _picture = createFrameSprite("online_present_silver.png");
    _picture->setPosition(Vec2(640, bottom + 175));
    addChild(_picture);

    _amountLabel = presentNumberLabel(28);
    _amountLabel->setScale(1.1f);
    _amountLabel->setAdditionalKerning(2);
    _amountLabel->setColor(Color3B::YELLOW);
    _amountLabel->setPosition(Vec2(640, bottom + 120));
    addChild(_amountLabel);

    _hintLabel = Label::createWithTTF("有几率获得棋艺收藏品", "zhunyuan.ttf", 16);
    if (!_hintLabel) _hintLabel = createWidgetLabel("有几率获得棋艺收藏品", 16);
    _hintLabel->setTextColor(Color4B(kPresentBrown, 255));
    _hintLabel->setPosition(Vec2(640, bottom + 90));
    addChild(_hintLabel);

    _countdownLabel = presentNumberLabel(24);
    _countdownLabel->setScale(0.9f);
    _countdownLabel->setAdditionalKerning(1);
    _countdownLabel->setPosition(Vec2(640, bottom + 50));
    addChild(_countdownLabel);

    _claimButton = createFramedButton("std_btn_2x.png");
    _claimButton->setScale(0.8f);
    _claimButton->setTitleFontName("zhunyuan.ttf");
    _claimButton->setTitleFontSize(30);
    _claimButton->setTitleText("领 取");
    if (Label* titleLabel = _claimButton->getTitleRenderer()) titleLabel->enableOutline(Color4B(kPresentBrown, 255), 2);
    // Same spot as the countdown label; refresh shows exactly one of the two while a present
    // remains.
    _claimButton->setPosition(Vec2(640, bottom + 50));
    _claimButton->setPressedActionEnabled(true);
    _claimButton->setZoomScale(-0.1f);
    _claimButton->setTag(kClaimTag);
    // Hidden until refresh finds the current countdown at 0.
    _claimButton->setVisible(false);
    _claimButton->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButton(sender, type); });
    addChild(_claimButton);

    // First drawing; it draws nothing while the player has no room user data.
    refresh();
}

void PresentPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (!visible) return;
    // The stars are rebuilt on every showing, and the old animation is removed first, so at most
    // one is on the panel. Hiding leaves the current one in place.
    if (_stars) _stars->removeFromParent();
    _stars = playFrameAnimation("stars.plist", "stars", 0, kStarsSeconds);
    if (_stars) {
        // Same height as the present picture (bottom + 175).
        _stars->setPosition(Vec2(640, float(designHeight) / 2 - 150 + 175));
        addChild(_stars, kStarsZ);
    }
    refresh();
}

void PresentPanel::refresh()
{
    if (!isBuilt()) return;
    IPlazaRequester* requester = getRequester();
    const tagUserData* own = requester ? requester->roomOwnUserData() : nullptr;
    if (!own) return; // not in a room: the last drawing stays
    const float bottom = float(designHeight) / 2 - 150;

    // The flag reads the global user info, with 0 when there is no instance; the reward below
    // reads the room's own user data instead.
    const uint8_t member = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().memberLevel : 0;
    if (member == 0) {
        if (_memberFlag) _memberFlag->setVisible(false);
        if (_multiplierLabel) _multiplierLabel->setVisible(false);
    } else {
        // Member levels above 3 reuse the level-3 flag. Example: level 5 gives "vip_flag_3.png".
        const std::string flag = "vip_flag_" + std::to_string(std::min<int>(member, 3)) + ".png";
        // The flag and multiplier are made once, on the first member drawing, and reused. The
        // frame is set on every refresh because the member level can change.
        if (!_memberFlag) {
            _memberFlag = createFrameSprite(flag);
            _memberFlag->setPosition(Vec2(610, bottom + 230));
            addChild(_memberFlag);
        }
        if (!_multiplierLabel) {
            _multiplierLabel = presentNumberLabel(22);
            _multiplierLabel->setColor(Color3B::RED);
            _multiplierLabel->setPosition(Vec2(670, bottom + 230));
            addChild(_multiplierLabel);
        }
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName(flag)))
            _memberFlag->setSpriteFrame(frame);
        _memberFlag->setScale(0.8f);
        _multiplierLabel->setString(memberMultiplierText(member));
        _memberFlag->setVisible(true);
        _multiplierLabel->setVisible(true);
    }

    // Recomputed on every drawing, so a claim recorded by markClaimed shows at the next refresh.
    _current = currentPresentFor(_schedule.state);
    if (_current < kPresents) {
        const uint32_t reward = rewardFor(_schedule.silver[_current], own->experience, own->memberLevel);
        _amountLabel->setString("x" + std::to_string(reward));
        _hintLabel->setVisible(true);
        const uint16_t left = _countdown[_current];
        // A countdown above 0 shows the time and hides the claim button; at 0 the button takes its
        // place.
        if (left > 0) {
            _countdownLabel->setString(countdownText(left));
            _claimButton->setVisible(false);
            _countdownLabel->setVisible(true);
        } else {
            _countdownLabel->setString("");
            _claimButton->setVisible(true);
            _countdownLabel->setVisible(false);
        }
        if (SpriteFrame* frame =
                SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName("online_present_silver.png")))
            _picture->setSpriteFrame(frame);
        _picture->setPosition(Vec2(640, bottom + 175));
        if (_stars) _stars->setVisible(true);
    } else {
        // All four claimed: only the received flag remains, drawn 25 points lower, with no stars.
        _claimButton->setVisible(false);
        _countdownLabel->setVisible(false);
        _hintLabel->setVisible(false);
        _amountLabel->setString("");
        if (SpriteFrame* frame =
                SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName("online_present_received_flag.png")))
            _picture->setSpriteFrame(frame);
        _picture->setPosition(Vec2(640, bottom + 150));
        if (_stars) _stars->setVisible(false);
    }
}

void PresentPanel::resetOnlinePresents()
{
    // These are only the client's defaults; applySchedule replaces them with the server's values.
    static constexpr uint16_t kWait[kPresents] = {600, 1200, 2400, 3600};
    static constexpr uint32_t kSilver[kPresents] = {100, 100, 200, 300};
    for (int i = 0; i < kPresents; ++i) {
        _schedule.wait[i] = kWait[i];
        _schedule.remaining[i] = kWait[i];
        _schedule.state[i] = 1;
        _schedule.silver[i] = kSilver[i];
        _countdown[i] = kWait[i];
    }
    // Nothing is redrawn here; the next refresh or tick draws the new schedule.
    _current = 0;
}

void PresentPanel::applySchedule(const OnlinePresentState& schedule)
{
    _schedule = schedule;
    // The live countdowns restart from the server's remaining seconds; wait is kept but never
    // counted down.
    for (int i = 0; i < kPresents; ++i) _countdown[i] = _schedule.remaining[i];
    _current = currentPresentFor(_schedule.state);
}

void PresentPanel::applyOnlinePresentState(const uint8_t* record)
{
    if (!record) return;
    OnlinePresentState state;
    // The record is read as the 36 packed bytes of OnlinePresentState, so it must hold at least
    // that many. A null record leaves everything unchanged.
    std::memcpy(&state, record, sizeof state);
    applySchedule(state);
    show(true);
}

void PresentPanel::markClaimed(uint8_t index)
{
    // Out-of-range indexes are ignored. The countdowns are untouched, and the redraw waits for the
    // next refresh.
    if (index >= kPresents) return;
    _schedule.state[index] = kClaimed;
    _current = currentPresentFor(_schedule.state);
}

void PresentPanel::tickOnlinePresent(bool roomShown)
{
    if (!isBuilt()) return;
    _current = currentPresentFor(_schedule.state);
    // Only the current present counts down, and it stops at 0, so a ready present stays ready
    // until claimed. After all four are claimed, nothing changes.
    if (_current < kPresents && _countdown[_current] > 0) --_countdown[_current];
    refresh();
    const bool ready = _current < kPresents && _countdown[_current] == 0;
    // The badge hook is called on every tick, so it is cleared as soon as the room is no longer
    // shown or the present isn't ready.
    if (_badge) _badge(roomShown && ready);
}

bool PresentPanel::canClaim() const
{
    return _current < kPresents && _countdown[_current] == 0;
}

void PresentPanel::onButton(Ref* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    if (button->getTag() == kCloseTag) {
        show(false);
        return;
    }
    // canClaim guards against a press arriving while the countdown is still running.
    if (button->getTag() != kClaimTag || !canClaim()) return;
    // The button is hidden at once so it can't be pressed again before the claim result. The next
    // refresh shows it again while that present is still unclaimed.
    _claimButton->setVisible(false);
    if (_claim) _claim(uint8_t(_current));
}

uint16_t PresentPanel::getCountdown(int present) const
{
    // Out-of-range indexes give 0xFFFF, the same value the constructor uses for an unknown
    // countdown.
    return present >= 0 && present < kPresents ? _countdown[present] : 0xFFFF;
}
