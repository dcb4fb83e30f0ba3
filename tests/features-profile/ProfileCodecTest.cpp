// The profile's requests byte by byte, the public profile's place in the
// user record, and the size rules of the replies.

#include "ProfileFixture.h"

#include "widgets/PopupLayer.h"

#include "features/profile/RelationshipListControl.h"

#include <functional>

using namespace profiletest;

namespace {

// memcpy reads the four bytes at any offset, aligned or not, and yields them in host byte order;
// the ids in the bodies below are compared this way, for example kOwnId at offset 0.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Hands boundedText a limit of `units` 16-bit units starting at byte `at`, so (4, 33) reads the
// 33-unit field that follows a four-byte id.
std::u16string textAt(const std::vector<uint8_t>& bytes, size_t at, size_t units)
{
    return boundedText(bytes.data() + at, units);
}

} // namespace

// Each case calls one sender and must leave exactly one recorded request with the given main and
// sub command, body size and fields. The shown user is first set to another record with id 777,
// which is why the presents request and the message carry 777 as their other id.
TEST_F(ProfileTest, EveryRequestHasItsCommandSizeAndFields)
{
    panel->setUserData(false, [] {
        static tagUserData other{};
        other.userId = 777;
        return &other;
    }());
    const std::u16string d1 = u"0123456789ABCDEF0123456789ABCDEF";
    const std::u16string d2 = u"FEDCBA9876543210FEDCBA9876543210";
    struct Case {
        const char* name;
        std::function<void()> send;
        uint16_t main;
        uint16_t sub;
        size_t size;
        std::function<void(const std::vector<uint8_t>&)> fields;
    };
    const auto ownFirst = [](const std::vector<uint8_t>& b) { EXPECT_EQ(u32At(b, 0), kOwnId); };
    // Builds a checker for eight-byte bodies: the player's id at byte 0, then the other user's id
    // at byte 4.
    const auto pairOf = [](uint32_t other) {
        return [other](const std::vector<uint8_t>& b) {
            EXPECT_EQ(u32At(b, 0), kOwnId);
            EXPECT_EQ(u32At(b, 4), other);
        };
    };
    const Case cases[] = {
        {"friends", [&] { panel->requestFriends(); }, 17, 100, 4, ownFirst},
        {"requests", [&] { panel->requestFriendRequests(); }, 17, 101, 4, ownFirst},
        {"ask friendship", [&] { panel->requests().requestFriendship(42); }, 17, 102, 8, pairOf(42)},
        {"accept", [&] { panel->onAcceptFriend(43); }, 17, 103, 8, pairOf(43)},
        {"refuse", [&] { panel->onRefuseFriend(44); }, 17, 104, 8, pairOf(44)},
        {"remove friend", [&] { panel->onRemoveFriendConfirmed(45, PopupLayer::kResultYes); }, 17, 105, 8, pairOf(45)},
        {"blacklist", [&] { panel->requestBlacklist(); }, 17, 106, 4, ownFirst},
        {"leave blacklist", [&] { panel->onRemoveBlacklist(46); }, 17, 108, 8, pairOf(46)},
        {"present mark", [&] { panel->requestPresentMark(); }, 17, 109, 4, ownFirst},
        {"presents of the shown user", [&] { panel->requestPresents(); }, 17, 110, 8, pairOf(777)},
        {"password", [&] { panel->requests().changePassword(d1, d2); }, 3, 101, 136,
         [&](const std::vector<uint8_t>& b) {
             // 136 bytes = 4 for the id + 2 fields × 33 units × 2 bytes, so the second digest
             // starts at 4 + 66 = 70.
             EXPECT_EQ(u32At(b, 0), kOwnId);
             EXPECT_EQ(textAt(b, 4, 33), d1);
             EXPECT_EQ(textAt(b, 70, 33), d2);
         }},
        {"signature", [&] { panel->requests().changeSignature(u"你好abc"); }, 3, 102, 2 * 5 + 6,
         [](const std::vector<uint8_t>& b) {
             // The size 2 * 5 + 6 is 16: a four-byte id, then six units, which are the five
             // characters plus one zero unit at bytes 14 and 15.
             EXPECT_EQ(u32At(b, 0), kOwnId);
             EXPECT_EQ(textAt(b, 4, 6), u"你好abc");
             EXPECT_EQ(b[14] | b[15], 0) << "terminated";
         }},
        {"stock face", [&] { panel->requests().chooseStockFace(7); }, 3, 201, 6,
         [](const std::vector<uint8_t>& b) {
             // Here the 16-bit face number comes first, low byte first, and the id follows at byte
             // 2, for 6 bytes in all.
             EXPECT_EQ(b[0] | (b[1] << 8), 7);
             EXPECT_EQ(u32At(b, 2), kOwnId);
         }},
        {"game name", [&] { panel->requests().changeGameName(u"新名字"); }, 3, 304, 26,
         [](const std::vector<uint8_t>& b) {
             EXPECT_EQ(u32At(b, 0), kOwnId);
             EXPECT_EQ(textAt(b, 4, 11), u"新名字");
         }},
        {"wear title", [&] { panel->wearTitle(9); }, 3, 350, 5,
         [](const std::vector<uint8_t>& b) {
             EXPECT_EQ(u32At(b, 0), kOwnId);
             EXPECT_EQ(b[4], 9);
         }},
        {"title days", [&] { panel->requests().queryTitleDays(3); }, 3, 351, 5,
         [](const std::vector<uint8_t>& b) { EXPECT_EQ(b[4], 3); }},
        {"user info", [&] { panel->onShowUserInfo(888); }, 3, 355, 4,
         [](const std::vector<uint8_t>& b) { EXPECT_EQ(u32At(b, 0), 888u); }},
        {"phone state", [&] { panel->requestPhoneBinding(); }, 3, 430, 4, ownFirst},
        {"bind phone", [&] { panel->requests().bindPhone(u"13812345678", d1); }, 3, 432, 94,
         [&](const std::vector<uint8_t>& b) {
             // 94 bytes = 4 for the id + a 12-unit number (24 bytes, ending at 28) + a 33-unit
             // digest (66 bytes).
             EXPECT_EQ(u32At(b, 0), kOwnId);
             EXPECT_EQ(textAt(b, 4, 12), u"13812345678");
             EXPECT_EQ(textAt(b, 28, 33), d1);
         }},
        {"message", [&] { panel->requests().sendMessage(panel->getShownUser().userId, u"你好"); }, 7, 112, 213,
         [](const std::vector<uint8_t>& b) {
             // 213 bytes = 1 leading byte + three four-byte ids (the recipient 777, the sender,
             // then zero) + a 100-unit text starting at byte 13.
             EXPECT_EQ(b[0], 2);
             EXPECT_EQ(u32At(b, 1), 777u);
             EXPECT_EQ(u32At(b, 5), kOwnId);
             EXPECT_EQ(u32At(b, 9), 0u);
             EXPECT_EQ(textAt(b, 13, 100), u"你好");
         }},
    };
    for (const Case& c : cases) {
        plaza.sent.clear();
        c.send();
        // ASSERT ends the test before front() could be read on an empty list.
        ASSERT_EQ(plaza.sent.size(), 1u) << c.name;
        const ProfileRequest& sent = plaza.sent.front();
        EXPECT_EQ(sent.mainCommand, c.main) << c.name;
        EXPECT_EQ(sent.subCommand, c.sub) << c.name;
        // A wrong size ends the test before the field checks, which would otherwise read past the
        // end of the body.
        ASSERT_EQ(sent.body.size(), c.size) << c.name;
        c.fields(sent.body);
        // The own-profile changes wait one at a time; let the next one start.
        panel->onUserMessage(901, std::vector<uint8_t>(4).data(), 4);
    }
}

