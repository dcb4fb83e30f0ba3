// The plaza's map and menus on the headless engine: the lobby, the room
// menu and its toggle, the badges, the buttons' panels and requests, and
// the room's two hooks. The lobby is drawn at two window sizes.

#include "PlazaFixture.h"

#include "common/CGlobalUserInfo.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/records/GuidePanel.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "tests/support/ScreenAssertions.h"

#include <algorithm>

using namespace cocos2d;
using plazatest::PlazaTest;

namespace {

// Every request of the plaza and of its host, in the order they leave.
class LoggingPlazaLayer : public PlazaLayer {
public:
    // Overrides sendPlazaRequest so that each request is written to the host's log; log must be
    // set right after create, before the layer sends anything.
    CREATE_FUNC(LoggingPlazaLayer)
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void*, size_t size) override
    {
        log->push_back(std::to_string(mainCommand) + "/" + std::to_string(subCommand) + " (" + std::to_string(size) +
                       ")");
    }
    std::vector<std::string>* log = nullptr;
};

// Writes the server-list request into the same vector as the plaza's requests, so the transcript
// keeps the order in which both leave.
class LoggingHost : public plazatest::FakeHost {
public:
    void requestServerList() override { log.push_back("login 2/1 (0)"); }
    std::vector<std::string> log;
};

// The animation sheets of the map, made on the spot: three frames each.
void addAnimationFrames()
{
    // Eleven sheets of three frames each, 33 frames in all, named like "butterfly_01.png" to
    // "butterfly_03.png".
    const char* sheets[] = {"butterfly",   "bird",    "waterfall_a", "waves_a",  "waterfall_b",  "waves_b",
                            "waterfall_c", "waves_c", "lantern1",    "lantern2", "circle_notice"};
    int n = 0;
    for (const char* sheet : sheets) {
        for (int frame = 1; frame <= 3; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d.png", sheet, frame);
            // Colour varies by sheet and frame: sheet 10, frame 3 gives (100, 110, 220).
            qptest::addFrame(name, 48, 48, Color4B(uint8_t(200 - 10 * n), uint8_t(80 + 10 * frame), 220, 255));
        }
        ++n;
    }
}

// Adds the map's animation frames to the generated ones and sets a male user, so the profile
// buttons start with the boy picture.
class MapTest : public PlazaTest {
protected:
    void SetUp() override
    {
        PlazaTest::SetUp();
        addAnimationFrames();
        own.user().userId = 5001;
        own.user().gender = 1;
        CGlobalUserInfo::instance = &own;
    }

    // At another window size: the design height follows it.
    void useWindow(int width, int height)
    {
        // One engine at a time: the old one goes before the next starts.
        engine.reset();
        engine = std::make_unique<qptest::EngineHarness>(width, height);
        FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        applyDesignSpace(float(width), float(height));
        addFrames();
        // The animation frames are added again along with the plaza frames, as SetUp added both
        // for the first engine.
        addAnimationFrames();
    }

    void buildLobby()
    {
        makePlaza();
        // Collects each sound id the plaza plays, so tests can compare it to {8}, the id every
        // button press is expected to give.
        plaza->setSoundPlayer([this](uint16_t sound) { sounds.push_back(sound); });
        plaza->map().refreshScenery(); // what entering the scene does
        // Lets the scenery just built run one frame.
        engine->step(1);
    }

    SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }
    SpriteFrame* pictureOf(ui::Button* button) { return button->getRendererNormal()->getSpriteFrame(); }

    // Counts only direct Sprite children whose frame is the badge frame from the cache; frames are
    // compared by pointer.
    int badgesOn(Node* button)
    {
        int count = 0;
        for (Node* child : button->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            // dynamic_cast skips children that are not sprites, such as labels.
            if (sprite && sprite->getSpriteFrame() == frame("button_notice_flag.png")) ++count;
        }
        return count;
    }

    CGlobalUserInfo own;
    std::vector<uint16_t> sounds;
};

