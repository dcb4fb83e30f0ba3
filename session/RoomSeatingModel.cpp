/*
 * Builds the room's seat, watch and table-password requests, and decides what the screen should do
 * before each one is sent. The free functions in room fill the fixed request records and search
 * the table list for a seat. RoomSeatingModel keeps the pending seat, the quick-join cursor and
 * the table mode hint, and sends every request through the session's request method. A screen
 * first asks a verdict method, whose checks run in order and return the first that applies. It
 * then calls the matching send method, whose pending seat lets later verdicts refuse a repeat. The
 * readers at the end check and parse the server's refusal and invitation bodies.
 */
#include "session/RoomSeatingModel.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/PayloadReader.h"
#include "session/GameListModel.h"
#include "session/RoomSession.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace room {

// The capacity handed over is the field's full 33 units, matching the array the reference
// parameter fixes.
void copyPassword(char16_t (&field)[33], const std::u16string& password)
{
    storeBoundedText(field, kPasswordUnits + 1, password);
}

LookOnRequest makeLookOnRequest(uint16_t table, uint16_t chair, const std::u16string& password)
{
    // Value-initialised, so every byte the setters below leave alone goes out as zero.
    LookOnRequest request{};
    request.tableId = table;
    request.chairId = chair;
    copyPassword(request.password, password);
    request.one = 1;
    return request;
}

SitDownRequest makeSitDownRequest(uint16_t table, uint16_t chair, bool chosen, const std::u16string& password)
{
    SitDownRequest request{};
    request.tableId = table;
    request.chairId = chair;
    copyPassword(request.password, password);
    // The flag is 1 only for a chair the player picked himself; quick join and invitations pass
    // false through sendSitDown's caller.
    request.chosen = chosen ? 1 : 0;
    return request;
}

SetTablePasswordRequest makeSetTablePasswordRequest(uint16_t table, const std::u16string& password)
{
    SetTablePasswordRequest request{};
    request.tableId = table;
    copyPassword(request.password, password);
    // The set flag is 0 exactly when the password is empty; the password field itself is zeros in
    // that case.
    request.set = password.empty() ? 0 : 1;
    return request;
}

Seat findSeat(GameListModel& list, uint16_t ownTable, const SeatCriteria& criteria,
              const std::function<bool(uint16_t, uint16_t)>& checkSeat)
{
    const uint16_t count = list.tableCount();
    if (count == 0) return {};
    // A first table at or past the end starts the search at 0: with 10 tables, firstTable 10 gives
    // start 0.
    const uint16_t start = criteria.firstTable < count ? criteria.firstTable : 0;
    for (uint16_t step = 0; step < count; ++step) {
        // Widened to 32 bits so start plus step cannot wrap a uint16_t before the modulo; with 5
        // tables and start 3 the visit order is 3, 4, 0, 1, 2.
        const uint16_t table = uint16_t((uint32_t(start) + step) % count);
        if (table == ownTable) continue;
        CTableView* view = list.findTableView(table);
        if (!view) continue;
        const TableStatusBlock& state = view->state;
        if (state.matchOnly || state.status == 1 || state.status == 2 || state.status == 3) continue;
        if (criteria.skipLocked && state.locked) continue;
        uint16_t chair = kNoSeat;
        // The count of free chairs comes back, and the first free chair is written into chair.
        const uint16_t free = view->getEmptyChairs(chair);
        if (free == 0) continue;
        // Only the first free chair is offered to the check, so a refusal skips the whole table
        // even when a later chair might pass.
        if (checkSeat && !checkSeat(table, chair)) continue;
        // The criteria are alternatives. At a 4-chair table with 1 free, oneFree or someTaken
        // accepts it. With all 4 free, only allFree does.
        const bool accepted = (criteria.oneFree && free == 1) || (criteria.twoFree && free == 2) ||
            (criteria.allFree && free == view->chairCount) || (criteria.someTaken && free < view->chairCount);
        if (accepted) return {table, chair};
    }
    // The default Seat holds kNoSeat, so found() is false for the caller.
    return {};
}

