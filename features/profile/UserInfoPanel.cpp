/*
 * Player-information panel with three tabs, built lazily in initUI, showing either the player's
 * own profile or another player's record held in _shown. setUserData fills _shown, from the global
 * user info for the player or from a received record otherwise, and refreshUserInfo redraws every
 * widget from it. Buttons and the list rows' callbacks become plaza requests through _requests,
 * whose sender is this panel. The panel retains its lists and registers as the user items'
 * relation lookup and as a custom-face observer, undoing all of this in its destructor.
 */
#include "features/profile/UserInfoPanel.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "features/profile/AvatarChooser.h"
#include "features/profile/AvatarUpload.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/ProfileAvatar.h"
#include "features/profile/ProfileCatalogue.h"
#include "features/profile/ProfileRules.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/TitleListControl.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Sound id played by each tab, the close button and the avatar frame.
constexpr uint16_t kButtonSound = 8;
const Color4B kTitleColour(118, 74, 44, 255);
const Color4B kTabColour(85, 57, 35, 255);
const Color4B kHeadColour(141, 93, 44, 255);
const Color4B kValueColour(108, 49, 10, 255);

// Index of each counter label in _values; the table in buildInfoValues decides where each label
// sits on the page.
enum ValueRow { kSociety, kTrophies, kRecord, kArena, kPrestige, kCharm, kWealth, kGuess, kIncome, kSilver, kGold };

// With no pressed picture, the normal frame also serves as the pressed and disabled frames.
Button* frameButton(const std::string& picture, const std::string& pressed = "")
{
    const std::string normal = ResourceManager::getFrameName(picture);
    const std::string down = pressed.empty() ? normal : ResourceManager::getFrameName(pressed);
    return Button::create(normal, down, down, Widget::TextureResType::PLIST);
}

// Notice badges start hidden, anchored at their top-left corner and drawn above the parent's other
// children at z order 3.
Sprite* badge(Node* parent, const Vec2& at)
{
    Sprite* flag = createFrameSprite("button_notice_flag.png");
    flag->setAnchorPoint(Vec2(0, 1));
    flag->setPosition(at);
    flag->setVisible(false);
    parent->addChild(flag, 3);
    return flag;
}

Label* valueLabel(Node* page, float x, float y)
{
    Label* label = createWidgetLabel("", 24);
    label->setTextColor(kValueColour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(Vec2(x, y));
    page->addChild(label, 1);
    return label;
}

void rowTitle(Node* page, const char* text, float x, float y)
{
    Label* label = createWidgetLabel(text, 24);
    label->setTextColor(kHeadColour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(Vec2(x, y));
    page->addChild(label, 1);
}

// Accepts null for widgets made only on demand, such as the member flag.
void setShown(Node* node, bool shown)
{
    if (node) node->setVisible(shown);
}

} // namespace

UserInfoPanel::UserInfoPanel()
{
    ResourceManager::getInstance()->addCustomFaceObserver(this);
    // The sender and the busy notice are set at construction, so _requests can send and refuse
    // before init; the clock follows in init.
    _requests.setSender([this](uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {
        return sendRequest(mainCommand, subCommand, payload, size);
    });
    _requests.setBusyNotice([this](const std::u16string& text) { showToast(text); });
}

UserInfoPanel::~UserInfoPanel()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
    _requests.pending().clear();
    // User items outlive the panel; they must not ask a freed one.
    if (_widgets.friendList) CClientUserItem::setRelationLookup(nullptr);
    // The four lists were retained in createRelationLists; each one is released once, and lists
    // never created are skipped.
    for (Ref* list : {static_cast<Ref*>(_widgets.friendList), static_cast<Ref*>(_widgets.requestList),
                      static_cast<Ref*>(_widgets.blackList), static_cast<Ref*>(_widgets.presentList)})
        if (list) list->release();
}

bool UserInfoPanel::init()
{
    if (!DelayInitLayer::init()) return false;
    // A steady clock gives monotonic seconds, so a waiting change expires the same way whatever
    // the wall clock does.
    _requests.setClock(
        [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); });
    return true;
}