TEST_F(MapTest, TheGuideOpensOverTheMapOnlyForANewPlayer)
{
    // The first pass overrides the GuideDone value SetUp stored, so the plaza is built as for a
    // new player.
    for (bool guideDone : {false, true}) {
        UserDefault::getInstance()->setBoolForKey("GuideDone", guideDone);
        buildLobby();
        DelayInitLayer* guide = plaza->getPanel(PlazaPanelId::Guide);
        EXPECT_EQ(guide->isVisible(), !guideDone) << guideDone;
        if (!guideDone) {
            Label* title = qptest::findLabel(guide, "基础指引");
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(qptest::textDrawn(*engine, title));
            // The guide opens outside the panel switching, so the current panel stays None.
            EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::None) << "outside the panel switching";
            // The first visit: the greeting, and the other tabs hidden.
            auto* tutorial = dynamic_cast<GuidePanel*>(guide);
            ASSERT_NE(tutorial, nullptr);
            EXPECT_TRUE(tutorial->getWelcomeOverlay()->isVisible());
            for (int tab : {GuidePanel::kRulesTab, GuidePanel::kAdvancedTab})
                EXPECT_FALSE(tutorial->getTab(tab)->isVisible()) << tab;
        }
        // Removing the plaza before the next pass keeps the two plazas from both being on screen.
        plaza->removeFromParent();
    }
}

TEST_F(MapTest, TheRoomsHooksChangeNothingBeforeThePlazaIsBuilt)
{
    // Created but never shown, so the map is not built yet.
    PlazaLayer* unbuilt = PlazaLayer::create();
    ASSERT_NE(unbuilt, nullptr);
    // These four hooks run before the map exists; the checks below show they had no effect.
    unbuilt->setPlazaShown(false);
    unbuilt->setPlazaUiShown(true);
    unbuilt->setFriendNoticeFlag(true);
    unbuilt->setOnlinePresentNoticeFlag(true);
    EXPECT_FALSE(unbuilt->map().isRoomMenuExpanded());
    EXPECT_EQ(unbuilt->map().getMenuToggle(), nullptr);
    EXPECT_EQ(unbuilt->map().getBadge(PlazaLayer::kFriendBadges, true), nullptr);
    // Building happens on show, and the map is built collapsed with its toggle hidden, even though
    // setPlazaShown(false) was called earlier.
    unbuilt->show(true);
    EXPECT_FALSE(unbuilt->map().isRoomMenuExpanded());
    EXPECT_FALSE(unbuilt->map().getMenuToggle()->isVisible()) << "built collapsed and hidden";
    EXPECT_TRUE(unbuilt->map().getMapNode()->isVisible());
}

struct WindowCase {
    int width, height;
    float designHeight;
    const char* name;
};

// One instance per WindowCase, with the design height the design space is expected to give for
// that window.
class LobbyTest : public MapTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LobbyTest, TheLobbyShowsTheMapItsBuildingsMenusAndScenery)
{
    const WindowCase& window = GetParam();
    useWindow(window.width, window.height);
    // The design width stays 1280: a 1200×900 window gives a height of 900 × 1280 / 1200 = 960.
    ASSERT_FLOAT_EQ(float(designHeight), window.designHeight);
    buildLobby();
    const float h = window.designHeight;

