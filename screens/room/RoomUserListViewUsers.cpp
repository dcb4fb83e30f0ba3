// The room's users as the screen shows them: the user records of main 3
// (read and taken in by the session, RoomSessionUsers.cpp), the society
// invitations, and the sink of the room's user manager, which keeps the
// user list, the table list's chairs, the player's own data and the table
// windows in step.

#include "screens/room/RoomUserListView.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IServerCounts.h"
#include "common/ITableWindow.h"
#include "common/ResourceManager.h"
#include "common/RoomTableRecords.h"
#include "common/UserRecordUpdates.h"
#include "common/WireRead.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomCatalogue.h"
#include "session/RoomUserRules.h"
#include "widgets/PopupMessage.h"
#include "widgets/UserListControl.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Seconds given to the society invitation popup; the accepted and refused notices get
// kSocietyNoticeSeconds instead.
constexpr uint32_t kSocietyInvitationSeconds = 60;
constexpr uint32_t kSocietyNoticeSeconds = 30;
const char16_t* const kUsersMessageTitle = u"消息";

// Yields 0 while no global user info exists; every caller here compares the result with a record's
// or item's user id.
uint32_t usersLoggedInId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

// The status block of a seated user who left the room: no watched tables,
// no action.
tagUserOldStatus leftRoomBlock(const tagUserData& user)
{
    // Zeroing first means every field not set below goes out as zero, so the table window sees a
    // left user with no seat and no watched tables.
    tagUserOldStatus block;
    std::memset(&block, 0, sizeof block);
    block.status.deviceType = user.deviceType;
    block.status.tableId = kInvalidTableId;
    block.status.chairId = kInvalidChairId;
    // Five watched slots, the same count the loops in usersWatchTable and OnUserStatusChanged
    // walk.
    for (int i = 0; i < 5; ++i) {
        block.status.watchedTables[i] = kInvalidTableId;
        block.status.watchedChairs[i] = kInvalidChairId;
    }
    block.status.userStatus = roomusers::kStatusLeft;
    block.status.statusAction = 0;
    block.userValue = user.userValue;
    return block;
}

// True when any of the five watched slots holds tableId; every caller passes a valid table id,
// because kInvalidTableId would match empty slots.
bool usersWatchTable(const tagUserData& user, uint16_t tableId)
{
    for (int i = 0; i < 5; ++i)
        if (user.watchedTables[i] == tableId) return true;
    return false;
}

} // namespace

// ---- the user messages ----

