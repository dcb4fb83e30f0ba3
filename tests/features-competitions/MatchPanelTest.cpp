// The tournament panel on a headless engine with the generated resources:
// the rows of its two lists, the home page and its six type cards, the
// pages and windows that cover them, the buttons without a player, the
// touch that closes it, and screenshots of each page.

#include "tests/server/MatchBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PlazaAtSize.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/BracketLayout.h"
#include "common/CGlobalUserInfo.h"
#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UILayout.h"
#include "features/competitions/MatchListControl.h"
#include "features/competitions/MatchPanel.h"
#include "screens/plaza/PlazaMap.h"
#include "tests/support/RecordingPlaza.h"
#include "widgets/AboveLayer.h"
#include "widgets/ButtonEx.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace cocos2d;
namespace mb = MatchBehaviours;

namespace {

// The shared recording plaza, with the request bodies kept apart and the
// tournaments panel hidden as the plaza hides it on another panel.
struct MatchPlaza : RecordingPlaza {
    // A copy of each request payload, in the order sent; a null payload is stored as empty bytes.
    std::vector<Bytes> bodies;
    // Set by the fixture so that switching to any other panel hides the match panel, as the plaza
    // itself would.
    MatchPanel* panel = nullptr;

    MatchPlaza() { entersRoom = true; }
    // The base class records the request in the log first; only then is the body copied.
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        RecordingPlaza::sendPlazaRequest(mainCommand, subCommand, payload, size);
        const auto* bytes = static_cast<const uint8_t*>(payload);
        bodies.push_back(bytes ? Bytes(bytes, bytes + size) : Bytes());
    }
    // Used by the outside-touch test, which expects "switch 0" and then a hidden panel.
    void switchPanel(PlazaPanelId id) override
    {
        RecordingPlaza::switchPanel(id);
        if (panel && id != PlazaPanelId::Match) panel->show(false);
    }
};

// Frames are compared by pointer, so each expectation holds only if the widget uses the cached
// frame of that name. A missing name yields null.
SpriteFrame* frameNamed(const std::string& name)
{
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Every row is built from listRow(id, 2, 1), so rows made here differ only in their id.
tagMatchListItem listItem(uint32_t id)
{
    tagMatchListItem item;
    const Bytes bytes = mb::listRow(id, 2, 1);
    std::memcpy(&item, bytes.data(), sizeof item);
    return item;
}

// The normal picture of a row's "Button".
SpriteFrame* rowPicture(ui::Widget* row)
{
    // Returns null when the row has no child named "Button", when that child is not a ui::Button,
    // or when it has no normal renderer.
    auto* button = dynamic_cast<ui::Button*>(row->getChildByName("Button"));
    return button && button->getRendererNormal() ? button->getRendererNormal()->getSpriteFrame() : nullptr;
}

class MatchPanelTest : public qptest::EngineTest {
protected:
    // The order matters: the design space and built resources come first, and APPDATA points at
    // the scratch folder. The global user info, with user id 77 and 5000 silver, is installed
    // before the panel is created. The sign-up and guessing tests compare against these values.
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        ASSERT_TRUE(restest::useBuiltResources());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kOwnId;
        userInfo.user().silver = 5000;
        scene = Scene::create();
        engine->show(scene);
        panel = MatchPanel::create();
        panel->setRequester(&plaza);
        plaza.panel = panel;
        scene->addChild(panel);
        // As the plaza does at its start.
        panel->show(true);
        panel->show(false);
    }
    // The global pointer is cleared before the engine tears down, since userInfo is a fixture
    // member and will not outlive the test.
    void TearDown() override
    {
        CGlobalUserInfo::instance = nullptr;
        ::unsetenv("APPDATA");
        qptest::EngineTest::TearDown();
    }

    // Steps 30 frames after showing, then clears the log, so a test sees only the requests its own
    // clicks cause.
    void open()
    {
        panel->show(true);
        engine->step(30);
        plaza.log.clear();
    }
    // Clicks where the node is drawn and steps one frame so the touch is handled before the test
    // checks the result.
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step();
    }
    // Passes a server body to the panel under its sub-command: 311 list rows, 312 a detail, 313
    // players and 317 a bracket, as the tests send them.
    void reply(uint16_t sub, const Bytes& body) { panel->onMatchMessage(sub, body.data(), uint16_t(body.size())); }
    // Titles of the rows "introduction_<page>.csv" holds after its header.
    static std::vector<std::string> rulesOfPage(int page)
    {
        ValueVector rows;
        loadCSVFile("introduction_" + std::to_string(page) + ".csv", rows, true);
        std::vector<std::string> titles;
        for (size_t i = 1; i < rows.size(); ++i) titles.push_back(rows[i].asValueMap().at("Title").asString());
        return titles;
    }
    std::vector<std::string> shownRules() const
    {
        std::vector<std::string> titles;
        for (int i = 0; i < panel->getRulesList()->getItemCount(); ++i)
            titles.push_back(panel->getRulesList()->getItem(i)->title);
        return titles;
    }

    // The own user id. A players body containing it makes the model a participant, and sign-up
    // bodies carry it.
    static constexpr uint32_t kOwnId = 77;
    qptest::ScratchFolder folder;
    CGlobalUserInfo userInfo;
    MatchPlaza plaza;
    Scene* scene = nullptr;
    MatchPanel* panel = nullptr;
};

// Three rows are added and then removed, so the alternation must start again from button1 for rows
// 4, 5 and 6. updateItem with an unknown id changes no row. A known id replaces the whole record
// and relabels its status and player count, but the name label keeps the text it was built with.
TEST_F(MatchPanelTest, TournamentRowsAlternateFromAClearedListAndUpdateOnlyKnownIds)
{
    MatchListControl* list = MatchListControl::create();
    scene->addChild(list);
    for (uint32_t id : {1u, 2u, 3u}) list->addItem(listItem(id));
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0);
    std::vector<tagMatchListItem> items;
    for (uint32_t id : {4u, 5u, 6u}) {
        items.push_back(listItem(id));
        list->addItem(items.back());
    }
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(rowPicture(list->getItems().at(0)), frameNamed("scale9_button1.png"));
    EXPECT_EQ(rowPicture(list->getItems().at(1)), frameNamed("scale9_button2.png"));
    EXPECT_EQ(rowPicture(list->getItems().at(2)), frameNamed("scale9_button1.png"));
    auto* room = dynamic_cast<Label*>(list->getItems().at(0)->getChildByName("RoomServerName"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getString(), "举办房间:比赛一厅");

    tagMatchListItem unknown = items[1];
    unknown.matchId = 99;
    unknown.state = 99;
    list->updateItem(unknown);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(+list->getItem(i)->state, 1) << i;

    tagMatchListItem changed = items[1];
    changed.state = 5;
    changed.players = 31;
    storeFieldText(changed, offsetof(tagMatchListItem, name), 13, u"新年快棋");
    list->updateItem(changed);
    EXPECT_EQ(+list->getItem(1)->state, 5);
    EXPECT_EQ(fieldText(*list->getItem(1), offsetof(tagMatchListItem, name), 13), u"新年快棋")
        << "the whole record is replaced";
    ui::Widget* row = list->getItems().at(1);
    EXPECT_EQ(static_cast<Sprite*>(row->getChildByName("MatchStatus"))->getSpriteFrame(),
              frameNamed("status_ongoing.png"));
    EXPECT_EQ(static_cast<Label*>(row->getChildByName("MatchPlayers"))->getString(), "31");
    EXPECT_EQ(static_cast<Label*>(row->getChildByName("MatchName"))->getString(), "周末快棋") << "drawn as built";
}