void UserInfoPanel::onEnter()
{
    DelayInitLayer::onEnter();
    // Every frame: a waiting change is dropped as soon as its minute is up.
    enableTimer(1.0f / 60);
    // Avatar and settings.
    // An upload picked before the plaza was left is not sent.
    _avatarUpload.clear();
}

void UserInfoPanel::onExit()
{
    // The titles the player has seen so far stay seen.
    if (isBuilt()) {
        // Saving the current titleBits marks every title owned now as seen; nothing is saved when
        // the panel was never built.
        if (const CGlobalUserInfo* info = CGlobalUserInfo::instance)
            saveTitleMark(info->user().userId, int32_t(info->user().titleBits));
    }
    DelayInitLayer::onExit();
}

void UserInfoPanel::onTimer(float)
{
    _requests.pending().expire(_requests.now());
    // Avatar and settings.
    sendPendingAvatar();
}

void UserInfoPanel::onCustomFaceArrived(uint32_t userId, uint32_t version, bool)
{
    // The lists fill while the panel is closed, so their rows take the face
    // whatever is shown; the profile itself is redrawn only while open.
    updateAvatar(userId, 0, version);
    if (!isVisible()) return;
    // The own profile is reloaded from the global user info; another player's profile is redrawn
    // from the held record.
    if (_showsSelf) {
        setUserData(true, nullptr);
    } else {
        refreshUserInfo();
    }
}

void UserInfoPanel::show(bool visible)
{
    // Avatar and settings.
    if (!visible && _widgets.avatarChooser) _widgets.avatarChooser->setVisible(false);
    DelayInitLayer::show(visible);
    // Until a profile reply arrives the panel shows the player as the logon
    // described him; another player's profile is gone once the panel closes,
    // so his id is never taken for the player's own.
    // Only forgotten on closing: redrawing then would touch the plaza's badges.
    if (!visible) {
        std::memset(&_shown, 0, sizeof _shown);
        _showsSelf = false;
    } else if (_showsSelf || _shown.userId == 0) {
        setUserData(true, nullptr);
    }
    // Every opening starts on the information tab.
    if (visible) selectInformationTab();
}

void UserInfoPanel::selectInformationTab()
{
    selectTab(Tab::information);
}

void UserInfoPanel::initUI()
{
    // The lists must exist first, because refreshUserInfo, run at the end, asks them who is a
    // friend or blacklisted.
    createRelationLists();

    setPanelSize(Size(1280, 720));
    const float left = panelLeft();
    const float right = panelRight();
    const float top = panelTop();

    PanelChrome chrome;
    chrome.title = "玩家信息";
    chrome.titleColour = kTitleColour;
    chrome.closePressed = chrome.closeDisabled = "panel_close.png";
    chrome.onClose = [this] {
        playSoundEffect(kButtonSound);
        show(false);
    };
    _title = buildChrome(chrome).title;

    buildTabs(right, top);
    // Order matters: buildInfoPortrait creates the information page and the title box that the
    // later builders add to and listen on.
    buildInfoPortrait(left);
    buildInfoValues();
    buildInfoButtons();
    buildPopups(left, panelBottom());
    buildTitlesPage();
    buildFriendsPage();
    selectInformationTab();
    refreshUserInfo();
}

void UserInfoPanel::createRelationLists()
{
    // The lists exist from now on, so the user items may ask them.
    _widgets.friendList = RelationshipListControl::create();
    _widgets.requestList = RelationshipListControl::create();
    _widgets.blackList = RelationshipListControl::create();
    _widgets.presentList = PresentListControl::create();
    for (RelationshipListControl* list : {_widgets.friendList, _widgets.requestList, _widgets.blackList}) {
        // Retained here and released in the destructor, so the lists stay alive whatever node
        // holds them.
        list->retain();
        list->setController(this);
        list->setContentSize(Size(900, 440));
    }
    _widgets.presentList->retain();
    _widgets.presentList->setController(this);
    _widgets.presentList->setContentSize(Size(500, 390));
    // Registered only once the lists exist; the destructor clears it again.
    CClientUserItem::setRelationLookup(this);
}

