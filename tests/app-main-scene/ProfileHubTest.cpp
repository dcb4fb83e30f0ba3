// The profile behind the plaza, against the loopback plaza server: the
// friend badge from the requests list, the relations the room's users read,
// the faces on the friends' rows, a public profile on screen and the
// balances the player sees.

#include "LoopbackRoom.h"
#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/ItemManager.h"
#include "common/PasswordScrambler.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "features/profile/GameSettingPanel.h"
#include "features/profile/ProfileChains.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/TitleListControl.h"
#include "features/profile/TitleRules.h"
#include "features/profile/UserInfoPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/room/RoomLayer.h"
#include "tests/server/AvatarBehaviours.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/ProfileBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/StoreBehaviours.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace plazahub;
namespace prof = ProfileBehaviours;

namespace {

// Fixture for the profile tests: it builds the plaza against the loopback plaza server, loads the
// atlas named "user", and waits until the plaza's start-up is done. It keeps the plaza's own
// user-info panel, so each test drives the same panel that the plaza's replies fill. A fatal
// assertion in SetUp stops the test before its body runs.
class ProfileHub : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        // Atlases are looked up by name across every index up to kAtlasCount, so only the atlas
        // whose name is "user" gets loaded here. The toast test loads them all for itself.
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        ASSERT_NE(makePlaza(), nullptr);
        // The plaza's own 17/109 request has to reach the server before a test sends any reply.
        // That way no later start-up request lands in the middle of what a test counts.
        ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
        // 125 frames pass before the profile is read, so the greeting toast is no longer on screen
        // to cover what the tests draw or click.
        engine->step(125); // the plaza's greeting toast has gone
        // Not owned by the fixture: the plaza owns the panel, and the tests only read it and drive
        // it.
        profile = plaza->getUserInfoPanel();
        ASSERT_NE(profile, nullptr);
    }

    // A profile whose counters the tests read back as drawn text. Counters 6, 7 and 8 become "12胜
    // 3负 1和", charm 66 and trophies 7 show as they are, and gold 321 and silver 654 belong only to
    // the player's own view.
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

    // True only when a label with exactly this text exists somewhere in the scene and the engine
    // really drew it. A missing label counts as not drawn.
    bool drawn(const std::string& text)
    {
        cocos2d::Label* label = qptest::findLabel(scene, text);
        return label && qptest::textDrawn(*engine, label);
    }

    // Set in SetUp from the plaza; stays null if SetUp failed before that point.
    UserInfoPanel* profile = nullptr;
};

} // namespace

// 17/101 is the requests list. One record fills one row and raises the plaza's friend badge. An
// empty body empties the list, and the badge goes down with it.
TEST_F(ProfileHub, TheRequestsListSetsAndClearsThePlazasFriendBadge)
{
    // The requester comes first in the record and the player second.
    plazaServer.send(17, 101, prof::relation(9001, kOwnId, 1, u"求友"));
    ASSERT_TRUE(settle([&] { return plaza->getFriendNoticeFlag(); }));
    EXPECT_EQ(profile->widgets().requestList->getItemCount(), 1);

    // No records at all: the list is replaced by nothing, not left as it was.
    plazaServer.send(17, 101, {});
    ASSERT_TRUE(settle([&] { return !plaza->getFriendNoticeFlag(); }));
}

// Room users read their relation from the profile's lists by user id. 0 means none, 1 is on the
// friends list (17/100) and 2 is on the blacklist (17/106). The users here are built by hand, so
// nothing but those lists decides the answer.
TEST_F(ProfileHub, FriendsAndTheBlacklistGiveTheRoomsUsersTheirRelation)
{
    CClientUserItem friendly;
    CClientUserItem ignored;
    tagUserData record{};
    record.userId = 8001;
    friendly.SetUserData(record);
    record.userId = 8002;
    ignored.SetUserData(record);
    // The baseline: before any list arrives, the user has no relation.
    ASSERT_EQ(friendly.Relation(), 0);

    plazaServer.send(17, 100, prof::relation(kOwnId, 8001, 3, u"好友"));
    plazaServer.send(17, 106, prof::relation(8002, kOwnId, 0, u"黑名单"));
    // Only the blacklist is waited for, since it is the later of the two sends; the friends reply
    // was sent first.
    ASSERT_TRUE(settle([&] { return profile->widgets().blackList->getItemCount() == 1; }));
    EXPECT_EQ(friendly.Relation(), 1);
    EXPECT_EQ(ignored.Relation(), 2);
}

