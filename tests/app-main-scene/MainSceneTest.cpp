// The main scene on the headless engine: the popup queue, the plaza and the
// room it creates, the quit question on Escape and on the window's close
// button, and the hand-over of arrived faces to the open screens.

#include "MainSceneFixture.h"
#include "tests/server/Bytes.h"
#include "tests/server/StoreBehaviours.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "common/RoomTableRecords.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "features/institute/PuzzleEngines.h"
#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/GameSettingModel.h"
#include "features/profile/GameSettingPanel.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/GuidePanel.h"
#include "features/records/IntroductionPanel.h"
#include "features/records/ManualPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "game/board/ChessBoard.h"
#include "screens/login/LoginHost.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "screens/room/FavoriteSettingPanel.h"
#include "screens/room/GameListControl.h"
#include "screens/room/RoomLayer.h"
#include "session/GameListModel.h"
#include "session/RoomCatalogue.h"
#include "session/RoomUserRules.h"
#include "shell/GameLayer.h"
#include "shell/PlazaTableVoice.h"
#include "shell/QuitRequest.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupExpression.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <SDL2/SDL_keycode.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

using namespace cocos2d;
using mainscene::MainSceneTest;

namespace {

class GameLayerTest : public MainSceneTest {
protected:
    // What a logon leaves behind, then the scene flow's main scene.
    void enterMainScene()
    {
        // The own user is filled in as a logon would leave it. Id 5001 is the same id that
        // ownRoomItem, the relation test and the face test use for "the player himself".
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.userId = 5001;
        own.faceId = 2;
        // Three char16_t units are copied: the two characters of the nickname and the terminating
        // zero.
        std::memcpy(own.nickname, u"棋手", 3 * sizeof(char16_t));
        // Two frames let the scene flow build the main scene before getGameLayer is read. An
        // ASSERT here returns only from this helper, so callers that go on must check `game`
        // themselves, as roomWithChat does.
        global->switchScene(SceneState::BuildMain);
        engine->step(2);
        game = global->getGameLayer();
        ASSERT_NE(game, nullptr);
    }

    // Each call makes a fresh box. With the default of 0 seconds, the tests close it themselves
    // through its closeCallback; the out-of-turn test passes 1, 2 and 4 seconds so the boxes close
    // on their own.
    PopupMessage* popup(uint32_t autoCloseSeconds = 0)
    {
        return PopupMessage::create(u"消息", u"内容", 1, autoCloseSeconds);
    }

    // Only PopupMessage children of the content node count. This is the scene's queue as drawn:
    // toasts (QuickMessageLayer) and boxes hung on the plaza itself are not found here.
    std::vector<Node*> queuedQuestions()
    {
        std::vector<Node*> found;
        for (Node* child : game->getContentNode()->getChildren()) {
            if (dynamic_cast<PopupMessage*>(child)) found.push_back(child);
        }
        return found;
    }

    // Clicks the button of that result on the only question shown.
    void answer(int result)
    {
        // More or fewer than one shown box fails the test, so a doubled question is caught here
        // too.
        std::vector<Node*> shown = queuedQuestions();
        ASSERT_EQ(shown.size(), 1u);
        auto* question = static_cast<PopupLayer*>(shown[0]);
        // The buttons' positions are read only after the scale-in, so the click lands where the
        // button is finally drawn.
        wait(0.5f); // the scale-in
        // The button menu tags each button with its result, so kResultYes or kResultNo picks the
        // button directly.
        Node* button = question->getButtonMenu()->getChildByTag(result);
        ASSERT_NE(button, nullptr);
        // The button's position is in its parent's space, so it is converted through the parent to
        // window coordinates. Two frames then let the click's callback run.
        engine->click(button->getParent()->convertToWorldSpace(button->getPosition()));
        engine->step(2);
    }

    void ownRoomItem(uint8_t status)
    {
        // A zeroed record with only the id and status set. kStatusPlaying makes isPlaying() true,
        // and the tests use 2 as "sitting, not playing".
        tagUserData record{};
        record.userId = 5001;
        record.userStatus = status;
        // AddOrUpdateUser returns the interface, and the session's own item is set from a cast to
        // CClientUserItem. This makes the room treat the record as the player's own.
        IClientUserItem* item = game->getRoomLayer()->getUserManager().AddOrUpdateUser(&record);
        game->getRoomLayer()->session().setOwnUserItem(static_cast<CClientUserItem*>(item));
    }

    // The main scene on the shipped art, its room shown with the chat pane.
    RoomLayer* roomWithChat()
    {
        // Null when the shipped art cannot be used, so the caller's ASSERT_NE fails instead of the
        // test going on without the room's atlas.
        if (!restest::useBuiltResources()) return nullptr;
        enterMainScene();
        if (!game) return nullptr;
        RoomLayer* room = game->getRoomLayer();
        room->show(true);
        // Side panel 1 is the chat pane, per this helper's comment. The 30 steps of 0.05 s (1.5 s)
        // let the room and the pane finish laying out before anything is measured.
        room->showSidePanel(1);
        engine->step(30, 0.05f);
        return room;
    }

    // Null until enterMainScene finds the main scene's layer.
    GameLayer* game = nullptr;
};

TEST_F(GameLayerTest, MainSceneShowsThePlazaMapAndKeepsTheRoomHidden)
{
    enterMainScene();
    // The content node carries the design-space scale that SetUp applied for the 1280x720 window.
    EXPECT_FLOAT_EQ(game->getContentNode()->getScale(), uiScale);
    PlazaLayer* plaza = game->getPlazaLayer();
    ASSERT_NE(plaza, nullptr);
    EXPECT_EQ(plaza->getParent(), game->getContentNode());
    // The plaza at z 90 draws above the room at z 1 (checked below) on the same content node.
    EXPECT_EQ(plaza->getLocalZOrder(), 90);
    EXPECT_TRUE(plaza->isVisible());
    EXPECT_TRUE(plaza->isBuilt());
    Node* map = plaza->getChildByName("PlazaMap");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    // No picture in the test resources: the plain map colour fills the screen.
    EXPECT_TRUE(qptest::colorNear(
        engine->pixelAt(Vec2(40, 40)),
        Color4B(PlazaLayer::kMapFallback[0], PlazaLayer::kMapFallback[1], PlazaLayer::kMapFallback[2], 255)));

    RoomLayer* room = game->getRoomLayer();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getLocalZOrder(), 1);
    EXPECT_FALSE(room->isVisible());
    EXPECT_FALSE(room->isPlaying());

