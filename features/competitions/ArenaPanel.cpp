#include "features/competitions/ArenaPanel.h"

void ArenaPanel::queryArenaState()
{
    if (_requester) _requester->sendPlazaRequest(11, 100);
}

void ArenaPanel::setArenaState(const ArenaState& state, int64_t receivedAt)
{
    _state = state;
    _receivedAt = receivedAt;
}

void ArenaPanel::initUI()
{
}
