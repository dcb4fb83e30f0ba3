// The society panel in the plaza against the loopback plaza server: the
// society building opens it on the own society, the tabs ask for their
// pages and put their titles up at once, the own society's reply names the player's society, and the close
// button writes the society names, founding takes its silver, and a
// refusal reloads what the panel last changed.

#include "PlazaHubFixture.h"
#include "tests/support/ArrowDirection.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/ItemManager.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyMenuRules.h"
#include "features/society/SocietyPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "tests/server/Behaviour.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/server/TestServer.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace plazahub;
using namespace cocos2d;
namespace sob = SocietyBehaviours;

namespace {

// Plaza fixture with a second loopback server for the society chat, plus helpers that open the
// society panel, find its menus and popups, and answer them the way a player would.
class SocietyHubTest : public PlazaHubTest {
protected:
    // The society chat's own server, on a port of its own.
    TestServer chatServer;

    // Runs the plaza fixture's setup first. A failed ASSERT here stops the test before its body
    // runs, so no test goes on with missing built resources.
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
    }

    // The plaza entered, then its society building pressed; the chat goes to this test's chat server.
    SocietyPanel* openByTheBuilding()
    {
        // Any step that fails gives null, and each caller stops on it with ASSERT_NE.
        if (!makePlaza()) return nullptr;
        // The chat address is set before the building is pressed, so the chat connection the panel
        // makes goes to this test's chatServer.
        plaza->getSocietyPanel()->chat().setChatAddress(TestServer::kHost, chatServer.port());
        engine->step();
        // Map button 4 is pressed as the society building; if the map has no such button the
        // helper gives up.
        ui::Button* building = plaza->map().getMapButton(4);
        if (!building) return nullptr;
        const Size size = building->getContentSize();
        // The click lands on the button's centre, turned into world coordinates, so it goes
        // through the normal touch path.
        engine->click(building->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
        SocietyPanel* panel = plaza->getSocietyPanel();
        // The panel counts as open only once the plaza server has seen a society request with sub
        // 500, the own-society query. A timeout in settle gives null.
        if (!settle([&] { return !plazaServer.received(4, 500).empty(); })) return nullptr;
        return panel;
    }
    Lines societyRequests()
    {
        // Keeps only the plaza server's lines for main command 4. rfind with position 0 is a
        // prefix test. Lines read like "4/500 4d000000": main/sub, then the payload in hex.
        Lines lines;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("4/", 0) == 0) lines.push_back(line);
        return lines;
    }
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        // An ASSERT in a void helper returns only from the helper. The test itself goes on, with
        // the failure recorded.
        ASSERT_NE(node, nullptr);
        // step() after the click lets the press handlers run a frame before the caller checks what
        // they changed.
        engine->clickOn(node, site);
        engine->step();
    }
    // The row menu open on the panel, or null.
    // A menu on the plaza screen, or null.
    PopupMenu* openMenu(PlazaLayer* screen)
    {
        // The last PopupMenu among the children wins, so the newest added menu is returned when
        // several are open.
        PopupMenu* found = nullptr;
        for (Node* child : screen->getChildren())
            if (auto* menu = dynamic_cast<PopupMenu*>(child)) found = menu;
        return found;
    }
    PopupMenu* openMenu(SocietyPanel* panel)
    {
        // Unlike the plaza overload, this returns the first menu among the panel's children.
        for (Node* child : panel->getChildren())
            if (auto* menu = dynamic_cast<PopupMenu*>(child)) return menu;
        return nullptr;
    }
    // Clicks the menu item of that tag where it is drawn, once the menu has opened.
    void pressMenuItem(PopupMenu* menu, int tag)
    {
        ASSERT_NE(menu, nullptr);
        // The half-second wait is the "once the menu has opened" of the comment above. The item is
        // then pressed by a real click where it is drawn, not activated directly.
        wait(0.5f);
        Node* item = menu->getButtonMenu()->getChildByTag(tag);
        // Streaming the tag into the failure names the item that was missing.
        ASSERT_NE(item, nullptr) << tag;
        press(item);
    }
    // The popup on top of the panel, or null.
    // The newest popup: queued on the scene above everything, else on the panel.
    PopupLayer* topPopup(SocietyPanel* panel)
    {
        // Panel children are scanned before scene children and the last match is kept. So a popup
        // queued on the scene beats one on the panel, and within each host the newest child wins.
        PopupLayer* top = nullptr;
        for (Node* host : {static_cast<Node*>(panel), static_cast<Node*>(scene)})
            for (Node* child : host->getChildren())
                if (auto* popup = dynamic_cast<PopupLayer*>(child)) top = popup;
        return top;
    }
    // Answers the popup on top with the button of that result.
    bool answerTop(SocietyPanel* panel, int result)
    {
        PopupLayer* popup = topPopup(panel);
        if (!popup) return false;
        // Only MenuItems in the popup's button menu are looked at. A button is picked when its tag
        // equals the result constant, so the PopupLayer result values double as button tags.
        for (Node* child : popup->getButtonMenu()->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(child);
            if (item && item->getTag() == result) {
                // activate() runs the item's callback without a touch, so where the button is
                // drawn does not matter here. The step then lets the popup's reaction run.
                item->activate();
                engine->step();
                return true;
            }
        }
        // False when no button carries that tag, so callers can ASSERT_TRUE on the answer.
        return false;
    }
    // Types into the text dialog on top and presses its OK.
    bool enterText(SocietyPanel* panel, const std::string& text)
    {
        // The cast gives null when the top popup is a plain confirm rather than a text prompt, so
        // a dialog that comes out of order makes the call fail.
        auto* prompt = dynamic_cast<PopupStringEdit*>(topPopup(panel));
        if (!prompt) return false;
        // The text goes straight into the edit box, with no keyboard events, before OK is pressed
        // through answerTop.
        prompt->getEditBox()->setText(text.c_str());
        return answerTop(panel, PopupLayer::kResultOk);
    }
    static Bytes chatEvent(uint32_t id, uint32_t sender, const std::u16string& nickname, const std::u16string& text,
                           uint8_t kind = 0)
    {
        // Builds one chat-stream event for the chat server to send. kind defaults to 0; the
        // shared-game test passes 1 for its echo.
        SocietyBehaviours::ChatEvent event;
        event.id = id;
        event.kind = kind;
        event.sender = sender;
        event.nickname = nickname;
        event.text = text;
        return SocietyBehaviours::chatEvent(event);
    }
    std::string infoValue(SocietyPanel* panel, int row)
    {
        // Reads the value label of one row of the society information block. The ranking test
        // reads rows 0 to 5.
        return panel->pageWidgets().infoValueLabels[row]->getString();
    }
    // The player in his society with that role, the panel open on page 1.
    SocietyPanel* openAsMember(uint8_t role)
    {
        // The local user is put in society 4242 with the given role before the panel opens.
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.societyId = 4242;
        own.societyRole = role;
        // The reply to the own-society query is scripted with the same society and role, so page 1
        // opens as a member of 4242.
        sob::answerMySociety(plazaServer, sob::mySociety(4242, u"黑白社", role, 0, u"周六集训"));
        SocietyPanel* panel = openByTheBuilding();
        // The panel is returned only after the model has cached society 4242, which shows the
        // scripted reply has been handled. A timeout gives null.
        if (panel && !settle([&] { return panel->model().findCached(4242) != nullptr; })) return nullptr;
        return panel;
    }
};

// Hex of the own-society request payload. It is 77, the player's user id (it appears as user 77 in
// later payloads), as a little-endian 32-bit value.
const std::string kSocietyOwnHex = "4d000000"; // 77

TEST_F(SocietyHubTest, TheBuildingOpensTheOwnSocietyPageAndAsksOnceWithoutASociety)
{
    // With no society set, the fixture's player opens page 1 in its not-joined state.
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPanelSize(), Size(1280, 720));
    // Only tab 1, the page shown, is disabled. A disabled shown tab is what keeps a second press
    // on it from asking again (see TheTabsAskForTheirPages).
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(panel->getTab(page)->isEnabled(), page != 1);
    ASSERT_NE(panel->pageWidgets().notJoinedSprite, nullptr);
    EXPECT_TRUE(panel->pageWidgets().notJoinedSprite->isVisible());
    // One more frame, so the not-joined label has been drawn before textDrawn checks its glyphs.
    engine->step();
    Label* notJoined = qptest::findLabel(scene, "您尚未加入棋社哦！");
    ASSERT_NE(notJoined, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, notJoined));
    // (640, 360) is the centre of the 1280 by 720 panel checked above.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel, Vec2(640, 360))) << "the frame is drawn over the plaza";
    EXPECT_EQ(panel->pageWidgets().createSocietyButton->getTitleText(), "创建棋社");
    // The 100 ms settle gives a duplicate request time to arrive. So the one-line list proves the
    // own society was asked exactly once, not just first.
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(societyRequests(), Lines{"4/500 " + kSocietyOwnHex});
    engine->screenshot("society_page1_without_society");
}

