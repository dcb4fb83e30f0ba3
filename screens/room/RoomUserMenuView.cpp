// The room's user menu (see RoomUserMenuView.h).

#include "screens/room/RoomUserMenuView.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "common/UserMenus.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomChatRules.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"

#include <cstring>

namespace {

// Menus are added at this z order on the room layer.
constexpr int kUserMenuZ = 90;
// An invitation counts as too fast up to and including this many seconds after the last one: with
// the last at 100, 110 is refused and 111 goes out.
constexpr int64_t kInvitationSeconds = 10;
const cocos2d::Color3B kUserMenuTextColour(108, 49, 10);
constexpr const char16_t* kUserMenuTitle = u"消息";

} // namespace

void RoomUserMenuView::onUserListEvent(int eventType)
{
    // Only event type 1, in the in-room stage, and with a built list opens a menu, for the user in
    // the selected row.
    if (eventType != 1 || _room.session().stage() != RoomSession::kStageInRoom || !_room.userListView().getUserList())
        return;
    IClientUserItem* other =
        _room.userListView().getUserList()->getUserAt(int(_room.userListView().getUserList()->getCurSelectedIndex()));
    if (other) showUserMenu(other);
}

PopupMenu* RoomUserMenuView::showUserMenu(IClientUserItem* other)
{
    // The entries depend on both players, the room kind and the room options; no own item or no
    // entries means no menu.
    if (!other || !_room.session().ownUserItem()) return nullptr;
    const auto entries =
        usermenus::roomMenu(usermenus::menuPlayerOf(*other), usermenus::menuPlayerOf(*_room.session().ownUserItem()),
                            _room.session().roomKind(), _room.session().roomOptions());
    if (entries.empty()) return nullptr;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return nullptr;
    for (const auto& entry : entries)
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, toUtf8String(entry.text), entry.tag,
                      kUserMenuTextColour);
    const uint32_t otherId = other->UserId();
    // The menu keeps the user id rather than the item, and the handler looks the user up again
    // when an entry is picked.
    menu->setCallback([this, otherId](int tag) { onUserMenuItem(tag, otherId); });
    _room.addChild(menu, kUserMenuZ);
    return menu;
}

