// The room's users: the user messages of main 3, the society invitations,
// and the sink of the room's user manager, which keeps the user list, the
// table list's chairs, the player's own data and the table windows in step.

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IServerCounts.h"
#include "common/ITableWindow.h"
#include "common/ResourceManager.h"
#include "common/RoomTableRecords.h"
#include "common/UserRecordUpdates.h"
#include "common/WireRead.h"
#include "common/tagCustomFaceData.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "screens/room/RoomUserRules.h"
#include "session/RoomCatalogue.h"
#include "widgets/PopupMessage.h"
#include "widgets/UserListControl.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kSocietyInvitationSeconds = 60;
constexpr uint32_t kSocietyNoticeSeconds = 30;
const char16_t* const kUsersMessageTitle = u"消息";

// Who looks at the records: a missing own user item is not privileged.
roomusers::Viewer usersViewer(uint32_t roomOptions, uint32_t ownUserId, const IClientUserItem* own)
{
    return {(roomOptions & RoomLayer::kOptionAnonymous) != 0, ownUserId, own && own->PrivilegeRank() != 0};
}

bool usersPairingRoom(uint16_t kind)
{
    return kind == 1 || kind == 2;
}

// The status block of a seated user who left the room: no watched tables,
// no action.
tagUserOldStatus leftRoomBlock(const tagUserData& user)
{
    tagUserOldStatus block;
    std::memset(&block, 0, sizeof block);
    block.status.deviceType = user.deviceType;
    block.status.tableId = kInvalidTableId;
    block.status.chairId = kInvalidChairId;
    for (int i = 0; i < 5; ++i) {
        block.status.watchedTables[i] = kInvalidTableId;
        block.status.watchedChairs[i] = kInvalidChairId;
    }
    block.status.userStatus = roomusers::kStatusLeft;
    block.status.statusAction = 0;
    block.userValue = user.userValue;
    return block;
}

bool usersWatchTable(const tagUserData& user, uint16_t tableId)
{
    for (int i = 0; i < 5; ++i)
        if (user.watchedTables[i] == tableId) return true;
    return false;
}

} // namespace

// ---- the user messages ----

void RoomLayer::onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (size > 0 && !body) return;
    switch (sub) {
    case roomusers::kSubUserEntered: onUserEntered(body, size); return;
    case roomusers::kSubUserInfo: onUserInfo(body, size); return;
    case roomusers::kSubUserScore: {
        if (size < sizeof(UserScoreUpdate)) return;
        const auto update = readAt<UserScoreUpdate>(body);
        IClientUserItem* user = _session.users().FindUserById(update.userId);
        if (!user) return;
        const roomusers::Viewer viewer = usersViewer(_session.roomOptions(), loggedInUserId(), _session.ownUserItem());
        if (!roomusers::seesInFull(viewer, user->UserId(), user->PrivilegeRank())) return;
        _session.users().UpdateUserScore(user, &update.score);
        return;
    }
    case roomusers::kSubUserStatus: {
        if (size < sizeof(UserStatusUpdate)) return;
        const auto update = readAt<UserStatusUpdate>(body);
        IClientUserItem* user = _session.users().FindUserById(update.userId);
        if (!user) return;
        if (update.status.status.userStatus == roomusers::kStatusLeft) {
            _session.users().RemoveUser(user);
            if (!usersPairingRoom(_session.roomKind())) reportOnlineCount();
        } else {
            _session.users().UpdateUserStatus(user, &update.status);
        }
        return;
    }
    case roomusers::kSubUserTitle: {
        if (size != sizeof(UserTitleUpdate)) return;
        const auto update = readAt<UserTitleUpdate>(body);
        IClientUserItem* user = _session.users().FindUserById(update.userId);
        if (!user) return;
        user->SetTitleBits(update.titleBits);
        user->SetWornTitle(update.wornTitle);
        if (_userListView.getUserList()) _userListView.getUserList()->updateUser(user);
        if (user->UserId() == loggedInUserId() && CGlobalUserInfo::instance) {
            CGlobalUserInfo::instance->user().wornTitle = update.wornTitle;
            if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->refreshOwnProfile();
        }
        return;
    }
    case roomusers::kSubUserRefuse: {
        if (size != sizeof(UserRefuseUpdate)) return;
        const auto update = readAt<UserRefuseUpdate>(body);
        IClientUserItem* user = _session.users().FindUserById(update.userId);
        if (!user) return;
        user->SetUserValue(update.refuseFlags);
        if (_userListView.getUserList()) _userListView.getUserList()->updateUser(user);
        return;
    }
    case roomusers::kSubSocietyInvitation: onSocietyInvitation(body, size); return;
    case roomusers::kSubSocietyAccepted:
    case roomusers::kSubSocietyRefused: {
        const char16_t* text =
            sub == roomusers::kSubSocietyAccepted ? u"对方接受邀请加入棋社成功!" : u"很遗憾!对方不接受您的入社邀请!";
        if (PopupMessage* popup = PopupMessage::create(kUsersMessageTitle, text, 1, kSocietyNoticeSeconds))
            if (_host) _host->addPopup(popup);
        return;
    }
    default: return;
    }
}