// The three tabs on the right edge and their rope.
void UserInfoPanel::buildTabs(float right, float top)
{
    // y is measured down from the panel's top, so the tabs sit 133 apart at 171, 304 and 437.
    auto tab = [&](const char* text, float y) {
        Button* button = frameButton("tag1_normal.png", "tag1_selected.png");
        button->setTitleText(text);
        button->setTitleFontSize(26);
        button->setTitleColor(Color3B(kTabColour.r, kTabColour.g, kTabColour.b));
        button->setPosition(Vec2(right - 44, top - y));
        addChild(button, 1);
        return button;
    };
    _infoTab = tab("信\n息", 171);
    _titlesTab = tab("称\n号", 304);
    _friendsTab = tab("好\n友", 437);
    _infoTab->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kButtonSound);
        selectTab(Tab::information);
    });
    _titlesTab->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kButtonSound);
        selectTab(Tab::titles);
    });
    _friendsTab->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kButtonSound);
        selectTab(Tab::friends);
    });
    _titlesBadge = badge(_titlesTab, Vec2(-10, 120));
    _friendsBadge = badge(_friendsTab, Vec2(-10, 120));
    Sprite* rope = createFrameSprite("tag1_rope_x3.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(right - 44, top - 80));
    addChild(rope, 2);
}

void UserInfoPanel::buildInfoPortrait(float left)
{
    // The information page, laid out from the panel's lower-left corner.
    _widgets.infoPage = Node::create();
    _widgets.infoPage->setPosition(Vec2(left, panelBottom()));
    addChild(_widgets.infoPage, 1);
    Sprite* split = createFrameSprite("panel_split.png");
    split->setAnchorPoint(Vec2(0, 0));
    split->setPosition(Vec2(460, 27));
    split->setName("Split");
    _widgets.infoPage->addChild(split);
    auto* signatureBox = createFrameScale9("scale9_text_bg1.png");
    signatureBox->setContentSize(Size(660, 60));
    signatureBox->setColor(Color3B(211, 178, 135));
    signatureBox->setPosition(Vec2(835, 160));
    _widgets.infoPage->addChild(signatureBox);
    // y runs 580, 520 … 280: six rows in two columns give twelve boxes behind the counter rows of
    // buildInfoValues.
    for (float y = 580; y >= 280; y -= 60) {
        for (float x : {700.f, 1050.f}) {
            auto* box = createFrameScale9("scale9_bg3.png");
            box->setContentSize(Size(230, 40));
            box->setPosition(Vec2(x, y));
            _widgets.infoPage->addChild(box);
        }
    }
    Sprite* plate = createFrameSprite("text_bg1.png");
    plate->setPosition(Vec2(245, 580));
    _widgets.infoPage->addChild(plate);
    _nickname = createWidgetLabel("", 30);
    _nickname->setTextColor(kTitleColour);
    _nickname->setPosition(Vec2(245, 580));
    _widgets.infoPage->addChild(_nickname, 1);
    Sprite* halo = createFrameSprite("panel_bg5.png");
    halo->setScale(2.2f);
    halo->setOpacity(128);
    halo->setPosition(Vec2(245, 400));
    _widgets.infoPage->addChild(halo);
    _avatar = createFrameSprite("avatar_none.png");
    _avatar->setPosition(Vec2(245, 400));
    _widgets.infoPage->addChild(_avatar, 1);
    _renamePencil = frameButton("pencil.png");
    _renamePencil->setPosition(Vec2(420, 580));
    _widgets.infoPage->addChild(_renamePencil, 1);
    // 20-point text on the light panel: the darker brown keeps it legible.
    _idLabel = createWidgetLabel("", 20);
    _idLabel->setTextColor(kValueColour);
    _idLabel->setPosition(Vec2(245, 530));
    _widgets.infoPage->addChild(_idLabel, 1);
    Sprite* levelPicture = createFrameSprite("user_level.png");
    levelPicture->setPosition(Vec2(90, 230));
    _widgets.infoPage->addChild(levelPicture, 1);
    _levelLabel = Label::createWithBMFont("num.fnt", "1");
    // Falls back to a system-font label when the bitmap font cannot be loaded.
    if (!_levelLabel) _levelLabel = createWidgetLabel("1", 24);
    _levelLabel->setColor(Color3B(255, 255, 0));
    _levelLabel->setPosition(Vec2(90, 227));
    _widgets.infoPage->addChild(_levelLabel, 2);
    _progressBar = Slider::create();
    _progressBar->loadBarTexture(ResourceManager::getFrameName("progress_bar_bg.png"), Widget::TextureResType::PLIST);
    _progressBar->loadProgressBarTexture(ResourceManager::getFrameName("progress_bar_green.png"),
                                         Widget::TextureResType::PLIST);
    _progressBar->setScale9Enabled(true);
    _progressBar->setContentSize(Size(200, 32));
    // The bar only displays progress; touches must not move it.
    _progressBar->setTouchEnabled(false);
    _progressBar->setPosition(Vec2(245, 230));
    _widgets.infoPage->addChild(_progressBar, 1);
    _progressLabel = createWidgetLabel("", 20);
    _progressLabel->setPosition(Vec2(245, 230));
    _widgets.infoPage->addChild(_progressLabel, 2);
    Label* titleHead = createWidgetLabel("称号", 20);
    titleHead->setTextColor(kValueColour);
    titleHead->setPosition(Vec2(90, 140));
    _widgets.infoPage->addChild(titleHead, 1);
    _titleBox = frameButton("text_bg2.png");
    _titleBox->setScale(1.75f);
    _titleBox->setZoomScale(-0.05f);
    _titleBox->setPosition(Vec2(245, 140));
    _widgets.infoPage->addChild(_titleBox, 1);
    _widgets.infoWornTitle = Node::create();
    _widgets.infoWornTitle->setPosition(Vec2(245, 140));
    _widgets.infoPage->addChild(_widgets.infoWornTitle, 2);
    _infoWornText = createWidgetLabel("", 24);
    // Light on the dark title plate, where the page's brown would not read.
    _infoWornText->setTextColor(Color4B(255, 236, 200, 255));
    _infoWornText->setPosition(Vec2(245, 140));
    _widgets.infoPage->addChild(_infoWornText, 2);
}

