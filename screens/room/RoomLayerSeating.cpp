// Seating and watching: the seat and watch requests with their checks, the
// table password, quick join, the table-list clicks, the server's refusal of
// a seat (3/115) and game invitations (3/6).

#include "common/CClientUserItem.h"
#include "common/SoundPlayer.h"
#include "common/TextHelpers.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "screens/room/SeatingRules.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <algorithm>
#include <cstring>

using namespace room;

namespace {

const char16_t* const kSeatTitleMessage = u"消息";
const char16_t* const kTextTooManyWindows = u"您旁观的对局太多了，请关闭部分后再次尝试！";
const char16_t* const kTextTooManyWatched = u"您旁观了太多的游戏，请先退出一些！";
const char16_t* const kTextNoWatchRight = u"抱歉，您暂时没有旁观游戏的权限！";
const char16_t* const kTextEnterPassword = u"该桌已设置进入密码，请输入密码。";
const char16_t* const kTextMatchOnly = u"此桌为比赛专用！";
const char16_t* const kTextStillPlaying = u"您正在游戏中，暂时不能离开，请先结束当前游戏！";
const char16_t* const kTextNoSitRight = u"抱歉，您暂时没有加入游戏的权限！";
const char16_t* const kTextSetPassword = u"设定本桌密码";
const char16_t* const kTextNoFreeTable = u"抱歉，暂无可加入的游戏桌，请稍后再试！";
const char16_t* const kTextMatchSeats = u"青枰赛场房间由系统为比赛选手安排座位！";
const char16_t* const kTextTableFull = u"此游戏桌已经没有空位置了！";

constexpr uint32_t kSeatPopupSeconds = 30;
// Relation value of an inviter whose invitations are dropped without any popup.
constexpr uint8_t kRelationBlacklisted = 2;
// Privilege rank from which lookOnTable sends the watch request at once, without the password
// prompt.
constexpr uint8_t kAdminSkipsPassword = 3;
constexpr uint16_t kSoundInvitation = 12;
// Hints given to setTableModeHint before seating: the four-player value only for a chair click on
// a server of kind 4, the other everywhere else.
constexpr uint8_t kSeatModeFourPlayer = 7, kSeatModeAny = 127;

// Shows a timed toast above the room; if the toast cannot be made, nothing is shown and the caller
// still goes on as if it had been.
void seatToast(RoomLayer& room, const std::u16string& text)
{
    if (QuickMessageLayer* toast = QuickMessageLayer::show(text, RoomLayer::kToastSeconds))
        room.addChild(toast, RoomLayer::kToastZ);
}

} // namespace

// ---- the pending seat ----

void RoomLayer::clearPendingSeat()
{
    _session.seating().clearPending();
}

// onOk runs only when the popup ends with OK, and gets the text typed there, limited to
// kPasswordUnits. The popup is added only through the host; without one it is never shown and onOk
// never runs.
void RoomLayer::promptPassword(const std::u16string& title, std::function<void(const std::u16string&)> onOk)
{
    PopupStringEdit* popup = PopupStringEdit::create(title, kPasswordUnits, false);
    if (!popup) return;
    popup->setCallback([popup, onOk = std::move(onOk)](int result) {
        if (result == PopupLayer::kResultOk) onOk(popup->getText());
    });
    if (_host) _host->addPopup(popup);
}

// ---- watching ----