    ui::ScrollView* map = plaza->map().getMapView();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), Size(1280, h));
    EXPECT_FLOAT_EQ(map->getInnerContainerSize().height, 960);
    // The map is 960 units tall and starts in the middle: at height 720 its bottom sits at -120;
    // at 960 it sits at 0.
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionY(), -(960 - h) / 2) << "scrolled to 50 %";
    for (int i = 0; i < 6; ++i) {
        ui::Button* building = plaza->map().getMapButton(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, building,
                                           building->getParent()->convertToWorldSpace(building->getPosition())));
    }
    for (int i = 0; i < 7; ++i) {
        ui::Button* button = plaza->map().getPlazaMenuButton(i);
        SCOPED_TRACE(i);
        // The seven menu buttons run along the bottom, 90 units apart: button 6 sits at (600, 55).
        EXPECT_EQ(button->getPosition(), Vec2(60 + 90 * float(i), 55));
        EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
        EXPECT_TRUE(
            qptest::visibleOnTopAt(*engine, button, button->getParent()->convertToWorldSpace(button->getPosition())));
    }
    ui::Button* close = plaza->map().getMapCloseButton();
    // The close button keeps 30 units from the top-right corner, so at height 720 it sits at
    // (1250, 690).
    EXPECT_EQ(close->getPosition(), Vec2(1250, h - 30));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, close, close->getParent()->convertToWorldSpace(close->getPosition())));
    // While the plaza is shown the room menu and its toggle stay hidden.
    EXPECT_FALSE(plaza->map().getMenuToggle()->isVisible());
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(plaza->map().getRoomMenuButton(i)->isVisible());

    EXPECT_EQ(plaza->map().getSceneryNode()->getChildrenCount(), 9u);
    ASSERT_NE(plaza->map().getCloud(), nullptr);
    const float cloudX = plaza->map().getCloud()->getPositionX();
    EXPECT_NEAR(cloudX, 1280, 1) << "it enters from the right edge";
    wait(2.0f);
    const float drift = cloudX - plaza->map().getCloud()->getPositionX();
    // At about 15 units a second, 2 s gives about 30 units; the bounds leave room for frame
    // rounding.
    EXPECT_GT(drift, 25.0f) << "the cloud drifts left at about 15 units a second";
    EXPECT_LT(drift, 40.0f);
    wait(4.0f); // out from under the close button
    // The cloud is a child of the map's inner container, and the point is taken 10 units right and
    // 5 up of its position.
    EXPECT_TRUE(qptest::visibleOnTopAt(
        *engine, plaza->map().getCloud(),
        map->getInnerContainer()->convertToWorldSpace(plaza->map().getCloud()->getPosition() + Vec2(10, 5))));
    EXPECT_FALSE(engine->screenshot(std::string("plaza_lobby_") + window.name).empty());
}