// The lists are filled while the profile is closed, so a face that arrives
// then must still reach their rows.
TEST_F(ProfileHub, AFaceArrivingWhileTheProfileIsClosedReachesTheFriendsRow)
{
    // Opening and closing the profile builds its lists and leaves the panel hidden, which is the
    // state the face must still get through.
    profile->show(true);
    profile->show(false);
    plazaServer.send(17, 100, prof::relation(kOwnId, 8003, 3, u"好友", 2, 4, 2));
    ASSERT_TRUE(settle([&] { return profile->widgets().friendList->getItemCount() == 1; }));
    auto* avatar =
        dynamic_cast<cocos2d::Sprite*>(profile->widgets().friendList->getItems().at(0)->getChildByName("Avatar"));
    ASSERT_NE(avatar, nullptr);
    cocos2d::Texture2D* stock = avatar->getTexture();
    const Bytes png = PlazaBehaviours::tinyPng();
    // The face is saved under user 8003 and version 4, the same values the friend's record
    // carries, so the arrival matches that row.
    ASSERT_TRUE(ResourceManager::getInstance()->saveCustomFace(8003, 4, uint32_t(png.size()), png.data()));
    // The arrival notice alone must repaint the row. The texture pointer changing away from the
    // stock one shows the sprite was given a new face.
    ResourceManager::getInstance()->onCustomFaceArrived(8003, 4, nullptr);
    EXPECT_NE(avatar->getTexture(), stock);
}

// The player is on every record of his relation lists, so his own new face
// (asked for after the server's 3/200, brought by 3/310) belongs to no row:
// the friends' rows stay as drawn, and a friend's face still repaints his
// own row, whichever side of the record he is on.
TEST_F(ProfileHub, ThePlayersOwnFaceLeavesTheFriendsRowsAndAFriendsFaceRepaintsHisRow)
{
    // A public profile carrying the player's own id opens the panel in its own-profile mode.
    plazaServer.send(3, 355, prof::publicProfile(someone(kOwnId, u"棋手")));
    ASSERT_TRUE(settle([&] { return profile->isVisible() && profile->isShowingSelf(); }));
    engine->click(cocos2d::Vec2(1280 - 44, 720 - 437)); // the friends tab
    engine->step(2);
    ASSERT_EQ(profile->getSelectedTab(), UserInfoPanel::Tab::friends);
    // The two records go out in one 17/100 body. In the first the player is the first id, in the
    // second he is the second, so both sides of a record get tried.
    Bytes friends = prof::relation(kOwnId, 8101, 3, u"甲", 2);
    const Bytes second = prof::relation(8102, kOwnId, 3, u"乙", 8, 6); // his upload, not here yet
    friends.insert(friends.end(), second.begin(), second.end());
    plazaServer.send(17, 100, friends);
    RelationshipListControl* list = profile->widgets().friendList;
    // Besides the two rows, the server must have seen a 3/310 request. That one asks for the
    // second friend's face, which the client does not hold yet.
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 2 && !plazaServer.received(3, 310).empty(); }))
        << "his face is asked for";
    engine->step(2);
    // A row's avatar as drawn, and whether it looks as it did (the panel's
    // shading may move a level).
    auto avatarPixels = [&](int row) {
        qptest::redraw(*engine);
        return qptest::pixelsIn(*engine,
                                qptest::windowBox(*engine, list->getItems().at(size_t(row))->getChildByName("Avatar")));
    };
    // Two pixel runs match when they have the same length and each red, green and blue channel is
    // within 8 of the other. Alpha is not compared. A size change counts as a different look.
    auto looksAsBefore = [](const std::vector<cocos2d::Color4B>& now, const std::vector<cocos2d::Color4B>& before) {
        if (now.size() != before.size()) return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (std::abs(now[i].r - before[i].r) > 8 || std::abs(now[i].g - before[i].g) > 8 ||
                std::abs(now[i].b - before[i].b) > 8)
                return false;
        return true;
    };
    // Most of the avatar's pixels of that colour, under the frame's tint.
    auto showsColour = [&](int row, const cocos2d::Color3B& colour) {
        int near = 0;
        const auto pixels = avatarPixels(row);
        for (const cocos2d::Color4B& c : pixels)
            if (std::abs(c.r - colour.r) < 80 && std::abs(c.g - colour.g) < 80 && std::abs(c.b - colour.b) < 80) ++near;
        return !pixels.empty() && near * 2 > int(pixels.size());
    };
    // The baselines are taken before the player's face exists, so any later repaint of these rows
    // would show as a difference.
    const auto firstBefore = avatarPixels(0);
    const auto secondBefore = avatarPixels(1);
    ASSERT_FALSE(firstBefore.empty());

    // The player's upload is stored: its version, then its picture (blue).
    plazaServer.send(3, 200, avatar::faceChanged(1, 5));
    // Two 3/310 requests by now: the friend's from before, and this one for the player's own new
    // face.
    ASSERT_TRUE(settle([&] { return plazaServer.received(3, 310).size() == 2; })) << "his own face is asked for";
    const Bytes own = PlazaBehaviours::solidPng(96, 0, 0, 255);
    plazaServer.send(3, 310, PlazaBehaviours::customFace(kOwnId, 5, own));
    // Waiting on the stored face length shows the reply was applied to the player's global record
    // before the rows are checked.
    ASSERT_TRUE(settle([&] { return global->globalUserInfo.user().customFace.length == own.size(); }));
    engine->step(2);
    // The first friend's record holds the player's id, but the player's face must not be drawn on
    // that row.
    EXPECT_FALSE(showsColour(0, cocos2d::Color3B(0, 0, 255))) << "the player's face on the first friend's row";
    EXPECT_TRUE(looksAsBefore(avatarPixels(0), firstBefore)) << "the first friend keeps his stock face";
    EXPECT_TRUE(looksAsBefore(avatarPixels(1), secondBefore)) << "the second friend keeps his stock face";

    // The second friend's own picture (red) comes: his row shows it.
    plazaServer.send(3, 310, PlazaBehaviours::customFace(8102, 6, PlazaBehaviours::solidPng(96, 255, 0, 0)));
    // Polled, because the repaint follows the reply's arrival over the wire and does not happen on
    // the spot.
    EXPECT_TRUE(settle([&] { return showsColour(1, cocos2d::Color3B(255, 0, 0)); })) << "his face on his row";
    EXPECT_TRUE(looksAsBefore(avatarPixels(0), firstBefore));
    EXPECT_FALSE(engine->screenshot("profile_hub_friends_faces").empty());
}

