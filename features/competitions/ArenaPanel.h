#pragma once
// The arena panel. It keeps the last arena state with the local time it
// arrived (whole seconds since the epoch, 0 before the first state), which
// its countdown and the room chooser's wealth-room hours read.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/competitions/ArenaState.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class ArenaPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(ArenaPanel)

    // Plaza main 11 sub 100 without a body.
    void queryArenaState();

    void setArenaState(const ArenaState& state, int64_t receivedAt);
    const ArenaState& getArenaState() const { return _state; }
    int64_t getArenaReceiveTime() const { return _receivedAt; }
    bool hasArenaState() const { return _receivedAt != 0; }

protected:
    void initUI() override;

private:
    ArenaState _state{};
    int64_t _receivedAt = 0;
};
