// The room screen's panels on the headless engine: the chat panel's widgets,
// its channels, unread marks and whisper notice; the user panel's paging by
// its slider, wheel, end button and bottom; the keys and the chat buttons
// reaching their handlers; the pairing popup's states; the match-preference
// popup with its two keys; and the two present requests on the wire of the
// loopback game server. The run writes screenshots.

#include "common/CSVParser.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "screens/room/FavoriteSettingPanel.h"
#include "screens/room/RatedGamePanel.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/server/PairingBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/TextListControl.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace roomtest {
namespace {

using Lines = std::vector<std::string>;

// Stand-ins for the atlas frames, in the colours of our art.
const std::pair<const char*, cocos2d::Color4B> kPanelFrames[] = {
    {"scale9_panel_bg2.png", {236, 222, 196, 255}}, {"scale9_panel_bg3.png", {240, 228, 204, 255}},
    {"scale9_panel_bg1.png", {246, 236, 214, 255}}, {"panel_bg2.png", {200, 180, 150, 255}},
    {"panel_hide.png", {122, 106, 90, 255}},        {"room_tag_normal.png", {233, 207, 152, 255}},
    {"room_tag_checked.png", {246, 168, 58, 255}},  {"room_play.png", {71, 168, 58, 255}},
    {"room_chat.png", {58, 127, 200, 255}},         {"room_user.png", {224, 123, 36, 255}},
    {"room_exit.png", {192, 57, 43, 255}},          {"room_whisper.png", {240, 192, 64, 255}},
    {"button_notice_flag.png", {230, 30, 30, 255}}, {"std_tag_normal.png", {233, 207, 152, 255}},
    {"std_tag_selected.png", {250, 236, 200, 255}}, {"chat_panel_bg.png", {250, 244, 232, 255}},
    {"scale9_text_bg1.png", {255, 253, 246, 255}},  {"chat_expression.png", {240, 200, 60, 255}},
    {"image_trumpet.png", {220, 120, 40, 255}},     {"std_btn_2x.png", {244, 214, 140, 255}},
    {"std_btn_4x.png", {244, 214, 140, 255}},       {"std_btn_4x_deep.png", {214, 170, 90, 255}},
    {"std_btn_8x_light.png", {250, 236, 200, 255}}, {"scale9_list_head.png", {214, 180, 130, 255}},
    {"slider_track.png", {160, 120, 80, 255}},      {"slider_ball.png", {240, 200, 60, 255}},
    {"slider_progress.png", {220, 160, 60, 255}},   {"to.png", {160, 100, 50, 255}},
    {"check_box_normal.png", {250, 244, 232, 255}}, {"check_box_cross.png", {200, 40, 30, 255}},
    {"panel_decorate2.png", {200, 150, 90, 255}},   {"title_bg2.png", {250, 226, 170, 255}},
    {"panel_close.png", {192, 57, 43, 255}},        {"std_button_close2.png", {192, 57, 43, 255}},
    {"auto_pairing_bg.png", {240, 226, 196, 255}},  {"black_stone.png", {20, 20, 20, 255}},
    {"white_stone.png", {250, 250, 250, 255}},      {"avatar_bg.png", {200, 180, 150, 255}},
    {"avatar_none.png", {160, 140, 120, 255}},      {"avatar_frame.png", {120, 80, 40, 255}},
};

// The room with the chat panel's and the pairing popup's handlers recorded.
class PanelRoom : public TestRoom {
public:
    // The pairing view is replaced in the constructor, before create() calls init(), so the room
    // starts with the recording PanelPairing in place of the default one.
    PanelRoom() { setPairingView(std::make_unique<PanelPairing>(*this)); }
    // Uses the engine's usual two-step creation: a failed allocation or init() yields nullptr, and
    // SetUp asserts on it. On success the room is autoreleased, so the scene it is added to holds
    // it.
    static PanelRoom* create()
    {
        auto* room = new (std::nothrow) PanelRoom();
        if (room && room->init()) {
            room->autorelease();
            return room;
        }
        delete room;
        return nullptr;
    }
    // Each override appends one text line to hooks instead of acting. Tests then compare the whole
    // sequence, for example a tab click as "sound 8".
    void onKeyReleased(int key) override { hooks.push_back("key " + std::to_string(key)); }
    void onSendPressed() override { hooks.push_back("send"); }
    void onEmoticonPressed() override { hooks.push_back("emoticon"); }
    void onLoudspeakerPressed() override { hooks.push_back("loudspeaker"); }
    void playSound(uint16_t index) override { hooks.push_back("sound " + std::to_string(index)); }

private:
    // Records the two pairing requests by name in place of sending them; PairingPopupStates
    // expects them in room->hooks in the order they were made.
    class PanelPairing : public Pairing {
    public:
        explicit PanelPairing(PanelRoom& room) : Pairing(room) {}
        void requestAutoPair() override { _hooks.push_back("requestAutoPair"); }
        void cancelAutoPair() override { _hooks.push_back("cancelAutoPair"); }
    };
};

class RoomPanels : public RoomTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the engine exists before any frame is registered or the
        // room is built.
        RoomTest::SetUp();
        // The frames are registered at 48 by 48 in the listed colours before the room is created,
        // so its sprites find them when they are built.
        for (const auto& [frame, colour] : kPanelFrames) qptest::addFrame(frame, 48, 48, colour);
        // The fixture's room, with the handlers of this test recorded.
        PanelRoom* made = PanelRoom::create();
        ASSERT_NE(made, nullptr);
        // The scene is kept so a test can put the room back into it after removing it.
        scene = showOfflineRoom(made);
        ASSERT_NE(room->chatView().getChatPanel(), nullptr);
        // Whatever building and showing the room recorded is dropped, so every test's expectations
        // start from an empty list.
        room->hooks.clear();
    }

    // Steps whole 0.04 s frames until the time has passed, plus two frames more. For 0.5 s this is
    // int(12.5) + 2 = 14 frames, or 0.56 s, so a slide of that length has finished.
    void slide(float seconds = 0.5f) { engine->step(int(seconds / 0.04f) + 2, 0.04f); }
    // The middle of the node's content, converted to world coordinates, which is where
    // engine->click presses.
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }
    // EXPECT rather than ASSERT: a missing label reports its text and returns nullptr without
    // ending the test, so callers check the result themselves.
    cocos2d::Label* label(cocos2d::Node* root, const char* text)
    {
        cocos2d::Label* found = qptest::findLabel(root, text);
        EXPECT_NE(found, nullptr) << text;
        return found;
    }

    cocos2d::Scene* scene = nullptr;
};