// The last argument names each instance by its WindowCase name, such as 1280x720.
INSTANTIATE_TEST_SUITE_P(Windows, LobbyTest,
                         ::testing::Values(WindowCase{1280, 720, 720, "1280x720"},
                                           WindowCase{1200, 900, 960, "1200x900"}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST_F(MapTest, TheRoomMenuLayoutsForBothHeights)
{
    struct Spot {
        float x, dy;
    };
    // Expanded, buttons 0–3 form a row 40 below the top, 90 apart from x 870, and buttons 4–8 form
    // a column at x 1230 from 140 below the top, 90 apart.
    const Spot expanded[] = {{870, -40},   {960, -40},   {1050, -40},  {1140, -40}, {1230, -140},
                             {1230, -230}, {1230, -320}, {1230, -410}, {1230, -500}};
    // Collapsed, the row moves out to x 1400, past the 1280-wide design width, and the column
    // moves to 80 above the top.
    const Spot collapsed[] = {{1400, -40}, {1400, -40}, {1400, -40}, {1400, -40}, {1230, 80},
                              {1230, 80},  {1230, 80},  {1230, 80},  {1230, 80}};
    for (const WindowCase window : {WindowCase{1280, 720, 720, ""}, WindowCase{1200, 900, 960, ""}}) {
        SCOPED_TRACE(window.designHeight);
        useWindow(window.width, window.height);
        buildLobby();
        const float h = window.designHeight;
        // Hiding the plaza hides the map and brings up the room menu expanded, with its toggle at
        // the top-right corner.
        plaza->setPlazaShown(false); // a room opens
        EXPECT_FALSE(plaza->map().getMapNode()->isVisible());
        EXPECT_TRUE(plaza->map().isRoomMenuExpanded());
        EXPECT_EQ(pictureOf(plaza->map().getMenuToggle()), frame("plaza_hide_ui.png"));
        EXPECT_EQ(plaza->map().getMenuToggle()->getPosition(), Vec2(1280, h));
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(plaza->map().getRoomMenuButton(i)->isVisible());
            // At height 720 button 8 sits at (1230, 220) expanded; the static roomMenuPosition
            // gives the collapsed spot (1230, 800) for the same height.
            EXPECT_EQ(plaza->map().getRoomMenuButton(i)->getPosition(), Vec2(expanded[i].x, h + expanded[i].dy)) << i;
            EXPECT_EQ(PlazaMap::roomMenuPosition(i, false, h), Vec2(collapsed[i].x, h + collapsed[i].dy)) << i;
        }
        // The hook moves the buttons straight to their collapsed spots, with no frame stepped in
        // between.
        plaza->setPlazaUiShown(false); // a table window is activated
        EXPECT_EQ(pictureOf(plaza->map().getMenuToggle()), frame("plaza_show_ui.png"));
        EXPECT_TRUE(plaza->map().getMenuToggle()->isVisible()) << "the hook never changes visibility";
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(plaza->map().getRoomMenuButton(i)->isVisible());
            EXPECT_EQ(plaza->map().getRoomMenuButton(i)->getPosition(), Vec2(collapsed[i].x, h + collapsed[i].dy)) << i;
        }
        // Showing the plaza again shows the map and hides the room menu and its toggle.
        plaza->setPlazaShown(true); // the room closes
        EXPECT_TRUE(plaza->map().getMapNode()->isVisible());
        EXPECT_FALSE(plaza->map().isRoomMenuExpanded());
        EXPECT_FALSE(plaza->map().getMenuToggle()->isVisible());
        EXPECT_FALSE(plaza->map().getRoomMenuButton(8)->isVisible());
    }
}

TEST_F(MapTest, TheToggleSlidesTheRoomMenuInAndOutInFourTenths)
{
    buildLobby();
    plaza->setPlazaShown(false);
    engine->step(1);
    EXPECT_FALSE(engine->screenshot("plaza_room_menu_expanded").empty());
    for (int i = 0; i < 9; ++i) {
        ui::Button* button = plaza->map().getRoomMenuButton(i);
        EXPECT_TRUE(
            qptest::visibleOnTopAt(*engine, button, button->getParent()->convertToWorldSpace(button->getPosition())))
            << i;
    }
    // Called with no touch or event; the result depends only on whether the map is shown.
    EXPECT_FALSE(plaza->onTouchBegan(nullptr, nullptr)) << "touches go to the room while the map is hidden";

    // The toggle click collapses the menu at once, swaps the picture and plays sound 8; the
    // buttons then slide.
    clickNode(plaza->map().getMenuToggle());
    EXPECT_FALSE(plaza->map().isRoomMenuExpanded());
    EXPECT_EQ(pictureOf(plaza->map().getMenuToggle()), frame("plaza_show_ui.png"));
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
    // 0.2 s is 5 frames; halfway through the slide button 0 must lie strictly between its two
    // ends, x 870 and 1400.
    wait(0.2f);
    const float halfway = plaza->map().getRoomMenuButton(0)->getPositionX();
    EXPECT_GT(halfway, 880);
    EXPECT_LT(halfway, 1390);
    // 0.24 s more is 6 frames, 11 in all, so 0.44 s have passed and the 0.4 s slide has finished.
    wait(0.24f);
    EXPECT_EQ(plaza->map().getRoomMenuButton(0)->getPosition(), Vec2(1400, 680));
    EXPECT_EQ(plaza->map().getRoomMenuButton(8)->getPosition(), Vec2(1230, 800));

    clickNode(plaza->map().getMenuToggle());
    EXPECT_TRUE(plaza->map().isRoomMenuExpanded());
    wait(0.44f);
    // The second click slides the menu back out, and button 8 returns to its expanded spot.
    EXPECT_EQ(plaza->map().getRoomMenuButton(8)->getPosition(), Vec2(1230, 220));
}

