// The settings panel on the generated art: the boxes as the store sets them,
// the window-size page as a radio group, the sound switch, the pushes, and
// switching account by place; screenshots of both pages.

#include "ProfileFixture.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CParameterGlobal.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "features/profile/GameSettingPanel.h"
#include "widgets/PopupMessage.h"

using namespace cocos2d;
using namespace profiletest;

namespace {

// Counts play calls. It reports track 2 until stopAll has run, then kNoMusic, so a stop can be
// seen through currentBackgroundMusic.
class SettingMusic : public IMusicPlayer {
public:
    void play(uint16_t, bool) override { ++starts; }
    bool isPlaying(uint16_t) override { return false; }
    uint16_t currentTrack() override { return stopped ? kNoMusic : 2; }
    void stopAll() override { stopped = true; }
    int starts = 0;
    bool stopped = false;
};

class GameSettingPanelTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // Every atlas is loaded before any panel is built, so the panels can use the generated
        // art.
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
        // The global flags and the music player are swapped in here and undone in TearDown, in
        // reverse order.
        previousFlags = CParameterGlobal::instance;
        CParameterGlobal::instance = &flags;
        setMusicPlayer(&music);
        // The main scene's queue, where the plaza's settings panel asks.
        auto* queueScene = qptest::PopupQueueScene::create();
        // Every popup handed to the queue is counted and kept as the last question. It is added at
        // kPopupZ so it draws above the panel.
        queueScene->take = [this, queueScene](PopupLayer* popup) {
            ++questions;
            lastQuestion = popup;
            queueScene->addChild(popup, qptest::PopupQueueScene::kPopupZ);
        };
        scene = queueScene;
        engine->show(scene);
    }
    void TearDown() override
    {
        setMusicPlayer(nullptr);
        CParameterGlobal::instance = previousFlags;
        ProfileTest::TearDown();
    }
    // Sets the scene flag first, then adds the panel to the scene and shows it.
    GameSettingPanel* makePanel(bool inGameScene)
    {
        GameSettingPanel* settings = GameSettingPanel::create();
        settings->inGameScene = inGameScene;
        scene->addChild(settings);
        settings->show(true);
        return settings;
    }
    // A real click at the box, which flips it and sends its event.
    void touch(ui::CheckBox* box)
    {
        const Size size = box->getContentSize();
        engine->click(box->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }
    bool drawn(const char* text)
    {
        // Holds only when the scene has a label with exactly this text and the engine finds its
        // text drawn.
        Label* label = qptest::findLabel(scene, text);
        return label && qptest::textDrawn(*engine, label);
    }
    UserDefault* store() { return UserDefault::getInstance(); }

    Scene* scene = nullptr;
    CParameterGlobal flags;
    CParameterGlobal* previousFlags = nullptr;
    SettingMusic music;
    int questions = 0;
    PopupLayer* lastQuestion = nullptr;
};

} // namespace

TEST_F(GameSettingPanelTest, EmptyStoreAndStoredValuesSetTheBoxes)
{
    GameSettingPanel* settings = makePanel(false);
    // The empty store gives the same defaults as the model: the first three options selected and
    // only size box 5 selected.
    const bool expected[settings::kOptionCount] = {true, true, true, false, false, false};
    for (int option = 0; option < settings::kOptionCount; ++option)
        EXPECT_EQ(settings->getOptionBox(option)->isSelected(), expected[option]) << option;
    for (int box = 0; box < settings::kWindowSizeBoxCount; ++box)
        EXPECT_EQ(settings->getSizeBox(box)->isSelected(), box == 5) << box;
    // On the login scene "切换账号" is hidden and the two others move in.
    EXPECT_FALSE(settings->getSwitchAccountButton()->isVisible());
    EXPECT_FLOAT_EQ(settings->getWindowSizeButton()->getPositionX(), 500);
    EXPECT_FLOAT_EQ(settings->getNoticeButton()->getPositionX(), 780);
    EXPECT_TRUE(drawn("游戏设置"));
    // The title's brown on the orange ribbon, the options and the buttons.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, settings));
    EXPECT_FALSE(engine->screenshot("settings_login_options").empty());

    // A panel built later reads what is stored then.
    store()->setIntegerForKey("WindowSizeType", 9);
    store()->setBoolForKey("RefuseChat", true);
    store()->setBoolForKey("ShutDownSoundBG", true);
    GameSettingPanel* later = makePanel(true);
    EXPECT_TRUE(later->getOptionBox(settings::kRefuseChat)->isSelected());
    EXPECT_FALSE(later->getOptionBox(settings::kMusic)->isSelected());
    EXPECT_TRUE(later->getSizeBox(5)->isSelected());
    EXPECT_TRUE(later->getSwitchAccountButton()->isVisible());
    EXPECT_FLOAT_EQ(later->getWindowSizeButton()->getPositionX(), 420);
    EXPECT_FLOAT_EQ(later->getSwitchAccountButton()->getPositionX(), 640);
    EXPECT_FLOAT_EQ(later->getNoticeButton()->getPositionX(), 860);
}

