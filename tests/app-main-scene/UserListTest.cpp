// The user lists: lazy rows 20 at a time, removal, the order of friends,
// users without relation and ignored users, row refreshes, and the
// private-chat partner list.

#include "MainSceneFixture.h"
#include "tests/support/ScreenAssertions.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IUserRelationLookup.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/ui/UILayout.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"

#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace cocos2d;
using mainscene::MainSceneTest;

namespace {

// The player's own id; the fixture stores it in the profile, and the sort cases pass it so that
// entries with this id count as the player's own.
constexpr uint32_t kOwnId = 9000;

// Answers the list's relation questions from two id sets that the tests fill directly; each call
// reads the sets as they stand at that moment.
class FakeRelations : public IUserRelationLookup {
public:
    bool isFriend(uint32_t id) const override { return friends.count(id) > 0; }
    bool isBlacklisted(uint32_t id) const override { return ignored.count(id) > 0; }
    std::set<uint32_t> friends, ignored;
};

// Each test gets a scene with a plain background and one user list 640 high at the row width,
// shown by the engine; the fixture owns every user the list holds.
class UserListTest : public MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        global->globalUserInfo.user().userId = kOwnId;
        // The lookup points at a member of the fixture, so TearDown clears it before the fixture
        // is destroyed; otherwise a later test's users would query a dead object.
        CClientUserItem::setRelationLookup(&relations);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(236, 214, 170, 255)));
        list = UserListControl::create();
        list->setContentSize(Size(UserListControl::kRowWidth, 640));
        list->setPosition(Vec2(400, 40));
        scene->addChild(list);
        engine->show(scene);
    }
    void TearDown() override
    {
        CClientUserItem::setRelationLookup(nullptr);
        MainSceneTest::TearDown();
    }

    // Builds a user whose fields derive from the id: id 3 gives nickname 棋手D ('A' + 3), face 3 and
    // dan 4; the item stays in users, so the raw pointer the list receives lives for the whole
    // test.
    CClientUserItem* user(uint32_t id, uint8_t member = 0, uint8_t device = 0)
    {
        tagUserData record{};
        record.userId = id;
        const std::u16string nick = u"棋手" + std::u16string(1, char16_t(u'A' + id % 26));
        storeBoundedText(record.nickname, 11, nick);
        storeBoundedText(record.societyName, 11, u"青枰棋社");
        record.faceId = uint16_t(id % 12);
        record.dan = uint8_t(1 + id % 9);
        record.memberLevel = member;
        record.deviceType = device;
        // unique_ptr keeps each item at a fixed address while the vector grows, and the lists' raw
        // pointers depend on that.
        users.push_back(std::make_unique<CClientUserItem>());
        users.back()->SetUserData(record);
        return users.back().get();
    }

    // Lists the user id of every built row in row order, with 0 where a row has no user, so a
    // comparison shows a misplaced or empty row instead of failing on a null.
    std::vector<uint32_t> shownIds()
    {
        std::vector<uint32_t> ids;
        for (int row = 0; row < int(list->getItems().size()); ++row) {
            IClientUserItem* shown = list->getUserAt(row);
            ids.push_back(shown ? shown->UserId() : 0);
        }
        return ids;
    }

    FakeRelations relations;
    Scene* scene = nullptr;
    UserListControl* list = nullptr;
    std::vector<std::unique_ptr<CClientUserItem>> users;
};