TEST_F(SocietyHubTest, TheTabsAskForTheirPages)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    const char* names[] = {"", "society_tab_my_society", "society_tab_ranking", "society_tab_challenge",
                           "society_tab_exchange"};
    // Pages 2, 3 and 4 are visited, then page 1, so the fifth request is the own-society query
    // again. names is indexed by page number, and entry 0 is unused.
    for (int page : {2, 3, 4, 1}) {
        press(panel->getTab(page));
        EXPECT_EQ(panel->getShownPage(), page);
        engine->screenshot(names[page]);
    }
    // Five requests: one from opening, plus one per tab press.
    ASSERT_TRUE(settle([&] { return societyRequests().size() >= 5; }));
    // Page 2 asks sub 502 with a payload, pages 3 and 4 ask 560 and 570 with none, and returning
    // to page 1 repeats 500 with the player's id.
    EXPECT_EQ(
        societyRequests(),
        (Lines{"4/500 " + kSocietyOwnHex, "4/502 0100000032000000", "4/560", "4/570", "4/500 " + kSocietyOwnHex}));

    // The tab of the page shown is disabled: a click on it asks for nothing.
    press(panel->getTab(1));
    // After the press on the shown, disabled tab, 100 ms passes and the count must still be five.
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(societyRequests().size(), 5u);
}

TEST_F(SocietyHubTest, TheOwnSocietyReplyNamesThePlayersSociety)
{
    // The scripted reply names society 4242 with role 4 and the internal notice "周六集训". The player
    // starts with no society.
    sob::answerMySociety(plazaServer, sob::mySociety(4242, u"黑白社", 4, 1, u"周六集训"));
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    const tagGlobalUserData& own = global->globalUserInfo.user();
    // societyId is written only when the reply is handled, so the settle waits on it rather than
    // on the panel.
    ASSERT_TRUE(settle([&] { return own.societyId == 4242; }));
    // The name is compared as at most 11 code units of the user's fixed name field.
    EXPECT_EQ(boundedText(own.societyName, 11), u"黑白社");
    EXPECT_EQ(own.societyRole, 4);
    EXPECT_EQ(panel->model().internalNotice(), u"周六集训");
    // The unsigned literal matches the id type the model returns.
    EXPECT_EQ(panel->model().shownSocietyId(), 4242u);
}

TEST_F(SocietyHubTest, TheCloseButtonWritesTheSocietyNamesAndClosesThePanel)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // A name for society 5 is registered so the name table has an entry to write when the panel
    // closes.
    ResourceManager::getInstance()->setSocietyName(5, u"远方");
    press(panel->getCloseButton());
    EXPECT_FALSE(panel->isVisible());
    // Only the file's existence under the user data path's society folder is checked, not its
    // content.
    EXPECT_TRUE(std::ifstream(getUserDataPath() + "society/society_name.dat").good());
}

TEST_F(SocietyHubTest, FoundingTakesTheSilverWithoutGoingBelowZeroAndShowsItInTheAwardPopup)
{
    tagGlobalUserData& own = global->globalUserInfo.user();
    // 2000 silver is less than the 3000 the award popup later names.
    own.silver = 2000;
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The founding reply comes unasked, since no 4/520 was sent, which makes it stale. It names
    // society 88.
    plazaServer.send(4, 520, sob::society(88, u"新社"));
    ASSERT_TRUE(settle([&] { return own.societyId == 88; }));
    // 2000 minus 3000 would wrap an unsigned balance. The balance is expected to stop at 0
    // instead.
    EXPECT_EQ(own.silver, 0u) << "a stale founding reply does not wrap the balance";
    // Founding makes the player role 5, the role the president tests use.
    EXPECT_EQ(own.societyRole, 5);
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardType(), uint32_t(AwardPanel::kNotice));
    ASSERT_EQ(award->getAwardItems().size(), 1u);
    ASSERT_NE(award->getAwardItems()[0].count, nullptr);
    // The popup shows the full 3000 from the reply, even though only 2000 could be taken.
    EXPECT_EQ(award->getAwardItems()[0].count->getString(), "-3000") << "the popup names what the server took";
}

TEST_F(SocietyHubTest, ARefusedBoardChangeReloadsTheMembersThoughAProfileQueryWentOutSince)
{
    // A society id is set so the board change has a society to name. The panel itself opens
    // without a scripted own-society reply.
    global->globalUserInfo.user().societyId = 4242;
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // Goes out as 4/543 with user 77, society 4242, then 9 and 2, as the expected request list
    // shows.
    panel->model().requestSetMatchBoard(9, 2);
    // A profile query on main command 3 goes out after the board change, so the board change is no
    // longer the newest request when the refusal arrives.
    plaza->queryUserInfo(9);
    // Waiting for 3/355 makes sure the refusal below is sent after the profile query.
    ASSERT_TRUE(settle([&] { return !plazaServer.received(3, 355).empty(); }));
    // Sub 901 is the refusal. With empty text, the toast checked below falls back to "操作失败".
    plazaServer.send(4, 901, sob::refused(u""));
    // The refusal still leads to a member reload, 4/505 with the society id, even though the last
    // request sent was the profile query.
    ASSERT_TRUE(settle([&] { return !plazaServer.received(4, 505).empty(); }));
    EXPECT_EQ(societyRequests(),
              (Lines{"4/500 " + kSocietyOwnHex, "4/543 921000004d0000000900000002", "4/505 92100000"}));
    // The toast needs half a second to appear before the label can be found.
    wait(0.5f);
    EXPECT_NE(qptest::findLabel(scene, "操作失败"), nullptr);
}

TEST_F(SocietyHubTest, ThreeExchangesNamingTwoNewSocietiesAskForEachNameOnce)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    press(panel->getTab(SocietyPanel::kExchangePage));
    ASSERT_TRUE(settle([&] { return !plazaServer.received(4, 570).empty(); }));
    // Three exchanges between 601 and 602. The second row names them the other way round. The rows
    // are joined into a single reply.
    Bytes reply = sob::exchange(1, 601, 602, 3, -1, 4, 0);
    // The two extra rows are appended byte for byte, so all three arrive in one 4/570 message.
    for (const Bytes& more : {sob::exchange(2, 602, 601, -1, -1, 5, 1), sob::exchange(3, 601, 602, 5, 6, 6, 3)})
        reply.insert(reply.end(), more.begin(), more.end());
    plazaServer.send(4, 570, reply);
    SocietyExchangeListControl* list = panel->lists().exchangeList;
    // The list has taken the reply once it holds three rows. Only then are the name queries
    // checked.
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    // Two 4/509 name queries are expected. On failure, the message prints the request log and the
    // queries still queued in the session.
    ASSERT_TRUE(plazaServer.waitForMessage(4, 509, 2))
        << ::testing::PrintToString(requests(plazaServer)) << " queued "
        << ::testing::PrintToString(plaza->session().getQueuedSocietyQueries());
    // 200 ms more gives a third, repeated query time to show up before the list is checked.
    settleFor(std::chrono::milliseconds(200));
    Lines names;
    for (const std::string& line : societyRequests())
        if (line.rfind("4/509", 0) == 0) names.push_back(line);
    // One query per society id, in the order the ids first appear, even though each id is in three
    // rows.
    EXPECT_EQ(names, (Lines{"4/509 59020000", "4/509 5a020000"})) << "one query per society, none again";

    // The name replies are sent in the order of the queries.
    plazaServer.send(4, 509, PlazaBehaviours::societyName(601, u"甲社"));
    plazaServer.send(4, 509, PlazaBehaviours::societyName(602, u"乙社"));
    // Reads a side's name label from a row by child name, or "none" when the row has no such
    // label.
    auto shown = [&](int row, const char* side) {
        auto* label = dynamic_cast<Label*>(list->getItems().at(size_t(row))->getChildByName(side));
        return label ? label->getString() : std::string("none");
    };
    // Row 2's object side is named only once both replies have been handled.
    ASSERT_TRUE(settle([&] { return shown(2, "ObjectSociety") == "乙社"; }));
    for (int row = 0; row < 3; ++row) {
        // Row 1 is the exchange built with 602 first, so its two sides show the names swapped.
        const bool aFirst = row != 1;
        EXPECT_EQ(shown(row, "InviteSociety"), aFirst ? "甲社" : "乙社") << row;
        EXPECT_EQ(shown(row, "ObjectSociety"), aFirst ? "乙社" : "甲社") << row;
    }
    // Both answers have emptied the session's queue of society queries.
    EXPECT_TRUE(plaza->session().getQueuedSocietyQueries().empty());
    engine->screenshot("society_exchange_list_named");
}