void RoomLayer::onUserEntered(const uint8_t* body, uint16_t size)
{
    const roomusers::Viewer viewer = usersViewer(_session.roomOptions(), loggedInUserId(), _session.ownUserItem());
    tagUserData record;
    if (!roomusers::readUserEntered(body, size, viewer, record)) return;
    if (record.customFaceVersion != 0 && record.memberLevel >= 2) requestMissingFace(record);
    if (usersPairingRoom(_session.roomKind())) {
        _session.users().AddOrUpdateUser(&record);
        return;
    }
    // A record for a user the room has does not change him.
    IClientUserItem* user = _session.users().FindUserById(record.userId);
    if (!user) user = _session.users().AddOrUpdateUser(&record);
    reportOnlineCount();
    announceArrival(user);
}

void RoomLayer::onUserInfo(const uint8_t* body, uint16_t size)
{
    const roomusers::Viewer viewer = usersViewer(_session.roomOptions(), loggedInUserId(), _session.ownUserItem());
    tagUserData record;
    if (!roomusers::readUserInfo(body, size, viewer, record)) return;
    if (record.customFaceVersion != 0) requestMissingFace(record);
    if (IClientUserItem* known = _session.users().FindUserById(record.userId)) {
        // The whole record, silently: the details reply of a user menu.
        static_cast<CClientUserItem*>(known)->SetUserData(record);
        if (_session.userMenus().takeShowProfile()) {
            if (IPlazaNavigator* plaza = plazaNavigator(_host))
                plaza->showUserProfile(record.userId == loggedInUserId(), &record);
        }
        return;
    }
    IClientUserItem* user = _session.users().AddOrUpdateUser(&record);
    if (!usersPairingRoom(_session.roomKind())) reportOnlineCount();
    announceArrival(user);
}

void RoomLayer::announceArrival(IClientUserItem* item)
{
    if (!item || (_session.roomOptions() & kOptionAnonymous) || item->UserId() == loggedInUserId()) return;
    if (item->Relation() == roomusers::kRelationFriend) addSystemLine(roomusers::friendArrivedText(item->Nickname()));
}

void RoomLayer::reportOnlineCount()
{
    if (_serverCounts) _serverCounts->updateOnlineCount(_session.gameServer().serverId, _session.users().UserCount());
}

void RoomLayer::requestMissingFace(const tagUserData& user)
{
    // A miss asks the plaza for the face; the answer refreshes the rows.
    auto face = std::make_unique<tagCustomFaceData>();
    face->length = 0;
    ResourceManager::getInstance()->loadCustomFace(user.userId, user.customFaceVersion, face.get());
}