// Users 12 and 40 are given face ids 3 and 2 and member levels 1, 4 and 0. Every avatar starts on
// the background frame, so the update can be seen.
TEST_F(MatchPanelTest, AnArrivedFaceReachesEveryRowOfThatPlayerAndAMissKeepsHisOwnStockFace)
{
    MatchPlayerListControl* list = MatchPlayerListControl::create();
    scene->addChild(list);
    const struct {
        uint32_t userId;
        uint16_t faceId;
        uint8_t member;
    } rows[] = {{12, 3, 1}, {40, 2, 4}, {12, 3, 0}};
    for (const auto& r : rows) {
        tagMatchPlayerListItem item;
        const Bytes bytes = mb::player(r.userId, u"甲", r.faceId, r.member);
        std::memcpy(&item, bytes.data(), sizeof item);
        list->addItem(item);
    }
    auto avatarOf = [&](int row) {
        return static_cast<Sprite*>(list->getItems().at(size_t(row))->getChildByName("Avatar"));
    };
    for (int row : {0, 2}) avatarOf(row)->setSpriteFrame(frameNamed("avatar_bg.png"));
    avatarOf(1)->setSpriteFrame(frameNamed("avatar_bg.png"));

    // User 12's custom face is not cached, so both of his rows fall back to the stock avatar of
    // his face id 3. User 40's row is untouched. The update for absent user 500 has no row to
    // change.
    list->updateAvatar(12, 0, 5); // not in the cache
    for (int row : {0, 2})
        EXPECT_EQ(avatarOf(row)->getSpriteFrame(), frameNamed(ResourceManager::getAvatarImageName(3))) << row;
    EXPECT_EQ(avatarOf(1)->getSpriteFrame(), frameNamed("avatar_bg.png")) << "another player";
    list->updateAvatar(500, 0, 1);

    // Member flags and frames.
    EXPECT_NE(list->getItems().at(0)->getChildByName("Member"), nullptr);
    EXPECT_EQ(list->getItems().at(1)->getChildByName("Member"), nullptr) << "level 4 has no flag";
    EXPECT_EQ(static_cast<Sprite*>(list->getItems().at(1)->getChildByName("AvatarFrame"))->getSpriteFrame(),
              frameNamed("avatar_frame_vip2.png"));
    EXPECT_EQ(static_cast<Sprite*>(list->getItems().at(0)->getChildByName("AvatarFrame"))->getSpriteFrame(),
              frameNamed("avatar_frame_vip1.png"));
}

// Player 12 has face 1 and face version 5, which is the version saved below. Player 40 has only
// stock face 2.
TEST_F(MatchPanelTest, AnArrivedCustomFaceShowsInThePlayersWindow)
{
    open();
    reply(311, mb::listRow(5, 8, 1));
    reply(312, mb::detail(5, 8, 1));
    reply(313, mb::players(5, {mb::player(12, u"黑白子", 1, 0, 0, 5), mb::player(40, u"天元", 2)}));
    ASSERT_EQ(panel->getPlayerList()->getItemCount(), 2);
    auto avatarOf = [&](int row) {
        return static_cast<Sprite*>(panel->getPlayerList()->getItems().at(size_t(row))->getChildByName("Avatar"));
    };
    Texture2D* stock = frameNamed(ResourceManager::getAvatarImageName(1))->getTexture();
    EXPECT_EQ(avatarOf(0)->getTexture(), stock) << "not cached yet";

    // The face arrives and is cached; the resource manager tells the panel.
    std::vector<unsigned char> rgba(16 * 16 * 4, 200);
    auto* image = new Image();
    const std::string path = folder.path() + "/face.png";
    ASSERT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), 16, 16, 8) && image->saveToFile(path, false));
    image->release();
    const Data png = FileUtils::getInstance()->getDataFromFile(path);
    ASSERT_TRUE(ResourceManager::getInstance()->saveCustomFace(12, 5, uint32_t(png.getSize()), png.getBytes()));
    // The arrival notice alone must reach the open players window. Afterwards row 0 leaves the
    // stock texture, while row 1 keeps stock face 2.
    ResourceManager::getInstance()->onCustomFaceArrived(12, 5, nullptr);
    ASSERT_EQ(panel->getPlayerList()->getItemCount(), 2);
    EXPECT_NE(avatarOf(0)->getTexture(), stock);
    EXPECT_EQ(avatarOf(1)->getTexture(), frameNamed(ResourceManager::getAvatarImageName(2))->getTexture());
}

// The home page shows the home title with the list and bracket pages and both back buttons hidden.
// All six type cards are on top where they sit, and the first group tab is disabled as the chosen
// one.
TEST_F(MatchPanelTest, ItOpensOnTheHomePageWithItsSixCards)
{
    open();
    EXPECT_EQ(panel->getTitleLabel()->getString(), "青枰赛事");
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getTitleLabel()));
    for (Node* hidden :
         {static_cast<Node*>(panel->getListPage()), static_cast<Node*>(panel->getBracketPage()),
          static_cast<Node*>(panel->getListBackButton()), static_cast<Node*>(panel->getBracketBackButton())})
        EXPECT_FALSE(hidden->isVisible());
    for (int card = 0; card < 6; ++card) {
        ButtonEx* button = panel->getTypeCard(card);
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, button, button->getPosition())) << card;
    }
    EXPECT_FALSE(panel->getGroupTab(0)->isEnabled()) << "the first group tab is the chosen one";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    // The lower band's two halves stay inside the frame's side borders.
    const qptest::PixelBox inside = qptest::windowBox(*engine, panel, Rect(12, 0, 1256, 720));
    int bands = 0;
    for (Node* child : panel->getChildren()) {
        if (child->getName() != "LowerBand") continue;
        ++bands;
        const qptest::PixelBox band = qptest::drawnBox(*engine, child);
        ASSERT_FALSE(band.empty());
        EXPECT_GE(band.x0, inside.x0) << "over the left border";
        EXPECT_LE(band.x1, inside.x1) << "over the right border";
    }
    EXPECT_EQ(bands, 2);
    engine->screenshot("match-home");
}

