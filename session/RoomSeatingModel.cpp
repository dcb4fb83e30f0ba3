#include "session/RoomSeatingModel.h"

#include "common/CClientUserItem.h"
#include "session/GameListModel.h"
#include "session/RoomSession.h"

#include <algorithm>
#include <cstring>

namespace room {

void copyPassword(char16_t (&field)[33], const std::u16string& password)
{
    std::memset(field, 0, sizeof field);
    const size_t units = std::min(password.size(), kPasswordUnits);
    std::memcpy(field, password.data(), units * sizeof(char16_t));
}

LookOnRequest makeLookOnRequest(uint16_t table, uint16_t chair, const std::u16string& password)
{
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
    request.chosen = chosen ? 1 : 0;
    return request;
}

SetTablePasswordRequest makeSetTablePasswordRequest(uint16_t table, const std::u16string& password)
{
    SetTablePasswordRequest request{};
    request.tableId = table;
    copyPassword(request.password, password);
    request.set = password.empty() ? 0 : 1;
    return request;
}

} // namespace room

using namespace room;

namespace {

const char16_t* const kSeatingTextTablePlaying = u"此游戏桌已经开始游戏了，暂时不能加入！";
constexpr uint8_t kSeatingRelationBlacklisted = 2;

std::u16string seatingBlacklistText(const std::u16string& nickname)
{
    return u"此桌有您黑名单中的玩家[ " + nickname + u" ]就坐！";
}

} // namespace

void RoomSeatingModel::clearPending()
{
    _pendingTable = kNoSeat;
    _pendingChair = kNoSeat;
}

void RoomSeatingModel::releasePendingSlot()
{
    CClientUserItem* own = _session.ownUserItem();
    if (own && _session.tables().getChairUser(_pendingTable, _pendingChair) == own)
        _session.tables().setChairUser(_pendingTable, _pendingChair, nullptr);
}

void RoomSeatingModel::sendLookOn(uint16_t tableId, uint16_t chairId, const std::u16string& password)
{
    if (hasPending()) releasePendingSlot();
    _pendingTable = tableId;
    _pendingChair = chairId;
    _quickJoinCursor = -1;
    LookOnRequest request = makeLookOnRequest(tableId, chairId, password);
    _session.request(kMainUser, kSubLookOn, &request, sizeof request);
    std::memset(request.password, 0, sizeof request.password);
}

void RoomSeatingModel::sendSitDown(uint16_t tableId, uint16_t chairId, bool chosenByPlayer,
                                   const std::u16string& password)
{
    if (hasPending()) releasePendingSlot();
    CClientUserItem* own = _session.ownUserItem();
    if (tableId != kNoSeat && chairId != kNoSeat && chairId != 4 && own)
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
    if (_session.stage() != RoomSession::kStageInRoom) return true;
    CTableView* view = _session.tables().findTableView(tableId);
    if (!view || chairId >= view->chairCount) return true;
    if (view->state.status == 1) {
        reason = kSeatingTextTablePlaying;
        return false;
    }
    CClientUserItem* own = _session.ownUserItem();
    const uint8_t adminLevel = own ? own->PrivilegeRank() : 0;
    if (adminLevel != 0) return true;
    for (IClientUserItem* user : view->chairUsers) {
        if (user && user != own && user->Relation() == kSeatingRelationBlacklisted) {
            reason = seatingBlacklistText(user->Nickname());
            return false;
        }
    }
    return true;
}