// The counter rows, the signature and the two buying buttons.
void UserInfoPanel::buildInfoValues()
{
    // The rank row has no left value (-1), because refreshUserInfo draws the rank as a picture in
    // that spot.
    const struct {
        const char* left;
        const char* right;
        float y;
        int leftValue;
        int rightValue;
    } rows[] = {
        {"段   位", "奖   杯", 580, -1, kTrophies},       {"战   绩", "竞   技", 520, kRecord, kArena},
        {"棋   社", "声   望", 460, kSociety, kPrestige}, {"魅   力", "财   力", 400, kCharm, kWealth},
        {"竞   猜", "收   益", 340, kGuess, kIncome},     {"银   两", "元   宝", 280, kSilver, kGold},
    };
    for (const auto& row : rows) {
        rowTitle(_widgets.infoPage, row.left, 500, row.y);
        rowTitle(_widgets.infoPage, row.right, 850, row.y);
        if (row.leftValue >= 0) _values[row.leftValue] = valueLabel(_widgets.infoPage, 600, row.y);
        _values[row.rightValue] = valueLabel(_widgets.infoPage, 950, row.y);
    }
    rowTitle(_widgets.infoPage, "签   名", 500, 220);
    _signaturePencil = frameButton("pencil.png");
    _signaturePencil->setPosition(Vec2(600, 220));
    _widgets.infoPage->addChild(_signaturePencil, 1);
    _signature = createWidgetLabel("", 20);
    _signature->setTextColor(kValueColour);
    _signature->setPosition(Vec2(835, 160));
    _widgets.infoPage->addChild(_signature, 1);
    _silverPlus = frameButton("button_add.png");
    _silverPlus->setPosition(Vec2(795, 280));
    _widgets.infoPage->addChild(_silverPlus, 1);
    _goldPlus = frameButton("button_add.png");
    _goldPlus->setPosition(Vec2(1145, 280));
    _widgets.infoPage->addChild(_goldPlus, 1);
}

