#pragma once
// The player profile: one player's page (the player himself or another),
// and the friend list and blacklist that the user items read relations
// from. The lists exist once the panel has been built; from then on the
// panel answers the user items' relation questions. While it lives it hears
// of arrived custom faces and, while shown, redraws the page and its lists.
// It reads the profile replies (plaza main 3) and the relations (main 17).

#include "common/ICustomFaceObserver.h"
#include "common/IUserRelationLookup.h"
#include "common/PlazaRequestSender.h"
#include "common/tagUserData.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

namespace cocos2d {
class Label;
class Sprite;
} // namespace cocos2d
class RelationshipListControl;

class UserInfoPanel : public DelayInitLayer,
                      public PlazaRequestSender,
                      public IUserRelationLookup,
                      public ICustomFaceObserver {
public:
    CREATE_FUNC(UserInfoPanel)
    UserInfoPanel();
    ~UserInfoPanel() override;

    // self: the page shows the logged-in player, loaded from his own data;
    // otherwise a copy of the given record. Then the page is redrawn.
    void setUserData(bool self, const tagUserData* record);
    void refreshUserInfo();
    // A custom face has arrived: the lists that show avatars take it.
    void updateAvatar(uint32_t userId, uint32_t unused, uint32_t version);

    // Plaza main 3 except the custom faces (subs 310 and 311).
    virtual bool onUserMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 17.
    virtual bool onRelationMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Back to the first page with the relation lists emptied; called
    // whenever the plaza enters the scene.
    void reset();
    // Each empties its list when the panel is built and asks again with the
    // player's id: plaza main 17 subs 100, 101 and 106.
    void requestFriends();
    void requestFriendRequests();
    void requestBlacklist();
    // Plaza main 3 sub 430 with the player's id.
    void requestPhoneBinding();
    // Plaza main 17 sub 109 with the player's id; the answer sets the present marks.
    void requestPresentMark();

    bool isShowingSelf() const { return _showsSelf; }
    const tagUserData& getShownUser() const { return _shown; }
    RelationshipListControl* getFriendList() const { return _friendList; }
    RelationshipListControl* getBlackList() const { return _blackList; }

    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    bool isFriend(uint32_t userId) const override;
    bool isBlacklisted(uint32_t userId) const override;

protected:
    void initUI() override;

private:
    tagUserData _shown{};
    bool _showsSelf = false;
    RelationshipListControl* _friendList = nullptr;
    RelationshipListControl* _blackList = nullptr;
    cocos2d::Sprite* _avatar = nullptr;
    cocos2d::Sprite* _avatarFrame = nullptr;
    cocos2d::Label* _nickname = nullptr;
    cocos2d::Label* _society = nullptr;
};
