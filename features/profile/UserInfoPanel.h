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
#include "features/profile/AvatarUpload.h"
#include "features/profile/IRelationshipListController.h"
#include "features/profile/PendingProfileChange.h"
#include "features/profile/ProfileRecords.h"
#include "features/profile/ProfileRequests.h"
#include "features/profile/TitleRules.h"
#include "platform/IOpenFileChooser.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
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
class TitleListControl;
class PopupLayer;
class AvatarChooser;

// The profile's lists, pages and popups; null before the build. The lists
// exist from the build on and answer the user items' relation questions.
struct ProfileWidgets {
    RelationshipListControl* friendList = nullptr;
    RelationshipListControl* requestList = nullptr;
    RelationshipListControl* blackList = nullptr;
    PresentListControl* presentList = nullptr;
    TitleListControl* obtainedTitles = nullptr;
    TitleListControl* missingTitles = nullptr;
    cocos2d::Node* infoPage = nullptr;
    cocos2d::Node* titlesPage = nullptr;
    cocos2d::Node* friendsPage = nullptr;
    cocos2d::Node* presentsPopup = nullptr;
    cocos2d::Node* accountsPopup = nullptr;
    cocos2d::ui::Slider* friendsSlider = nullptr;
    // The worn title on the information page and on the titles page.
    cocos2d::Node* infoWornTitle = nullptr;
    cocos2d::Node* pageWornTitle = nullptr;
    AvatarChooser* avatarChooser = nullptr;
};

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
    static constexpr uint32_t kRenameCardItem = 0x05010005;
    static constexpr uint32_t kPresentItemBase = 0x05030000;
    static constexpr uint16_t kFirstPresentItem = 61;
    static constexpr uint16_t kLastPresentItem = 65;
    static constexpr uint32_t kRemoveFriendSeconds = 30;

    enum class Tab { information, titles, friends };
    enum FriendsList { kFriendsList = 0, kRequestsList = 1, kBlacklist = 2, kNoFriendsList = -1 };

    CREATE_FUNC(UserInfoPanel)
    UserInfoPanel();
    ~UserInfoPanel() override;

    bool init() override;
    void show(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void onTimer(float seconds) override;

    // Avatar and settings.
    // The open dialog of the upload (tests inject one); the desktop's own
    // when unset. The clock names the rendered pictures.
    IOpenFileChooser* fileChooser = nullptr;
    std::function<int64_t()> unixClock;
    void showAvatarChooser();
    void onAvatarStockFace(int faceId);
    void onAvatarUpload();
    void onAvatarMemberOffer(int result);
    void onAvatarPicked(const std::optional<std::string>& path);
    // One frame of the sender.
    void sendPendingAvatar();
    profile::PendingAvatarUpload& pendingAvatarUpload() { return _avatarUpload; }
    // The word filter the chains use; the resource manager's by default.
    std::function<bool(const std::u16string&)> textCleanCheck;

    // ---- pages ----
    void selectTab(Tab tab);
    // The worn-title box: the titles page without marking the titles as seen.
    void openTitlesFromWornBox();
    Tab getSelectedTab() const { return _tab; }
    void selectFriendsList(FriendsList list);
    // The first visible of the three relation lists, or kNoFriendsList.
    FriendsList visibleFriendsList() const;
    void selectTitlesList(bool obtained);
    // The slider and the visible relation list follow each other.
    void onSliderEvent();
    void onListScroll();
    void showPresentsPopup(bool shown);
    void showAccountsPopup(bool shown);

    // ---- titles ----
    bool isTitlesBadgeShown() const;
    // The worn title as shown (0: none), its text and the titles page's hint.
    uint8_t getShownWornTitle() const { return _shownWornTitle; }
    const std::string& getWornTitleText() const { return _wornTitleText; }
    const std::string& getTitleHint() const { return _titleHint; }
    // A row of the obtained list was chosen: on the own profile, the wear menu.
    void onTitleSelected(int row);
    // 1 wears the remembered title, 2 wears none.
    void onTitleMenu(int tag);
    // Room 3/105 while the room is shown, plaza 3/350 otherwise.
    void sendWornTitle(uint8_t titleId);

    // ---- the buttons' chains; each popup's OK hands its text to the next step ----
    void startPasswordChain();
    void onOldPasswordEntered(const std::u16string& text);
    void onNewPasswordEntered(const std::u16string& text);
    void onRepeatPasswordEntered(const std::u16string& text);
    void startPhoneChain();
    void onLoginPasswordEntered(const std::u16string& text);
    void onPhoneNumberEntered(const std::u16string& text);
    void startSignatureChain();
    void onSignatureEntered(const std::u16string& text);
    // The rename pencil: the item strip with the rename card, or the name
    // dialog at once where there is no strip.
    void startGameNameChain();
    void askNewGameName();
    void onGameNameEntered(const std::u16string& text);
    void startMessageChain();
    void onMessageEntered(const std::u16string& text);
    void onPresentsButton();
    // 1 gives a present through the item strip, 2 shows the received ones.
    void onPresentMenu(int tag);
    void onRemoveFriendConfirmed(uint32_t userId, int result);
    // The typed texts an unfinished chain holds (for checks that they go).
    bool holdsTypedText() const { return !_chainOld.empty() || !_chainNew.empty() || !_chainDigest.empty(); }

    // self: the page shows the logged-in player, loaded from his own data;
    // otherwise a copy of the given record (a null record does nothing).
    void setUserData(bool self, const tagUserData* record);
    // The node's own user-data pointer stays reachable beside it.
    using cocos2d::Node::setUserData;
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

    void wearTitle(uint8_t titleId);
    // The requests and the own-profile change that waits for the server; a
    // refused second change shows its toast here.
    ProfileRequests& requests() { return _requests; }
    const ProfileRequests& requests() const { return _requests; }
    const ProfileWidgets& widgets() const { return _widgets; }

    void setFriendNoticeFlag(bool shown);
    void setPresentNoticeFlag(bool shown);

    bool isShowingSelf() const { return _showsSelf; }
    const tagUserData& getShownUser() const { return _shown; }
    bool isFriendNoticeShown() const { return _friendNotice; }
    bool isPresentNoticeShown() const { return _presentNotice; }
    const std::u16string& getPhoneText() const { return _phoneText; }
    const std::u16string& getPhoneHint() const { return _phoneHintText; }
    // The feedback shown last: a toast or a message box's text.
    const std::u16string& getLastToast() const { return _lastToast; }
    const std::u16string& getLastMessage() const { return _lastMessage; }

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
    void rememberPasswordDigest(const std::u16string& digest);
    void showToast(const std::u16string& text);
    // The answers to a request made from the panel that the plaza tells.
    void showPlazaToast(const std::u16string& text);
    void showMessage(const std::u16string& text);
    void selectInformationTab();
    // initUI's parts below the frame.
    void createRelationLists();
    void buildTabs(float right, float top);
    void buildInfoPortrait(float left);
    void buildInfoValues();
    void buildInfoButtons();
    void buildTitlesPage();
    void buildFriendsPage();
    void buildPopups(float left, float bottom);
    void refreshTitles();
    void updateTitlesBadge();
    void markTitlesSeen();
    void showWornTitleIn(cocos2d::Node* holder, uint8_t worn);
    void queueTextPopup(const std::u16string& title, uint32_t maxLength,
                        const std::function<void(UserInfoPanel*, const std::u16string&)>& step, bool digits = false);
    void clearChainTexts();
    void onButton(cocos2d::Ref* sender, int type);
    bool relationListsBuilt() const { return _widgets.friendList && _widgets.requestList && _widgets.blackList; }

    ProfileRequests _requests;
    ProfileWidgets _widgets;
    tagUserData _shown{};
    bool _showsSelf = true;
    uint16_t _memberDays = 0;
    bool _friendNotice = false;
    bool _presentNotice = false;
    std::u16string _phoneText = u"未绑定手机号";
    std::u16string _phoneHintText;
    std::u16string _lastToast;
    std::u16string _lastMessage;

    Tab _tab = Tab::information;
    uint8_t _menuTitle = 0;
    uint8_t _shownWornTitle = 0;
    std::string _wornTitleText;
    std::string _titleHint;
    // Texts typed earlier in the running chain; wiped when it ends.
    std::u16string _chainOld;
    std::u16string _chainNew;
    std::u16string _chainDigest;

    cocos2d::ui::Button* _obtainedTab = nullptr;
    cocos2d::ui::Button* _missingTab = nullptr;
    cocos2d::ui::Button* _friendTabs[3] = {};
    cocos2d::Sprite* _requestsBadge = nullptr;
    cocos2d::Label* _infoWornText = nullptr;
    cocos2d::Label* _pageWornText = nullptr;
    cocos2d::Label* _titleHintLabel = nullptr;
    cocos2d::ui::Button* _titleBox = nullptr;
    cocos2d::ui::Button* _recordsButton = nullptr;
    cocos2d::ui::Button* _passwordButton = nullptr;
    cocos2d::ui::Button* _phoneButton = nullptr;
    cocos2d::Label* _accountNameLabel = nullptr;
    cocos2d::Label* _phoneHintLabel = nullptr;

    cocos2d::Label* _title = nullptr;
    cocos2d::ui::Button* _infoTab = nullptr;
    cocos2d::ui::Button* _titlesTab = nullptr;
    cocos2d::ui::Button* _friendsTab = nullptr;
    cocos2d::Sprite* _titlesBadge = nullptr;
    cocos2d::Sprite* _friendsBadge = nullptr;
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

    // Avatar and settings.
    profile::PendingAvatarUpload _avatarUpload;
    std::unique_ptr<IOpenFileChooser> _ownFileChooser;
    void buildAvatarChooser();
};