TEST_F(RoomPanels, ChatPanelShowsItsWidgetsAndSwitchesChannels)
{
    // Panel 1 is the chat panel. slide() lets it move fully into place before sizes and drawing
    // are checked.
    room->showSidePanel(1);
    slide();
    AboveLayer* panel = room->chatView().getChatPanel();
    EXPECT_EQ(panel->getContentSize().width, 480);
    // The hall channel is shown: its tab disabled, the whisper view and the
    // partner list hidden.
    EXPECT_EQ(room->session().chat().channel(), 1);
    // The tab of the shown channel is disabled and the other one stays clickable; channel 1 is the
    // hall and channel 5 the whisper channel.
    EXPECT_FALSE(room->chatView().getChannelTab(1)->isEnabled());
    EXPECT_TRUE(room->chatView().getChannelTab(5)->isEnabled());
    EXPECT_TRUE(room->chatView().getPublicChatView()->isVisible());
    EXPECT_FALSE(room->chatView().getWhisperView()->isVisible());
    EXPECT_FALSE(room->chatView().getWhisperList()->isVisible());
    EXPECT_EQ(room->chatView().getChatInput()->getMaxLength(), 62);

    // Every label must be both found and actually drawn on the rendered frame, not only present in
    // the tree.
    for (const char* text : {"大厅", "私聊", "发 送"}) {
        cocos2d::Label* shown = label(panel, text);
        ASSERT_NE(shown, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, shown)) << text;
    }
    // Checks that nothing else covers the node at its centre, as it would be seen on screen.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->chatView().getPublicChatView(),
                                       centreOf(room->chatView().getPublicChatView())));
    EXPECT_TRUE(
        qptest::visibleOnTopAt(*engine, room->chatView().getChatInput(), centreOf(room->chatView().getChatInput())));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
    EXPECT_FALSE(engine->screenshot("room_chat_contents_1280x720").empty());

    // The whisper tab by a click: the reverse, and its own badge goes.
    room->chatView().setChannelBadgeShown(5, true);
    room->chatView().setChannelBadgeShown(1, true);
    engine->click(centreOf(room->chatView().getChannelTab(5)));
    EXPECT_EQ(room->session().chat().channel(), 5);
    EXPECT_FALSE(room->chatView().getChannelTab(5)->isEnabled());
    EXPECT_TRUE(room->chatView().getChannelTab(1)->isEnabled());
    EXPECT_FALSE(room->chatView().getPublicChatView()->isVisible());
    EXPECT_TRUE(room->chatView().getWhisperView()->isVisible());
    EXPECT_TRUE(room->chatView().getWhisperList()->isVisible());
    EXPECT_FALSE(room->chatView().getChannelBadge(5)->isVisible());
    EXPECT_TRUE(room->chatView().getChannelBadge(1)->isVisible());
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->chatView().getChannelBadge(1),
                                       centreOf(room->chatView().getChannelBadge(1))));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->chatView().getWhisperList(),
                                       centreOf(room->chatView().getWhisperList())));
    EXPECT_FALSE(engine->screenshot("room_chat_whisper_1280x720").empty());
    // Returning to the hall clears the badge that was left on tab 1.
    engine->click(centreOf(room->chatView().getChannelTab(1)));
    EXPECT_EQ(room->session().chat().channel(), 1);
    EXPECT_FALSE(room->chatView().getChannelBadge(1)->isVisible());
    EXPECT_TRUE(room->chatView().getPublicChatView()->isVisible());
    // The two tab clicks each play sound 8; setting badges records nothing.
    EXPECT_EQ(room->hooks, (Lines{"sound 8", "sound 8"}));
}

TEST_F(RoomPanels, UnreadMarksAndTheWhisperNotice)
{
    room->chatView().setChatBadgeShown(true);
    room->chatView().setWhisperNoticeShown(true);
    engine->step();
    EXPECT_TRUE(
        qptest::visibleOnTopAt(*engine, room->chatView().getChatBadge(), centreOf(room->chatView().getChatBadge())));
    // The whisper notice is checked at this fixed screen point; the later click uses the same
    // point.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->getWhisperNotice(), cocos2d::Vec2(1230, 50)));
    EXPECT_FALSE(engine->screenshot("room_whisper_notice_1280x720").empty());

    // Opening the chat panel hides both marks.
    room->showSidePanel(1);
    EXPECT_FALSE(room->chatView().getChatBadge()->isVisible());
    EXPECT_FALSE(room->getWhisperNotice()->isVisible());
    slide();
    // Panel 0 closes the side panel; sliding it out leaves the hall in front before the notice is
    // clicked.
    room->showSidePanel(0);
    slide();

    // The notice: the hall in front, the chat panel on the whisper channel,
    // the tab bar away, the marks gone.
    room->chatView().setChatBadgeShown(true);
    room->chatView().setWhisperNoticeShown(true);
    // Clicking the notice opens the chat panel on the whisper channel and hides the tab bar.
    engine->click(cocos2d::Vec2(1230, 50));
    EXPECT_EQ(room->getShownPanel(), 1);
    EXPECT_EQ(room->session().chat().channel(), 5);
    EXPECT_FALSE(room->getWhisperNotice()->isVisible());
    EXPECT_FALSE(room->chatView().getChatBadge()->isVisible());
    EXPECT_FALSE(room->tableWindows().areTableTabsShown());
    EXPECT_FALSE(room->tableWindows().getRoomTab()->isEnabled());
    slide();
    // Once the slide ends, the chat panel rests at x 0.
    EXPECT_FLOAT_EQ(room->chatView().getChatPanel()->getPositionX(), 0);
    EXPECT_TRUE(room->chatView().getWhisperView()->isVisible());
}

