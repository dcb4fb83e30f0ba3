#pragma once
// The room's user panel: the list of the room's users, its upright slider
// and end button, and the list's paging. The users themselves are the room
// session's; this part shows them: it is the sink of the session's users
// manager, which keeps the list, the table list's chairs, the player's own
// data and the open table windows in step, and it answers the user records
// and society invitations of main 3 with what they show.

#include "common/IUserManagerSink.h"
#include "common/tagCustomFaceIndex.h"
#include "common/tagUserData.h"
#include "screens/room/RoomScreenRules.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cocos2d::ui {
class Button;
class Slider;
} // namespace cocos2d::ui
class AboveLayer;
class RoomLayer;
class UserListControl;

class RoomUserListView : public IUserManagerSink {
public:
    explicit RoomUserListView(RoomLayer& room) : _room(room) {}
    ~RoomUserListView() override;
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

    // ---- the room's users (RoomUserListViewUsers.cpp) ----
    // Main 3: the user records and the society invitations and answers.
    void onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size);
    bool isSocietyInvitationOpen() const { return _societyInvitationOpen; }
    // While the room takes its backlog, the faces of arriving members are
    // looked up in groups, the last when it ends: a crowd costs one look at
    // the face folder and one hand-over to the plaza a group. Otherwise each
    // at once.
    void setTakingBacklog(bool taking);
    static constexpr size_t kFacesLookedUpTogether = 64;
    // The first added user with the logged-in id becomes the own user item.
    void OnUserAdded(IClientUserItem* item) override;
    void OnUserRemoved(IClientUserItem* item) override;
    void OnUserChanged(IClientUserItem* item) override;
    void OnUserRelationChanged(IClientUserItem* item, const uint8_t* oldRelation) override;
    void OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* oldStatus) override;
    void OnUserScoreChanged(IClientUserItem* item, const tagUserScore* oldScore) override;

    AboveLayer* getUserPanel() const { return _userPanel; }
    UserListControl* getUserList() const { return _userList; }
    cocos2d::ui::Slider* getUserSlider() const { return _userSlider; }
    cocos2d::ui::Button* getEndButton() const { return _endButton; }

private:
    RoomLayer& _room;
    AboveLayer* _userPanel = nullptr;
    UserListControl* _userList = nullptr;
    cocos2d::ui::Slider* _userSlider = nullptr;
    cocos2d::ui::Button* _endButton = nullptr;
    room::ListPager _userPager;

    void onSocietyInvitation(const uint8_t* body, uint16_t size);
    void announceArrival(IClientUserItem* item);
    void reportOnlineCount();
    void requestMissingFace(const tagUserData& user);
    void requestMissingFaces();
    std::vector<tagCustomFaceIndex> _missingFaces; // arrived while taking the backlog
    bool _takingBacklog = false;
    void sendUserRecordTo(uint16_t tableId, IClientUserItem* item);
    void sendStatusBlockTo(uint16_t tableId, IClientUserItem* item, const tagUserOldStatus& block);
    bool _societyInvitationOpen = false;
    // Popups outliving the room answer nothing.
    std::shared_ptr<RoomUserListView*> _lifeToken = std::make_shared<RoomUserListView*>(this);
};