    // The plaza's panels exist, hidden, from its init on.
    EXPECT_NE(plaza->getIntroductionPanel(), nullptr);
    EXPECT_NE(plaza->getAwardPanel(), nullptr);
    EXPECT_NE(plaza->getGameSettingPanel(), nullptr);
    EXPECT_NE(plaza->getItemInfoPanel(), nullptr);
    ASSERT_NE(plaza->getUserInfoPanel(), nullptr);
    EXPECT_FALSE(plaza->getUserInfoPanel()->isVisible());
    // A non-empty screenshot only proves a frame could be read back. The pixel and legibility
    // checks carry the meaning.
    EXPECT_FALSE(engine->screenshot("main_scene_plaza").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
}

TEST_F(GameLayerTest, TheRoomLoadsItsOwnAtlasForItsButtons)
{
    ASSERT_TRUE(restest::useBuiltResources());
    enterMainScene();
    RoomLayer* room = game->getRoomLayer();
    room->show(true);
    // show(true) is what loads the room's atlas. Two frames let the buttons take their pictures
    // before they are tested.
    engine->step(2);
    // Chat, users and leave: pictures of the room's atlas, which nothing else loads.
    for (int index : {1, 2, 3}) {
        // Screen buttons 1 to 3 are chat, users and leave, as the comment above names them.
        ui::Button* button = room->getScreenButton(index);
        ASSERT_NE(button, nullptr) << index;
        const Size size = button->getContentSize();
        // The button's own centre, converted to window space, must show the button on top. A
        // missing picture or a sibling drawn over it fails here.
        EXPECT_TRUE(
            qptest::visibleOnTopAt(*engine, button, button->convertToWorldSpace(Vec2(size.width, size.height) / 2)))
            << index;
    }
    EXPECT_FALSE(engine->screenshot("main_scene_room").empty());
}

// The chat pane's bottom row: emoticons, loudspeaker and send side by side,
// none drawn over another.
TEST_F(GameLayerTest, TheChatPanesButtonsStandSideBySide)
{
    RoomLayer* room = roomWithChat();
    ASSERT_NE(room, nullptr);
    Node* chat = room->chatView().getChatPanel();
    // The three buttons from left to right. The loop checks each neighbouring pair, (emoticons,
    // loudspeaker) and (loudspeaker, send).
    const char* row[] = {"ChatEmoticons", "ChatLoudspeaker", "ChatSend"};
    for (int i = 0; i < 2; ++i) {
        Node* left = chat->getChildByName(row[i]);
        Node* right = chat->getChildByName(row[i + 1]);
        ASSERT_TRUE(left && right) << row[i];
        // The left button's drawn pixels are measured with its right neighbour shown, then again
        // with the neighbour hidden. If the neighbour covers any part of it, the two boxes differ.
        const qptest::PixelBox shown = qptest::drawnBox(*engine, left, 0);
        right->setVisible(false);
        // A redraw after each visibility change, so the measurement reads the frame that matches
        // the current state.
        qptest::redraw(*engine);
        const qptest::PixelBox alone = qptest::drawnBox(*engine, left, 0);
        right->setVisible(true);
        qptest::redraw(*engine);
        // An empty box alone means the left button drew nothing at all, which would make the
        // comparison meaningless.
        ASSERT_FALSE(alone.empty()) << row[i];
        EXPECT_TRUE(shown.x0 == alone.x0 && shown.x1 == alone.x1 && shown.y0 == alone.y0 && shown.y1 == alone.y1)
            << row[i + 1] << " covers " << row[i];
    }
    EXPECT_FALSE(engine->screenshot("main_scene_room_chat").empty());
}

TEST_F(GameLayerTest, TheMatchPreferencePanelReadsOnItsOwnArt)
{
    ASSERT_TRUE(restest::useBuiltResources());
    enterMainScene();
    RoomLayer* room = game->getRoomLayer();
    room->show(true);
    room->pairingView().getPairingNode()->setVisible(true); // the pairing rooms show it
    FavoriteSettingPanel* panel = room->pairingView().getFavoriteSettingPanel();
    ASSERT_NE(panel, nullptr);
    panel->show(true);
    engine->step(2);
    // The panel's title is found by its text. It must be drawn and legible on the panel's own art,
    // not on the test frames.
    Label* title = qptest::findLabel(panel, "匹配喜好设置");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, title));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, title));
    EXPECT_FALSE(engine->screenshot("main_scene_match_preferences").empty());
}

TEST_F(GameLayerTest, ATableRowsModeAndStatusMarksStandSideBySide)
{
    ASSERT_TRUE(restest::useBuiltResources());
    enterMainScene();
    game->getRoomLayer()->show(true); // loads the room's atlas
    // A model of its own, with a list made over it, outside any room. Only the row's drawing is
    // under test.
    GameListModel model;
    GameListControl* list = GameListControl::create(model);
    // The width is the list's own row width, so the row is laid out as in the room.
    list->setContentSize(Size(GameListControl::kRowWidth, 200));
    game->getContentNode()->addChild(list, 100);
    ASSERT_TRUE(model.initTables(1, 2, 3));
    TableStatusBlock state{};
    state.mode = 6; // free
    state.status = 1; // playing
    model.applyTableState(0, &state);
    // Rows are built only after the table state is applied, so the one row shows free mode and
    // playing status.
    model.buildRows(1);
    engine->step(2);
    // The std::function captures itself by reference so the lambda can recurse. It returns the
    // first node with the name, depth first, starting with `root`.
    std::function<Node*(Node*, const char*)> named = [&named](Node* root, const char* name) -> Node* {
        if (root->getName() == name) return root;
        for (Node* child : root->getChildren())
            if (Node* found = named(child, name)) return found;
        return nullptr;
    };
    Node* mode = named(list, "GameMode");
    Node* status = named(list, "GameStatus");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(status, nullptr);
    const qptest::PixelBox modeBox = qptest::drawnBox(*engine, mode, 0);
    const qptest::PixelBox statusBox = qptest::drawnBox(*engine, status, 0);
    ASSERT_FALSE(modeBox.empty());
    ASSERT_FALSE(statusBox.empty());
    // The mode mark's right edge must not pass the status pill's left edge, so the two do not
    // overlap horizontally.
    EXPECT_LE(modeBox.x1, statusBox.x0) << "the status pill covers the mode mark";
    // Removed so the stand-alone list does not linger over the scene.
    list->removeFromParent();
}

TEST_F(GameLayerTest, PopupsQueueBeneathEachOtherAndTheZOrderRestartsWhenEmpty)
{
    enterMainScene();
    PopupMessage* first = popup();
    PopupMessage* second = popup();
    PopupMessage* third = popup();
    game->addPopup(first);
    game->addPopup(second);
    game->addPopup(third);
    // The first box in the queue gets z 1000 and each later one a step lower, so the oldest draws
    // on top and the rest wait beneath it.
    EXPECT_EQ(first->getLocalZOrder(), 1000);
    EXPECT_EQ(second->getLocalZOrder(), 999);
    EXPECT_EQ(third->getLocalZOrder(), 998);
    EXPECT_EQ(first->getParent(), game->getContentNode());
    // Calling a box's closeCallback is how these tests take it out of the queue without clicking.
    ASSERT_TRUE(first->closeCallback);

    // After the first closes, two remain. The next one still gets 997, not 1000 minus the count,
    // so the z counter goes on from where it was: 1000, 999, 998, then 997.
    first->closeCallback(first);
    EXPECT_EQ(game->getPopupCount(), 2u);
    PopupMessage* fourth = popup();
    game->addPopup(fourth);
    EXPECT_EQ(fourth->getLocalZOrder(), 997) << "two are still queued";

    // Once every queued box has closed, the count is 0 and the counter starts again at 1000 for
    // the fifth.
    for (PopupMessage* p : {second, third, fourth}) p->closeCallback(p);
    EXPECT_EQ(game->getPopupCount(), 0u);
    PopupMessage* fifth = popup();
    game->addPopup(fifth);
    EXPECT_EQ(fifth->getLocalZOrder(), 1000);
}

TEST_F(GameLayerTest, APopupClosingOutOfTurnLeavesTheQueue)
{
    enterMainScene();
    // The second closes itself first, then the first, then the third.
    PopupMessage* first = popup(2);
    PopupMessage* second = popup(1);
    PopupMessage* third = popup(4);
    game->addPopup(first);
    game->addPopup(second);
    game->addPopup(third);
    // At most 4 s of screen time, that is 100 frames of 0.04 s, for the count to fall from 3 to 2.
    ASSERT_TRUE(stepFramesUntil([&] { return game->getPopupCount() == 2; }, 4.0f));
    EXPECT_TRUE(first->getParent() && third->getParent()) << "the others stay on screen";
    PopupMessage* fourth = popup();
    game->addPopup(fourth);
    // Two are still queued, so the fourth gets 997, the same rule as in the previous test. It is
    // then closed by hand at once.
    EXPECT_EQ(fourth->getLocalZOrder(), 997);
    fourth->closeCallback(fourth);

    // Within 8 more seconds, the first (2 s) and the third (4 s) close themselves, which empties
    // the queue.
    ASSERT_TRUE(stepFramesUntil([&] { return game->getPopupCount() == 0; }, 8.0f));
    PopupMessage* next = popup();
    game->addPopup(next);
    // 1000 here proves the entries that closed out of turn were taken out, since the counter
    // restarts only on an empty queue.
    EXPECT_EQ(next->getLocalZOrder(), 1000) << "nothing dangling is left in the queue";
}

