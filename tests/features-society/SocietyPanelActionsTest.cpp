// The society panel's building page, logo choice, list selections and row
// menus on a headless engine: what each shows and the exact request it sends,
// and that menus and questions answered after a member-list reload act on
// the rows found again (also run under the sanitizers).

#include "features/society/SocietyPanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "common/XXTEA.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "features/society/SocietyChatRules.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyMenuRules.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/AboveLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// Key written into KeySettings as DataFileKey in SetUp and used to encrypt every CSV this file
// writes. The panel reads the files with the configured key, so both must be this one string.
const std::string kActionsDataKey = "0123456789abcdef";
// Own user id and society id; hex32 of each appears in nearly every expected request body below.
constexpr uint32_t kOwnId = 77;
constexpr uint32_t kOwnSociety = 4242;

// Builds the level CSV: a header, then `rows` lines each ending in "\r\n", with 3 always in the
// MaxManager column. Row index 5, for example, reads "6,45,3,15,6000,12,600"; rows of 0 gives the
// header alone.
std::string levelTableText(int rows)
{
    // Row index k: level k + 1, members 20 + 5k, ranked 10 + k, honour 1000 (k + 1), members 2 (k + 1), fund 100 (k + 1).
    std::string text = "SocietyLevel,MaxMember,MaxManager,EffectiveMember,NeedHonor,NeedMember,CostFund\r\n";
    for (int k = 0; k < rows; ++k)
        text += std::to_string(k + 1) + "," + std::to_string(20 + 5 * k) + ",3," + std::to_string(10 + k) + "," +
            std::to_string(1000 * (k + 1)) + "," + std::to_string(2 * (k + 1)) + "," + std::to_string(100 * (k + 1)) +
            "\r\n";
    return text;
}

// Plaza double that turns each request into a text line and each other plaza call into a short
// entry. Tests compare whole vectors, so order and count of requests are checked too.
struct CapturingPlaza : RecordingPlaza {
    // One entry per sendPlazaRequest, as "main/sub" followed by the payload in hex when there is
    // one, e.g. "4/501 59020000".
    std::vector<std::string> lines;
    // What the panel asked of the plaza besides requests.
    std::vector<std::string> calls;
    // Returned as the shown room's server kind; the arena test uses -1 for no room shown, 6 for a
    // match room and 2 for another room.
    int roomKind = -1;
    // findGameServerOfKind succeeds only while this is set and the kind asked is 6, and then
    // reports server id 31, which the arena test expects in "enter 31 65535".
    bool matchServerListed = false;
    std::function<void(uint16_t sub)> onSend;
    int shownRoomServerKind() override { return roomKind; }
    bool findGameServerOfKind(uint16_t kind, tagGameServer& server) override
    {
        if (!matchServerListed || kind != 6) return false;
        server.serverId = 31;
        return true;
    }
    // Records the panel id as its integer value, e.g. "switch 0".
    void switchPanel(PlazaPanelId panelId) override { calls.push_back("switch " + std::to_string(int(panelId))); }
    bool enterGameServer(const tagGameServer* server, uint16_t table) override
    {
        // The unary plus makes serverId an integer for to_string; a null server is recorded as 0.
        calls.push_back("enter " + std::to_string(server ? +server->serverId : 0) + " " + std::to_string(table));
        return true;
    }
    void showItemInfo(uint32_t uniqueId) override { calls.push_back("item " + std::to_string(uniqueId)); }
    void queryMatchManuals(uint32_t matchId) override { calls.push_back("manuals " + std::to_string(matchId)); }
    // Prints the payload byte by byte in memory order, high nibble first, with lowercase digits. A
    // zero size adds neither the space nor any digits, so an empty request reads "4/504".
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        static const char* const kHex = "0123456789abcdef";
        std::string line = std::to_string(mainCommand) + "/" + std::to_string(subCommand);
        if (size) line += " ";
        for (size_t i = 0; i < size; ++i) {
            const uint8_t byte = static_cast<const uint8_t*>(payload)[i];
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        }
        lines.push_back(line);
        // Runs after the line is stored, so a callback sees the panel's state at the moment of
        // sending and the request is already in lines.
        if (onSend) onSend(subCommand);
    }
};

// Prints a 32-bit value as eight hex digits, low byte first, matching how sendPlazaRequest prints
// such a field on a little-endian host. 4242 is 0x1092, so it gives "92100000".
std::string hex32(uint32_t value)
{
    // Eight digits plus the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                  value >> 24);
    return text;
}

// Builds a zeroed member record with a user id, role, match board and a nickname stored through
// storeBoundedText with a bound of 11. The tests use role 0 for a member, 1 for an elite, 4 for a
// vice-president and 5 for a president.
tagSocietyMemberItem member(uint32_t id, uint8_t role, uint8_t board, const std::u16string& name)
{
    tagSocietyMemberItem record{};
    record.userId = id;
    record.role = role;
    record.matchBoard = board;
    storeBoundedText(record.nickname, 11, name);
    return record;
}

// Each test gets a fresh scratch folder, the key, a 20-row level table, user 77 as president of
// society 4242, and a panel shown on a PopupQueueScene. That scene collects popups in queued, so
// tests read and answer the newest one.
class SocietyPanelActionsTest : public ::testing::Test {
protected:
    // The key and the search path are set before the table is written and the panel made. The
    // building-page test likewise rewrites the table before each makePanel.
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kActionsDataKey);
        FileUtils::getInstance()->addSearchPath(folder.path(), true);
        writeLevels(20);
        // Points the global user info at this fixture's member; TearDown sets it back to null
        // before the member is destroyed.
        CGlobalUserInfo::instance = &userInfo;
        setOwn(kOwnSociety, 5);
        // The same object is kept twice: as the queue scene for reading popups, and as a plain
        // Scene for addChild and for label searches.
        queueScene = qptest::PopupQueueScene::create();
        scene = queueScene;
        engine.show(scene);
        makePanel();
    }
    void TearDown() override
    {
        // Destroying FileUtils drops the scratch search path, and clearing the key leaves no data
        // key for the next test.
        CGlobalUserInfo::instance = nullptr;
        FileUtils::destroyInstance();
        KeySettings::getInstance()->loadFromText("");
    }

    // xxteaEncrypt returns a buffer and its length, which is written to society_level.csv in the
    // scratch folder and then released with std::free.
    void writeLevels(int rows)
    {
        const std::string plain = levelTableText(rows);
        size_t length = 0;
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), kActionsDataKey, &length);
        std::ofstream(folder / "society_level.csv", std::ios::binary)
            .write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
    }
    // Changes only the global user info, not anything the panel has cached; tests call it between
    // steps to change the player's role or society.
    void setOwn(uint32_t society, uint8_t role)
    {
        userInfo.user().userId = kOwnId;
        userInfo.user().societyId = society;
        userInfo.user().societyRole = role;
    }
    // Removes any earlier panel first, so repeated calls leave exactly one on the scene. The
    // requester is set before show, so what the panel sends from then on is recorded, and one
    // frame runs afterwards.
    void makePanel()
    {
        if (panel) panel->removeFromParent();
        panel = SocietyPanel::create();
        panel->setRequester(&plaza);
        scene->addChild(panel);
        panel->show(true);
        engine.step();
    }
    // The own society's reply 500 at that level.
    void ownSociety(uint8_t level, uint32_t honour, uint16_t members, uint32_t fund, uint8_t role = 5)
    {
        tagMySocietyReply reply{};
        reply.info.societyId = kOwnSociety;
        storeBoundedText(reply.info.name, 11, u"黑白社");
        storeBoundedText(reply.info.declaration, 41, u"以棋会友");
        storeBoundedText(reply.notice, 61, u"周六集训");
        reply.info.level = level;
        reply.info.honour = honour;
        reply.info.memberCount = members;
        reply.info.fund = fund;
        reply.info.logo = 9;
        reply.role = role;
        ASSERT_TRUE(panel->onSocietyMessage(500, reinterpret_cast<const uint8_t*>(&reply), sizeof reply));
    }
    // Empties the member list and appends the records in the given order, as a member-list reload
    // would.
    void members(const std::vector<tagSocietyMemberItem>& rows)
    {
        panel->clearList(ISocietyView::List::member);
        for (const tagSocietyMemberItem& row : rows)
            panel->appendRow(ISocietyView::List::member, reinterpret_cast<const uint8_t*>(&row), sizeof row);
    }
    // Null once that user's row is gone, which the expel and reload tests check.
    const tagSocietyMemberItem* row(uint32_t id) const { return panel->lists().memberList->findItem(id); }
    // Reads the role label of that user's row: "gone" when the id is not listed, "none" when the
    // row has no SocietyRight label, otherwise its text, e.g. "副社长".
    std::string roleShown(uint32_t id) const
    {
        const int index = panel->lists().memberList->indexOf(id);
        if (index < 0) return "gone";
        auto* label = dynamic_cast<Label*>(
            panel->lists().memberList->getItems().at(size_t(index))->getChildByName("SocietyRight"));
        return label ? label->getString() : "none";
    }
    // Chooses the item of that tag in a menu or a popup's buttons.
    static bool choose(Menu* menu, int tag)
    {
        if (!menu) return false;
        for (Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(child);
            if (item && item->getTag() == tag) {
                item->activate();
                return true;
            }
        }
        return false;
    }
    // Maps each button's tag through societyMenuText in child order, so menus are compared by the
    // texts of the options they offer.
    static std::vector<std::u16string> menuTexts(PopupMenu* menu)
    {
        std::vector<std::u16string> texts;
        for (Node* child : menu->getButtonMenu()->getChildren()) texts.push_back(societyMenuText(child->getTag()));
        return texts;
    }
    // The newest queued popup, or null when none was queued.
    PopupLayer* lastPopup() const { return queueScene->queued.empty() ? nullptr : queueScene->queued.back(); }
    std::string popupText() const
    {
        PopupLayer* popup = lastPopup();
        return popup && popup->getContentLabel() ? popup->getContentLabel()->getString() : "";
    }
    // Presses the button of the newest popup whose tag is that result code, such as kResultYes or
    // kResultOk.
    bool answer(int result)
    {
        PopupLayer* popup = lastPopup();
        return popup && choose(popup->getButtonMenu(), result);
    }
    // Frames run on both sides of the click, so the item is in place when hit and the click's
    // effects are processed before the test checks them.
    void clickRow(ui::ListView* list, int index)
    {
        engine.step();
        ui::Widget* item = list->getItem(index);
        ASSERT_NE(item, nullptr);
        engine.clickOn(item);
        engine.step();
    }

    qptest::ScratchFolder folder{"qp-society-actions"};
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    CapturingPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    qptest::PopupQueueScene* queueScene = nullptr;
    SocietyPanel* panel = nullptr;
};