// Every room button plays sound 8 before it acts: the four round buttons
// and the table list's end button, each clicked where it is drawn.
TEST_F(RoomPanels, TheRoundButtonsAndTheTableListsEndButtonPlaySoundEightFirst)
{
    // The first body byte is the table count. With 70 tables only the first 20 rows are built.
    deliver(2, 101, {70, 0, 2, 0, 3, 0, 0, 0, 0, 0}); // a free room of 70 tables
    room->hooks.clear();
    ASSERT_EQ(room->session().tables().builtRows(), 20);
    engine->step();

    // Quick join.
    engine->click(centreOf(room->getScreenButton(0)));
    // Quick join plays its sound before the room's quick-join handler is recorded.
    EXPECT_EQ(room->hooks, (Lines{"sound 8", "quickJoin 127"}));

    // The table list's end button: "to.png" at (1050, H/2 - 320) in the
    // table area at (100, 0); 20 more rows, the list at its bottom.
    room->hooks.clear();
    // Press point (1150, 40): the button's place in the table area, offset by the area's x of 100,
    // with a window height of 720. One press builds 20 more rows (40) and moves the slider to 100.
    engine->click(cocos2d::Vec2(100 + 1050, 720 / 2 - 320));
    EXPECT_EQ(room->hooks, (Lines{"sound 8"}));
    EXPECT_EQ(room->session().tables().builtRows(), 40);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 100);

    // Chat, then users (each panel closed again by its hide button).
    room->hooks.clear();
    engine->click(centreOf(room->getScreenButton(1)));
    EXPECT_EQ(room->hooks, (Lines{"sound 8"}));
    EXPECT_EQ(room->getShownPanel(), 1);
    slide();
    // The hide buttons are pressed at fixed screen points, one for each panel's width.
    engine->click(cocos2d::Vec2(490, 360)); // the chat panel's hide button
    EXPECT_EQ(room->getShownPanel(), 0);
    slide();
    room->hooks.clear();
    engine->click(centreOf(room->getScreenButton(2)));
    EXPECT_EQ(room->hooks, (Lines{"sound 8"}));
    EXPECT_EQ(room->getShownPanel(), 2);
    slide();
    engine->click(cocos2d::Vec2(610, 360)); // the user panel's hide button
    EXPECT_EQ(room->getShownPanel(), 0);
    slide();

    // Leave: the room goes, the plaza map comes back, the hall tab is disabled.
    room->tableWindows().getRoomTab()->setEnabled(true);
    room->hooks.clear();
    // host.calls is cleared so only the calls made by leaving are compared, in their order.
    host.calls.clear();
    engine->click(centreOf(room->getScreenButton(3)));
    ASSERT_FALSE(room->hooks.empty());
    EXPECT_EQ(room->hooks.front(), "sound 8");
    EXPECT_EQ(host.calls, (Lines{"plaza shown", "switchPanel 0", "pending action"}));
    EXPECT_FALSE(room->isVisible());
    EXPECT_FALSE(room->tableWindows().getRoomTab()->isEnabled());
}

TEST_F(RoomPanels, TheRoomKindDecidesWhichHallAreasShow)
{
    // One row for each room kind: whether the table area, the quick-join button and the pairing
    // node are visible.
    const struct {
        uint8_t kind;
        bool tables, quickJoin, pairing;
    } cases[] = {{1, false, false, true},
                 {2, false, false, true},
                 {3, true, true, false},
                 {6, true, false, false},
                 {4, true, true, false}};
    for (const auto& c : cases) {
        // A configuration with zero tables and the case's kind at body byte 4.
        deliver(2, 101, {0, 0, 2, 0, c.kind, 0, 0, 0, 0, 0});
        EXPECT_EQ(room->getTableArea()->isVisible(), c.tables) << int(c.kind);
        EXPECT_EQ(room->getScreenButton(0)->isVisible(), c.quickJoin) << int(c.kind);
        EXPECT_EQ(room->pairingView().getPairingNode()->isVisible(), c.pairing) << int(c.kind);
        // Hiding and showing again must not reset the areas the kind chose.
        room->show(false);
        room->show(true); // showing again keeps them
        EXPECT_EQ(room->getTableArea()->isVisible(), c.tables) << int(c.kind);
        EXPECT_EQ(room->pairingView().getPairingNode()->isVisible(), c.pairing) << int(c.kind);
    }
}

