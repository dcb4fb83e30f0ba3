// The room's user menu: built from the user list's selection, and its
// actions on the other player (details, society, whisper, watch, join,
// invite, records, gifts, friend request, blacklist) and the whisper popup.

#include "screens/room/RoomLayer.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "common/UserMenus.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomChatRules.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"

#include <cstring>

namespace {

// Draw order of the user menu among the room's children; it is the same 90 that
// RoomPairingView.cpp uses for its popups.
constexpr int kUserMenuZ = 90;
// Minimum gap between two invitations, compared against now(). With the last invitation at 100, a
// press at 110 is refused because 110 <= 100 + 10. A press at 111 goes through.
constexpr int64_t kInvitationSeconds = 10;
const cocos2d::Color3B kUserMenuTextColour(108, 49, 10);
constexpr const char16_t* kUserMenuTitle = u"消息";

} // namespace

// Only event type 1 opens a menu, and only in the kStageInRoom stage with a user list present. The
// selected row becomes a user, and a row with no user opens nothing.
void RoomLayer::onUserListEvent(int eventType)
{
    if (eventType != 1 || _stage != kStageInRoom || !_userList) return;
    IClientUserItem* other = _userList->getUserAt(int(_userList->getCurSelectedIndex()));
    if (other) showUserMenu(other);
}

// Returns null when either player is missing, when usermenus::roomMenu gives no entries for this
// pair of players under the room's kind and options, or when the menu can't be made. Otherwise the
// menu is added to the room and also returned.
PopupMenu* RoomLayer::showUserMenu(IClientUserItem* other)
{
    if (!other || !_ownUserItem) return nullptr;
    const auto entries = usermenus::roomMenu(usermenus::menuPlayerOf(*other), usermenus::menuPlayerOf(*_ownUserItem),
                                             _roomKind, _roomOptions);
    if (entries.empty()) return nullptr;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return nullptr;
    for (const auto& entry : entries)
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, toUtf8String(entry.text), entry.tag,
                      kUserMenuTextColour);
    // The callback keeps the id, not the pointer. onUserMenuItem looks the user up again, so a
    // pick made after that user has left does nothing.
    const uint32_t otherId = other->UserId();
    menu->setCallback([this, otherId](int tag) { onUserMenuItem(tag, otherId); });
    addChild(menu, kUserMenuZ);
    return menu;
}