// Only a table of exactly 20 rows and a level from 1 to 20 fill the page. Every other case leaves
// the defaults: levels "1" and "2", empty texts and need labels, logo -1 and bars at 50.
TEST_F(SocietyPanelActionsTest, TheBuildingPageFollowsOnlyATwentyRowTableAndALevelItHas)
{
    struct Case {
        int rows;
        uint8_t level;
        bool shown;
    };
    for (const Case& c :
         {Case{19, 5, false}, Case{21, 5, false}, Case{20, 0, false}, Case{20, 21, false}, Case{20, 5, true}}) {
        writeLevels(c.rows);
        makePanel();
        // Cleared after makePanel, so only this reply and the upgrade below are counted.
        plaza.lines.clear();
        queueScene->queued.clear();
        ownSociety(c.level, 9000, 12, 660);
        const std::string what = std::to_string(c.rows) + " rows, level " + std::to_string(c.level);
        EXPECT_EQ(panel->pageWidgets().levelFromLabel->getString(), c.shown ? "5" : "1") << what;
        EXPECT_EQ(panel->pageWidgets().levelToLabel->getString(), c.shown ? "6" : "2") << what;
        EXPECT_EQ(panel->pageWidgets().declarationText->getString(), c.shown ? "以棋会友" : "") << what;
        EXPECT_EQ(panel->pageWidgets().noticeText->getString(), c.shown ? "周六集训" : "") << what;
        EXPECT_EQ(panel->building().getLogoShown(), c.shown ? 9 : -1) << what;
        // Row index 5 needs 6000 honour, 12 members and 600 fund.
        const char* const needs[3] = {"9000/6000", "12/12", "660/600"};
        for (int bar = 0; bar < 3; ++bar) {
            EXPECT_EQ(panel->pageWidgets().needLabels[bar]->getString(), c.shown ? needs[bar] : "") << what;
            // 9000 of 6000 honour is 150%, so the bar is drawn at 100 while honorPercent, checked
            // below, keeps 150.
            EXPECT_EQ(panel->pageWidgets().needSliders[bar]->getPercent(), c.shown ? 100 : 50) << what;
        }
        // At level 5, label 0 is row index 4's MaxMember, 20 + 5·4 = 40, and label 3 is the next
        // row's EffectiveMember, 10 + 5 = 15.
        EXPECT_EQ(panel->pageWidgets().limitLabels[0]->getString(), c.shown ? "40" : "") << what;
        EXPECT_EQ(panel->pageWidgets().limitLabels[3]->getString(), c.shown ? "15" : "") << what;
        if (c.shown) {
            EXPECT_EQ(panel->building().getUpgradeDisplay().honorPercent, 150) << "kept above 100, drawn full";
        }

        // Upgrading: nothing at all without a 20-row table; level 21 is refused as full.
        panel->building().upgradeSociety();
        // Level 0 with 20 rows still asks but is not shown, so its question goes unanswered and
        // nothing is sent. Level 21 is not below 20, and the 19- and 21-row tables ask nothing.
        const bool asks = c.rows == 20 && c.level < 20;
        ASSERT_EQ(queueScene->queued.size(), asks ? 1u : 0u) << what;
        if (asks && c.shown) {
            ASSERT_TRUE(answer(PopupLayer::kResultYes));
            // The upgrade request carries the society id, then the own user id.
            EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/522 " + hex32(kOwnSociety) + hex32(kOwnId)});
        } else {
            EXPECT_TRUE(plaza.lines.empty()) << what;
        }
    }

    // The top level: full bars, the last row's limits on both sides.
    ownSociety(20, 10, 5, 3);
    EXPECT_EQ(panel->pageWidgets().upgradeButton->getTitleText(), "满 级");
    EXPECT_EQ(panel->pageWidgets().levelToLabel->getString(), "-");
    EXPECT_EQ(panel->pageWidgets().needLabels[1]->getString(), "5/-");
    for (int bar = 0; bar < 3; ++bar) EXPECT_EQ(panel->pageWidgets().needSliders[bar]->getPercent(), 100);
    EXPECT_EQ(panel->pageWidgets().limitLabels[0]->getString(), "115");
    EXPECT_EQ(panel->pageWidgets().limitLabels[1]->getString(), "115");
    EXPECT_EQ(panel->pageWidgets().limitLabels[2]->getString(), "29");
    EXPECT_EQ(panel->pageWidgets().limitLabels[3]->getString(), "29");
}

