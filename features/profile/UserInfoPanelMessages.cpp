// The profile's replies on the plaza connection: relations and presents
// (main 17) and the player's own data and other users' profiles (main 3).
// Every reply is size-checked before it is read; a wrong size changes
// nothing and reports false.

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/DataDescriptorBuffer.h"
#include "common/PasswordScrambler.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/ProfileCatalogue.h"
#include "features/profile/ProfileRules.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/TitleListControl.h"
#include "features/profile/UserInfoPanel.h"
#include "widgets/FrameAnimation.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr uint16_t kHintSound = 45; // "sound/event/hint.mp3"
// The petals fall over the avatar, its frame and a margin around them.
constexpr float kPetalsScale = 1.5f;
constexpr uint16_t kExtendedTextType = 5;
// The extended text's field: 32 units.
constexpr size_t kExtendedTextUnits = 32;
constexpr int kAccountSlots = 8;

// Clamps at the largest uint32_t value instead of wrapping. For value 0xFFFFFFF0 and more 0x20,
// room is 0x0F, so the result is 0xFFFFFFFF rather than 0x10. The wealth and charm totals use this
// when adding amounts from a reply.
uint32_t saturatingAdd(uint32_t value, uint32_t more)
{
    const uint32_t room = std::numeric_limits<uint32_t>::max() - value;
    return more > room ? std::numeric_limits<uint32_t>::max() : value + more;
}

// The UTF-16 text after a fixed head, bounded by the body; an odd last byte
// is no unit.
std::u16string trailingText(const uint8_t* data, uint16_t size, uint16_t head)
{
    // A body no longer than its head carries no text. With size 4 and head 4 this returns an empty
    // string, and the callers then show their fixed fallback message instead.
    if (size <= head) return {};
    // The unit count rounds down. For size 11 and head 4 there are 7 bytes, so 3 units are read
    // and the odd last byte is ignored.
    return boundedText(data + head, size_t(size - head) / sizeof(char16_t));
}

} // namespace

// A null body that claims bytes is refused here, so every handler below may read size bytes from
// data. A null body with size 0 passes, and only sub-commands that accept an empty body can
// succeed with it.
bool UserInfoPanel::onRelationMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (!data && size != 0) return false;
    return onRelationReply(sub, data, size);
}

// This is the same null-body guard as for relation replies, applied before the user replies are
// read.
bool UserInfoPanel::onUserMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (!data && size != 0) return false;
    return onUserReply(sub, data, size);
}