Seat quickJoinSeat(GameListModel& list, uint16_t ownTable, int16_t cursor,
                   const std::function<bool(uint16_t, uint16_t)>& checkSeat)
{
    SeatCriteria partly;
    partly.oneFree = true;
    partly.someTaken = true;
    partly.skipLocked = true;
    // The default cursor of -1 makes this 0; a cursor on the last table gives a value findSeat
    // turns back into 0.
    partly.firstTable = uint16_t(cursor + 1); // past the last table: wraps to 0
    Seat seat = findSeat(list, ownTable, partly, checkSeat);
    if (seat.found()) return seat;
    // The second pass keeps the first pass's flags, so locked tables are still skipped. It adds
    // empty tables and restarts at 0, reaching partly taken tables before the cursor as well.
    SeatCriteria any = partly;
    any.allFree = true;
    any.firstTable = 0;
    return findSeat(list, ownTable, any, checkSeat);
}

} // namespace room

using namespace room;

namespace {

const char16_t* const kSeatingTextTablePlaying = u"此游戏桌已经开始游戏了，暂时不能加入！";
const char16_t* const kSeatingTextTooManyWindows = u"您旁观的对局太多了，请关闭部分后再次尝试！";
const char16_t* const kSeatingTextTooManyWatched = u"您旁观了太多的游戏，请先退出一些！";
const char16_t* const kSeatingTextNoWatchRight = u"抱歉，您暂时没有旁观游戏的权限！";
const char16_t* const kSeatingTextMatchOnly = u"此桌为比赛专用！";
const char16_t* const kSeatingTextStillPlaying = u"您正在游戏中，暂时不能离开，请先结束当前游戏！";
const char16_t* const kSeatingTextNoSitRight = u"抱歉，您暂时没有加入游戏的权限！";
const char16_t* const kSeatingTextNoFreeTable = u"抱歉，暂无可加入的游戏桌，请稍后再试！";
const char16_t* const kSeatingTextMatchSeats = u"青枰赛场房间由系统为比赛选手安排座位！";
const char16_t* const kSeatingTextTableFull = u"此游戏桌已经没有空位置了！";
constexpr uint8_t kSeatingRelationBlacklisted = 2;
constexpr uint16_t kSeatingMatchVenueKind = 6;
constexpr uint16_t kSeatingFourPlayerServerKind = 4;
constexpr uint16_t kSeatingFifthChair = 4; // no chair of a real seat

SeatVerdict seatRefusal(SeatNotice notice = SeatNotice::None, std::u16string text = {})
{
    SeatVerdict verdict;
    verdict.notice = notice;
    verdict.text = std::move(text);
    return verdict;
}

SeatVerdict seatStep(SeatStep step, Seat seat = {})
{
    SeatVerdict verdict;
    verdict.step = step;
    verdict.seat = seat;
    return verdict;
}

std::u16string seatingBlacklistText(const std::u16string& nickname)
{
    return u"此桌有您黑名单中的玩家[ " + nickname + u" ]就坐！";
}

} // namespace

void RoomSeatingModel::clearPending()
{
    // Only the record is reset. The chair the table list shows is left as it is, so
    // releasePendingSlot must run before this while the pending seat is still known.
    _pendingTable = kNoSeat;
    _pendingChair = kNoSeat;
}

void RoomSeatingModel::releasePendingSlot()
{
    CClientUserItem* own = _session.ownUserItem();
    // The chair is emptied only while it still shows the player's own item, so a chair someone
    // else has since taken is not touched.
    if (own && _session.tables().getChairUser(_pendingTable, _pendingChair) == own)
        _session.tables().setChairUser(_pendingTable, _pendingChair, nullptr);
}