// Each list card sets its model type and title, shows only its own list, and fills the rules list
// with that page's CSV titles in order. The back button returns to type 0 and the home title.
TEST_F(MatchPanelTest, TheListCardsOpenTheirListsWithTheirRules)
{
    const struct {
        int card;
        uint8_t type;
        const char* title;
        int rulesPage;
    } cases[] = {
        {MatchPanel::kChampionshipCard, 1, "青枰之巅", 9},
        {MatchPanel::kBlitzCard, 2, "快棋赛", 8},
        {MatchPanel::kCustomCard, 8, "自创比赛", 13},
    };
    for (const auto& c : cases) {
        open();
        press(panel->getTypeCard(c.card));
        EXPECT_TRUE(panel->getListPage()->isVisible()) << c.title;
        EXPECT_TRUE(panel->getListBackButton()->isVisible());
        EXPECT_EQ(panel->model().type(), c.type);
        EXPECT_EQ(panel->getTitleLabel()->getString(), c.title);
        // For types 1, 2 and 8, only the list of the chosen type is visible.
        for (uint8_t type : {1, 2, 8}) EXPECT_EQ(panel->listOfType(type)->isVisible(), type == c.type) << c.title;
        const std::vector<std::string> rules = rulesOfPage(c.rulesPage);
        ASSERT_FALSE(rules.empty()) << c.rulesPage;
        EXPECT_EQ(shownRules(), rules) << c.title;
        press(panel->getListBackButton());
        EXPECT_EQ(panel->model().type(), 0);
        EXPECT_EQ(panel->getTitleLabel()->getString(), "青枰赛事");
        EXPECT_FALSE(panel->getListPage()->isVisible());
    }
}

// These three cards leave the list page hidden. They record their plaza calls and still set model
// types 5, 3 and 4.
TEST_F(MatchPanelTest, ThePuzzleChallengeAndExchangeCardsOpenOtherPanels)
{
    const struct {
        int card;
        std::vector<std::string> calls;
        uint8_t type;
    } cases[] = {
        {MatchPanel::kPuzzleCard, {"puzzle board hidden", "switch 13"}, 5},
        {MatchPanel::kChallengeCard, {"society page 3 + own society"}, 3},
        {MatchPanel::kExchangeCard, {"society page 4"}, 4},
    };
    for (const auto& c : cases) {
        open();
        press(panel->getTypeCard(c.card));
        EXPECT_EQ(plaza.log, c.calls) << c.card;
        EXPECT_EQ(panel->model().type(), c.type);
        EXPECT_FALSE(panel->getListPage()->isVisible());
    }
}

// With the bracket page shown, clicks on the cards it covers reach neither the plaza nor the model
// type. The list page likewise covers the exchange card, so the type stays 2 from the blitz card.
TEST_F(MatchPanelTest, WhileAPageOrWindowIsShownTheCardsTakeNoTouch)
{
    open();
    panel->getBracketPage()->setVisible(true);
    engine->clickCovered(panel->getTypeCard(MatchPanel::kPuzzleCard));
    engine->clickCovered(panel->getTypeCard(MatchPanel::kChampionshipCard));
    engine->step();
    EXPECT_TRUE(plaza.log.empty());
    EXPECT_EQ(panel->model().type(), 0);

    panel->showPage(MatchPanel::kHomePage);
    press(panel->getTypeCard(MatchPanel::kBlitzCard));
    ASSERT_TRUE(panel->getListPage()->isVisible());
    engine->clickCovered(panel->getTypeCard(MatchPanel::kExchangeCard));
    engine->step();
    EXPECT_TRUE(plaza.log.empty()) << "the list page covers the exchange card";
    EXPECT_EQ(panel->model().type(), 2);
}

// Frames and flowers for empty places send nothing. A frame carrying a user id in its tag, 4040
// here, asks for that user's profile.
TEST_F(MatchPanelTest, AvatarAndFlowerButtonsWithoutAPlayerDoNothing)
{
    open();
    panel->showPage(MatchPanel::kBracketPage);
    engine->step();
    for (int i = 0; i < 4; ++i) {
        press(panel->getTopFourFrame(i));
        press(panel->getTopFourFlower(i));
    }
    for (int i = 0; i < 8; ++i) {
        press(panel->getTopEightFrame(i));
        press(panel->getTopEightFlower(i));
    }
    press(panel->getChampionFrame());
    EXPECT_TRUE(plaza.log.empty());

    panel->getTopEightFrame(2)->setTag(int(4040));
    press(panel->getTopEightFrame(2));
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"profile 4040"}));
}

// A 960-pixel-high window gives the frame margins above and below. 330 design units above the
// centre lies inside the frame and does nothing. 370 below lies outside it, switches to panel 0
// and hides the panel. The default design space is restored at the end.
TEST_F(MatchPanelTest, ATouchOutsideTheFrameClosesThePanelAndOneInsideDoesNot)
{
    // A tall window: the frame has margins above and below.
    engine.reset();
    // The replaced engine takes the fixture's scene with it, so a new scene and panel are built
    // and wired to the plaza here.
    engine = std::make_unique<qptest::EngineHarness>(1280, 960);
    applyDesignSpace(1280, 960);
    scene = Scene::create();
    engine->show(scene);
    panel = MatchPanel::create();
    panel->setRequester(&plaza);
    plaza.panel = panel;
    scene->addChild(panel);
    panel->show(true);
    engine->step(30);
    plaza.log.clear();
    engine->click(Vec2(640, designCenterY - 330));
    engine->step();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(plaza.log.empty());
    engine->click(Vec2(640, designCenterY + 370));
    engine->step();
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"switch 0"}));
    EXPECT_FALSE(panel->isVisible());
    applyDesignSpace(1280, 720);
}

TEST_F(MatchPanelTest, AListWithRowsTheDetailPaneAndThePlayersWindow)
{
    open();
    Bytes rows;
    // Three rows are joined into one 311 body and sent before the custom card is pressed. The list
    // must then show them all when it opens.
    for (const Bytes& row : {mb::listRow(5, 8, 1, u"新年自创赛"), mb::listRow(6, 8, 3, u"棋社友谊赛", 40),
                             mb::listRow(7, 8, 99, u"夜场快棋")})
        rows.insert(rows.end(), row.begin(), row.end());
    reply(311, rows);
    press(panel->getTypeCard(MatchPanel::kCustomCard));
    engine->step(5);
    ASSERT_EQ(panel->listOfType(8)->getItemCount(), 3);
    Label* name = qptest::findLabel(panel->getListPage(), "棋社友谊赛");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, name));
    // The rules rows are the shared text list's and keep the colours of their page.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->listOfType(8)));
    engine->screenshot("match-list");

    // The detail, then the players, as the server answers the two requests of a chosen row.
    reply(312, mb::detail(5, 8, 1, 300, u"新年自创赛"));
    reply(313,
          mb::players(
              5, {mb::player(12, u"黑白子", 1, 1), mb::player(kOwnId, u"棋手", 2, 0), mb::player(40, u"天元", 7, 3)}));
    engine->step(5);
    ASSERT_TRUE(panel->getDetailPane()->isVisible());
    EXPECT_TRUE(panel->model().participant());
    Label* fee = qptest::findLabel(panel->getDetailPane(), "300银两");
    ASSERT_NE(fee, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, fee));
    EXPECT_TRUE(
        qptest::visibleOnTopAt(*engine, panel->getDetailButton(MatchPanel::kPlayersButton),
                               panel->getDetailButton(MatchPanel::kPlayersButton)->convertToWorldSpace(Vec2(100, 32))));
    EXPECT_FALSE(panel->getDetailButton(MatchPanel::kSignUpButton)->isEnabled()) << "already a participant";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    engine->screenshot("match-detail");

    press(panel->getDetailButton(MatchPanel::kPlayersButton));
    engine->step(5);
    ASSERT_TRUE(panel->getPlayersWindow()->isVisible());
    EXPECT_EQ(panel->getPlayerList()->getItemCount(), 3);
    Label* player = qptest::findLabel(panel->getPlayersWindow(), "天元");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, player));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    engine->screenshot("match-players");
    press(panel->getPlayersCloseButton());
    EXPECT_FALSE(panel->getPlayersWindow()->isVisible());
}