TEST_F(SocietyHubTest, TheBuildingPageComparesTheLevelsFromTheLevelTable)
{
    // Role 5 opens the building page as president of 4242.
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    panel->building().showBuildingPage();
    engine->step();
    // Level 3 of the scripted society against "society_level.csv": level 4 needs
    // 6000 honour, 17 members and 24000 fund; levels 3 and 4 take 30 and 35 members.
    EXPECT_EQ(panel->pageWidgets().levelFromLabel->getString(), "3");
    // The target level is the shown level plus one.
    EXPECT_EQ(panel->pageWidgets().levelToLabel->getString(), "4");
    const char* const needs[3] = {"300/6000", "30/17", "9000/24000"};
    // Worked values: 300/6000 is 5%, 9000/24000 is 37.5% truncated to 37, and 30/17 is past the
    // need, so it is held at 100.
    const int percents[3] = {5, 100, 37};
    for (int bar = 0; bar < 3; ++bar) {
        EXPECT_EQ(panel->pageWidgets().needLabels[bar]->getString(), needs[bar]);
        EXPECT_EQ(panel->pageWidgets().needSliders[bar]->getPercent(), percents[bar]) << bar;
        // Each need label must also be drawn with its glyphs whole, not just hold the right
        // string.
        EXPECT_TRUE(qptest::textDrawn(*engine, panel->pageWidgets().needLabels[bar])) << needs[bar];
    }
    // 30 × 100 / 17 is 176.47, truncated to 176. The display value keeps this, while the slider
    // above shows 100.
    EXPECT_EQ(panel->building().getUpgradeDisplay().memberPercent, 176) << "past the need, drawn full";
    EXPECT_EQ(panel->pageWidgets().limitLabels[0]->getString(), "30");
    EXPECT_EQ(panel->pageWidgets().limitLabels[1]->getString(), "35");
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "以棋会友")));
    // The logo button must be the topmost node at its local point (40, 40).
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->pageWidgets().logoButton,
                                       panel->pageWidgets().logoButton->convertToWorldSpace(Vec2(40, 40))));
    // The screenshot waits for the toast, so nothing covers the page in it.
    wait(3.0f); // the plaza's greeting toast fades first
    engine->screenshot("society_building_page_levels");
}

TEST_F(SocietyHubTest, APresidentPromotesAnEliteAtOnceAndARefusalReloadsTheMembers)
{
    // The roster, then its end, which brings the member sub-page up.
    plazaServer.on(4, 505,
                   Behaviour()
                       .reply(4, 505,
                              [] {
                                  // The roster: the player 77 as role 5, member 100 as role 1
                                  // (shown as "精英"), and member 101 as role 0 with an extra
                                  // argument.
                                  Bytes rows = sob::member(77, u"棋手", 5);
                                  // Each extra row is appended to the first, so the whole roster
                                  // comes in one 4/505 reply before the 4/506 end.
                                  for (const Bytes& row : {sob::member(100, u"甲", 1), sob::member(101, u"乙", 0, 3)})
                                      rows.insert(rows.end(), row.begin(), row.end());
                                  return rows;
                              }())
                       .reply(4, 506));
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    // The member list is asked for directly through the model, not through a sub-tab.
    panel->model().requestMemberList();
    SocietyMemberListControl* list = panel->lists().memberList;
    // All three rows must be in place before row 1 is pressed.
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    engine->step();

    // Row 1 is member 100, the elite.
    press(list->getItems().at(1));
    // The member menu opens as a child of the panel, so the panel overload of openMenu finds it.
    PopupMenu* menu = openMenu(panel);
    ASSERT_NE(menu, nullptr) << "the elite's row opens the member menu";
    wait(0.5f);
    engine->screenshot("society_member_menu");
    pressMenuItem(menu, kMenuPromote);
    auto* role = dynamic_cast<Label*>(list->getItems().at(1)->getChildByName("SocietyRight"));
    ASSERT_NE(role, nullptr);
    // The promotion is shown as "副社长" at once, before the server answers.
    EXPECT_EQ(role->getString(), "副社长") << "shown before any reply";
    // Waits for the promote request, which names the president 77, the society 4242 and member
    // 100.
    ASSERT_TRUE(plazaServer.waitForMessage(4, 536));
    EXPECT_EQ(societyRequests(),
              (Lines{"4/500 " + kSocietyOwnHex, "4/505 92100000", "4/536 921000004d000000640000000104"}));

    // A refusal carrying text: that text is shown in the toast instead of the fallback.
    plazaServer.send(4, 901, sob::refused(u"权限不足"));
    // A second 4/505 shows the refusal started a reload of the roster.
    ASSERT_TRUE(settle([&] { return plazaServer.received(4, 505).size() == 2; }));
    // The scripted behaviour answers the reload with the same three rows.
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    wait(0.5f);
    EXPECT_NE(qptest::findLabel(scene, "权限不足"), nullptr);
    auto* reloaded = dynamic_cast<Label*>(list->getItems().at(1)->getChildByName("SocietyRight"));
    ASSERT_NE(reloaded, nullptr);
    // After the reload, row 1 shows the server's role again, undoing the early change.
    EXPECT_EQ(reloaded->getString(), "精英") << "the reload shows the server's roles again";
}

TEST_F(SocietyHubTest, AVicePresidentApprovesAnApplicationFromItsMenu)
{
    // One pending application, from user 300.
    plazaServer.on(4, 507, Behaviour().reply(4, 507, sob::application(300, u"新人")));
    SocietyPanel* panel = openAsMember(4);
    ASSERT_NE(panel, nullptr);
    // The application list is asked for directly, as 4/507.
    panel->model().requestApplyList();
    SocietyApplyListControl* list = panel->lists().applyList;
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 1; }));
    // The list is visible once its reply fills it.
    EXPECT_TRUE(list->isVisible());
    engine->step();
    press(list->getItems().at(0));
    PopupMenu* menu = openMenu(panel);
    ASSERT_NE(menu, nullptr);
    // kMenuApprove is pressed where the menu draws it.
    pressMenuItem(menu, kMenuApprove);
    ASSERT_TRUE(plazaServer.waitForMessage(4, 539));
    // The approval payload is the vice president 77, the society 4242, then the applicant 300.
    EXPECT_EQ(societyRequests().back(), "4/539 4d00000092100000" + std::string("2c010000"));
    // Choosing an item removes the menu from the panel.
    EXPECT_EQ(openMenu(panel), nullptr) << "the menu closes with its choice";
}

