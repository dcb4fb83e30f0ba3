// What the profile does with each reply: relations and their badges, the
// present given, the avatar, the extended data, the phone binding, the
// balances and the public profile.

#include "ProfileFixture.h"

#include "tests/support/ScreenAssertions.h"

#include "common/ResourceManager.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/RelationshipListControl.h"

#include <cstdlib>
#include <limits>

using namespace profiletest;

namespace {

// Notes the users whose custom face is queued; the face test installs it through
// setPlazaRequester, apart from plaza.
struct FaceRecordingPlaza : ProfilePlaza {
    std::vector<uint32_t> faces;
    void queueCustomFaceRequest(uint32_t userId) override { faces.push_back(userId); }
};

// The reply is the record's first kPublicProfileHead bytes, then the bytes from kPublicProfileHead
// + 1 up to kPublicProfileSize + 1. The byte at kPublicProfileHead is skipped, so the reply is
// kPublicProfileSize bytes long.
std::vector<uint8_t> publicProfile(uint32_t userId, const std::u16string& name, uint32_t experience)
{
    tagUserData record{};
    record.userId = userId;
    storeBoundedText(record.nickname, 11, name);
    record.experience = experience;
    record.wins = 12;
    record.losses = 3;
    record.draws = 1;
    record.charm = 40;
    record.gold = 999;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    std::vector<uint8_t> reply(bytes, bytes + kPublicProfileHead);
    reply.insert(reply.end(), bytes + kPublicProfileHead + 1, bytes + kPublicProfileSize + 1);
    return reply;
}

} // namespace

TEST_F(ProfileTest, FriendRequestsDriveTheBadgesAndAnAcceptanceMovesThePair)
{
    // The own request taken: the plaza says so, over the panel.
    cocos2d::Node* plazaNode = cocos2d::Node::create();
    // With the panel under plazaNode, the test can tell a toast on the parent from one on the
    // panel itself.
    plazaNode->addChild(panel);
    ASSERT_TRUE(relationReply(102, {}));
    EXPECT_EQ(panel->getLastToast(), u"申请成功！");
    ASSERT_NE(qptest::findLabel(plazaNode, "申请成功！"), nullptr);
    EXPECT_EQ(qptest::findLabel(panel, "申请成功！"), nullptr) << "on the plaza, not on the panel";
    // Detached again so the rest of the test runs on the bare panel.
    panel->removeFromParent();

    ASSERT_TRUE(relationReply(101, bytesOf(relation(77, kOwnId, 1))));
    EXPECT_TRUE(plaza.friendNotice);
    EXPECT_TRUE(panel->isFriendNoticeShown());
    ASSERT_TRUE(relationReply(101, {}));
    EXPECT_FALSE(plaza.friendNotice) << "an empty list clears the badges";
    panel->requestFriendRequests(); // asks again with the list emptied

    ASSERT_TRUE(relationReply(101, bytesOf(relation(77, kOwnId, 1))));
    ASSERT_TRUE(relationReply(101, bytesOf(relation(kOwnId, 78, 2))));
    ASSERT_EQ(panel->widgets().requestList->getItemCount(), 2);
    // The acceptance names the pair the other way round.
    ASSERT_TRUE(relationReply(103, bytesOf(relation(kOwnId, 77, 3))));
    EXPECT_EQ(panel->widgets().requestList->getItemCount(), 1);
    EXPECT_TRUE(panel->widgets().friendList->containsUser(77));
    // After the 103 acceptance the list holds one 77. The 107 blacklisting and the 108 removal
    // each add one more, which gives the three entries checked below.
    EXPECT_EQ(plaza.refreshedRoomUsers, std::vector<uint32_t>{77}) << "the other user, not the player";
    EXPECT_TRUE(plaza.friendNotice) << "one request still waits";

    // Reply 104 with the pair 78 and own id takes out the request left from the earlier 101 reply
    // with kOwnId first and 78 second.
    ASSERT_TRUE(relationReply(104, bytesOf(RelationPairRequest{78, kOwnId})));
    EXPECT_EQ(panel->widgets().requestList->getItemCount(), 0);
    EXPECT_FALSE(plaza.friendNotice);

    // Blacklisting a friend moves him; leaving the blacklist refreshes user 2.
    ASSERT_TRUE(relationReply(107, bytesOf(relation(77, kOwnId, 0))));
    EXPECT_FALSE(panel->isFriend(77));
    EXPECT_TRUE(panel->isBlacklisted(77));
    ASSERT_TRUE(relationReply(108, bytesOf(RelationPairRequest{kOwnId, 77})));
    EXPECT_FALSE(panel->isBlacklisted(77));
    EXPECT_EQ(plaza.refreshedRoomUsers, (std::vector<uint32_t>{77, 77, 77}));

    // A one-byte body; 1 raises the present badge and 0 lowers it.
    ASSERT_TRUE(relationReply(109, {1}));
    EXPECT_TRUE(plaza.presentNotice);
    ASSERT_TRUE(relationReply(109, {0}));
    EXPECT_FALSE(plaza.presentNotice);
}