// A championship with fee 0 shows "--" and hides sign-up. The details button opens the bracket
// page and swaps the list back button for the bracket back button.
TEST_F(MatchPanelTest, TheBracketPageWithItsGroupTabsAndTheGuessingWindow)
{
    open();
    reply(311, mb::listRow(1, 1, 3, u"青枰之巅"));
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    reply(312, mb::detail(1, 1, 3, 0, u"青枰之巅"));
    ASSERT_TRUE(panel->getDetailPane()->isVisible());
    EXPECT_TRUE(qptest::findLabel(panel->getDetailPane(), "--") != nullptr) << "a free championship";
    EXPECT_FALSE(panel->getDetailButton(MatchPanel::kSignUpButton)->isVisible());
    press(panel->getDetailButton(MatchPanel::kDetailsButton));
    ASSERT_TRUE(panel->getBracketPage()->isVisible());
    EXPECT_TRUE(panel->getBracketBackButton()->isVisible());
    EXPECT_FALSE(panel->getListBackButton()->isVisible());

    // Group 0 is the chosen tab; pressing it again changes nothing, another tab takes over.
    EXPECT_FALSE(panel->getGroupTab(0)->isEnabled());
    // Pressing the chosen tab keeps group 0. Tab 2 then becomes the only disabled tab and sets the
    // champion title frame of group 2. Help opens rules page 9, the championship's page.
    press(panel->getGroupTab(0));
    EXPECT_EQ(panel->model().group(), 0);
    press(panel->getGroupTab(2));
    EXPECT_EQ(panel->model().group(), 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->getGroupTab(i)->isEnabled(), i != 2) << i;
    EXPECT_EQ(panel->getChampionTitle()->getSpriteFrame(), frameNamed("champion_group2.png"));
    press(panel->getHelpButton());
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"help 9"}));

    // The guessing window opens with no stake and no side, whatever was built before.
    ASSERT_TRUE(panel->getGuessButton()->isVisible());
    // A stake of 1000 is built before the window opens. Opening must reset it to no stake, the
    // full 5000 silver and no side, with both side boxes unchecked.
    panel->model().openGuessing(5000);
    panel->model().addChip(1000);
    press(panel->getGuessButton());
    ASSERT_TRUE(panel->getGuessingWindow()->isVisible());
    EXPECT_EQ(panel->model().stake(), 0);
    EXPECT_EQ(panel->model().silverLeft(), 5000);
    EXPECT_EQ(panel->model().side(), MatchModel::kNoSide);
    for (int side : {8, 9}) EXPECT_FALSE(static_cast<ui::CheckBox*>(panel->getGuessWidget(side))->isSelected());
    engine->step(5);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getGuessingWindow()));
    engine->screenshot("match-guessing");
    press(panel->getGuessCloseButton());
    EXPECT_FALSE(panel->getGuessingWindow()->isVisible());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getBracketPage()));
    engine->screenshot("match-bracket");

    // Back from the bracket lands on the list page, titled with the championship.
    press(panel->getBracketBackButton());
    EXPECT_TRUE(panel->getListPage()->isVisible());
    EXPECT_EQ(panel->getTitleLabel()->getString(), "青枰之巅");
}

// The actions of the detail pane, the bracket and the guessing window, with
// the plaza standing in.
class MatchActionsTest : public MatchPanelTest {
protected:
    // A tournament of that type in its list, chosen, with its detail arrived.
    void choose(uint32_t id, uint8_t type, uint8_t state, int32_t fee, uint8_t condition = 0, uint8_t flags = 0)
    {
        reply(311, mb::listRow(id, type, state));
        Bytes record = mb::detail(id, type, state, fee);
        record[20] = flags;
        record[39] = condition;
        reply(312, record);
        engine->step(2);
        plaza.log.clear();
        plaza.bodies.clear();
    }
    // The panel is searched first, then its parent, and the last match found wins. A popup on the
    // parent therefore takes precedence over one on the panel.
    template <typename T>
    T* popupOnPanel() const
    {
        // On the panel, or queued on the screen it stands on.
        T* found = nullptr;
        for (Node* host : {static_cast<Node*>(panel), panel->getParent()}) {
            if (!host) continue;
            for (Node* child : host->getChildren())
                if (auto* popup = dynamic_cast<T*>(child)) found = popup;
        }
        return found;
    }
    // Clicks the popup's button of that result once it has opened.
    void answer(PopupLayer* popup, int result)
    {
        ASSERT_NE(popup, nullptr);
        engine->step(12);
        for (Node* item : popup->getButtonMenu()->getChildren()) {
            if (item->getTag() != result) continue;
            engine->click(item->getParent()->convertToWorldSpace(item->getPosition()));
            engine->step(3);
            return;
        }
        ADD_FAILURE() << "no button " << result;
    }
    // The sign-up body: match id, user id, password flag, 7 password units.
    static Bytes signUpBody(uint32_t id, uint32_t userId, const std::u16string& password = {})
    {
        Bytes body(23, 0);
        mb::putU32At(body, 0, id);
        mb::putU32At(body, 4, userId);
        if (!password.empty()) {
            body[8] = 1;
            mb::putTextAt(body, 9, password, 7);
        }
        return body;
    }
    // Closes and reopens the guessing window; opening resets its stake and side.
    void reopenGuessing()
    {
        press(panel->getGuessCloseButton());
        press(panel->getGuessButton());
    }
    void openCustomList()
    {
        open();
        press(panel->getTypeCard(MatchPanel::kCustomCard));
        engine->step(3);
    }
};