// Only roles 4 and 5 may change the logo. An elite's choice closes the chooser, keeps logo 9,
// sends nothing and shows a toast; a manager's choice shows the new logo and sends it.
TEST_F(SocietyPanelActionsTest, OnlyManagersChangeTheLogoAndSeeItAtOnce)
{
    ownSociety(3, 0, 1, 0);
    auto logoButton = [&](int n) { return panel->pageWidgets().logoChooser->getChildByTag(n); };
    ASSERT_NE(logoButton(27), nullptr);
    EXPECT_EQ(logoButton(27)->getPosition(), Vec2(740, 90)) << "the last logo sits bottom right";

    // Role 1 is an elite; the chooser is made visible by hand so the choice itself is tested.
    setOwn(kOwnSociety, 1);
    panel->pageWidgets().logoChooser->setVisible(true);
    plaza.lines.clear();
    panel->building().onLogoChosen(logoButton(7), ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(panel->pageWidgets().logoChooser->isVisible());
    EXPECT_EQ(panel->building().getLogoShown(), 9) << "the society's logo stays";
    EXPECT_TRUE(plaza.lines.empty());
    EXPECT_NE(qptest::findLabel(panel, "社长和副社长才有此权限！"), nullptr);
    panel->building().openLogoChooser();
    EXPECT_FALSE(panel->pageWidgets().logoChooser->isVisible()) << "an elite cannot open the chooser";

    setOwn(kOwnSociety, 4);
    panel->building().openLogoChooser();
    EXPECT_TRUE(panel->pageWidgets().logoChooser->isVisible());
    panel->building().onLogoChosen(logoButton(7), ui::Widget::TouchEventType::BEGAN);
    EXPECT_TRUE(panel->pageWidgets().logoChooser->isVisible()) << "only the end of a touch chooses";
    panel->building().onLogoChosen(logoButton(7), ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(panel->pageWidgets().logoChooser->isVisible());
    EXPECT_EQ(panel->building().getLogoShown(), 7);
    // The logo request carries the society id, the user id and the chosen logo as a 32-bit value.
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/524 " + hex32(kOwnSociety) + hex32(kOwnId) + hex32(7)});
}

// A player in no society clicks ranking rows. Society 601 is asked for with 4/501 and the join
// button is offered; a row with society id 0 sends nothing but still sets the shown id to 0.
TEST_F(SocietyPanelActionsTest, ChoosingASocietyAsksForItAndOffersTheJoinButtonToPlayersWithout)
{
    setOwn(0, 0);
    panel->showPage(SocietyPanel::kRankingPage);
    tagSocietyRankItem rank[2] = {};
    rank[0].rank = 1;
    rank[0].societyId = 601;
    rank[0].listing = 1;
    rank[1].rank = 2;
    rank[1].listing = 1;
    for (const tagSocietyRankItem& r : rank)
        panel->appendRow(ISocietyView::List::rank, reinterpret_cast<const uint8_t*>(&r), sizeof r);
    plaza.lines.clear();
    clickRow(panel->lists().rankList, 0);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/501 " + hex32(601)});
    EXPECT_TRUE(panel->pageWidgets().applyJoinButton->isVisible());
    EXPECT_EQ(panel->model().shownSocietyId(), 601u);
    clickRow(panel->lists().rankList, 1);
    EXPECT_EQ(plaza.lines.size(), 1u) << "society id 0 is not asked for";
    EXPECT_EQ(panel->model().shownSocietyId(), 0u);

    // A player in a society gets no join button; the search results read byte 0.
    setOwn(kOwnSociety, 0);
    // Hidden first, so the check below shows that the click keeps it hidden; the ranking sub-page
    // is swapped for the search sub-page by hand.
    panel->pageWidgets().applyJoinButton->setVisible(false);
    panel->pageWidgets().rankNodes[SocietyPanel::kRankSub]->setVisible(false);
    panel->pageWidgets().rankNodes[SocietyPanel::kSearchSub]->setVisible(true);
    tagSocietySearchItem found{};
    found.societyId = 602;
    panel->appendRow(ISocietyView::List::search, reinterpret_cast<const uint8_t*>(&found), sizeof found);
    clickRow(panel->lists().searchList, 0);
    EXPECT_EQ(plaza.lines.back(), "4/501 " + hex32(602));
    EXPECT_FALSE(panel->pageWidgets().applyJoinButton->isVisible());
    EXPECT_EQ(panel->model().shownSocietyId(), 602u);

    plaza.lines.clear();
    // The recruit board request has an empty payload.
    panel->requestRecruitBoard();
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/504"});
}

// Rows with statuses 2, 0 and 4 get ids 902, 900 and 904. Clicking all three asks only for 900 and
// 904, so the status-2 row sends no request.
TEST_F(SocietyPanelActionsTest, ARefusedExchangeMatchAsksForNothing)
{
    panel->showPage(SocietyPanel::kExchangePage);
    std::vector<uint8_t> rows;
    for (uint8_t status : {2, 0, 4}) {
        tagSocietyExchangeRecord wire{};
        wire.exchangeId = 900u + status;
        wire.sideA = 601;
        wire.sideB = 602;
        wire.logoA = wire.logoB = -1;
        wire.status = status;
        panel->appendRow(ISocietyView::List::exchange, reinterpret_cast<const uint8_t*>(&wire), sizeof wire);
    }
    plaza.lines.clear();
    for (int index = 0; index < 3; ++index) clickRow(panel->lists().exchangeList, index);
    EXPECT_EQ(plaza.lines, (std::vector<std::string>{"4/571 " + hex32(900), "4/571 " + hex32(904)}));

    // The no-aid box owns bit 0 of the invitation's flags and no other.
    ui::CheckBox* box = ui::CheckBox::create();
    ui::CheckBox* other = ui::CheckBox::create();
    panel->setNoAidCheckBox(box);
    tagExchangeMatch& match = panel->model().exchangeMatch();
    match.flags = 0x10;
    // An event from a box other than the one set is ignored, and bit 4 of 0x10 is never touched.
    panel->onNoAidCheckBox(other, ui::CheckBox::EventType::SELECTED);
    EXPECT_EQ(+match.flags, 0x10u);
    panel->onNoAidCheckBox(box, ui::CheckBox::EventType::SELECTED);
    EXPECT_EQ(+match.flags, 0x11u);
    panel->onNoAidCheckBox(box, ui::CheckBox::EventType::UNSELECTED);
    EXPECT_EQ(+match.flags, 0x10u);
    // Leaves the panel holding no box after the test.
    panel->setNoAidCheckBox(nullptr);
}

// An empty keyword shows a toast and sends nothing. One character is sent as 22 bytes: its UTF-16
// unit, low byte first, then ten zero units, eleven units in all.
TEST_F(SocietyPanelActionsTest, TheSearchKeywordIsElevenUnitsAndAnEmptyOneIsRefused)
{
    for (const char* keyword : {"", "黑"}) {
        queueScene->queued.clear();
        plaza.lines.clear();
        panel->promptSocietySearch();
        auto* prompt = dynamic_cast<PopupStringEdit*>(lastPopup());
        ASSERT_NE(prompt, nullptr);
        prompt->getEditBox()->setText(keyword);
        ASSERT_TRUE(answer(PopupLayer::kResultOk));
        engine.step();
        if (*keyword == 0) {
            EXPECT_TRUE(plaza.lines.empty());
            EXPECT_NE(qptest::findLabel(panel, "关键字过短，请重新输入！"), nullptr);
        } else {
            EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/510 d19e" + std::string(40, '0')});
        }
    }
}

// The rules file has three data rows of Types 0, 1 and 3, and only two items are listed, the first
// titled "交流赛". The challenge page then widens the map clipper's stencil and both frames from
// scale 0.7 to 1.
TEST_F(SocietyPanelActionsTest, TheExchangeRulesLeaveOutTitleRowsAndTheMapUnrollsSideways)
{
    const std::string rules = "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n0,0,0,规则,,\r\n1,1,0,交流赛,"
                              "约定时间对局,\r\n3,0,1,,祝愉快,\r\n";
    size_t length = 0;
    unsigned char* cipher =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(rules.data()), rules.size(), kActionsDataKey, &length);
    // Encrypted with the same key as the level table and written as introduction_12.csv, the name
    // loadExchangeRules reads here.
    std::ofstream(folder / "introduction_12.csv", std::ios::binary)
        .write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
    std::free(cipher);
    ASSERT_TRUE(panel->loadExchangeRules());
    ASSERT_EQ(panel->lists().exchangeTextList->getItemCount(), 2);
    EXPECT_EQ(panel->lists().exchangeTextList->getItem(0)->title, "交流赛");

    ClippingNode* clipper = ClippingNode::create(Sprite::create());
    for (const char* name : {"MapFrameTop", "MapFrameBottom"}) {
        Node* frame = Node::create();
        frame->setName(name);
        clipper->addChild(frame);
    }
    panel->addChild(clipper);
    panel->setMapClipper(clipper);
    panel->showPage(SocietyPanel::kChallengePage);
    std::vector<Node*> parts{clipper->getStencil(), clipper->getChildByName("MapFrameTop"),
                             clipper->getChildByName("MapFrameBottom")};
    for (Node* part : parts) EXPECT_FLOAT_EQ(part->getScaleX(), 0.7f);
    // Fifteen frames of 0.04 s is 0.6 s, after which every part has reached scale 1 on both axes.
    engine.step(15, 0.04f);
    for (Node* part : parts) {
        EXPECT_FLOAT_EQ(part->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(part->getScaleY(), 1.0f);
    }
}

// Adds the own society's reply and four rows: self as president (5), 100 as elite (1), 101 as
// member (0) on board 3, and 102 as vice-president (4).
class SocietyMemberMenuPanelTest : public SocietyPanelActionsTest {
protected:
    void SetUp() override
    {
        SocietyPanelActionsTest::SetUp();
        ownSociety(3, 0, 4, 0);
        members({member(kOwnId, 5, 0, u"我"), member(100, 1, 0, u"甲"), member(101, 0, 3, u"乙"),
                 member(102, 4, 0, u"丙")});
        plaza.lines.clear();
    }
    // Three 32-bit fields, usually society, acting user and target user.
    std::string body(uint32_t a, uint32_t b, uint32_t c) { return hex32(a) + hex32(b) + hex32(c); }
};

// A president's menu on an elite offers four options. Promoting makes role 1 into 4 in the row and
// its label, and demoting 102 makes 4 into 1; the payload ends with the old role byte, then the
// new, "0104" and "0401".
TEST_F(SocietyMemberMenuPanelTest, APresidentPromotesDemotesAndExpels)
{
    PopupMenu* menu = panel->openMemberMenu(row(100));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (std::vector<std::u16string>{u"查看信息", u"设为比赛选手", u"升职", u"降职"}));
    ASSERT_TRUE(choose(menu->getButtonMenu(), kMenuPromote));
    EXPECT_EQ(roleShown(100), "副社长");
    EXPECT_EQ(+row(100)->role, 4);

    panel->onMemberMenu(kMenuDemote, *row(102));
    EXPECT_EQ(+row(102)->role, 1);
    // The president cannot go up and a member cannot go down, so neither call sends anything.
    panel->onMemberMenu(kMenuPromote, *row(kOwnId));
    panel->onMemberMenu(kMenuDemote, *row(101));
    EXPECT_EQ(plaza.lines,
              (std::vector<std::string>{"4/536 " + body(kOwnSociety, kOwnId, 100) + "0104",
                                        "4/536 " + body(kOwnSociety, kOwnId, 102) + "0401"}))
        << "a president and a member have no step that way";

    panel->onMemberMenu(kMenuViewInfo, *row(101));
    // Viewing info uses a different main command, 3, and carries only the target id.
    EXPECT_EQ(plaza.lines.back(), "3/355 " + hex32(101));

    plaza.lines.clear();
    panel->onMemberMenu(kMenuExpel, *row(101));
    EXPECT_EQ(popupText(), "你确定要开除该成员吗？");
    ASSERT_TRUE(answer(PopupLayer::kResultNo));
    EXPECT_NE(row(101), nullptr);
    panel->onMemberMenu(kMenuExpel, *row(101));
    // Runs inside sendPlazaRequest, so it checks that row 101 is already gone when the expel
    // request leaves.
    plaza.onSend = [&](uint16_t) { EXPECT_EQ(row(101), nullptr) << "removed before the request"; };
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/537 " + body(kOwnSociety, kOwnId, 101)});
}

// Setting a board opens a number dialog from 1 to 8. Choosing 3 takes the board from 101, who held
// it, gives it to 100 and sends one 4/543 request ending in the board byte.
TEST_F(SocietyMemberMenuPanelTest, ABoardMovesToItsNewPlayerWithOneRequest)
{
    PopupMenu* menu = panel->openMemberMenu(row(100));
    ASSERT_TRUE(choose(menu->getButtonMenu(), kMenuSetBoard));
    auto* edit = dynamic_cast<PopupNumberEdit*>(lastPopup());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getMin(), 1u);
    EXPECT_EQ(edit->getMax(), 8u);
    edit->value = 3;
    ASSERT_TRUE(answer(PopupLayer::kResultOk));
    EXPECT_EQ(+row(101)->matchBoard, 0);
    EXPECT_EQ(+row(100)->matchBoard, 3);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/543 " + body(kOwnSociety, kOwnId, 100) + "03"});

    // With a board the menu offers to take it away.
    menu = panel->openMemberMenu(row(100));
    EXPECT_EQ(menuTexts(menu),
              (std::vector<std::u16string>{u"查看信息", u"设为比赛选手", u"设为非比赛选手", u"升职", u"降职"}));
    // Clearing sends the same request with board byte 00 and leaves the row at 0.
    ASSERT_TRUE(choose(menu->getButtonMenu(), kMenuClearBoard));
    EXPECT_EQ(+row(100)->matchBoard, 0);
    EXPECT_EQ(plaza.lines.back(), "4/543 " + body(kOwnSociety, kOwnId, 100) + "00");
}

