// The lobby and the room chooser drawn with the program's own generated
// art (build/app/resources): atlases, the enciphered map picture, the
// animation sheets and the fonts. The screenshots show what a player sees.

#include "PlazaFixture.h"

#include "common/CGlobalUserInfo.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/competitions/ArenaPanel.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "tests/support/PlateFace.h"
#include "tests/support/ScreenAssertions.h"

using namespace cocos2d;

namespace {

// A fixed value returned by the chooser's clock, so anything computed from the current time comes
// out the same on every run.
constexpr int64_t kArtNow = 1'800'000'000;

// Replaces the generated frames with the built resources, so the screenshots show the real
// pictures.
class ArtTest : public plazatest::PlazaTest {
protected:
    void SetUp() override
    {
        PlazaTest::SetUp();
        // Gender 2 makes the profile buttons show the girl picture, as MapTest checks for any
        // gender other than 1.
        own.user().userId = 5001;
        own.user().gender = 2;
        // Points the global user at the fixture's member, which lives until the test ends.
        CGlobalUserInfo::instance = &own;
    }

    void addFrames() override
    {
        auto* files = FileUtils::getInstance();
        // The trailing slash is needed because the folder names below are appended to this root.
        files->setDefaultResourceRootPath(std::string(QP_BUILT_RESOURCES) + "/");
        for (const char* folder : {"imagesets", "config", "fonts", "ui/animation"}) files->addSearchPath(folder);
        // The key file is read before any atlas is loaded.
        KeySettings::getInstance()->loadFromFile("keys.ini");
        // Loads every atlas index from 0 up to kAtlasCount - 1.
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
    }

    // At another window size: the design height follows it.
    void useWindow(int width, int height)
    {
        // The old engine is destroyed before the new one is made, so only one exists at a time;
        // the writable path, design space and frames are then set again as SetUp did for the first
        // engine.
        engine.reset();
        engine = std::make_unique<qptest::EngineHarness>(width, height);
        FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        applyDesignSpace(float(width), float(height));
        addFrames();
    }