TEST_F(RoomPanels, ASlideCutShortByLeavingTheSceneIsOverOnReturn)
{
    room->showSidePanel(1);
    // Two frames in, the chat panel is still moving.
    engine->step(2, 0.04f);
    ASSERT_TRUE(room->isPanelMoving());
    // Removing the room stops its running actions, so the slide never reaches its end.
    room->removeFromParent(); // its actions stop with it
    scene->addChild(room);
    // Re-adding the room clears the moving state, so the next showSidePanel is not refused as a
    // slide in progress.
    EXPECT_FALSE(room->isPanelMoving());
    room->showSidePanel(2);
    slide();
    EXPECT_EQ(room->getShownPanel(), 2);
    EXPECT_FLOAT_EQ(room->userListView().getUserPanel()->getPositionX(), 0);
}

TEST_F(RoomPanels, WhisperPartnersAreChosenInTheRoomOnly)
{
    // Two partners are added at rows 0 and 1, with ids 501 and 502.
    WhisperUserListControl* partners = room->chatView().getWhisperList();
    for (uint32_t id : {501u, 502u}) {
        tagWhisperUserListItem partner{};
        partner.userId = id;
        partner.nickname[0] = u'甲';
        partners->addPartner(&partner);
    }
    // Before the logon, selecting a row leaves no partner chosen.
    room->chatView().onWhisperPartnerSelected(1); // not logged on yet
    EXPECT_EQ(room->session().chat().whisperPartner(), 0u);
    // An empty 1/102 ends the logon and puts the room in kInStageInRoom.
    deliver(1, 102, {});
    ASSERT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    // The logon names the room beside the hall tab.
    EXPECT_EQ(room->getRoomTitleLabel()->getString(), "自选场 - 新手一区");
    engine->step();
    EXPECT_TRUE(qptest::textDrawn(*engine, room->getRoomTitleLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, room->getRoomTitleLabel()));
    // The row index is zero-based: row 1 is the second partner added, 502.
    room->chatView().onWhisperPartnerSelected(1);
    EXPECT_EQ(room->session().chat().whisperPartner(), 502u);
    // The chosen partner's row is marked (its button disabled).
    auto* marked = partners->getItems().at(1)->getChildByName("BackgroundButton");
    ASSERT_NE(marked, nullptr);
    EXPECT_FALSE(static_cast<cocos2d::ui::Widget*>(marked)->isEnabled());
    // Row 2 does not exist, so the partner chosen earlier stays.
    room->chatView().onWhisperPartnerSelected(2); // no such row
    EXPECT_EQ(room->session().chat().whisperPartner(), 502u);

    // Clearing empties the views and the partners and hides every mark.
    room->chatView().getPublicChatView()->addSystemMessage(u"欢迎");
    room->chatView().setChatBadgeShown(true);
    room->chatView().setChannelBadgeShown(5, true);
    room->chatView().setWhisperNoticeShown(true);
    // Clearing empties both views and the partner list, hides every mark and goes back to the
    // public view.
    room->chatView().clearChatPanel();
    EXPECT_TRUE(room->chatView().getPublicChatView()->getItems().empty());
    EXPECT_TRUE(room->chatView().getPublicChatView()->isVisible());
    EXPECT_FALSE(room->chatView().getWhisperView()->isVisible());
    EXPECT_EQ(partners->getItemCount(), 0);
    EXPECT_FALSE(room->chatView().getChatBadge()->isVisible());
    EXPECT_FALSE(room->chatView().getChannelBadge(5)->isVisible());
    EXPECT_FALSE(room->getWhisperNotice()->isVisible());
}

TEST_F(RoomPanels, UserListPagesBySliderWheelEndButtonAndBottom)
{
    UserListControl* list = room->userListView().getUserList();
    // 70 users are added through the user manager; the room's listener puts each one in the list,
    // and only the first 20 rows are built.
    for (uint32_t id = 1; id <= 70; ++id) {
        const tagUserData record = userRecord(2000 + id, 1);
        room->getUserManager().AddOrUpdateUser(&record); // the room's sink lists him
    }
    ASSERT_EQ(list->builtRowCount, 20);
    room->showSidePanel(2);
    slide();
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->userListView().getUserSlider(),
                                       centreOf(room->userListView().getUserSlider())));
    EXPECT_FALSE(engine->screenshot("room_user_paging_1280x720").empty());

    // Each step acts once, then checks how many rows are built and the slider percent, reporting
    // the step's name on failure.
    struct Step {
        const char* what;
        std::function<void()> act;
        int rows;
        int percent;
    };
    // A load adds 20 rows, up to the 70 users: 20, 40, 60, 70. A second bottom in the same second
    // loads nothing. clockSeconds is advanced by 2, through the comma operator, before the third
    // bottom, so that one loads again.
    const Step steps[] = {
        {"bottom", [&] { room->userListView().onUserListReachedEnd(); }, 40, 50},
        {"bottom again in the same second", [&] { room->userListView().onUserListReachedEnd(); }, 40, 50},
        {"bottom two seconds later", [&] { clockSeconds += 2, room->userListView().onUserListReachedEnd(); }, 60, 66},
        {"small wheel", [&] { room->tableListView().onListScrolled(0.5f); }, 60, 66},
        {"wheel down loads", [&] { room->tableListView().onListScrolled(1.0f); }, 70, 85},
        {"end button with every row built", [&] { room->userListView().onUserListEndButton(); }, 70, 85},
        {"wheel down moves", [&] { room->tableListView().onListScrolled(1.0f); }, 70, 100},
        {"wheel up", [&] { room->tableListView().onListScrolled(-1.0f); }, 70, 80},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(list->builtRowCount, step.rows) << step.what;
        EXPECT_EQ(room->userListView().getUserSlider()->getPercent(), step.percent) << step.what;
    }
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 0); // the table list was not paged

    // The end button by a click loads the rest and goes to the bottom.
    const tagUserData record = userRecord(3001, 1);
    room->getUserManager().AddOrUpdateUser(&record);
    cocos2d::Node* end = nullptr;
    // The end button is found as the user panel's Button child at x 545, other than the slider.
    for (cocos2d::Node* child : room->userListView().getUserPanel()->getChildren())
        if (child != room->userListView().getUserSlider() && dynamic_cast<cocos2d::ui::Button*>(child) &&
            child->getPositionX() == 545)
            end = child;
    ASSERT_NE(end, nullptr);
    engine->click(centreOf(end));
    // The click builds the remaining row (71) and puts the slider at 100.
    EXPECT_EQ(list->builtRowCount, 71);
    EXPECT_EQ(room->userListView().getUserSlider()->getPercent(), 100);
}