TEST_F(ProfileHub, AnotherUsersProfileShowsOnScreenAndClearsThePlazasBadges)
{
    // A pending friend request together with a 17/109 body of {1} raises both plaza badges.
    // Opening someone else's profile has to clear both of them.
    plazaServer.send(17, 101, prof::relation(9001, kOwnId, 2, u"求友"));
    plazaServer.send(17, 109, {1});
    ASSERT_TRUE(settle([&] { return plaza->getFriendNoticeFlag() && plaza->getPresentNoticeFlag(); }));

    plazaServer.send(3, 355, prof::publicProfile(someone(4321, u"棋友甲")));
    ASSERT_TRUE(settle([&] { return profile->isVisible() && profile->getShownUser().userId == 4321; }));
    engine->step(2);
    // Each text comes from someone(): the name, the id, level "5" and "250/500" worked out from
    // 1250 experience, the win record, charm, trophies, the signature and the last entry.
    for (const char* text : {"棋友甲", "ID: 4321", "5", "250/500", "12胜 3负 1和", "66", "7", "一起下棋", "未加入"})
        EXPECT_TRUE(drawn(text)) << text;
    // Silver 654 is a balance, and balances show only on the player's own profile.
    EXPECT_FALSE(drawn("654")) << "no balances of another user";
    EXPECT_FALSE(plaza->getFriendNoticeFlag());
    EXPECT_FALSE(plaza->getPresentNoticeFlag());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_hub_other_user").empty());
}

// Opening the own profile shows gold 321 from the profile. Then 3/400 replaces gold and silver in
// the global user data, and the open panel has to show 4444 and 5555 without being reopened.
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

// ---- the pages, the password change and the titles, over the wire ----