TEST_F(GameSettingPanelTest, WindowSizeBoxesActAsARadioGroupAndToast)
{
    store()->setIntegerForKey("WindowSizeType", 9);
    GameSettingPanel* settings = makePanel(true);
    // Calls the button handler directly with ENDED instead of clicking, which switches to the size
    // page.
    settings->onButton(settings->getWindowSizeButton(), ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(settings->getOptionsPage()->isVisible());
    EXPECT_TRUE(settings->getSizePage()->isVisible());

    // Touching the selected fallback box writes 0 and keeps it selected.
    touch(settings->getSizeBox(5));
    EXPECT_EQ(store()->getIntegerForKey("WindowSizeType", -1), 0);
    EXPECT_TRUE(settings->getSizeBox(5)->isSelected());
    EXPECT_EQ(settings->lastToast(), u"设置成功，重启游戏后生效！");

    // Box 1 writes stored value 2 and clears every other box.
    touch(settings->getSizeBox(1));
    EXPECT_EQ(store()->getIntegerForKey("WindowSizeType", -1), 2);
    for (int box = 0; box < settings::kWindowSizeBoxCount; ++box)
        EXPECT_EQ(settings->getSizeBox(box)->isSelected(), box == 1) << box;
    // Steps one 0.02 s frame so the page's labels are drawn before they are checked.
    engine->step(1, 0.02f);
    EXPECT_TRUE(drawn("窗口 1280*720 (16:9)"));
    EXPECT_FALSE(engine->screenshot("settings_window_size").empty());

    // Every show starts on the options page.
    settings->onButton(settings->getBackButton(), ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(settings->getOptionsPage()->isVisible());
    settings->onButton(settings->getWindowSizeButton(), ui::Widget::TouchEventType::ENDED);
    settings->show(false);
    settings->show(true);
    EXPECT_TRUE(settings->getOptionsPage()->isVisible());
    EXPECT_FALSE(settings->getSizePage()->isVisible());
}

TEST_F(GameSettingPanelTest, MusicOffStopsWhatPlaysAndEveryOptionIsPushed)
{
    std::vector<std::string> calls;
    GameSettingPanel* plazaPanel = makePanel(true);
    // Only three callbacks are filled in, so the log records exactly the pushes that reach them.
    plazaPanel->pushTargets = [&calls] {
        settings::PushTargets targets;
        targets.roomVisible = true;
        targets.roomSyncRefuseFlags = [&calls] { calls.push_back("room"); };
        targets.recordsApplyHideStoneIndex = [&calls] { calls.push_back("records"); };
        targets.roomListApplySingleGameSettings = [&calls] { calls.push_back("room list"); };
        return targets;
    };
    // The music box starts selected, so this touch clears it. That stores true under the inverted
    // key, stops the player, clears musicOn and runs the pushes in order.
    touch(plazaPanel->getOptionBox(settings::kMusic));
    EXPECT_TRUE(store()->getBoolForKey("ShutDownSoundBG", false));
    EXPECT_TRUE(music.stopped);
    EXPECT_EQ(currentBackgroundMusic(), kNoMusic);
    EXPECT_EQ(flags.musicOn, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"room", "records", "room list"}));

    // The second touch selects the box again and stores false without starting any track.
    touch(plazaPanel->getOptionBox(settings::kMusic));
    EXPECT_FALSE(store()->getBoolForKey("ShutDownSoundBG", true));
    EXPECT_EQ(music.starts, 0) << "music on starts nothing";

    // The login scene's panel reaches its offline screen through onSaved.
    plazaPanel->show(false);
    int offline = 0;
    GameSettingPanel* loginPanel = makePanel(false);
    // On the login panel each save calls onSaved. Clearing the move-number box stores
    // HideStoneIndex true and counts one call.
    loginPanel->onSaved = [&offline] { ++offline; };
    touch(loginPanel->getOptionBox(settings::kMoveNumbers));
    EXPECT_TRUE(store()->getBoolForKey("HideStoneIndex", false));
    EXPECT_EQ(offline, 1);
}

TEST_F(GameSettingPanelTest, SwitchingAccountByPlace)
{
    // The lambdas read these flags by reference, so changing them later changes what the panel
    // sees.
    bool roomShown = true, playing = true;
    std::vector<std::string> calls;
    GameSettingPanel* settings = makePanel(true);
    settings->roomVisible = [&] { return roomShown; };
    settings->playing = [&] { return playing; };
    settings->leaveRoomToLogin = [&] { calls.push_back("leave room"); };
    settings->switchToLogin = [&] { calls.push_back("switch scene"); };

    // While playing, a toast refuses the switch and no question is queued.
    settings->onButton(settings->getSwitchAccountButton(), ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(settings->lastToast(), u"您正在当前大厅进行游戏，不能切换账号！");
    EXPECT_EQ(questions, 0);

    playing = false;
    settings->onButton(settings->getSwitchAccountButton(), ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(questions, 1);
    // A No answer does nothing. Yes with the room shown leaves the room and hides the panel.
    settings->confirmSwitchAccount(PopupLayer::kResultNo);
    EXPECT_TRUE(calls.empty());
    settings->confirmSwitchAccount(PopupLayer::kResultYes);
    EXPECT_EQ(calls, std::vector<std::string>{"leave room"});
    EXPECT_FALSE(settings->isVisible());

    // With the room hidden, the panel is shown again and a Yes switches the scene instead.
    roomShown = false;
    settings->show(true);
    settings->onButton(settings->getSwitchAccountButton(), ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(questions, 2);
    settings->confirmSwitchAccount(PopupLayer::kResultYes);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave room", "switch scene"}));
}
