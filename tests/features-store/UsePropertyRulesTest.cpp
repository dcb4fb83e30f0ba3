// The item-use strip's rules without widgets: row layout, count bound,
// store category per mode, and the request layouts byte by byte.

#include "features/store/UsePropertyRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the object's raw bytes, padding included, so the tests can compare a request's whole
// memory layout against an expected byte list.
template <typename Record>
std::vector<uint8_t> bytesOf(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

TEST(UsePropertyRulesTest, RowLayoutFollowsPanelWidthAndItemCount)
{
    // Each case gives a mode, how many items its row holds, and the visible width and bounce flag
    // the layout must report.
    struct Case {
        UsePropertyMode mode;
        size_t items;
        float visible;
        bool bounce;
    };
    const Case cases[] = {
        {UsePropertyMode::matchPlayer, 3, 240, true}, // 320 wide inside a 240 window
        {UsePropertyMode::matchPlayer, 2, 210, false}, {UsePropertyMode::present, 5, 540, false},
        {UsePropertyMode::loudspeaker, 2, 210, false}, {UsePropertyMode::rename, 1, 100, false},
    };
    for (const Case& c : cases) {
        // Failures are tagged with the mode's value times 100 plus the item count, which tells the
        // cases apart.
        SCOPED_TRACE(int(c.mode) * 100 + int(c.items));
        const UsePropertyRules::RowLayout layout =
            UsePropertyRules::rowLayout(UsePropertyRules::panelWidth(c.mode), c.items);
        // Expected inner width grows by 110 per item less 10: 1 item gives 100, 3 give 320, 5 give
        // 540.
        EXPECT_EQ(layout.innerWidth, 110.0f * c.items - 10);
        // Only the matchPlayer case with 3 items overflows: 320 inner against a 240 panel shows
        // 240 and bounces. The other cases fit, so their visible width equals their inner width.
        EXPECT_EQ(layout.visibleWidth, c.visible);
        EXPECT_EQ(layout.bounce, c.bounce);
    }
}

TEST(UsePropertyRulesTest, CountBoundAndStoreCategory)
{
    // The offered count is capped at 99, and smaller counts pass through unchanged.
    EXPECT_EQ(UsePropertyRules::mostOffered(150), 99u);
    EXPECT_EQ(UsePropertyRules::mostOffered(99), 99u);
    EXPECT_EQ(UsePropertyRules::mostOffered(3), 3u);

    EXPECT_EQ(UsePropertyRules::storeCategory(UsePropertyMode::loudspeaker), 2);
    EXPECT_EQ(UsePropertyRules::storeCategory(UsePropertyMode::rename), 1);
    for (UsePropertyMode mode : {UsePropertyMode::present, UsePropertyMode::roomGift, UsePropertyMode::matchPlayer})
        EXPECT_EQ(UsePropertyRules::storeCategory(mode), 3);
}

TEST(UsePropertyRulesTest, RequestsCarryTheirFieldsInPlace)
{
    // The record is 12 bytes, little-endian: two whole 32-bit values, then only the low 16 bits of
    // the third (0x003D from 0x0503003D), then the count as 16 bits.
    const std::vector<uint8_t> give = bytesOf(UsePropertyRules::giveRequest(0x01020304, 0x0A0B0C0D, 0x0503003D, 2));
    EXPECT_EQ(give, (std::vector<uint8_t>{4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 0x3D, 0, 2, 0}));

    // The tournament values go through whole, the top bits included.
    const std::vector<uint8_t> flower =
        bytesOf(UsePropertyRules::flowerRequest(0xFFEEDDCC, 0xBBAA, 0x01020304, 0x0A0B0C0D, 7));
    // A 16-bit field at offset 4 followed by 32-bit values at offset 6 shows the record has no
    // alignment padding; 16 bytes in all.
    EXPECT_EQ(flower,
              (std::vector<uint8_t>{0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 7, 0}));

    const std::u16string shout(70, u'喊');
    const tagLoudspeakerRequest speaker = UsePropertyRules::loudspeakerRequest(77, 0x05020015, shout);
    EXPECT_EQ(+speaker.userId, 77u);
    // Only the low part of 0x05020015 is stored, which reads back as 21.
    EXPECT_EQ(+speaker.item, 21);
    EXPECT_EQ(+speaker.reserved, 0u);
    const std::vector<uint8_t> bytes = bytesOf(speaker);
    // The text sits from byte 10 as 64 UTF-16 units. The 70-unit input is cut to 62 units, leaving
    // the last two units zero.
    for (size_t unit = 0; unit < 64; ++unit) {
        char16_t value;
        std::memcpy(&value, bytes.data() + 10 + unit * 2, 2);
        EXPECT_EQ(value, unit < 62 ? u'喊' : u'\0') << unit;
    }
}

} // namespace