// Picks are dropped while the room is hidden or has no own item. Tags that match no case do
// nothing.
void RoomLayer::onUserMenuItem(int tag, uint32_t otherId)
{
    if (!isVisible() || !_ownUserItem) return;
    IClientUserItem* other = _userManager.FindUserById(otherId);
    if (!other) return;
    const tagUserData& his = *other->UserData();
    const tagUserData& own = *_ownUserItem->UserData();
    // The global user info's id wins when it exists, otherwise the room record's id is used. Only
    // the friend and blacklist requests read it.
    const uint32_t ownId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : own.userId;
    switch (tag) {
    case usermenus::kDetails: {
        // Main 3 is room::kMainUser. The flag asks for the profile to be shown when the requested
        // record arrives.
        _showProfileOnNextRecord = true;
        const uint32_t id = his.userId;
        sendRequest(3, 20, &id, sizeof id);
        break;
    }
    case usermenus::kSociety:
        if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->showSociety(his.societyId, true);
        break;
    case usermenus::kWhisper: {
        // Only result 1 is forwarded. onWhisperInput checks the result again and looks the partner
        // up again by id.
        PopupStringEdit* popup = PopupStringEdit::create(u"请输入私聊信息", roomchat::kMaxChatUnits, false);
        if (!popup) break;
        popup->setCallback([this, popup, otherId](int result) {
            if (result == 1) onWhisperInput(result, popup->getText(), otherId);
        });
        if (_host) _host->addPopup(popup);
        break;
    }
    case usermenus::kWatch:
        // A status of 1 or below gets a message instead of watching. Any higher status watches his
        // table and chair.
        if (his.userStatus <= 1)
            queuePopup(kUserMenuTitle, u"该玩家已不在游戏中！", 0);
        else
            lookOnTable(his.tableId, his.chairId);
        break;
    case usermenus::kJoin: {
        // While the own user is playing, joining is silently ignored.
        if (own.userStatus == kStatusPlaying) break;
        if (his.tableId == kInvalidTableId) {
            queuePopup(kUserMenuTitle, u"该玩家已不在桌子上！", 0);
            break;
        }
        // getEmptyChairs returns the number of free chairs and sets firstChair. A count of zero
        // means the table is full and nobody sits.
        uint16_t firstChair = kInvalidChairId;
        if (_tableList.getEmptyChairs(his.tableId, firstChair) == 0) {
            queuePopup(kUserMenuTitle, u"此游戏桌已经没有空位置了！", 0);
            break;
        }
        // The hint is set before sitDown so that the seat request sees it.
        _tableModeHint = 127;
        sitDown(his.tableId, firstChair, true);
        break;
    }
    case usermenus::kInvite: {
        const int64_t current = now();
        if (current <= _lastInvitationTime + kInvitationSeconds) {
            if (_publicChat) _publicChat->addSystemMessage(u"操作过快，请歇一歇吧！");
            break;
        }
        _lastInvitationTime = current; // kept even when nothing goes out below
        // Any of these own states silently drops the invitation, yet the throttle time above has
        // already been moved on.
        if (own.userStatus == kStatusPlaying || own.userStatus == 5 || own.tableId == kInvalidTableId) break;
        // 9 bytes are sent: the server id at 0, the own table at 2, the invited user id at 4, and
        // the last byte left zero. The values are copied in host byte order.
        uint8_t body[9] = {};
        const uint16_t serverId = _gameServer.serverId;
        const uint16_t table = own.tableId;
        const uint32_t invited = his.userId;
        std::memcpy(body, &serverId, 2);
        std::memcpy(body + 2, &table, 2);
        std::memcpy(body + 4, &invited, 4);
        sendRequest(3, 7, body, sizeof body);
        if (_publicChat) _publicChat->addSystemMessage(u"成功发送用户邀请命令");
        break;
    }
    case usermenus::kRecords:
        if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->queryUserManuals(his.userId);
        break;
    case usermenus::kGift:
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->openGiftPanel(his.userId);
        break;
    case usermenus::kFriend:
    case usermenus::kBlacklist: {
        // Friend and blacklist requests share one body, own id then his id. They differ only in
        // the plaza sub-command, 102 or 107 on main 17.
        const uint32_t body[2] = {ownId, his.userId};
        if (IPlazaRequests* plaza = plazaRequests(_host))
            plaza->sendPlazaRequest(17, tag == usermenus::kFriend ? 102 : 107, body, sizeof body);
        break;
    }
    default: break;
    }
}

// Sends a typed whisper to otherId, echoes it in the whisper chat, and makes that user the current
// whisper partner.
void RoomLayer::onWhisperInput(int result, const std::u16string& text, uint32_t otherId)
{
    if (result != 1 || !_ownUserItem) return;
    IClientUserItem* other = _userManager.FindUserById(otherId);
    if (!other) return;
    // As typed, but never with a filtered word.
    if (!ResourceManager::getInstance()->isTextClean(text)) {
        showToast(u"聊天信息中含有敏感字符，请重新输入！");
        return;
    }
    // Main 3 and sub 223 are room::kMainUser and room::kSubWhisper.
    const std::vector<uint8_t> body = roomchat::buildWhisperRequest(otherId, text, 0);
    sendRequest(3, 223, body.data(), body.size());
    const tagUserData& own = *_ownUserItem->UserData();
    // The own message is echoed at once with the own record's member level, face and title on the
    // whisper channel, without waiting for the server.
    if (_whisperChat)
        _whisperChat->addChatMessage(own.userId, _ownUserItem->Nickname(), own.memberLevel, own.faceId,
                                     own.customFaceVersion, own.wornTitle, roomchat::kChannelWhisper, text);
    if (_whisperList) {
        // A partner is added once, from a zeroed record holding his id and his nickname cut to 11
        // units. He is then selected whether he was already listed or not.
        if (!_whisperList->findItem(otherId)) {
            tagWhisperUserListItem partner;
            std::memset(&partner, 0, sizeof partner);
            partner.userId = otherId;
            storeBoundedText(partner.nickname, 11, other->Nickname());
            _whisperList->addPartner(&partner);
        }
        _whisperList->selectUser(otherId);
    }
    _whisperPartner = otherId;
}
