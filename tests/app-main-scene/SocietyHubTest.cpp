// The society panel in the plaza against the loopback plaza server: the
// society building opens it on the own society, the tabs ask for their
// pages, the own society's reply names the player's society, and the close
// button writes the society names, founding takes its silver, and a
// refusal reloads what the panel last changed.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyMenuRules.h"
#include "features/society/SocietyPanel.h"
#include "tests/server/Behaviour.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/SocietyBehaviours.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMenu.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace plazahub;
using namespace cocos2d;
namespace sob = SocietyBehaviours;

namespace {

class SocietyHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
    }

    // The plaza entered, then its society building pressed.
    SocietyPanel* openByTheBuilding()
    {
        if (!makePlaza()) return nullptr;
        engine->step();
        ui::Button* building = plaza->getMapButton(4);
        if (!building) return nullptr;
        const Size size = building->getContentSize();
        engine->click(building->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
        SocietyPanel* panel = plaza->getSocietyPanel();
        if (!settle([&] { return !plazaServer.received(4, 500).empty(); })) return nullptr;
        return panel;
    }
    Lines societyRequests()
    {
        Lines lines;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("4/", 0) == 0) lines.push_back(line);
        return lines;
    }
    void press(Node* node)
    {
        ASSERT_NE(node, nullptr);
        const Size size = node->getContentSize();
        engine->click(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
    }
    // The row menu open on the panel, or null.
    PopupMenu* openMenu(SocietyPanel* panel)
    {
        for (Node* child : panel->getChildren())
            if (auto* menu = dynamic_cast<PopupMenu*>(child)) return menu;
        return nullptr;
    }
    // Clicks the menu item of that tag where it is drawn, once the menu has opened.
    void pressMenuItem(PopupMenu* menu, int tag)
    {
        ASSERT_NE(menu, nullptr);
        wait(0.5f);
        Node* item = menu->getButtonMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr) << tag;
        press(item);
    }
    // The player in his society with that role, the panel open on page 1.
    SocietyPanel* openAsMember(uint8_t role)
    {
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.societyId = 4242;
        own.societyRole = role;
        sob::answerMySociety(plazaServer, sob::mySociety(4242, u"黑白社", role, 0, u"周六集训"));
        SocietyPanel* panel = openByTheBuilding();
        if (panel && !settle([&] { return panel->model().findCached(4242) != nullptr; })) return nullptr;
        return panel;
    }
};

const std::string kOwnHex = "4d000000"; // 77

TEST_F(SocietyHubTest, TheBuildingOpensTheOwnSocietyPageAndAsksOnceWithoutASociety)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPanelSize(), Size(1280, 720));
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(panel->getTab(page)->isEnabled(), page != 1);
    ASSERT_NE(panel->getNotJoinedSprite(), nullptr);
    EXPECT_TRUE(panel->getNotJoinedSprite()->isVisible());
    engine->step();
    Label* notJoined = qptest::findLabel(scene, "您尚未加入棋社哦！");
    ASSERT_NE(notJoined, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, notJoined));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel, Vec2(640, 360))) << "the frame is drawn over the plaza";
    EXPECT_EQ(panel->getCreateSocietyButton()->getTitleText(), "创建棋社");
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(societyRequests(), Lines{"4/500 " + kOwnHex});
    engine->screenshot("society_page1_without_society");
}

TEST_F(SocietyHubTest, TheTabsAskForTheirPages)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    const char* names[] = {"", "society_tab_my_society", "society_tab_ranking", "society_tab_challenge",
                           "society_tab_exchange"};
    for (int page : {2, 3, 4, 1}) {
        press(panel->getTab(page));
        EXPECT_EQ(panel->getShownPage(), page);
        engine->screenshot(names[page]);
    }
    ASSERT_TRUE(settle([&] { return societyRequests().size() >= 5; }));
    EXPECT_EQ(societyRequests(),
              (Lines{"4/500 " + kOwnHex, "4/502 0100000032000000", "4/560", "4/570", "4/500 " + kOwnHex}));

    // The tab of the page shown is disabled: a click on it asks for nothing.
    press(panel->getTab(1));
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(societyRequests().size(), 5u);
}

