#include "features/competitions/ArenaPanel.h"

#include "widgets/PanelFrame.h"

void ArenaPanel::queryArenaState()
{
    sendRequest(11, 100);
}

void ArenaPanel::setArenaState(const ArenaState& state, int64_t receivedAt)
{
    _state = state;
    _receivedAt = receivedAt;
}

void ArenaPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "擂台");
}