TEST_F(SocietyHubTest, TheRankingPageShowsTheChosenSocietyBesideItsThreeLists)
{
    // Two ranking rows, for 601 and 602, joined into one reply.
    Bytes ranking = sob::rankRow(1, 601, u"远方", 30);
    const Bytes second = sob::rankRow(2, 602, u"近邻", 12);
    ranking.insert(ranking.end(), second.begin(), second.end());
    // Every reply is scripted before the panel opens, so each request is answered as soon as it
    // arrives.
    plazaServer.on(4, 502, Behaviour().reply(4, 502, ranking));
    plazaServer.on(4, 501, Behaviour().reply(4, 501, sob::society(601, u"远方")));
    plazaServer.on(4, 504, Behaviour().reply(4, 504, sob::recruitRow(603, u"招贤社", 12, u"欢迎加入")));
    // A search, 4/510, is answered with sub 511, not 510.
    plazaServer.on(4, 510, Behaviour().reply(4, 511, sob::searchRow(601, u"远方", 30)));
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The screenshots wait for the toast, so nothing covers the page in them.
    wait(3.0f); // the plaza's greeting toast fades first
    press(panel->getTab(SocietyPanel::kRankingPage));
    ASSERT_TRUE(settle([&] { return panel->lists().rankList->getItemCount() == 2; }));
    engine->step();
    // Pressing the first row asks 4/501 for society 601. Its details fill the information block.
    press(panel->lists().rankList->getItems().at(0));
    // The model caching 601 marks the details reply as handled.
    ASSERT_TRUE(settle([&] { return panel->model().findCached(601) != nullptr; }));
    engine->step();

    // The six rows, the name, the logo and the declaration of scripted society 601.
    EXPECT_EQ(panel->pageWidgets().infoNameLabel->getString(), "远方");
    // The six values from the scripted society 601, in the order of the rows.
    const char* const rows[6] = {"社长", "3", "30/50", "300", "2", "40"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(infoValue(panel, row), rows[row]) << row;
        EXPECT_TRUE(qptest::textDrawn(*engine, panel->pageWidgets().infoValueLabels[row])) << rows[row];
    }
    // The logo shown comes from society 601's scripted details.
    EXPECT_EQ(panel->getInfoLogoShown(), 5);
    EXPECT_EQ(panel->pageWidgets().infoDeclarationText->getString(), "以棋会友");
    for (const char* caption : {"社    长", "周活跃", "排名", "总奖杯"})
        EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(panel, caption))) << caption;
    // Apply shows because the player has no society. Invite stays hidden because the player
    // manages no society.
    EXPECT_TRUE(panel->pageWidgets().applyJoinButton->isVisible()) << "a player without a society may apply";
    EXPECT_FALSE(panel->pageWidgets().inviteExchangeButton->isVisible());
    engine->screenshot("society_page2_ranking_and_information");

    // The recruit sub-tab asks 4/504 and hides the ranking sub-page.
    press(panel->pageWidgets().rankSubTabs[SocietyPanel::kRecruitSub]);
    ASSERT_TRUE(settle([&] { return panel->lists().recruitList->getItemCount() == 1; }));
    engine->step();
    EXPECT_FALSE(panel->pageWidgets().rankNodes[SocietyPanel::kRankSub]->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(panel->lists().recruitList, "欢迎加入")));
    engine->screenshot("society_page2_recruit_board");

    // The search sub-tab opens a text prompt. The search is sent only once it is answered.
    press(panel->pageWidgets().rankSubTabs[SocietyPanel::kSearchSub]);
    ASSERT_TRUE(enterText(panel, "远"));
    ASSERT_TRUE(settle([&] { return panel->lists().searchList->getItemCount() == 1; }));
    engine->step();
    EXPECT_TRUE(panel->pageWidgets().searchAgainButton->isVisible());
    // The search payload is 远 as UTF-16 little-endian, bytes dc 8f, then 40 hex zeros, that is 20
    // zero bytes filling the rest of the fixed text field.
    EXPECT_EQ(societyRequests(),
              (Lines{"4/500 " + kSocietyOwnHex, "4/502 0100000032000000", "4/501 59020000", "4/504",
                     "4/510 dc8f" + std::string(40, '0')}));
    engine->screenshot("society_page2_search");
}

TEST_F(SocietyHubTest, TheOwnSocietyPageShowsItsChatMembersFundAndApplications)
{
    // The roster here has two rows: the player as role 5 and member 100.
    plazaServer.on(4, 505,
                   Behaviour()
                       .reply(4, 505,
                              [] {
                                  Bytes rows = sob::member(77, u"棋手", 5);
                                  const Bytes more = sob::member(100, u"甲", 1);
                                  rows.insert(rows.end(), more.begin(), more.end());
                                  return rows;
                              }())
                       .reply(4, 506));
    // Two fund rows with a signed change, one plus 3000 and one minus 1000.
    plazaServer.on(4, 508, Behaviour().reply(4, 508, [] {
        Bytes rows = sob::fundRow(0, u"棋手", 3000, u"捐献");
        const Bytes more = sob::fundRow(1, u"棋手", -1000, u"招募");
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    }()));
    // One application, so the application list holds one row.
    plazaServer.on(4, 507, Behaviour().reply(4, 507, sob::application(300, u"新人")));
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    // The screenshots wait for the toast, so nothing covers the page in them.
    wait(3.0f);
    using SubPage = ISocietyView::Node;
    // The chat is the sub-page shown when page 1 opens.
    EXPECT_TRUE(panel->pageWidgets().societyNodes[int(SubPage::chat)]->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(panel, "棋社消息")));
    // The chat box is limited to 62 characters; the end of the test types past it.
    EXPECT_EQ(panel->pageWidgets().chatEditBox->getMaxLength(), 62);
    engine->screenshot("society_page1_chat");

    // One row of the table that drives the sub-tab loop: the sub-page, how to count its list, the
    // row count expected, a caption that must be drawn, and the screenshot name.
    struct Sub {
        SubPage node;
        std::function<int()> rows;
        int expected;
        const char* drawn;
        const char* shot;
    };
    // The order of this table fixes the order of the requests checked after the loop.
    const Sub subs[] = {
        {SubPage::member, [&] { return panel->lists().memberList->getItemCount(); }, 2, "最近登录",
         "society_page1_members"},
        {SubPage::fund, [&] { return panel->lists().fundList->getItemCount(); }, 2, "基金变化", "society_page1_fund"},
        {SubPage::apply, [&] { return panel->lists().applyList->getItemCount(); }, 1, "申请时间",
         "society_page1_applications"},
    };
    // Each sub-tab press asks for its list. The settle needs both the right row count and the
    // sub-page visible, because the reply and the switch can finish at different times.
    for (const Sub& sub : subs) {
        press(panel->pageWidgets().societySubTabs[int(sub.node)]);
        ASSERT_TRUE(settle([&] {
            return sub.rows() == sub.expected && panel->pageWidgets().societyNodes[int(sub.node)]->isVisible();
        })) << sub.shot;
        engine->step();
        EXPECT_FALSE(panel->pageWidgets().societyNodes[int(SubPage::chat)]->isVisible());
        // The pressed sub-tab is disabled while its sub-page is shown, as the main tabs are.
        EXPECT_FALSE(panel->pageWidgets().societySubTabs[int(sub.node)]->isEnabled());
        EXPECT_TRUE(
            qptest::textDrawn(*engine, qptest::findLabel(panel->pageWidgets().societyNodes[int(sub.node)], sub.drawn)))
            << sub.drawn;
        engine->screenshot(sub.shot);
    }
    // 505, 508 and 507 each carry the society id, in the order the loop pressed the sub-tabs.
    EXPECT_EQ(societyRequests(),
              (Lines{"4/500 " + kSocietyOwnHex, "4/505 92100000", "4/508 92100000", "4/507 92100000"}));

    // Back to the chat: its box takes 62 characters and refuses a 63rd.
    press(panel->pageWidgets().societySubTabs[int(SubPage::chat)]);
    // The chat sub-page is shown again straight after the press.
    EXPECT_TRUE(panel->pageWidgets().societyNodes[int(SubPage::chat)]->isVisible());
    ui::EditBox* box = panel->pageWidgets().chatEditBox;
    // A click on the box starts editing, so typed text reaches it.
    press(box);
    ASSERT_TRUE(box->isEditing());
    // One character an event, as a keyboard sends them.
    std::string text;
    // Each character goes as a separate text event, so the limit is checked at every step and not
    // on one pasted string.
    for (int i = 0; i < 62; ++i) {
        engine->typeText("棋");
        text += "棋";
    }
    // The 63rd character, 局, must be refused.
    engine->typeText("局");
    engine->step();
    // The box holds exactly the 62 棋 typed.
    EXPECT_EQ(std::string(box->getText()), text);
    engine->screenshot("society_page1_chat_full_box");
}