TEST_F(SocietyHubTest, TheOwnSocietyReplyNamesThePlayersSociety)
{
    sob::answerMySociety(plazaServer, sob::mySociety(4242, u"黑白社", 4, 1, u"周六集训"));
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    const tagGlobalUserData& own = global->globalUserInfo.user();
    ASSERT_TRUE(settle([&] { return own.societyId == 4242; }));
    EXPECT_EQ(boundedText(own.societyName, 11), u"黑白社");
    EXPECT_EQ(own.societyRole, 4);
    EXPECT_EQ(panel->model().internalNotice(), u"周六集训");
    EXPECT_EQ(panel->model().shownSocietyId(), 4242u);
}

TEST_F(SocietyHubTest, TheCloseButtonWritesTheSocietyNamesAndClosesThePanel)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    ResourceManager::getInstance()->setSocietyName(5, u"远方");
    press(panel->getCloseButton());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(std::ifstream(getUserDataPath() + "society/society_name.dat").good());
}

TEST_F(SocietyHubTest, FoundingTakesTheSilverWithoutGoingBelowZeroAndShowsItInTheAwardPopup)
{
    tagGlobalUserData& own = global->globalUserInfo.user();
    own.silver = 2000;
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    plazaServer.send(4, 520, sob::society(88, u"新社"));
    ASSERT_TRUE(settle([&] { return own.societyId == 88; }));
    EXPECT_EQ(own.silver, 0u) << "a stale founding reply does not wrap the balance";
    EXPECT_EQ(own.societyRole, 5);
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardType(), uint32_t(AwardPanel::kNotice));
    ASSERT_EQ(award->getAwardItems().size(), 1u);
    ASSERT_NE(award->getAwardItems()[0].count, nullptr);
    EXPECT_EQ(award->getAwardItems()[0].count->getString(), "-3000") << "the popup names what the server took";
}

TEST_F(SocietyHubTest, ARefusedBoardChangeReloadsTheMembersThoughAProfileQueryWentOutSince)
{
    global->globalUserInfo.user().societyId = 4242;
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    panel->model().requestSetMatchBoard(9, 2);
    plaza->queryUserInfo(9);
    ASSERT_TRUE(settle([&] { return !plazaServer.received(3, 355).empty(); }));
    plazaServer.send(4, 901, sob::refused(u""));
    ASSERT_TRUE(settle([&] { return !plazaServer.received(4, 505).empty(); }));
    EXPECT_EQ(societyRequests(), (Lines{"4/500 " + kOwnHex, "4/543 921000004d0000000900000002", "4/505 92100000"}));
    wait(0.5f);
    EXPECT_NE(qptest::findLabel(scene, "操作失败"), nullptr);
}

TEST_F(SocietyHubTest, ThreeExchangesNamingTwoNewSocietiesAskForEachNameOnce)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    press(panel->getTab(SocietyPanel::kExchangePage));
    ASSERT_TRUE(settle([&] { return !plazaServer.received(4, 570).empty(); }));
    Bytes reply = sob::exchange(1, 601, 602, 3, -1, 4, 0);
    for (const Bytes& more : {sob::exchange(2, 602, 601, -1, -1, 5, 1), sob::exchange(3, 601, 602, 5, 6, 6, 3)})
        reply.insert(reply.end(), more.begin(), more.end());
    plazaServer.send(4, 570, reply);
    SocietyExchangeListControl* list = panel->getExchangeList();
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    ASSERT_TRUE(plazaServer.waitForMessage(4, 509, 2));
    settleFor(std::chrono::milliseconds(200));
    Lines names;
    for (const std::string& line : societyRequests())
        if (line.rfind("4/509", 0) == 0) names.push_back(line);
    EXPECT_EQ(names, (Lines{"4/509 59020000", "4/509 5a020000"})) << "one query per society, none again";

    plazaServer.send(4, 509, PlazaBehaviours::societyName(601, u"甲社"));
    plazaServer.send(4, 509, PlazaBehaviours::societyName(602, u"乙社"));
    auto shown = [&](int row, const char* side) {
        auto* label = dynamic_cast<Label*>(list->getItems().at(size_t(row))->getChildByName(side));
        return label ? label->getString() : std::string("none");
    };
    ASSERT_TRUE(settle([&] { return shown(2, "ObjectSociety") == "乙社"; }));
    for (int row = 0; row < 3; ++row) {
        const bool aFirst = row != 1;
        EXPECT_EQ(shown(row, "InviteSociety"), aFirst ? "甲社" : "乙社") << row;
        EXPECT_EQ(shown(row, "ObjectSociety"), aFirst ? "乙社" : "甲社") << row;
    }
    EXPECT_TRUE(plaza->getQueuedSocietyQueries().empty());
    engine->screenshot("society_exchange_list_named");
}

