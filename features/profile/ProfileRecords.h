#pragma once
// Wire records of the profile on the plaza connection: relations and
// presents (main 17) and the player's own data (main 3). Packed,
// little-endian; fixed texts are read through boundedText.

#include "common/tagUserData.h"

#include <cstddef>
#include <cstdint>

// 1 or 2 a friend request, 3 a friend, anything else a blacklisted user.
enum RelationshipKind : uint8_t {
    kRelationRequest = 1,
    kRelationRequestAgain = 2,
    kRelationFriend = 3,
};

// A present of this sub id hides its giver.
constexpr uint16_t AnonymousPresentId = 65;

#pragma pack(push, 1)
struct tagUserRelationshipItem {
    uint32_t userIdA;
    uint32_t userIdB;
    uint8_t kind;
    char16_t nickname[11];
    uint16_t faceId;
    uint32_t customFaceVersion;
    uint8_t memberLevel;
};

struct tagUserPresentItem {
    uint32_t unused;
    uint16_t propertyId;
    uint16_t count;
    uint32_t giverId;
    char16_t giverName[11];
    uint16_t faceId;
    uint32_t customFaceVersion;
    uint8_t memberLevel;
    char16_t secondLine[11];
};

// Main 17 subs 102 .. 110 with two ids.
struct RelationPairRequest {
    uint32_t ownId;
    uint32_t otherId;
};

struct PresentGivenReply {
    uint32_t unused;
    uint32_t receiverId;
    uint16_t itemId;
    uint16_t count;
    uint32_t charm;
    uint32_t wealth;
};

struct PasswordChangeRequest {
    uint32_t ownId;
    char16_t newDigest[33];
    char16_t oldDigest[33];
};

struct StockFaceRequest {
    uint16_t faceId;
    uint32_t ownId;
};

struct GameNameChangeRequest {
    uint32_t ownId;
    char16_t nickname[11];
};

// Main 3 subs 350 (wear) and 351 (remaining days); 105 on the room connection.
struct TitleRequest {
    uint32_t ownId;
    uint8_t titleId;
};

struct PhoneBindRequest {
    uint32_t ownId;
    char16_t phone[12];
    char16_t loginDigest[33];
};

struct FaceChangedReply {
    uint16_t faceId;
    uint32_t version;
};

struct PhoneBindingReply {
    uint8_t bound;
    char16_t phone[12];
};

struct TitleDaysReply {
    uint32_t unused;
    uint8_t titleId;
    uint16_t days;
};

// Main 7 sub 112: a player's message to the shown user.
struct MessageSendRequest {
    uint8_t kind; // 2 a player's message
    uint32_t receiverId;
    uint32_t senderId;
    uint32_t zero;
    char16_t text[100];
};
#pragma pack(pop)

static_assert(sizeof(tagUserRelationshipItem) == 38, "relationship record is 38 bytes");
static_assert(offsetof(tagUserRelationshipItem, kind) == 8, "kind at 8");
static_assert(offsetof(tagUserRelationshipItem, nickname) == 9, "name at 9");
static_assert(offsetof(tagUserRelationshipItem, faceId) == 31, "face at 31");
static_assert(offsetof(tagUserRelationshipItem, customFaceVersion) == 33, "version at 33");
static_assert(offsetof(tagUserRelationshipItem, memberLevel) == 37, "level at 37");
static_assert(sizeof(tagUserPresentItem) == 63, "present record is 63 bytes");
static_assert(offsetof(tagUserPresentItem, propertyId) == 4, "sub id at 4");
static_assert(offsetof(tagUserPresentItem, count) == 6, "count at 6");
static_assert(offsetof(tagUserPresentItem, giverId) == 8, "giver at 8");
static_assert(offsetof(tagUserPresentItem, giverName) == 12, "giver name at 12");
static_assert(offsetof(tagUserPresentItem, faceId) == 34, "face at 34");
static_assert(offsetof(tagUserPresentItem, customFaceVersion) == 36, "version at 36");
static_assert(offsetof(tagUserPresentItem, memberLevel) == 40, "level at 40");
static_assert(offsetof(tagUserPresentItem, secondLine) == 41, "second line at 41");
static_assert(sizeof(RelationPairRequest) == 8, "pair request is 8 bytes");
static_assert(sizeof(PresentGivenReply) == 20, "present reply is 20 bytes");
static_assert(offsetof(PresentGivenReply, itemId) == 8, "item at 8");
static_assert(offsetof(PresentGivenReply, charm) == 12, "charm at 12");
static_assert(offsetof(PresentGivenReply, wealth) == 16, "wealth at 16");
static_assert(sizeof(PasswordChangeRequest) == 136, "password change is 136 bytes");
static_assert(offsetof(PasswordChangeRequest, newDigest) == 4, "new digest at 4");
static_assert(offsetof(PasswordChangeRequest, oldDigest) == 70, "old digest at 70");
static_assert(sizeof(StockFaceRequest) == 6, "stock face is 6 bytes");
static_assert(sizeof(GameNameChangeRequest) == 26, "game name change is 26 bytes");
static_assert(sizeof(TitleRequest) == 5, "title request is 5 bytes");
static_assert(sizeof(PhoneBindRequest) == 94, "phone binding is 94 bytes");
static_assert(offsetof(PhoneBindRequest, loginDigest) == 28, "login digest at 28");
static_assert(sizeof(FaceChangedReply) == 6, "face reply is 6 bytes");
static_assert(sizeof(PhoneBindingReply) == 25, "phone reply is 25 bytes");
static_assert(sizeof(TitleDaysReply) == 7, "title days reply is 7 bytes");
static_assert(sizeof(MessageSendRequest) == 213, "message is 213 bytes");
static_assert(offsetof(MessageSendRequest, text) == 13, "text at 13");

// The public profile of main 3 sub 355 is tagUserData's bytes 0..127 and
// then 129..194 one byte earlier: the society role has no place in it.
constexpr size_t kPublicProfileSize = 194;
constexpr size_t kPublicProfileHead = 128;

// A zero-filled record with the reply's bytes at their record offsets.
inline tagUserData userDataFromPublicProfile(const uint8_t* reply)
{
    tagUserData record{};
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < kPublicProfileHead; ++i) bytes[i] = reply[i];
    for (size_t i = kPublicProfileHead; i < kPublicProfileSize; ++i) bytes[i + 1] = reply[i];
    return record;
}

// The other user of a relation: A, unless A is the player himself.
inline uint32_t otherUserOf(const tagUserRelationshipItem& item, uint32_t ownId)
{
    return item.userIdA == ownId ? item.userIdB : item.userIdA;
}