void RoomSeatingModel::sendLookOn(uint16_t tableId, uint16_t chairId, const std::u16string& password)
{
    // The earlier request's chair is freed while its table and chair are still recorded, before
    // they are overwritten.
    if (hasPending()) releasePendingSlot();
    _pendingTable = tableId;
    _pendingChair = chairId;
    _quickJoinCursor = -1;
    LookOnRequest request = makeLookOnRequest(tableId, chairId, password);
    _session.request(kMainUser, kSubLookOn, &request, sizeof request);
    // The local record's password is zeroed once the request call returns.
    std::memset(request.password, 0, sizeof request.password);
}

void RoomSeatingModel::sendSitDown(uint16_t tableId, uint16_t chairId, bool chosenByPlayer,
                                   const std::u16string& password)
{
    if (hasPending()) releasePendingSlot();
    CClientUserItem* own = _session.ownUserItem();
    // The player is shown on the chair at once, while the server has not yet answered. No chair is
    // set for kNoSeat, for the fifth chair number, or without an own user item.
    if (tableId != kNoSeat && chairId != kNoSeat && chairId != kSeatingFifthChair && own)
        _session.tables().setChairUser(tableId, chairId, own);
    _quickJoinCursor = -1;
    _pendingTable = tableId;
    _pendingChair = chairId;
    SitDownRequest request = makeSitDownRequest(tableId, chairId, chosenByPlayer, password);
    _session.request(kMainUser, kSubSitDown, &request, sizeof request);
    std::memset(request.password, 0, sizeof request.password);
}

bool RoomSeatingModel::checkSeat(uint16_t tableId, uint16_t chairId, std::u16string& reason)
{
    // Outside the room, and for a table the list lacks or a chair past its count, nothing is
    // checked and the seat passes.
    if (_session.stage() != RoomSession::kStageInRoom) return true;
    CTableView* view = _session.tables().findTableView(tableId);
    if (!view || chairId >= view->chairCount) return true;
    if (view->state.status == 1) {
        reason = kSeatingTextTablePlaying;
        return false;
    }
    CClientUserItem* own = _session.ownUserItem();
    const uint8_t adminLevel = own ? own->PrivilegeRank() : 0;
    // Any nonzero privilege rank skips the blacklist scan below.
    if (adminLevel != 0) return true;
    for (IClientUserItem* user : view->chairUsers) {
        // The player's own item is skipped, so only other users on the table's chairs can refuse
        // the seat.
        if (user && user != own && user->Relation() == kSeatingRelationBlacklisted) {
            reason = seatingBlacklistText(user->Nickname());
            return false;
        }
    }
    return true;
}

void RoomSeatingModel::sendStandUp(uint16_t tableId, uint16_t chairId)
{
    const StandUpRequest request{tableId, chairId, 0};
    _session.request(kMainUser, kSubStandUp, &request, sizeof request);
}

void RoomSeatingModel::sendTablePassword(uint16_t tableId, const std::u16string& password)
{
    SetTablePasswordRequest request = makeSetTablePasswordRequest(tableId, password);
    _session.request(kMainUser, kSubSetTablePassword, &request, sizeof request);
    std::memset(request.password, 0, sizeof request.password);
}

// ---- verdicts ----

SeatVerdict RoomSeatingModel::lookOnVerdict(uint16_t tableId, uint16_t chairId, int watchedWindows)
{
    CClientUserItem* own = _session.ownUserItem();
    // A table the player already sits at or watches opens its window before any limit or right is
    // checked.
    if (own && tableId != kInvalidTableId && (own->IsAtTable(tableId) || own->IsWatchingTable(tableId)))
        return seatStep(SeatStep::OpenWindow);
    // The table may come from another player's shared game: a room that lists
    // its tables watches only those (pairing rooms list none and watch the
    // tables their recommended games name).
    const uint16_t listed = _session.tables().tableCount();
    // With no tables listed, any valid id passes this check.
    if (tableId == kInvalidTableId || (listed != 0 && tableId >= listed)) return seatRefusal();
    if (_session.stage() != RoomSession::kStageInRoom || !own) return seatRefusal();
    // A repeat of the pending watch request is refused silently, so a second click sends nothing.
    if (_pendingTable == tableId && _pendingChair == chairId) return seatRefusal();
    if (watchedWindows >= kMaxWatchedWindows) return seatRefusal(SeatNotice::Toast, kSeatingTextTooManyWindows);
    const uint16_t* watched = own->WatchedTables();
    // All five watched-table slots are taken when none of them holds kInvalidTableId.
    if (std::all_of(watched, watched + 5, [](uint16_t table) { return table != kInvalidTableId; }))
        return seatRefusal(SeatNotice::Toast, kSeatingTextTooManyWatched);
    if (_session.rights() & kRightNoWatch) return seatRefusal(SeatNotice::Toast, kSeatingTextNoWatchRight);
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    // Administrators are not asked; the server still decides.
    if (state && state->locked && own->PrivilegeRank() < kAdminSkipsPassword) return seatStep(SeatStep::AskPassword);
    return seatStep(SeatStep::Send);
}