bool RoomLayer::lookOnTable(uint16_t tableId, uint16_t chairId)
{
    // A table the player already sits at or watches needs no request: its window is opened or
    // brought to front and true is returned.
    if (_session.ownUserItem() && tableId != kInvalidTableId &&
        (_session.ownUserItem()->IsAtTable(tableId) || _session.ownUserItem()->IsWatchingTable(tableId))) {
        _tableWindows->openTable(tableId);
        return true;
    }
    // The table may come from another player's shared game: a room that lists
    // its tables watches only those (pairing rooms list none and watch the
    // tables their recommended games name).
    const uint16_t listed = _session.tables().tableCount();
    // kInvalidTableId is always refused; the upper bound holds only when the room lists tables.
    // With 20 listed, id 20 is refused; with none listed, any other id passes.
    if (tableId == kInvalidTableId || (listed != 0 && tableId >= listed)) return false;
    if (_session.stage() != kStageInRoom || !_session.ownUserItem()) return false;
    // The same table and chair already waiting for the server's answer is not asked for twice.
    if (_session.seating().pendingTable() == tableId && _session.seating().pendingChair() == chairId) return false;
    // countWatchedWindows counts windows other than the player's own seat, so at most three
    // watched tables may be open at once.
    if (_tableWindows->countWatchedWindows() >= 3) {
        seatToast(*this, kTextTooManyWindows);
        return false;
    }
    // The user item has five watched-table slots; when none holds kInvalidTableId there is no slot
    // left for another table.
    const uint16_t* watched = _session.ownUserItem()->WatchedTables();
    if (std::all_of(watched, watched + 5, [](uint16_t table) { return table != kInvalidTableId; })) {
        seatToast(*this, kTextTooManyWatched);
        return false;
    }
    if (_session.rights() & kRightNoWatch) {
        seatToast(*this, kTextNoWatchRight);
        return false;
    }
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    // Administrators are not asked; the server still decides.
    if (state && state->locked && _session.ownUserItem()->PrivilegeRank() < kAdminSkipsPassword) {
        promptPassword(kTextEnterPassword, [this, tableId, chairId](const std::u16string& password) {
            if (isRoomShown()) _session.seating().sendLookOn(tableId, chairId, password);
        });
        return true;
    }
    _session.seating().sendLookOn(tableId, chairId, u"");
    return true;
}

// ---- sitting ----

bool RoomLayer::sitDown(uint16_t tableId, uint16_t chairId, bool chosenByPlayer)
{
    // The checks run in this order and each failure returns false; the toast and popup ones also
    // tell the player why.
    if (_session.stage() != kStageInRoom || !_session.ownUserItem()) return false;
    const bool pending = _session.seating().pendingTable() != kNoSeat || _session.seating().pendingChair() != kNoSeat;
    // The same chair number at another table counts as well.
    if (pending && (_session.seating().pendingTable() == tableId || _session.seating().pendingChair() == chairId))
        return false;
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    // state may be null; then the match-only check here and the password prompt below are both
    // skipped.
    if (state && state->matchOnly) {
        seatToast(*this, kTextMatchOnly);
        return false;
    }
    // Every status from kStatusPlaying up blocks a new seat.
    if (_session.ownUserItem()->UserStatus() >= kStatusPlaying) {
        seatToast(*this, kTextStillPlaying);
        return false;
    }
    if (_session.rights() & kRightNoSit) {
        seatToast(*this, kTextNoSitRight);
        return false;
    }
    // Asking for the table the player already sits at does nothing and returns false.
    if (tableId != kNoSeat && _session.ownUserItem()->TableId() == tableId) return false;
    // Only a seat with both ids set, and a chair other than 4, goes through checkSeat and may
    // prompt; the anonymous path sitDown(kNoSeat, kNoSeat) skips both and leaves the choice to the
    // server.
    const bool realSeat = tableId != kNoSeat && chairId != kNoSeat && chairId != 4;
    if (realSeat) {
        std::u16string reason;
        if (!_session.seating().checkSeat(tableId, chairId, reason)) {
            queuePopup(kSeatTitleMessage, reason, kSeatPopupSeconds);
            return false;
        }
    }
    // Only seats the player chose may prompt: chair clicks and quick join pass true, an accepted
    // invitation passes false and is sent without a password.
    if (chosenByPlayer && realSeat && state && state->locked) {
        promptPassword(kTextEnterPassword, [this, tableId, chairId](const std::u16string& password) {
            // Sent with chosenByPlayer true, the only way this branch is reached.
            if (isRoomShown()) _session.seating().sendSitDown(tableId, chairId, true, password);
        });
        return true;
    }
    _session.seating().sendSitDown(tableId, chairId, chosenByPlayer, u"");
    return true;
}

