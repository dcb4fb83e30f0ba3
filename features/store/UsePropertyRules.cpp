/*
 * Pure functions behind the item-use strip: the panel width for each mode, the widths of the
 * scrolling row, the cap on the offered count, the store category for an item the player lacks,
 * and builders for the three packed requests. Nothing here keeps state; the panel passes in its
 * mode, target, owned counts and ids. Each builder value-initialises its struct before filling it,
 * so any field it does not set goes out as zero.
 */
#include "features/store/UsePropertyRules.h"

#include "common/BoundedText.h"

#include <algorithm>
#include <cstring>

namespace UsePropertyRules {

float panelWidth(UsePropertyMode mode)
{
    // Gift modes get the widest panel and the tournament and rename modes the narrowest; none
    // leaves the switch and takes the 560 fallback.
    switch (mode) {
    case UsePropertyMode::present:
    case UsePropertyMode::roomGift: return 600;
    case UsePropertyMode::loudspeaker: return 400;
    case UsePropertyMode::matchPlayer:
    case UsePropertyMode::rename: return 300;
    case UsePropertyMode::none: break;
    }
    return 560;
}

RowLayout rowLayout(float width, size_t itemCount)
{
    RowLayout layout;
    // The last item has no gap after it: three items give 110*3-10 = 320. A 300-wide panel shows
    // min(240, 320) = 240 of that and bounces, while a 600-wide panel shows all 320 and does not.
    layout.innerWidth = itemCount == 0 ? 0 : kItemStep * float(itemCount) - 10;
    layout.visibleWidth = std::min(width - 60, layout.innerWidth);
    layout.bounce = layout.innerWidth > layout.visibleWidth;
    return layout;
}

uint32_t mostOffered(uint32_t owned)
{
    // Owning 150 offers at most 99; owning 0 offers 0.
    return std::min(owned, kMostOffered);
}

uint8_t storeCategory(UsePropertyMode mode)
{
    // Loudspeaker leads to category 2 and rename to 1; all gift modes and none lead to 3.
    if (mode == UsePropertyMode::loudspeaker) return 2;
    if (mode == UsePropertyMode::rename) return 1;
    return 3;
}

bool needsTarget(UsePropertyMode mode)
{
    return mode == UsePropertyMode::present || mode == UsePropertyMode::roomGift ||
        mode == UsePropertyMode::matchPlayer;
}

tagPropertyGiveRequest giveRequest(uint32_t ownId, uint32_t target, uint32_t itemKey, uint16_t count)
{
    tagPropertyGiveRequest request{};
    request.userId = ownId;
    request.targetUserId = target;
    // Only the low 16 bits of the key are sent, so key 0x12345 goes out as 0x2345.
    request.item = uint16_t(itemKey & 0xFFFF);
    request.count = count;
    return request;
}

tagMatchFlowerRequest flowerRequest(uint32_t matchValue, uint16_t matchValue2, uint32_t ownId, uint32_t target,
                                    uint16_t count)
{
    tagMatchFlowerRequest request{};
    request.matchValue = matchValue;
    request.matchValue2 = matchValue2;
    request.userId = ownId;
    request.targetUserId = target;
    request.count = count;
    return request;
}

tagLoudspeakerRequest loudspeakerRequest(uint32_t roomOwnId, uint32_t itemKey, const std::u16string& text)
{
    tagLoudspeakerRequest request{};
    request.userId = roomOwnId;
    request.item = uint16_t(itemKey & 0xFFFF);
    request.reserved = 0;
    // At most 62 code units are kept, and shorter text passes whole. The text is written through a
    // byte pointer at offset 10, the field's place in the packed struct.
    const std::u16string kept = text.substr(0, kLoudspeakerCharacters);
    storeBoundedText(reinterpret_cast<uint8_t*>(&request) + offsetof(tagLoudspeakerRequest, text), 64, kept);
    return request;
}

} // namespace UsePropertyRules
