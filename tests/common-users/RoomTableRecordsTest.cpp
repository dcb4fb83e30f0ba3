// The table user record the room writes for its windows: what a window reads
// back, and the two texts it carries.

#include "common/RoomTableRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

tagUserData sampleUser()
{
    tagUserData user{};
    user.userId = 4711;
    const std::u16string nick = u"棋手甲";
    std::memcpy(user.nickname, nick.data(), nick.size() * 2);
    const std::u16string sign = u"签名";
    std::memcpy(user.signature, sign.data(), sign.size() * 2);
    user.faceId = 7;
    user.dan = 5;
    user.tableId = 3;
    user.chairId = 1;
    for (uint16_t& t : user.watchedTables) t = 0xFFFF;
    user.watchedTables[1] = 9;
    user.userStatus = 2;
    user.statusAction = 6;
    user.userValue = 0x11;
    return user;
}

TEST(TableUserRecord, ReadsBackWhatTheRoomWrote)
{
    const tagUserData user = sampleUser();
    const std::vector<uint8_t> body = buildTableUserRecord(user, 1);
    // Head, then only the nickname item (4 + 8 bytes): no society, no signature.
    ASSERT_EQ(body.size(), sizeof(TableUserRecordHead) + 12);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[1 + 41], 6) << "the watch action sits in the byte the room message does not read";

    tagUserData back{};
    uint8_t relation = 0;
    ASSERT_TRUE(readTableUserRecord(body.data(), body.size(), back, relation));
    EXPECT_EQ(relation, 1);
    EXPECT_EQ(back.userId, 4711u);
    char16_t nickname[11];
    std::memcpy(nickname, back.nickname, sizeof nickname); // the packed field may sit unaligned
    EXPECT_EQ(std::u16string(nickname), u"棋手甲");
    EXPECT_EQ(+back.signature[0], 0);
    EXPECT_EQ(+back.tableId, 3);
    EXPECT_EQ(+back.watchedTables[1], 9);
    EXPECT_EQ(+back.watchedChairs[0], 0xFFFF);
    EXPECT_EQ(+back.statusAction, 6);
    EXPECT_EQ(+back.userValue, 0x11u);
    EXPECT_EQ(+back.gender, 0) << "face 7 is a girl's picture";

    EXPECT_FALSE(readTableUserRecord(body.data(), sizeof(TableUserRecordHead) - 1, back, relation));
}

} // namespace