SeatVerdict RoomSeatingModel::sitDownVerdict(uint16_t tableId, uint16_t chairId, bool chosenByPlayer)
{
    CClientUserItem* own = _session.ownUserItem();
    if (_session.stage() != RoomSession::kStageInRoom || !own) return seatRefusal();
    // The same chair number at another table counts as well.
    if (hasPending() && (_pendingTable == tableId || _pendingChair == chairId)) return seatRefusal();
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    if (state && state->matchOnly) return seatRefusal(SeatNotice::Toast, kSeatingTextMatchOnly);
    if (own->UserStatus() >= kStatusPlaying) return seatRefusal(SeatNotice::Toast, kSeatingTextStillPlaying);
    if (_session.rights() & kRightNoSit) return seatRefusal(SeatNotice::Toast, kSeatingTextNoSitRight);
    // Sitting down again at the player's own table is refused without a notice.
    if (tableId != kNoSeat && own->TableId() == tableId) return seatRefusal();
    const bool realSeat = tableId != kNoSeat && chairId != kNoSeat && chairId != kSeatingFifthChair;
    if (realSeat) {
        std::u16string reason;
        if (!checkSeat(tableId, chairId, reason)) return seatRefusal(SeatNotice::MessageBox, reason);
    }
    // A password is asked only for a real seat the player chose at a locked table; otherwise the
    // request is sent as it is.
    if (chosenByPlayer && realSeat && state && state->locked) return seatStep(SeatStep::AskPassword);
    return seatStep(SeatStep::Send);
}

SeatVerdict RoomSeatingModel::standUpVerdict(uint16_t tableId, uint16_t chairId)
{
    if (_session.stage() != RoomSession::kStageInRoom) return seatRefusal();
    if (tableId == _pendingTable && chairId == _pendingChair) return seatRefusal();
    CClientUserItem* own = _session.ownUserItem();
    if (own && own->UserStatus() >= kStatusPlaying)
        return seatRefusal(SeatNotice::MessageBox, kSeatingTextStillPlaying);
    return seatStep(SeatStep::Send);
}

SeatVerdict RoomSeatingModel::tablePasswordVerdict(uint16_t tableId)
{
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    if (!state) return seatRefusal();
    if (state->mode == 3 || state->mode == 5) return seatStep(SeatStep::NothingAsked); // these tables take no password
    return seatStep(SeatStep::AskPassword);
}

SeatVerdict RoomSeatingModel::quickJoinVerdict()
{
    // Whatever mode the button asks for, quick join asks for any table.
    _tableModeHint = kAnyTableMode;
    CClientUserItem* own = _session.ownUserItem();
    if (_session.stage() != RoomSession::kStageInRoom || !own) return seatRefusal();
    if (hasPending()) return seatRefusal();
    if (own->UserStatus() >= kStatusPlaying) return seatRefusal(SeatNotice::Toast, kSeatingTextStillPlaying);
    // An anonymous room skips the local search, and the cursor is not moved.
    if (_session.roomOptions() & kOptionAnonymous) return seatStep(SeatStep::ServerPicks);
    const Seat seat = quickJoinSeat(_session.tables(), _session.ownTableId(), _quickJoinCursor,
                                    [this](uint16_t table, uint16_t chair) {
                                        std::u16string reason;
                                        return checkSeat(table, chair, reason);
                                    });
    if (!seat.found()) return seatRefusal(SeatNotice::Toast, kSeatingTextNoFreeTable);
    // The next quick join starts after this table: a seat found at table 4 makes the next search
    // begin at 5.
    _quickJoinCursor = int16_t(seat.tableId);
    return seatStep(SeatStep::Send, seat);
}