TEST_F(SocietyHubTest, FoundingWalksThroughTheDialogsAndTheReplyShowsThePresidentOnPageOne)
{
    tagGlobalUserData& own = global->globalUserInfo.user();
    // 5000 silver covers the 3000 founding takes, leaving the 2000 checked below.
    own.experience = 1000;
    own.silver = 5000;
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // These replies are scripted after opening, so the first own-society query stays unanswered.
    // The second one, made after founding, returns the player as president.
    plazaServer.on(4, 520, Behaviour().reply(4, 520, sob::society(88, u"黑白")));
    plazaServer.on(4, 500, Behaviour().reply(4, 500, sob::mySociety(88, u"黑白", 5)));
    // The button starts a chain of three popups: a confirm, then the name prompt, then the
    // declaration prompt.
    press(panel->pageWidgets().createSocietyButton);
    ASSERT_NE(topPopup(panel), nullptr);
    EXPECT_EQ(topPopup(panel)->getTitleLabel()->getString(), "建立棋社");
    // Each answer replaces the top popup with the next dialog, whose title is checked straight
    // after.
    ASSERT_TRUE(answerTop(panel, PopupLayer::kResultYes));
    EXPECT_EQ(topPopup(panel)->getTitleLabel()->getString(), "请输入新棋社名称");
    ASSERT_TRUE(enterText(panel, "黑白"));
    EXPECT_EQ(topPopup(panel)->getTitleLabel()->getString(), "请输入棋社宣言");
    ASSERT_TRUE(enterText(panel, "以棋会友"));

    // The founding request goes out only after the declaration prompt's OK.
    ASSERT_TRUE(plazaServer.waitForMessage(4, 520));
    // {user, name at 4, declaration at 26, zeros at 108}: 以 4EE5, 棋 68CB, 会 4F1A, 友 53CB.
    const Bytes founding = plazaServer.received(4, 520).at(0).payload;
    // 4 bytes of user, a 22-byte name field (黑白 as d19e 7d76 plus 18 zero bytes), an 82-byte
    // declaration field (8 bytes of text plus 74 zero bytes), then 4 zero bytes: 4 + 22 + 82 + 4 =
    // 112.
    EXPECT_EQ(founding.size(), 112u);
    EXPECT_EQ(toHex(founding, 112),
              kSocietyOwnHex + "d19e7d76" + std::string(36, '0') + "e54ecb681a4fcb53" + std::string(37 * 4, '0') +
                  "00000000");
    // The founding reply sets the society and caches 88. Both are needed before the page is
    // checked.
    ASSERT_TRUE(settle([&] { return own.societyId == 88 && panel->model().findCached(88) != nullptr; }));
    // A second 4/500 shows that founding asked for the own society again. That reply makes the
    // player president.
    ASSERT_TRUE(settle([&] { return plazaServer.received(4, 500).size() == 2; }));
    wait(0.5f);
    EXPECT_NE(qptest::findLabel(scene, "新棋社建立成功！"), nullptr);
    EXPECT_EQ(own.societyRole, 5);
    // 5000 minus 3000.
    EXPECT_EQ(own.silver, 2000u);
    AwardPanel* award = plaza->getAwardPanel();
    ASSERT_TRUE(award->isVisible());
    ASSERT_EQ(award->getAwardItems().size(), 1u);
    EXPECT_EQ(award->getAwardItems()[0].count->getString(), "-3000");
    // After founding, the panel is on the own-society page with the society layout and the build
    // button, and the create button is gone.
    EXPECT_EQ(panel->getShownPage(), SocietyPanel::kOwnSocietyPage);
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kMySociety)->isVisible());
    EXPECT_FALSE(panel->pageWidgets().createSocietyButton->isVisible());
    EXPECT_EQ(panel->pageWidgets().infoNameLabel->getString(), "黑白");
    EXPECT_TRUE(panel->pageWidgets().buildButton->isVisible());
    engine->screenshot("society_founded_award");
}

TEST_F(SocietyHubTest, TheBuildingPageOpensFromItsButtonAndItsBarsCannotBeDragged)
{
    // A vice president, role 4, may open the building page from its button.
    SocietyPanel* panel = openAsMember(4);
    ASSERT_NE(panel, nullptr);
    wait(3.0f);
    // The button swaps the society and info layouts for the building layout and shows the back
    // button.
    press(panel->pageWidgets().buildButton);
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kBuilding)->isVisible());
    EXPECT_FALSE(panel->getLayout(SocietyPanel::kInfo)->isVisible());
    EXPECT_FALSE(panel->getLayout(SocietyPanel::kMySociety)->isVisible());
    EXPECT_TRUE(panel->getBackButton()->isVisible());
    // Each action button must be the topmost node at its centre, so nothing on the page covers it.
    for (ui::Button* button :
         {panel->pageWidgets().upgradeButton, panel->pageWidgets().recruitButton, panel->pageWidgets().donateButton,
          panel->pageWidgets().editDeclarationButton, panel->pageWidgets().editNoticeButton})
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, button,
                                           button->convertToWorldSpace(Vec2(button->getContentSize().width / 2,
                                                                            button->getContentSize().height / 2))));
    // The captions are looked up inside the building layout only.
    for (const char* text : {"招 募", "捐 献", "棋社宣言", "内部公告", "所需荣誉"})
        EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(panel->getLayout(SocietyPanel::kBuilding), text)))
            << text;
    engine->screenshot("society_building_page");
    // The arrows between the current values and the next level's read left to right.
    SpriteFrame* to = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName("to.png"));
    // The arrows are found by sprite frame among the building layout's direct children.
    ASSERT_NE(to, nullptr);
    int arrows = 0;
    for (Node* child : panel->getLayout(SocietyPanel::kBuilding)->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || sprite->getSpriteFrame() != to) continue;
        ++arrows;
        // arrowDirection reads the drawn sprite from the engine's frame. On failure the message
        // prints the sprite's height on the page.
        EXPECT_EQ(qptest::arrowDirection(*engine, sprite), "right") << sprite->getPositionY();
    }
    // One arrow for each of the three need bars.
    EXPECT_EQ(arrows, 3);

    // A drag across a bar leaves it where the refresh put it.
    for (int bar = 0; bar < 3; ++bar) {
        // Each bar is pressed 2 pixels from its left end, dragged to 2 pixels from its right end,
        // and released there. A bar that could be dragged would end near 100%.
        ui::Slider* slider = panel->pageWidgets().needSliders[bar];
        const int before = slider->getPercent();
        const Size size = slider->getContentSize();
        engine->press(slider->convertToWorldSpace(Vec2(2, size.height / 2)));
        engine->moveTo(slider->convertToWorldSpace(Vec2(size.width - 2, size.height / 2)));
        engine->release(slider->convertToWorldSpace(Vec2(size.width - 2, size.height / 2)));
        engine->step();
        EXPECT_EQ(slider->getPercent(), before) << bar;
    }
    // The touches on the bars do not count as a touch outside that closes the page.
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kBuilding)->isVisible()) << "a touch on the page keeps it open";
}

TEST_F(SocietyHubTest, TheLogoChooserOpensForManagersOnlyAndAnyOtherButtonClosesIt)
{
    // The president opens the building page, then the role is changed in place for each pass.
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    panel->building().showBuildingPage();
    engine->step();
    tagGlobalUserData& own = global->globalUserInfo.user();
    // Roles below 4 are refused with a toast; 4 and 5 open the chooser.
    for (uint8_t role : {0, 1, 4, 5}) {
        own.societyRole = role;
        press(panel->pageWidgets().logoButton);
        const bool manager = role >= 4;
        EXPECT_EQ(panel->pageWidgets().logoChooser->isVisible(), manager) << int(role);
        if (!manager) {
            // The refusal toast is looked up on the panel.
            EXPECT_NE(qptest::findLabel(panel, "社长和副社长才能修改社徽！"), nullptr) << int(role);
            continue;
        }
        // Logo 0 at the top left shows picture 01, logo 27 at the bottom right picture 28.
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        // The chooser's buttons are tagged 0 to 27, and each shows the picture numbered one
        // higher.
        for (int tag : {0, 27}) {
            auto* logo = dynamic_cast<ui::Button*>(panel->pageWidgets().logoChooser->getChildByTag(tag));
            ASSERT_NE(logo, nullptr);
            EXPECT_EQ(
                logo->getRendererNormal()->getSpriteFrame(),
                frames->getSpriteFrameByName(getFrameName(tag == 0 ? "society_logo_01.png" : "society_logo_28.png")));
        }
        // The screenshot waits for the toasts, so nothing covers the chooser in it.
        wait(2.0f); // the refusal toasts of the roles before fade first
        if (role == 5) engine->screenshot("society_logo_chooser");
        // The back button closes the chooser and also leaves the building page. So the page is
        // shown again for the next role.
        press(panel->getBackButton());
        EXPECT_FALSE(panel->pageWidgets().logoChooser->isVisible()) << "another button closes it";
        panel->building().showBuildingPage();
        engine->step();
    }
}

