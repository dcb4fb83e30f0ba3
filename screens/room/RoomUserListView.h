#pragma once
// The room's user panel: the list of the room's users, its upright slider
// and end button, and the list's paging. The users themselves are the room
// session's; this part only shows them.

#include "screens/room/RoomScreenRules.h"

namespace cocos2d::ui {
class Slider;
} // namespace cocos2d::ui
class AboveLayer;
class RoomLayer;
class UserListControl;

class RoomUserListView {
public:
    explicit RoomUserListView(RoomLayer& room) : _room(room) {}
    ~RoomUserListView();
    RoomUserListView(const RoomUserListView&) = delete;
    RoomUserListView& operator=(const RoomUserListView&) = delete;

    // The list exists before the screen is built: users arrive first.
    void createList();
    // Builds the panel hidden left of the screen with the list in it.
    void build(float panelY);
    // The user list's paging: scrolled to its bottom, its end button, and
    // the wheel while the panel is shown.
    void onUserListReachedEnd();
    void onUserListEndButton();
    void onWheel(float wheel);
    void setUserListPercent(int percent);

    AboveLayer* getUserPanel() const { return _userPanel; }
    UserListControl* getUserList() const { return _userList; }
    cocos2d::ui::Slider* getUserSlider() const { return _userSlider; }

private:
    RoomLayer& _room;
    AboveLayer* _userPanel = nullptr;
    UserListControl* _userList = nullptr;
    cocos2d::ui::Slider* _userSlider = nullptr;
    room::ListPager _userPager;
};