TEST_F(RoomPanels, KeysAndChatButtonsReachTheirHandlers)
{
    // Return reaches onKeyReleased as code 164. No sound is played for a key.
    engine->tapKey(SDLK_RETURN);
    EXPECT_EQ(room->hooks, (Lines{"key 164"}));
    room->hooks.clear();
    room->showSidePanel(1);
    slide();
    // The button is found through its title label's parent, so the press lands on the button
    // itself.
    for (const char* frame : {"发 送"}) {
        cocos2d::Label* title = label(room->chatView().getChatPanel(), frame);
        ASSERT_NE(title, nullptr);
        engine->click(centreOf(title->getParent()));
    }
    // Both buttons are anchored on their right edge, so their centres are 24 (half of 48) left of
    // x 290 and x 350.
    engine->click(cocos2d::Vec2(290 - 24, 50)); // the emoticon button, right-anchored
    engine->click(cocos2d::Vec2(350 - 24, 50)); // the loudspeaker button
    // Each chat button plays sound 8 before its own handler, in the order the buttons were
    // clicked.
    EXPECT_EQ(room->hooks, (Lines{"sound 8", "send", "sound 8", "emoticon", "sound 8", "loudspeaker"}));

    // A hidden room hears no keys.
    room->hooks.clear();
    // Once the room is hidden, a key reaches no handler at all.
    room->show(false);
    engine->tapKey(SDLK_RETURN);
    EXPECT_TRUE(room->hooks.empty());
}

TEST_F(RoomPanels, PairingPopupStates)
{
    RatedGamePanel* popup = room->pairingView().getRatedGamePanel();
    ASSERT_NE(popup, nullptr);
    // The popup is a child of the room at z 90. It stays hidden and unbuilt until its first show.
    EXPECT_EQ(popup->getParent(), room);
    EXPECT_EQ(popup->getLocalZOrder(), 90);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->isBuilt());
    ASSERT_NE(room->pairingView().getPairingNode(), nullptr);
    // Before any configuration the kind is 0, and the pairing node is visible.
    EXPECT_TRUE(room->pairingView().getPairingNode()->isVisible()); // kind 0 until the configuration
    EXPECT_EQ(room->pairingView().getFavoriteSettingPanel()->getParent(), room->pairingView().getPairingNode());

    popup->show(true);
    EXPECT_EQ(popup->getTextLabel()->getString(), "自动为您匹配水平相近的对手。");
    EXPECT_EQ(popup->getMainButton()->getTitleText(), "对  弈");
    EXPECT_TRUE(popup->getCloseButton()->isVisible());
    engine->step();
    EXPECT_TRUE(qptest::textDrawn(*engine, popup->getTextLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, popup));

    popup->startPairing();
    // The second startPairing while pairing sends no second request; only one requestAutoPair is
    // recorded.
    popup->startPairing(); // already pairing: no second request
    EXPECT_EQ(room->hooks, (Lines{"requestAutoPair"}));
    EXPECT_EQ(popup->getTextLabel()->getString(), "正在匹配对手...");
    EXPECT_EQ(popup->getMainButton()->getTitleText(), "取  消");
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    EXPECT_TRUE(popup->getStoneGroup()->isVisible());
    // 25 frames of 0.04 s make one second, which turns the stones 90 degrees, within 4 degrees.
    engine->step(25, 0.04f); // one second: a quarter turn
    EXPECT_NEAR(popup->getStoneGroup()->getRotation(), 90, 4);
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, popup->getMainButton(), centreOf(popup->getMainButton())));
    EXPECT_FALSE(engine->screenshot("room_pairing_popup_1280x720").empty());

    // Cancelling hides it; the main button of the idle popup pairs again.
    room->hooks.clear();
    // While pairing, the main button cancels and hides the popup.
    engine->click(centreOf(popup->getMainButton()));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->isPairing());
    popup->show(true);
    // On an idle popup the same button starts pairing again.
    engine->click(centreOf(popup->getMainButton()));
    EXPECT_TRUE(popup->isPairing());
    EXPECT_EQ(room->hooks, (Lines{"cancelAutoPair", "requestAutoPair"}));

    // The logon's end: idle, stones hidden, still shown.
    deliver(1, 102, {});
    EXPECT_FALSE(popup->isPairing());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->getStoneGroup()->isVisible());
    EXPECT_TRUE(popup->getCloseButton()->isVisible());
    // The close button of the idle popup.
    engine->click(centreOf(popup->getCloseButton()));
    EXPECT_FALSE(popup->isVisible());

    // Pairing hours closed (3/14) end a pairing and hide the popup.
    popup->show(true);
    popup->startPairing();
    EXPECT_TRUE(popup->getStoneGroup()->isVisible());
    // The empty 3/14 message ends the pairing and hides the popup.
    deliver(3, 14, {});
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->isPairing());
    EXPECT_FALSE(popup->getStoneGroup()->isVisible());
}