TEST_F(SocietyHubTest, TheChallengeMapUnrollsWithItsFlagsAndAnInstituteShowsItsMatch)
{
    // One slot per institute, 12 in all: a challenger and a defender id, with 0 meaning none.
    uint32_t first[12] = {}, second[12] = {};
    first[0] = 601;
    second[0] = 602;
    first[4] = 603;
    second[4] = 604;
    // Slot 7 has only a first side, so no flag is expected there.
    first[7] = 605; // no second side: no flag
    // The last argument is the season state; the sized test reads it back as seasonState.
    plazaServer.on(4, 560, Behaviour().reply(4, 560, sob::challengeOverview(first, second, 2)));
    // Institute 5's match. Its last argument, 4, is the winner value that shows no winner.
    plazaServer.on(4, 561, Behaviour().reply(4, 561, sob::instituteChallenge(5, {0, 2, 6, 4}, 4)));
    plazaServer.on(4, 564, Behaviour().reply(4, 564, [] {
        Bytes rows = sob::challengeApplication(1, 5, u"甲社", 80);
        const Bytes more = sob::challengeApplication(2, 0, u"乙社", 12);
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    }()));
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The names are registered locally, so the map and detail labels resolve without name queries.
    ResourceManager::getInstance()->setSocietyName(601, u"甲社");
    ResourceManager::getInstance()->setSocietyName(602, u"乙社");
    wait(3.0f);
    press(panel->getTab(SocietyPanel::kChallengePage));
    const SocietyMatchWidgets& w = panel->matchWidgets();
    // The flags exist once the overview reply is handled. Five frames later the map is still
    // unrolling.
    ASSERT_TRUE(settle([&] { return w.challengeFlags[0] != nullptr; }));
    engine->step(5);
    engine->screenshot("society_challenge_map_unrolling");
    wait(1.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(w.challengeFlags[i] != nullptr && w.challengeFlags[i]->isVisible(), i == 0 || i == 4) << i;
    EXPECT_TRUE(w.viewApplicationsButton->isVisible());
    // The map stays inside its 1202-wide clipper: the panel's own frame shows beside it.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, w.instituteButtons[4],
                                       w.instituteButtons[4]->convertToWorldSpace(Vec2(75, 75))));
    // The institute button is checked at its local point (75, 75).
    engine->screenshot("society_challenge_map");

    press(w.viewApplicationsButton);
    // The applications popup asks 4/564 and lists both scripted rows.
    ASSERT_TRUE(settle([&] { return panel->lists().challengeApplicationList->getItemCount() == 2; }));
    engine->step();
    EXPECT_TRUE(w.applicationsPopup->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(w.applicationsPopup, "已申请棋社")));
    engine->screenshot("society_challenge_applications");
    press(w.applicationsCloseButton);
    EXPECT_FALSE(w.applicationsPopup->isVisible());

    // Institute button 4 opens institute 5.
    press(w.instituteButtons[4]);
    ASSERT_TRUE(settle([&] { return panel->model().currentInstituteId() == 5; }));
    engine->step();
    // The detail request is the institute id as a 4-byte little-endian value.
    EXPECT_EQ(plazaServer.received(4, 561).at(0).payload, (Bytes{5, 0, 0, 0}));
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kInstitute)->isVisible());
    EXPECT_EQ(w.instituteTitleLabel->getString(), toUtf8String(ResourceManager::getInstituteName(5)));
    EXPECT_EQ(w.residentNameLabel->getString(), "甲社");
    EXPECT_EQ(w.rewardItemLabels[0]->getString(), "+50/天");
    EXPECT_EQ(w.challengeLeftLabels[0]->getString(), "张三");
    // An empty side of the match reads "未安排比赛队员".
    EXPECT_EQ(w.challengeRightLabels[1]->getString(), "未安排比赛队员");
    EXPECT_TRUE(w.challengeScoreLabel->isVisible());
    EXPECT_EQ(w.challengeScoreLabel->getString(), "1.5 : 1.5");
    EXPECT_FALSE(w.challengeWinSprite->isVisible()) << "winner 4: none yet";
    // The challenger button's tag carries society 601.
    EXPECT_EQ(w.challengerButton->getTag(), 601);
    for (Label* label : {w.challengeLeftLabels[0], w.rewardItemLabels[0], w.residentNameLabel})
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << label->getString();
    engine->screenshot("society_institute_detail");

    // The reward opens its item detail from the item catalogue.
    struct CatalogueInUse {
        // Holds a real item catalogue for the reward's detail panel, which reads the ItemManager
        // instance.
        ItemManager catalogue;
        ItemManager* previous = ItemManager::instance;
        // Swaps the global instance in for this scope only. The destructor puts the previous one
        // back, even when an ASSERT returns early.
        CatalogueInUse() { ItemManager::instance = &catalogue; }
        ~CatalogueInUse() { ItemManager::instance = previous; }
    } items;
    // The catalogue is loaded before the reward is pressed, so its item can be found.
    ASSERT_TRUE(items.catalogue.loadUniqueItems());
    press(w.rewardItemButtons[0]);
    engine->step();
    EXPECT_TRUE(plaza->getItemInfoPanel()->isVisible());
}