    CGlobalUserInfo own;
};

TEST_F(ArtTest, TheLobbyAtTwoWindowSizes)
{
    struct Window {
        int width, height;
        const char* name;
    };
    // The same plaza steps run for each size; SCOPED_TRACE tags any failure with the screenshot
    // name.
    for (const Window& window :
         {Window{1280, 720, "plaza_lobby_art_1280x720"}, Window{1200, 900, "plaza_lobby_art_1200x900"}}) {
        SCOPED_TRACE(window.name);
        useWindow(window.width, window.height);
        makePlaza();
        // Builds the animated scenery, which the test expects to hold 9 nodes after one second.
        plaza->map().refreshScenery();
        wait(1.0f);
        EXPECT_EQ(plaza->map().getSceneryNode()->getChildrenCount(), 9u) << "every animation sheet is there";
        ui::ScrollView* map = plaza->map().getMapView();
        // The picture, not the plain colour it falls back to.
        const Color4B at = engine->pixelAt(Vec2(20, 200));
        // A pixel at (20, 200) that matches kMapFallback would mean the map picture failed to
        // load.
        EXPECT_FALSE(qptest::colorNear(
            at, Color4B(PlazaLayer::kMapFallback[0], PlazaLayer::kMapFallback[1], PlazaLayer::kMapFallback[2], 255)));
        for (int i = 0; i < 6; ++i) {
            ui::Button* building = plaza->map().getMapButton(i);
            // Buildings are children of the scroll view's inner container, so their positions are
            // converted through it.
            EXPECT_TRUE(qptest::visibleOnTopAt(*engine, building,
                                               map->getInnerContainer()->convertToWorldSpace(building->getPosition())))
                << i;
        }
        for (int i = 0; i < 7; ++i) {
            ui::Button* button = plaza->map().getPlazaMenuButton(i);
            EXPECT_TRUE(qptest::visibleOnTopAt(*engine, button,
                                               button->getParent()->convertToWorldSpace(button->getPosition())))
                << i;
        }
        EXPECT_FALSE(engine->screenshot(window.name).empty());
    }
}

TEST_F(ArtTest, TheRoomMenuOverAnEmptyRoom)
{
    // The notice flag is set while the plaza is shown, and hiding the plaza then brings up the
    // room menu that the screenshot captures.
    makePlaza();
    plaza->map().refreshScenery();
    plaza->setMessageNoticeFlag(true);
    plaza->setPlazaShown(false);
    // 0.5 s is 13 frames of 0.04 s (12.5 rounded up by the added 0.5).
    wait(0.5f);
    for (int i = 0; i < 9; ++i) {
        ui::Button* button = plaza->map().getRoomMenuButton(i);
        EXPECT_TRUE(
            qptest::visibleOnTopAt(*engine, button, button->getParent()->convertToWorldSpace(button->getPosition())))
            << i;
    }
    EXPECT_FALSE(engine->screenshot("plaza_room_menu_art").empty());
}

TEST_F(ArtTest, TheChooserWithAListTurnedOverAndTheWealthRoomsHours)
{
    // The first three servers share kind 3 and differ in sort order; the fourth is kind 2.
    host.addServer(11, 3, 1, 128, u"自由一区");
    host.addServer(12, 3, 2, 57, u"自由二区");
    host.addServer(13, 3, 3, 9, u"自由三区");
    host.addServer(21, 2, 1, 300, u"财富一区");
    makePlaza();
    RoomListPanel* chooser = plaza->getRoomListPanel();
    int64_t now = kArtNow;
    // The clock reads now by reference, so it returns kArtNow unless the test changes the
    // variable.
    chooser->setClock([&now] { return now; });
    chooser->setSoundPlayer([](uint16_t) {});
    plazatest::RecordingRequester requests;
    // The arena panel's requests go to this recorder rather than to the host.
    plaza->getArenaPanel()->setRequester(&requests);
    chooser->show(true);
    ArenaState state{};
    state.serverTimeOfDay = 50000; // 13:53:20, open until 23:00
    // serverTimeOfDay 50000 s is 13:53:20; the countdown is 23:00:00 (82800 s) minus that, 32800
    // s, which prints as "09:06:40".
    plaza->getArenaPanel()->setArenaState(state, now);
    wait(0.8f); // the cards grow in
    // 0.8 s is 20 frames; by then every card must have grown to full scale.
    for (int i = 0; i < RoomListPanel::kCardCount; ++i) EXPECT_FLOAT_EQ(chooser->getCard(i)->getScale(), 1.0f) << i;

    // Clicking card 1 turns it over, and the labels checked next belong to its front face.
    engine->click(chooser->getCard(1)->getParent()->convertToWorldSpace(chooser->getCard(1)->getPosition()));
    wait(0.7f);
    EXPECT_EQ(chooser->getOpeningLabel()->getString(), "开放中");
    EXPECT_EQ(chooser->getCountdownLabel()->getString(), "09:06:40");
    EXPECT_TRUE(qptest::textDrawn(*engine, chooser->getOpeningLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, chooser->getCountdownLabel()));
    // Both labels must be drawn on the front face of the wealth card, not beside it.
    for (Label* label : {chooser->getOpeningLabel(), chooser->getCountdownLabel()})
        EXPECT_TRUE(qptest::onPlateFace(*engine, label, chooser->getFrontFace(RoomListPanel::kWealthCard)))
            << label->getString();
    ServerListControl* list = chooser->getServerList(1);
    // The test expects the three kind-3 servers in list 1, with the sort-order-1 server (128
    // online) in the first row.
    ASSERT_EQ(list->getItems().size(), 3u);
    for (int row = 0; row < 3; ++row) {
        auto* name = static_cast<Label*>(list->getItem(row)->getChildByName("ServerName"));
        auto* count = static_cast<Label*>(list->getItem(row)->getChildByName("OnlineCount"));
        EXPECT_TRUE(qptest::textDrawn(*engine, name)) << row;
        EXPECT_TRUE(qptest::textDrawn(*engine, count)) << row;
    }
    EXPECT_EQ(static_cast<Label*>(list->getItem(0)->getChildByName("OnlineCount"))->getString(), "128");
    // Checks every label on screen, including ones not named above.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("plaza_room_chooser").empty());
}

} // namespace