namespace {

// Adds the title, password, present and rename paths. While the test runs, the global
// ItemManager::instance points at a catalogue loaded with the unique items, and TearDown puts the
// earlier instance back before the base teardown.
class ProfilePagesHub : public ProfileHub {
protected:
    void SetUp() override
    {
        ProfileHub::SetUp();
        ASSERT_TRUE(catalogue.loadUniqueItems());
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        ProfileHub::TearDown();
    }
    // Titles are a bitmask carried in counter 15, and worn is one title number. The wait also
    // requires the global titleBits to equal the mask. A second call with another mask therefore
    // waits for its own reply, not the panel already open from the first.
    void openOwnProfile(uint32_t titles, uint8_t worn = 0)
    {
        prof::Profile own = someone(kOwnId, u"棋手");
        own.counters[15] = titles;
        own.wornTitle = worn;
        plazaServer.send(3, 355, prof::publicProfile(own));
        ASSERT_TRUE(settle([&] {
            return profile->isVisible() && profile->isShowingSelf() &&
                global->globalUserInfo.user().titleBits == titles;
        }));
        engine->step(2);
    }
    // Reads the UserDefault XML file exactly as stored, so the test can look for what was written
    // into it in plain text.
    static std::string settingsText()
    {
        std::ifstream in(cocos2d::UserDefault::getXMLFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Reads the PasswordRecord entry for that slot and unscrambles it. The result is empty if
    // unscrambling fails. The 33-unit buffer matches the digest size used for passwordDigest.
    static std::u16string rememberedDigest(int slot)
    {
        const std::string value =
            cocos2d::UserDefault::getInstance()->getStringForKey(("PasswordRecord" + std::to_string(slot)).c_str());
        char16_t out[33] = {};
        if (!unscrambleString(toWideString(value).c_str(), out)) return u"";
        return out;
    }
    // Puts "alice" and the digest of "old-pass" both in the global user and in remembered slot 0.
    // The flush puts them in the file, so the test can later see what a change rewrites.
    void rememberAlice()
    {
        tagGlobalUserData& own = global->globalUserInfo.user();
        storeBoundedText(own.accountName, 16, u"alice");
        storeBoundedText(own.passwordDigest, 33, profilechain::digestOf(u"old-pass"));
        auto* store = cocos2d::UserDefault::getInstance();
        store->setStringForKey("AccountsRecord0", "alice");
        char16_t scrambled[511] = {};
        ASSERT_TRUE(scrambleString(profilechain::digestOf(u"old-pass").c_str(), scrambled));
        store->setStringForKey("PasswordRecord0", toUtf8String(scrambled));
        store->flush();
    }
    // The chain's steps in the order the panel expects them: start, old password, new password,
    // then the repeat. The request to the server follows the repeat.
    void changePasswordTo(const std::u16string& fresh)
    {
        profile->startPasswordChain();
        profile->onOldPasswordEntered(u"old-pass");
        profile->onNewPasswordEntered(fresh);
        profile->onRepeatPasswordEntered(fresh);
    }

    // Presses the middle of the node's content box.
    void press(cocos2d::Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        press(node, cocos2d::Vec2(size.width / 2, size.height / 2), site);
    }
    // A click at that point of the node, where the player sees it.
    void press(cocos2d::Node* node, const cocos2d::Vec2& at, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, node->convertToWorldSpace(at), site);
        engine->step();
    }
    // The bag the server answers with, asked for again.
    void bagHolds(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
    {
        StoreBehaviours::answerGoodsAndBag(plazaServer, {}, entries);
        StorePanel* store = plaza->getStorePanel();
        store->requestStore();
        ASSERT_TRUE(settle([&] { return store->getItemCount(entries.front().first) == entries.front().second; }));
    }
    // The newest popup of that kind anywhere in the scene.
    template <typename Popup>
    Popup* findPopup(cocos2d::Node* root)
    {
        Popup* found = dynamic_cast<Popup*>(root);
        for (cocos2d::Node* child : root->getChildren())
            if (Popup* inner = findPopup<Popup>(child)) found = inner;
        return found;
    }

    // Lives as long as the fixture, because ItemManager::instance points at it while the test
    // runs.
    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
};

} // namespace

// Opens the own profile with titles 1 and 16, wearing 16, then opens and closes the accounts and
// presents popups one at a time. Each screen gets a screenshot before the next one opens.
TEST_F(ProfilePagesHub, EachTabAndPopupOnScreenAndTheFriendsSubTabsAskTheServer)
{
    openOwnProfile((1u << 1) | (1u << 16), 16);
    EXPECT_FALSE(engine->screenshot("profile_hub_page_information").empty());
    profile->showAccountsPopup(true);
    engine->step(2);
    EXPECT_TRUE(drawn("修改密码"));
    EXPECT_FALSE(engine->screenshot("profile_hub_popup_accounts").empty());
    profile->showAccountsPopup(false);
    // On the player's own profile the presents button asks the server with 17/110 and shows the
    // received-presents popup.
    profile->onPresentsButton();
    ASSERT_TRUE(plazaServer.waitForMessage(17, 110));
    engine->step(2);
    EXPECT_TRUE(drawn("收到的礼物"));
    EXPECT_FALSE(engine->screenshot("profile_hub_popup_presents").empty());
    profile->showPresentsPopup(false);

    engine->click(cocos2d::Vec2(1280 - 44, 720 - 304));
    engine->step(2);
    EXPECT_EQ(profile->getSelectedTab(), UserInfoPanel::Tab::titles);
    EXPECT_FALSE(engine->screenshot("profile_hub_page_titles").empty());

    // The message count is taken before the friends tab is clicked. After 100 ms it must be
    // unchanged, because only the sub-tabs send requests.
    const size_t before = plazaServer.received().size();
    engine->click(cocos2d::Vec2(1280 - 44, 720 - 437));
    engine->step(2);
    EXPECT_EQ(profile->getSelectedTab(), UserInfoPanel::Tab::friends);
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(plazaServer.received().size(), before) << "the friends tab itself asks nothing";

    // The sub-tabs stand on the page's top edge, their bottoms at 547.
    engine->click(cocos2d::Vec2(300, 565));
    // Waiting for the second message of each kind, because one of each was already sent earlier.
    // The sub-tabs are clicked as requests, blacklist, then friends.
    ASSERT_TRUE(plazaServer.waitForMessage(17, 101, 2));
    engine->click(cocos2d::Vec2(420, 565));
    ASSERT_TRUE(plazaServer.waitForMessage(17, 106, 2));
    engine->click(cocos2d::Vec2(180, 565));
    ASSERT_TRUE(plazaServer.waitForMessage(17, 100, 2));
    // The friends sub-tab was clicked last, so its list is the one shown.
    EXPECT_EQ(profile->visibleFriendsList(), UserInfoPanel::kFriendsList);

    Bytes friends;
    // Fifteen friends, ids 500 to 514, make the list long enough to scroll, which the slider check
    // needs.
    for (uint32_t i = 0; i < 15; ++i) {
        const Bytes one = prof::relation(kOwnId, 500 + i, 3, u"好友");
        friends.insert(friends.end(), one.begin(), one.end());
    }
    plazaServer.send(17, 100, friends);
    ASSERT_TRUE(settle([&] { return profile->widgets().friendList->getItemCount() == 15; }));
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("profile_hub_page_friends").empty());