TEST_F(SocietyHubTest, AManagerInvitesASocietyFromTheRankingAndTheInvitedEliteAccepts)
{
    // One ranking row for 601, with its details scripted.
    plazaServer.on(4, 502, Behaviour().reply(4, 502, sob::rankRow(1, 601, u"远方", 30)));
    plazaServer.on(4, 501, Behaviour().reply(4, 501, sob::society(601, u"远方")));
    // 4/570 is answered with the stage first, as 569, then the list.
    plazaServer.on(4, 570,
                   Behaviour().reply(4, 569, sob::exchangeStage(1)).reply(4, 570, sob::exchange(71, 4242, 601)));
    // A vice president, so the invite button can show.
    SocietyPanel* panel = openAsMember(4);
    ASSERT_NE(panel, nullptr);
    wait(3.0f);
    press(panel->getTab(SocietyPanel::kExchangePage));
    ASSERT_TRUE(settle([&] { return panel->lists().exchangeList->getItemCount() == 1; }));
    engine->step();
    const SocietyMatchWidgets& w = panel->matchWidgets();
    // Stage 1 reads "邀请阶段".
    EXPECT_EQ(w.exchangeStageLabel->getString(), "邀请阶段");
    EXPECT_TRUE(w.startExchangeButton->isVisible());
    engine->screenshot("society_exchange_list_stage");

    // From the ranking: the society chosen, then the invitation.
    press(panel->getTab(SocietyPanel::kRankingPage));
    // The ranking tab is left and reopened from the exchange page, so its list must fill again.
    ASSERT_TRUE(settle([&] { return panel->lists().rankList->getItemCount() == 1; }));
    engine->step();
    press(panel->lists().rankList->getItems().at(0));
    // The society's details (4/501) make the invitation possible.
    ASSERT_TRUE(settle([&] {
        // Both conditions are needed: the shown id switches on the row press, and the invite
        // button shows only once the details are handled.
        return panel->model().shownSocietyId() == 601 && panel->pageWidgets().inviteExchangeButton->isVisible();
    }));
    engine->step();
    press(panel->pageWidgets().inviteExchangeButton);
    // The invitation opens the exchange detail layout.
    ASSERT_TRUE(panel->getLayout(SocietyPanel::kExchangeDetail)->isVisible());
    engine->step();
    EXPECT_EQ(w.sendInviteButton->getTitleText(), "发出邀请");

    // The time choices open as a PopupMenu on the plaza screen, not on the panel, so the plaza
    // overload finds it.
    press(panel->matchWidgets().matchTimeButton);
    PopupMenu* days = openMenu(plaza);
    ASSERT_NE(days, nullptr);
    // Item 6 sets Saturday, shown as "周六 20:30".
    pressMenuItem(days, 6);
    EXPECT_EQ(panel->matchWidgets().matchTimeButton->getTitleText(), "周六 20:30");
    press(w.tableCountButton);
    // The table count is a number popup. One step up gives the five a side shown below.
    auto* count = dynamic_cast<PopupNumberEdit*>(topPopup(panel));
    ASSERT_NE(count, nullptr);
    count->stepUp();
    ASSERT_TRUE(answerTop(panel, PopupLayer::kResultOk));
    press(w.matchRuleButton);
    PopupMenu* rules = openMenu(plaza);
    ASSERT_NE(rules, nullptr);
    // Item 8 is the rule named "无禁手两次交换规则".
    pressMenuItem(rules, 8);
    wait(0.5f);
    press(panel->matchWidgets().noAidCheckBox);
    engine->step();
    // Five players a side leaves the first five of the eight left rows visible.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(w.exchangeLeftLabels[row]->isVisible(), row < 5) << row;
    EXPECT_EQ(w.matchRuleButton->getTitleText(), "无禁手两次交换规则");
    EXPECT_EQ(w.tableCountButton->getTitleText(), "每方各5名选手");
    EXPECT_TRUE(panel->matchWidgets().noAidCheckBox->isSelected());
    engine->screenshot("society_exchange_invitation");

    // The send button asks for confirmation before anything goes out.
    press(w.sendInviteButton);
    EXPECT_EQ(topPopup(panel)->getTitleLabel()->getString(), "棋社交流赛");
    ASSERT_TRUE(answerTop(panel, PopupLayer::kResultYes));
    ASSERT_TRUE(plazaServer.waitForMessage(4, 572));
    // {user 77, society 4242, invited 601, Saturday, 5 a side, rule 8, flags 1}.
    EXPECT_EQ(toHex(plazaServer.received(4, 572).at(0).payload), "4d000000921000005902000006050801000000");

    // The invited side's elite: back on the list, exchange 70 (status 0) chosen, and accepted.
    global->globalUserInfo.user().societyRole = 1;
    // The list is rescripted to exchange 70, which 601 sent to 4242, and the match detail to
    // status 0.
    plazaServer.on(4, 570,
                   Behaviour().reply(4, 569, sob::exchangeStage(1)).reply(4, 570, sob::exchange(70, 601, 4242)));
    plazaServer.on(4, 571, Behaviour().reply(4, 571, sob::exchangeMatch(601, 4242, 0)));
    // Back returns to the exchange list, which asks 570 again and gets the new script.
    press(panel->getBackButton());
    ASSERT_TRUE(settle([&] {
        // Waiting for the new id keeps the test from pressing the old exchange 71 row.
        return panel->lists().exchangeList->getItemCount() == 1 &&
            panel->lists().exchangeList->getItem(0)->exchangeId == 70;
    }));
    engine->step();
    press(panel->lists().exchangeList->getItems().at(0));
    // The match reply is handled once the model holds exchange 70.
    ASSERT_TRUE(settle([&] { return panel->model().exchangeMatch().exchangeId == 70; }));
    engine->step();
    EXPECT_TRUE(w.acceptInviteButton->isVisible());
    // On a received invitation, the send button becomes "reply with changed rules".
    EXPECT_EQ(w.sendInviteButton->getTitleText(), "修改规则并回复");
    press(w.acceptInviteButton);
    ASSERT_TRUE(plazaServer.waitForMessage(4, 574));
    // The acceptance names user 77, the inviter 601, the own society 4242, then the five a side.
    EXPECT_EQ(toHex(plazaServer.received(4, 574).at(0).payload), "4d000000590200009210000005");
}

TEST_F(SocietyHubTest, TheChatLogsOnShowsItsStreamSendsLinesAndKeepsItsHistory)
{
    // Two chat events, batched into one reply to the logon.
    Bytes batch = chatEvent(501, 100, u"甲", u"大家好");
    const Bytes second = chatEvent(502, 101, u"乙", u"晚上比赛", 0);
    batch.insert(batch.end(), second.begin(), second.end());
    // The chat server answers the logon, 30/100, with stream 30/102.
    chatServer.on(30, 100, Behaviour().reply(30, 102, batch));
    SocietyPanel* panel = openAsMember(4);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(chatServer.waitForMessage(30, 100));
    const Bytes logon = chatServer.received(30, 100).at(0).payload;
    // The logon is 42 bytes, with the user and society in front and the newest known event id in
    // the last 4.
    ASSERT_EQ(logon.size(), 42u);
    EXPECT_EQ(toHex(Bytes(logon.begin(), logon.begin() + 8)), "4d00000092100000");
    EXPECT_EQ(toHex(Bytes(logon.end() - 4, logon.end())), "00000000") << "no history: id 0";
    SocietyEventListControl* events = panel->lists().eventList;
    ASSERT_TRUE(settle([&] { return events->getItemCount() == 2; }));
    // Unary plus promotes the id, so gtest prints it as a number.
    EXPECT_EQ(+events->getItem(0)->eventId, 502u) << "the last of a batch on top";
    wait(3.0f);
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(events, "晚上比赛")));
    engine->screenshot("society_chat_stream");

    // A line of 29 characters goes as 68 bytes; the box keeps it until the own echo.
    ui::EditBox* box = panel->pageWidgets().chatEditBox;
    // A click starts editing, so the typed text reaches the box.
    press(box);
    std::u16string line;
    for (int i = 0; i < 29; ++i) {
        engine->typeText("棋");
        line += u"棋";
    }
    // 29 characters go as 10 + 2 × 29 = 68 bytes, the same layout as the 10 + 2 × 3 checked later.
    press(panel->pageWidgets().sendButton);
    ASSERT_TRUE(chatServer.waitForMessage(30, 103));
    EXPECT_EQ(chatServer.received(30, 103).at(0).payload.size(), 68u);
    // Another member's line adds a row but must leave the box as typed.
    chatServer.send(30, 103, chatEvent(503, 100, u"甲", u"好"));
    ASSERT_TRUE(settle([&] { return events->getItemCount() == 3; }));
    EXPECT_FALSE(std::string(box->getText()).empty()) << "another member's line leaves the box";
    // The echo from user 77 with the same text clears the box.
    chatServer.send(30, 103, chatEvent(504, 77, u"棋手", line));
    ASSERT_TRUE(settle([&] { return events->getItemCount() == 4; }));
    EXPECT_TRUE(std::string(box->getText()).empty()) << "the own echo clears it";

    // Enter in the box sends nothing: the next line to go is the one the send button sends.
    press(box);
    // After the Enter, the box still reads "再来", so nothing was sent.
    engine->typeText("再来");
    engine->tapKey(SDLK_RETURN);
    EXPECT_EQ(std::string(box->getText()), "再来");
    // The second click resumes editing, and "吧" is added to the kept text.
    press(box);
    engine->typeText("吧");
    press(panel->pageWidgets().sendButton);
    ASSERT_TRUE(chatServer.waitForMessage(30, 103, 2));
    // Only one more 30/103 arrives: 10 + 2 × 3 = 16 bytes for 再来吧. A send on Enter would have sent
    // "再来" as its own message.
    EXPECT_EQ(chatServer.received(30, 103).at(1).payload.size(), 10u + 2 * 3) << "再来吧, sent once";

    // The member list's end asks who is online; the answer marks them.
    plazaServer.on(4, 505, Behaviour().reply(4, 505, sob::member(100, u"甲", 1)).reply(4, 506));
    // The member sub-tab reloads the roster from the new script, one member row and the end.
    press(panel->pageWidgets().societySubTabs[int(ISocietyView::Node::member)]);
    ASSERT_TRUE(settle([&] { return panel->pageWidgets().societyNodes[int(ISocietyView::Node::member)]->isVisible(); }))
        << plazaServer.received(4, 505).size();
    // The roster's end sends an online query, 30/101, with the user and society.
    ASSERT_TRUE(chatServer.waitForMessage(30, 101));
    EXPECT_EQ(toHex(chatServer.received(30, 101).at(0).payload), "4d00000092100000");
    // The answer is a list of online user ids, here only member 100.
    chatServer.send(30, 101, Bytes{100, 0, 0, 0});
    ASSERT_TRUE(settle([&] { return qptest::findLabel(panel->lists().memberList, "在线") != nullptr; }));

    // Hiding writes the stream; the next show rebuilds it and logs on with its newest id.
    press(panel->getCloseButton());
    // Closing writes the stream to a per-society file named with the society id.
    const std::string history = getUserDataPath() + "society/society_event_4242.dat";
    std::ifstream file(history, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(file.good());
    // Four events of 117 bytes each.
    EXPECT_EQ(int(file.tellg()), 4 * 117);
    // Showing the panel again reads the file back before the chat server answers.
    plaza->switchPanel(PlazaPanelId::Society);
    ASSERT_EQ(events->getItemCount(), 4) << "the stream rebuilt from the file";
    // Event 504, the own echo, is on top.
    EXPECT_EQ(+events->getItem(0)->eventId, 504u);
    // The new logon carries that newest id, so the server can send only later events.
    ASSERT_TRUE(chatServer.waitForMessage(30, 100, 2));
    const Bytes again = chatServer.received(30, 100).at(1).payload;
    EXPECT_EQ(toHex(Bytes(again.end() - 4, again.end())), "f8010000") << "event 504 on top";
}