// Every case reuses id 10 with other fields. Each row therefore checks the enabled buttons and the
// fee and condition texts the detail alone gives. The custom type shows the players button, and
// blitz hides enter.
TEST_F(MatchActionsTest, DetailPaneFollowsTypeStateConditionFeeFlagsAndParticipation)
{
    openCustomList();
    const struct {
        uint8_t type, state, condition;
        int32_t fee;
        uint8_t flags;
        bool signUp, enter, records, details;
        const char* fee_text;
        const char* condition_text;
    } cases[] = {
        {8, 1, 0, 0, 0, true, false, true, false, "免费", "无限制"},
        {8, 3, 1, 300, 0x40, true, true, false, false, "300银两", "需要密码"},
        {8, 2, 2, 0, 0, false, true, true, false, "免费", "参赛棋社自定"},
        {8, 97, 4, 0, 0xBF, false, true, true, false, "免费", ""},
        {8, 98, 0, 0, 0, false, false, true, false, "免费", "无限制"},
        {2, 3, 3, 0, 0, false, true, true, true, "免费",
         "1.竞技积分周排行榜每周日0点排名前32\n2.特邀知名棋手\n  (不超过4人，优先占用名额)"},
        {1, 99, 0, 0, 0, false, false, true, true, "--", "无限制"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " state " << int(c.state));
        choose(10, c.type, c.state, c.fee, c.condition, c.flags);
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kSignUpButton)->isEnabled(), c.signUp);
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kEnterButton)->isEnabled(), c.enter);
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kRecordsButton)->isEnabled(), c.records);
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kDetailsButton)->isEnabled(), c.details);
        auto* fee = dynamic_cast<Label*>(panel->getDetailLabel(MatchPanel::kFeeLabel));
        auto* condition = dynamic_cast<Label*>(panel->getDetailLabel(MatchPanel::kConditionLabel));
        ASSERT_TRUE(fee && condition);
        EXPECT_EQ(fee->getString(), c.fee_text);
        EXPECT_EQ(condition->getString(), c.condition_text);
        // The buttons by type: custom 4, blitz sign-up and details, championship enter and details.
        const bool custom = c.type == 8;
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kPlayersButton)->isVisible(), custom);
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kSignUpButton)->isVisible(), c.type != 1);
        EXPECT_EQ(panel->getDetailButton(MatchPanel::kEnterButton)->isVisible(), c.type != 2);
    }
    // A participant cannot sign up again: his name among the players, which follow the detail.
    choose(10, 8, 1, 0);
    ASSERT_TRUE(panel->getDetailButton(MatchPanel::kSignUpButton)->isEnabled());
    // Players following the detail turn the own id into participation, and this alone disables
    // sign-up.
    reply(313, mb::players(10, {mb::player(kOwnId, u"棋手")}));
    EXPECT_FALSE(panel->getDetailButton(MatchPanel::kSignUpButton)->isEnabled());
}

// Each sign-up logs "9/314" with its 23-byte body, which is compared byte for byte.
TEST_F(MatchActionsTest, SignUpFreeWithPasswordAndWithAFee)
{
    openCustomList();
    // Free without a password: at once, no popup.
    choose(21, 8, 1, 0);
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"9/314 (23)"}));
    EXPECT_EQ(plaza.bodies.back(), signUpBody(21, kOwnId));
    EXPECT_EQ(popupOnPanel<PopupLayer>(), nullptr);

    // A password: the prompt masks its input; empty or cancelled sends nothing.
    choose(22, 8, 1, 0, 1);
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    auto* prompt = popupOnPanel<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getEditBox()->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    answer(prompt, PopupLayer::kResultOk);
    EXPECT_TRUE(plaza.log.empty()) << "an empty password";
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    prompt = popupOnPanel<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    prompt->getEditBox()->setText("abc123");
    answer(prompt, PopupLayer::kResultCancel);
    EXPECT_TRUE(plaza.log.empty()) << "cancelled";
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    prompt = popupOnPanel<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    prompt->getEditBox()->setText("abc123");
    answer(prompt, PopupLayer::kResultOk);
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"9/314 (23)"}));
    EXPECT_EQ(plaza.bodies.back(), signUpBody(22, kOwnId, u"abc123"));

    // A fee above the silver: the message box and nothing sent.
    userInfo.user().silver = 299;
    choose(23, 8, 1, 300);
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    auto* box = popupOnPanel<PopupMessage>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentLabel()->getString(), "该比赛报名费为300银两, 您的银两不足");
    answer(box, PopupLayer::kResultOk);
    EXPECT_TRUE(plaza.log.empty());

    // Exactly the fee: the question, and yes signs up for the tournament it asked about,
    // even after another one was chosen.
    userInfo.user().silver = 300;
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    auto* question = popupOnPanel<PopupMessage>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getContentLabel()->getString(), "该比赛报名费为300银两, 确定要报名吗?");
    choose(24, 8, 1, 0);
    answer(question, PopupLayer::kResultYes);
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"9/314 (23)"}));
    EXPECT_EQ(plaza.bodies.back(), signUpBody(23, kOwnId));

    // A password and a fee: the question keeps the password until yes.
    choose(25, 8, 3, 100, 1);
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    prompt = popupOnPanel<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    prompt->getEditBox()->setText("pw");
    answer(prompt, PopupLayer::kResultOk);
    EXPECT_TRUE(plaza.log.empty());
    answer(popupOnPanel<PopupMessage>(), PopupLayer::kResultNo);
    EXPECT_TRUE(plaza.log.empty()) << "no";
}

// Without any game servers, entering only shows a toast. The venue is then the first server of the
// type's kind: 61 of kind 6 for type 1, ahead of 62, and 71 of kind 7 for type 8. The table is
// 65535. Type 2 and match id 0 enter nothing.
TEST_F(MatchActionsTest, EnterMatchRoomFindsTheVenueOfTheType)
{
    open();
    auto server = [](uint16_t id, uint16_t kind) {
        tagGameServer record{};
        record.serverId = id;
        record.serverKind = kind;
        return record;
    };
    panel->enterMatchRoom(1, 1);
    EXPECT_TRUE(plaza.log.empty());
    EXPECT_NE(qptest::findLabel(panel, "赛场暂未开放！"), nullptr);

    plaza.servers = {server(50, 3), server(61, 6), server(71, 7), server(62, 6)};
    const struct {
        uint32_t id;
        uint8_t type;
        std::vector<std::string> log;
    } cases[] = {
        {1, 1, {"switch 0", "enter 61 table 65535"}},
        {2, 8, {"switch 0", "enter 71 table 65535"}},
        {3, 2, {}},
        {0, 1, {}},
    };
    for (const auto& c : cases) {
        plaza.log.clear();
        panel->enterMatchRoom(c.id, c.type);
        EXPECT_EQ(plaza.log, c.log) << "type " << int(c.type);
    }
    EXPECT_FALSE(panel->isVisible()) << "the venue closes the panel";
    // A room is shown already: a toast and nothing else.
    panel->show(true);
    plaza.roomKind = 6;
    plaza.log.clear();
    engine->step(120);
    panel->enterMatchRoom(1, 1);
    EXPECT_NE(qptest::findLabel(panel, "您已经在比赛房间了！"), nullptr);
    engine->step(120);
    panel->enterMatchRoom(2, 8);
    EXPECT_NE(qptest::findLabel(panel, "请先退出当前对弈房间！"), nullptr);
    EXPECT_TRUE(plaza.log.empty());
}