TEST_F(UserListTest, TwentyFiveUsersShowTwentyRowsThenFiveMore)
{
    // Member level and device both run through 0..3 by id % 4, so the first rows cover every flag
    // combination; user 3 has both icons and user 4 has neither.
    for (uint32_t id = 1; id <= 25; ++id) list->addUser(user(id, uint8_t(id % 4), uint8_t(id % 4)));
    EXPECT_EQ(list->getEntryCount(), 25);
    EXPECT_EQ(list->builtRowCount, 20);
    EXPECT_EQ(list->getItems().size(), 20u);
    EXPECT_EQ(list->getUserAt(19)->UserId(), 20u);
    // Entries past the built rows, past the end and at -1 all give null rather than a user.
    EXPECT_EQ(list->getUserAt(20), nullptr) << "entry without a row";
    EXPECT_EQ(list->getUserAt(25), nullptr);
    EXPECT_EQ(list->getUserAt(-1), nullptr);
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("user_list_first_20").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    // Builds the remaining 5 rows; the second call returns 0 because every entry now has a row.
    EXPECT_EQ(list->loadMoreRows(), 5);
    EXPECT_EQ(list->loadMoreRows(), 0);
    EXPECT_EQ(list->builtRowCount, 25);
    EXPECT_EQ(list->getUserAt(24)->UserId(), 25u);
    list->jumpToBottom();
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("user_list_all_25").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_TRUE(qptest::textDrawn(*engine, static_cast<Label*>(list->getItem(24)->getChildByName("NickName"))));

    // Row contents: names, the member flag only for levels 1..3, devices 1/2/8 and 3.
    auto* row = static_cast<ui::Layout*>(list->getItem(2)); // user 3: member 3, device 3
    EXPECT_EQ(row->getContentSize(), Size(480, 80));
    EXPECT_EQ(static_cast<Label*>(row->getChildByName("NickName"))->getString(), "棋手D");
    EXPECT_EQ(static_cast<Label*>(row->getChildByName("Society"))->getString(), "青枰棋社");
    EXPECT_NE(row->getChildByName("Member"), nullptr);
    EXPECT_NE(row->getChildByName("UserDevice"), nullptr);
    EXPECT_EQ(list->getItem(3)->getChildByName("Member"), nullptr) << "user 4: no member level";
    EXPECT_EQ(list->getItem(3)->getChildByName("UserDevice"), nullptr) << "device 0";
    EXPECT_EQ(list->getItem(3)->getChildByName("Relationship"), nullptr);
}