// The button row under the information page; one handler for them all.
void UserInfoPanel::buildInfoButtons()
{
    _recordsButton = frameButton("user_panel_manual.png");
    _recordsButton->setPosition(Vec2(735, 80));
    _widgets.infoPage->addChild(_recordsButton, 1);
    _presentsButton = frameButton("user_panel_present.png");
    _presentsButton->setPosition(Vec2(835, 80));
    _widgets.infoPage->addChild(_presentsButton, 1);
    _presentsBadge = badge(_presentsButton, Vec2(90, 90));
    _accountsButton = frameButton("user_panel_accounts.png");
    _accountsButton->setPosition(Vec2(935, 80));
    _widgets.infoPage->addChild(_accountsButton, 1);
    _accountsBadge = badge(_accountsButton, Vec2(90, 90));
    _addFriendButton = frameButton("user_panel_friend.png");
    // The accounts, add-friend and message buttons share one spot. profileButtons shows at most
    // one of them: accounts appears only on the own profile, and message and add friend exclude
    // each other.
    _addFriendButton->setPosition(Vec2(935, 80));
    _widgets.infoPage->addChild(_addFriendButton, 1);
    _messageButton = frameButton("user_panel_message.png");
    _messageButton->setPosition(Vec2(935, 80));
    _widgets.infoPage->addChild(_messageButton, 1);
    _uploadButton = frameButton("pencil.png");
    // Hidden, and left out of the listener loop below.
    _uploadButton->setVisible(false);
    _widgets.infoPage->addChild(_uploadButton, 1);
    // One listener for all of them; onButton tells them apart by sender.
    for (Button* button : {_titleBox, _recordsButton, _presentsButton, _accountsButton, _addFriendButton,
                           _messageButton, _renamePencil, _signaturePencil, _silverPlus, _goldPlus}) {
        button->addTouchEventListener(
            [this](Ref* sender, Widget::TouchEventType type) { onButton(sender, int(type)); });
    }
}

void UserInfoPanel::setUserData(bool self, const tagUserData* record)
{
    if (self) {
        _showsSelf = true;
        if (const CGlobalUserInfo* info = CGlobalUserInfo::instance) {
            const tagGlobalUserData& own = info->user();
            _shown.userId = own.userId;
            std::memcpy(_shown.nickname, own.nickname, sizeof _shown.nickname);
            _shown.faceId = own.faceId;
            _shown.customFaceVersion = own.customFaceVersion;
            std::memcpy(_shown.signature, own.signature, sizeof _shown.signature);
            _shown.memberLevel = own.memberLevel;
            // The member term is kept outside _shown and is read only for the own profile.
            _memberDays = own.memberTerm;
            // Society id .. worn title have the same layout in both records;
            // the society role (byte 128) keeps its value, like the gender,
            // the places and bytes 99 and 100.
            const uint8_t role = _shown.societyRole;
            // The span ends one byte past wornTitle's offset, so wornTitle is copied as a single
            // byte.
            std::memcpy(reinterpret_cast<uint8_t*>(&_shown) + offsetof(tagUserData, societyId), &own.societyId,
                        offsetof(tagUserData, wornTitle) + 1 - offsetof(tagUserData, societyId));
            _shown.societyRole = role;
        }
    } else {
        // A null record changes nothing: the previous profile and _showsSelf stay as they were.
        if (!record) return;
        _showsSelf = false;
        std::memcpy(&_shown, record, sizeof _shown);
    }
    refreshUserInfo();
}