// Handing over asks with a 60-second question, and the rows and label are changed before the
// request goes. Taking over sends the current president's id before the own id and changes no row.
TEST_F(SocietyMemberMenuPanelTest, HandingOverShowsTheNewPresidentBeforeTheRequestAndTakingOverNamesHimFirst)
{
    panel->onMemberMenu(kMenuTransferPresident, *row(102));
    auto* question = lastPopup();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(popupText(), "你确定要转让社长吗？");
    EXPECT_EQ(question->getAutoCloseSeconds(), 60u);
    plaza.onSend = [&](uint16_t) {
        EXPECT_EQ(+row(102)->role, 5);
        EXPECT_EQ(+row(kOwnId)->role, 4);
        EXPECT_EQ(roleShown(102), "社长");
    };
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/534 " + body(kOwnSociety, kOwnId, 102)});

    plaza.onSend = nullptr;
    plaza.lines.clear();
    setOwn(kOwnSociety, 4);
    members({member(500, 5, 0, u"社长"), member(kOwnId, 4, 0, u"我")});
    // Now a vice-president looking at president 500, whose menu offers taking over instead of
    // promotion or demotion.
    PopupMenu* menu = panel->openMemberMenu(row(500));
    EXPECT_EQ(menuTexts(menu), (std::vector<std::u16string>{u"查看信息", u"设为比赛选手", u"接替社长"}));
    ASSERT_TRUE(choose(menu->getButtonMenu(), kMenuTakeOverPresident));
    EXPECT_EQ(popupText(), "你确定要接替社长职位吗？");
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/535 " + body(kOwnSociety, 500, kOwnId)});
    EXPECT_EQ(+row(500)->role, 5) << "taking over changes no row";
}

