#include "features/institute/PuzzleMatchPanel.h"

#include "widgets/PanelFrame.h"

void PuzzleMatchPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "解题赛");
}

bool PuzzleMatchPanel::onPuzzleMatchMessage(uint16_t, const uint8_t*, uint16_t)
{
    // The event's messages are read with its pages; until then refused.
    return false;
}