// The pairing view of the arena with twelve recommended games, scrolled
// to its last card, and the pairing popup with its turning stones and their
// particles. Screenshots.
TEST_F(RoomPanels, PairingViewWithRecommendedGamesAndTheTurningStones)
{
    // Our art's stand-ins: the card, the pictures and a soft particle dot.
    const std::pair<const char*, cocos2d::Color4B> frames[] = {
        {"auto_pair_room_bg.png", {226, 204, 160, 255}}, {"players.png", {120, 90, 60, 255}},
        {"avatar_boy_1.png", {90, 140, 200, 255}},       {"avatar_girl_1.png", {220, 120, 150, 255}},
        {"avatar_frame_vip2.png", {230, 180, 40, 255}},
    };
    for (const auto& [frame, colour] : frames) qptest::addFrame(frame, 48, 48, colour);
    // The recommended-game card frame is 500 by 112, not 48 by 48, so the cards take their full
    // size.
    qptest::addFrame("room_recommend_game.png", 500, 112, cocos2d::Color4B(250, 238, 214, 255));
    // A 32 by 32 RGBA white dot whose alpha falls off linearly with distance from (15.5, 15.5)
    // over a radius of 16. A centre pixel is 0.707 away, giving alpha int(255 * 0.956) = 243. The
    // corner (0, 0) is 21.9 away, which clamps d to 1 and gives alpha 0.
    std::vector<unsigned char> dot(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::min(1.0f, std::hypot(x - 15.5f, y - 15.5f) / 16);
            unsigned char* px = &dot[size_t(y * 32 + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<unsigned char>(255 * (1 - d));
        }
    cocos2d::Image dotImage;
    ASSERT_TRUE(dotImage.initWithRawData(dot.data(), ssize_t(dot.size()), 32, 32, 8));
    // The dot is saved as particle_fire.png in the run's folder, and that folder is put first on
    // the search path so the particle systems load it as their texture.
    ASSERT_TRUE(dotImage.saveToFile(folder.path() + "/particle_fire.png", false));
    cocos2d::FileUtils::getInstance()->addSearchPath(folder.path() + "/", true);

    // Kind 1, whose pairing view holds the recommended games.
    deliver(2, 101, {0, 0, 2, 0, 1, 0, 0, 0, 0, 0}); // the arena
    ASSERT_NE(room->pairingView().getRecommendedView(), nullptr);
    // The twelve records go one after another into a single 10/2 body.
    Bytes twelve;
    for (uint16_t table = 0; table < 12; ++table) {
        PairingBehaviours::RecommendedGameFields game;
        game.tableId = table;
        game.nicknames[0] = u"棋手" + toWideString(std::to_string(table * 2 + 1));
        game.nicknames[1] = u"棋手" + toWideString(std::to_string(table * 2 + 2));
        game.faceIds[0] = 1;
        game.faceIds[1] = 7;
        game.memberLevels[1] = 2;
        // Watcher counts go 0, 3, 6 and so on, and the bet stage cycles through 0, 1 and 2.
        game.watchers = uint16_t(table * 3);
        game.betStage = uint8_t(table % 3);
        const Bytes record = PairingBehaviours::recommendedGame(game);
        twelve.insert(twelve.end(), record.begin(), record.end());
    }
    deliver(10, 2, twelve);
    const auto entries = room->pairingView().getRecommendedGames().entries();
    ASSERT_EQ(entries.size(), 12u);
    engine->step();
    cocos2d::Node* first = entries.front().card;
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, first, centreOf(first)));
    // Each card names its labels Player0, Player1 and BetStatus.
    for (const char* name : {"Player0", "Player1", "BetStatus"})
        EXPECT_TRUE(qptest::textDrawn(*engine, static_cast<cocos2d::Label*>(first->getChildByName(name)))) << name;
    EXPECT_TRUE(qptest::textDrawn(*engine, room->pairingView().getRuleLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, room->pairingView().getPairingNode()));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->pairingView().getPairingStartButton(),
                                       centreOf(room->pairingView().getPairingStartButton())));
    EXPECT_FALSE(engine->screenshot("room_pairing_view_1280x720").empty());

    // The twelfth card is out of sight until the view is scrolled down.
    cocos2d::Node* last = entries.back().card;
    // The list is jumped straight to its end, with no scroll animation, so one step is enough to
    // draw the last card.
    room->pairingView().getRecommendedView()->jumpToBottom();
    engine->step();
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, last, centreOf(last)));
    EXPECT_TRUE(qptest::textDrawn(*engine, static_cast<cocos2d::Label*>(last->getChildByName("Player1"))));

    // The popup pairing: the stones turn with their particles.
    RatedGamePanel* popup = room->pairingView().getRatedGamePanel();
    popup->show(true);
    popup->startPairing();
    engine->step(25, 0.04f);
    int emitting = 0;
    // Only ParticleSystem children count. Each of them must have loaded the dot texture, and after
    // one second exactly two are emitting.
    for (cocos2d::Node* child : popup->getStoneGroup()->getChildren()) {
        auto* effect = dynamic_cast<cocos2d::ParticleSystem*>(child);
        if (!effect) continue;
        EXPECT_NE(effect->getTexture(), nullptr);
        if (effect->getParticleCount() > 0) ++emitting;
    }
    EXPECT_EQ(emitting, 2);
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, popup->getMainButton(), centreOf(popup->getMainButton())));
    EXPECT_FALSE(engine->screenshot("room_pairing_stones_1280x720").empty());
}

// ---- the match-preference popup ----

