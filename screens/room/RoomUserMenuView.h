#pragma once
// The room's user menu: opened by a finished selection in the user list,
// its actions on the other player (details, society, whisper, watch, join,
// invite, records, gifts, friend request, blacklist) and the whisper popup.
// Which entries it has is the user menu rules' (common/UserMenus.h); what
// they leave behind is the session's (RoomUserMenuModel).

#include <cstdint>
#include <string>

class IClientUserItem;
class PopupMenu;
class RoomLayer;

class RoomUserMenuView {
public:
    explicit RoomUserMenuView(RoomLayer& room) : _room(room) {}
    RoomUserMenuView(const RoomUserMenuView&) = delete;
    RoomUserMenuView& operator=(const RoomUserMenuView&) = delete;

    // A finished selection in the user list (event type 1) opens the menu
    // for that row's user, at z 90 on the room.
    void onUserListEvent(int eventType);
    PopupMenu* showUserMenu(IClientUserItem* other);
    void onUserMenuItem(int tag, uint32_t otherId);
    // The whisper popup's result: 1 sends its text as typed.
    void onWhisperInput(int result, const std::u16string& text, uint32_t otherId);

private:
    RoomLayer& _room;
};