// Four dialogs are opened on rows that the reload below replaces. Each answer finds its row again
// by user id, and a row no longer listed still sends with the values kept when the dialog opened.
TEST_F(SocietyMemberMenuPanelTest, AnswersAfterAReloadActOnTheRowsFoundAgain)
{
    PopupMenu* promote = panel->openMemberMenu(row(100));
    panel->onMemberMenu(kMenuExpel, *row(101));
    PopupLayer* expel = lastPopup();
    panel->onMemberMenu(kMenuTransferPresident, *row(102));
    PopupLayer* transfer = lastPopup();
    panel->onMemberMenu(kMenuSetBoard, *row(100));
    auto* board = dynamic_cast<PopupNumberEdit*>(lastPopup());
    ASSERT_NE(board, nullptr);

    // The reply to a reload frees every record the menus were opened on.
    members({member(101, 1, 0, u"乙"), member(kOwnId, 5, 0, u"我"), member(100, 1, 2, u"甲")});
    engine.step();

    plaza.lines.clear();
    ASSERT_TRUE(choose(promote->getButtonMenu(), kMenuPromote));
    EXPECT_EQ(+row(100)->role, 4);
    ASSERT_TRUE(choose(expel->getButtonMenu(), PopupLayer::kResultYes));
    EXPECT_EQ(row(101), nullptr) << "the row found again is the one removed";
    EXPECT_EQ(panel->lists().memberList->getItemCount(), 2);
    // 102 is gone, but the own row is found and set to 4, and the handover is still sent.
    ASSERT_TRUE(choose(transfer->getButtonMenu(), PopupLayer::kResultYes));
    EXPECT_EQ(+row(kOwnId)->role, 4) << "the own row is still there";
    board->value = 2;
    ASSERT_TRUE(choose(board->getButtonMenu(), PopupLayer::kResultOk));
    EXPECT_EQ(+row(100)->matchBoard, 2);
    EXPECT_EQ(plaza.lines,
              (std::vector<std::string>{
                  "4/536 " + body(kOwnSociety, kOwnId, 100) + "0104", "4/537 " + body(kOwnSociety, kOwnId, 101),
                  "4/534 " + body(kOwnSociety, kOwnId, 102), "4/543 " + body(kOwnSociety, kOwnId, 100) + "02"}))
        << "a row gone still sends with the kept values";

    // Answered after the panel went away, nothing runs.
    panel->onMemberMenu(kMenuExpel, *row(100));
    // Retained so the popup outlives its removal; the matching release follows once its button has
    // been pressed.
    PopupLayer* late = lastPopup();
    late->retain();
    late->removeFromParent();
    // The panel is removed and a frame runs before the answer, so the Yes button fires with no
    // panel left on the scene.
    panel->removeFromParent();
    panel = nullptr;
    engine.step();
    plaza.lines.clear();
    choose(late->getButtonMenu(), PopupLayer::kResultYes);
    late->release();
    EXPECT_TRUE(plaza.lines.empty());
}

// Role 0 gets no application menu; role 4 gets three options. View info sends 3/355, and approve
// and refuse send own id, society and applicant, in that order, while the list is left unchanged.
TEST_F(SocietyMemberMenuPanelTest, OnlyElitesAndManagersGetTheApplicationMenu)
{
    tagSocietyApplyItem application{};
    application.userId = 300;
    panel->appendRow(ISocietyView::List::apply, reinterpret_cast<const uint8_t*>(&application), sizeof application);
    const tagSocietyApplyItem* record = panel->lists().applyList->findItem(300);
    ASSERT_NE(record, nullptr);
    setOwn(kOwnSociety, 0);
    EXPECT_EQ(panel->openApplyMenu(record), nullptr);

    setOwn(kOwnSociety, 4);
    // A fresh menu is opened for each tag, since choosing one option uses up the menu.
    for (int tag : {kMenuViewInfo, kMenuApprove, kMenuRefuse}) {
        PopupMenu* menu = panel->openApplyMenu(record);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuTexts(menu), (std::vector<std::u16string>{u"查看信息", u"批准申请", u"拒绝申请"}));
        ASSERT_TRUE(choose(menu->getButtonMenu(), tag));
    }
    const std::string applyBody = hex32(kOwnId) + hex32(kOwnSociety) + hex32(300);
    EXPECT_EQ(plaza.lines,
              (std::vector<std::string>{"3/355 " + hex32(300), "4/539 " + applyBody, "4/540 " + applyBody}));
    EXPECT_EQ(panel->lists().applyList->getItemCount(), 1) << "the replies change the list, not the menu";
}

} // namespace

// The management dialogs as chains of queueScene->queued, with "坏" as the filtered word.
class SocietyDialogPanelTest : public SocietyPanelActionsTest {
protected:
    // Loads a one-word filter and gives the player 1000 experience and 3000 silver; the founding
    // test shows these are the lowest amounts accepted.
    void SetUp() override
    {
        SocietyPanelActionsTest::SetUp();
        const std::string words = "坏;";
        Data filter;
        filter.copy(reinterpret_cast<const unsigned char*>(words.data()), ssize_t(words.size()));
        ResourceManager::getInstance()->onWordFilterLoaded(filter);
        userInfo.user().experience = 1000;
        userInfo.user().silver = 3000;
        plaza.lines.clear();
    }
    // Clears queued popups and recorded requests between steps, so each check sees only its own
    // step.
    void restart()
    {
        queueScene->queued.clear();
        plaza.lines.clear();
    }
    std::string popupTitle() const
    {
        PopupLayer* popup = lastPopup();
        return popup && popup->getTitleLabel() ? popup->getTitleLabel()->getString() : "";
    }
    // Types into the text dialog on top and presses OK.
    void enter(const std::string& text)
    {
        auto* prompt = dynamic_cast<PopupStringEdit*>(lastPopup());
        ASSERT_NE(prompt, nullptr);
        prompt->getEditBox()->setText(text.c_str());
        ASSERT_TRUE(answer(PopupLayer::kResultOk));
    }
    // One frame runs first, so a toast added by the last call is on the tree before the search.
    bool toastShown(Node* root, const std::string& text)
    {
        engine.step();
        return qptest::findLabel(root, text) != nullptr;
    }
    void press(ui::Widget* widget, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(widget, nullptr);
        engine.step();
        engine.clickOn(widget, site);
        engine.step();
    }
    // Reply 501 of another society, which becomes currentSociety.
    void lookAt(uint32_t id, uint32_t fund)
    {
        tagSocietyInfo info{};
        info.societyId = id;
        info.fund = fund;
        ASSERT_TRUE(panel->onSocietyMessage(501, reinterpret_cast<const uint8_t*>(&info), sizeof info));
    }
};

// Founding needs no society, 1000 experience and 3000 silver, then a yes, a valid name and a valid
// declaration. The "坏 白" step gets the filter refusal although it also holds a space, so the
// filter is checked before spaces.
TEST_F(SocietyDialogPanelTest, FoundingWalksThroughItsChecksAndSendsTheNameAndTheDeclaration)
{
    setOwn(0, 0);
    // Too little experience: a toast on the plaza screen, nothing asked.
    userInfo.user().experience = 999;
    panel->createSociety();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(scene, "达到5级的玩家才能创建棋社！"));
    userInfo.user().experience = 1000;
    userInfo.user().silver = 2999;
    panel->createSociety();
    ASSERT_EQ(queueScene->queued.size(), 1u);
    EXPECT_EQ(popupTitle(), "建立棋社");
    EXPECT_EQ(popupText(), "建立棋社需要花费3000银两.您的银两不足!");
    // One button only, so there is nothing to answer and nothing further to send.
    EXPECT_EQ(lastPopup()->getButtonMenu()->getChildrenCount(), 1u) << "a notice, not a question";

    userInfo.user().silver = 3000;
    struct Step {
        const char* name;
        const char* declaration; // null: refused at the name
        const char* refusal;
    };
    for (const Step& step : {Step{"黑 白", nullptr, "棋社名称不能含有空格，请重新输入！"},
                             Step{"坏 白", nullptr, "棋社名称中含有敏感字符，请重新输入！"},
                             Step{"黑", nullptr, "棋社名称2~10个字，请重新输入！"},
                             Step{"黑白", "坏棋", "棋社宣言中含有敏感字符，请重新输入！"}}) {
        restart();
        panel->createSociety();
        EXPECT_EQ(popupTitle(), "建立棋社");
        EXPECT_EQ(popupText(), "建立棋社需要花费3000银两.您确定要建立吗？");
        ASSERT_TRUE(answer(PopupLayer::kResultYes));
        EXPECT_EQ(popupTitle(), "请输入新棋社名称");
        enter(step.name);
        if (step.declaration) {
            ASSERT_EQ(popupTitle(), "请输入棋社宣言");
            enter(step.declaration);
        }
        EXPECT_TRUE(toastShown(panel, step.refusal)) << step.name;
        EXPECT_TRUE(plaza.lines.empty()) << step.name;
    }

    // An empty declaration goes with the name: {user, name at 4, declaration at 26, zeros at 108}.
    restart();
    panel->createSociety();
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    enter("黑白");
    enter("");
    ASSERT_EQ(plaza.lines.size(), 1u);
    // Four bytes of user id, then the name's two units padded to 22 bytes (11 units) up to offset
    // 26, then a declaration of 82 bytes (41 units) up to 108, then four zero bytes: 112 bytes.
    EXPECT_EQ(plaza.lines[0], "4/520 " + hex32(kOwnId) + "d19e7d76" + std::string(36 + 82 * 2 + 8, '0'));
    EXPECT_EQ((plaza.lines[0].size() - 6) / 2, 112u);

    // "No" ends the chain; a member of a society founds nothing.
    restart();
    panel->createSociety();
    ASSERT_TRUE(answer(PopupLayer::kResultNo));
    // Only the first question stays queued; no name dialog follows.
    EXPECT_EQ(queueScene->queued.size(), 1u);
    setOwn(kOwnSociety, 0);
    restart();
    panel->createSociety();
    EXPECT_TRUE(queueScene->queued.empty());
}

