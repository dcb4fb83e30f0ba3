// The room's seating on screen (see RoomSeatingView.h): the seat and watch
// requests with their passwords, standing up, the table password, quick join
// and the table-list clicks, each carried out as the seating model's verdict
// says.

#include "screens/room/RoomSeatingView.h"

#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"

using room::SeatNotice;
using room::SeatStep;
using room::SeatVerdict;

namespace {

// The prompt text for a seat or watch needing the table's password, and the title of the prompt
// that sets one.
const char16_t* const kSeatTextEnterPassword = u"该桌已设置进入密码，请输入密码。";
const char16_t* const kSeatTextSetPassword = u"设定本桌密码";

} // namespace

// The popup was retained when shown, and this release balances that. The open flag is static,
// shared by every seating view, so it is cleared here or no later room would show invitations.
RoomSeatingView::~RoomSeatingView()
{
    if (_invitationPopup) {
        // Its answer would reach a room that is gone.
        _invitationPopup->setCallback(nullptr);
        _invitationPopup->release();
        s_gameInvitationOpen = false;
    }
}

// ---- the pending seat ----

void RoomSeatingView::clearPendingSeat()
{
    _room.session().seating().clearPending();
}

// The text box is limited to room::kPasswordUnits. Only an OK answer calls onOk, with the popup's
// text read at that moment. Without a host the popup is never added, and onOk never runs.
void RoomSeatingView::promptPassword(const std::u16string& title, std::function<void(const std::u16string&)> onOk)
{
    PopupStringEdit* popup = PopupStringEdit::create(title, room::kPasswordUnits, false);
    if (!popup) return;
    popup->setCallback([popup, onOk = std::move(onOk)](int result) {
        if (result == PopupLayer::kResultOk) onOk(popup->getText());
    });
    if (_room._host) _room._host->addPopup(popup);
}

// A toast ignores boxSeconds. A message box uses it, and None shows nothing.
void RoomSeatingView::showRefusal(const SeatVerdict& verdict, uint32_t boxSeconds)
{
    switch (verdict.notice) {
    case SeatNotice::Toast: _room.showToast(verdict.text); break;
    case SeatNotice::MessageBox: _room.queuePopup(kSeatTitle, verdict.text, boxSeconds); break;
    case SeatNotice::None: break;
    }
}

// ---- watching ----

bool RoomSeatingView::lookOnTable(uint16_t tableId, uint16_t chairId)
{
    RoomSeatingModel& seating = _room.session().seating();
    // The number of watched windows goes into the verdict, so the model can refuse a further
    // watch.
    const SeatVerdict verdict = seating.lookOnVerdict(tableId, chairId, _room.tableWindows().countWatchedWindows());
    switch (verdict.step) {
    // A table already open in a window is shown again without a request.
    case SeatStep::OpenWindow: _room.tableWindows().openTable(tableId); return true;
    case SeatStep::AskPassword:
        promptPassword(kSeatTextEnterPassword, [this, tableId, chairId](const std::u16string& password) {
            // The answer may come after the room has left the screen. Then the request is dropped.
            if (_room.isRoomShown()) _room.session().seating().sendLookOn(tableId, chairId, password);
        });
        return true;
    // Without a password the request carries an empty one.
    case SeatStep::Send: seating.sendLookOn(tableId, chairId, u""); return true;
    default: showRefusal(verdict, 0); return false;
    }
}

// ---- sitting ----

bool RoomSeatingView::sitDown(uint16_t tableId, uint16_t chairId, bool chosenByPlayer)
{
    RoomSeatingModel& seating = _room.session().seating();
    // The verdict may refuse, ask for the password, or let the request go straight out.
    const SeatVerdict verdict = seating.sitDownVerdict(tableId, chairId, chosenByPlayer);
    switch (verdict.step) {
    case SeatStep::AskPassword:
        promptPassword(kSeatTextEnterPassword, [this, tableId, chairId](const std::u16string& password) {
            if (_room.isRoomShown()) _room.session().seating().sendSitDown(tableId, chairId, true, password);
        });
        return true;
    case SeatStep::Send: seating.sendSitDown(tableId, chairId, chosenByPlayer, u""); return true;
    // Only a seat refusal shown as a message box closes by itself, after kSeatPopupSeconds.
    // Refusals elsewhere in this file stay until closed.
    default: showRefusal(verdict, kSeatPopupSeconds); return false;
    }
}

bool RoomSeatingView::standUp(uint16_t tableId, uint16_t chairId)
{
    RoomSeatingModel& seating = _room.session().seating();
    const SeatVerdict verdict = seating.standUpVerdict(tableId, chairId);
    // Any step but Send is a refusal.
    if (verdict.step != SeatStep::Send) {
        showRefusal(verdict, 0);
        return false;
    }
    // Before the request goes out, the pending seat is dropped and the quick-join cursor is reset
    // to -1.
    clearPendingSeat();
    seating.setQuickJoinCursor(-1);
    seating.sendStandUp(tableId, chairId);
    return true;
}

bool RoomSeatingView::promptTablePassword(uint16_t tableId)
{
    switch (_room.session().seating().tablePasswordVerdict(tableId).step) {
    // When no password is asked, this counts as done. A step other than these two answers false
    // without showing anything.
    case SeatStep::NothingAsked: return true;
    case SeatStep::AskPassword:
        promptPassword(kSeatTextSetPassword, [this, tableId](const std::u16string& password) {
            // Unlike the seat and watch prompts, this answer is sent without checking whether the
            // room is still shown.
            _room.session().seating().sendTablePassword(tableId, password);
        });
        return true;
    default: return false;
    }
}

// ---- quick join and the table list ----

void RoomSeatingView::quickJoin(uint8_t tableMode)
{
    // Whatever mode the button asks for, quick join asks for any table.
    static_cast<void>(tableMode);
    const SeatVerdict verdict = _room.session().seating().quickJoinVerdict();
    switch (verdict.step) {
    // When the server picks, both parts are kNoSeat and the seat does not count as chosen by the
    // player. When the model picks, its seat is sent as the player's choice.
    case SeatStep::ServerPicks: sitDown(room::kNoSeat, room::kNoSeat, false); break;
    case SeatStep::Send: sitDown(verdict.seat.tableId, verdict.seat.chairId, true); break;
    default: showRefusal(verdict, 0); break;
    }
}

void RoomSeatingView::onTableClicked(uint16_t tableId, uint16_t chair)
{
    // A shown side panel takes the click only to close itself. Nothing is sat or watched.
    if (_room.getShownPanel() != 0) {
        _room.showSidePanel(0);
        return;
    }
    if (_room.isPanelMoving()) return;
    const SeatVerdict verdict = _room.session().seating().tableClickVerdict(tableId, chair);
    switch (verdict.step) {
    // The watch goes through the room, from chair 0, whichever chair was touched.
    case SeatStep::Watch: _room.lookOnTable(tableId, 0); break;
    case SeatStep::OpenWindow: _room.tableWindows().openTable(tableId); break;
    case SeatStep::Send: sitDown(verdict.seat.tableId, verdict.seat.chairId, true); break;
    default: showRefusal(verdict, 0); break;
    }
}