class FavoritePanel : public RoomPanels {
protected:
    void SetUp() override
    {
        RoomPanels::SetUp();
        // The panel is a child of the pairing node (see PairingPopupStates), so the node is made
        // visible for the panel to be drawn.
        panel = room->pairingView().getFavoriteSettingPanel();
        ASSERT_NE(panel, nullptr);
        room->pairingView().getPairingNode()->setVisible(true); // the pairing rooms show it
    }
    // An empty room of the given kind, delivered as a configuration message.
    void enterKind(uint8_t kind) { deliver(2, 101, {0, 0, 2, 0, kind, 0, 0, 0, 0, 0}); }
    // -1 stands for a missing key, since the panel itself writes only 1 to 3 or keeps what is
    // stored.
    static int stored(const char* key) { return cocos2d::UserDefault::getInstance()->getIntegerForKey(key, -1); }
    static void store(const char* key, int value) { cocos2d::UserDefault::getInstance()->setIntegerForKey(key, value); }
    // The 1-based number of the first selected rule box, or 0 when none is selected; selectedWager
    // counts the same way.
    int selectedRule()
    {
        for (int i = 0; i < 3; ++i)
            if (panel->getRuleBox(i)->isSelected()) return i + 1;
        return 0;
    }
    int selectedWager()
    {
        for (int i = 0; i < 3; ++i)
            if (panel->getWagerBox(i)->isSelected()) return i + 1;
        return 0;
    }
    // An enciphered introduction table of that room kind with n data rows.
    void writeRules(int kind, int rows)
    {
        // A header plus rows of type 3, each with an empty title and a numbered content. The file
        // for kind k is read as introduction_k.csv.
        std::string text = "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n";
        for (int i = 0; i < rows; ++i) text += "3,0,0,,规则第" + std::to_string(i + 1) + "条,\r\n";
        size_t length = 0;
        // The enciphered buffer comes from malloc with its size in length, and is released with
        // std::free once it is written.
        unsigned char* sealed = xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                             KeySettings::getInstance()->getDataFileKey(), &length);
        ASSERT_NE(sealed, nullptr);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the search path is added.
        std::ofstream(folder.path() + "/introduction_" + std::to_string(kind) + ".csv", std::ios::binary)
            .write(reinterpret_cast<const char*>(sealed), std::streamsize(length));
        std::free(sealed);
        cocos2d::FileUtils::getInstance()->addSearchPath(folder.path() + "/", true);
    }

    FavoriteSettingPanel* panel = nullptr;
};

TEST_F(FavoritePanel, WealthRoomWritesMissingKeysAndBoxesActAsRadioGroups)
{
    // Kind 2 shows both columns. A show finds both keys missing and writes 1 to each of them.
    enterKind(2);
    panel->show(true);
    EXPECT_EQ(stored("FavoriteRule"), 1);
    EXPECT_EQ(stored("FavoriteWager"), 1);
    EXPECT_EQ(selectedRule(), 1);
    EXPECT_EQ(selectedWager(), 1);
    EXPECT_FLOAT_EQ(panel->getRuleBox(0)->getPositionX(), 380);
    EXPECT_FLOAT_EQ(panel->getWagerLabel(2)->getPositionX(), 730);
    // The rule boxes are placed relative to the panel's bottom, so the offset holds at any window
    // height.
    EXPECT_FLOAT_EQ(panel->getRuleBox(2)->getPositionY(), panel->panelBottom() + 210);
    engine->step();
    for (const char* text : {"匹配喜好设置", "无禁有禁都玩", "每局注额2000银两", "玩法说明"}) {
        cocos2d::Label* shown = label(panel, text);
        ASSERT_NE(shown, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, shown)) << text;
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
    EXPECT_FALSE(engine->screenshot("room_favorite_setting_1280x720").empty());

    // Touching a box selects it alone and writes its value; the touched
    // selected box stays selected.
    engine->click(centreOf(panel->getWagerBox(2)));
    EXPECT_EQ(selectedWager(), 3);
    EXPECT_EQ(stored("FavoriteWager"), 3);
    engine->click(centreOf(panel->getRuleBox(1)));
    // Touching the already selected box keeps it selected instead of clearing it.
    engine->click(centreOf(panel->getRuleBox(1)));
    EXPECT_EQ(selectedRule(), 2);
    EXPECT_TRUE(panel->getRuleBox(1)->isSelected());
    EXPECT_EQ(stored("FavoriteRule"), 2);
    // A touch ending outside the frame closes it, as the close button does.
    engine->click(cocos2d::Vec2(100, 100));
    EXPECT_FALSE(panel->isVisible());
    panel->show(true);
    // The close button; a show afterwards reads the store again.
    engine->click(centreOf(panel->getChildByTag(FavoriteSettingPanel::kCloseTag)));
    EXPECT_FALSE(panel->isVisible());
    // Each show reads the stored values again, so a value written while the panel is hidden is
    // selected on the next show.
    store("FavoriteRule", 3);
    panel->show(true);
    EXPECT_EQ(selectedRule(), 3);
}

