// The checked readers the table's handlers take their fields with: nothing
// past the payload, no point off the board, no chair or side out of range.

#include "screens/table/TablePayload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TablePayload, ReadsStopAtTheEndOfThePayload)
{
    // Little-endian: the table id is 6, and offset 4 holds 0x12345678. A 32-bit read at 5 would
    // need bytes 5..8, one past the size of 8.
    const std::vector<uint8_t> bytes = {0x06, 0x00, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    const TablePayload payload(bytes.data(), bytes.size());
    uint16_t table = 0;
    uint32_t word = 0;
    uint8_t byte = 0;
    EXPECT_TRUE(payload.tableId(table));
    EXPECT_EQ(table, 6);
    EXPECT_TRUE(payload.u32(4, word));
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_FALSE(payload.u32(5, word));
    EXPECT_FALSE(payload.u16(7, table));
    EXPECT_TRUE(payload.u8(7, byte));
    EXPECT_FALSE(payload.u8(8, byte));
    // An offset of size_t(-1) must fail rather than wrap offset plus width around to a small
    // index.
    EXPECT_FALSE(payload.u8(size_t(-1), byte)); // no wrap-around
    // A null buffer reads nothing, even with a nonzero size.
    EXPECT_FALSE(TablePayload(nullptr, 8).u8(0, byte));
}

TEST(TablePayload, PointsChairsAndSidesAreChecked)
{
    struct Case {
        uint8_t x, y;
        bool point;
    };
    // A point is accepted only when both coordinates are in 0..14.
    for (const Case& c :
         {Case{0, 0, true}, Case{14, 14, true}, Case{15, 0, false}, Case{0, 15, false}, Case{255, 255, false}}) {
        const std::vector<uint8_t> bytes = {c.x, c.y};
        uint8_t x = 0, y = 0;
        EXPECT_EQ(TablePayload(bytes.data(), 2).point(0, x, y), c.point) << +c.x << "," << +c.y;
    }
    const std::vector<uint8_t> chairs = {3, 0, 4, 0, 0xFF, 0xFF, 2};
    const TablePayload payload(chairs.data(), chairs.size());
    uint16_t chair = 0;
    uint8_t side = 0;
    // The chair reads a 16-bit value. 3 passes and 4 is refused even with the flag set, while
    // 0xFFFF passes only when the third argument is true. The side byte at 1 is 0 and passes; the
    // 2 at 6 is refused.
    EXPECT_TRUE(payload.chair(0, chair, false));
    EXPECT_FALSE(payload.chair(2, chair, true));
    EXPECT_FALSE(payload.chair(4, chair, false));
    EXPECT_TRUE(payload.chair(4, chair, true));
    EXPECT_EQ(chair, 0xFFFF);
    EXPECT_TRUE(payload.side(1, side));
    EXPECT_FALSE(payload.side(6, side));
}

TEST(TablePayload, TextIsReadWithinItsUnits)
{
    std::vector<uint8_t> bytes;
    for (char16_t unit : std::u16string(u"ABC")) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(0);
    }
    bytes.push_back('Z'); // the next field
    bytes.push_back(0);
    std::u16string text;
    // Reads exactly 3 little-endian UTF-16 units and leaves 'Z' unread. From offset 2, 4 units
    // would need 8 bytes but only 6 remain, so the read fails.
    EXPECT_TRUE(TablePayload(bytes.data(), bytes.size()).text(0, 3, text));
    EXPECT_EQ(text, u"ABC"); // filled to the brim, no NUL
    EXPECT_FALSE(TablePayload(bytes.data(), bytes.size()).text(2, 4, text));
}

} // namespace