bool RoomLayer::standUp(uint16_t tableId, uint16_t chairId)
{
    if (_session.stage() != kStageInRoom) return false;
    // A stand-up for exactly the seat still awaiting an answer is refused.
    if (tableId == _session.seating().pendingTable() && chairId == _session.seating().pendingChair()) return false;
    if (_session.ownUserItem() && _session.ownUserItem()->UserStatus() >= kStatusPlaying) {
        // Unlike the toasts in sitDown, this refusal is a queued popup, given 0 seconds.
        queuePopup(kSeatTitleMessage, kTextStillPlaying, 0);
        return false;
    }
    // The pending seat and the quick-join cursor are reset before the request, so the next quick
    // join starts its search afresh.
    clearPendingSeat();
    _session.seating().setQuickJoinCursor(-1);
    const StandUpRequest request{tableId, chairId, 0};
    sendRequest(kMainUser, kSubStandUp, &request, sizeof request);
    return true;
}

// Returns false only when the table has no status; modes 3 and 5 return true with no prompt, other
// modes true once the prompt is open.
bool RoomLayer::promptTablePassword(uint16_t tableId)
{
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    if (!state) return false;
    if (state->mode == 3 || state->mode == 5) return true; // these tables take no password
    promptPassword(kTextSetPassword, [this, tableId](const std::u16string& password) {
        SetTablePasswordRequest request = makeSetTablePasswordRequest(tableId, password);
        sendRequest(kMainUser, kSubSetTablePassword, &request, sizeof request);
        // The request copy's password bytes are zeroed once sent, so the text does not stay in
        // that copy.
        std::memset(request.password, 0, sizeof request.password);
    });
    return true;
}

// ---- quick join and the table list ----

void RoomLayer::quickJoin(uint8_t tableMode)
{
    // Whatever mode the button asks for, quick join asks for any table.
    static_cast<void>(tableMode);
    // The hint is set before any check, so it changes even when quick join returns early.
    _session.seating().setTableModeHint(kSeatModeAny);
    if (_session.stage() != kStageInRoom || !_session.ownUserItem()) return;
    if (_session.seating().pendingTable() != kNoSeat || _session.seating().pendingChair() != kNoSeat) return;
    // Quick join is refused for any status above 3.
    if (_session.ownUserItem()->UserStatus() > 3) {
        seatToast(*this, kTextStillPlaying);
        return;
    }
    if (_session.roomOptions() & kOptionAnonymous) {
        sitDown(kNoSeat, kNoSeat, false); // the server picks the seat
        return;
    }
    // quickJoinSeat is given the own table and the cursor, and accepts a seat only where checkSeat
    // passes; the reason text is dropped.
    const Seat seat = quickJoinSeat(_session.tables(), _session.ownTableId(), _session.seating().quickJoinCursor(),
                                    [this](uint16_t table, uint16_t chair) {
                                        std::u16string reason;
                                        return _session.seating().checkSeat(table, chair, reason);
                                    });
    if (!seat.found()) {
        seatToast(*this, kTextNoFreeTable);
        return;
    }
    // The found table becomes the cursor the next search is given; standUp and closeTableWindows
    // reset it to -1.
    _session.seating().setQuickJoinCursor(int16_t(seat.tableId));
    sitDown(seat.tableId, seat.chairId, true);
}

void RoomLayer::onTableClicked(uint16_t tableId, uint16_t chair)
{
    // While another side panel is shown, a click only brings back panel 0 and does nothing to the
    // table.
    if (getShownPanel() != 0) {
        showSidePanel(0);
        return;
    }
    if (isPanelMoving()) return;
    CTableView* view = _session.tables().findTableView(tableId);
    if (!view) return;
    const uint8_t status = view->state.status;
    // Tables with status 1 or 3 are only watched, from chair 0, whatever chair was clicked.
    if (status == 1 || status == 3) {
        lookOnTable(tableId, 0);
        return;
    }
    // A player already in one of the table's chairs just gets its window.
    if (_session.ownUserItem() &&
        std::find(std::begin(view->chairUsers), std::end(view->chairUsers), _session.ownUserItem()) !=
            std::end(view->chairUsers)) {
        _tableWindows->openTable(tableId);
        return;
    }
    if (chair != kNoSeat) {
        // Room kind 6 seats its players itself, so chair clicks there only show a toast.
        if (_session.roomKind() == 6) {
            seatToast(*this, kTextMatchSeats);
            return;
        }
        _session.seating().setTableModeHint(_session.gameServer().serverKind == 4 ? kSeatModeFourPlayer : kSeatModeAny);
        sitDown(tableId, chair, true);
        return;
    }
    // A click beside the chairs watches the table, except at status 4, where nothing happens.
    if (status != 4) lookOnTable(tableId, 0);
}