TEST_F(GameLayerTest, EscapeOpensOneQuitQuestionAndNoKeepsRunning)
{
    enterMainScene();
    // Two taps before a single frame: the second must find the question already open and not queue
    // another.
    engine->tapKey(SDLK_ESCAPE);
    engine->tapKey(SDLK_ESCAPE);
    engine->step(1);
    EXPECT_TRUE(game->isQuitQuestionOpen());
    std::vector<Node*> shown = queuedQuestions();
    ASSERT_EQ(shown.size(), 1u) << "Escape twice asks once";
    auto* question = static_cast<PopupLayer*>(shown[0]);
    EXPECT_EQ(question->getTitleLabel()->getString(), "离别是为了下一次的相逢...");
    EXPECT_EQ(question->getContentLabel()->getString(), "您确定要退出游戏吗？");
    // The quit question closes itself after 30 s, which the second half of this test relies on.
    EXPECT_EQ(question->getAutoCloseSeconds(), 30u);
    EXPECT_EQ(question->getLocalZOrder(), 1000);
    wait(0.5f);
    EXPECT_FALSE(engine->screenshot("main_scene_quit_question").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_TRUE(qptest::textDrawn(*engine, question->getTitleLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, question->getContentLabel()));

    // No closes the box and leaves the scene in place; the same GameLayer is still the global one.
    answer(PopupLayer::kResultNo);
    EXPECT_FALSE(game->isQuitQuestionOpen());
    EXPECT_EQ(game->getPopupCount(), 0u);
    EXPECT_EQ(global->getGameLayer(), game) << "still running";

    // Escape works again; this time the question runs out after 30 s.
    engine->tapKey(SDLK_ESCAPE);
    engine->step(1);
    EXPECT_TRUE(game->isQuitQuestionOpen());
    // 34 s bounds the wait at 850 frames, enough for the 30 s auto-close with room to spare.
    ASSERT_TRUE(stepFramesUntil([&] { return !game->isQuitQuestionOpen(); }, 34.0f));
    // No frame is stepped after this tap, so the question must open while the key is handled, and
    // Escape must work again after the time-out.
    engine->tapKey(SDLK_ESCAPE);
    EXPECT_TRUE(game->isQuitQuestionOpen());
}

TEST_F(GameLayerTest, OtherKeysAndTheWindowCloseButton)
{
    enterMainScene();
    // Only Escape asks. Other keys, such as q and Return, leave the scene alone.
    engine->tapKey(SDLK_q);
    engine->tapKey(SDLK_RETURN);
    EXPECT_FALSE(game->isQuitQuestionOpen());
    // Closing the window asks the same question instead of ending at once.
    engine->view()->setCloseHandler(requestQuit);
    engine->requestClose();
    engine->step(1);
    EXPECT_TRUE(game->isQuitQuestionOpen());
    EXPECT_EQ(queuedQuestions().size(), 1u);
}

TEST_F(GameLayerTest, EscapeWhilePlayingInARoomShowsTheToastOnly)
{
    enterMainScene();
    game->getRoomLayer()->setVisible(true);
    ownRoomItem(RoomLayer::kStatusPlaying);
    ASSERT_TRUE(game->getRoomLayer()->isPlaying());
    engine->tapKey(SDLK_ESCAPE);
    // While the own user is playing, Escape asks nothing. It shows a toast instead.
    EXPECT_FALSE(game->isQuitQuestionOpen());
    EXPECT_TRUE(queuedQuestions().empty());
    QuickMessageLayer* toast = nullptr;
    // The loop keeps the last QuickMessageLayer on the content node. It is the one Escape added,
    // at z 1000 for 0.5 s.
    for (Node* child : game->getContentNode()->getChildren()) {
        if (auto* t = dynamic_cast<QuickMessageLayer*>(child)) toast = t;
    }
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getLocalZOrder(), 1000);
    EXPECT_FLOAT_EQ(toast->getDisplaySeconds(), 0.5f);
    EXPECT_EQ(toast->getLabel()->getString(), "您正在进行游戏，请先退出游戏桌！");
}