TEST_F(SocietyHubTest, AGameSharedBeforeThePanelWasShownGoesWithoutALogonAndItsEchoLands)
{
    // The player has a society, but the panel has not been shown.
    global->globalUserInfo.user().societyId = 4242;
    ASSERT_NE(makePlaza(), nullptr);
    SocietyPanel* panel = plaza->getSocietyPanel();
    panel->chat().setChatAddress(TestServer::kHost, chatServer.port());
    // The panel is built only when first needed.
    ASSERT_FALSE(panel->isBuilt());
    tagGameServer room;
    // The struct is zeroed first, so the three-unit name copied below needs no terminator.
    std::memset(&room, 0, sizeof room);
    room.serverId = 31;
    std::memcpy(room.serverName, u"新手房", 3 * sizeof(char16_t));
    // Table 4 is shared. The text names table 5 ("第5桌"), one past the index.
    panel->chat().shareCurrentGame(&room, 4);
    // Sharing builds the panel but does not show it.
    EXPECT_TRUE(panel->isBuilt());
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(chatServer.waitForMessage(30, 105));
    const Bytes share = chatServer.received(30, 105).at(0).payload;
    // 我正在新手房房间第5桌！: 12 units after the 44-byte head.
    ASSERT_EQ(share.size(), 44u + 2 * 12);
    // 44 head bytes plus 12 UTF-16 units = 68 bytes. Byte 38 holds the server id, 40 the table
    // index, and 42 the text length in units.
    EXPECT_EQ(share[38], 31);
    EXPECT_EQ(share[40], 4);
    EXPECT_EQ(share[42], 12);
    // No logon is sent before the share.
    EXPECT_TRUE(chatServer.received(30, 100).empty()) << "a share sends no logon";

    // The echo comes back as an event of kind 1 from the player.
    chatServer.send(30, 105, chatEvent(600, 77, u"棋手", u"我正在新手房房间第5桌！", 1));
    ASSERT_TRUE(settle([&] { return panel->lists().eventList->getItemCount() == 1; }));
    engine->step();
    // The toast is looked up on the plaza, since the panel is not shown.
    EXPECT_NE(qptest::findLabel(plaza, "成功分享到棋社！"), nullptr);
}

} // namespace

namespace {

// The society panel in the plaza held as the game layer holds it, at each
// window size the player can pick.
class SocietyHubAtSize : public SocietyHubTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The window size and scaled content are set before the base SetUp, so they are in place when
    // the fixture's setup runs.
    void SetUp() override
    {
        windowWidth = GetParam().first;
        windowHeight = GetParam().second;
        scaledContent = true;
        SocietyHubTest::SetUp();
    }
    // Names each screenshot after the size, such as "1600x900".
    std::string at() const { return std::to_string(windowWidth) + "x" + std::to_string(windowHeight); }
    // The frame's title reads this text, its glyphs drawn whole with nothing over them.
    ::testing::AssertionResult titleShown(SocietyPanel* panel, const std::string& title)
    {
        // Gives a failure that quotes both texts when the string differs, and otherwise the glyph
        // check's own result.
        Label* label = panel->getTitleLabel();
        if (label->getString() != title)
            return ::testing::AssertionFailure() << "the title reads " << label->getString() << ", not " << title;
        return qptest::textDrawn(*engine, label);
    }
};

} // namespace

// Each tab and the back button put their page's title up in the frame of the
// press; the page's reply, held by the server until the title is checked,
// leaves it as it is.
TEST_P(SocietyHubAtSize, EachTabAndTheBackButtonShowTheirPagesTitleAtOnce)
{
    // The president opens on page 1 as a member of 4242.
    SocietyPanel* panel = openAsMember(5);
    ASSERT_NE(panel, nullptr);
    // From here on 4/500 gets no reply. So returning to page 1 shows its title with nothing
    // answered, and nothing overwrites it.
    plazaServer.on(4, 500, Behaviour()); // the own society asked for again stays unanswered
    wait(3.0f); // the plaza's greeting toast fades first
    EXPECT_TRUE(titleShown(panel, "我的棋社"));

    // Each title is checked in the frame of the press, before any reply.
    press(panel->getTab(SocietyPanel::kRankingPage));
    EXPECT_TRUE(titleShown(panel, "棋社排行"));
    engine->screenshot("society_title_ranking_" + at());

    press(panel->getTab(SocietyPanel::kChallengePage));
    EXPECT_TRUE(titleShown(panel, "棋院挑战赛"));
    // The overview is sent only after the title has been checked, which shows that handling the
    // reply leaves the title alone.
    ASSERT_TRUE(plazaServer.waitForMessage(4, 560));
    uint32_t first[12] = {}, second[12] = {};
    // Empty slots and season state 1.
    plazaServer.send(4, 560, sob::challengeOverview(first, second, 1));
    ASSERT_TRUE(settle([&] { return panel->model().challengeOverview().seasonState == 1; }));
    EXPECT_TRUE(titleShown(panel, "棋院挑战赛"));
    wait(1.0f); // the map unrolled
    // Institute button 4 opens the institute layout. Back must bring the map's title up again.
    press(panel->matchWidgets().instituteButtons[4]);
    ASSERT_TRUE(panel->getLayout(SocietyPanel::kInstitute)->isVisible());
    press(panel->getBackButton());
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kChallengeMap)->isVisible());
    EXPECT_TRUE(titleShown(panel, "棋院挑战赛")) << "back from the institute";

    press(panel->getTab(SocietyPanel::kExchangePage));
    EXPECT_TRUE(titleShown(panel, "棋社交流赛"));
    ASSERT_TRUE(plazaServer.waitForMessage(4, 570));
    // One exchange between the own society and 601, sent after the title check.
    plazaServer.send(4, 570, sob::exchange(70, 4242, 601));
    ASSERT_TRUE(settle([&] { return panel->lists().exchangeList->getItemCount() == 1; }));
    engine->step();
    EXPECT_TRUE(titleShown(panel, "棋社交流赛"));
    press(panel->lists().exchangeList->getItems().at(0));
    ASSERT_TRUE(plazaServer.waitForMessage(4, 571));
    // The match detail opens once its reply is handled. Back must return to the list with the same
    // title.
    plazaServer.send(4, 571, sob::exchangeMatch(4242, 601, 0));
    ASSERT_TRUE(settle([&] { return panel->getLayout(SocietyPanel::kExchangeDetail)->isVisible(); }));
    engine->step();
    press(panel->getBackButton());
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kExchangeList)->isVisible());
    EXPECT_TRUE(titleShown(panel, "棋社交流赛")) << "back from the match";

    press(panel->getTab(SocietyPanel::kOwnSocietyPage));
    EXPECT_TRUE(titleShown(panel, "我的棋社"));
    // The building page and back again must leave "我的棋社" in the frame.
    press(panel->pageWidgets().buildButton);
    ASSERT_TRUE(panel->getLayout(SocietyPanel::kBuilding)->isVisible());
    press(panel->getBackButton());
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kMySociety)->isVisible());
    EXPECT_TRUE(titleShown(panel, "我的棋社")) << "back from the building page";
    engine->screenshot("society_title_own_society_" + at());
}

// Runs the sized test at 1280 by 720 and at 1600 by 900.
INSTANTIATE_TEST_SUITE_P(WindowSizes, SocietyHubAtSize,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));