TEST_F(MapTest, BadgesAreMadeOnceAndShownOrHiddenInPairs)
{
    buildLobby();
    // Clearing a flag that was never set makes no badge, so getBadge still returns null.
    plaza->setMessageNoticeFlag(false); // never shown: nothing to hide
    EXPECT_EQ(plaza->map().getBadge(PlazaLayer::kMessageBadges, true), nullptr);
    EXPECT_EQ(badgesOn(plaza->map().getPlazaMenuButton(4)), 0);

    plaza->setMessageNoticeFlag(true);
    // Setting the flag twice still leaves one badge on each button: the badges are made once and
    // reused.
    plaza->setMessageNoticeFlag(true);
    EXPECT_EQ(badgesOn(plaza->map().getPlazaMenuButton(4)), 1);
    EXPECT_EQ(badgesOn(plaza->map().getRoomMenuButton(2)), 1);
    Sprite* badge = plaza->map().getBadge(PlazaLayer::kMessageBadges, false);
    // Anchored at its top-right corner at (95, 95), the badge covers the point (85, 85), which is
    // tested for visibility.
    EXPECT_EQ(badge->getPosition(), Vec2(95, 95));
    EXPECT_EQ(badge->getAnchorPoint(), Vec2(1, 1));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, badge, badge->getParent()->convertToWorldSpace(Vec2(85, 85))));

    // Friends and presents share the profile buttons: two sprites on each.
    plaza->setFriendNoticeFlag(true);
    plaza->setPresentNoticeFlag(true);
    EXPECT_EQ(badgesOn(plaza->map().getPlazaMenuButton(0)), 2);
    EXPECT_EQ(badgesOn(plaza->map().getRoomMenuButton(0)), 2);
    // Clearing one flag hides only its own badge; the other on the same button stays visible.
    plaza->setFriendNoticeFlag(false);
    EXPECT_FALSE(plaza->map().getBadge(PlazaLayer::kFriendBadges, true)->isVisible());
    EXPECT_TRUE(plaza->map().getBadge(PlazaLayer::kPresentBadges, true)->isVisible());
    EXPECT_FALSE(engine->screenshot("plaza_badges").empty());

    // Hides every badge at once, without going through the flags.
    plaza->map().hideBadges();
    EXPECT_FALSE(plaza->map().getBadge(PlazaLayer::kMessageBadges, true)->isVisible());
    EXPECT_FALSE(plaza->map().getBadge(PlazaLayer::kPresentBadges, false)->isVisible());
}

TEST_F(MapTest, TheOnlinePresentBadgeStaysWhereItWasPlaced)
{
    buildLobby();
    plaza->setPlazaShown(false);
    // The badge is placed where the expanded presents button is, (1230, 220) at height 720.
    plaza->setOnlinePresentNoticeFlag(true);
    Node* badges = plaza->map().getOnlinePresentBadgeNode();
    ASSERT_EQ(badges->getChildrenCount(), 1u);
    Node* badge = badges->getChildByName("Notice");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), Vec2(1230, 220)) << "on the expanded presents button";
    EXPECT_FLOAT_EQ(badge->getScale(), 1.5f);

    clickNode(plaza->map().getMenuToggle());
    wait(0.5f);
    // The badge is placed once and does not follow the buttons when they slide.
    EXPECT_EQ(badge->getPosition(), Vec2(1230, 220)) << "not moved with the menu";
    // Setting the flag again reuses the same child and places it at the toggle's current spot: the
    // toggle sits at (1280, 720), so the badge goes to (1250, 690).
    plaza->setOnlinePresentNoticeFlag(true);
    EXPECT_EQ(badges->getChildrenCount(), 1u);
    EXPECT_EQ(badge->getPosition(), Vec2(1250, 690)) << "placed again: beside the toggle";
    // Clearing the flag removes the badge node instead of hiding it.
    plaza->setOnlinePresentNoticeFlag(false);
    EXPECT_EQ(badges->getChildrenCount(), 0u);
}

