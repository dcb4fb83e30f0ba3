// The profile's pages on screen: the tab switching, the friends page's
// sub-tabs and its turned slider following the visible list, the presents
// and accounts popups, and the buttons that reach the store and the records.

#include "ProfileFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/ItemManager.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "features/profile/ProfileChains.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/TitleListControl.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"

using namespace profiletest;
using namespace cocos2d;

namespace {

// Adds loaded art, an item catalogue and titles to ProfileTest. It then shows the own profile in a
// scene that the engine draws, so clicks and screenshots reach it.
class ProfilePagesTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        // Only the "user" and "common" atlases are loaded.
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            if (name == "user" || name == "common") ResourceManager::getInstance()->loadAtlas(set);
        }
        ASSERT_TRUE(catalogue.loadUniqueItems());
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        // Three title bits are set, so the titles page later lists three obtained titles, and
        // title 16 is worn.
        user.user().titleBits = (1u << 1) | (1u << 2) | (1u << 16);
        user.user().wornTitle = 16;
        // The panel is rebuilt after the titles are set.
        rebuildPanel();
        panel->show(false);
        scene = Scene::create();
        engine->show(scene);
        scene->addChild(panel);
        // nullptr with true selects the own profile.
        panel->setUserData(true, nullptr);
        panel->show(true);
        engine->step(2);
        plaza.sent.clear();
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        ProfileTest::TearDown();
    }
    // Concatenates count raw relation records of kind 1, from the player to ids 100, 101 and so
    // on, into one 17/100 reply, and asserts that the reply was taken.
    void fillFriends(int count)
    {
        std::vector<uint8_t> body;
        for (int i = 0; i < count; ++i) {
            const std::vector<uint8_t> record = bytesOf(relation(kOwnId, 100 + uint32_t(i), 1));
            body.insert(body.end(), record.begin(), record.end());
        }
        ASSERT_TRUE(relationReply(100, body));
    }
    std::vector<uint16_t> subsSent() const
    {
        std::vector<uint16_t> subs;
        for (const ProfileRequest& request : plaza.sent) subs.push_back(request.subCommand);
        return subs;
    }

    // Scans the scene's children in order and keeps the last match, so the most recently added
    // popup of type T wins; it returns null when there is none.
    template <typename T>
    T* topPopup()
    {
        T* found = nullptr;
        for (Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) found = popup;
        return found;
    }
    // Types into the newest prompt and clicks its button of that result.
    bool answer(const char* text, int result = PopupLayer::kResultOk)
    {
        auto* prompt = topPopup<PopupStringEdit>();
        // No prompt on screen means nothing was answered.
        if (!prompt) return false;
        prompt->getEditBox()->setText(text);
        return press(prompt, result);
    }
    bool press(PopupLayer* popup, int result)
    {
        // Twelve frames pass before the button positions are read. The button whose tag equals
        // result is then clicked at its world position, followed by one frame.
        engine->step(12);
        for (Node* item : popup->getButtonMenu()->getChildren()) {
            if (item->getTag() != result) continue;
            engine->click(item->getParent()->convertToWorldSpace(item->getPosition()));
            engine->step();
            return true;
        }
        // No button with that result tag.
        return false;
    }

    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    Scene* scene = nullptr;
};

} // namespace