void RoomUserListView::onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    // A null body is accepted only with size 0, so the session's readers never get a null pointer
    // with a nonzero size.
    if (size > 0 && !body) return;
    RoomSession& session = _room.session();
    switch (sub) {
    case roomusers::kSubUserEntered:
    case roomusers::kSubUserInfo: {
        tagUserData record;
        // The session parses the record; a record it rejects ends the message here, with no face
        // request, count or arrival line.
        if (!session.readUserRecord(sub, body, size, record)) return;
        // A custom face is asked for only when the record has a face version, and for entered
        // users only from member level 2 upwards, while info records always qualify; the request
        // goes before the session admits the user.
        if (record.customFaceVersion != 0 && (sub == roomusers::kSubUserInfo || record.memberLevel >= 2))
            requestMissingFace(record);
        // The admission result drives the three follow-ups in order: the plaza profile, the online
        // count, then the friend arrival line.
        const RoomSession::UserAdmission admission = session.admitUser(sub, record);
        if (admission.showProfile) {
            // The first argument tells the plaza whether the profile shown is the player's own.
            if (IPlazaNavigator* plaza = plazaNavigator(_room._host))
                plaza->showUserProfile(record.userId == usersLoggedInId(), &record);
        }
        if (admission.counted) reportOnlineCount();
        if (admission.arrived) announceArrival(admission.arrived);
        return;
    }
    // The session applies the score alone; nothing on the screen is touched here.
    case roomusers::kSubUserScore: session.applyUserScore(body, size); return;
    case roomusers::kSubUserStatus:
        // Only a status the session reports as applied refreshes the online count.
        if (session.applyUserStatus(body, size)) reportOnlineCount();
        return;
    case roomusers::kSubUserTitle: {
        // A null result means the session found no user to retitle, and nothing is shown.
        IClientUserItem* user = session.applyUserTitle(body, size);
        if (!user) return;
        if (_userList) _userList->updateUser(user);
        // The player's own title is also copied into the global user data so the plaza's own
        // profile can refresh from it.
        if (user->UserId() == usersLoggedInId() && CGlobalUserInfo::instance) {
            CGlobalUserInfo::instance->user().wornTitle = user->WornTitle();
            if (IPlazaNavigator* plaza = plazaNavigator(_room._host)) plaza->refreshOwnProfile();
        }
        return;
    }
    case roomusers::kSubUserRefuse:
        // The list row is redrawn only when the session found the user whose refuse flags changed.
        if (IClientUserItem* user = session.applyRefuseFlags(body, size))
            if (_userList) _userList->updateUser(user);
        return;
    case roomusers::kSubSocietyInvitation: onSocietyInvitation(body, size); return;
    case roomusers::kSubSocietyAccepted:
    case roomusers::kSubSocietyRefused: {
        // The accepted and the refused answer each get their own fixed notice, chosen by the sub
        // code alone.
        const char16_t* text =
            sub == roomusers::kSubSocietyAccepted ? u"对方接受邀请加入棋社成功!" : u"很遗憾!对方不接受您的入社邀请!";
        if (PopupMessage* popup = PopupMessage::create(kUsersMessageTitle, text, 1, kSocietyNoticeSeconds))
            if (_room._host) _room._host->addPopup(popup);
        return;
    }
    default: return;
    }
}

void RoomUserListView::announceArrival(IClientUserItem* item)
{
    // Nothing is announced for a null item, in an anonymous room, or for the player himself; of
    // the rest, only friends get a system line.
    if (!item || (_room.session().roomOptions() & RoomLayer::kOptionAnonymous) || item->UserId() == usersLoggedInId())
        return;
    if (item->Relation() == roomusers::kRelationFriend)
        _room.addSystemLine(roomusers::friendArrivedText(item->Nickname()));
}

void RoomUserListView::reportOnlineCount()
{
    // Reports the users manager's current count under this game server's id, and only when the
    // room has a server counts interface.
    if (_room._serverCounts)
        _room._serverCounts->updateOnlineCount(_room.session().gameServer().serverId,
                                               _room.session().users().UserCount());
}

// Every call appends, and the same user may be queued more than once if his record arrives twice.
void RoomUserListView::requestMissingFace(const tagUserData& user)
{
    // A miss asks the plaza for the face; the answer refreshes the rows.
    _missingFaces.push_back(tagCustomFaceIndex{user.userId, user.customFaceVersion});
    // In groups within the backlog, so that their cost counts against the frame's budget.
    if (!_takingBacklog || _missingFaces.size() >= kFacesLookedUpTogether) requestMissingFaces();
}

// Ending the backlog flushes whatever is left: with 150 faces queued while taking it, two groups
// of 64 go out during the backlog and the last 22 go out here.
void RoomUserListView::setTakingBacklog(bool taking)
{
    _takingBacklog = taking;
    if (!taking) requestMissingFaces();
}

void RoomUserListView::requestMissingFaces()
{
    // An empty queue makes no call, so flushing twice in a row costs nothing.
    if (_missingFaces.empty()) return;
    ResourceManager::getInstance()->requestMissingFaces(_missingFaces);
    // The queue is emptied after the hand-over, so the next group starts from zero.
    _missingFaces.clear();
}

