// The profile's requests without widgets: one own-profile change at a time
// on the injected clock, the refusal told to the view and nothing sent, and
// nothing at all before a player is logged in.

#include "features/profile/ProfileRequests.h"

#include "common/CGlobalUserInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One captured send, as the sender lambda receives it.
struct Sent {
    uint16_t mainCommand;
    uint16_t subCommand;
    std::vector<uint8_t> body;
};

class ProfileRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can restore the global instance for whatever runs after this test.
        previous = CGlobalUserInfo::instance;
        user.user().userId = 1001;
        CGlobalUserInfo::instance = &user;
        // The sender accepts every send and records it, so a refusal can only come from
        // ProfileRequests itself.
        requests.setSender([this](uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(payload);
            sent.push_back({mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + size)});
            return true;
        });
        // The clock reads the member, so a test moves time by adding to clock.
        requests.setClock([this] { return clock; });
        requests.setBusyNotice([this](const std::u16string& text) { notices.push_back(text); });
    }
    void TearDown() override { CGlobalUserInfo::instance = previous; }

    CGlobalUserInfo user;
    CGlobalUserInfo* previous = nullptr;
    ProfileRequests requests;
    std::vector<Sent> sent;
    std::vector<std::u16string> notices;
    double clock = 100;
};

TEST_F(ProfileRequestsTest, EachChangeWaitsAloneUntilItsMinuteIsUp)
{
    const struct {
        const char* name;
        bool (*start)(ProfileRequests&);
        uint16_t sub;
        PendingProfileChange::Operation operation;
    } cases[] = {
        {"password", [](ProfileRequests& r) { return r.changePassword(u"NEW", u"OLD"); }, 101,
         PendingProfileChange::kPassword},
        {"signature", [](ProfileRequests& r) { return r.changeSignature(u"签名"); }, 102,
         PendingProfileChange::kSignature},
        {"game name", [](ProfileRequests& r) { return r.changeGameName(u"新名"); }, 304,
         PendingProfileChange::kGameName},
        {"phone", [](ProfileRequests& r) { return r.bindPhone(u"13812345678", u"D"); }, 432,
         PendingProfileChange::kPhone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves a signature change pending, so each case starts from a cleared
        // one.
        requests.pending().clear();
        sent.clear();
        notices.clear();
        // The clock is not reset between cases; it only grows, by 60 per case from the starting
        // 100.
        ASSERT_TRUE(c.start(requests));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].mainCommand, 3);
        EXPECT_EQ(sent[0].subCommand, c.sub);
        uint32_t own = 0;
        // Every body starts with the player's 32-bit id, 1001 here.
        std::memcpy(&own, sent[0].body.data(), sizeof own);
        EXPECT_EQ(own, 1001u);
        EXPECT_EQ(requests.pending().operation(), c.operation);

        // Another change while this one waits: refused, told, not sent.
        clock += 59; // of its 60 seconds
        EXPECT_FALSE(requests.changeSignature(u"再改"));
        EXPECT_EQ(sent.size(), 1u);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], u"上一次修改尚未完成，请稍候！");
        EXPECT_EQ(requests.pending().operation(), c.operation);

        // A minute after it began the old change is dropped and the new one goes.
        clock += 1;
        EXPECT_TRUE(requests.changeSignature(u"再改"));
        EXPECT_EQ(sent.size(), 2u);
        EXPECT_EQ(requests.pending().operation(), PendingProfileChange::kSignature);
    }
}

TEST_F(ProfileRequestsTest, NothingGoesOutBeforeAPlayerIsLoggedIn)
{
    // No logged-in player: none of the calls below may send, notify or leave a pending change.
    CGlobalUserInfo::instance = nullptr;
    EXPECT_FALSE(requests.changePassword(u"NEW", u"OLD"));
    EXPECT_FALSE(requests.changeGameName(u"新名"));
    requests.sendPair(102, 42);
    requests.sendMessage(42, u"你好");
    requests.chooseStockFace(3);
    requests.queryTitleDays(2);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(requests.pending().operation(), PendingProfileChange::kNone);
}

} // namespace
