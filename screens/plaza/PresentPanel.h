#pragma once
// The online presents: four timed presents a player earns while logged on
// in a game room, one after the other. The game server keeps the schedule
// (room main 3 sub 120); the panel keeps the last one and the live
// countdowns. Its messages travel on the room's connection; it takes the
// plaza's requester like every lobby panel.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <new>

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

class PresentPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr int kPresents = 4;
    static constexpr uint8_t kClaimed = 3;

    CREATE_FUNC(PresentPanel)
    PresentPanel();

    // The default schedule: 600, 1200, 2400 and 3600 s for 100, 100, 200 and
    // 300 silver, nothing claimed.
    void resetOnlinePresents();

    const OnlinePresentState& getSchedule() const { return _schedule; }
    uint16_t getCountdown(int present) const;
    // The number of leading presents already claimed, 0..4.
    uint32_t getCurrentPresent() const { return _current; }

protected:
    void initUI() override;

private:
    OnlinePresentState _schedule{};
    uint16_t _countdown[kPresents] = {};
    uint32_t _current = 0;
};
