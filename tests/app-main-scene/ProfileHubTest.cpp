// The profile behind the plaza, against the loopback plaza server: the
// friend badge from the requests list, the relations the room's users read,
// a public profile on screen and the balances the player sees.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CClientUserItem.h"
#include "engine/2d/Label.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/UserInfoPanel.h"
#include "tests/server/ProfileBehaviours.h"

#include <gtest/gtest.h>

using namespace plazahub;
namespace prof = ProfileBehaviours;

namespace {

class ProfileHub : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        ASSERT_NE(makePlaza(), nullptr);
        ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
        engine->step(125); // the plaza's greeting toast has gone
        profile = plaza->getUserInfoPanel();
        ASSERT_NE(profile, nullptr);
    }

    static prof::Profile someone(uint32_t userId, const std::u16string& name)
    {
        prof::Profile p;
        p.userId = userId;
        p.name = name;
        p.signature = u"一起下棋";
        p.memberLevel = 1;
        p.dan = 2;
        p.counters[0] = 7; // trophies
        p.counters[2] = 1250; // experience: level 5, 250/500
        p.counters[4] = 66; // charm
        p.counters[6] = 12; // wins
        p.counters[7] = 3;
        p.counters[8] = 1;
        p.counters[12] = 321; // gold
        p.counters[13] = 654; // silver
        return p;
    }

    bool drawn(const std::string& text)
    {
        cocos2d::Label* label = qptest::findLabel(scene, text);
        return label && qptest::textDrawn(*engine, label);
    }

    UserInfoPanel* profile = nullptr;
};

} // namespace

TEST_F(ProfileHub, TheRequestsListSetsAndClearsThePlazasFriendBadge)
{
    plazaServer.send(17, 101, prof::relation(9001, kOwnId, 1, u"求友"));
    ASSERT_TRUE(settle([&] { return plaza->getFriendNoticeFlag(); }));
    EXPECT_EQ(profile->getRequestList()->getItemCount(), 1);

    plazaServer.send(17, 101, {});
    ASSERT_TRUE(settle([&] { return !plaza->getFriendNoticeFlag(); }));
}

TEST_F(ProfileHub, FriendsAndTheBlacklistGiveTheRoomsUsersTheirRelation)
{
    CClientUserItem friendly;
    CClientUserItem ignored;
    tagUserData record{};
    record.userId = 8001;
    friendly.SetUserData(record);
    record.userId = 8002;
    ignored.SetUserData(record);
    ASSERT_EQ(friendly.Relation(), 0);

    plazaServer.send(17, 100, prof::relation(kOwnId, 8001, 3, u"好友"));
    plazaServer.send(17, 106, prof::relation(8002, kOwnId, 0, u"黑名单"));
    ASSERT_TRUE(settle([&] { return profile->getBlackList()->getItemCount() == 1; }));
    EXPECT_EQ(friendly.Relation(), 1);
    EXPECT_EQ(ignored.Relation(), 2);
}

TEST_F(ProfileHub, AnotherUsersProfileShowsOnScreenAndClearsThePlazasBadges)
{
    plazaServer.send(17, 101, prof::relation(9001, kOwnId, 2, u"求友"));
    plazaServer.send(17, 109, {1});
    ASSERT_TRUE(settle([&] { return plaza->getFriendNoticeFlag() && plaza->getPresentNoticeFlag(); }));

    plazaServer.send(3, 355, prof::publicProfile(someone(4321, u"棋友甲")));
    ASSERT_TRUE(settle([&] { return profile->isVisible() && profile->getShownUser().userId == 4321; }));
    engine->step(2);
    for (const char* text : {"棋友甲", "ID: 4321", "5", "250/500", "12胜 3负 1和", "66", "7", "一起下棋", "未加入"})
        EXPECT_TRUE(drawn(text)) << text;
    EXPECT_FALSE(drawn("654")) << "no balances of another user";
    EXPECT_FALSE(plaza->getFriendNoticeFlag());
    EXPECT_FALSE(plaza->getPresentNoticeFlag());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_hub_other_user").empty());
}

TEST_F(ProfileHub, TheOwnProfileShowsTheGoldABalanceReplyBrings)
{
    plazaServer.send(3, 355, prof::publicProfile(someone(kOwnId, u"棋手")));
    ASSERT_TRUE(settle([&] { return profile->isVisible() && profile->isShowingSelf(); }));
    engine->step(1);
    EXPECT_TRUE(drawn("321"));

    plazaServer.send(3, 400, prof::balances(4444, 5555));
    ASSERT_TRUE(settle([&] { return global->globalUserInfo.user().gold == 4444; }));
    engine->step(1);
    EXPECT_TRUE(drawn("4444"));
    EXPECT_TRUE(drawn("5555"));
    EXPECT_FALSE(engine->screenshot("profile_hub_own").empty());
}