TEST_F(MapTest, AGenderOtherThanOneShowsTheGirlOnBothProfileButtons)
{
    buildLobby();
    EXPECT_EQ(pictureOf(plaza->map().getPlazaMenuButton(0)), frame("plaza_personal_boy.png"));
    // Only gender 1 gives the boy picture; 0 and 2 both give the girl on the plaza and room menus.
    for (uint8_t gender : {0, 2}) {
        own.user().gender = gender;
        plaza->map().refreshScenery();
        EXPECT_EQ(pictureOf(plaza->map().getPlazaMenuButton(0)), frame("plaza_personal_girl.png"));
        EXPECT_EQ(pictureOf(plaza->map().getRoomMenuButton(0)), frame("plaza_personal_girl.png"));
        // The picture swap keeps each button's scale: 0.9 on the plaza menu, 0.8 on the room menu.
        EXPECT_FLOAT_EQ(plaza->map().getPlazaMenuButton(0)->getScale(), 0.9f);
        EXPECT_FLOAT_EQ(plaza->map().getRoomMenuButton(0)->getScale(), 0.8f);
    }
    // Refreshing the scenery twice still leaves 9 nodes, so the old scenery is removed before the
    // new one is made.
    EXPECT_EQ(plaza->map().getSceneryNode()->getChildrenCount(), 9u) << "made again, not added to";
}

class ButtonTest : public MapTest {
protected:
    void buildRecordingLobby()
    {
        // Builds the plaza as makePlaza does, but with the logging layer, whose log points into
        // the host's vector before anything can be sent.
        auto* recording = LoggingPlazaLayer::create();
        ASSERT_NE(recording, nullptr);
        recording->log = &host.log;
        plaza = recording;
        plaza->setHost(&host);
        plaza->setLogon(&host, IPlazaHost::kPlazaPort);
        plaza->setGameRoom(&host.room);
        plaza->setServerList(&host);
        showInScene(plaza);
        plaza->show(true);
        plaza->setSoundPlayer([this](uint16_t sound) { sounds.push_back(sound); });
        plaza->map().refreshScenery();
        // The greeting toast takes touches while it shows.
        engine->step(30);
        // What the plaza asked for on entering is not the buttons'.
        host.log.clear();
        sounds.clear();
    }

    // Whether the wanted requests left in this order (others may come between).
    static bool inOrder(const std::vector<std::string>& sent, const std::vector<std::string>& wanted)
    {
        // A subsequence check: the search for each wanted request starts after the last match, so
        // sent {a, x, b} passes for {a, b}, and fails for {b, a}.
        auto at = sent.begin();
        for (const std::string& request : wanted) {
            at = std::find(at, sent.end(), request);
            if (at == sent.end()) return false;
            // Moving past the match means a request wanted twice needs two separate entries in
            // sent.
            ++at;
        }
        return true;
    }

    LoggingHost host;
};