// ---- the server's answers ----

bool RoomLayer::onSeatRefused(const uint8_t* body, uint16_t size)
{
    // The first four bytes are skipped and the text starts at offset 4, so a body of 4 bytes or
    // fewer is not handled.
    if (size < 5) return false;
    // The pending slot is released while the pending table and chair are still set;
    // clearPendingSeat after it forgets them.
    if (_session.seating().pendingTable() != kNoSeat || _session.seating().pendingChair() != kNoSeat)
        _session.seating().releasePendingSlot();
    clearPendingSeat();
    std::u16string text;
    // Two bytes per unit, stopping at a zero unit or the body's end; an odd last byte is dropped.
    // With size 9, units at 4 and 6 are read, and 8 is not, since 8 + 1 is not below 9.
    for (size_t at = 4; at + 1 < size; at += 2) {
        char16_t unit;
        std::memcpy(&unit, body + at, sizeof unit);
        if (!unit) break;
        text.push_back(unit);
    }
    // A refusal without text shows nothing but still counts as handled.
    if (!text.empty()) queuePopup(kSeatTitleMessage, text, kSeatPopupSeconds);
    return true;
}

bool RoomLayer::onGameInvitation(const uint8_t* body, uint16_t size)
{
    // Only a body of the wrong size returns false; every later drop returns true as handled.
    if (size != sizeof(GameInvitation)) return false;
    // One invitation popup at a time: others arriving while it is open are dropped.
    if (s_gameInvitationOpen) return true;
    GameInvitation invitation;
    std::memcpy(&invitation, body, sizeof invitation);
    const uint16_t tableId = invitation.tableId;
    // The id comes from the wire: checked before the list is read.
    if (tableId >= _session.tables().tableCount()) return true;
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    // No status, or status 1, drops the invitation silently.
    if (!state || state->status == 1) return true;
    IClientUserItem* inviter = _session.users().FindUserById(invitation.inviterId);
    // The inviter must be in the user list, sit at a table and not be blacklisted.
    if (!inviter || inviter->TableId() == kInvalidTableId || inviter->Relation() == kRelationBlacklisted) return true;

    playSound(kSoundInvitation);
    PopupMessage* popup = PopupMessage::create(
        kSeatTitleMessage, invitationText(inviter->Nickname(), tableId, invitation.kind), 2, kSeatPopupSeconds);
    if (!popup) return true;
    // The flag is set and the popup retained only once it exists; answerGameInvitation undoes both
    // whatever the answer.
    s_gameInvitationOpen = true;
    popup->retain();
    _invitationPopup = popup;
    popup->setCallback([this, tableId](int result) { answerGameInvitation(tableId, result); });
    if (_host) _host->addPopup(popup);
    return true;
}

void RoomLayer::answerGameInvitation(uint16_t tableId, int result)
{
    // Cleared first, so a refused answer or a full table also lets the next invitation through.
    s_gameInvitationOpen = false;
    if (_invitationPopup) {
        _invitationPopup->autorelease(); // it is still closing
        _invitationPopup = nullptr;
    }
    if (result != PopupLayer::kResultYes) return;
    uint16_t chair = kNoSeat;
    // getEmptyChairs puts a free chair into chair; a table without a view or with no empty chair
    // gets the full-table popup.
    if (!_session.tables().findTableView(tableId) || _session.tables().getEmptyChairs(tableId, chair) == 0) {
        queuePopup(kSeatTitleMessage, kTextTableFull, 0);
        return;
    }
    _session.seating().setTableModeHint(kSeatModeAny);
    // chosenByPlayer false: no password prompt for an accepted invitation.
    sitDown(tableId, chair, false);
}

void RoomLayer::playSound(uint16_t index)
{
    playSoundEffect(index);
}