TEST_F(FavoritePanel, ArenaUnknownValuesAndAHiddenRoom)
{
    // A hidden room: the panel is built and nothing of it changes.
    room->show(false);
    enterKind(1);
    // The room's preference labels wrote both keys back as 1; the panel's
    // own reading is what counts here.
    cocos2d::UserDefault::getInstance()->deleteValueForKey("FavoriteRule");
    cocos2d::UserDefault::getInstance()->deleteValueForKey("FavoriteWager");
    panel->show(true);
    // In a hidden room, show writes nothing back and selects no box.
    EXPECT_EQ(stored("FavoriteRule"), -1);
    EXPECT_EQ(selectedRule(), 0);

    // The arena: no stake column, FavoriteWager untouched; 7 selects nothing
    // and stays.
    room->show(true);
    // A value of 7 is outside 1 to 3. It is kept in the store and selects no box.
    store("FavoriteRule", 7);
    panel->show(true);
    EXPECT_EQ(stored("FavoriteRule"), 7);
    EXPECT_EQ(selectedRule(), 0);
    EXPECT_EQ(stored("FavoriteWager"), -1);
    // In the arena the rule column moves to x 500, and the wager boxes and labels are placed far
    // off to the right at x 68000 and 75000.
    EXPECT_FLOAT_EQ(panel->getRuleBox(0)->getPositionX(), 500);
    EXPECT_FLOAT_EQ(panel->getRuleLabel(0)->getPositionX(), 570);
    EXPECT_FLOAT_EQ(panel->getWagerBox(0)->getPositionX(), 68000);
    EXPECT_FLOAT_EQ(panel->getWagerLabel(0)->getPositionX(), 75000);
}

TEST_F(FavoritePanel, RulesViewLoadsTheKindsTableEachTime)
{
    // Kind 1 has a 3-row table and kind 2 a 5-row table, so the counts show which file was read.
    writeRules(1, 3);
    writeRules(2, 5);
    enterKind(1);
    panel->show(true);
    EXPECT_FALSE(panel->getRulesList()->isVisible());
    // The rules button toggles the list and switches the button's title.
    panel->onRulesButton();
    EXPECT_TRUE(panel->isRulesShown());
    EXPECT_EQ(panel->getRulesButton()->getTitleText(), "收  起");
    EXPECT_TRUE(panel->getRulesList()->isVisible());
    EXPECT_EQ(panel->getRulesList()->getItemCount(), 3);
    engine->step();
    // The rules lie over the boxes, on their backing.
    cocos2d::Label* first = label(panel, "规则第1条");
    // Whether the label is drawn is checked only when it was found; label() has already reported
    // it missing.
    if (first) {
        EXPECT_TRUE(qptest::textDrawn(*engine, first));
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
    EXPECT_FALSE(engine->screenshot("room_favorite_rules_1280x720").empty());
    panel->onRulesButton();
    EXPECT_EQ(panel->getRulesButton()->getTitleText(), "玩法说明");
    EXPECT_FALSE(panel->getRulesList()->isVisible());
    // Each toggle reloads the table from the file, so the count stays 3 rather than growing.
    EXPECT_EQ(panel->getRulesList()->getItemCount(), 3); // reloaded, not doubled
    // Another kind reads its own table; a show closes the rules view.
    enterKind(2);
    // After the kind changes, the next opening reads the kind-2 file with its 5 rows.
    panel->onRulesButton();
    EXPECT_EQ(panel->getRulesList()->getItemCount(), 5);
    // A show closes the rules view and hides its list.
    panel->show(true);
    EXPECT_FALSE(panel->isRulesShown());
    EXPECT_FALSE(panel->getRulesList()->isVisible());
}

class RoomPanelsTall : public FavoritePanel {
protected:
    // The window size is set in the constructor because Google Test runs it before SetUp, which
    // creates the window at this size.
    RoomPanelsTall()
    {
        windowWidth = 1200;
        windowHeight = 900;
    }
};

TEST_F(RoomPanelsTall, ChatPanelAndPreferencesAt1200x900)
{
    room->showSidePanel(1);
    slide();
    // At 1200 by 900 the chat panel rests at y 90.
    EXPECT_FLOAT_EQ(room->chatView().getChatPanel()->getPositionY(), 90);
    cocos2d::Label* send = label(room->chatView().getChatPanel(), "发 送");
    if (send) {
        EXPECT_TRUE(qptest::textDrawn(*engine, send));
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, room->chatView().getChatPanel()));
    EXPECT_FALSE(engine->screenshot("room_chat_contents_1200x900").empty());
    room->showSidePanel(0);
    slide();

    enterKind(2);
    panel->show(true);
    engine->step();
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
    EXPECT_FALSE(engine->screenshot("room_favorite_setting_1200x900").empty());
}

// ---- the present requests on the wire ----

class PresentRequests : public RoomTest {
protected:
    void TearDown() override
    {
        // The room is torn down first, while the server is still up to see its connection close.
        RoomTest::TearDown();
        server.stop();
    }
    TestServer server;
};

TEST_F(PresentRequests, TheQueryGoesOutOnTheRoomConnection)
{
    ASSERT_TRUE(server.isRunning());
    // The room connects to the loopback server, and its logon (1/1) is awaited before the server
    // replies.
    enter(server.port(), 3);
    ASSERT_TRUE(server.waitForMessage(1, 1));
    // An 8-byte zero 1/100 followed by an empty 1/102 complete the logon; settle() runs the engine
    // until the room reaches kStageInRoom.
    server.send(1, 100, Bytes(8, 0));
    server.send(1, 102);
    ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
    // The room sends one empty 3/120 by itself once the logon is over.
    ASSERT_TRUE(server.waitForMessage(3, 120)); // after the logon
    // The plaza's way in.
    IGameRoom* plazaSide = room;
    // Through the IGameRoom interface, as the plaza calls it, the room sends a second 3/120; the
    // wait is for the second one.
    plazaSide->queryOnlinePresent();
    ASSERT_TRUE(server.waitForMessage(3, 120, 2));
    // The transcript lists each message in order with its direction, main/sub and body length in
    // bytes.
    EXPECT_EQ(server.transcript(),
              (Lines{"C>S 1/1 (145)", "S>C 1/100 (8)", "S>C 1/102 (0)", "C>S 3/120 (0)", "C>S 3/120 (0)"}));
    // Claims need the present panel's current present: the main scene's test covers them.
}

} // namespace
} // namespace roomtest
