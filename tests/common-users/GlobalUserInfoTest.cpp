// The logged-in player's data: zeroed at start, its record's layout and the
// instance pointer.

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/tagUserData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// True when each of the size bytes is zero; a size of 0 gives true.
bool allZero(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

TEST(GlobalUserInfo, StartsZeroedAndLeavesThePointerToItsOwner)
{
    // The test needs no earlier code to have left an instance set.
    ASSERT_EQ(CGlobalUserInfo::instance, nullptr);
    auto* info = new CGlobalUserInfo();
    // Construction alone does not publish the object.
    EXPECT_EQ(CGlobalUserInfo::instance, nullptr) << "the owner sets the pointer";
    EXPECT_TRUE(allZero(info->userData(), CGlobalUserInfo::kUserDataSize));
    EXPECT_TRUE(allZero(info->reservedData(), CGlobalUserInfo::kReservedSize));
    EXPECT_EQ(info->extendedValue, 0u);
    EXPECT_TRUE(info->extendedText.empty());

    CGlobalUserInfo::instance = info;
    // A second object built while the pointer names info leaves the pointer alone.
    CGlobalUserInfo other;
    EXPECT_EQ(CGlobalUserInfo::instance, info);
    // Deleting the object the pointer names resets it to null.
    delete info;
    EXPECT_EQ(CGlobalUserInfo::instance, nullptr) << "cleared by the instance it named";
}

TEST(GlobalUserInfo, SocietyToWornTitleCopiesAsOneBlockFromTheUserRecord)
{
    tagUserData record;
    std::memset(&record, 0, sizeof record);
    record.societyId = 77;
    // Writes the name into the 11-unit field at that offset of the record.
    storeFieldText(record, offsetof(tagUserData, societyName), 11, u"青枰社");
    record.societyRole = 5;
    record.dan = 4;
    record.gold = 1000;
    record.silver = 2000;
    record.titleBits = 0x20000;
    record.wornTitle = 17;

    CGlobalUserInfo info;
    // Bytes from the start of societyId up to and including one byte at wornTitle. The copy into
    // the global record relies on tagGlobalUserData holding these fields in the same order and
    // sizes as tagUserData.
    constexpr size_t span = offsetof(tagUserData, wornTitle) + 1 - offsetof(tagUserData, societyId);
    std::memcpy(&info.user().societyId, reinterpret_cast<const uint8_t*>(&record) + offsetof(tagUserData, societyId),
                span);
    const tagGlobalUserData& user = info.user();
    EXPECT_EQ(user.societyId, 77u);
    EXPECT_EQ(boundedText(user.societyName, 11), u"青枰社");
    EXPECT_EQ(user.societyRole, 5);
    EXPECT_EQ(user.dan, 4);
    EXPECT_EQ(user.gold, 1000u);
    EXPECT_EQ(user.silver, 2000u);
    EXPECT_EQ(user.titleBits, 0x20000u);
    EXPECT_EQ(user.wornTitle, 17);
}

} // namespace