// The tab clicks are written as offsets from 1280 and 720. Hiding and showing the panel again
// resets it to the information tab, whatever was selected before.
TEST_F(ProfilePagesTest, TabsSwitchPagesAndShowingAgainStartsOnTheInformation)
{
    EXPECT_EQ(panel->getSelectedTab(), UserInfoPanel::Tab::information);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_page_information").empty());

    engine->click(Vec2(1280 - 44, 720 - 304));
    engine->step(2);
    EXPECT_EQ(panel->getSelectedTab(), UserInfoPanel::Tab::titles);
    EXPECT_TRUE(panel->widgets().titlesPage->isVisible());
    EXPECT_FALSE(panel->widgets().infoPage->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "成就称号")));
    // Three rows, one for each title bit set in SetUp.
    EXPECT_EQ(panel->widgets().obtainedTitles->getItemCount(), 3);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_page_titles").empty());

    engine->click(Vec2(1280 - 44, 720 - 437));
    engine->step(2);
    EXPECT_EQ(panel->getSelectedTab(), UserInfoPanel::Tab::friends);
    EXPECT_TRUE(panel->widgets().friendsPage->isVisible());
    EXPECT_FALSE(panel->widgets().titlesPage->isVisible());
    EXPECT_TRUE(plaza.sent.empty()) << "the friends tab itself asks nothing";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_page_friends").empty());

    panel->show(false);
    panel->show(true);
    EXPECT_EQ(panel->getSelectedTab(), UserInfoPanel::Tab::information);
    EXPECT_TRUE(panel->widgets().infoPage->isVisible());
    EXPECT_FALSE(panel->widgets().friendsPage->isVisible());
}

// With 12 friends loaded and scrolled to the bottom, each sub-tab sends one request (101 requests,
// 106 blacklist, 100 friends) and moves the slider back to 0. At the end the list is empty and
// scrolled to the top.
TEST_F(ProfilePagesTest, FriendsSubTabsEmptyTheirListAndAskAgainFromTheTop)
{
    panel->selectTab(UserInfoPanel::Tab::friends);
    fillFriends(12);
    panel->widgets().friendList->jumpToBottom();
    panel->widgets().friendsSlider->setPercent(100);

    // The friends list is selected last, so the final state checked is its own re-request.
    const struct {
        UserInfoPanel::FriendsList list;
        uint16_t sub;
    } tabs[] = {
        {UserInfoPanel::kRequestsList, 101}, {UserInfoPanel::kBlacklist, 106}, {UserInfoPanel::kFriendsList, 100}};
    for (const auto& tab : tabs) {
        plaza.sent.clear();
        panel->selectFriendsList(tab.list);
        EXPECT_EQ(subsSent(), (std::vector<uint16_t>{tab.sub}));
        EXPECT_EQ(panel->visibleFriendsList(), tab.list);
        EXPECT_EQ(panel->widgets().friendsSlider->getPercent(), 0);
    }
    EXPECT_EQ(panel->widgets().friendList->getItemCount(), 0) << "emptied before asking";
    EXPECT_EQ(panel->widgets().friendList->getScrollPercent(), 0);
}

TEST_F(ProfilePagesTest, TheTurnedSliderAndTheVisibleListFollowEachOther)
{
    panel->selectTab(UserInfoPanel::Tab::friends);
    fillFriends(15);
    engine->step(2);
    RelationshipListControl* list = panel->widgets().friendList;
    ui::Slider* slider = panel->widgets().friendsSlider;
    ASSERT_EQ(list->getScrollPercent(), 0);

    // Turned a quarter clockwise: its far end is at the bottom.
    const float half = slider->getContentSize().width / 2;
    // The drag starts at the slider's middle in world space and ends 10 points past the far end,
    // so the value reaches 100.
    const Vec2 middle = slider->getParent()->convertToWorldSpace(slider->getPosition());
    engine->press(middle);
    engine->moveTo(Vec2(middle.x, middle.y - half - 10));
    engine->release(Vec2(middle.x, middle.y - half - 10));
    engine->step(2);
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_EQ(list->getScrollPercent(), 100) << "the end of the list shows";

    // Moving the list by hand and calling onListScroll carries the list position back onto the
    // slider.
    list->jumpToPercentVertical(25);
    panel->onListScroll();
    // A tolerance of 1 allows for rounding between the list's scroll and the slider's value.
    EXPECT_NEAR(slider->getPercent(), 25, 1);
    list->jumpToTop();
    panel->onListScroll();
    EXPECT_EQ(slider->getPercent(), 0);
    engine->step(1);
    EXPECT_FALSE(engine->screenshot("profile_page_friends_list").empty());
}