TEST_F(ButtonTest, EveryButtonOpensItsPanelAndSendsItsFirstRequests)
{
    buildRecordingLobby();
    using P = PlazaLayer;
    const std::vector<std::string> kProfileRequests = {"3/355 (4)",  "17/100 (4)", "17/101 (4)",
                                                       "17/106 (4)", "17/109 (4)", "3/430 (4)"};
    struct Case {
        const char* name;
        ui::Button* button;
        int tag;
        PlazaPanelId panel;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"profile", plaza->map().getPlazaMenuButton(0), P::kProfileButton, PlazaPanelId::UserInfo, kProfileRequests},
        {"room profile", plaza->map().getRoomMenuButton(0), P::kProfileButton, PlazaPanelId::UserInfo,
         kProfileRequests},
        {"messages", plaza->map().getPlazaMenuButton(4), P::kMessagesButton, PlazaPanelId::Message, {"7/110 (4)"}},
        {"store", plaza->map().getPlazaMenuButton(3), P::kStoreButton, PlazaPanelId::Store, {"14/100 (0)"}},
        {"rankings",
         plaza->map().getPlazaMenuButton(2),
         P::kRankingsButton,
         PlazaPanelId::RankList,
         {"5/201 (4)", "5/200 (9)"}},
        {"game building", plaza->map().getMapButton(1), P::kGameBuilding, PlazaPanelId::RoomList, {"login 2/1 (0)"}},
        {"arena building",
         plaza->map().getMapButton(0),
         P::kArenaBuilding,
         PlazaPanelId::Arena,
         {"login 2/1 (0)", "11/100 (0)"}},
        {"collection",
         plaza->map().getRoomMenuButton(6),
         P::kCollectionButton,
         PlazaPanelId::Collection,
         {"12/400 (4)"}},
        {"collection building",
         plaza->map().getMapButton(5),
         P::kCollectionBuilding,
         PlazaPanelId::Collection,
         {"12/400 (4)"}},
        {"tournaments", plaza->map().getRoomMenuButton(5), P::kTournamentsButton, PlazaPanelId::Match, {"9/311 (6)"}},
        {"tournament building",
         plaza->map().getMapButton(2),
         P::kTournamentBuilding,
         PlazaPanelId::Match,
         {"9/311 (6)"}},
        {"society", plaza->map().getRoomMenuButton(4), P::kSocietyButton, PlazaPanelId::Society, {"4/500 (4)"}},
        {"society building", plaza->map().getMapButton(4), P::kSocietyBuilding, PlazaPanelId::Society, {"4/500 (4)"}},
        {"records", plaza->map().getPlazaMenuButton(1), P::kRecordsButton, PlazaPanelId::Manual, {}},
        {"settings", plaza->map().getRoomMenuButton(3), P::kSettingsButton, PlazaPanelId::GameSetting, {}},
        {"guide", plaza->map().getPlazaMenuButton(6), P::kGuideButton, PlazaPanelId::Guide, {}},
        {"puzzles",
         plaza->map().getMapButton(3),
         P::kPuzzleBuilding,
         PlazaPanelId::Institute,
         {"10/500 (0)", "10/510 (4)", "16/100 (4)"}},
        {"presents", plaza->map().getRoomMenuButton(8), P::kPresentsButton, PlazaPanelId::Present, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        sounds.clear();
        // All three flags are set again before each press, so each case can check which badges its
        // button clears.
        plaza->setFriendNoticeFlag(true);
        plaza->setPresentNoticeFlag(true);
        plaza->setMessageNoticeFlag(true);
        EXPECT_EQ(c.button->getTag(), c.tag);
        EXPECT_EQ(PlazaLayer::panelForButton(c.tag), c.panel);
        // Calls the handler directly with ENDED, without a touch, so the button's position has no
        // effect here.
        plaza->onMenuButton(c.button, ui::Widget::TouchEventType::ENDED);
        EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
        // With no wanted requests inOrder is always true, so the empty-log check below covers
        // those cases.
        EXPECT_TRUE(inOrder(host.log, c.requests)) << ::testing::PrintToString(host.log);
        if (c.requests.empty()) {
            EXPECT_TRUE(host.log.empty()) << ::testing::PrintToString(host.log);
        }
        const bool profile = c.tag == P::kProfileButton;
        // Only the profile buttons clear the friend and present badges, and only the messages
        // button clears the message badges.
        EXPECT_EQ(plaza->map().getBadge(P::kFriendBadges, true)->isVisible(), !profile);
        EXPECT_EQ(plaza->map().getBadge(P::kPresentBadges, false)->isVisible(), !profile);
        EXPECT_EQ(plaza->map().getBadge(P::kMessageBadges, false)->isVisible(), c.tag != P::kMessagesButton);
    }
    // The close button and the toggle have tags but open no panel.
    EXPECT_EQ(PlazaLayer::panelForButton(P::kCloseButton), PlazaPanelId::None);
    EXPECT_EQ(PlazaLayer::panelForButton(P::kMenuToggle), PlazaPanelId::None);
}