void RoomUserListView::onSocietyInvitation(const uint8_t* body, uint16_t size)
{
    IRoomHost* host = _room._host;
    // An invitation whose size is not exactly the struct's, one arriving while another is still
    // open, or one arriving without a host is dropped unanswered.
    if (size != sizeof(SocietyInvitation) || _societyInvitationOpen || !host) return;
    // The exact size check above makes this fixed-size read stay inside the body.
    const auto invitation = readAt<SocietyInvitation>(body);
    PopupMessage* popup =
        PopupMessage::create(kUsersMessageTitle, roomusers::invitationText(invitation), 2, kSocietyInvitationSeconds);
    // The open flag is raised only once the popup exists, so a failed create does not block later
    // invitations.
    if (!popup) return;
    _societyInvitationOpen = true;
    // The answer carries the invitation's two words back, with accepted filled in once the player
    // chooses.
    const SocietyInvitationAnswer answer{invitation.word44, invitation.word48, 0};
    // The view alone owns the token, so once the view is destroyed the popup's weak copy cannot
    // lock and the callback sends nothing.
    std::weak_ptr<RoomUserListView*> life = _lifeToken;
    popup->setCallback([life, answer](int result) {
        const std::shared_ptr<RoomUserListView*> alive = life.lock();
        if (!alive) return;
        RoomUserListView* self = *alive;
        // The flag drops before the answer goes out, and any result other than kResultYes is sent
        // as a refusal.
        self->_societyInvitationOpen = false;
        SocietyInvitationAnswer reply = answer;
        reply.accepted = result == PopupLayer::kResultYes ? 1 : 0;
        self->_room.sendRequest(room::kMainUser, roomusers::kSubSocietyAnswer, &reply, sizeof reply);
    });
    host->addPopup(popup);
}

// ---- helpers of the sink ----

void RoomUserListView::sendUserRecordTo(uint16_t tableId, IClientUserItem* item)
{
    // The record is built from the user's data and his relation to the player; its size is sent as
    // a 16-bit length.
    const std::vector<uint8_t> record = buildTableUserRecord(*item->UserData(), item->Relation());
    _room.tableWindows().sendToTableWindow(tableId, tablemsg::kMainUserRecord, tablemsg::kUserRecord, record.data(),
                                           uint16_t(record.size()));
}

void RoomUserListView::sendStatusBlockTo(uint16_t tableId, IClientUserItem* item, const tagUserOldStatus& block)
{
    // Zeroed so that every field outside the user id and the status block goes to the window as
    // zero.
    TableStatusRecord record;
    std::memset(&record, 0, sizeof record);
    record.userId = item->UserId();
    record.status = block;
    _room.tableWindows().sendToTableWindow(tableId, tablemsg::kMainUserRecord, tablemsg::kUserStatus, &record,
                                           sizeof record);
}

// ---- the sink ----

void RoomUserListView::OnUserAdded(IClientUserItem* item)
{
    // The own item is chosen here; afterwards the user is listed and, when seated, placed in his
    // chair.
    RoomSession& session = _room.session();
    if (!item) return;
    const tagUserData& user = *item->UserData();
    // Only while no own item exists does the logged-in id claim the item, so a later item with the
    // same id stays an ordinary user.
    if (!session.ownUserItem() && user.userId == usersLoggedInId()) {
        session.setOwnUserItem(static_cast<CClientUserItem*>(item));
        if (CGlobalUserInfo::instance) {
            tagGlobalUserData& own = CGlobalUserInfo::instance->user();
            // The room's record seeds the player's global balances and ranks; later changes arrive
            // as differences in OnUserScoreChanged.
            own.gold = user.gold;
            own.silver = user.silver;
            own.dan = user.dan;
            own.trophies = user.trophies;
            own.arenaScore = user.arenaScore;
            own.experience = user.experience;
            own.prestige = user.prestige;
            own.charm = user.charm;
            own.wealth = user.wealth;
        }
    }
    // Users the list rules hide still enter the chairs; they only lack a row.
    if (_userList && roomusers::shownInUserList(user.userId, user.privilegeRank)) _userList->addUser(item);
    // Any status from just seated upwards means the record's table and chair are taken.
    if (user.userStatus >= roomusers::kStatusJustSeated) session.placeInChair(item, user.tableId, user.chairId);
}