void RoomUserMenuView::onUserMenuItem(int tag, uint32_t otherId)
{
    // A hidden room, a missing own item or a user who has since left makes the pick do nothing.
    if (!_room.isVisible() || !_room.session().ownUserItem()) return;
    IClientUserItem* other = _room.session().users().FindUserById(otherId);
    if (!other) return;
    const tagUserData& his = *other->UserData();
    const tagUserData& own = *_room.session().ownUserItem()->UserData();
    // The global user id is preferred; the own record's id is used only while no global info
    // exists.
    const uint32_t ownId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : own.userId;
    switch (tag) {
    case usermenus::kDetails: {
        _room.session().userMenus().requestUserDetails(his.userId);
        break;
    }
    case usermenus::kSociety:
        if (IPlazaNavigator* plaza = plazaNavigator(_room._host)) plaza->showSociety(his.societyId, true);
        break;
    case usermenus::kWhisper: {
        PopupStringEdit* popup = PopupStringEdit::create(u"请输入私聊信息", roomchat::kMaxChatUnits, false);
        if (!popup) break;
        // The popup's text is read when it answers, and only result 1 goes on to the whisper.
        popup->setCallback([this, popup, otherId](int result) {
            if (result == 1) onWhisperInput(result, popup->getText(), otherId);
        });
        if (_room._host) _room._host->addPopup(popup);
        break;
    }
    case usermenus::kWatch:
        // A status of 1 or below counts as no longer in a game; otherwise the player looks on at
        // the other's table and chair.
        if (his.userStatus <= 1)
            _room.queuePopup(kUserMenuTitle, u"该玩家已不在游戏中！", 0);
        else
            _room.lookOnTable(his.tableId, his.chairId);
        break;
    case usermenus::kJoin: {
        if (own.userStatus == RoomLayer::kStatusPlaying) break;
        if (his.tableId == kInvalidTableId) {
            _room.queuePopup(kUserMenuTitle, u"该玩家已不在桌子上！", 0);
            break;
        }
        uint16_t firstChair = kInvalidChairId;
        // The count of empty chairs decides; firstChair is where the player is sat down.
        if (_room.session().tables().getEmptyChairs(his.tableId, firstChair) == 0) {
            _room.queuePopup(kUserMenuTitle, u"此游戏桌已经没有空位置了！", 0);
            break;
        }
        _room.session().seating().setTableModeHint(127);
        _room.seatingView().sitDown(his.tableId, firstChair, true);
        break;
    }
    case usermenus::kInvite: {
        const int64_t current = _room.now();
        // Throttled against the last invitation time, which is stamped even when the checks below
        // send nothing.
        if (current <= _room.session().userMenus().lastInvitationTime() + kInvitationSeconds) {
            if (_room.chatView().getPublicChatView())
                _room.chatView().getPublicChatView()->addSystemMessage(u"操作过快，请歇一歇吧！");
            break;
        }
        _room.session().userMenus().setLastInvitationTime(current); // kept even when nothing goes out below
        // A player who is playing, has status 5 or has no table sends nothing.
        if (own.userStatus == RoomLayer::kStatusPlaying || own.userStatus == 5 || own.tableId == kInvalidTableId) break;
        // Nine bytes: the server id at 0, the player's table at 2, the invited user's id at 4,
        // copied in host byte order; the last byte stays zero.
        uint8_t body[9] = {};
        const uint16_t serverId = _room.session().gameServer().serverId;
        const uint16_t table = own.tableId;
        const uint32_t invited = his.userId;
        std::memcpy(body, &serverId, 2);
        std::memcpy(body + 2, &table, 2);
        std::memcpy(body + 4, &invited, 4);
        _room.sendRequest(room::kMainUser, room::kSubInviteToTable, body, sizeof body);
        if (_room.chatView().getPublicChatView())
            _room.chatView().getPublicChatView()->addSystemMessage(u"成功发送用户邀请命令");
        break;
    }
    case usermenus::kRecords:
        if (IPlazaNavigator* plaza = plazaNavigator(_room._host)) plaza->queryUserManuals(his.userId);
        break;
    case usermenus::kGift:
        if (IPlazaInventory* inventory = plazaInventory(_room._host)) inventory->openGiftPanel(his.userId);
        break;
    case usermenus::kFriend:
    case usermenus::kBlacklist: {
        // The player's id goes first, then the other's; the sub code alone separates a friend
        // request from a blacklist one.
        const uint32_t body[2] = {ownId, his.userId};
        if (IPlazaRequests* plaza = plazaRequests(_room._host))
            plaza->sendPlazaRequest(room::kPlazaMainRelation,
                                    tag == usermenus::kFriend ? room::kPlazaSubAddFriend : room::kPlazaSubBlacklist,
                                    body, sizeof body);
        break;
    }
    default: break;
    }
}

void RoomUserMenuView::onWhisperInput(int result, const std::u16string& text, uint32_t otherId)
{
    // Result and own item are checked again, and the partner must still be in the room.
    if (result != 1 || !_room.session().ownUserItem()) return;
    IClientUserItem* other = _room.session().users().FindUserById(otherId);
    if (!other) return;
    // As typed, but never with a filtered word.
    if (!ResourceManager::getInstance()->isTextClean(text)) {
        _room.showToast(u"聊天信息中含有敏感字符，请重新输入！");
        return;
    }
    // After the request goes out, the message is echoed into the whisper view with the player's
    // own data, and the partner is selected both in the view and in the session's chat.
    const std::vector<uint8_t> body = roomchat::buildWhisperRequest(otherId, text, 0);
    _room.sendRequest(room::kMainUser, room::kSubWhisper, body.data(), body.size());
    const tagUserData& own = *_room.session().ownUserItem()->UserData();
    if (_room.chatView().getWhisperView())
        _room.chatView().getWhisperView()->addChatMessage(own.userId, _room.session().ownUserItem()->Nickname(),
                                                          own.memberLevel, own.faceId, own.customFaceVersion,
                                                          own.wornTitle, roomchat::kChannelWhisper, text);
    _room.chatView().selectWhisperPartner(otherId, other->Nickname());
    _room.session().chat().setWhisperPartner(otherId);
}