TEST_F(ButtonTest, ThePresentsButtonAsksAShownRoomForThePresentState)
{
    buildRecordingLobby();
    ui::Button* presents = plaza->map().getRoomMenuButton(8);
    // With the room not shown, the press asks nothing of the room.
    plaza->onMenuButton(presents, ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(host.room.presentQueries, 0) << "no room, no question";
    host.room.shown = true;
    plaza->setOnlinePresentNoticeFlag(true);
    // With the room shown, the press queries the room once and removes the online-present badge
    // set just before.
    plaza->onMenuButton(presents, ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(host.room.presentQueries, 1);
    EXPECT_TRUE(plaza->map().getOnlinePresentBadgeNode()->getChildren().empty());
}

TEST_F(ButtonTest, APressReleasedOutsideItsButtonDoesNothing)
{
    buildRecordingLobby();
    ui::Button* records = plaza->map().getPlazaMenuButton(1);
    // The press starts on the records button but is released at the centre of the design space, so
    // the button never sees a release on itself.
    engine->press(records->getParent()->convertToWorldSpace(records->getPosition()));
    engine->moveTo(Vec2(640, 360));
    engine->release(Vec2(640, 360));
    engine->step(1);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(host.log.empty());

    clickNode(plaza->map().getMapCloseButton());
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
    // The close button makes the host open its quit question once.
    EXPECT_EQ(host.quitQuestions, 1) << "the close button asks the program's one quit question";
    // While the map is shown the plaza takes the touch, the reverse of the room-menu case.
    EXPECT_TRUE(plaza->onTouchBegan(nullptr, nullptr)) << "the map takes every touch that reaches the plaza";
}

} // namespace

// The wheel over the map scrolls it as a drag would, a step a notch, within
// its ends; over an open panel it leaves the map where it is.
TEST_F(MapTest, TheWheelOverTheMapScrollsIt)
{
    // The notch steps below assume the 1280×720 design space SetUp makes, where the map can go
    // from -240 to 0.
    buildLobby();
    ui::ScrollView* map = plaza->map().getMapView();
    ui::Button* building = plaza->map().getMapButton(0);
    auto buildingOnScreen = [&] { return building->getParent()->convertToWorldSpace(building->getPosition()); };
    const Vec2 before = buildingOnScreen();
    // Puts the pointer over the map so the wheel events reach it.
    engine->moveTo(Vec2(640, 360));

    struct Turn {
        float notches;
        float mapY; // the inner container's bottom in the view
    };
    const float middle = -(960 - 720) / 2.f;
    // Each notch moves the map 60 units and the turns add up: from -120, +1 gives -180, -2 gives
    // -60, -10 stops at the top end 0, and +20 stops at the bottom end -240.
    for (const Turn& turn : {Turn{1, middle - 60}, Turn{-2, middle + 60}, Turn{-10, 0}, Turn{20, -240}}) {
        SCOPED_TRACE(turn.notches);
        // Notch by notch, as the mouse sends them (away from the user is positive).
        for (int i = 0; i < int(std::abs(turn.notches)); ++i) engine->wheel(turn.notches > 0 ? 1.f : -1.f);
        engine->step(1);
        // The position is set within one frame, with no easing.
        EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionY(), turn.mapY);
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, building, buildingOnScreen()));
    }
    // From the middle (-120) to the bottom end (-240) the building moves down 120 units on screen,
    // the same amount as the map.
    EXPECT_FLOAT_EQ(buildingOnScreen().y - before.y, -240 - middle);

    // A panel open over the map keeps the wheel to itself.
    plaza->getRoomListPanel()->setVisible(true);
    engine->wheel(-1);
    engine->step(1);
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionY(), -240);
}
