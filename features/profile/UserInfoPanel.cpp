#include "features/profile/UserInfoPanel.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "features/profile/RelationshipListControl.h"
#include "widgets/PanelFrame.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <memory>
#include <new>

using namespace cocos2d;

UserInfoPanel::UserInfoPanel()
{
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

UserInfoPanel::~UserInfoPanel()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
    // User items outlive the panel; they must not ask a freed one.
    if (_friendList) CClientUserItem::setRelationLookup(nullptr);
    if (_friendList) _friendList->release();
    if (_blackList) _blackList->release();
}

void UserInfoPanel::onCustomFaceArrived(uint32_t userId, uint32_t version, bool)
{
    if (!isVisible()) return;
    if (_showsSelf) {
        setUserData(true, nullptr);
    } else {
        refreshUserInfo();
    }
    updateAvatar(userId, 0, version);
}

void UserInfoPanel::initUI()
{
    // The relation lists exist from now on, so the user items may ask them.
    _friendList = RelationshipListControl::create();
    _blackList = RelationshipListControl::create();
    _friendList->retain();
    _blackList->retain();
    CClientUserItem::setRelationLookup(this);

    buildPanelFrame(this, lobbyPanelSize(), "个人信息");
    const Vec2 centre(designCenterX, designCenterY);
    _avatar = createFrameSprite("blank.png");
    _avatar->setPosition(centre + Vec2(-200, 80));
    addChild(_avatar);
    _avatarFrame = createFrameSprite("avatar_frame.png");
    _avatarFrame->setPosition(_avatar->getPosition());
    addChild(_avatarFrame);
    _nickname = createWidgetLabel("", 24);
    _nickname->setTextColor(Color4B(108, 49, 10, 255));
    _nickname->setAnchorPoint(Vec2(0, 0.5f));
    _nickname->setPosition(centre + Vec2(-120, 100));
    addChild(_nickname);
    _society = createWidgetLabel("", 20);
    _society->setTextColor(Color4B(141, 93, 44, 255));
    _society->setAnchorPoint(Vec2(0, 0.5f));
    _society->setPosition(centre + Vec2(-120, 60));
    addChild(_society);
    refreshUserInfo();
}

void UserInfoPanel::setUserData(bool self, const tagUserData* record)
{
    _showsSelf = self;
    if (self) {
        std::memset(&_shown, 0, sizeof _shown);
        if (const CGlobalUserInfo* info = CGlobalUserInfo::instance) {
            const tagGlobalUserData& own = info->user();
            _shown.userId = own.userId;
            std::memcpy(_shown.nickname, own.nickname, sizeof _shown.nickname);
            _shown.faceId = own.faceId;
            _shown.customFaceVersion = own.customFaceVersion;
            _shown.gender = own.gender;
            _shown.countryIndex = own.countryIndex;
            _shown.provinceIndex = own.provinceIndex;
            std::memcpy(_shown.signature, own.signature, sizeof _shown.signature);
            _shown.privilegeRank = own.privilegeRank;
            _shown.extraFlag = own.extraFlag;
            _shown.memberLevel = own.memberLevel;
            // Society id .. worn title have the same layout in both records.
            std::memcpy(reinterpret_cast<uint8_t*>(&_shown) + offsetof(tagUserData, societyId), &own.societyId,
                        offsetof(tagUserData, wornTitle) + 1 - offsetof(tagUserData, societyId));
        }
    } else if (record) {
        std::memcpy(&_shown, record, sizeof _shown);
    }
    refreshUserInfo();
}

void UserInfoPanel::refreshUserInfo()
{
    if (!isBuilt() || !_avatar) return;
    _nickname->setString(toUtf8String(fieldText(_shown, offsetof(tagUserData, nickname), 11)));
    const std::u16string society = fieldText(_shown, offsetof(tagUserData, societyName), 11);
    _society->setString(_shown.societyId == 0 || society.empty() ? "未加入" : toUtf8String(society));

    bool custom = false;
    if (_shown.customFaceVersion != 0) {
        auto face = std::make_unique<tagCustomFaceData>();
        face->length = 0;
        ResourceManager* resources = ResourceManager::getInstance();
        custom = resources->loadCustomFace(_shown.userId, _shown.customFaceVersion, face.get()) &&
            resources->setCustomFaceTexture(_avatar, face->length, face->image);
    }
    if (!custom)
        _avatar->setSpriteFrame(ResourceManager::getFrameName(ResourceManager::getAvatarImageName(_shown.faceId)));
    const uint8_t member = _shown.memberLevel;
    _avatarFrame->setSpriteFrame(ResourceManager::getFrameName(member == 0       ? "avatar_frame.png"
                                                                   : member == 1 ? "avatar_frame_vip1.png"
                                                                                 : "avatar_frame_vip2.png"));
}

void UserInfoPanel::updateAvatar(uint32_t, uint32_t, uint32_t)
{
    // The presents, friends, requests and blacklist pages show no avatars yet.
}

bool UserInfoPanel::isFriend(uint32_t userId) const
{
    return _friendList && _friendList->containsUser(userId);
}

bool UserInfoPanel::isBlacklisted(uint32_t userId) const
{
    return _blackList && _blackList->containsUser(userId);
}

// The profile pages and the relation lists are read with the profile's
// pages; until then their messages are refused.
bool UserInfoPanel::onUserMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

bool UserInfoPanel::onRelationMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

void UserInfoPanel::reset()
{
    if (_friendList) _friendList->clearItemsLocked();
    if (_blackList) _blackList->clearItemsLocked();
}

void UserInfoPanel::requestFriends()
{
    if (_friendList) _friendList->clearItemsLocked();
    sendOwnIdRequest(17, 100);
}

void UserInfoPanel::requestFriendRequests()
{
    // The friend-request list comes with the profile's request page.
    sendOwnIdRequest(17, 101);
}

void UserInfoPanel::requestBlacklist()
{
    if (_blackList) _blackList->clearItemsLocked();
    sendOwnIdRequest(17, 106);
}

void UserInfoPanel::requestPhoneBinding()
{
    sendOwnIdRequest(3, 430);
}

void UserInfoPanel::requestPresentMark()
{
    sendOwnIdRequest(17, 109);
}