TEST_F(MatchActionsTest, BracketGroupAndFinalViewsWithFlowersGamesAndRoundTimes)
{
    open();
    reply(311, mb::listRow(1, 1, 5, u"青枰之巅"));
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    std::vector<Bytes> players;
    std::vector<mb::SlotEntry> slots;
    const char16_t* names[8] = {u"黑白子", u"天元", u"星位", u"小目", u"高目", u"三三", u"目外", u"棋手"};
    const uint8_t rounds[8] = {3, 0, 1, 0, 2, 0, 1, 0};
    // Slot s holds user 100 + s, except slot 7, which holds the own id. Flowers are s % 4, so slot
    // 3 shows three and slot 0 none. Slot 8 has round 5, slot 16 round 4, and slots 24 and 0 round
    // 3.
    for (uint32_t s = 0; s < 32; ++s) {
        const uint32_t id = s == 7 ? kOwnId : 100 + s;
        players.push_back(
            mb::player(id, s < 8 ? names[s] : u"选手", uint16_t(1 + s % 5), uint8_t(s % 3), uint16_t(s % 4)));
        // The group winners of groups 1..3 sit in their first slots; slot 8 is the champion.
        const uint8_t round = s < 8 ? rounds[s] : (s % 8 == 0 ? (s == 8 ? 5 : (s == 16 ? 4 : 3)) : 0);
        slots.push_back({int(s), id, round});
    }
    reply(312, mb::detail(1, 1, 5, 0, u"青枰之巅"));
    reply(313, mb::players(1, players));
    reply(317, mb::bracket(1, slots));
    engine->step(5);
    // The bracket leaves the list page on show; the details button opens it.
    EXPECT_TRUE(panel->getListPage()->isVisible());
    EXPECT_TRUE(panel->getDetailPane()->isVisible());
    EXPECT_FALSE(panel->getBracketPage()->isVisible());
    press(panel->getDetailButton(MatchPanel::kDetailsButton));
    engine->step(5);
    ASSERT_TRUE(panel->getBracketPage()->isVisible());
    ASSERT_EQ(panel->model().group(), 0);

    // Group 0: its winner in the centre, the decided games with buttons, round times from 20:00 at 49 minutes.
    EXPECT_EQ(panel->getChampionFrame()->getTag(), 100);
    for (int game : {0, 1, 2, 3, 16, 17, 24}) EXPECT_NE(panel->getGameButton(game), nullptr) << game;
    for (int game : {4, 28, 30}) EXPECT_EQ(panel->getGameButton(game), nullptr) << game;
    // Rounds are 49 minutes apart from 20:00, so round 1 reads 20:49 and round 2 reads 21:38.
    EXPECT_EQ(panel->getRoundLabel(0)->getString(), "20:00");
    EXPECT_EQ(panel->getRoundLabel(1)->getString(), "20:49");
    EXPECT_EQ(panel->getRoundLabel(2)->getString(), "21:38");
    // Slot 0 has no flowers and its button is dimmed to opacity 80; slot 1 has one and stays
    // opaque.
    EXPECT_EQ(panel->getTopEightFlower(0)->getOpacity(), 80);
    EXPECT_EQ(panel->getTopEightFlower(1)->getOpacity(), 255);
    EXPECT_NE(qptest::findLabel(panel->getBracketPage(), "3"), nullptr) << "three flowers on slot 3";
    Label* name = qptest::findLabel(panel->getBracketPage(), "黑白子");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, name));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getBracketPage()));
    engine->screenshot("match-bracket-group");

    // Game records, flowers for another player, none for oneself.
    press(panel->getGameButton(16));
    EXPECT_EQ(plaza.log.back(), "game records 1 game 16");
    plaza.log.clear();
    // Slot 7 is the own player, so his flower button sends nothing. Slot 2 sends flowers to user
    // 102.
    press(panel->getTopEightFlower(7));
    EXPECT_TRUE(plaza.log.empty()) << "own flower button";
    press(panel->getTopEightFlower(2));
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"flowers 1 key 7 to 102"}));

    // The final view: the four group winners, the champion in the centre.
    press(panel->getGroupTab(4));
    engine->step(5);
    EXPECT_EQ(panel->getChampionFrame()->getTag(), 108);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(panel->getTopFourFrame(k)->getTag(), int(100 + 8 * k)) << k;
    EXPECT_FALSE(panel->getTopEightFrame(0)->isVisible());
    EXPECT_NE(panel->getGameButton(28), nullptr);
    EXPECT_NE(panel->getGameButton(29), nullptr);
    EXPECT_NE(panel->getGameButton(30), nullptr);
    EXPECT_EQ(panel->getGameButton(0), nullptr);
    EXPECT_FALSE(panel->getRoundBox(0)->isVisible());
    EXPECT_EQ(panel->getRoundLabel(2)->getString(), "23:16");
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getBracketPage()));
    engine->screenshot("match-bracket-final");

    // Cancelled: no lines, the group slots empty, the final view keeps its winners.
    reply(312, mb::detail(1, 1, 99, 0, u"青枰之巅"));
    engine->step(2);
    press(panel->getGroupTab(4));
    EXPECT_EQ(panel->getTopFourFrame(0)->getTag(), 100);
    press(panel->getGroupTab(1));
    EXPECT_EQ(panel->getTopEightFrame(0)->getTag(), -1);
    EXPECT_TRUE(panel->getTopEightFrame(0)->isVisible()) << "back from the final view";
}