    // Dragging the turned slider to its lower end shows the list's end.
    cocos2d::ui::Slider* slider = profile->widgets().friendsSlider;
    // The slider is turned, so half its content width is half its length on screen. The drag goes
    // from its middle to 10 past its lower end.
    const float half = slider->getContentSize().width / 2;
    const cocos2d::Vec2 middle = slider->getParent()->convertToWorldSpace(slider->getPosition());
    engine->press(middle);
    engine->moveTo(cocos2d::Vec2(middle.x, middle.y - half - 10));
    engine->release(cocos2d::Vec2(middle.x, middle.y - half - 10));
    engine->step(2);
    EXPECT_EQ(profile->widgets().friendList->getScrollPercent(), 100);
    // And scrolling the list back to the top brings the slider along.
    profile->widgets().friendList->jumpToTop();
    profile->onListScroll();
    EXPECT_EQ(slider->getPercent(), 0);
}

// The first change, to "new-pass-1", is refused with 901. The pending change is cleared and slot 0
// keeps the old digest. After reset, the change to "new-pass-2" is accepted with 900, and only
// then is slot 0 rewritten.
TEST_F(ProfilePagesHub, AChangedPasswordIsRememberedAsItsDigestOnlyOnceTheServerAgrees)
{
    rememberAlice();
    changePasswordTo(u"new-pass-1");
    ASSERT_TRUE(plazaServer.waitForMessage(3, 101));
    const ReceivedMessage sent = plazaServer.received(3, 101).back();
    // The request body has a fixed size of 136 bytes, whatever password length was typed.
    EXPECT_EQ(sent.payload.size(), 136u);
    // 901: the server refuses; the remembered login stays as it was.
    plazaServer.send(3, 901, prof::changeRefused(u"原密码错误"));
    ASSERT_TRUE(settle([&] { return profile->requests().pending().operation() == PendingProfileChange::kNone; }));
    EXPECT_EQ(rememberedDigest(0), profilechain::digestOf(u"old-pass"));

    // Brings the panel back to its starting state so the chain can run a second time.
    profile->reset();
    changePasswordTo(u"new-pass-2");
    ASSERT_TRUE(plazaServer.waitForMessage(3, 101, 2));
    plazaServer.send(3, 900, prof::changeDone(0, u"修改成功"));
    ASSERT_TRUE(settle([&] { return rememberedDigest(0) == profilechain::digestOf(u"new-pass-2"); }));
    // The settings file must hold the account name but never the new password's text. Only the
    // scrambled digest gets written.
    const std::string file = settingsText();
    EXPECT_NE(file.find("alice"), std::string::npos);
    EXPECT_EQ(file.find("new-pass"), std::string::npos) << "never the password itself";
    // The global digest is compared as the first 33 units of its bounded text.
    EXPECT_EQ(toUtf8String(boundedText(global->globalUserInfo.user().passwordDigest, 33)),
              toUtf8String(profilechain::digestOf(u"new-pass-2")));
}

// Titles 3 and 5 are held and none is worn. Row 0 of the obtained list is title 3, and menu entry
// 1 wears it, so the 3/350 request ends in 3. The picture shows in both the info slot and the page
// slot only after the server's 3/350 confirms it.
TEST_F(ProfilePagesHub, WearingATitleShowsItsPictureWhenTheServerConfirms)
{
    openOwnProfile((1u << 3) | (1u << 5));
    EXPECT_EQ(profile->getWornTitleText(), "未佩戴称号");
    profile->selectTab(UserInfoPanel::Tab::titles);
    profile->onTitleSelected(0);
    profile->onTitleMenu(1);
    ASSERT_TRUE(plazaServer.waitForMessage(3, 350));
    EXPECT_EQ(plazaServer.received(3, 350).back().payload, (Bytes{77, 0, 0, 0, 3}));

    plazaServer.send(3, 350, prof::wornTitle(kOwnId, 3));
    ASSERT_TRUE(settle([&] { return profile->getShownWornTitle() == 3; }));
    engine->step(2);
    EXPECT_EQ(profile->widgets().infoWornTitle->getChildrenCount(), 1u);
    EXPECT_EQ(profile->widgets().pageWornTitle->getChildrenCount(), 1u);
    EXPECT_TRUE(profile->widgets().pageWornTitle->isVisible());
    EXPECT_FALSE(engine->screenshot("profile_hub_title_worn").empty());
}

// The player's own clicks: the titles tab, a row of the obtained list and the
// menu that row brings, each where it is drawn.
TEST_F(ProfilePagesHub, ATouchedTitleRowOffersTheMenuThatWearsIt)
{
    // The same wear, done with clicks: row 1 is title 5, so the request ends in 5. The 30 frames
    // let the menu grow in before its label is looked for and pressed.
    openOwnProfile((1u << 3) | (1u << 5));
    engine->click(cocos2d::Vec2(1280 - 44, 720 - 304));
    engine->step(2);
    ASSERT_EQ(profile->getSelectedTab(), UserInfoPanel::Tab::titles);
    TitleListControl* obtained = profile->widgets().obtainedTitles;
    ASSERT_EQ(obtained->getItems().size(), 2u);
    press(obtained->getItem(1));
    engine->step(30); // the menu grows in
    cocos2d::Label* wear = qptest::findLabel(profile, "佩戴该称号");
    ASSERT_NE(wear, nullptr) << "the row brings the wear menu";
    EXPECT_TRUE(qptest::textDrawn(*engine, wear));
    press(wear);
    ASSERT_TRUE(plazaServer.waitForMessage(3, 350));
    EXPECT_EQ(plazaServer.received(3, 350).back().payload, (Bytes{77, 0, 0, 0, 5}));
}

// The saved mark holds the titles already seen. Opening with the same bit 1 shows no badge. Adding
// bit 4 shows one, and opening the tab clears it and saves the whole mask, 2 + 16 = 18.
TEST_F(ProfilePagesHub, ANewTitleMarksTheTitlesTabUntilItIsOpened)
{
    ASSERT_TRUE(saveTitleMark(kOwnId, int32_t(1u << 1)));
    openOwnProfile(1u << 1);
    EXPECT_FALSE(profile->isTitlesBadgeShown());

    openOwnProfile((1u << 1) | (1u << 4));
    EXPECT_TRUE(profile->isTitlesBadgeShown());
    engine->click(cocos2d::Vec2(1280 - 44, 720 - 304));
    engine->step(1);
    EXPECT_FALSE(profile->isTitlesBadgeShown());
    EXPECT_EQ(loadTitleMark(kOwnId), int32_t((1u << 1) | (1u << 4)));
}

// While the room layer is shown, wearing title 5 goes to the game server as 3/105 with the same
// body. After 100 ms the plaza must have received no 3/350. The room's network thread is stopped
// before the fixture is torn down.
TEST_F(ProfilePagesHub, WhileTheRoomIsShownATitleIsWornOnTheRoomConnection)
{
    TestServer game;
    RoomLayer* room = enterLoopbackRoom(scene, plaza, game, kOwnId, [this](auto done) { return settle(done); });
    ASSERT_NE(room, nullptr);

    openOwnProfile((1u << 3) | (1u << 5));
    profile->onTitleSelected(1);
    profile->onTitleMenu(1);
    ASSERT_TRUE(game.waitForMessage(3, 105));
    EXPECT_EQ(game.received(3, 105).back().payload, (Bytes{77, 0, 0, 0, 5}));
    settleFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(plazaServer.received(3, 350).empty()) << "not on the plaza while the room shows";
    room->connection().stopNetworkThread();
}

// ---- the present and rename strips, from the profile through the plaza's item strip ----

TEST_F(ProfilePagesHub, APresentFromAnotherUsersProfileGoesThroughTheStripAndItsReplyLowersTheBag)
{
    // The server gives the present: the reply names the receiver, the item and
    // the count, and raises his charm by the count.
    plazaServer.on(17, 111, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        // Bodies other than 12 bytes get no reply. The 20-byte reply copies request bytes 4 to 11
        // into the same offsets and puts request byte 10, the count, at byte 12. With a count of
        // 2, that is what raises charm from 66 to 68.
        const Bytes& body = message.payload;
        if (body.size() != 12) return;
        Bytes reply(20, 0);
        std::copy(body.begin() + 4, body.end(), reply.begin() + 4);
        reply[12] = body[10];
        session.reply(17, 111, reply);
    }));
    // The bag holds five of item 61 and one of item 63. Giving two of item 61 must leave three,
    // and item 63 must stay untouched.
    bagHolds({{61, 5}, {63, 1}});
    StorePanel* store = plaza->getStorePanel();
    plazaServer.send(3, 355, prof::publicProfile(someone(4321, u"棋友甲")));
    ASSERT_TRUE(settle([&] { return profile->isVisible() && profile->getShownUser().userId == 4321; }));
    engine->step(2);

    profile->onPresentsButton();
    ASSERT_NE(profile->getChildByName("PresentMenu"), nullptr) << "another user's presents button offers the menu";
    // Entry 1 of another user's present menu opens the plaza's item strip in present mode, aimed
    // at user 4321.
    profile->onPresentMenu(1);
    UsePropertyPanel* strip = plaza->getUsePropertyPanel();
    ASSERT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->getMode(), UsePropertyMode::present);
    EXPECT_EQ(strip->getTarget(), 4321u);
    // Each strip item shows the store's own count. The key is printed in hex when a count differs.
    for (const UsePropertyPanel::Item& item : strip->getItems())
        EXPECT_EQ(item.count, store->getItemCount(item.key)) << std::hex << item.key;
    ASSERT_NE(strip->getItemButton(0x05030000 + 61), nullptr);
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("profile_hub_present_strip").empty());

    press(strip->getItemButton(0x05030000 + 61));
    engine->step(15);
    PopupNumberEdit* count = findPopup<PopupNumberEdit>(scene);
    ASSERT_NE(count, nullptr);
    // The count dialog's maximum is the five held. Setting 2 and pressing OK sends the present and
    // hides the strip.
    EXPECT_EQ(count->getMax(), 5u);
    count->value = 2;
    press(count->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(plazaServer.waitForMessage(17, 111));
    EXPECT_EQ(plazaServer.received(17, 111).back().payload, (Bytes{77, 0, 0, 0, 0xE1, 0x10, 0, 0, 61, 0, 2, 0}));
    EXPECT_FALSE(strip->isVisible());
    ASSERT_TRUE(settle([&] { return store->getItemCount(61) == 3; }));
    EXPECT_EQ(+profile->getShownUser().charm, 68u) << "66 and the two flowers";
    EXPECT_EQ(store->getItemCount(63), 1u);
}

