// The table's user menu: its entries and what they do. What only the room
// can do (its connection, the plaza's panels, its whisper view) goes
// through ITableRoom.

#include "screens/table/TableUserMenu.h"

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/RoomTableRecords.h"
#include "screens/table/ITableClock.h"
#include "screens/table/TableModel.h"

#include <cstring>

namespace tableusermenu {

std::vector<usermenus::MenuEntry> entriesFor(const TableModel& model, IClientUserItem* user)
{
    IClientUserItem* own = model.ownUser();
    ITableRoom* room = model.room();
    if (!user || !own || user == own || !room || room->roomStage() != 4) return {};
    return usermenus::tableMenu(usermenus::menuPlayerOf(*user), usermenus::menuPlayerOf(*own), model.roomOptions(),
                                model.getTableId(), !model.isLookerOn(), model.gameState());
}

} // namespace tableusermenu

void TableModel::onUserMenuItem(int tag, uint32_t otherId)
{
    IClientUserItem* other = _userManager.FindUserById(otherId);
    if (!other || !_room) return;
    switch (tag) {
    case usermenus::kDetails: _room->requestUserDetails(otherId); break;
    case usermenus::kSociety: _room->showUserSociety(other->SocietyId()); break;
    case usermenus::kWhisper: _view.askWhisperText(otherId); break;
    case usermenus::kRecords: _room->showUserRecords(otherId); break;
    case usermenus::kGift: _room->openUserGifts(otherId); break;
    case usermenus::kAskToLeave: {
        if (other->UserStatus() == 4 && other->TableId() == _tableId) {
            _view.showMenuMessage(u"该玩家已在本桌开始游戏，不能请离！");
            break;
        }
        _room->askUserToLeave(_window, otherId, _tableId);
        break;
    }
    case usermenus::kVoiceInvite: {
        const uint32_t now = _clock.wallSeconds();
        const auto last = _voiceInvitationTimes.find(otherId);
        if (last != _voiceInvitationTimes.end() && uint64_t(last->second) + kVoiceInvitationSeconds > now) {
            _view.showToast(u"您在60秒内已经邀请过该玩家了，请稍后再试。");
            break;
        }
        _voiceInvitationTimes[otherId] = now;
        uint8_t body[10] = {};
        std::memcpy(body, &_tableId, 2);
        std::memcpy(body + 2, &_ownUserId, 4);
        std::memcpy(body + 6, &otherId, 4);
        sendTableMessage(100, 132, body, sizeof body);
        break;
    }
    case usermenus::kFriend: _room->sendUserRelationRequest(102, otherId); break;
    case usermenus::kBlacklist: _room->sendUserRelationRequest(107, otherId); break;
    default: break;
    }
}

void TableModel::onWhisperInput(int result, const std::u16string& text, uint32_t otherId)
{
    if (result != 1 || !_room) return;
    _room->whisperFromMenu(otherId, text);
}
