// The server's answers to seating: the refusal of a seat (3/115) and game
// invitations (3/6) with the player's answer.

#include "common/IClientUserItem.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "screens/room/RoomSeatingView.h"
#include "screens/room/SeatingRules.h"
#include "widgets/PopupMessage.h"

namespace {

// Played just before the invitation popup is created.
constexpr uint16_t kInvitationSound = 12;

} // namespace

// Answers false only for an unreadable body. The model's pending slot is released only when a
// request is in flight, and then the pending seat is cleared either way. An empty text shows no
// box.
bool RoomSeatingView::onSeatRefused(const uint8_t* body, uint16_t size)
{
    std::u16string text;
    if (!RoomSeatingModel::readSeatRefusal(body, size, text)) return false;
    RoomSeatingModel& seating = _room.session().seating();
    if (seating.hasPending()) seating.releasePendingSlot();
    clearPendingSeat();
    if (!text.empty()) _room.queuePopup(kSeatTitle, text, kSeatPopupSeconds);
    return true;
}

bool RoomSeatingView::onGameInvitation(const uint8_t* body, uint16_t size)
{
    GameInvitation invitation;
    if (!RoomSeatingModel::readInvitation(body, size, invitation)) return false;
    // While one invitation is open, later ones are dropped but still count as read.
    if (s_gameInvitationOpen) return true;
    IClientUserItem* inviter = _room.session().seating().invitingUser(invitation);
    // An invitation from a user the model cannot find is ignored without a sound.
    if (!inviter) return true;
    const uint16_t tableId = invitation.tableId;

    _room.playSound(kInvitationSound);
    PopupMessage* popup = PopupMessage::create(
        kSeatTitle, room::invitationText(inviter->Nickname(), tableId, invitation.kind), 2, kSeatPopupSeconds);
    if (!popup) return true;
    // The flag and the retain come only after creation succeeded. The retain keeps the popup alive
    // so the destructor can detach its callback.
    s_gameInvitationOpen = true;
    popup->retain();
    _invitationPopup = popup;
    popup->setCallback([this, tableId](int result) { answerGameInvitation(tableId, result); });
    if (_room._host) _room._host->addPopup(popup);
    return true;
}

// The flag and the retained popup are let go before the answer is judged, so any answer frees
// them. Only a yes goes on to a seat. The model picks that seat for the invited table, and the
// request goes out as not chosen by the player.
void RoomSeatingView::answerGameInvitation(uint16_t tableId, int result)
{
    s_gameInvitationOpen = false;
    if (_invitationPopup) {
        _invitationPopup->autorelease(); // it is still closing
        _invitationPopup = nullptr;
    }
    if (result != PopupLayer::kResultYes) return;
    const room::SeatVerdict verdict = _room.session().seating().invitationSeatVerdict(tableId);
    if (verdict.step != room::SeatStep::Send) {
        showRefusal(verdict, 0);
        return;
    }
    sitDown(verdict.seat.tableId, verdict.seat.chairId, false);
}