// Every line the bracket lights lies on the bracket its view background
// prints, and every game's stones sit on that print where their two lines
// meet: in each group view and the final view, with two brackets that light
// every place between them.
TEST_F(MatchActionsTest, TheLitLinesAndTheStonesLieOnThePrintedBracket)
{
    open();
    reply(311, mb::listRow(1, 1, 5, u"青枰之巅"));
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    std::vector<Bytes> players;
    for (uint32_t s = 0; s < 32; ++s) players.push_back(mb::player(100 + s, u"选手"));
    reply(312, mb::detail(1, 1, 5, 0, u"青枰之巅"));
    reply(313, mb::players(1, players));
    // Groups 0 and 2 advance their even slots and are won by their first,
    // groups 1 and 3 their odd slots and are won by their last; the group
    // winners' rounds (slots 0, 15, 16, 31) decide the final view.
    const uint8_t evenRounds[8] = {3, 0, 1, 0, 2, 0, 1, 0}, oddRounds[8] = {0, 1, 0, 2, 0, 1, 0, 3};
    // Each call sends a new bracket, then presses details to show the page again. In groups 0 and
    // 2 the even slots advance, in groups 1 and 3 the odd ones. Each group's winner takes its
    // round from winnerRounds.
    auto bracket = [&](std::array<uint8_t, 4> winnerRounds) {
        std::vector<mb::SlotEntry> slots;
        for (int s = 0; s < 32; ++s) {
            const int g = s / 8, i = s % 8;
            const bool winner = i == (g % 2 == 0 ? 0 : 7);
            const uint8_t round = winner ? winnerRounds[size_t(g)] : (g % 2 == 0 ? evenRounds : oddRounds)[i];
            slots.push_back({s, uint32_t(100 + s), round});
        }
        reply(317, mb::bracket(1, slots));
        engine->step(2);
        press(panel->getDetailButton(MatchPanel::kDetailsButton));
        engine->step(5);
    };

    Node* page = panel->getBracketPage();
    // Both a lit line and a game junction must sit on this printed colour, within a tolerance of
    // 12.
    const Color4B printed(0x8d, 0x5d, 0x2c, 255);
    auto onScreen = [&](const BracketLayout::Point& p) { return page->convertToWorldSpace(Vec2(p.x, p.y)); };
    // Only the page, its table and the view background, plus the given node.
    auto showBackgroundsWith = [&](Node* extra) {
        for (Node* child : page->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            const bool table = sprite && sprite->getSpriteFrame() == frameNamed("match_table_bg.png");
            child->setVisible(child->getLocalZOrder() <= 0 || table || child == panel->getViewBackground() ||
                              child == extra);
        }
        qptest::redraw(*engine);
    };
    // Points two pixels apart along both segments of a line, ends included.
    auto alongLine = [](int line) {
        std::vector<BracketLayout::Point> points;
        const BracketLayout::Polyline p = BracketLayout::linePoints(line);
        for (size_t i = 0; i < 2; ++i) {
            const float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
            const int steps = int(std::ceil(std::hypot(dx, dy) / 2));
            for (int k = 0; k <= steps; ++k)
                points.push_back({p[i].x + dx * float(k) / float(std::max(steps, 1)),
                                  p[i].y + dy * float(k) / float(std::max(steps, 1))});
        }
        return points;
    };

    const struct {
        int tab;
        std::array<uint8_t, 4> winnerRounds;
        std::vector<int> lit;
        std::vector<int> games;
        const char* name;
    } views[] = {
        {0, {5, 3, 3, 4}, {0, 2, 4, 6, 32, 34, 48}, {0, 1, 2, 3, 16, 17, 24}, "group0"},
        {1, {5, 3, 3, 4}, {9, 11, 13, 15, 37, 39, 51}, {4, 5, 6, 7, 18, 19, 25}, "group1"},
        {2, {5, 3, 3, 4}, {16, 18, 20, 22, 40, 42, 52}, {8, 9, 10, 11, 20, 21, 26}, "group2"},
        {3, {5, 3, 3, 4}, {25, 27, 29, 31, 45, 47, 55}, {12, 13, 14, 15, 22, 23, 27}, "group3"},
        {4, {5, 3, 3, 4}, {56, 59, 60}, {28, 29, 30}, "final"},
        {4, {3, 4, 5, 3}, {57, 58, 61}, {28, 29, 30}, "final2"},
    };
    // It starts all zero, so the first view always sends a bracket; later ones only when the
    // rounds change.
    std::array<uint8_t, 4> sent{};
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        if (view.winnerRounds != sent) bracket(sent = view.winnerRounds);
        if (panel->model().group() != view.tab) press(panel->getGroupTab(view.tab));
        engine->step(5);
        ASSERT_EQ(panel->model().group(), view.tab);
        ASSERT_TRUE(page->isVisible());
        engine->screenshot(std::string("match-bracket-registered-") + view.name);

        // Visibility is saved so the page can be restored after the samples.
        std::map<Node*, bool> shown;
        for (Node* child : page->getChildren()) shown[child] = child->isVisible();
        // The lines alone over the backgrounds, then the backgrounds alone.
        std::vector<std::vector<Color4B>> lines;
        showBackgroundsWith(panel->getLineNode());
        for (int line : view.lit) {
            lines.emplace_back();
            for (const BracketLayout::Point& p : alongLine(line)) lines.back().push_back(engine->pixelAt(onScreen(p)));
        }
        showBackgroundsWith(nullptr);
        if (view.tab == 0) engine->screenshot("match-bracket-printed-group");
        if (view.tab == 4) engine->screenshot("match-bracket-printed-final");
        // One failure per line, naming its first point off.
        for (size_t k = 0; k < view.lit.size(); ++k) {
            const std::vector<BracketLayout::Point> points = alongLine(view.lit[k]);
            int unlit = 0, unprinted = 0;
            std::string first;
            for (size_t i = 0; i < points.size(); ++i) {
                const Color4B drawn = lines[k][i];
                // A lit line must read as strongly red or strongly blue at each point. The same
                // point must match the print once the lines are hidden.
                const bool red = drawn.r > 200 && drawn.g < 60 && drawn.b < 60;
                const bool blue = drawn.b > 200 && drawn.r < 60 && drawn.g < 60;
                const bool onPrint = qptest::colorNear(engine->pixelAt(onScreen(points[i])), printed, 12);
                unlit += !(red || blue);
                unprinted += !onPrint;
                if (first.empty() && (!(red || blue) || !onPrint))
                    first = std::to_string(int(points[i].x)) + "," + std::to_string(int(points[i].y));
            }
            EXPECT_EQ(unlit, 0) << "line " << view.lit[k] << " not drawn, first at " << first;
            EXPECT_EQ(unprinted, 0) << "line " << view.lit[k] << " beside the print, first at " << first << " of "
                                    << points.size() << " points";
        }
        for (int game : view.games)
            EXPECT_TRUE(qptest::colorNear(engine->pixelAt(onScreen(BracketLayout::gameJunction(game))), printed, 12))
                << "game " << game << " meets off the print";
        for (auto& [child, visible] : shown) child->setVisible(visible);
        qptest::redraw(*engine);

        // The stones: their picture centred where the two lines meet.
        std::vector<int> games;
        // Every game index is scanned, so no button may appear beyond the expected games of the
        // view.
        for (int game = 0; game < BracketLayout::kGameCount; ++game)
            if (panel->getGameButton(game)) games.push_back(game);
        EXPECT_EQ(games, view.games);
        for (int game : games) {
            ui::Button* stone = panel->getGameButton(game);
            // The junction is converted to window pixels, the units of drawnBox. The stone's drawn
            // centre must lie within 2.5 pixels of it.
            const Vec2 at = engine->designToWindow(onScreen(BracketLayout::gameJunction(game)));
            const qptest::PixelBox box = qptest::drawnBox(*engine, stone);
            ASSERT_FALSE(box.empty()) << "game " << game;
            EXPECT_NEAR((box.x0 + box.x1) / 2.0f, at.x, 2.5f) << "game " << game;
            EXPECT_NEAR((box.y0 + box.y1) / 2.0f, at.y, 2.5f) << "game " << game;
        }
    }
}

// A changed bracket of a custom tournament, which has none to ask for,
// refreshes the list page it was chosen on.
TEST_F(MatchActionsTest, AChangedCustomBracketStaysOnTheListPage)
{
    openCustomList();
    choose(8, 8, 1, 0);
    Bytes id(4, 0);
    mb::putU32At(id, 0, 8);
    reply(321, id);
    engine->step(2);
    EXPECT_TRUE(plaza.bodies.empty()) << "no bracket asked";
    EXPECT_TRUE(panel->getListPage()->isVisible());
    EXPECT_TRUE(panel->getDetailPane()->isVisible());
    EXPECT_FALSE(panel->getBracketPage()->isVisible());
}

