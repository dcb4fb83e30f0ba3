// What the table's user menu and the whisper popup do on the table model.
// What only the room can do (its connection, the plaza's panels, its
// whisper view) goes through ITableRoom.

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/RoomTableRecords.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableUserMenu.h"

void TableModel::onUserMenuItem(int tag, uint32_t otherId)
{
    IClientUserItem* other = _userManager.FindUserById(otherId);
    if (!other || !_room) return;
    switch (tag) {
    case usermenus::kDetails: _room->requestUserDetails(otherId); break;
    case usermenus::kSociety: _room->showUserSociety(other->SocietyId()); break;
    case usermenus::kWhisper: _views.dialogs.askWhisperText(otherId); break;
    case usermenus::kRecords: _room->showUserRecords(otherId); break;
    case usermenus::kGift: _room->openUserGifts(otherId); break;
    case usermenus::kAskToLeave: {
        if (other->UserStatus() == 4 && other->TableId() == _tableId) {
            _views.dialogs.showMenuMessage(u"该玩家已在本桌开始游戏，不能请离！");
            break;
        }
        _room->askUserToLeave(_window, otherId, _tableId);
        break;
    }
    case usermenus::kVoiceInvite: _talk.inviteToVoiceSeat(otherId); break;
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