TEST_F(ProfileTest, APresentGivenTakesTheItemsAndCountsWithoutWrapping)
{
    tagUserData receiver{};
    receiver.userId = 90;
    // Five below the maximum, so the charm added by the reply would wrap if it were not held at
    // the top.
    receiver.charm = std::numeric_limits<uint32_t>::max() - 5;
    panel->setUserData(false, &receiver);
    user.user().wealth = std::numeric_limits<uint32_t>::max() - 1;

    ASSERT_TRUE(relationReply(111, bytesOf(PresentGivenReply{0, 90, 12, 3, 10, 7})));
    EXPECT_EQ(panel->getLastToast(), u"赠送成功！");
    EXPECT_EQ(plaza.consumed, (std::vector<std::pair<uint16_t, uint16_t>>{{12, 3}}));
    // Wealth started one below the maximum; the sum is expected to stop at the uint32 maximum and
    // not wrap past it.
    EXPECT_EQ(user.user().wealth, std::numeric_limits<uint32_t>::max());
    // The unary plus makes EXPECT_EQ take the field as a value, not bind a reference to it.
    EXPECT_EQ(+panel->getShownUser().charm, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(plaza.awards, (std::vector<std::pair<uint32_t, uint32_t>>{{0x02010007, 7}}));

    // No wealth, no award; another receiver's charm is not the shown one's.
    ASSERT_TRUE(relationReply(111, bytesOf(PresentGivenReply{0, 91, 12, 1, 10, 0})));
    EXPECT_EQ(plaza.awards.size(), 1u);
    EXPECT_EQ(+panel->getShownUser().charm, std::numeric_limits<uint32_t>::max());
}

TEST_F(ProfileTest, AFailureTextIsBoundedByTheBody)
{
    std::vector<uint8_t> body;
    // A zero first word, then the text, which ends at the body's end and not at a terminator.
    put32(body, 0);
    putText(body, u"不行");
    body.push_back('x'); // an odd last byte is no character
    ASSERT_TRUE(relationReply(120, body));
    EXPECT_EQ(panel->getLastMessage(), u"不行");
    // A body of only the zero word carries no text, so the fixed failure message shows.
    ASSERT_TRUE(relationReply(120, std::vector<uint8_t>(4)));
    EXPECT_EQ(panel->getLastMessage(), u"操作失败!");
}

TEST_F(ProfileTest, AStockFaceReplacesTheAvatarAndACustomFaceIsAskedFor)
{
    FaceRecordingPlaza faces;
    // The custom-face request goes through this requester rather than through plaza, so a separate
    // recorder catches it.
    ResourceManager::getInstance()->setPlazaRequester(&faces);
    tagGlobalUserData& own = user.user();
    own.customFaceVersion = 3;
    own.customFace.length = 10;
    own.customFace.image[5] = 0xAA;
    plaza.roomShown = true;
    plaza.roomOwn.customFaceVersion = 3;

    // Face 7 with version 0: the stock face replaces the custom one, whose length and image bytes
    // are zeroed both in the player's data and in the room's record.
    ASSERT_TRUE(userReply(200, bytesOf(FaceChangedReply{7, 0})));
    EXPECT_EQ(own.faceId, 7);
    EXPECT_EQ(own.customFaceVersion, 0u);
    EXPECT_EQ(own.gender, 0) << "faces from 6 on are girls";
    EXPECT_EQ(own.customFace.length, 0u);
    EXPECT_EQ(own.customFace.image[5], 0);
    EXPECT_EQ(+plaza.roomOwn.faceId, 7);
    EXPECT_EQ(+plaza.roomOwn.customFaceVersion, 0u);
    EXPECT_EQ(+panel->getShownUser().faceId, 7);
    ASSERT_TRUE(userReply(200, bytesOf(FaceChangedReply{2, 0})));
    EXPECT_EQ(own.gender, 1);

    // A nonzero version keeps the stock face id sent, stores 41 and queues one custom-face
    // request, for the player's own id.
    ASSERT_TRUE(userReply(200, bytesOf(FaceChangedReply{2, 41})));
    EXPECT_EQ(own.customFaceVersion, 41u);
    EXPECT_EQ(faces.faces, std::vector<uint32_t>{kOwnId});
    // Cleared because faces lives on this stack frame and would dangle after the test.
    ResourceManager::getInstance()->setPlazaRequester(nullptr);
}

TEST_F(ProfileTest, TheExtendedTextStopsAtItsItemAndItsField)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> items;
        std::u16string text;
    };
    std::vector<uint8_t> full; // 64 bytes, no terminator
    // Each item is a 16-bit byte count, then a 16-bit type, then that many bytes, low byte first
    // as the literal vectors show. Type 5 holds the text.
    put16(full, 64);
    put16(full, 5);
    for (int i = 0; i < 32; ++i) put16(full, u'a' + i % 26);
    // 72 bytes are 36 characters, and only the first 32 fit the field.
    std::vector<uint8_t> longer = {72, 0, 5, 0};
    for (int i = 0; i < 36; ++i) put16(longer, u'z');
    // It claims 40 bytes where only 4 follow, so the item is dropped and the earlier text stays.
    std::vector<uint8_t> pastTheEnd = {40, 0, 5, 0, 'a', 0, 'b', 0};
    std::vector<uint8_t> skipped = {4, 0, 9, 0, 1, 2, 3, 4, 4, 0, 5, 0, 'o', 0, 'k', 0};
    std::vector<uint8_t> empty = {0, 0, 5, 0};
    const Case cases[] = {
        {"a whole field", full, u"abcdefghijklmnopqrstuvwxyzabcdef"},
        {"longer than the field", longer, std::u16string(32, u'z')},
        {"an item past the body", pastTheEnd, u"(kept)"},
        {"other types are skipped", skipped, u"ok"},
        {"an empty item", empty, u""},
    };
    for (const Case& c : cases) {
        // Reset on every pass so that "(kept)" shows when a case leaves the text alone.
        user.extendedText = u"(kept)";
        std::vector<uint8_t> body;
        // The leading word must come through unchanged whatever items follow.
        put32(body, 0x01020304);
        body.insert(body.end(), c.items.begin(), c.items.end());
        ASSERT_TRUE(userReply(301, body)) << c.name;
        EXPECT_EQ(user.extendedValue, 0x01020304u) << c.name;
        EXPECT_EQ(user.extendedText, c.text) << c.name;
    }
}

