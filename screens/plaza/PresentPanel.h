#pragma once
// The online presents: four timed presents a player earns while logged on
// in a game room, one after the other. The game server keeps the schedule
// (room main 3 sub 120); the panel keeps the last one and the live
// countdowns, counts the current present down once a second from the room's
// timer and offers the claim when it reaches 0. Its messages travel on the
// room's connection: the plaza hands in what claims and what sets its badge.

#include "common/IPlazaPresents.h"
#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
} // namespace ui
} // namespace cocos2d

#pragma pack(push, 1)
struct OnlinePresentState {
    uint16_t wait[4]; // seconds each present takes
    uint16_t remaining[4]; // seconds still to go
    uint8_t state[4]; // 3: claimed
    uint32_t silver[4]; // base silver of each present
};
#pragma pack(pop)
static_assert(sizeof(OnlinePresentState) == 36, "OnlinePresentState is 36 bytes on the wire");
static_assert(offsetof(OnlinePresentState, remaining) == 8, "remaining at 8");
static_assert(offsetof(OnlinePresentState, state) == 16, "state at 16");
static_assert(offsetof(OnlinePresentState, silver) == 20, "silver at 20");

class PresentPanel : public DelayInitLayer, public PlazaRequestSender, public IPlazaPresents {
public:
    static constexpr int kPresents = 4;
    static constexpr uint8_t kClaimed = 3;
    static constexpr int kCloseTag = 1;
    static constexpr int kClaimTag = 2;

    CREATE_FUNC(PresentPanel)
    PresentPanel();

    // The default schedule: 600, 1200, 2400 and 3600 s for 100, 100, 200 and
    // 300 silver, nothing claimed.
    void resetOnlinePresents() override;
    // The server's schedule as received; the countdowns restart from it.
    void applySchedule(const OnlinePresentState& schedule);
    // The same from the room's message, and the panel shown.
    void applyOnlinePresentState(const uint8_t* record) override;
    void hidePresentPanel() override { show(false); }
    // The claim result: that present is claimed (indexes of 4 and more are not).
    void markClaimed(uint8_t index) override;

    void show(bool visible) override;
    void refresh();
    // One second of the current present; then the plaza badge follows:
    // set while the room shows and the present is ready, cleared otherwise.
    void tickOnlinePresent(bool roomShown) override;
    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    // The claim button acts only then.
    bool canClaim() const;

    // The plaza's hooks: the room's claim request, and its present badge.
    void setClaimHandler(std::function<void(uint8_t)> claim) { _claim = std::move(claim); }
    void setBadgeHandler(std::function<void(bool)> badge) { _badge = std::move(badge); }

    const OnlinePresentState& getSchedule() const { return _schedule; }
    uint16_t getCountdown(int present) const;
    // The number of leading presents already claimed, 0..4.
    uint32_t getCurrentPresent() const override { return _current; }

    // The rules, apart from the drawing.
    static uint32_t currentPresentFor(const uint8_t (&state)[4]);
    // trunc(silver x member bonus) + trunc(silver x level factor).
    static uint32_t rewardFor(uint32_t silver, uint32_t experience, uint8_t memberLevel);
    // "m:ss", minutes without a limit.
    static std::string countdownText(uint32_t seconds);
    // "2X" for member level 1, "3X" above; empty for none.
    static std::string memberMultiplierText(uint8_t memberLevel);

    cocos2d::Label* getAmountLabel() const { return _amountLabel; }
    cocos2d::Label* getHintLabel() const { return _hintLabel; }
    cocos2d::Label* getCountdownLabel() const { return _countdownLabel; }
    cocos2d::Sprite* getPicture() const { return _picture; }
    cocos2d::ui::Button* getClaimButton() const { return _claimButton; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::Sprite* getStars() const { return _stars; }
    cocos2d::Sprite* getMemberFlag() const { return _memberFlag; }
    cocos2d::Label* getMultiplierLabel() const { return _multiplierLabel; }

protected:
    void initUI() override;

private:
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::Label* _amountLabel = nullptr;
    cocos2d::Label* _hintLabel = nullptr;
    cocos2d::Label* _countdownLabel = nullptr;
    cocos2d::Sprite* _picture = nullptr;
    cocos2d::ui::Button* _claimButton = nullptr;
    cocos2d::Sprite* _stars = nullptr;
    cocos2d::Sprite* _memberFlag = nullptr;
    cocos2d::Label* _multiplierLabel = nullptr;

    OnlinePresentState _schedule{};
    uint16_t _countdown[kPresents] = {};
    uint32_t _current = 0;
    std::function<void(uint8_t)> _claim;
    std::function<void(bool)> _badge;
};