SeatVerdict RoomSeatingModel::tableClickVerdict(uint16_t tableId, uint16_t chair)
{
    CTableView* view = _session.tables().findTableView(tableId);
    if (!view) return seatRefusal();
    const uint8_t status = view->state.status;
    // A click on a table in status 1 or 3 always watches it, even with a chair clicked.
    if (status == 1 || status == 3) return seatStep(SeatStep::Watch);
    CClientUserItem* own = _session.ownUserItem();
    // A player already on one of this table's chairs gets its window rather than a new request.
    if (own && std::find(std::begin(view->chairUsers), std::end(view->chairUsers), own) != std::end(view->chairUsers))
        return seatStep(SeatStep::OpenWindow);
    if (chair != kNoSeat) {
        if (_session.roomKind() == kSeatingMatchVenueKind)
            return seatRefusal(SeatNotice::Toast, kSeatingTextMatchSeats);
        _tableModeHint =
            _session.gameServer().serverKind == kSeatingFourPlayerServerKind ? kFourPlayerTableMode : kAnyTableMode;
        return seatStep(SeatStep::Send, {tableId, chair});
    }
    // A click on the table itself, not a chair, watches it unless its status is 4, which is
    // refused silently.
    if (status != 4) return seatStep(SeatStep::Watch);
    return seatRefusal();
}

SeatVerdict RoomSeatingModel::invitationSeatVerdict(uint16_t tableId)
{
    uint16_t chair = kNoSeat;
    // The table's first free chair is written into chair; a table with none is treated as full.
    if (!_session.tables().findTableView(tableId) || _session.tables().getEmptyChairs(tableId, chair) == 0)
        return seatRefusal(SeatNotice::MessageBox, kSeatingTextTableFull);
    _tableModeHint = kAnyTableMode;
    return seatStep(SeatStep::Send, {tableId, chair});
}

// ---- the server's answers ----

bool RoomSeatingModel::readSeatRefusal(const uint8_t* body, uint16_t size, std::u16string& text)
{
    if (size < 5) return false;
    // The text starts after 4 bytes and spans the remaining whole units. A body of 11 bytes gives
    // (11 - 4) / 2 = 3 units, and the odd byte is dropped.
    return PayloadReader(body, size).text(4, (size - 4) / sizeof(char16_t), text);
}

bool RoomSeatingModel::readInvitation(const uint8_t* body, uint16_t size, GameInvitation& invitation)
{
    // Only a body of exactly the record's size is read into the invitation.
    return size == sizeof(GameInvitation) && PayloadReader(body, size).record(0, invitation);
}

IClientUserItem* RoomSeatingModel::invitingUser(const GameInvitation& invitation)
{
    const uint16_t tableId = invitation.tableId;
    // The id comes from the wire: checked before the list is read.
    if (tableId >= _session.tables().tableCount()) return nullptr;
    const TableStatusBlock* state = _session.tables().getTableState(tableId);
    // A table the list has no state for, or one in status 1, makes the invitation ignored.
    if (!state || state->status == 1) return nullptr;
    IClientUserItem* inviter = _session.users().FindUserById(invitation.inviterId);
    // The inviter must be found among the room's users, sit at a table, and not be blacklisted by
    // the player.
    if (!inviter || inviter->TableId() == kInvalidTableId || inviter->Relation() == kSeatingRelationBlacklisted)
        return nullptr;
    return inviter;
}