void UserInfoPanel::refreshUserInfo()
{
    // Before initUI none of these widgets exist.
    if (!isBuilt() || !_widgets.infoPage) return;
    const bool own = _showsSelf;
    const ProfileButtons buttons =
        profileButtons(own, isFriend(_shown.userId) && !own, isBlacklisted(_shown.userId) && !own);
    for (Node* node :
         {static_cast<Node*>(_renamePencil), static_cast<Node*>(_signaturePencil), static_cast<Node*>(_accountsButton),
          static_cast<Node*>(_silverPlus), static_cast<Node*>(_goldPlus)})
        setShown(node, buttons.ownButtons);
    setShown(_addFriendButton, buttons.addFriend);
    setShown(_messageButton, buttons.message);
    if (own) {
        // On the own profile the friend badge follows whether any friend request is listed; on
        // another player's profile both badges go off.
        setFriendNoticeFlag(_widgets.requestList && _widgets.requestList->getItemCount() > 0);
    } else {
        setPresentNoticeFlag(false);
        setFriendNoticeFlag(false);
    }

    // Custom faces are a privilege of member level 2 and above.
    const uint32_t faceVersion = _shown.memberLevel >= 2 ? _shown.customFaceVersion : 0;
    showAvatar(_avatar, _shown.userId, _shown.faceId, faceVersion);
    // The frame picture depends on member level, so each refresh replaces the old button with a
    // fresh one that has its own listener.
    if (_avatarFrame) _avatarFrame->removeFromParent();
    _avatarFrame = frameButton(avatarFrameName(_shown.memberLevel));
    _avatarFrame->setZoomScale(0.05f);
    _avatarFrame->setPosition(Vec2(245, 400));
    // Z order 2 puts the frame over the avatar, which is at z 1 on the same spot.
    _widgets.infoPage->addChild(_avatarFrame, 2);
    // Avatar and settings.
    _avatarFrame->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kButtonSound);
        showAvatarChooser();
    });

    // The nickname and society name are cut to 11 characters, the signature to 32.
    _nickname->setString(toUtf8String(fieldText(_shown, offsetof(tagUserData, nickname), 11)));
    _idLabel->setString("ID: " + std::to_string(_shown.userId));
    _signature->setString(toUtf8String(fieldText(_shown, offsetof(tagUserData, signature), 32)));
    _values[kSociety]->setString(
        _shown.societyId == 0 ? "未加入" : toUtf8String(fieldText(_shown, offsetof(tagUserData, societyName), 11)));

    // On the own profile, level 2 with 0 member days shows no flag. Another player needs only a
    // non-zero level, and no day count is shown for him.
    const bool member = _shown.memberLevel != 0 && (own ? _memberDays != 0 : true);
    if (member) {
        if (!_memberDaysLabel) {
            _memberDaysLabel = createWidgetLabel("", 20);
            _memberDaysLabel->setTextColor(kValueColour);
            _memberDaysLabel->setPosition(Vec2(350, 300));
            _widgets.infoPage->addChild(_memberDaysLabel, 1);
        }
        _memberDaysLabel->setString(own ? "剩余" + std::to_string(_memberDays) + "天" : "");
        // Levels above 3 share the third flag: level 5 uses vip_flag_3.png.
        const std::string flag = "vip_flag_" + std::to_string(_shown.memberLevel > 3 ? 3 : _shown.memberLevel) + ".png";
        // The flag sprite is made once and afterwards only gets a new frame.
        if (!_memberFlag) {
            _memberFlag = createFrameSprite(flag);
            _memberFlag->setPosition(Vec2(245, 300));
            _widgets.infoPage->addChild(_memberFlag, 1);
        }
        _memberFlag->setSpriteFrame(ResourceManager::getFrameName(flag));
        _memberFlag->setVisible(true);
    } else {
        if (_memberDaysLabel) _memberDaysLabel->setString("");
        setShown(_memberFlag, false);
    }

    const LevelProgress level = levelProgress(_shown.experience);
    _levelLabel->setString(std::to_string(level.level));
    _progressLabel->setString(level.text);
    _progressBar->setPercent(level.percent);

    if (_shown.dan != 0) {
        const std::string dan = ResourceManager::getDanImageName(_shown.dan);
        if (!_danPicture) {
            _danPicture = createFrameSprite(dan);
            _danPicture->setPosition(Vec2(630, 580));
            _widgets.infoPage->addChild(_danPicture, 1);
        }
        _danPicture->setSpriteFrame(ResourceManager::getFrameName(dan));
    }

    _values[kRecord]->setString(gameRecordText(_shown.wins, _shown.losses, _shown.draws));
    _values[kGuess]->setString(guessRecordText(_shown.betWins, _shown.betLosses));
    // Earnings are shown signed, so a loss reads as negative.
    _values[kIncome]->setString(guessIncomeText(int32_t(_shown.betEarnings)));
    _values[kTrophies]->setString(std::to_string(_shown.trophies));
    _values[kArena]->setString(std::to_string(_shown.arenaScore));
    _values[kPrestige]->setString(std::to_string(_shown.prestige));
    _values[kCharm]->setString(std::to_string(_shown.charm));
    _values[kWealth]->setString(std::to_string(_shown.wealth));
    // The own balances are the player's live ones: a balance reply changes
    // them without reloading the page.
    const CGlobalUserInfo* info = CGlobalUserInfo::instance;
    // Another player's balances stay blank.
    _values[kSilver]->setString(own ? std::to_string(info ? info->user().silver : _shown.silver) : "");
    _values[kGold]->setString(own ? std::to_string(info ? info->user().gold : _shown.gold) : "");
    // The titles are redrawn last, from the same _shown.
    refreshTitles();
}