void RoomLayer::onSocietyInvitation(const uint8_t* body, uint16_t size)
{
    if (size != sizeof(SocietyInvitation) || _societyInvitationOpen || !_host) return;
    const auto invitation = readAt<SocietyInvitation>(body);
    PopupMessage* popup =
        PopupMessage::create(kUsersMessageTitle, roomusers::invitationText(invitation), 2, kSocietyInvitationSeconds);
    if (!popup) return;
    _societyInvitationOpen = true;
    const SocietyInvitationAnswer answer{invitation.word44, invitation.word48, 0};
    std::weak_ptr<RoomLayer*> life = _usersLifeToken;
    popup->setCallback([life, answer](int result) {
        const std::shared_ptr<RoomLayer*> alive = life.lock();
        if (!alive) return;
        RoomLayer* self = *alive;
        self->_societyInvitationOpen = false;
        SocietyInvitationAnswer reply = answer;
        reply.accepted = result == PopupLayer::kResultYes ? 1 : 0;
        self->sendRequest(room::kMainUser, roomusers::kSubSocietyAnswer, &reply, sizeof reply);
    });
    _host->addPopup(popup);
}

// ---- faces and relations ----

void RoomLayer::onCustomFaceChanged(uint32_t userId, uint32_t version)
{
    IClientUserItem* user = _session.users().FindUserById(userId);
    if (!user) return;
    _session.users().UpdateUserFaceVersion(user, version);
    if (roomusers::seatInList(user->TableId(), user->ChairId(), _session.tables().size())) {
        if (tagGameListItem* entry = _session.tables().findItem(user->TableId()))
            _session.tables().updateTableItem(*entry);
    }
    if (usersPairingRoom(_session.roomKind())) refreshRecommendedGameFaces();
}

void RoomLayer::refreshUserRows(uint32_t userId)
{
    if (_userListView.getUserList()) _userListView.getUserList()->updateRelationship(userId);
    for (ITableWindow* window : _tableWindows->getTableWindows()) window->refreshUserRelation(userId);
}

// ---- helpers of the sink ----

uint16_t RoomLayer::ownTableId() const
{
    return _session.ownUserItem() ? _session.ownUserItem()->TableId() : kInvalidTableId;
}

void RoomLayer::placeInChair(IClientUserItem* item, uint16_t tableId, uint16_t chairId)
{
    if (roomusers::seatInList(tableId, chairId, _session.tables().size()))
        _session.tables().setChairUser(tableId, chairId, item);
}

void RoomLayer::clearChairOf(IClientUserItem* item, uint16_t tableId, uint16_t chairId)
{
    if (!roomusers::seatInList(tableId, chairId, _session.tables().size())) return;
    if (_session.tables().getChairUser(tableId, chairId) == item)
        _session.tables().setChairUser(tableId, chairId, nullptr);
}

void RoomLayer::sendUserRecordTo(uint16_t tableId, IClientUserItem* item)
{
    const std::vector<uint8_t> record = buildTableUserRecord(*item->UserData(), item->Relation());
    _tableWindows->sendToTableWindow(tableId, tablemsg::kMainUserRecord, tablemsg::kUserRecord, record.data(),
                                     uint16_t(record.size()));
}

void RoomLayer::sendStatusBlockTo(uint16_t tableId, IClientUserItem* item, const tagUserOldStatus& block)
{
    TableStatusRecord record;
    std::memset(&record, 0, sizeof record);
    record.userId = item->UserId();
    record.status = block;
    _tableWindows->sendToTableWindow(tableId, tablemsg::kMainUserRecord, tablemsg::kUserStatus, &record, sizeof record);
}

void RoomLayer::sendRemovalRequest(uint16_t sub, uint16_t tableId, uint16_t chairId, uint32_t otherUserId)
{
    const TableRemovalRequest request{tableId, chairId, loggedInUserId(), otherUserId};
    sendRequest(room::kMainUser, sub, &request, sizeof request);
}

// ---- the sink ----