// Donating needs 1000 silver and 1000 experience. Exactly 1000 is a yes/no question with a
// 30-second close, and more opens a number dialog stepping by 1000.
TEST_F(SocietyDialogPanelTest, DonatingOneThousandIsAQuestionAndMoreIsANumberDialog)
{
    ownSociety(3, 0, 4, 0);
    userInfo.user().silver = 999;
    restart();
    panel->donate();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(panel, "您的银两不足1000银两，无法捐献！"));
    userInfo.user().silver = 5000;
    userInfo.user().experience = 999;
    panel->donate();
    EXPECT_TRUE(toastShown(panel, "达到5级的玩家才能进行捐献！"));
    userInfo.user().experience = 1000;

    // Exactly 1000: no number dialog can hold one value.
    userInfo.user().silver = 1000;
    panel->donate();
    ASSERT_EQ(queueScene->queued.size(), 1u);
    EXPECT_EQ(dynamic_cast<PopupNumberEdit*>(lastPopup()), nullptr);
    EXPECT_EQ(popupText(), "捐献1000银两吗？");
    EXPECT_EQ(lastPopup()->getAutoCloseSeconds(), 30u);
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    // Donation body: society, user, amount as a 32-bit value.
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/550 " + hex32(kOwnSociety) + hex32(kOwnId) + hex32(1000)});

    restart();
    userInfo.user().silver = 5500;
    panel->donate();
    auto* edit = dynamic_cast<PopupNumberEdit*>(lastPopup());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getMin(), 1000u);
    EXPECT_EQ(edit->getMax(), 5500u);
    EXPECT_EQ(edit->getStep(), 1000u);
    EXPECT_EQ(edit->value, 1000u);
    // Two steps from 1000 give 3000, which is the amount sent.
    edit->stepUp();
    edit->stepUp();
    ASSERT_TRUE(answer(PopupLayer::kResultOk));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/550 " + hex32(kOwnSociety) + hex32(kOwnId) + hex32(3000)});
}

// Only roles 4 and 5 may recruit, and the own society's fund of 999 is refused. With society 601
// shown the fund check is skipped, though its fund is 0 too; a filtered slogan is refused and a
// clean one sent.
TEST_F(SocietyDialogPanelTest, RecruitingChecksTheFundOfTheOwnSocietyOnlyThenAsksForTheText)
{
    ownSociety(3, 0, 4, 999);
    setOwn(kOwnSociety, 1);
    restart();
    panel->publishRecruit();
    EXPECT_TRUE(toastShown(panel, "社长和副社长才能发布招募！"));
    setOwn(kOwnSociety, 4);
    panel->publishRecruit();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(panel, "棋社基金不足1000银两，不能发布招募广告！"));

    // Another society shown: its fund is not the own one's.
    lookAt(601, 0);
    for (const char* text : {"坏人", "招新"}) {
        restart();
        panel->publishRecruit();
        EXPECT_EQ(popupTitle(), "发布招募");
        EXPECT_EQ(popupText(), "花费1000棋社基金发布招募信息吗？");
        ASSERT_TRUE(answer(PopupLayer::kResultYes));
        EXPECT_EQ(popupTitle(), "请输入招募广告语");
        enter(text);
    }
    EXPECT_TRUE(toastShown(panel, "招募广告语中含有敏感字符，请重新输入！"));
    // 招 U+62DB, 新 U+65B0.
    EXPECT_EQ(plaza.lines,
              std::vector<std::string>{"4/527 " + hex32(kOwnSociety) + hex32(kOwnId) + "db62b065" +
                                       std::string(29 * 4, '0')});
}

// Joining needs 100 experience and sends the shown society before the user. A president cannot
// quit but a vice-president is asked and may. The declaration and notice are limited to managers;
// an empty text is sent and a filtered one is refused.
TEST_F(SocietyDialogPanelTest, JoiningLeavingAndTheTwoTextsSendTheirRequests)
{
    // Joining the society shown.
    setOwn(0, 0);
    lookAt(601, 0);
    userInfo.user().experience = 99;
    restart();
    panel->applyJoin();
    EXPECT_TRUE(toastShown(scene, "达到2级的玩家才能加入棋社！"));
    EXPECT_TRUE(plaza.lines.empty());
    userInfo.user().experience = 100;
    panel->applyJoin();
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/538 " + hex32(601) + hex32(kOwnId)});

    // The president stays; a vice-president may go.
    ownSociety(3, 0, 4, 0, 5);
    setOwn(kOwnSociety, 5);
    restart();
    panel->quitSociety();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(panel, "社长不能退出棋社！"));
    setOwn(kOwnSociety, 4);
    panel->quitSociety();
    EXPECT_EQ(popupText(), "你确定要 [ 退出棋社 ] 吗？");
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/541 " + hex32(kOwnSociety) + hex32(kOwnId)});

    // The texts: managers only, an empty one goes, a filtered one does not.
    setOwn(kOwnSociety, 1);
    restart();
    panel->editDeclaration();
    // Both are refused for an elite; one toast text is checked and nothing is queued by either.
    panel->editNotice();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(panel, "社长和副社长才有此权限！"));
    setOwn(kOwnSociety, 4);
    panel->editDeclaration();
    EXPECT_EQ(popupTitle(), "请输入棋社宣言");
    enter("");
    panel->editNotice();
    EXPECT_EQ(popupTitle(), "请输入棋社内部公告");
    enter("坏");
    EXPECT_TRUE(toastShown(panel, "棋社内部公告中含有敏感字符，请重新输入！"));
    panel->editNotice();
    enter("集训");
    const std::string head = hex32(kOwnSociety) + hex32(kOwnId);
    // 集 U+96C6, 训 U+8BAD.
    EXPECT_EQ(plaza.lines,
              (std::vector<std::string>{"4/525 " + head + std::string(41 * 4, '0'),
                                        "4/526 " + head + "c696ad8b" + std::string(59 * 4, '0')}));
}

// Society 5151 never had a reply, so no level, table or fund is compared, and a vice-president
// goes straight to the question. An elite is still refused.
TEST_F(SocietyDialogPanelTest, AnUncachedSocietyGoesStraightToTheUpgradeQuestion)
{
    // The player's society was never received: nothing to compare.
    setOwn(5151, 4);
    restart();
    panel->building().upgradeSociety();
    ASSERT_EQ(queueScene->queued.size(), 1u);
    EXPECT_EQ(popupText(), "你确定要升级棋社吗？");
    EXPECT_EQ(lastPopup()->getAutoCloseSeconds(), 60u);
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/522 " + hex32(5151) + hex32(kOwnId)});
    setOwn(5151, 1);
    restart();
    panel->building().upgradeSociety();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(panel, "社长和副社长才有此权限！"));
}