void UserInfoPanel::updateAvatar(uint32_t userId, uint32_t unused, uint32_t version)
{
    // The lists are created in initUI, so nothing is done before the panel is built.
    if (!isBuilt()) return;
    // Every list gets the face; each relationship list updates only its first matching row.
    _widgets.presentList->updateAvatar(userId, unused, version);
    for (RelationshipListControl* list : {_widgets.friendList, _widgets.requestList, _widgets.blackList})
        list->updateAvatar(userId, unused, version);
}

void UserInfoPanel::setFriendNoticeFlag(bool shown)
{
    if (!isBuilt()) return;
    // The flag is kept and mirrored onto the plaza's own badge.
    _friendNotice = shown;
    setShown(_friendsBadge, shown);
    setShown(_requestsBadge, shown);
    if (IPlazaRequester* plaza = getRequester()) plaza->setFriendNoticeFlag(shown);
}

void UserInfoPanel::setPresentNoticeFlag(bool shown)
{
    if (!isBuilt()) return;
    _presentNotice = shown;
    setShown(_presentsBadge, shown);
    // Same as setFriendNoticeFlag, for the presents badge.
    if (IPlazaRequester* plaza = getRequester()) plaza->setPresentNoticeFlag(shown);
}

void UserInfoPanel::showPhoneBinding(bool bound)
{
    // The accounts badge shows while no phone is bound, and an open accounts popup is redrawn with
    // the new state.
    setShown(_accountsBadge, !bound);
    if (_widgets.accountsPopup && _widgets.accountsPopup->isVisible()) showAccountsPopup(true);
}

bool UserInfoPanel::isFriend(uint32_t userId) const
{
    // False before the lists exist.
    return _widgets.friendList && _widgets.friendList->containsUser(userId);
}

bool UserInfoPanel::isBlacklisted(uint32_t userId) const
{
    return _widgets.blackList && _widgets.blackList->containsUser(userId);
}

void UserInfoPanel::showToast(const std::u16string& text)
{
    _lastToast = text;
    // A reply that comes after the panel closed still shows, on the plaza.
    showToastOnPanel(text, kToastSeconds);
}

void UserInfoPanel::showPlazaToast(const std::u16string& text)
{
    _lastToast = text;
    // Shown on the parent when there is one, otherwise on the panel.
    QuickMessageLayer::showOn(getParent() ? getParent() : static_cast<Node*>(this), text, kToastSeconds);
}