TEST_F(ProfilePagesHub, TheRenameCardGoesThroughTheStripToTheNewNameAndIsUsedUpWhenTheServerAgrees)
{
    // The server answers any 3/304 with 3/900. The bag holds one of item 5, the card that has to
    // be used up.
    plazaServer.on(3, 304, Behaviour().reply(3, 900, prof::changeDone(0, u"")));
    bagHolds({{5, 1}});
    StorePanel* store = plaza->getStorePanel();
    openOwnProfile(0);

    profile->startGameNameChain();
    UsePropertyPanel* strip = plaza->getUsePropertyPanel();
    ASSERT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->getMode(), UsePropertyMode::rename);
    ASSERT_EQ(strip->getItems().size(), 1u);
    EXPECT_EQ(strip->getItems()[0].count, 1u);
    engine->step(2);
    press(strip->getItemButton(UserInfoPanel::kRenameCardItem));
    // Pressing the card closes the strip at once. The new-name dialog only shows after the 15
    // frames.
    EXPECT_FALSE(strip->isVisible());
    engine->step(15);
    PopupStringEdit* name = findPopup<PopupStringEdit>(scene);
    ASSERT_NE(name, nullptr) << "the card hands over to the new-name dialog";
    name->getEditBox()->setText("新名字");
    press(name->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(plazaServer.waitForMessage(3, 304));
    // The expected body is 26 bytes, with 77 in byte 0 and the name in UTF-16 from byte 4, low
    // byte first. The three characters fill bytes 4 to 9, and the rest stay zero.
    Bytes expected(26, 0);
    expected[0] = 77;
    const std::u16string fresh = u"新名字";
    for (size_t i = 0; i < fresh.size(); ++i) {
        expected[4 + 2 * i] = uint8_t(fresh[i]);
        expected[5 + 2 * i] = uint8_t(fresh[i] >> 8);
    }
    EXPECT_EQ(plazaServer.received(3, 304).back().payload, expected);
    // The nickname is compared within its 11-unit bound, and it changes only once the 3/900 is
    // handled. The card count falls to 0 at the same point.
    ASSERT_TRUE(settle([&] { return boundedText(global->globalUserInfo.user().nickname, 11) == fresh; }));
    EXPECT_EQ(store->getItemCount(5), 0u) << "the card is used up once the server agrees";
}