// The member tab sends 4/505 and empties the list on each press, and the apply tab sends 4/507
// only for a player in a society. The fund tab's sub-page shows only after reply 508, which also
// disables that tab.
TEST_F(SocietyDialogPanelTest, TheSubTabsAskAsTheyShouldAndTheLogoGridHoldsItsPlaces)
{
    ownSociety(3, 0, 4, 0);
    panel->showPage(SocietyPanel::kOwnSocietyPage);
    using SubPage = ISocietyView::Node;
    for (int round = 0; round < 2; ++round) {
        members({member(100, 0, 0, u"甲")});
        restart();
        press(panel->pageWidgets().societySubTabs[int(SubPage::member)]);
        // The list is refilled before each press, so an empty list afterwards shows this press
        // emptied it.
        EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/505 " + hex32(kOwnSociety)}) << round;
        EXPECT_EQ(panel->lists().memberList->getItemCount(), 0) << "emptied on every press";
    }
    restart();
    press(panel->pageWidgets().societySubTabs[int(SubPage::fund)]);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/508 " + hex32(kOwnSociety)});
    // The sub-page changes with the reply, not the press.
    EXPECT_TRUE(panel->pageWidgets().societyNodes[int(SubPage::chat)]->isVisible());
    ASSERT_TRUE(panel->onSocietyMessage(508, nullptr, 0));
    EXPECT_TRUE(panel->pageWidgets().societyNodes[int(SubPage::fund)]->isVisible());
    EXPECT_FALSE(panel->pageWidgets().societySubTabs[int(SubPage::fund)]->isEnabled());
    press(panel->pageWidgets().societySubTabs[int(SubPage::chat)]);
    EXPECT_TRUE(panel->pageWidgets().societyNodes[int(SubPage::chat)]->isVisible());
    EXPECT_FALSE(panel->pageWidgets().societyNodes[int(SubPage::fund)]->isVisible());

    restart();
    press(panel->pageWidgets().societySubTabs[int(SubPage::apply)]);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/507 " + hex32(kOwnSociety)});
    setOwn(0, 0);
    restart();
    press(panel->pageWidgets().societySubTabs[int(SubPage::apply)]);
    EXPECT_TRUE(plaza.lines.empty()) << "no society, no applications";

    // Logo n at ((n mod 7) 100 + 140, 290 - (n / 7 - 0.5) 80).
    struct Place {
        int tag;
        Vec2 at;
    };
    for (const Place& place : {Place{0, Vec2(140, 330)}, Place{6, Vec2(740, 330)}, Place{7, Vec2(140, 250)},
                               Place{20, Vec2(740, 170)}, Place{27, Vec2(740, 90)}}) {
        Node* button = panel->pageWidgets().logoChooser->getChildByTag(place.tag);
        ASSERT_NE(button, nullptr) << place.tag;
        EXPECT_EQ(button->getPosition(), place.at) << place.tag;
    }
    // Logo names are one-based with two digits, so tag 27 maps to file 28.
    EXPECT_EQ(ResourceManager::getSocietyLogoName(0), "society_logo_01.png");
    EXPECT_EQ(ResourceManager::getSocietyLogoName(27), "society_logo_28.png");
}

// The buttons of pages 3 and 4 as the panel runs them.
class SocietyMatchPanelTest : public SocietyDialogPanelTest {
protected:
    // Menus are added straight to the scene rather than queued, so the last PopupMenu child is
    // taken as the one just opened.
    PopupMenu* openMenu() const
    {
        PopupMenu* found = nullptr;
        for (Node* child : scene->getChildren())
            if (auto* menu = dynamic_cast<PopupMenu*>(child)) found = menu;
        return found;
    }
    std::vector<int> menuTags(PopupMenu* menu) const
    {
        std::vector<int> tags;
        for (Node* child : menu->getButtonMenu()->getChildren()) tags.push_back(child->getTag());
        return tags;
    }
    // Delivers message 569 with a five-byte body whose first byte is the value; the tests use 1
    // for the invitation stage.
    void stage(uint8_t value)
    {
        const uint8_t body[5] = {value, 0, 0, 0, 0};
        ASSERT_TRUE(panel->onSocietyMessage(569, body, sizeof body));
    }
    // The exchange shown: status, inviting and invited society, rule.
    void match(uint8_t status, uint32_t inviting, uint32_t invited, uint8_t rule = 7)
    {
        tagExchangeMatch& m = panel->model().exchangeMatch();
        m = {};
        m.exchangeId = 70;
        m.invitingId = inviting;
        m.invitedId = invited;
        m.day = 5;
        m.players = 6;
        m.rule = rule;
        m.flags = 0x101;
        m.status = status;
    }
};

// Being in a match room, being in another room and having no match server listed each give a toast
// and no plaza call. Otherwise the panel switches to panel 0 and enters server 31 at table 65535.
TEST_F(SocietyMatchPanelTest, TheArenaIsTheFirstMatchServerUnlessARoomIsShown)
{
    struct Case {
        int roomKind;
        bool listed;
        const char* toast; // null: enters
    };
    for (const Case& c : {Case{6, true, "您已经在比赛房间了！"}, Case{2, true, "请先退出当前对弈房间！"},
                          Case{-1, false, "赛场暂未开放！"}, Case{-1, true, nullptr}}) {
        plaza.roomKind = c.roomKind;
        plaza.matchServerListed = c.listed;
        plaza.calls.clear();
        panel->enterArena();
        if (c.toast) {
            EXPECT_TRUE(toastShown(panel, c.toast)) << c.toast;
            EXPECT_TRUE(plaza.calls.empty()) << c.toast;
        } else {
            EXPECT_EQ(plaza.calls, (std::vector<std::string>{"switch 0", "enter 31 65535"}));
        }
    }
}

// Only managers apply, paying 1000 fund. The rule menu has tags 0, 1 and 7; tag 0 is its title and
// sends nothing, and 7 sends the rule byte after society and user. Message 901 then makes the
// panel send 4/560.
TEST_F(SocietyMatchPanelTest, ApplyingAsksThenOffersTwoRulesAndARefusalReloadsTheMap)
{
    ownSociety(3, 0, 4, 0, 1);
    restart();
    panel->applyChallenge();
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_TRUE(toastShown(panel, "社长和副社长才有此权限！"));

    setOwn(kOwnSociety, 4);
    panel->applyChallenge();
    EXPECT_EQ(popupTitle(), "申请挑战");
    EXPECT_EQ(popupText(), "花费1000棋社基金申请挑战吗？");
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    PopupMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTags(menu), (std::vector<int>{0, 1, 7}));
    ASSERT_TRUE(choose(menu->getButtonMenu(), 0));
    EXPECT_TRUE(plaza.lines.empty()) << "the title chooses nothing";
    panel->applyChallenge();
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    ASSERT_TRUE(choose(openMenu()->getButtonMenu(), 7));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/562 " + hex32(kOwnSociety) + hex32(kOwnId) + "07"});

    const uint8_t refusal[4] = {};
    // Four zero bytes are enough for the panel to send the reload.
    ASSERT_TRUE(panel->onSocietyMessage(901, refusal, sizeof refusal));
    EXPECT_EQ(plaza.lines.back(), "4/560");
}

// With no society looked at, nothing is prepared or sent. After looking at 601, the invitation is
// reset even where players was already set, 4/570 is sent and the exchange detail opens. Day,
// table count and rule are then each chosen in their own dialog.
TEST_F(SocietyMatchPanelTest, AnInvitationIsPreparedForTheSocietyLookedAtAndEditedInItsDialogs)
{
    setOwn(kOwnSociety, 4);
    restart();
    panel->prepareInvitation();
    EXPECT_TRUE(plaza.lines.empty()) << "no society looked at";
    EXPECT_EQ(+panel->model().exchangeMatch().exchangeId, 0u);

    lookAt(601, 0);
    panel->model().exchangeMatch().players = 6;
    restart();
    panel->prepareInvitation();
    const tagExchangeMatch& m = panel->model().exchangeMatch();
    EXPECT_EQ(+m.exchangeId, 0xFFFFFFFFu);
    EXPECT_EQ(+m.invitingId, kOwnSociety);
    EXPECT_EQ(+m.invitedId, 601u);
    EXPECT_EQ(+m.day, 4);
    EXPECT_EQ(+m.players, 4);
    EXPECT_EQ(+m.rule, 7);
    EXPECT_EQ(+m.status, 255);
    for (uint8_t result : m.results) EXPECT_EQ(+result, 4);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/570"});
    EXPECT_EQ(panel->getShownPage(), SocietyPanel::kExchangePage);
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kExchangeDetail)->isVisible());
    EXPECT_FALSE(panel->getLayout(SocietyPanel::kExchangeList)->isVisible());
    EXPECT_TRUE(panel->getBackButton()->isVisible());

    panel->chooseMatchTime();
    PopupMenu* days = openMenu();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(menuTags(days), (std::vector<int>{4, 5, 6}));
    ASSERT_TRUE(choose(days->getButtonMenu(), 6));
    EXPECT_EQ(+m.day, 6);

    panel->model().exchangeMatch().players = 7;
    panel->chooseTableCount();
    auto* count = dynamic_cast<PopupNumberEdit*>(lastPopup());
    ASSERT_NE(count, nullptr);
    // Players was set to 7 just above, yet the dialog starts at 4; one step makes 5.
    EXPECT_EQ(count->value, 4u) << "always from 4";
    EXPECT_EQ(count->getMin(), 3u);
    EXPECT_EQ(count->getMax(), 8u);
    count->stepUp();
    ASSERT_TRUE(answer(PopupLayer::kResultOk));
    EXPECT_EQ(+m.players, 5);

    engine.step(30);
    panel->chooseMatchRule();
    PopupMenu* rules = openMenu();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(menuTags(rules), (std::vector<int>{1, 2, 3, 7, 8}));
    ASSERT_TRUE(choose(rules->getButtonMenu(), 2));
    EXPECT_EQ(+m.rule, 2);
}