void RoomLayer::OnUserAdded(IClientUserItem* item)
{
    if (!item) return;
    const tagUserData& user = *item->UserData();
    if (!_session.ownUserItem() && user.userId == loggedInUserId()) {
        _session.setOwnUserItem(static_cast<CClientUserItem*>(item));
        if (CGlobalUserInfo::instance) {
            tagGlobalUserData& own = CGlobalUserInfo::instance->user();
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
    if (_userListView.getUserList() && roomusers::shownInUserList(user.userId, user.privilegeRank))
        _userListView.getUserList()->addUser(item);
    if (user.userStatus >= roomusers::kStatusJustSeated) placeInChair(item, user.tableId, user.chairId);
}

void RoomLayer::OnUserRemoved(IClientUserItem* item)
{
    if (!item) return;
    const tagUserData& user = *item->UserData();
    if (user.tableId != kInvalidTableId && user.chairId != kInvalidChairId) {
        clearChairOf(item, user.tableId, user.chairId);
        if (_session.ownUserItem()) {
            const tagUserOldStatus block = leftRoomBlock(user);
            if (item == _session.ownUserItem() || user.tableId == ownTableId())
                sendStatusBlockTo(user.tableId, item, block);
            for (uint16_t watched : _session.ownUserItem()->UserData()->watchedTables) {
                if (watched == user.tableId) {
                    sendStatusBlockTo(watched, item, block);
                    break;
                }
            }
        }
    }
    if (_userListView.getUserList()) _userListView.getUserList()->removeUser(item);
    _chatView.removeWhisperPartner(user.userId);
}

void RoomLayer::OnUserChanged(IClientUserItem* item)
{
    if (!item) return;
    if (_userListView.getUserList()) _userListView.getUserList()->updateUser(item);
    if (!_session.ownUserItem() || !item->IsAtTable(ownTableId())) return;
    const TableFaceRecord record{item->UserId(), item->CustomFaceVersion()};
    _tableWindows->sendToTableWindow(ownTableId(), tablemsg::kMainUserRecord, tablemsg::kUserFace, &record,
                                     sizeof record);
}

void RoomLayer::OnUserRelationChanged(IClientUserItem* item, const uint8_t*)
{
    if (!item) return;
    if (_userListView.getUserList()) _userListView.getUserList()->updateUser(item);
    if (!_session.ownUserItem() || !item->IsAtTable(ownTableId())) return;
    TableRelationRecord record;
    std::memset(&record, 0, sizeof record);
    record.userId = item->UserId();
    record.relation = item->Relation();
    _tableWindows->sendToTableWindow(ownTableId(), tablemsg::kMainUserRecord, tablemsg::kUserRelation, &record,
                                     sizeof record);
}

void RoomLayer::OnUserScoreChanged(IClientUserItem* item, const tagUserScore* oldScore)
{
    if (!item) return;
    if (_userListView.getUserList()) _userListView.getUserList()->updateUser(item);
    if (!_session.ownUserItem()) return;
    const tagUserData& user = *item->UserData();
    if (item == _session.ownUserItem() && oldScore && CGlobalUserInfo::instance) {
        // The own data takes the changes: the server's record of the room
        // may lag behind what the plaza has told the player since.
        tagGlobalUserData& own = CGlobalUserInfo::instance->user();
        const tagUserScore& old = *oldScore;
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
    TableScoreRecord record;
    std::memset(&record, 0, sizeof record);
    record.userId = user.userId;
    record.score = scoreOf(user);
    const uint16_t own = ownTableId();
    if (user.tableId != kInvalidTableId && user.tableId == own)
        _tableWindows->sendToTableWindow(own, tablemsg::kMainUserRecord, tablemsg::kUserScore, &record, sizeof record);
    for (uint16_t watched : _session.ownUserItem()->UserData()->watchedTables) {
        if (watched != kInvalidTableId)
            _tableWindows->sendToTableWindow(watched, tablemsg::kMainUserRecord, tablemsg::kUserScore, &record,
                                             sizeof record);
    }
}

void RoomLayer::OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* oldStatus)
{
    if (!item || !oldStatus) return;
    if (_userListView.getUserList()) _userListView.getUserList()->updateUser(item);
    if (!_session.ownUserItem()) return;
    const tagUserData& user = *item->UserData();
    const tagUserData& me = *_session.ownUserItem()->UserData();
    const tagUserStatus& old = oldStatus->status;
    const bool own = item == _session.ownUserItem();
    const uint16_t t = user.tableId, c = user.chairId, t0 = old.tableId, c0 = old.chairId;
    const uint8_t s = user.userStatus;
    const tagUserOldStatus block = oldStatusOf(user);

    if (user.statusAction == roomusers::kActionBeganWatching) {
        for (int i = 0; i < 5; ++i) {
            const uint16_t x = user.watchedTables[i];
            if (x == kInvalidTableId || old.watchedTables[i] != kInvalidTableId) continue;
            if (own) {
                clearPendingSeat();
                _tableWindows->openTable(x);
                continue;
            }
            sendUserRecordTo(x, item);
            sendStatusBlockTo(x, item, block);
            if (me.tableId != x) continue;
            // A user the player does not want at his table is asked away;
            // a member's own list asks once more.
            if (item->Relation() == roomusers::kRelationIgnored)
                sendRemovalRequest(roomusers::kSubRemoveWatcher, x, user.watchedChairs[i], user.userId);
            if (me.memberLevel >= 2 && _session.userMenus().isAskedToLeave(user.userId))
                sendRemovalRequest(roomusers::kSubRemoveWatcher, x, user.watchedChairs[i], user.userId);
        }
        return;
    }
    if (user.statusAction == roomusers::kActionStoppedWatching) {
        for (int i = 0; i < 5; ++i) {
            const uint16_t x = old.watchedTables[i];
            if (x == kInvalidTableId || user.watchedTables[i] != kInvalidTableId) continue;
            if (own) {
                sendUserRecordTo(x, item);
                sendStatusBlockTo(x, item, block);
                closeTable(x);
            } else {
                sendStatusBlockTo(x, item, block);
            }
            break;
        }
        return;
    }

    const bool sameSeat = t == t0 && c == c0;
    if (t0 != kInvalidTableId && !sameSeat) clearChairOf(item, t0, c0);
    if (t != kInvalidTableId && !sameSeat) {
        if (!own && s == roomusers::kStatusJustSeated && me.tableId == t) {
            if (item->Relation() == roomusers::kRelationIgnored)
                sendRemovalRequest(roomusers::kSubRemoveSeated, t, c, user.userId);
            if (me.memberLevel >= 2 && _session.userMenus().isAskedToLeave(user.userId))
                sendRemovalRequest(roomusers::kSubRemoveSeated, t, c, user.userId);
        }
        placeInChair(item, t, c);
    }
    if (t0 != kInvalidTableId && s == roomusers::kStatusStanding && !sameSeat) {
        if (own || (me.tableId != kInvalidTableId && me.tableId == t0)) {
            tagUserOldStatus stood = block;
            stood.status.tableId = t0;
            stood.status.chairId = c0;
            stood.status.userStatus = roomusers::kStatusStanding;
            sendStatusBlockTo(t0, item, stood);
            if (own) closeTable(t0);
        }
        for (uint16_t watched : me.watchedTables) {
            if (watched == t0) {
                sendStatusBlockTo(t0, item, block);
                break;
            }
        }
        return;
    }
    if (t == kInvalidTableId) return;

    if (sameSeat) {
        // A status change at a table: to every window that shows him.
        const uint16_t ownTable = me.tableId;
        if (ownTable != kInvalidTableId) {
            if (t == ownTable) sendStatusBlockTo(ownTable, item, block);
            for (uint16_t watched : user.watchedTables)
                if (watched == ownTable) sendStatusBlockTo(ownTable, item, block);
        }
        for (uint16_t x : me.watchedTables) {
            if (x == kInvalidTableId) continue;
            if (t == x) sendStatusBlockTo(x, item, block);
            if (usersWatchTable(user, x)) sendStatusBlockTo(x, item, block);
        }
        return;
    }

    // A new seat.
    if (!own) {
        if (me.tableId != kInvalidTableId && t == me.tableId) sendUserRecordTo(t, item);
        if (usersWatchTable(me, t)) sendUserRecordTo(t, item);
        return;
    }
    clearPendingSeat();
    if (usersPairingRoom(_session.roomKind())) {
        // The opponent of the last pairing table is gone from its chair.
        if (_session.pairing().lastTable() != kInvalidTableId) {
            const uint16_t opponent = uint16_t((_session.pairing().lastChair() + 1) % 2);
            if (roomusers::seatInList(_session.pairing().lastTable(), opponent, _session.tables().size()))
                _session.tables().setChairUser(_session.pairing().lastTable(), opponent, nullptr);
        }
        _session.pairing().setLastSeat(t, c);
    }
    _tableWindows->openTable(t);
    closeRatedGamePanel();
}