// Each case checks size before reading anything. Fixed records need an exact size, lists need a
// whole number of records (zero included), and text replies need their head. Any mismatch or
// unknown sub returns false before any state changes.
bool UserInfoPanel::onRelationReply(uint16_t sub, const uint8_t* data, uint16_t size)
{
    constexpr uint16_t kRelation = sizeof(tagUserRelationshipItem);
    constexpr uint16_t kPair = sizeof(RelationPairRequest);
    switch (sub) {
    case RelationSub::FriendList:
        if (size % kRelation != 0) return false;
        // Records are appended to what the list already holds; nothing here empties it first.
        appendRelations(_widgets.friendList, data, size);
        return true;
    case RelationSub::FriendRequestList:
        if (size % kRelation != 0) return false;
        appendRelations(_widgets.requestList, data, size);
        // The request badge follows whether this reply carried any record, so a zero-size reply
        // turns it off.
        setFriendNoticeFlag(size > 0);
        return true;
    // This case has no size check, so any body shows the toast.
    case RelationSub::AddFriend: showPlazaToast(u"申请成功！"); return true;
    case RelationSub::AcceptFriend: {
        if (size != kRelation) return false;
        const auto item = readAt<tagUserRelationshipItem>(data);
        // The entry moves between lists only once the lists are built. The badge and the room user
        // are refreshed either way, and the badge is recounted after the removal.
        if (relationListsBuilt()) {
            _widgets.friendList->addItem(item);
            _widgets.requestList->removeItem(item.userIdA, item.userIdB);
        }
        updateFriendBadges();
        refreshRoomUser(item);
        return true;
    }
    case RelationSub::RefuseFriend: {
        // A refusal carries only the id pair, not a full record, so only the request list loses
        // the entry.
        if (size != kPair) return false;
        const auto pair = readAt<RelationPairRequest>(data);
        if (_widgets.requestList) _widgets.requestList->removeItem(pair.ownId, pair.otherId);
        updateFriendBadges();
        return true;
    }
    case RelationSub::RemoveFriend:
    case RelationSub::RemoveBlacklist: {
        if (size != kPair) return false;
        const auto pair = readAt<RelationPairRequest>(data);
        // One case serves both removals, and the sub picks the list. The pair already names the
        // other user, so the room refresh takes otherId directly.
        RelationshipListControl* list = sub == RelationSub::RemoveFriend ? _widgets.friendList : _widgets.blackList;
        if (list) list->removeItem(pair.ownId, pair.otherId);
        if (IPlazaRequester* plaza = getRequester()) plaza->refreshRoomUser(pair.otherId);
        return true;
    }
    case RelationSub::Blacklist:
        if (size % kRelation != 0) return false;
        appendRelations(_widgets.blackList, data, size);
        return true;
    case RelationSub::AddBlacklist: {
        if (size != kRelation) return false;
        const auto item = readAt<tagUserRelationshipItem>(data);
        // Blacklisting moves a user: the record is added to the blacklist and removed from the
        // friends list.
        if (relationListsBuilt()) {
            _widgets.blackList->addItem(item);
            _widgets.friendList->removeItem(item.userIdA, item.userIdB);
        }
        refreshRoomUser(item);
        return true;
    }
    case RelationSub::PresentMark:
        // The body is one byte, and any nonzero value turns the presents badge on.
        if (size != 1) return false;
        setPresentNoticeFlag(data[0] != 0);
        return true;
    case RelationSub::PresentList:
        if (size % sizeof(tagUserPresentItem) != 0) return false;
        if (_widgets.presentList) {
            // The size was checked to be a multiple of the record size, so at lands exactly on
            // size and the loop ends without reading past the body.
            for (uint16_t at = 0; at < size; at = uint16_t(at + sizeof(tagUserPresentItem)))
                _widgets.presentList->addItem(readAt<tagUserPresentItem>(data + at));
        }
        return true;
    case RelationSub::GivePresent:
        if (size != sizeof(PresentGivenReply)) return false;
        onPresentGiven(readAt<PresentGivenReply>(data));
        return true;
    case RelationSub::Refused: {
        // The body is a 4-byte head followed by optional UTF-16 text. When the text is empty, a
        // fixed failure message is shown.
        if (size < 4) return false;
        const std::u16string text = trailingText(data, size, 4);
        showMessage(text.empty() ? u"操作失败!" : text);
        return true;
    }
    default: return false;
    }
}