TEST_F(ProfileTest, ThePhoneBindingShowsAMaskedNumber)
{
    // A first byte of 1 marks a bound phone; the number follows, and the body is padded with zeros
    // to the full reply size.
    std::vector<uint8_t> bound = {1};
    putText(bound, u"13812345678");
    bound.resize(sizeof(PhoneBindingReply), 0);
    ASSERT_TRUE(userReply(431, bound));
    // Of the 11 digits, the first 3 and the last 4 are kept and the middle 4 are masked.
    EXPECT_EQ(panel->getPhoneText(), u"138****5678");
    EXPECT_EQ(panel->getPhoneHint(), u"已绑定手机号");

    ASSERT_TRUE(userReply(431, std::vector<uint8_t>(sizeof(PhoneBindingReply), 0)));
    EXPECT_EQ(panel->getPhoneText(), u"未绑定手机号");
    EXPECT_EQ(panel->getPhoneHint(), u"绑定手机号是找回密码的唯一方式");
}

TEST_F(ProfileTest, BalancesReplaceThePlayersAndTheRoomsOwn)
{
    // Gives the handler a room record, so the balances are also expected in roomOwn.
    plaza.roomShown = true;
    std::vector<uint8_t> body;
    put32(body, 1234);
    put32(body, 56);
    ASSERT_TRUE(userReply(400, body));
    EXPECT_EQ(user.user().gold, 1234u);
    EXPECT_EQ(user.user().silver, 56u);
    // Gold and silver come from the body in that order: 1234, then 56.
    EXPECT_EQ(+plaza.roomOwn.gold, 1234u);
    EXPECT_EQ(+plaza.roomOwn.silver, 56u);
}