void RoomUserListView::OnUserRemoved(IClientUserItem* item)
{
    RoomSession& session = _room.session();
    if (!item) return;
    const tagUserData& user = *item->UserData();
    // Chairs are cleared and windows told only for a user holding both a valid table and a valid
    // chair.
    if (user.tableId != kInvalidTableId && user.chairId != kInvalidChairId) {
        session.clearChairOf(item, user.tableId, user.chairId);
        // Without the player's item there is no own table or watch list to notify.
        if (session.ownUserItem()) {
            const tagUserOldStatus block = leftRoomBlock(user);
            // The left block goes to the removed user's table when that user is the player or sits
            // at the player's table, and to the same table again below if the player watches it.
            if (item == session.ownUserItem() || user.tableId == session.ownTableId())
                sendStatusBlockTo(user.tableId, item, block);
            for (uint16_t watched : session.ownUserItem()->UserData()->watchedTables) {
                if (watched == user.tableId) {
                    sendStatusBlockTo(watched, item, block);
                    break;
                }
            }
        }
    }
    // Row and whisper partner go for every removed user, seated or not.
    if (_userList) _userList->removeUser(item);
    _room.chatView().removeWhisperPartner(user.userId);
    if (item == session.ownUserItem()) {
        // The server took the player out of the room. His item is idle now
        // and the next arrival gets it: that user must not become the player
        // (nor have his gold mirrored into the player's). Windows without a
        // player could not be left any more, so they go too.
        session.setOwnUserItem(nullptr);
        _room.tableWindows().closeTableWindows(false);
    }
}

// The face record reaches only the player's own table window, and only for a user the item reports
// at that table.
void RoomUserListView::OnUserChanged(IClientUserItem* item)
{
    RoomSession& session = _room.session();
    if (!item) return;
    if (_userList) _userList->updateUser(item);
    if (!session.ownUserItem() || !item->IsAtTable(session.ownTableId())) return;
    const TableFaceRecord record{item->UserId(), item->CustomFaceVersion()};
    _room.tableWindows().sendToTableWindow(session.ownTableId(), tablemsg::kMainUserRecord, tablemsg::kUserFace,
                                           &record, sizeof record);
}

// The old relation is not used; the current one is sent to the player's table window for users at
// it.
void RoomUserListView::OnUserRelationChanged(IClientUserItem* item, const uint8_t*)
{
    RoomSession& session = _room.session();
    if (!item) return;
    if (_userList) _userList->updateUser(item);
    if (!session.ownUserItem() || !item->IsAtTable(session.ownTableId())) return;
    TableRelationRecord record;
    std::memset(&record, 0, sizeof record);
    record.userId = item->UserId();
    record.relation = item->Relation();
    _room.tableWindows().sendToTableWindow(session.ownTableId(), tablemsg::kMainUserRecord, tablemsg::kUserRelation,
                                           &record, sizeof record);
}

// The list row is always redrawn; the player's global data and the table windows need the own
// item.
void RoomUserListView::OnUserScoreChanged(IClientUserItem* item, const tagUserScore* oldScore)
{
    RoomSession& session = _room.session();
    if (!item) return;
    if (_userList) _userList->updateUser(item);
    if (!session.ownUserItem()) return;
    const tagUserData& user = *item->UserData();
    if (item == session.ownUserItem() && oldScore && CGlobalUserInfo::instance) {
        // The own data takes the changes: the server's record of the room
        // may lag behind what the plaza has told the player since.
        tagGlobalUserData& own = CGlobalUserInfo::instance->user();
        const tagUserScore& old = *oldScore;
        // Dan and arena score are taken as they stand, the rest as differences: with 1000 gold
        // known to the plaza and a room record going from 900 to 950, the player ends with 1050.
        own.dan = user.dan;
        own.arenaScore = user.arenaScore;
        own.trophies += user.trophies - old.trophies;
        own.gold += user.gold - old.gold;
        own.silver += user.silver - old.silver;
        own.wins += user.wins - old.wins;
        own.losses += user.losses - old.losses;
        own.draws += user.draws - old.draws;
        own.betWins += user.betWins - old.betWins;
        own.betLosses += user.betLosses - old.betLosses;
        own.betEarnings += user.betEarnings - old.betEarnings;
    }
    // The score record goes to the player's table when the scored user sits there, and to every
    // table the player watches, whether or not the scored user is at it.
    TableScoreRecord record;
    std::memset(&record, 0, sizeof record);
    record.userId = user.userId;
    record.score = scoreOf(user);
    const uint16_t own = session.ownTableId();
    if (user.tableId != kInvalidTableId && user.tableId == own)
        _room.tableWindows().sendToTableWindow(own, tablemsg::kMainUserRecord, tablemsg::kUserScore, &record,
                                               sizeof record);
    for (uint16_t watched : session.ownUserItem()->UserData()->watchedTables) {
        if (watched != kInvalidTableId)
            _room.tableWindows().sendToTableWindow(watched, tablemsg::kMainUserRecord, tablemsg::kUserScore, &record,
                                                   sizeof record);
    }
}