// The inviting manager needs a chosen rule and stage 1, and is asked before paying 500 fund. The
// invited manager's send is the answer at once. An elite of the invited side accepts or refuses
// with day only, and a member or the inviting side answers nothing.
TEST_F(SocietyMatchPanelTest, TheInvitingManagerConfirmsTheInvitedManagerAnswersAndAnEliteOnlyAccepts)
{
    ownSociety(3, 0, 4, 0, 4);
    stage(1);
    match(255, kOwnSociety, 601, 0);
    restart();
    panel->sendInvite();
    EXPECT_TRUE(toastShown(panel, "请选择比赛规则！"));
    EXPECT_TRUE(queueScene->queued.empty());

    match(255, kOwnSociety, 601);
    stage(2);
    panel->sendInvite();
    EXPECT_TRUE(queueScene->queued.empty()) << "only in the invitation stage";
    stage(1);
    panel->sendInvite();
    EXPECT_EQ(popupTitle(), "棋社交流赛");
    EXPECT_EQ(popupText(), "邀请棋社交流赛需要花费500棋社基金.您确定要发送邀请吗？");
    ASSERT_TRUE(answer(PopupLayer::kResultYes));
    // {user, society, invited, day, players, rule, flags}: 19 bytes.
    EXPECT_EQ(
        plaza.lines,
        std::vector<std::string>{"4/572 " + hex32(kOwnId) + hex32(kOwnSociety) + hex32(601) + "050607" + hex32(0x101)});

    // The invited manager's send is the answer with changed rules, at once.
    match(0, 601, kOwnSociety);
    restart();
    panel->sendInvite();
    EXPECT_TRUE(queueScene->queued.empty());
    // The answer carries exchange id 70 in place of the society ids.
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/573 " + hex32(70) + hex32(kOwnId) + "050607" + hex32(0x101)});

    // An elite of the invited side accepts or refuses, but sends no rules.
    setOwn(kOwnSociety, 1);
    restart();
    // An elite's send records nothing; only the two answers below are sent.
    panel->sendInvite();
    panel->answerInvite(true);
    panel->answerInvite(false);
    // Answer body: user, inviting society 601, invited own society, then the day byte.
    const std::string answerBody = hex32(kOwnId) + hex32(601) + hex32(kOwnSociety) + "05";
    EXPECT_EQ(plaza.lines, (std::vector<std::string>{"4/574 " + answerBody, "4/575 " + answerBody}));
    // A plain member, or the inviting side, answers nothing.
    setOwn(kOwnSociety, 0);
    restart();
    panel->answerInvite(true);
    setOwn(kOwnSociety, 4);
    match(0, kOwnSociety, 601);
    panel->answerInvite(false);
    EXPECT_TRUE(plaza.lines.empty());
}

// Opening institute 12 asks for it and shows its layout in place of the map while the current id
// stays 0. A logo's society is asked for only when its id is not 0. Reward items and manuals go to
// the plaza, and each challenge rule opens its help page.
TEST_F(SocietyMatchPanelTest, InstitutesLogosRewardsHelpAndRecords)
{
    panel->showPage(SocietyPanel::kChallengePage);
    restart();
    panel->openInstitute(12);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/561 " + hex32(12)});
    EXPECT_EQ(panel->model().currentInstituteId(), 0u);
    EXPECT_TRUE(panel->getLayout(SocietyPanel::kInstitute)->isVisible());
    EXPECT_FALSE(panel->getLayout(SocietyPanel::kChallengeMap)->isVisible());

    restart();
    panel->openSocietyOfLogo(0);
    EXPECT_TRUE(plaza.lines.empty()) << "no society behind the logo";
    panel->openSocietyOfLogo(601);
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"4/501 " + hex32(601)});

    plaza.calls.clear();
    panel->showRewardItem(0);
    panel->showRewardItem(1);
    panel->openMatchManuals(0);
    panel->openMatchManuals(88);
    // Reward index 0 asks for item 0x06010003 and index 1 for 0x06010001; match manuals with id 0
    // record no call.
    EXPECT_EQ(plaza.calls,
              (std::vector<std::string>{"item " + std::to_string(0x06010003), "item " + std::to_string(0x06010001),
                                        "manuals 88"}));

    std::vector<unsigned> pages;
    panel->introductionOpener = [&](unsigned page) { pages.push_back(page); };
    for (uint8_t rule : {1, 4, 6, 8}) {
        tagInstituteChallenge detail{};
        detail.instituteId = 2;
        detail.rule = rule;
        ASSERT_TRUE(panel->onSocietyMessage(561, reinterpret_cast<const uint8_t*>(&detail), sizeof detail));
        panel->showChallengeRuleHelp();
    }
    // Rules 1, 6 and 8 open pages 15, 21 and 20 in that order; rule 4 opens none.
    EXPECT_EQ(pages, (std::vector<unsigned>{15, 21, 20})) << "rule 4 has no help page";
}

// Events are added at the top, and one with 31 text units is refused. An own line has no menu. A
// menu opened on another user's line still sends that user's id after the stream is emptied.
TEST_F(SocietyDialogPanelTest, AnEventMenuChosenAfterTheStreamWasReloadedActsOnWhatItKept)
{
    ownSociety(3, 0, 4, 0, 4);
    panel->showPage(SocietyPanel::kOwnSocietyPage);
    SocietyEventListControl* events = panel->lists().eventList;
    ASSERT_NE(events, nullptr);
    // Each event is zeroed, then given an id, a kind, a sender and record id 900 + id before
    // addItem is called with true.
    auto add = [&](uint32_t id, uint32_t sender, uint8_t kind) {
        tagRTSocietyEventInfo e;
        std::memset(&e, 0, sizeof e);
        e.eventId = id;
        e.kind = kind;
        e.sender.userId = sender;
        e.recordId = 900 + id;
        return events->addItem(e, true);
    };
    ASSERT_TRUE(add(1, 101, 2));
    ASSERT_TRUE(add(2, kOwnId, 0));
    tagRTSocietyEventInfo damaged;
    std::memset(&damaged, 0, sizeof damaged);
    damaged.textLength = 31;
    EXPECT_FALSE(events->addItem(damaged, true)) << "no row holds more than 30 units";
    ASSERT_EQ(events->getItemCount(), 2);
    EXPECT_EQ(+events->getItem(0)->eventId, 2u) << "added at the top";

    EXPECT_EQ(panel->chat().openEventMenu(events->getItem(0)), nullptr) << "an own chat line has no menu";
    PopupMenu* menu = panel->chat().openEventMenu(events->getItem(1));
    ASSERT_NE(menu, nullptr);
    // A new logon empties the stream while the menu is open.
    events->clearItems();
    restart();
    ASSERT_TRUE(choose(menu->getButtonMenu(), kSocietyEventViewInfo));
    EXPECT_EQ(plaza.lines, std::vector<std::string>{"3/355 " + hex32(101)});
}