TEST_F(MatchActionsTest, GuessingOddsStakesSubmitAndReward)
{
    open();
    reply(311, mb::listRow(1, 1, 2, u"青枰之巅"));
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    reply(312, mb::detail(1, 1, 2, 0, u"青枰之巅"));
    // The guesses start at id 500 with left total 300 and right total 100. Records are 159 bytes
    // apart, so guess 4 begins at byte 636.
    Bytes guesses = mb::guesses(500, 300, 100);
    // Guess 4 (the champion) is settled for the left side; the player staked 500 on it.
    guesses[159 * 4 + 141] = 2;
    guesses[159 * 4 + 158] = 0;
    panel->onMatchGuessMessage(101, guesses.data(), uint16_t(guesses.size()));
    const Bytes bets = mb::bets({{504, 0, 500}});
    panel->onMatchGuessMessage(102, bets.data(), uint16_t(bets.size()));
    press(panel->getDetailButton(MatchPanel::kDetailsButton));
    userInfo.user().silver = 5000;
    press(panel->getGuessButton());
    plaza.log.clear();
    engine->step(5);
    auto label = [this](int widget) { return static_cast<Label*>(panel->getGuessWidget(widget))->getString(); };
    EXPECT_EQ(label(MatchPanel::kLeftOdds), "1.31");
    EXPECT_EQ(label(MatchPanel::kRightOdds), "3.85");
    auto enabled = [this](int widget) { return static_cast<ui::Widget*>(panel->getGuessWidget(widget))->isEnabled(); };
    // With 5000 silver, the second chip fits and the third (10,000) is disabled. Submit stays
    // disabled until a side is chosen.
    EXPECT_TRUE(enabled(MatchPanel::kFirstChip + 1));
    EXPECT_FALSE(enabled(MatchPanel::kFirstChip + 2)) << "10,000 above 5,000";
    EXPECT_FALSE(enabled(MatchPanel::kSubmitButton));
    EXPECT_NE(panel->getGuessingWindow()->getChildByName("ScaleBarFire0"), nullptr);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getGuessingWindow()));
    engine->screenshot("match-guessing-fire");

    // No side: nothing. Then 100 on the left is sent.
    press(panel->getGuessWidget(MatchPanel::kFirstChip));
    EXPECT_EQ(panel->model().stake(), 100);
    press(panel->getGuessWidget(MatchPanel::kSubmitButton));
    EXPECT_TRUE(plaza.log.empty());
    press(panel->getGuessWidget(MatchPanel::kLeftBox));
    EXPECT_EQ(panel->model().side(), 0);
    EXPECT_TRUE(enabled(MatchPanel::kSubmitButton));

    // The silver changed since the window opened: the stake is dropped, nothing sent.
    userInfo.user().silver = 4000;
    press(panel->getGuessWidget(MatchPanel::kSubmitButton));
    EXPECT_TRUE(plaza.log.empty());
    EXPECT_EQ(panel->model().stake(), 0);

    reopenGuessing();
    press(panel->getGuessWidget(MatchPanel::kFirstChip));
    press(panel->getGuessWidget(MatchPanel::kRightBox));
    press(panel->getGuessWidget(MatchPanel::kSubmitButton));
    // The 17-byte stake body is guess id 500, match id 1, the own id, side byte 1 and a stake of
    // 100 at byte 13.
    ASSERT_EQ(plaza.log, (std::vector<std::string>{"15/103 (17)"}));
    Bytes stake(17, 0);
    mb::putU32At(stake, 0, 500);
    mb::putU32At(stake, 4, 1);
    mb::putU32At(stake, 8, kOwnId);
    stake[12] = 1;
    mb::putU32At(stake, 13, 100);
    EXPECT_EQ(plaza.bodies.back(), stake);
    EXPECT_FALSE(enabled(MatchPanel::kSubmitButton));

    // Accepted: the guess's controls stay disabled, also after reopening.
    const Bytes accepted = mb::stakeAccepted(500, 100, 1);
    panel->onMatchGuessMessage(110, accepted.data(), uint16_t(accepted.size()));
    reopenGuessing();
    for (int widget : {int(MatchPanel::kFirstChip), int(MatchPanel::kLeftBox), int(MatchPanel::kClearButton),
                       int(MatchPanel::kSubmitButton)})
        EXPECT_FALSE(enabled(widget)) << widget;

    // The settled champion guess: the reward collects it.
    press(panel->getGuessCloseButton());
    // The final view's guess is the settled champion guess with the own bet. Its reward button
    // sends an 8-byte body under "15/104".
    press(panel->getGroupTab(4));
    press(panel->getGuessButton());
    ASSERT_TRUE(panel->getGuessWidget(MatchPanel::kGuessRewardButton)->isVisible());
    plaza.log.clear();
    press(panel->getGuessWidget(MatchPanel::kGuessRewardButton));
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"15/104 (8)"}));
}

// The championship's rules as the player opens them: the tournament building
// on the plaza's map, then the championship's card, in windows of both sizes.
// Their stops fall where a line would begin, so each must take the character
// before it down to its line.
class MatchRulesAtSize : public qptest::PlazaAtSize {
protected:
    MatchRulesAtSize() : PlazaAtSize("qp-match-rules") {}
    // Steps one 0.04-second frame per 0.04 seconds, plus one: 1.0 second gives 26 frames.
    void clickWhereDrawn(Node* node, float seconds, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step(int(seconds / 0.04f) + 1);
    }
};

// The map's button 2 opens the match panel, and the championship card opens its list. Each
// non-empty rule must be laid once, line by line, and set in the Chinese manner. Exactly three
// rules wrap at each size.
TEST_P(MatchRulesAtSize, TheChampionshipRulesStartNoLineWithAStop)
{
    buildPlaza(true);
    ASSERT_FALSE(HasFatalFailure());
    MatchPanel* matches = plaza->getMatchPanel();
    clickWhereDrawn(plaza->map().getMapButton(2), 1.0f);
    ASSERT_TRUE(matches->isVisible());
    clickWhereDrawn(matches->getTypeCard(MatchPanel::kChampionshipCard), 1.0f);
    ASSERT_TRUE(matches->getListPage()->isVisible());

    TextListControl* rules = matches->getRulesList();
    ValueVector rows;
    loadCSVFile("introduction_9.csv", rows, true);
    // The list shows one row per CSV row after the header.
    ASSERT_EQ(rules->getItemCount(), int(rows.size()) - 1);
    int wrapped = 0;
    for (int i = 0; i < rules->getItemCount(); ++i) {
        const std::string content = rules->getItem(i)->content;
        if (content.empty()) continue;
        Label* label = qptest::findLabel(rules, content);
        ASSERT_NE(label, nullptr) << content;
        const std::vector<qptest::DrawnLine> lines = qptest::drawnLines(*engine, label);
        std::string joined;
        for (const qptest::DrawnLine& line : lines) joined += line.text;
        EXPECT_EQ(joined, content) << "every character laid once";
        if (lines.size() > 1) ++wrapped;
        EXPECT_TRUE(qptest::setLikeChinese(*engine, label)) << at();
    }
    EXPECT_EQ(wrapped, 3) << at() << ": the three rules that fill more than a line";
    EXPECT_FALSE(engine->screenshot("match_rules_lines_" + at()).empty());
}

// The test runs at 1280×720 and 1600×900, and at() names the size in its messages and screenshots.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MatchRulesAtSize,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));

} // namespace
