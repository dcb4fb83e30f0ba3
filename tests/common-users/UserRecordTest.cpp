// Layouts of the user records (the static_asserts in the headers hold the
// offsets) and the bounded reading of their fixed texts.

#include "common/BoundedText.h"
#include "common/UserRecordUpdates.h"
#include "common/tagUserData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(UserRecordText, FieldsWithoutTerminatorStopAtTheirEnd)
{
    tagUserData record;
    // Zeroing the record means only what the test writes is set.
    std::memset(&record, 0, sizeof record);
    // Eleven units and no terminator, followed by a face id that must not
    // become part of the name.
    for (int i = 0; i < 11; ++i) record.nickname[i] = u'a' + i;
    record.faceId = u'Z';
    // The third argument is the field's capacity in UTF-16 units; reading stops there when no zero
    // unit comes first.
    EXPECT_EQ(fieldText(record, offsetof(tagUserData, nickname), 11), u"abcdefghijk");

    // The signature sits at an odd offset.
    storeFieldText(record, offsetof(tagUserData, signature), 32, u"一句话");
    EXPECT_EQ(fieldText(record, offsetof(tagUserData, signature), 32), u"一句话");
    // privilegeRank was zeroed by the memset, so still reading 0 shows the 32-unit store left it
    // untouched.
    EXPECT_EQ(+record.privilegeRank, 0) << "the store keeps inside the field";

    // Storing cuts to the field and always terminates.
    storeFieldText(record, offsetof(tagUserData, societyName), 11, u"0123456789ABCDEF");
    // Sixteen units into an 11-unit field: one unit goes to the terminator, so ten remain,
    // 0123456789.
    EXPECT_EQ(fieldText(record, offsetof(tagUserData, societyName), 11), u"0123456789");
}

TEST(UserRecordText, NicknameComparisonIsExactAndBounded)
{
    tagUserData record;
    std::memset(&record, 0, sizeof record);
    storeFieldText(record, offsetof(tagUserData, nickname), 11, u"Player");
    const struct {
        const char16_t* wanted;
        bool equal;
    } cases[] = {
        {u"Player", true}, {u"player", false}, {u"Play", false}, {u"Player1", false}, {u"", false}, {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nicknameEquals(record, c.wanted), c.equal) << (c.wanted ? "text" : "null");
    }
    // A full field without terminator matches only its eleven units.
    for (int i = 0; i < 11; ++i) record.nickname[i] = u'x';
    EXPECT_TRUE(nicknameEquals(record, u"xxxxxxxxxxx"));
    // Twelve units fail because the field holds at most eleven.
    EXPECT_FALSE(nicknameEquals(record, u"xxxxxxxxxxxx"));
}

TEST(UserRecordBlocks, ScoreAndStatusMapOntoTheRecord)
{
    tagUserData record;
    // Filling with 0x11 marks every byte, so a field outside the score block still reads
    // 0x11111111 afterwards.
    std::memset(&record, 0x11, sizeof record);
    tagUserScore score;
    std::memset(&score, 0, sizeof score);
    score.dan = 7;
    score.trophies = 1;
    score.wealth = 6;
    score.gold = 7000;
    score.silver = 8000;
    score.wins = 9;
    score.betEarnings = 14;
    applyScore(record, score);
    // Unary plus promotes narrow fields to int so gtest prints them as numbers.
    EXPECT_EQ(+record.dan, 7);
    EXPECT_EQ(+record.trophies, 1u);
    EXPECT_EQ(+record.wealth, 6u);
    EXPECT_EQ(+record.gold, 7000u);
    EXPECT_EQ(+record.silver, 8000u);
    EXPECT_EQ(+record.wins, 9u);
    EXPECT_EQ(+record.betEarnings, 14u);
    EXPECT_EQ(+record.extraCounter, 0x11111111u) << "outside the block";
    const tagUserScore readBack = scoreOf(record);
    // scoreOf must rebuild exactly the bytes applyScore took from the block.
    EXPECT_EQ(0, std::memcmp(&score, &readBack, sizeof score));

    tagUserStatus status;
    std::memset(&status, 0, sizeof status);
    status.deviceType = 8;
    status.tableId = 12;
    status.chairId = 3;
    status.watchedTables[4] = 40;
    status.watchedChairs[0] = 2;
    status.userStatus = 4;
    status.statusAction = 6;
    record.deviceType = 3;
    record.userValue = 0xABCD;
    // Taken before applyStatus, so it holds the device type 3 and user value set just above.
    const tagUserOldStatus before = oldStatusOf(record);
    EXPECT_EQ(+before.status.deviceType, 3);
    EXPECT_EQ(+before.userValue, 0xABCDu);
    applyStatus(record, status);
    // The status block carries device type 8, yet the record keeps 3.
    EXPECT_EQ(+record.deviceType, 3) << "the device type is not applied";
    EXPECT_EQ(+record.tableId, 12);
    EXPECT_EQ(+record.chairId, 3);
    EXPECT_EQ(+record.watchedTables[4], 40);
    EXPECT_EQ(+record.watchedChairs[0], 2);
    EXPECT_EQ(+record.userStatus, 4);
    EXPECT_EQ(+record.statusAction, 6);
    EXPECT_EQ(+record.extraByte, 0x11) << "outside the block";
}

} // namespace
