#include "features/profile/MessagePanel.h"

#include "widgets/PanelFrame.h"

void MessagePanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "消息");
}

bool MessagePanel::onMessage(uint16_t, const uint8_t*, uint16_t)
{
    // The mail is read with the message pages; until then refused.
    return false;
}

bool MessagePanel::onBetRecords(uint16_t, const uint8_t* data, uint16_t size)
{
    if (size % kBetRecordSize != 0 || (size != 0 && !data)) return false;
    // The records join the bet list when it exists; until then only their number is kept.
    _betRecordCount += size / kBetRecordSize;
    return true;
}

void MessagePanel::queryMessages()
{
    sendOwnIdRequest(7, 110);
}

void MessagePanel::reset()
{
    _betRecordCount = 0;
}