bool UserInfoPanel::onUserReply(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case ProfileUserSub::FaceChanged:
        if (size != sizeof(FaceChangedReply)) return false;
        onFaceChanged(readAt<FaceChangedReply>(data));
        return true;
    case ProfileUserSub::ExtendedData:
        // The body needs at least the 4-byte value that onExtendedData reads before the descriptor
        // items.
        if (size < 4) return false;
        onExtendedData(data, size);
        return true;
    case ProfileUserSub::WearTitle:
        // Exactly 5 bytes are required. The first four are not read here; byte 4 becomes the worn
        // title, and then the player's own view is redrawn.
        if (size != 5) return false;
        if (CGlobalUserInfo* info = CGlobalUserInfo::instance) info->user().wornTitle = data[4];
        setUserData(true, nullptr);
        return true;
    case ProfileUserSub::TitleDays: {
        if (size != sizeof(TitleDaysReply)) return false;
        const auto reply = readAt<TitleDaysReply>(data);
        if (_widgets.obtainedTitles) _widgets.obtainedTitles->setRemainDays(reply.titleId, reply.days);
        return true;
    }
    case ProfileUserSub::UserInfo:
        // The size must match exactly because onPublicProfile reads the whole record with no size
        // of its own.
        if (size != kPublicProfileSize) return false;
        onPublicProfile(data);
        return true;
    case ProfileUserSub::Balance: {
        // Gold comes from bytes 0 to 3 and silver from bytes 4 to 7; bytes past 8 are ignored. The
        // global user and the room's own copy both take the values so that the two views agree.
        if (size < 8) return false;
        const uint32_t gold = readAt<uint32_t>(data);
        const uint32_t silver = readAt<uint32_t>(data + 4);
        if (CGlobalUserInfo* info = CGlobalUserInfo::instance) {
            info->user().gold = gold;
            info->user().silver = silver;
        }
        if (IPlazaRequester* plaza = getRequester()) {
            if (tagUserData* own = plaza->roomOwnUserData()) {
                own->gold = gold;
                own->silver = silver;
            }
        }
        refreshUserInfo();
        return true;
    }
    case ProfileUserSub::PhoneBinding:
        if (size != sizeof(PhoneBindingReply)) return false;
        onPhoneBinding(readAt<PhoneBindingReply>(data));
        return true;
    case ProfileUserSub::PhoneBound:
        showToast(u"操作成功！");
        // Binding is asked for again only when the pending change is a phone change. The
        // PhoneBinding reply to that query then rewrites the phone texts.
        if (_requests.pending().operation() == PendingProfileChange::kPhone) {
            requestPhoneBinding();
            _requests.pending().clear();
        }
        return true;
    case ProfileUserSub::PhoneBindRefused:
        // A refusal is exactly 4 bytes. It ends only a pending phone change; other pending changes
        // stay.
        if (size != 4) return false;
        showToast(u"操作失败！");
        if (_requests.pending().operation() == PendingProfileChange::kPhone) _requests.pending().clear();
        return true;
    case ProfileUserSub::ChangeDone:
        // onChangeDone reads a cost from bytes 4 to 7 and optional text after byte 8, so 8 bytes
        // is the minimum.
        if (size < 8) return false;
        onChangeDone(data, size);
        return true;
    case ProfileUserSub::ChangeRefused: {
        if (size < 4) return false;
        // The refused change is over: a later 900 must not complete it.
        _requests.pending().clear();
        const std::u16string text = trailingText(data, size, 4);
        showMessage(text.empty() ? u"操作失败" : text);
        return true;
    }
    default: return false;
    }
}

void UserInfoPanel::appendRelations(RelationshipListControl* list, const uint8_t* data, uint16_t size)
{
    // A list that is not created yet drops the records; the caller has already checked that size
    // is a whole number of records.
    if (!list) return;
    for (uint16_t at = 0; at < size; at = uint16_t(at + sizeof(tagUserRelationshipItem)))
        list->addItem(readAt<tagUserRelationshipItem>(data + at));
}

void UserInfoPanel::updateFriendBadges()
{
    // The badge is on only while the request list exists and holds at least one entry.
    setFriendNoticeFlag(_widgets.requestList && _widgets.requestList->getItemCount() > 0);
}

void UserInfoPanel::refreshRoomUser(const tagUserRelationshipItem& item)
{
    // The other side of the pair is picked relative to the player's own id; without a signed-in
    // user, 0 is used.
    const uint32_t own = ownUserId().value_or(0);
    if (IPlazaRequester* plaza = getRequester()) plaza->refreshRoomUser(otherUserOf(item, own));
}

void UserInfoPanel::onPublicProfile(const uint8_t* data)
{
    // A record whose id matches the global user is the player's own. Its profile fields are copied
    // into the global user and the own view is redrawn. Any other id shows that user's record, and
    // the panel is shown in both cases.
    const tagUserData record = userDataFromPublicProfile(data);
    CGlobalUserInfo* info = CGlobalUserInfo::instance;
    if (info && record.userId == info->user().userId) {
        tagGlobalUserData& own = info->user();
        std::memcpy(own.nickname, record.nickname, sizeof own.nickname);
        own.faceId = record.faceId;
        own.customFaceVersion = record.customFaceVersion;
        own.gender = record.gender;
        own.countryIndex = record.countryIndex;
        own.provinceIndex = record.provinceIndex;
        std::memcpy(own.signature, record.signature, sizeof own.signature);
        own.privilegeRank = record.privilegeRank;
        own.extraFlag = record.extraFlag;
        own.memberLevel = record.memberLevel;
        // The reply carries no society role: the player's stays.
        const uint8_t role = own.societyRole;
        // The byte count runs from tagUserData's societyId through wornTitle inclusive. The global
        // user's fields from societyId on must therefore have the same order and sizes.
        // societyRole lies inside that range, which is why it is saved before and restored after.
        std::memcpy(&own.societyId, reinterpret_cast<const uint8_t*>(&record) + offsetof(tagUserData, societyId),
                    offsetof(tagUserData, wornTitle) + 1 - offsetof(tagUserData, societyId));
        own.societyRole = role;
        setUserData(true, nullptr);
    } else {
        setUserData(false, &record);
    }
    show(true);
}

