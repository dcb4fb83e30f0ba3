#pragma once
// The player profile: one player's page (the player himself or another),
// and the keeper of the friend list, the friend requests, the blacklist and
// the presents. The lists exist once the panel has been built; from then on
// the panel answers the user items' relation questions. It reads the profile
// replies (plaza main 3) and the relations (main 17), holds the one
// own-profile change that waits for the server, and sets the plaza's friend
// and present badges.

#include "common/ICustomFaceObserver.h"
#include "common/IUserRelationLookup.h"
#include "common/PlazaRequestSender.h"
#include "common/tagUserData.h"
#include "engine/base/Ref.h"
#include "features/profile/IRelationshipListController.h"
#include "features/profile/PendingProfileChange.h"
#include "features/profile/ProfileRecords.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
class Slider;
} // namespace ui
} // namespace cocos2d
class RelationshipListControl;
class PresentListControl;

class UserInfoPanel : public DelayInitLayer,
                      public PlazaRequestSender,
                      public IUserRelationLookup,
                      public ICustomFaceObserver,
                      public IRelationshipListController,
                      public IPresentListController {
public:
    static constexpr float kToastSeconds = 0.5f;
    static constexpr uint32_t kMessageSeconds = 30;
    static constexpr uint32_t kWealthAwardItem = 0x02010007;
    static constexpr uint16_t kRenameCard = 5;

    CREATE_FUNC(UserInfoPanel)
    UserInfoPanel();
    ~UserInfoPanel() override;

    bool init() override;
    void show(bool visible) override;
    void onEnter() override;
    void onTimer(float seconds) override;

    // self: the page shows the logged-in player, loaded from his own data;
    // otherwise a copy of the given record (a null record does nothing).
    void setUserData(bool self, const tagUserData* record);
    void refreshUserInfo();
    // A custom face has arrived: the lists that show avatars take it.
    void updateAvatar(uint32_t userId, uint32_t unused, uint32_t version);

    // Plaza main 3 except the custom faces (subs 310 and 311).
    virtual bool onUserMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 17.
    virtual bool onRelationMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Back to the information page with the relation lists emptied; called
    // whenever the plaza enters the scene. Nothing before the build.
    void reset();
    // Nothing before the build; then each empties its list and asks again
    // with the player's id: plaza main 17 subs 100, 101 and 106.
    void requestFriends();
    void requestFriendRequests();
    void requestBlacklist();
    // Plaza main 3 sub 430 with the player's id.
    void requestPhoneBinding();
    // Plaza main 17 sub 109 with the player's id; the answer sets the present marks.
    void requestPresentMark();
    // Plaza main 17 sub 110: the presents the shown user received.
    void requestPresents();
    // Plaza main 7 sub 112: a player's message (at most 99 characters) to the shown user.
    void sendMessageToShownUser(const std::u16string& text);
    // Plaza main 17 sub 102: ask that user to become a friend.
    void requestFriendship(uint32_t userId);

    // The own-profile changes. Each refuses with a toast while another
    // waits; the server's 900 completes it. The password change keeps only
    // the new digest until then.
    bool changePassword(const std::u16string& newDigest, const std::u16string& oldDigest);
    bool changeSignature(const std::u16string& signature);
    bool changeGameName(const std::u16string& name);
    bool bindPhone(const std::u16string& phone, const std::u16string& loginDigest);
    // Starts a change another screen sends itself (the store's rename).
    bool beginOwnChange(PendingProfileChange::Operation operation, const std::u16string& text);
    void chooseStockFace(uint16_t faceId);
    void wearTitle(uint8_t titleId);
    void queryTitleDays(uint8_t titleId);

    void setFriendNoticeFlag(bool shown);
    void setPresentNoticeFlag(bool shown);

    // Seconds of the program's clock; tests drive their own.
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }

    bool isShowingSelf() const { return _showsSelf; }
    const tagUserData& getShownUser() const { return _shown; }
    uint16_t getMemberDays() const { return _memberDays; }
    const PendingProfileChange& getPendingChange() const { return _pending; }
    RelationshipListControl* getFriendList() const { return _friendList; }
    RelationshipListControl* getRequestList() const { return _requestList; }
    RelationshipListControl* getBlackList() const { return _blackList; }
    PresentListControl* getPresentList() const { return _presentList; }
    bool isFriendNoticeShown() const { return _friendNotice; }
    bool isPresentNoticeShown() const { return _presentNotice; }
    const std::u16string& getPhoneText() const { return _phoneText; }
    const std::u16string& getPhoneHint() const { return _phoneHintText; }
    // The feedback shown last: a toast or a message box's text.
    const std::u16string& getLastToast() const { return _lastToast; }
    const std::u16string& getLastMessage() const { return _lastMessage; }
    cocos2d::Node* getInfoPage() const { return _infoPage; }

    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    bool isFriend(uint32_t userId) const override;
    bool isBlacklisted(uint32_t userId) const override;

    // The rows' buttons.
    void onShowUserInfo(uint32_t userId) override;
    void onAcceptFriend(uint32_t userId) override;
    void onRefuseFriend(uint32_t userId) override;
    void onRemoveFriend(uint32_t userId) override;
    void onRemoveBlacklist(uint32_t userId) override;
    void onShowItem(uint32_t propertyId) override;