void UserInfoPanel::showMessage(const std::u16string& text)
{
    _lastMessage = text;
    queuePopup(PopupMessage::create(u"消息", text, 1, kMessageSeconds));
}

void UserInfoPanel::reset()
{
    if (!isBuilt()) return;
    selectInformationTab();
    // The three relationship lists are emptied and the phone texts return to their unbound state;
    // the present list is left as it is.
    for (RelationshipListControl* list : {_widgets.friendList, _widgets.requestList, _widgets.blackList})
        list->clearItems();
    _phoneText = u"未绑定手机号";
    _phoneHintText.clear();
}

// ---- requests ----

void UserInfoPanel::requestFriends()
{
    if (!isBuilt()) return;
    // Each list is emptied before its request, so the reply's rows start a fresh list.
    _widgets.friendList->clearItems();
    sendOwnIdRequest(profilemain::kRelation, RelationSub::FriendList);
}

void UserInfoPanel::requestFriendRequests()
{
    if (!isBuilt()) return;
    _widgets.requestList->clearItems();
    sendOwnIdRequest(profilemain::kRelation, RelationSub::FriendRequestList);
}

void UserInfoPanel::requestBlacklist()
{
    if (!isBuilt()) return;
    _widgets.blackList->clearItems();
    sendOwnIdRequest(profilemain::kRelation, RelationSub::Blacklist);
}

void UserInfoPanel::requestPhoneBinding()
{
    sendOwnIdRequest(profilemain::kUser, ProfileUserSub::PhoneBindingQuery);
}

void UserInfoPanel::requestPresentMark()
{
    sendOwnIdRequest(profilemain::kRelation, RelationSub::PresentMark);
}

void UserInfoPanel::requestPresents()
{
    if (_widgets.presentList) _widgets.presentList->removeAllItems();
    // Sends the pair {own id, shown user's id}, naming whichever user the panel shows.
    _requests.sendPair(RelationSub::PresentList, _shown.userId);
}

void UserInfoPanel::wearTitle(uint8_t titleId)
{
    sendWornTitle(titleId);
}

// ---- the rows' buttons ----

void UserInfoPanel::onShowUserInfo(uint32_t userId)
{
    // The payload is the bare 4-byte id, without the player's own id.
    sendRequest(profilemain::kUser, ProfileUserSub::UserInfo, &userId, sizeof userId);
}

void UserInfoPanel::onAcceptFriend(uint32_t userId)
{
    // Row actions go out as the pair {own id, that user}, which _requests holds back until a
    // player is logged in.
    _requests.sendPair(RelationSub::AcceptFriend, userId);
}

void UserInfoPanel::onRefuseFriend(uint32_t userId)
{
    _requests.sendPair(RelationSub::RefuseFriend, userId);
}

void UserInfoPanel::onRemoveFriend(uint32_t userId)
{
    PopupMessage* box = PopupMessage::create(u"移除好友", u"您确定要移除该好友吗？", 2, kRemoveFriendSeconds);
    if (!box) return;
    // The removal is sent only after a yes in the confirmation box, which captures the id.
    box->setCallback([this, userId](int result) { onRemoveFriendConfirmed(userId, result); });
    queuePopup(box);
}

void UserInfoPanel::onRemoveFriendConfirmed(uint32_t userId, int result)
{
    if (result == PopupLayer::kResultYes) _requests.sendPair(RelationSub::RemoveFriend, userId);
}

void UserInfoPanel::onRemoveBlacklist(uint32_t userId)
{
    _requests.sendPair(RelationSub::RemoveBlacklist, userId);
}

void UserInfoPanel::onShowItem(uint32_t propertyId)
{
    const ItemManager* catalogue = ItemManager::instance;
    // The property id is narrowed to 16 bits for the lookup; nothing is shown without a catalogue,
    // a matching entry and a plaza.
    const tagUniqueItemInfo* entry = catalogue ? catalogue->findPropertyItem(uint16_t(propertyId)) : nullptr;
    IPlazaRequester* plaza = getRequester();
    if (entry && plaza) plaza->showItemInfo(entry->uniqueId);
}