void UserInfoPanel::onFaceChanged(const FaceChangedReply& reply)
{
    CGlobalUserInfo* info = CGlobalUserInfo::instance;
    if (!info) return;
    tagGlobalUserData& own = info->user();
    // A nonzero version means a custom face: only the version is stored and the picture requested.
    // Otherwise the built-in faceId resets the custom face. Gender is 1 for faces 0 to 5 and 0
    // from 6 on, so face 7 gives 0. The room copy gets the same values.
    if (reply.version != 0) {
        own.customFaceVersion = reply.version;
        ResourceManager::getInstance()->requestCustomFace(own.userId, reply.version);
    } else {
        own.faceId = reply.faceId;
        own.customFaceVersion = 0;
        own.gender = reply.faceId < 6 ? 1 : 0;
        std::memset(&own.customFace, 0, sizeof own.customFace);
        _shown.faceId = reply.faceId;
        if (IPlazaRequester* plaza = getRequester()) {
            if (tagUserData* item = plaza->roomOwnUserData()) {
                item->faceId = reply.faceId;
                item->customFaceVersion = 0;
                item->gender = own.gender;
            }
        }
        setUserData(true, nullptr);
    }
    playFaceChangeEffect();
}

void UserInfoPanel::onExtendedData(const uint8_t* data, uint16_t size)
{
    CGlobalUserInfo* info = CGlobalUserInfo::instance;
    if (!info) return;
    // The first 4 bytes become extendedValue and the rest is parsed as descriptor items. The loop
    // stops at a zero header or an item of type 0 and skips other types. Each type-5 item replaces
    // the text, so the last one wins.
    info->extendedValue = readAt<uint32_t>(data);
    DataDescriptorBuffer items(data + 4, uint16_t(size - 4));
    for (;;) {
        uint32_t header = 0;
        const uint8_t* item = items.readNext(header);
        if (header == 0 || DataDescriptorBuffer::itemType(header) == 0) break;
        if (DataDescriptorBuffer::itemType(header) != kExtendedTextType) continue;
        // The item size is in bytes, so it is halved and capped at 32 units. An 80-byte item gives
        // 40 units, which is cut to 32. A type-5 item without data clears the text.
        const size_t units = DataDescriptorBuffer::itemSize(header) / sizeof(char16_t);
        info->extendedText =
            item ? boundedText(item, units < kExtendedTextUnits ? units : kExtendedTextUnits) : std::u16string();
    }
    refreshUserInfo();
}

void UserInfoPanel::onPhoneBinding(const PhoneBindingReply& reply)
{
    // Nothing is recorded before the panel is built. The phone is read as at most 12 units and
    // shown masked.
    if (!isBuilt()) return;
    if (reply.bound != 0) {
        _phoneText = maskedPhone(boundedText(reply.phone, 12));
        _phoneHintText = u"已绑定手机号";
    } else {
        _phoneText = u"未绑定手机号";
        _phoneHintText = u"绑定手机号是找回密码的唯一方式";
    }
    showPhoneBinding(reply.bound != 0);
}