TEST_F(ProfileTest, ThePublicProfileShiftsByOneByteAfterTheSocietyName)
{
    // Each reply byte holds its position plus one, so a record byte shows which reply byte it came
    // from. The offsets used stay below 255, so none of them wrap.
    std::vector<uint8_t> reply(kPublicProfileSize);
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = uint8_t(i + 1);
    const tagUserData record = userDataFromPublicProfile(reply.data());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    struct Case {
        size_t recordOffset;
        int replyOffset; // -1: zero
    };
    // Record bytes 0 to 127 match the reply at the same offset, and byte 128 is zero. From 129 to
    // 194 each record byte takes the reply byte one earlier, so record byte 129 holds reply[128],
    // whose value is 129. Bytes 195 and 228 stay zero.
    const Case cases[] = {
        {0, 0},     {4, 4},     {101, 101}, {127, 127}, {128, -1}, {129, 128},
        {130, 129}, {138, 137}, {193, 192}, {194, 193}, {195, -1}, {228, -1},
    };
    for (const Case& c : cases) {
        const uint8_t expected = c.replyOffset < 0 ? 0 : reply[size_t(c.replyOffset)];
        EXPECT_EQ(bytes[c.recordOffset], expected) << "record byte " << c.recordOffset;
    }
    EXPECT_EQ(offsetof(tagUserData, dan), 129u);
    EXPECT_EQ(offsetof(tagUserData, wornTitle), 194u);
}

TEST_F(ProfileTest, RepliesOfTheWrongSizeChangeNothing)
{
    // Every byte is 0x11, so any reply the panel accepts carries non-zero data.
    const std::vector<uint8_t> bytes(400, 0x11);
    struct Case {
        bool relation;
        uint16_t sub;
        uint16_t size;
        bool taken;
    };
    // relation picks the 17 handler, otherwise the 3 handler, and taken is the bool it must
    // return. For 17/100 only 38 bytes and an empty body are taken; 17/120 takes 4 bytes but not
    // 3, and an unknown sub such as 999 is refused.
    const Case cases[] = {
        {true, 100, 37, false},   {true, 100, 39, false}, {true, 100, 38, true},   {true, 100, 0, true},
        {true, 101, 75, false},   {true, 103, 37, false}, {true, 104, 9, false},   {true, 105, 7, false},
        {true, 107, 39, false},   {true, 109, 2, false},  {true, 110, 62, false},  {true, 111, 19, false},
        {true, 120, 3, false},    {true, 120, 4, true},   {true, 999, 4, false},   {false, 200, 5, false},
        {false, 301, 3, false},   {false, 350, 6, false}, {false, 351, 7, true},   {false, 355, 193, false},
        {false, 355, 195, false}, {false, 400, 7, false}, {false, 431, 24, false}, {false, 439, 5, false},
        {false, 900, 7, false},   {false, 901, 3, false}, {false, 310, 4, false},
    };
    for (const Case& c : cases) {
        const bool taken = c.relation ? panel->onRelationMessage(c.sub, bytes.data(), c.size)
                                      : panel->onUserMessage(c.sub, bytes.data(), c.size);
        EXPECT_EQ(taken, c.taken) << (c.relation ? "17/" : "3/") << c.sub << " of " << c.size;
    }
    // The 38-byte reply added one row, and the empty 17/100 reply that came after it left that row
    // in place.
    EXPECT_EQ(panel->widgets().friendList->getItemCount(), 1) << "only the whole 38-byte record";
    EXPECT_TRUE(panel->isShowingSelf()) << "no profile from a cut 355";
    // The unary plus passes a plain value, so EXPECT_EQ, which takes references, does not bind to
    // the record's field itself.
    EXPECT_EQ(+panel->getShownUser().userId, kOwnId);
}
