// The server's system message on the room's screen (session/SystemMessage.h
// reads it): its effects in their order.

#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/SystemMessage.h"

namespace {

constexpr uint32_t kSystemPopupSeconds = 30;

} // namespace

void RoomLayer::onSystemMessage(const uint8_t* body, uint16_t size)
{
    room::SystemMessage message;
    // A message readSystemMessage rejects has no effect at all.
    if (!room::readSystemMessage(body, size, message)) return;
    const uint16_t flags = message.flags;
    // The flags combine; each effect runs in this order, so on leave or close the table is closed
    // before the connection drops, and leaving the room comes last, after any popup is queued.
    if (flags & (room::kSystemFlagLeave | room::kSystemFlagClose)) {
        closeTable(message.tableId);
        _session.dropConnection();
    }
    if (flags & room::kSystemFlagHall) {
        addSystemLine(message.text);
        if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->pushScrollNotice(0, message.text, 1);
        // The chat badge lights only when panel 1 is not the one shown.
        if (_shownPanel != 1) _chatView.setChatBadgeShown(true);
    }
    if (flags & room::kSystemFlagCloseTable) closeTable(message.tableId);
    if (flags & room::kSystemFlagPopup) queuePopup(u"消息", message.text, kSystemPopupSeconds);
    if (flags & room::kSystemFlagLeave) leaveRoom();
}