TEST_F(SocietyHubTest, TheBuildingPageComparesTheLevelsFromTheLevelTable)
{
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    panel->showBuildingPage();
    engine->step();
    // Level 3 of the scripted society against "society_level.csv": level 4 needs
    // 6000 honour, 17 members and 24000 fund; levels 3 and 4 take 30 and 35 members.
    EXPECT_EQ(panel->getLevelFromLabel()->getString(), "3");
    EXPECT_EQ(panel->getLevelToLabel()->getString(), "4");
    const char* const needs[3] = {"300/6000", "30/17", "9000/24000"};
    const int percents[3] = {5, 100, 37};
    for (int bar = 0; bar < 3; ++bar) {
        EXPECT_EQ(panel->getNeedLabel(bar)->getString(), needs[bar]);
        EXPECT_EQ(panel->getNeedSlider(bar)->getPercent(), percents[bar]) << bar;
        EXPECT_TRUE(qptest::textDrawn(*engine, panel->getNeedLabel(bar))) << needs[bar];
    }
    EXPECT_EQ(panel->getUpgradeDisplay().memberPercent, 176) << "past the need, drawn full";
    EXPECT_EQ(panel->getLimitLabel(0)->getString(), "30");
    EXPECT_EQ(panel->getLimitLabel(1)->getString(), "35");
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "以棋会友")));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->getLogoButton(),
                                       panel->getLogoButton()->convertToWorldSpace(Vec2(40, 40))));
    wait(3.0f); // the plaza's greeting toast fades first
    engine->screenshot("society_building_page_levels");
}

TEST_F(SocietyHubTest, APresidentPromotesAnEliteAtOnceAndARefusalReloadsTheMembers)
{
    plazaServer.on(4, 505, Behaviour().reply(4, 505, [] {
        Bytes rows = sob::member(77, u"棋手", 5);
        for (const Bytes& row : {sob::member(100, u"甲", 1), sob::member(101, u"乙", 0, 3)})
            rows.insert(rows.end(), row.begin(), row.end());
        return rows;
    }()));
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    panel->model().requestMemberList();
    SocietyMemberListControl* list = panel->getMemberList();
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    engine->step();

    press(list->getItems().at(1));
    PopupMenu* menu = openMenu(panel);
    ASSERT_NE(menu, nullptr) << "the elite's row opens the member menu";
    wait(0.5f);
    engine->screenshot("society_member_menu");
    pressMenuItem(menu, kMenuPromote);
    auto* role = dynamic_cast<Label*>(list->getItems().at(1)->getChildByName("SocietyRight"));
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->getString(), "副社长") << "shown before any reply";
    ASSERT_TRUE(plazaServer.waitForMessage(4, 536));
    EXPECT_EQ(societyRequests(), (Lines{"4/500 " + kOwnHex, "4/505 92100000", "4/536 921000004d000000640000000104"}));

    plazaServer.send(4, 901, sob::refused(u"权限不足"));
    ASSERT_TRUE(settle([&] { return plazaServer.received(4, 505).size() == 2; }));
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    wait(0.5f);
    EXPECT_NE(qptest::findLabel(scene, "权限不足"), nullptr);
    auto* reloaded = dynamic_cast<Label*>(list->getItems().at(1)->getChildByName("SocietyRight"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->getString(), "精英") << "the reload shows the server's roles again";
}

TEST_F(SocietyHubTest, AVicePresidentApprovesAnApplicationFromItsMenu)
{
    plazaServer.on(4, 507, Behaviour().reply(4, 507, sob::application(300, u"新人")));
    SocietyPanel* panel = openAsMember(4);
    ASSERT_NE(panel, nullptr);
    panel->model().requestApplyList();
    SocietyApplyListControl* list = panel->getApplyList();
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 1; }));
    EXPECT_TRUE(list->isVisible());
    engine->step();
    press(list->getItems().at(0));
    PopupMenu* menu = openMenu(panel);
    ASSERT_NE(menu, nullptr);
    pressMenuItem(menu, kMenuApprove);
    ASSERT_TRUE(plazaServer.waitForMessage(4, 539));
    EXPECT_EQ(societyRequests().back(), "4/539 4d00000092100000" + std::string("2c010000"));
    EXPECT_EQ(openMenu(panel), nullptr) << "the menu closes with its choice";
}

} // namespace