// Removing built user 5 frees one of the 20 row slots, so the late user 23 gets a row at once, at
// the end, ahead of the unbuilt 21 and 22.
TEST_F(UserListTest, RemovingABuiltUserLetsTheNextAddBuildAtOnce)
{
    std::vector<CClientUserItem*> added;
    for (uint32_t id = 1; id <= 22; ++id) {
        added.push_back(user(id));
        list->addUser(added.back());
    }
    list->removeUser(added[4]);
    EXPECT_EQ(list->builtRowCount, 19);
    EXPECT_EQ(list->getEntryCount(), 21);
    CClientUserItem* late = user(23);
    list->addUser(late);
    EXPECT_EQ(list->builtRowCount, 20);
    std::vector<uint32_t> expected;
    for (uint32_t id = 1; id <= 20; ++id) {
        if (id != 5) expected.push_back(id);
    }
    expected.push_back(23);
    EXPECT_EQ(shownIds(), expected) << "rows keep to their own users";
    EXPECT_EQ(list->loadMoreRows(), 2); // users 21 and 22

    // removeAll also resets the row counter, so a refilled list starts its background alternation
    // afresh.
    list->removeAll();
    EXPECT_EQ(list->getEntryCount(), 0);
    EXPECT_EQ(list->builtRowCount, 0);
    EXPECT_EQ(list->getRowCounter(), 0);
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(UserListTest, FriendsFirstIgnoredLast)
{
    struct Case {
        const char* name;
        std::vector<UserListControl::SortKey> keys;
        std::vector<int> order;
    };
    // Relations are 0 none, 1 friend and 2 ignored, and order gives entry indices. In the first
    // case, entry 0 swaps with the friend at 2, giving [2,1,0]; then the ignored entry 1 swaps
    // with the plain entry 0, giving [2,0,1].
    const Case cases[] = {
        {"none, ignored, friend", {{1, 0}, {2, 2}, {3, 1}}, {2, 0, 1}},
        {"already in order", {{1, 1}, {2, 0}, {3, 2}}, {0, 1, 2}},
        {"two friends keep their order", {{1, 0}, {2, 1}, {3, 1}}, {1, 2, 0}},
        {"own entry first stays", {{kOwnId, 0}, {2, 1}, {3, 2}}, {0, 1, 2}},
        {"own entry reached is not moved on", {{1, 2}, {kOwnId, 0}, {3, 1}}, {1, 2, 0}},
        {"one entry", {{1, 2}}, {0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(UserListControl::sortOrder(c.keys, kOwnId), c.order) << c.name;

    // The same through the list, with relations from the profile's lists.
    relations.ignored = {2};
    relations.friends = {3};
    list->addUser(user(1));
    // Appending a plain user needs no reorder, but the ignored user 2 marks one; rebuildAll
    // applies the order and clears the flag.
    EXPECT_FALSE(list->needsResort);
    list->addUser(user(2));
    EXPECT_TRUE(list->needsResort);
    list->addUser(user(3));
    const int counter = list->getRowCounter();
    list->rebuildAll();
    EXPECT_FALSE(list->needsResort);
    EXPECT_EQ(shownIds(), (std::vector<uint32_t>{3, 1, 2}));
    // rebuildAll counts its three new rows on from the existing counter instead of restarting it.
    EXPECT_EQ(list->getRowCounter(), counter + 3) << "the background alternation goes on";
    EXPECT_NE(list->getItem(0)->getChildByName("Relationship"), nullptr);
    EXPECT_EQ(list->getItem(1)->getChildByName("Relationship"), nullptr);
}

// A room's list of 30,000 users: a refresh or a removal finds its entry with
// one lookup wherever it is, half the room leaving moves each entry a bounded
// number of times, and the gaps they leave are read past: the rows built
// afterwards, the rows' users and a reorder keep to the entries' order.
TEST_F(UserListTest, UsersAreFoundAtOnceAndLeavingOnesKeepTheOthersInOrder)
{
    constexpr uint32_t kUsers = 30000;
    std::vector<CClientUserItem*> added;
    for (uint32_t id = 1; id <= kUsers; ++id) {
        added.push_back(user(id));
        list->addUser(added.back());
    }
    // The counters bracket 2 updates, 15,000 removals of the even ids and one removal of an id
    // already gone, 15,003 lookups in all. Each lookup takes at most two comparisons on average,
    // and all the removals together move entries at most 30,000 times.
    const LookupCount before = list->lookupCount();
    list->updateUser(added.back());
    list->updateUser(added.front());
    for (uint32_t id = 2; id <= kUsers; id += 2) list->removeUser(added[id - 1]);
    list->removeUser(added[1]); // gone already
    const LookupCount after = list->lookupCount();
    const uint64_t calls = 2 + kUsers / 2 + 1;
    EXPECT_EQ(after.lookups - before.lookups, calls);
    EXPECT_LE(double(after.comparisons - before.comparisons) / double(calls), 2.0);
    EXPECT_LE(after.moved - before.moved, uint64_t(kUsers));
    EXPECT_EQ(list->getEntryCount(), int(kUsers / 2));
    // Of the first 20 built rows, only the 10 odd users are left; loading more builds 20 rows from
    // the odd users 21 to 59, reading past the gaps.
    EXPECT_EQ(list->builtRowCount, 10);

    EXPECT_EQ(list->loadMoreRows(), 20);
    std::vector<uint32_t> odd;
    for (uint32_t id = 1; id < 60; id += 2) odd.push_back(id);
    EXPECT_EQ(shownIds(), odd);

    // The friend 3 comes first, as from 1, 2, 3 without the gaps (the
    // exchange puts 1 in 3's place).
    list->removeAll();
    relations.friends = {3, 4, 5};
    for (uint32_t id : {1, 4, 2, 5, 3}) list->addUser(user(id));
    // users still holds the last five items in the order 1, 4, 2, 5, 3, so counting back 4 and
    // then 2 from the end finds users 4 and 5.
    list->removeUser(users[users.size() - 4].get()); // 4, between 1 and 2
    list->removeUser(users[users.size() - 2].get()); // 5, between 2 and 3
    // What is left is 1, 2, 3 with relations 0, 0, 1. The exchange swaps 1 with the friend 3 and
    // nothing else, giving 3, 2, 1 rather than a stable friends-first order.
    list->rebuildAll();
    EXPECT_EQ(shownIds(), (std::vector<uint32_t>{3, 2, 1}));
}

// The exchange sort as the two loops over every pair of entries make it.
std::vector<int> exchangeOfEveryPair(const std::vector<UserListControl::SortKey>& keys, uint32_t ownId)
{
    // Reference order in O(n²): for each position j, every later k is compared with the entry now
    // at j. The two swap when j's entry is plain and k's is a friend, or when j's is ignored and
    // k's is plain or a friend. An own entry at j is not moved for the rest of that pass. Any
    // relation other than 0, 1 and 2 matches neither rule, so such entries never swap.
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    for (size_t j = 0; j + 1 < order.size(); ++j) {
        for (size_t k = j + 1; k < order.size(); ++k) {
            const UserListControl::SortKey& at = keys[size_t(order[j])];
            // order[j] changes after each swap, so the entry is re-read for every k.
            if (at.userId == ownId) continue;
            const uint8_t rj = at.relation, rk = keys[size_t(order[k])].relation;
            if ((rj == 0 && rk == 1) || (rj == 2 && (rk == 0 || rk == 1))) std::swap(order[j], order[k]);
        }
    }
    return order;
}

// On seeded lists of every mix of relations (other values than 0, 1 and 2
// included) with the player's own entry anywhere, the order is the one the
// exchange of every pair gives.
TEST(UserListOrder, IsTheExchangeOfEveryPairOnSeededLists)
{
    // A fixed seed makes every run reproducible, and the index of a failing run is printed.
    std::mt19937 random(20261215);
    const uint8_t relations[] = {0, 0, 0, 1, 1, 2, 2, 3};
    for (int run = 0; run < 3000; ++run) {
        // Lengths run from 0 to 39, so empty and single-entry lists occur. About one entry in ten
        // takes the own id, possibly several in one list, and relations 0, 1, 2 and 3 are drawn
        // with weights 3:2:2:1.
        std::vector<UserListControl::SortKey> keys(random() % 40);
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = {random() % 10 == 0 ? kOwnId : uint32_t(i + 1), relations[random() % std::size(relations)]};
        ASSERT_EQ(UserListControl::sortOrder(keys, kOwnId), exchangeOfEveryPair(keys, kOwnId)) << "run " << run;
    }
}

TEST_F(UserListTest, RefreshesKeepOneMemberFlagAndFollowTheRelation)
{
    CClientUserItem* member = user(7, 1);
    list->addUser(member);
    // The levels pass through 0 and back to 1; whatever each refresh does to the flag, the row
    // ends with exactly one Member child.
    for (uint8_t level : {2, 3, 0, 1}) {
        member->UserData()->memberLevel = level;
        list->updateUser(member);
    }
    Node* row = list->getItem(0);
    int flags = 0;
    for (Node* child : row->getChildren()) flags += child->getName() == "Member" ? 1 : 0;
    EXPECT_EQ(flags, 1);

    EXPECT_EQ(row->getChildByName("Relationship"), nullptr);
    relations.friends = {7};
    // A relation change shows after updateRelationship; once created, the Relationship node stays
    // on the row after the friend is dropped.
    list->updateRelationship(7);
    ASSERT_NE(row->getChildByName("Relationship"), nullptr);
    relations.friends.clear();
    list->updateUser(member);
    EXPECT_NE(row->getChildByName("Relationship"), nullptr) << "kept, showing blank";

    // The nickname is changed in the item's own data, and updateUser reads it again into the row's
    // label.
    storeBoundedText(member->UserData()->nickname, 11, u"新名字");
    list->updateUser(member);
    EXPECT_EQ(static_cast<Label*>(row->getChildByName("NickName"))->getString(), "新名字");
}

TEST_F(UserListTest, WhisperPartnersAreMarkedOneAtATime)
{
    // Partner rows are 228 by 42. Selecting marks one row by disabling its background button; a
    // row index past the end leaves the marks unchanged, and an unknown user id clears them all.
    WhisperUserListControl* partners = WhisperUserListControl::create();
    partners->setContentSize(Size(228, 300));
    scene->addChild(partners);
    for (uint32_t id : {11u, 12u, 13u}) {
        tagWhisperUserListItem record;
        record.userId = id;
        // The room copies 24 bytes from the nickname: no terminator is promised.
        for (char16_t& unit : record.nickname) unit = u'甲';
        partners->addPartner(&record);
    }
    ASSERT_EQ(partners->getItems().size(), 3u);
    EXPECT_EQ(partners->getItems().at(0)->getContentSize(), Size(228, 42));
    auto enabled = [&] {
        std::vector<bool> states;
        for (ui::Widget* row : partners->getItems())
            states.push_back(static_cast<ui::Widget*>(row->getChildByName("BackgroundButton"))->isEnabled());
        return states;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    partners->selectRow(1);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true}));
    partners->selectRow(3);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true})) << "beyond the last row: no change";
    partners->selectUser(13);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false}));
    partners->selectUser(99);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));

    partners->removeUser(12);
    EXPECT_EQ(partners->getItemCount(), 2);
    EXPECT_EQ(partners->getItems().size(), 2u);
    EXPECT_EQ(partners->findItem(12), nullptr);
    ASSERT_NE(partners->findItem(13), nullptr);
    // Every nickname unit was filled with no terminator, so the read stops at its bound of 12
    // units.
    EXPECT_EQ(boundedText(partners->findItem(13)->nickname, 12).size(), 12u);
}

} // namespace