void RoomUserListView::OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* oldStatus)
{
    RoomSession& session = _room.session();
    // Without the old status no seat change can be worked out, so the call does nothing beyond the
    // null checks.
    if (!item || !oldStatus) return;
    if (_userList) _userList->updateUser(item);
    if (!session.ownUserItem()) return;
    const tagUserData& user = *item->UserData();
    const tagUserData& me = *session.ownUserItem()->UserData();
    const tagUserStatus& old = oldStatus->status;
    const bool own = item == session.ownUserItem();
    // t and c are the new table and chair, t0 and c0 the old ones, and s the new status.
    const uint16_t t = user.tableId, c = user.chairId, t0 = old.tableId, c0 = old.chairId;
    const uint8_t s = user.userStatus;
    // Every window below gets this block, built from the user's current record.
    const tagUserOldStatus block = oldStatusOf(user);

    // A watching action is handled slot by slot: only slots that were empty before and hold a
    // table now count.
    if (user.statusAction == roomusers::kActionBeganWatching) {
        for (int i = 0; i < 5; ++i) {
            const uint16_t x = user.watchedTables[i];
            if (x == kInvalidTableId || old.watchedTables[i] != kInvalidTableId) continue;
            // The player's own watching opens that table's window instead of sending records to
            // it.
            if (own) {
                _room.seatingView().clearPendingSeat();
                _room.tableWindows().openTable(x);
                continue;
            }
            // Other watchers are introduced to the watched table's window with their record
            // followed by their status.
            sendUserRecordTo(x, item);
            sendStatusBlockTo(x, item, block);
            // Removal requests only go out for watchers of the table the player sits at.
            if (me.tableId != x) continue;
            // A user the player does not want at his table is asked away;
            // a member's own list asks once more.
            if (item->Relation() == roomusers::kRelationIgnored)
                session.sendRemovalRequest(roomusers::kSubRemoveWatcher, x, user.watchedChairs[i], user.userId);
            if (me.memberLevel >= 2 && session.userMenus().isAskedToLeave(user.userId))
                session.sendRemovalRequest(roomusers::kSubRemoveWatcher, x, user.watchedChairs[i], user.userId);
        }
        return;
    }
    // Only the first slot that emptied is handled; the loop breaks after it.
    if (user.statusAction == roomusers::kActionStoppedWatching) {
        for (int i = 0; i < 5; ++i) {
            const uint16_t x = old.watchedTables[i];
            if (x == kInvalidTableId || user.watchedTables[i] != kInvalidTableId) continue;
            // The player's own window gets his record and status before the room closes that
            // table.
            if (own) {
                sendUserRecordTo(x, item);
                sendStatusBlockTo(x, item, block);
                _room.closeTable(x);
            } else {
                sendStatusBlockTo(x, item, block);
            }
            break;
        }
        return;
    }

    // Moving from table 3 chair 1 to table 4 chair 0 leaves the old seat whatever the status;
    // keeping table 3 chair 1 leaves it only when the status is standing or lower.
    const bool sameSeat = t == t0 && c == c0;
    // A status without a seat leaves it, even when the server keeps the
    // table and chair in the record.
    const bool leftSeat = t0 != kInvalidTableId && (!sameSeat || s <= roomusers::kStatusStanding);
    if (leftSeat) session.clearChairOf(item, t0, c0);
    // A user arriving in a new seat is placed in that chair; when he has just sat at the player's
    // table, the same two removal checks as for watchers apply.
    if (t != kInvalidTableId && !sameSeat) {
        if (!own && s == roomusers::kStatusJustSeated && me.tableId == t) {
            if (item->Relation() == roomusers::kRelationIgnored)
                session.sendRemovalRequest(roomusers::kSubRemoveSeated, t, c, user.userId);
            if (me.memberLevel >= 2 && session.userMenus().isAskedToLeave(user.userId))
                session.sendRemovalRequest(roomusers::kSubRemoveSeated, t, c, user.userId);
        }
        session.placeInChair(item, t, c);
    }
    // A user who left his seat without taking another gets a standing block, with his old seat,
    // sent to the old table.
    if (leftSeat && s <= roomusers::kStatusStanding) {
        // Sent when the user is the player, or when the player sits at the table the user left.
        if (own || (me.tableId != kInvalidTableId && me.tableId == t0)) {
            tagUserOldStatus stood = block;
            stood.status.tableId = t0;
            stood.status.chairId = c0;
            stood.status.userStatus = roomusers::kStatusStanding;
            sendStatusBlockTo(t0, item, stood);
            // The window has dropped its users and waits to be closed. Kept
            // at his table by the record, the player is stood up already:
            // nothing more to ask of the server.
            if (own && sameSeat)
                _room.tableWindows().closeTableWindow(t0);
            else if (own)
                _room.closeTable(t0);
        }
        // A player watching the old table gets the unmodified block there as well.
        for (uint16_t watched : me.watchedTables) {
            if (watched == t0) {
                sendStatusBlockTo(t0, item, block);
                break;
            }
        }
        return;
    }
    // No table and no seat left: no window shows this user.
    if (t == kInvalidTableId) return;

    if (sameSeat) {
        // A status change at a table: to every window that shows him.
        const uint16_t ownTable = me.tableId;
        if (ownTable != kInvalidTableId) {
            if (t == ownTable) sendStatusBlockTo(ownTable, item, block);
            // One block is sent for each of the user's watched slots that holds the player's
            // table.
            for (uint16_t watched : user.watchedTables)
                if (watched == ownTable) sendStatusBlockTo(ownTable, item, block);
        }
        // Tables the player watches get the block when the user sits or watches there.
        for (uint16_t x : me.watchedTables) {
            if (x == kInvalidTableId) continue;
            if (t == x) sendStatusBlockTo(x, item, block);
            if (usersWatchTable(user, x)) sendStatusBlockTo(x, item, block);
        }
        return;
    }

    // A new seat.
    if (!own) {
        // Another user's new seat is announced with his full record to the player's table window
        // or to a window the player watches.
        if (me.tableId != kInvalidTableId && t == me.tableId) sendUserRecordTo(t, item);
        if (usersWatchTable(me, t)) sendUserRecordTo(t, item);
        return;
    }
    // The player's own new seat clears any pending seat, updates the pairing bookkeeping, opens
    // the table window and closes the rated game panel.
    _room.seatingView().clearPendingSeat();
    if (session.isPairingRoom()) {
        // The opponent of the last pairing table is gone from its chair.
        if (session.pairing().lastTable() != kInvalidTableId) {
            // The opponent is the other chair of a two-chair table: chair 0 gives 1 and chair 1
            // gives 0; the bounds check comes before the chair is cleared.
            const uint16_t opponent = uint16_t((session.pairing().lastChair() + 1) % 2);
            if (roomusers::seatInList(session.pairing().lastTable(), opponent, session.tables().size()))
                session.tables().setChairUser(session.pairing().lastTable(), opponent, nullptr);
        }
        // The new seat becomes the last pairing seat, used by the next seat change.
        session.pairing().setLastSeat(t, c);
    }
    _room.tableWindows().openTable(t);
    _room.pairingView().closeRatedGamePanel();
}
