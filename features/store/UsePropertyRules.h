#pragma once
// The item-use strip's rules apart from its widgets: the panel width per
// mode, the row's layout, the highest count offered, the store category a
// missing item leads to, and the requests it sends (packed little-endian).

#include <cstddef>
#include <cstdint>
#include <string>

enum class UsePropertyMode : uint8_t {
    none = 0,
    present = 1,
    roomGift = 2,
    matchPlayer = 3,
    loudspeaker = 4,
    rename = 5
};

#pragma pack(push, 1)

// Plaza 17/111 (present) and 17/112 (room or table gift).
struct tagPropertyGiveRequest {
    uint32_t userId;
    uint32_t targetUserId;
    uint16_t item;
    uint16_t count;
};
static_assert(sizeof(tagPropertyGiveRequest) == 12, "17/111 and 17/112 carry 12 bytes");
static_assert(offsetof(tagPropertyGiveRequest, item) == 8, "item after the two user ids");

// Plaza 9/343: the two tournament values go through as the tournament gave them.
struct tagMatchFlowerRequest {
    uint32_t matchValue;
    uint16_t matchValue2;
    uint32_t userId;
    uint32_t targetUserId;
    uint16_t count;
};
static_assert(sizeof(tagMatchFlowerRequest) == 16, "9/343 carries 16 bytes");
static_assert(offsetof(tagMatchFlowerRequest, userId) == 6, "own id after the tournament values");
static_assert(offsetof(tagMatchFlowerRequest, count) == 14, "count last");

// Room 3/1305.
struct tagLoudspeakerRequest {
    uint32_t userId;
    uint16_t item;
    uint32_t reserved;
    char16_t text[64];
};
static_assert(sizeof(tagLoudspeakerRequest) == 138, "3/1305 carries 138 bytes");
static_assert(offsetof(tagLoudspeakerRequest, text) == 10, "text after the item and the zero");

#pragma pack(pop)

namespace UsePropertyRules {

constexpr float kPanelHeight = 220;
constexpr float kItemStep = 110;
constexpr float kRowHeight = 160;
constexpr uint32_t kMostOffered = 99;
constexpr size_t kLoudspeakerCharacters = 62;

struct RowLayout {
    float innerWidth = 0;
    float visibleWidth = 0;
    bool bounce = false;
};

float panelWidth(UsePropertyMode mode);
RowLayout rowLayout(float panelWidth, size_t itemCount);
// The number popup's top: min(owned, 99).
uint32_t mostOffered(uint32_t owned);
// The store category shown when the player owns none of the touched item.
uint8_t storeCategory(UsePropertyMode mode);
bool needsTarget(UsePropertyMode mode);

tagPropertyGiveRequest giveRequest(uint32_t ownId, uint32_t target, uint32_t itemKey, uint16_t count);
tagMatchFlowerRequest flowerRequest(uint32_t matchValue, uint16_t matchValue2, uint32_t ownId, uint32_t target,
                                    uint16_t count);
// At most 62 characters, zero-terminated and zero-filled.
tagLoudspeakerRequest loudspeakerRequest(uint32_t roomOwnId, uint32_t itemKey, const std::u16string& text);

} // namespace UsePropertyRules