// Opens and closes the accounts and presents popups, with screenshots. It then clicks three
// shortcuts and checks what the plaza recorded: store categories 4 and 5 and one records query for
// the player.
TEST_F(ProfilePagesTest, PresentsAndAccountsPopupsAndTheShortcuts)
{
    panel->showAccountsPopup(true);
    engine->step(2);
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "修改密码")));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_popup_accounts").empty());
    panel->showAccountsPopup(false);

    panel->onPresentsButton();
    engine->step(2);
    EXPECT_TRUE(panel->widgets().presentsPopup->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "收到的礼物")));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_popup_presents").empty());
    panel->showPresentsPopup(false);
    engine->step(1);

    // The plus buttons of the silver and gold rows, and the records.
    engine->click(Vec2(795, 280));
    engine->click(Vec2(1145, 280));
    engine->click(Vec2(735, 80));
    EXPECT_EQ(plaza.storeCategories, (std::vector<int>{4, 5}));
    EXPECT_EQ(plaza.manualQueries, (std::vector<uint32_t>{kOwnId}));
}

TEST_F(ProfilePagesTest, TheDialogsOfAChainHandTheirTextsOnAndCancelEndsIt)
{
    // The stored digest is the one the phone chain's first prompt is answered with.
    storeBoundedText(user.user().passwordDigest, 33, profilechain::digestOf(u"login-pass"));
    panel->showAccountsPopup(true);
    engine->step(2);
    // The "修改密码" button of the accounts popup.
    engine->click(Vec2(390 + 250, 150 + 220));
    // The three answers to the password chain are "abc", then "123456" twice; they lead to one
    // 3/101 request of 136 bytes, after which no typed text is held.
    ASSERT_TRUE(answer("abc"));
    ASSERT_TRUE(answer("123456"));
    ASSERT_TRUE(answer("123456"));
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 101);
    EXPECT_EQ(plaza.sent[0].body.size(), 136u);
    EXPECT_FALSE(panel->holdsTypedText());

    // The phone button: cancel at the number ends the chain and forgets the digest.
    engine->click(Vec2(390 + 250, 150 + 120));
    // After the login password the panel holds typed text until the chain ends.
    ASSERT_TRUE(answer("login-pass"));
    EXPECT_TRUE(panel->holdsTypedText());
    // Cancel at the number prompt ends the chain, and nothing more is sent.
    ASSERT_TRUE(answer("13812345678", PopupLayer::kResultCancel));
    EXPECT_FALSE(panel->holdsTypedText());
    EXPECT_EQ(plaza.sent.size(), 1u);

    // Removing a friend: yes in the confirmation sends the removal.
    panel->onRemoveFriend(4242);
    auto* confirm = topPopup<PopupMessage>();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(press(confirm, PopupLayer::kResultYes));
    ASSERT_EQ(plaza.sent.size(), 2u);
    EXPECT_EQ(plaza.sent[1].subCommand, 105);
}

TEST_F(ProfilePagesTest, TouchingAnObtainedTitleOffersToWearIt)
{
    panel->selectTab(UserInfoPanel::Tab::titles);
    engine->step(2);
    // The first row of the obtained list, just under the list's top at 440.
    engine->click(Vec2(640, 400));
    engine->step(2);
    PopupMenu* menu = nullptr;
    // The title menu is a child of the panel, not the scene, so topPopup would not find it.
    for (Node* child : panel->getChildren())
        if (auto* found = dynamic_cast<PopupMenu*>(child)) menu = found;
    ASSERT_NE(menu, nullptr);
    // Choosing removes the menu: the place is read, once laid out, before the click.
    engine->step(12);
    EXPECT_FALSE(engine->screenshot("profile_title_menu").empty());
    Vec2 wear;
    bool found = false;
    // The wear entry is the item tagged 1; its world position is taken now, because choosing
    // removes the menu.
    for (Node* item : menu->getButtonMenu()->getChildren()) {
        if (item->getTag() != 1) continue;
        wear = item->getParent()->convertToWorldSpace(item->getPosition());
        found = true;
    }
    ASSERT_TRUE(found);
    engine->click(wear);
    engine->step();
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 350);
    // The body is kOwnId 5001 as 89 13 00 00, then title 1, the first obtained row.
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{0x89, 0x13, 0, 0, 1}));
}
