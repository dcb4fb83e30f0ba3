// The society chat's state without drawing: the address that lets the chat
// connect and the sender block the player's records carry.

#include "features/society/SocietyChat.h"

#include "common/CGlobalUserInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each case sets both parts of the address. The chat counts as having an address only when the
// host is non-empty and the port is non-zero. The getters still return exactly what was set even
// when it does not count, so an empty host with port 10355 reports 10355.
TEST(SocietyChat, ConnectsOnlyWithBothHostAndPort)
{
    struct Case {
        const char* host;
        uint16_t port;
        bool connects;
    };
    const Case cases[] = {{"", 0, false}, {"", 10355, false}, {"127.0.0.1", 0, false}, {"127.0.0.1", 10355, true}};
    for (const Case& c : cases) {
        SocietyChat chat;
        chat.setChatAddress(c.host, c.port);
        EXPECT_EQ(chat.hasAddress(), c.connects) << "'" << c.host << "':" << c.port;
        EXPECT_EQ(chat.getChatHost(), c.host);
        EXPECT_EQ(chat.getChatPort(), c.port);
    }
    // A chat whose address was never set must report none.
    SocietyChat unset;
    EXPECT_FALSE(unset.hasAddress()) << "a panel outside the plaza has no chat";
}

TEST(SocietyChat, TheOwnSenderIsTheLoggedOnPlayerAndZeroWithoutOne)
{
    // The global instance is swapped for this test and put back at the end. Only EXPECT macros run
    // in between, so a failing check never skips the restore and later tests see the original
    // pointer.
    CGlobalUserInfo* const saved = CGlobalUserInfo::instance;
    CGlobalUserInfo::instance = nullptr;
    const tagSocietyChatSender none = SocietyChat::ownChatSender();
    const tagSocietyChatSender zero{};
    // The whole returned struct is compared byte by byte with a value-initialised one, so any
    // field left unset by ownChatSender shows up here.
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof none), 0) << "no user: every byte zero, nothing uninitialised";

    CGlobalUserInfo info;
    CGlobalUserInfo::instance = &info;
    tagGlobalUserData& user = info.user();
    user.userId = 77;
    user.societyId = 12;
    user.societyRole = 2;
    user.memberLevel = 3;
    user.faceId = 5;
    user.customFaceVersion = 9;
    // sizeof of the literal is six bytes: the two characters plus the terminating zero unit. The
    // terminator is what lets the read-back at the end stop.
    std::memcpy(user.nickname, u"棋手", sizeof(u"棋手"));
    const tagSocietyChatSender sender = SocietyChat::ownChatSender();
    EXPECT_EQ(sender.userId, 77u);
    EXPECT_EQ(sender.societyId, 12u);
    EXPECT_EQ(sender.role, 2);
    EXPECT_EQ(sender.memberLevel, 3);
    EXPECT_EQ(sender.faceId, 5);
    EXPECT_EQ(sender.customFaceVersion, 9u);
    // Eleven units are copied out of the sender's nickname. The u16string constructor then stops
    // at the first zero unit, so the copied terminator must fall within those eleven.
    char16_t nickname[11];
    std::memcpy(nickname, sender.nickname, sizeof nickname);
    EXPECT_EQ(std::u16string(nickname), u"棋手");
    CGlobalUserInfo::instance = saved;
}

} // namespace