TEST_F(ProfileTest, APublicProfileOfAnotherUserHidesTheOwnButtonsAndClearsTheBadges)
{
    ASSERT_TRUE(relationReply(101, bytesOf(relation(77, kOwnId, 1))));
    ASSERT_TRUE(relationReply(109, {1}));
    ASSERT_TRUE(plaza.friendNotice && plaza.presentNotice);

    ASSERT_TRUE(userReply(355, publicProfile(321, u"路人", 100)));
    EXPECT_FALSE(panel->isShowingSelf());
    EXPECT_EQ(+panel->getShownUser().userId, 321u);
    EXPECT_EQ(+panel->getShownUser().wins, 12u);
    EXPECT_FALSE(plaza.friendNotice);
    EXPECT_FALSE(plaza.presentNotice);
    EXPECT_TRUE(panel->isVisible());

    // The own id updates the player's data and shows his own profile.
    user.user().societyRole = 5;
    ASSERT_TRUE(userReply(355, publicProfile(kOwnId, u"我自己", 300)));
    EXPECT_TRUE(panel->isShowingSelf());
    EXPECT_EQ(boundedText(user.user().nickname, 11), u"我自己");
    EXPECT_EQ(user.user().experience, 300u);
    // 999 is the gold written into the record by publicProfile, now copied into the player's data.
    EXPECT_EQ(user.user().gold, 999u);
    EXPECT_EQ(user.user().societyRole, 5) << "the reply has no society role";
}

TEST_F(ProfileTest, PresentsAreAppendedAndAWornTitleReloadsTheOwnProfile)
{
    tagUserPresentItem first{};
    first.propertyId = 30;
    first.giverId = 41;
    tagUserPresentItem second = first;
    // The second present differs only in its property id, which is AnonymousPresentId; both are
    // still listed.
    second.propertyId = AnonymousPresentId;
    std::vector<uint8_t> body = bytesOf(first);
    const std::vector<uint8_t> more = bytesOf(second);
    body.insert(body.end(), more.begin(), more.end());
    ASSERT_TRUE(relationReply(110, body));
    EXPECT_EQ(panel->widgets().presentList->getItemCount(), 2);

    tagUserData other{};
    other.userId = 90;
    // Another user is shown first, so the test sees the worn title switch the panel back to the
    // player.
    panel->setUserData(false, &other);
    user.user().wornTitle = 0;
    // Only bit 6 is set, so title 6 is the one the player holds.
    user.user().titleBits = 1u << 6;
    // Four zero bytes, then title 6.
    ASSERT_TRUE(userReply(350, {0, 0, 0, 0, 6}));
    EXPECT_EQ(user.user().wornTitle, 6);
    EXPECT_TRUE(panel->isShowingSelf());
    EXPECT_EQ(+panel->getShownUser().wornTitle, 6);
}