void UserInfoPanel::onChangeDone(const uint8_t* data, uint16_t size)
{
    // A change that waited past its lifetime is not completed by a late word.
    _requests.pending().expire(_requests.now());
    // expire runs first so that the operation() switch below sees only a change still in its
    // lifetime.
    const std::u16string text = trailingText(data, size, 8);
    if (text.empty()) {
        showToast(u"操作成功！");
    } else {
        showMessage(text);
    }
    CGlobalUserInfo* info = CGlobalUserInfo::instance;
    IPlazaRequester* plaza = getRequester();
    tagUserData* roomOwn = plaza ? plaza->roomOwnUserData() : nullptr;
    if (info) {
        tagGlobalUserData& own = info->user();
        // The cost at bytes 4 to 7 is taken from silver, floored at 0: silver 100 with cost 150
        // gives 0. A zero cost leaves both copies untouched.
        const uint32_t cost = readAt<uint32_t>(data + 4);
        if (cost != 0) {
            own.silver = cost > own.silver ? 0 : own.silver - cost;
            if (roomOwn) roomOwn->silver = own.silver;
        }
        // The pending text applies by kind. A password digest is remembered, a signature is stored
        // (32 units), and a nickname (11 units) is stored only when non-empty, which also uses up
        // one rename card. Other kinds change nothing here.
        switch (_requests.pending().operation()) {
        case PendingProfileChange::kPassword:
            if (!_requests.pending().text().empty()) rememberPasswordDigest(_requests.pending().text());
            break;
        case PendingProfileChange::kSignature:
            storeBoundedText(own.signature, 32, _requests.pending().text());
            if (roomOwn) storeBoundedText(roomOwn->signature, 32, _requests.pending().text());
            break;
        case PendingProfileChange::kGameName:
            if (!_requests.pending().text().empty()) {
                storeBoundedText(own.nickname, 11, _requests.pending().text());
                if (plaza) plaza->consumeItem(kRenameCard, 1);
                if (roomOwn) storeBoundedText(roomOwn->nickname, 11, _requests.pending().text());
            }
            break;
        default: break;
        }
    }
    // The pending change is cleared even without a global user, so one done reply always ends one
    // change.
    _requests.pending().clear();
    setUserData(true, nullptr);
}

void UserInfoPanel::rememberPasswordDigest(const std::u16string& digest)
{
    // This dereferences the global user without a check; onChangeDone calls it only inside its
    // info check.
    tagGlobalUserData& own = CGlobalUserInfo::instance->user();
    storeBoundedText(own.passwordDigest, 33, digest);
    // The remembered login keeps the digest, scrambled as the logon stores it.
    const std::string account = toUtf8String(boundedText(own.accountName, 16));
    // An empty account name, read as at most 16 units, leaves the stored records alone.
    if (account.empty()) return;
    auto* store = cocos2d::UserDefault::getInstance();
    // Slots 0 to 7 are scanned for an account record equal to this account. The first match gets
    // its password record overwritten with the scrambled digest and flushed. With no match, or if
    // scrambling fails, nothing is written.
    for (int slot = 0; slot < kAccountSlots; ++slot) {
        const std::string key = "AccountsRecord" + std::to_string(slot);
        if (store->getStringForKey(key.c_str()) != account) continue;
        char16_t scrambled[511] = {};
        if (!scrambleString(digest.c_str(), scrambled)) return;
        store->setStringForKey(("PasswordRecord" + std::to_string(slot)).c_str(), toUtf8String(scrambled));
        store->flush();
        return;
    }
}

void UserInfoPanel::onPresentGiven(const PresentGivenReply& reply)
{
    showPlazaToast(u"赠送成功！");
    // The given items are used up, and wealth grows with saturation. The award shows only for a
    // nonzero amount. Charm is added only when the profile on screen is the receiver's.
    IPlazaRequester* plaza = getRequester();
    if (plaza) plaza->consumeItem(reply.itemId, reply.count);
    if (CGlobalUserInfo* info = CGlobalUserInfo::instance)
        info->user().wealth = saturatingAdd(info->user().wealth, reply.wealth);
    if (reply.wealth != 0 && plaza) plaza->showItemAward(kWealthAwardItem, reply.wealth);
    if (_shown.userId == reply.receiverId) {
        _shown.charm = saturatingAdd(_shown.charm, reply.charm);
        refreshUserInfo();
    }
}

void UserInfoPanel::playFaceChangeEffect()
{
    // The sound always plays. The petals need both the info page and the avatar, and are added at
    // z 3 above the avatar.
    playSoundEffect(kHintSound);
    // At the avatar, which the page always has; its frame comes with the first profile shown.
    if (!_widgets.infoPage || !_avatar) return;
    if (cocos2d::Sprite* petals = playFrameAnimation("petals.plist", "petals", 1, 0.05f)) {
        petals->setPosition(_avatar->getPosition());
        petals->setScale(kPetalsScale);
        _widgets.infoPage->addChild(petals, 3);
    }
}