// The settings panel sees the room the main scene hands the plaza: playing
// there, the account is not switched and nothing is asked.
TEST_F(GameLayerTest, TheSettingsPanelWillNotSwitchAccountsWhilePlayingInTheRoom)
{
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    RoomLayer* room = game->getRoomLayer();
    room->setVisible(true);
    ownRoomItem(RoomLayer::kStatusPlaying);
    // The room menu's button 3 is pressed by calling onMenuButton with an ENDED touch, which opens
    // the settings panel.
    plaza->onMenuButton(plaza->map().getRoomMenuButton(3), ui::Widget::TouchEventType::ENDED);
    GameSettingPanel* settings = plaza->getGameSettingPanel();
    // Half a second for the panel to open, so its switch button is where it is drawn before the
    // click.
    wait(0.5f);
    ASSERT_TRUE(settings->isVisible());
    ui::Button* switchButton = settings->getSwitchAccountButton();
    ASSERT_TRUE(switchButton->isVisible());
    const Size size = switchButton->getContentSize();
    engine->click(switchButton->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    engine->step(1);
    // The panel refuses with a toast, no question is queued, and the room stays shown.
    EXPECT_TRUE(settings->lastToast() == u"您正在当前大厅进行游戏，不能切换账号！");
    EXPECT_TRUE(queuedQuestions().empty());
    EXPECT_TRUE(room->isRoomShown());
}

TEST_F(GameLayerTest, YesEndsTheProgram)
{
    // The threadsafe style runs each death test in a fresh run of the test program, so the engine
    // and its threads are rebuilt in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only an exit code of 0 passes. If Yes does not end the child, it prints a line and exits
    // with 3. The empty pattern accepts any stderr.
    EXPECT_EXIT(
        {
            enterMainScene();
            engine->tapKey(SDLK_ESCAPE);
            engine->step(1);
            answer(PopupLayer::kResultYes);
            std::fprintf(stderr, "still running after yes\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GameLayerTest, YesInARoomLeavesTheRoomThenEnds)
{
    // Same death-test style. Here the marker text must appear in stderr, so the exit with 0 has to
    // come after the checks below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, Yes while sitting must first hide the room and leave PendingAction::Quit
    // behind (exit 4 otherwise). The program then ends during the half-second wait, before
    // _Exit(3) is reached.
    EXPECT_EXIT(
        {
            enterMainScene();
            RoomLayer* room = game->getRoomLayer();
            room->setVisible(true);
            ownRoomItem(2); // sitting, not playing
            engine->tapKey(SDLK_ESCAPE);
            engine->step(1);
            answer(PopupLayer::kResultYes);
            if (room->isVisible() || global->pendingAction != PendingAction::Quit) std::_Exit(4);
            std::fprintf(stderr, "room left, ending soon\n");
            wait(0.5f);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "room left, ending soon");
}

// A game that begins while the quit or account-switch question is open makes
// the room refuse the "yes"; the action asked for must not wait behind that
// refusal and run when the player later leaves the room after his game.
TEST_F(GameLayerTest, AYesTheRoomRefusesLeavesNoActionForALaterLeave)
{
    // Both loop passes run the same body in their own child processes. SCOPED_TRACE marks which
    // action a failure belongs to.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "switch account");
        // Here 3 is the passing code. A late quit would end the child with 0, and a late account
        // switch would trip the BackToLogin check and exit with 5.
        EXPECT_EXIT(
            {
                enterMainScene();
                RoomLayer* room = game->getRoomLayer();
                room->setVisible(true);
                ownRoomItem(2); // sitting, not playing: the question is asked
                if (quit) {
                    // Escape opens the quit question, because the own user is only sitting.
                    engine->tapKey(SDLK_ESCAPE);
                    engine->step(1);
                } else {
                    PlazaLayer* plaza = game->getPlazaLayer();
                    // The account-switch path: room menu button 3 opens the settings, and the
                    // switch button's centre is clicked after the panel opens.
                    plaza->onMenuButton(plaza->map().getRoomMenuButton(3), ui::Widget::TouchEventType::ENDED);
                    wait(0.5f);
                    ui::Button* button = plaza->getGameSettingPanel()->getSwitchAccountButton();
                    const Size size = button->getContentSize();
                    engine->click(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
                    engine->step(1);
                }
                tagUserData& own = *room->getOwnUserItem()->UserData();
                own.userStatus = RoomLayer::kStatusPlaying; // the game began meanwhile
                answer(PopupLayer::kResultYes);
                if (!room->isRoomShown()) std::_Exit(4); // refused: still in the room
                own.userStatus = 2; // the game is over
                room->leaveRoom();
                wait(0.5f);
                if (room->isRoomShown() || global->getSceneState() == SceneState::BackToLogin) std::_Exit(5);
                std::fprintf(stderr, "left the room, still running\n");
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(3), "left the room, still running");
    }
}

// The maintenance message is placed on the plaza, not on the content node. So it is found among
// the plaza's children, at z 1000 there.
TEST_F(GameLayerTest, TheMaintenanceBoxShowsOnThePlaza)
{
    enterMainScene();
    int closed = 0;
    // A temporary LoginHost reaches the current main scene's plaza. The close counter is given
    // only so a callback exists.
    LoginHost().showMessage(LoginHost::Place::Plaza, nullptr, u"服务器停机维护中！", 0, [&] { ++closed; });
    PopupMessage* box = nullptr;
    for (Node* child : game->getPlazaLayer()->getChildren())
        if (auto* found = dynamic_cast<PopupMessage*>(child)) box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 1000);
    EXPECT_EQ(box->getContentLabel()->getString(), "服务器停机维护中！");
}

TEST_F(GameLayerTest, TheGameNoticeOpensInThePlazasIntroductionPanel)
{
    ::setenv("APPDATA", folder.c_str(), 1);
    enterMainScene();
    const std::string notice = getUserDataPath() + "gamenotice/gamenotice.csv";
    std::filesystem::create_directories(std::filesystem::path(notice).parent_path());
    // A CSV with a header row, then a type 0 row carrying the title and a type 3 row carrying the
    // content, with CRLF line ends. The panel's title must be the type 0 row's title.
    std::ofstream(notice) << "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n0,0,0,今日公告,,\r\n"
                             "3,0,0,,今晚八点比赛。,\r\n";
    LoginHost().showGameNotice();
    IntroductionPanel* panel = game->getPlazaLayer()->getIntroductionPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getTitle(), "今日公告");
    ::unsetenv("APPDATA");
}

TEST_F(GameLayerTest, TheRoomQueuesItsPopupsAndFillsThePlazasAwardPopup)
{
    enterMainScene();
    RoomLayer* room = game->getRoomLayer();
    // A bet won at table 2: stake 100, net gain 90.
    const uint8_t won[12] = {1, 0, 0, 100, 0, 0, 0, 90, 0, 0, 0, 104};
    // The message id puts the main code 7 in the low 16 bits and the sub code 101 in the high 16
    // bits, the same packing the other onMessage calls use.
    room->onMessage(7 | (101u << 16), won, sizeof won);
    // The room's award goes into the scene's queue as one popup, and the plaza's award panel is
    // filled with type 1 and one item.
    EXPECT_EQ(game->getPopupCount(), 1u);
    AwardPanel* award = game->getPlazaLayer()->getAwardPanel();
    EXPECT_EQ(award->getAwardType(), 1u);
    EXPECT_EQ(award->getAwardItems().size(), 1u);
    EXPECT_TRUE(award->isVisible());
}

TEST_F(GameLayerTest, TheRoomsGiftAndLoudspeakerEntriesFillTheItemUsePanel)
{
    enterMainScene();
    UsePropertyPanel* panel = game->getPlazaLayer()->getUsePropertyPanel();
    ASSERT_NE(panel, nullptr);
    // Without the built catalogue the strip lists no items: its own tests
    // cover them; here the room's two ways in.
    IPlazaInventory& plazaItems = *game->plazaRoles().inventory;
    // The gift entry names the receiver 2002 as the panel's target. The loudspeaker entry that
    // follows sets the target back to 0, and the panel shows both times.
    plazaItems.openGiftPanel(2002);
    EXPECT_EQ(panel->getGiftTarget(), 2002u);
    EXPECT_TRUE(panel->isVisible());
    plazaItems.openLoudspeakerPanel();
    EXPECT_EQ(panel->getGiftTarget(), 0u);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(GameLayerTest, ThePlazaQueuesFaceAndSocietyRequests)
{
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    ResourceManager* resources = ResourceManager::getInstance();
    // Face requests are kept once per user: 77 asked twice, and then with version 3, still queues
    // only one entry.
    resources->requestCustomFace(77, 2);
    resources->requestCustomFace(77, 2);
    resources->requestCustomFace(77, 3); // a newer version of a face that waits: not queued again
    EXPECT_EQ(plaza->session().getQueuedFaceRequests(), (std::vector<uint32_t>{77}));
    // Society names are unknown here, so each lookup returns null. Society 0 is not queued, and 31
    // is queued once despite two lookups.
    EXPECT_EQ(resources->getSocietyName(0), nullptr);
    EXPECT_EQ(resources->getSocietyName(31), nullptr);
    EXPECT_EQ(resources->getSocietyName(31), nullptr);
    EXPECT_EQ(plaza->session().getQueuedSocietyQueries(), (std::vector<uint32_t>{31}));
}

TEST_F(GameLayerTest, TheProfileBuiltWithThePlazaAnswersRelations)
{
    enterMainScene();
    // A stand-alone user item for user 42, outside any room. Its Relation() reads the profile's
    // lists: 0 for none, 2 when blacklisted, 1 when a friend.
    CClientUserItem user;
    tagUserData record{};
    record.userId = 42;
    user.SetUserData(record);
    UserInfoPanel* profile = game->getPlazaLayer()->getUserInfoPanel();
    EXPECT_TRUE(profile->isBuilt());
    EXPECT_FALSE(profile->isVisible());
    EXPECT_EQ(user.Relation(), 0);

    ASSERT_NE(profile->widgets().blackList, nullptr);
    // The two entries name 5001 and 42 in opposite positions. The friend list still never lists
    // 5001, the own id, and has no entry for 43.
    profile->widgets().blackList->addItem(tagUserRelationshipItem{5001, 42, 0, {}, 0, 0, 0});
    EXPECT_EQ(user.Relation(), 2);
    profile->widgets().friendList->addItem(tagUserRelationshipItem{42, 5001, 3, {}, 0, 0, 0});
    EXPECT_EQ(user.Relation(), 1) << "a friend before a blacklisted user";
    EXPECT_FALSE(profile->widgets().friendList->containsUser(5001)) << "never the player himself";
    EXPECT_FALSE(profile->widgets().friendList->containsUser(43));
}

TEST_F(GameLayerTest, AnArrivedOwnFaceReachesTheRoomAndTheProfile)
{
    enterMainScene();
    RoomLayer* room = game->getRoomLayer();
    room->setVisible(true);
    // The own item in a shown room, with user 600 beside it. The profile shows the own user
    // (setUserData(true, nullptr)), so an arrived own face must reload it.
    ownRoomItem(2);
    tagUserData other{};
    other.userId = 600;
    other.customFaceVersion = 1;
    IClientUserItem* otherItem = room->getUserManager().AddOrUpdateUser(&other);
    UserInfoPanel* profile = game->getPlazaLayer()->getUserInfoPanel();
    profile->show(true);
    profile->setUserData(true, nullptr);

    // faceId 8 is set on the global record before the face arrives. The room's own record takes
    // faceId 8 and gender 0 from it along with version 9.
    global->globalUserInfo.user().faceId = 8;
    tagCustomFaceData face{};
    face.length = 3;
    ResourceManager::getInstance()->onCustomFaceArrived(5001, 9, &face);
    const tagUserData* own = room->getOwnUserItem()->UserData();
    EXPECT_EQ(own->customFaceVersion, 9u);
    EXPECT_EQ(own->faceId, 8);
    EXPECT_EQ(own->gender, 0) << "face 8 is a girl's picture";
    EXPECT_EQ(global->globalUserInfo.user().customFaceVersion, 9u);
    EXPECT_EQ(profile->getShownUser().customFaceVersion, 9u) << "the own profile is reloaded";

    // Another user's face updates only his item (version 4). The own version stays 9.
    ResourceManager::getInstance()->onCustomFaceArrived(600, 4, &face);
    EXPECT_EQ(otherItem->CustomFaceVersion(), 4u);
    EXPECT_EQ(own->customFaceVersion, 9u);

    // A hidden room is left alone.
    room->setVisible(false);
    // With the room hidden, version 5 does not reach the item, which stays at 4.
    ResourceManager::getInstance()->onCustomFaceArrived(600, 5, &face);
    EXPECT_EQ(otherItem->CustomFaceVersion(), 4u);
}

TEST_F(GameLayerTest, TheRoomChooserListsServersByKindAndOrder)
{
    enterMainScene();
    RoomListPanel* rooms = game->getPlazaLayer()->getRoomListPanel();
    ASSERT_NE(rooms, nullptr);
    struct Row {
        uint16_t id, kind, order;
    };
    // Ids 1, 2 and 8 are kind 2 and go to list 0, sorted by order: 2 (order 1), then 1 and 8 (both
    // order 5). Kind 3 goes to list 1, but orders 0 and 101 are not shown. Kind 4 goes to list 2
    // and kind 5 to list 3. Kind 6 is in none of these lists.
    const Row rows[] = {{1, 2, 5}, {2, 2, 1}, {3, 5, 100}, {4, 6, 1}, {5, 3, 0}, {6, 3, 101}, {7, 4, 7}, {8, 2, 5}};
    auto fill = [&] {
        // The global server list is filled under its mutex, the lock that guards it wherever the
        // list is used.
        std::lock_guard<std::mutex> lock(global->serverListMutex());
        for (const Row& r : rows) {
            auto* server = new tagGameServer{};
            server->serverId = r.id;
            server->serverKind = r.kind;
            server->sortOrder = r.order;
            server->onlineCount = 10;
            global->serverList().Add(server);
        }
    };
    fill();
    // Before the chooser is shown, its lists are not built. A refresh and a count update do
    // nothing, and list 0 is still null.
    rooms->refreshServerLists(); // not built yet: nothing
    rooms->updateOnlineCount(1, 99);
    EXPECT_EQ(rooms->getServerList(0), nullptr);

    rooms->show(true);
    rooms->refreshServerLists();
    auto ids = [&](int list) {
        std::vector<uint16_t> found;
        for (const tagGameServer& server : rooms->getServers(list)) found.push_back(server.serverId);
        return found;
    };
    EXPECT_EQ(ids(0), (std::vector<uint16_t>{2, 1, 8}));
    EXPECT_TRUE(ids(1).empty()) << "orders 0 and 101 are not shown";
    EXPECT_EQ(ids(2), (std::vector<uint16_t>{7}));
    EXPECT_EQ(ids(3), (std::vector<uint16_t>{3}));
    // The shown list holds one item for each of the three kind-2 servers.
    EXPECT_EQ(rooms->getServerList(0)->getItems().size(), 3u);

    // Server 8 is index 2 in list 0. Both its stored count and its row's OnlineCount label change
    // to 321. The unknown id 42 changes nothing.
    rooms->updateOnlineCount(8, 321);
    rooms->updateOnlineCount(42, 1); // no such server
    EXPECT_EQ(rooms->getServers(0)[2].onlineCount, 321u);
    auto* count = static_cast<Label*>(rooms->getServerList(0)->getItem(2)->getChildByName("OnlineCount"));
    EXPECT_EQ(count->getString(), "321");

    // A second refresh rebuilds the lists from the global list, so the ids stay 2, 1, 8 with no
    // duplicates.
    rooms->refreshServerLists(); // refilled, not appended
    EXPECT_EQ(ids(0), (std::vector<uint16_t>{2, 1, 8}));
}

TEST_F(GameLayerTest, TheRoomsUsersReachTheChoosersCountAndTheProfile)
{
    enterMainScene();
    tagGameServer server{};
    server.serverId = 8;
    // Kind 3 with order 5 lands in the chooser's list 1, as the first item.
    server.serverKind = 3;
    server.sortOrder = 5;
    {
        std::lock_guard<std::mutex> lock(global->serverListMutex());
        global->serverList().Add(new tagGameServer(server));
    }
    RoomListPanel* rooms = game->getPlazaLayer()->getRoomListPanel();
    rooms->show(true);
    rooms->refreshServerLists();
    ASSERT_EQ(rooms->getServers(1).size(), 1u);

    RoomLayer* room = game->getRoomLayer();
    room->setGameServer(server);
    const RoomConfig config{10, 2, 3, 0};
    // The room's configuration (2/101), then two user-entered records (3/100) with table, chair
    // and watched tables set to 0xFFFF and status 1. After two users, the chooser's count for
    // server 8 reads 2.
    room->onMessage(2 | (101u << 16), reinterpret_cast<const uint8_t*>(&config), sizeof config);
    auto entered = [&](uint32_t userId) {
        UserEnteredRecord record{};
        record.userId = userId;
        record.tableId = record.chairId = 0xFFFF;
        for (uint16_t& table : record.watchedTables) table = 0xFFFF;
        record.userStatus = 1;
        room->onMessage(3 | (100u << 16), reinterpret_cast<const uint8_t*>(&record), sizeof record);
    };
    entered(5001);
    entered(600);
    // The unary plus promotes the field to an int, so gtest prints it as a number.
    EXPECT_EQ(+rooms->getServers(1)[0].onlineCount, 2u) << "the chooser counts the room's users";

    // A user menu's details: the next full record opens his profile.
    UserInfoRecord info{};
    info.userId = 600;
    info.dan = 7;
    info.tableId = info.chairId = 0xFFFF;
    for (uint16_t& table : info.watchedTables) table = 0xFFFF;
    info.userStatus = 1;
    // With this flag set, the next full user record (3/101) opens the profile on that user: 600
    // with dan 7, not the player himself.
    room->session().userMenus().setShowProfileOnNextRecord(true);
    room->onMessage(3 | (101u << 16), reinterpret_cast<const uint8_t*>(&info), sizeof info);
    UserInfoPanel* profile = game->getPlazaLayer()->getUserInfoPanel();
    EXPECT_TRUE(profile->isVisible());
    EXPECT_FALSE(profile->isShowingSelf());
    EXPECT_EQ(+profile->getShownUser().userId, 600u);
    EXPECT_EQ(+profile->getShownUser().dan, 7);

    // The own worn title reaches the own profile; the player owns it (a
    // title worn but not owned shows as none).
    global->globalUserInfo.user().titleBits = 0x8;
    profile->setUserData(true, nullptr);
    const UserTitleUpdate title{5001, 0x8, 3};
    room->onMessage(3 | (105u << 16), reinterpret_cast<const uint8_t*>(&title), sizeof title);
    EXPECT_EQ(+global->globalUserInfo.user().wornTitle, 3);
    EXPECT_EQ(+profile->getShownUser().wornTitle, 3);
}

TEST_F(GameLayerTest, TheStoreKeepsTheShownRoomsOwnRecordAndQueuesItsBoxesHere)
{
    enterMainScene();
    RoomLayer* room = game->getRoomLayer();
    StorePanel* store = game->getPlazaLayer()->getStorePanel();
    // The own item is added while the room is still hidden, so the first purchase must leave its
    // record alone.
    ownRoomItem(2);
    tagGlobalUserData& user = global->globalUserInfo.user();
    // 1000 silver before two buys of 3 x 100. Each buy takes 300, so 1000 - 300 - 300 = 400 on the
    // global record. The shown room's record then copies that 400.
    user.silver = 1000;
    const uint8_t bought[] = {61, 0, 3, 0, 100, 0, 0, 0, 1}; // 3 x 100 silver
    uint8_t memberCard[25] = {2, 0, 1, 0};
    // Byte 12 of the card message carries the level, per the comment. Both the global record and
    // the shown room's own record take level 2.
    memberCard[12] = 2; // level 2
    tagUserData* own = room->getOwnUserItem()->UserData();

    ASSERT_TRUE(store->onStoreMessage(105, bought, sizeof bought));
    EXPECT_EQ(+own->silver, 0u) << "a hidden room is left alone";
    room->setVisible(true);
    ASSERT_TRUE(store->onStoreMessage(105, bought, sizeof bought));
    EXPECT_EQ(user.silver, 400u);
    EXPECT_EQ(own->silver, 400u);
    EXPECT_EQ(own->memberLevel, 0);
    ASSERT_TRUE(store->onStoreMessage(106, memberCard, sizeof memberCard));
    EXPECT_EQ(user.memberLevel, 2);
    EXPECT_EQ(own->memberLevel, 2);
    room->setVisible(false);
    // The room and the award panel are hidden before the store is shown, so they do not stand over
    // it.
    game->getPlazaLayer()->getAwardPanel()->show(false);

    // A refusal of the buy button waits in this scene's queue. The art comes
    // after the panels were built: the message panel's own sheet with it.
    ASSERT_TRUE(restest::useBuiltResources());
    // Only the atlas named "message" is loaded here, by looking up each atlas's name. It is the
    // sheet the message box draws on.
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::string(ResourceManager::getAtlasName(set)) == "message")
            ResourceManager::getInstance()->loadAtlas(set);
    ASSERT_TRUE(global->itemManager.loadUniqueItems());
    const uint8_t soldOut[] = {1, 61, 0, 3, 1, 0, 4, 100, 0, 0, 0, 1};
    // The sold-out reply (100) must reach the store before the category is shown, so the buy
    // button is refused.
    ASSERT_TRUE(store->onStoreMessage(100, soldOut, sizeof soldOut));
    game->getPlazaLayer()->switchPanel(PlazaPanelId::Store);
    store->showCategory(3);
    wait(1.0f);
    ASSERT_EQ(store->getGoodsCards().size(), 1u);
    // The goods card is clicked to select it, then the buy button. One frame after each click.
    for (Node* button : {static_cast<Node*>(store->getGoodsCards()[0]), static_cast<Node*>(store->getBuyButton())}) {
        const Size size = button->getContentSize();
        engine->click(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
    }
    std::vector<Node*> boxes = queuedQuestions();
    ASSERT_EQ(boxes.size(), 1u);
    // The refusal sits in this scene's queue as the only PopupMessage.
    EXPECT_EQ(static_cast<PopupLayer*>(boxes[0])->getContentLabel()->getString(), "暂不能购买此道具！");
}

} // namespace

namespace {

// Adds a helper that opens the quit question through the map's close button, on top of
// GameLayerTest.
class PlazaExitTest : public GameLayerTest {
protected:
    void clickMapClose()
    {
        // The close button's frame is added before the scene is built, and the button is then
        // given that frame from the frame cache (PLIST), so it has a size to click.
        qptest::addFrame("std_button_close2.png", 60, 60, Color4B(200, 70, 50, 255));
        enterMainScene();
        ui::Button* close = game->getPlazaLayer()->map().getMapCloseButton();
        ASSERT_NE(close, nullptr);
        close->loadTextures("std_button_close2.png", "std_button_close2.png", "std_button_close2.png",
                            ui::Widget::TextureResType::PLIST);
        wait(1.0f); // the greeting toast takes touches while it shows
        // The button's position converted through its parent gives the window point clickOn aims
        // at. One frame lets the press run.
        engine->clickOn(close, close->getParent()->convertToWorldSpace(close->getPosition()));
        engine->step(1);
    }
};

TEST_F(PlazaExitTest, TheMapsCloseButtonAndTheWindowAskTheOneQuitQuestion)
{
    clickMapClose();
    EXPECT_TRUE(game->isQuitQuestionOpen());
    engine->view()->setCloseHandler(requestQuit);
    // The window's close request and Escape come while the question is open. Neither adds a second
    // box.
    engine->requestClose();
    engine->tapKey(SDLK_ESCAPE);
    engine->step(1);
    EXPECT_EQ(queuedQuestions().size(), 1u) << "one question at a time";
    answer(PopupLayer::kResultNo);
    EXPECT_FALSE(game->isQuitQuestionOpen());
    EXPECT_EQ(global->getGameLayer(), game) << "still running";

    // The window's close request first, then the close button: still one.
    engine->requestClose();
    engine->step(1);
    ui::Button* close = game->getPlazaLayer()->map().getMapCloseButton();
    game->getPlazaLayer()->onMenuButton(close, ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(queuedQuestions().size(), 1u);
}

TEST_F(PlazaExitTest, YesOnTheMapsCloseButtonEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // As in YesEndsTheProgram: exit code 0 only if Yes ends the child. The child exits with 4 if
    // the close button asked nothing, and with 3 if it is still running after Yes.
    EXPECT_EXIT(
        {
            clickMapClose();
            if (!game->isQuitQuestionOpen()) std::_Exit(4);
            answer(PopupLayer::kResultYes);
            std::fprintf(stderr, "still running after yes\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GameLayerTest, TheLoginServiceReachesTheRoomChooserWhileTheMainSceneExists)
{
    enterMainScene();
    RoomListPanel* rooms = game->getPlazaLayer()->getRoomListPanel();
    rooms->show(true);
    {
        std::lock_guard<std::mutex> lock(global->serverListMutex());
        for (uint16_t id : {3, 4}) {
            auto* server = new tagGameServer{};
            server->serverId = id;
            server->serverKind = 3;
            server->sortOrder = uint16_t(id);
            global->serverList().Add(server);
        }
    }
    // A LoginHost made on the spot reaches the chooser of the main scene that exists, for both the
    // refresh and the count update.
    LoginHost login;
    login.refreshServerLists();
    ASSERT_EQ(rooms->getServers(1).size(), 2u);
    login.updateOnlineCount(4, 77);
    // Servers 3 and 4 are kind 3, sorted by their order, so server 4 is index 1 in list 1.
    EXPECT_EQ(rooms->getServers(1)[1].onlineCount, 77u);
}

// The settings panel's save reaches the boards the plaza holds: the record
// panel's takes the move numbers only, the offline game both switches.
TEST_F(GameLayerTest, SavedBoardSettingsReachTheRecordPanelAndTheOfflineGame)
{
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    ManualPanel* records = plaza->getManualPanel();
    records->show(true);
    ASSERT_NE(records->getBoard(), nullptr);
    RoomListPanel* chooser = plaza->getRoomListPanel();
    chooser->show(true);
    SingleLayer* offline = chooser->getSingleLayer();
    ASSERT_NE(offline, nullptr);
    offline->show(true);
    ASSERT_NE(offline->getBoard(), nullptr);
    // Both boards start with directClick off, so a change after the save can be seen.
    records->getBoard()->directClick = false;
    offline->getBoard()->directClick = false;

    // HideStoneIndex is stored before the save. Afterwards showNumbers is false on both boards.
    cocos2d::UserDefault::getInstance()->setBoolForKey("HideStoneIndex", true);
    plaza->getGameSettingPanel()->onCheckBox(settings::kDirectClick, true);
    EXPECT_TRUE(cocos2d::UserDefault::getInstance()->getBoolForKey("DirectClickStone"));
    // The record panel's board takes only the numbers setting: its directClick stays off, while
    // the offline board takes both.
    EXPECT_FALSE(records->getBoard()->showNumbers);
    EXPECT_FALSE(records->getBoard()->directClick);
    EXPECT_FALSE(offline->getBoard()->showNumbers);
    EXPECT_TRUE(offline->getBoard()->directClick);
}

// The records panel opened over the plaza by its button, on the shipped art,
// a game on its board. Beneath it the map's cloud, animations and lanterns
// moved on, so every frame drew again where they are, the panel's pictures
// with them. Where the panel covers the whole map they stand still and an
// idle frame draws nothing; a step and the close still draw. A taller window
// leaves the map in view above and below the panel: there they move.
struct CoverCase {
    // The window height for this case, and whether the records panel then covers the whole map.
    int windowHeight;
    bool covered;
};

class RecordsOverThePlaza : public GameLayerTest, public ::testing::WithParamInterface<CoverCase> {
protected:
    // The height is set in the constructor, before SetUp builds the harness and the design space
    // from windowWidth and windowHeight.
    RecordsOverThePlaza() { windowHeight = GetParam().windowHeight; }

    // Of the next n frames, those that drew anything.
    int framesDrawn(int n)
    {
        Renderer* renderer = engine->director()->getRenderer();
        int drawn = 0;
        for (int i = 0; i < n; ++i) {
            engine->step();
            // A frame counts as drawn when the renderer reports damage for it, that is, any area
            // drawn anew.
            if (!renderer->frameDamage().empty()) ++drawn;
        }
        return drawn;
    }
    void clickCentre(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
    }
};

TEST_P(RecordsOverThePlaza, IdleFramesDrawOnlyWhatTheMapShows)
{
    ASSERT_TRUE(restest::useBuiltResources());
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    wait(3); // past the greeting
    // Past the greeting, the map's moving scenery makes nearly every frame draw: at least 20 of
    // 25.
    EXPECT_GE(framesDrawn(25), 20) << "the map's scenery moves";

    clickCentre(plaza->map().getPlazaMenuButton(1));
    ManualPanel* records = plaza->getManualPanel();
    // Plaza button 1 opens the records panel. Up to 12 s of screen time (300 frames) are allowed
    // for it to show.
    ASSERT_TRUE(stepFramesUntil([&] { return records->isVisible(); }, 12.0f));
    CGameLogic::MoveList moves;
    for (const tagStoneInfo& move : {tagStoneInfo{7, 7, 1}, tagStoneInfo{8, 8, 2}, tagStoneInfo{6, 6, 1}})
        moves.Add(move);
    // A three-move game is loaded into the panel. The step back below must then show two of them.
    records->loadGame(moves, 0);
    wait(1);
    // With the map fully covered (720), 50 idle frames draw nothing. With 800, the map shows above
    // and below the panel, so at least 40 draw.
    if (GetParam().covered)
        EXPECT_EQ(framesDrawn(50), 0);
    else
        EXPECT_GE(framesDrawn(50), 40);

    clickCentre(records->getButton(ManualPanel::kPrevious));
    // A step back must draw within two frames even on the covered map.
    EXPECT_GE(framesDrawn(2), 1) << "a step back";
    EXPECT_EQ(records->getBoard()->model().shownCount(), 2);
    wait(1);
    clickCentre(records->getButton(ManualPanel::kClose));
    ASSERT_TRUE(stepFramesUntil([&] { return !records->isVisible(); }, 12.0f));
    // After the panel closes, the scenery draws again on most frames.
    EXPECT_GE(framesDrawn(25), 20) << "the scenery moves again";
}

// Two cases, 720 (covered) and 800 (not covered), named Height720 and Height800 in the test list.
INSTANTIATE_TEST_SUITE_P(WindowHeights, RecordsOverThePlaza,
                         ::testing::Values(CoverCase{720, true}, CoverCase{800, false}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                             return "Height" + std::to_string(info.param.windowHeight);
                         });

// A shown room hears both steps of a save, in their order: the refuse flags,
// then the board options.
TEST_F(GameLayerTest, SavedSettingsReachTheShownRoomInTwoSteps)
{
    enterMainScene();
    struct ShownRoom : qptest::QuietGameRoom {
        bool isRoomShown() const override { return true; }
        void syncRefuseFlags() override { steps.push_back("refuse flags"); }
        void applyBoardSettings() override { steps.push_back("board options"); }
        std::vector<std::string> steps;
    } room;
    PlazaLayer* plaza = game->getPlazaLayer();
    plaza->setGameRoom(&room);
    plaza->getGameSettingPanel()->onCheckBox(settings::kDirectClick, true);
    plaza->setGameRoom(game->getRoomLayer());
    // The refuse flags come first, then the board options.
    EXPECT_EQ(room.steps, (std::vector<std::string>{"refuse flags", "board options"}));
}

// The offline game in the room chooser opens the plaza's settings over
// itself: the chooser that holds the game stays, and closing the settings
// goes back to the game, all by clicks where the buttons are drawn.
TEST_F(GameLayerTest, TheOfflineGamesSettingsOpenOverTheChooserThatHoldsIt)
{
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    plaza->switchPanel(PlazaPanelId::RoomList); // as the game building opens it
    RoomListPanel* chooser = plaza->getRoomListPanel();
    // One second for the cards to grow in, so the clicks land where the cards finally stand.
    wait(1.0f); // the cards grow in
    const auto clickAt = [&](Node* node, const Vec2& local) {
        engine->click(node->convertToWorldSpace(local));
        engine->step(2);
    };
    // The offline card stands at the strip's right end: its left rim shows.
    ui::Button* card = chooser->getCard(RoomListPanel::kOfflineCard);
    // The click lands 15 points inside the card's left edge, half-way up: the part of the
    // right-end card that shows.
    clickAt(card, Vec2(15, card->getContentSize().height / 2));
    SingleLayer* offline = chooser->getSingleLayer();
    ASSERT_NE(offline, nullptr);
    ASSERT_TRUE(offline->isVisible());
    ui::Button* settingsButton = offline->getButton(SingleLayer::kSettingsButton);
    ASSERT_NE(settingsButton, nullptr);
    clickAt(settingsButton,
            Vec2(settingsButton->getContentSize().width / 2, settingsButton->getContentSize().height / 2));

    GameSettingPanel* settings = plaza->getGameSettingPanel();
    EXPECT_TRUE(settings->isVisible());
    // Opening the settings leaves the chooser and its offline game shown under them. Closing the
    // settings keeps both shown.
    EXPECT_TRUE(chooser->isVisible()) << "the chooser holds the offline game";
    EXPECT_TRUE(offline->isVisible());

    // A short wait for the settings panel to finish opening, before its close button is clicked.
    wait(0.3f);
    ui::Button* close = settings->getCloseButton();
    ASSERT_NE(close, nullptr);
    clickAt(close, Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2));
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(offline->isVisible());
}

// A table window's voice-seat requests are the plaza's one voice chat's.
TEST_F(GameLayerTest, ATablesVoiceSeatRequestsReachThePlazasVoiceChat)
{
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    // The voice helper is made over the game layer and passes a table window's requests to the
    // plaza's voice state.
    PlazaTableVoice voice(*game);
    EXPECT_FALSE(voice.isJoiningVoiceRoom());
    // Joining table 7's team 3 as a guest on chair 1 gives the room name "7_3" and chair 1 on the
    // plaza's voice state.
    voice.joinTeamVoiceRoom(7, 3, PlazaVoiceChat::kGuest, 1);
    EXPECT_TRUE(voice.isJoiningVoiceRoom());
    EXPECT_EQ(plaza->getVoiceState().roomName, "7_3");
    EXPECT_EQ(plaza->getVoiceState().chair, 1u);
}

} // namespace

namespace {

// Adds a press helper and a lookup of a queued box by its text, on top of GameLayerTest.
class ScenePopupsTest : public GameLayerTest {
protected:
    // A click on the node's centre, then two frames for its callback and any box it raises.
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step(2);
    }
    // The popup in this scene's queue with that text on it.
    PopupLayer* queuedWith(const std::string& text)
    {
        // Walks up from the label to its nearest PopupLayer. That box counts only if it hangs
        // directly on the content node; a box placed anywhere else gives null, and so does a
        // missing label.
        for (Node* node = qptest::findLabel(game->getContentNode(), text); node; node = node->getParent())
            if (auto* popup = dynamic_cast<PopupLayer*>(node))
                return popup->getParent() == game->getContentNode() ? popup : nullptr;
        return nullptr;
    }
};

// Boxes and entries of the plaza's panels wait their turn in the main scene's
// queue, above every panel, whether a button or a server's reply raised them.
TEST_F(ScenePopupsTest, ThePlazaPanelsQueueTheirPopupsInTheMainScene)
{
    ASSERT_TRUE(restest::useBuiltResources());
    ASSERT_TRUE(global->itemManager.loadUniqueItems());
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    // Every refused reply carries the same four zero bytes. `reply` packs main and sub into one id
    // as the other messages do.
    const uint8_t failed[4] = {};
    const auto reply = [&](uint16_t main, uint16_t sub) {
        // The returned lambda holds plaza and the bytes by reference. Both outlive the cases table
        // within this test.
        return [&plaza, &failed, main, sub] { plaza->session().onMessage(main | (uint32_t(sub) << 16), failed, 4); };
    };
    const Bytes bag = StoreBehaviours::bag({{61, 5}});
    // The item id for the flowers, used both to open the present strip and to find its button.
    constexpr uint32_t kFlower = 0x05030000 + 61;
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string text;
    };
    const Case cases[] = {
        {"a puzzle event request refused", reply(10, 538), "操作失败!"},
        {"the guide's close button",
         [&] {
             // GuideDone is cleared so the guide opens. Its OK button passes the greeting, and its
             // close button then asks whether to skip.
             UserDefault::getInstance()->setBoolForKey("GuideDone", false);
             plaza->switchPanel(PlazaPanelId::Guide);
             wait(0.5f);
             press(plaza->getGuidePanel()->getOkButton()); // past the greeting
             press(plaza->getGuidePanel()->getCloseButton());
         },
         "是否跳过新手指导？"},
        {"flowers on the item-use strip",
         [&] {
             // A bag reply (101) gives the player five of item 61, so the strip's flower button
             // can be pressed and the count question appears.
             plaza->getStorePanel()->onStoreMessage(101, bag.data(), uint16_t(bag.size()));
             game->plazaRoles().inventory->openPresentStrip(900, {{kFlower, 5}});
             engine->step(2);
             press(plaza->getUsePropertyPanel()->getItemButton(kFlower));
         },
         "选择赠送数量  1"},
        {"a mail refused", reply(7, 115), "操作失败!"},
        {"a relation refused", reply(17, 120), "操作失败!"},
        {"a profile change refused", reply(3, 901), "操作失败"},
        {"a sect request refused", reply(16, 141), "操作失败"},
    };
    for (const Case& c : cases) {
        // Each case must add exactly one box to the queue, carrying its text, drawn legibly, and
        // pressing its first button must take the count back.
        const size_t before = game->getPopupCount();
        c.raise();
        wait(0.5f); // the scale-in lays the text out
        PopupLayer* popup = queuedWith(c.text);
        if (!popup) {
            ADD_FAILURE() << c.what << ": not in the main scene's queue";
            // A missing box fails this case and moves on to the next, so one broken case does not
            // hide the others.
            continue;
        }
        EXPECT_EQ(game->getPopupCount(), before + 1) << c.what;
        EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(popup, c.text))) << c.what;
        press(popup->getButtonMenu()->getChildren().at(0));
        EXPECT_EQ(game->getPopupCount(), before) << c.what;
    }
}

// The puzzle event's give-up question waits in the same queue, above the
// event board that covers the plaza.
TEST_F(ScenePopupsTest, ThePuzzleEventsGiveUpQuestionQueuesInTheMainScene)
{
    ASSERT_TRUE(restest::useBuiltResources());
    enterMainScene();
    PlazaLayer* plaza = game->getPlazaLayer();
    plaza->switchPanel(PlazaPanelId::PuzzleMatch);
    PuzzleMatchBoard* board = plaza->getPuzzleMatchPanel()->getEventBoard();
    ASSERT_NE(board, nullptr);
    // The puzzles' clock stands still: no event's time limit is known here,
    // so on a running clock each puzzle is lost after its first second.
    board->useModel(std::make_unique<PuzzleFreeStyleEngine>(), [] { return int64_t(0); }, {});
    const uint8_t questions[44] = {}; // the join granted: ten puzzles
    // Forty-four zero bytes on 10/531 grant the join with ten puzzles, per the comment, and the
    // event board shows over the plaza.
    plaza->session().onMessage(10 | (uint32_t(531) << 16), questions, sizeof questions);
    engine->step(2);
    ASSERT_TRUE(board->isVisible());
    const size_t before = game->getPopupCount();
    press(board->getExitButton());
    wait(0.5f);
    const std::string text = "你确实要[放弃本次活动] 吗？";
    PopupLayer* question = queuedWith(text);
    ASSERT_NE(question, nullptr) << "not in the main scene's queue";
    EXPECT_EQ(game->getPopupCount(), before + 1);
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(question, text)));
    // Yes gives up the event: the board hides and the queue's count goes back to what it was.
    press(question->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(game->getPopupCount(), before);
}

// A player without membership who picks a members' emoticon in the room is
// asked on the plaza's layer, above the room and the plaza's room menu, which
// stays beneath the question until it is answered; yes opens the store on
// its goods.
TEST_F(ScenePopupsTest, TheMembersEmoticonsLeadAPlayerWithoutMembershipToTheStore)
{
    RoomLayer* room = roomWithChat();
    ASSERT_NE(room, nullptr);
    PlazaLayer* plaza = game->getPlazaLayer();
    ui::Button* store = plaza->map().getRoomMenuButton(7);
    // The room menu's store button (index 7) must be shown first, so the covered click later
    // proves the question blocks it.
    ASSERT_TRUE(qptest::isShown(store)) << "the room menu's store button";
    press(room->chatView().getChatPanel()->getChildByName("ChatEmoticons"));
    PopupExpression* picker = nullptr;
    for (Node* child : room->getChildren())
        if (auto* found = dynamic_cast<PopupExpression*>(child)) picker = found;
    ASSERT_NE(picker, nullptr);
    Node* membersTab = nullptr;
    for (Node* child : picker->getChildren())
        if (dynamic_cast<ui::Button*>(child) && child->getTag() == 1) membersTab = child;
    press(membersTab);
    ASSERT_EQ(picker->getPage(), 1);
    // The click lands 36 points right of the grid's left edge at the design centre's height, on an
    // emoticon of the members' page.
    engine->click(picker->convertToWorldSpace(Vec2(PopupExpression::kGridLeft + 36, designCenterY)));
    engine->step(2);
    wait(0.5f);
    // The question is not placed in the room. It hangs on the plaza at z 1000, above the room and
    // the room menu.
    EXPECT_EQ(qptest::findLabel(room, PopupExpression::kMembershipQuestion), nullptr) << "not in the room";
    Label* question = qptest::findLabel(plaza, PopupExpression::kMembershipQuestion);
    ASSERT_NE(question, nullptr);
    PopupLayer* box = nullptr;
    for (Node* node = question; node && !box; node = node->getParent()) box = dynamic_cast<PopupLayer*>(node);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), plaza);
    EXPECT_EQ(box->getLocalZOrder(), 1000);
    EXPECT_TRUE(qptest::textDrawn(*engine, question));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, box, box->convertToWorldSpace(Vec2(designCenterX, designCenterY))));
    engine->screenshot("main_scene_members_emoticon_question");

    // The room menu lies beneath the question: its store button takes no click.
    const PlazaPanelId before = plaza->getCurrentPanel();
    // A click aimed at the store button where the question covers it must not change the panel or
    // open the store.
    engine->clickCovered(store);
    wait(0.5f);
    EXPECT_EQ(plaza->getCurrentPanel(), before);
    EXPECT_FALSE(plaza->getStorePanel()->isVisible());
    EXPECT_TRUE(qptest::textDrawn(*engine, question)) << "the question stays on top";
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, box, box->convertToWorldSpace(Vec2(designCenterX, designCenterY))));

    // Yes opens the store on its goods, not the bag, and closes the emoticon picker in the room.
    press(box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Store);
    EXPECT_TRUE(plaza->getStorePanel()->isVisible());
    EXPECT_FALSE(plaza->getStorePanel()->isBagShown());
    for (Node* child : room->getChildren())
        EXPECT_EQ(dynamic_cast<PopupExpression*>(child), nullptr) << "the picker closes";
}

} // namespace
