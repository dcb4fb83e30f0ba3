#include "features/institute/InstitutePanel.h"

#include "widgets/PanelFrame.h"

void InstitutePanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "棋院");
}

// The journey and sect messages are read with the institute's pages; until
// then they are refused.
bool InstitutePanel::onJourneyMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

bool InstitutePanel::onSectMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

void InstitutePanel::resetView()
{
    // The panel has no tabs yet.
}