// A refusal of the profile's password chain and the settings' window-size
// notice are the quick-message plate on their panel for half a second: the
// text drawn whole and legible over the buttons beneath.
TEST_F(ProfilePagesHub, RefusalsAndNoticesShowOnTheQuickMessagePlate)
{
    // Every atlas is loaded, because both paths draw panels beyond the user atlas.
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) ResourceManager::getInstance()->loadAtlas(set);
    // walk names the case in the trace, text is the toast expected, and reach drives the clicks
    // and returns the panel the toast should be on, or null if the path broke.
    struct Case {
        const char* walk;
        std::string text;
        std::function<cocos2d::Node*()> reach; // clicks as the player does; the panel the toast is on
    };
    const std::vector<Case> cases = {
        {"号 → 修改密码 → ab → 确定", "密码长度过短，请重新输入！",
         [&]() -> cocos2d::Node* {
             openOwnProfile(0);
             // Pressed in the info page's own coordinates, where the account button is drawn.
             press(profile->widgets().infoPage, cocos2d::Vec2(935, 80)); // 号
             press(qptest::findLabel(scene, "修改密码"));
             auto* prompt = findPopup<PopupStringEdit>(scene);
             if (!prompt) return nullptr;
             // The prompt is given 12 frames to appear before its edit box is pressed. "ab" is
             // short enough to be refused.
             engine->step(12);
             press(prompt->getEditBox());
             engine->typeText("ab");
             // OK is clicked at its world position rather than through press, and one step
             // follows.
             for (cocos2d::Node* item : prompt->getButtonMenu()->getChildren())
                 if (item->getTag() == PopupLayer::kResultOk)
                     engine->click(item->getParent()->convertToWorldSpace(item->getPosition()));
             engine->step();
             return profile;
         }},
        {"设 → 窗口大小 → a size", "设置成功，重启游戏后生效！",
         [&]() -> cocos2d::Node* {
             // The profile is closed first so the plaza menu can be clicked. Only the button
             // tagged as settings is pressed.
             profile->show(false);
             for (int i = 0; i < PlazaLayer::kPlazaMenuCount; ++i)
                 if (plaza->map().getPlazaMenuButton(i)->getTag() == PlazaLayer::kSettingsButton)
                     press(plaza->map().getPlazaMenuButton(i));
             GameSettingPanel* settings = plaza->getGameSettingPanel();
             if (!settings->isVisible()) return nullptr;
             engine->step(12);
             press(settings->getWindowSizeButton());
             // Choosing a window size (box 2) brings the restart notice onto the settings panel.
             press(settings->getSizeBox(2));
             return settings;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        cocos2d::Node* panel = c.reach();
        ASSERT_NE(panel, nullptr);
        QuickMessageLayer* toast = nullptr;
        // When the panel holds more than one quick-message plate, the last one in child order is
        // checked.
        for (cocos2d::Node* child : panel->getChildren())
            if (auto* shown = dynamic_cast<QuickMessageLayer*>(child)) toast = shown;
        ASSERT_NE(toast, nullptr) << "no quick-message plate on the panel";
        EXPECT_EQ(toast->getLabel()->getString(), c.text);
        EXPECT_EQ(toast->getLocalZOrder(), 1000);
        EXPECT_FLOAT_EQ(toast->getDisplaySeconds(), 0.5f);
        // One 0.1 s frame, still inside the 0.5 s display, so the plate is drawn when it is
        // checked.
        engine->step(1, 0.1f);
        EXPECT_TRUE(qptest::textDrawn(*engine, toast->getLabel()));
        EXPECT_TRUE(qptest::allLabelsLegible(*engine, toast));
        EXPECT_FALSE(
            engine->screenshot(std::string("profile_hub_toast_") + (panel == profile ? "password" : "size")).empty());
        // Forty frames of 0.1 s make 4 s, well past 0.5 s, so the plate is gone before the next
        // case starts.
        engine->step(40, 0.1f); // gone
    }
}