protected:
    void initUI() override;

private:
    bool onUserReply(uint16_t sub, const uint8_t* data, uint16_t size);
    bool onRelationReply(uint16_t sub, const uint8_t* data, uint16_t size);
    void onPublicProfile(const uint8_t* data);
    void onFaceChanged(const FaceChangedReply& reply);
    void onExtendedData(const uint8_t* data, uint16_t size);
    void onPhoneBinding(const PhoneBindingReply& reply);
    void onChangeDone(const uint8_t* data, uint16_t size);
    void onPresentGiven(const PresentGivenReply& reply);
    void showPhoneBinding(bool bound);
    void playFaceChangeEffect();
    void appendRelations(RelationshipListControl* list, const uint8_t* data, uint16_t size);
    void updateFriendBadges();
    void refreshRoomUser(const tagUserRelationshipItem& item);
    void sendPair(uint16_t sub, uint32_t otherId);
    void rememberPasswordDigest(const std::u16string& digest);
    void showToast(const std::u16string& text);
    void showMessage(const std::u16string& text);
    void selectInformationTab();
    double now() const;
    bool relationListsBuilt() const { return _friendList && _requestList && _blackList; }

    tagUserData _shown{};
    bool _showsSelf = true;
    uint16_t _memberDays = 0;
    PendingProfileChange _pending;
    std::function<double()> _clock;
    bool _friendNotice = false;
    bool _presentNotice = false;
    std::u16string _phoneText = u"未绑定手机号";
    std::u16string _phoneHintText;
    std::u16string _lastToast;
    std::u16string _lastMessage;

    RelationshipListControl* _friendList = nullptr;
    RelationshipListControl* _requestList = nullptr;
    RelationshipListControl* _blackList = nullptr;
    PresentListControl* _presentList = nullptr;

    cocos2d::Label* _title = nullptr;
    cocos2d::ui::Button* _infoTab = nullptr;
    cocos2d::ui::Button* _titlesTab = nullptr;
    cocos2d::ui::Button* _friendsTab = nullptr;
    cocos2d::Sprite* _titlesBadge = nullptr;
    cocos2d::Sprite* _friendsBadge = nullptr;
    cocos2d::Node* _infoPage = nullptr;
    cocos2d::Sprite* _avatar = nullptr;
    cocos2d::ui::Button* _avatarFrame = nullptr;
    cocos2d::Label* _nickname = nullptr;
    cocos2d::Label* _idLabel = nullptr;
    cocos2d::Label* _signature = nullptr;
    cocos2d::Label* _levelLabel = nullptr;
    cocos2d::Label* _progressLabel = nullptr;
    cocos2d::ui::Slider* _progressBar = nullptr;
    cocos2d::Label* _memberDaysLabel = nullptr;
    cocos2d::Sprite* _memberFlag = nullptr;
    cocos2d::Sprite* _danPicture = nullptr;
    cocos2d::ui::Button* _renamePencil = nullptr;
    cocos2d::ui::Button* _signaturePencil = nullptr;
    cocos2d::ui::Button* _accountsButton = nullptr;
    cocos2d::ui::Button* _uploadButton = nullptr;
    cocos2d::ui::Button* _addFriendButton = nullptr;
    cocos2d::ui::Button* _messageButton = nullptr;
    cocos2d::ui::Button* _presentsButton = nullptr;
    cocos2d::Sprite* _presentsBadge = nullptr;
    cocos2d::Sprite* _accountsBadge = nullptr;
    cocos2d::ui::Button* _silverPlus = nullptr;
    cocos2d::ui::Button* _goldPlus = nullptr;
    // The counter values by row: society, trophies, record, arena, prestige,
    // charm, wealth, guessing, income, silver, gold.
    cocos2d::Label* _values[11] = {};
};
