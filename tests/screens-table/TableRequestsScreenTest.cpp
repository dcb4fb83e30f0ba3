// The game requests on the table screen through the harness: the command
// buttons' confirmations and number dialogs, and the rule options popup in a
// free room, a user-match room and a four-player room, with OK sending Ready
// and Cancel only hiding. Writes screenshots of the popup.

#include "tests/screens-table/TableMovesFixture.h"
#include "tests/screens-table/TableScreenFrames.h"

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "game/board/ChessBoard.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableLayer.h"
#include "tests/game-board/BoardFrames.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MenuPlacement.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/PlateFace.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/StartupArt.h"
#include "tests/support/TestFrames.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/IPopupQueue.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tabletest {
namespace {

using cocos2d::Color4B;
using cocos2d::Vec2;

const ScreenFrame kRequestFrames[] = {
    {"scale9_bg1.png", 64, 64, Color4B(246, 230, 200, 255)},
    {"title_bg2.png", 360, 60, Color4B(240, 200, 140, 255)},
    {"std_btn_6x.png", 300, 60, Color4B(244, 210, 122, 255)},
    {"std_btn_8x.png", 380, 60, Color4B(244, 210, 122, 255)},
    {"std_button_help.png", 60, 60, Color4B(58, 127, 200, 255)},
    {"check_box_normal.png", 40, 40, Color4B(255, 250, 236, 255)},
    {"check_box_cross.png", 40, 40, Color4B(200, 60, 30, 255)},
    {"std_button_yes.png", 150, 70, Color4B(71, 168, 58, 255)},
    {"std_button_yes_selected.png", 150, 70, Color4B(51, 128, 38, 255)},
    {"std_button_no.png", 150, 70, Color4B(208, 69, 42, 255)},
    {"std_button_no_selected.png", 150, 70, Color4B(168, 49, 22, 255)},
    {"scale9_text_bg3.png", 64, 48, Color4B(244, 210, 122, 255)},
    {"button_increase.png", 50, 50, Color4B(122, 62, 18, 255)},
    {"button_decrease.png", 50, 50, Color4B(122, 62, 18, 255)},
    {"popup_menu_bg.png", 64, 64, Color4B(236, 214, 170, 255)},
    {"menu_item_3x_normal.png", 240, 60, Color4B(244, 210, 122, 255)},
    {"menu_item_3x_selected.png", 240, 60, Color4B(217, 130, 43, 255)},
};

// A room whose kind, server kind and seating the test chooses.
class RequestScreenRoom : public FakeRoom {
public:
    bool isSeatedAtTable(uint16_t tableId) const override { return tableId == seatedTable; }
    void showRatedGamePanel() override { ++ratedPanels; }
    // As the room does: the window leaves the screen.
    void closeTable(uint16_t tableId) override
    {
        FakeRoom::closeTable(tableId);
        if (window) window->removeFromParent();
    }
    cocos2d::Node* window = nullptr;
    uint16_t seatedTable = 0xFFFF;
    int ratedPanels = 0;
};

class TableRequestsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyDesignSpace(1280, 720);
        engine = std::make_unique<qptest::EngineHarness>(1280, 720, float(kDesignWidth), float(designHeight));
        ASSERT_TRUE(folder.ok());
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        boardtest::registerBoardFrames();
        registerTableScreenFrames();
        for (const ScreenFrame& f : kRequestFrames) qptest::addFrame(f.name, f.w, f.h, f.colour);
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }
    void TearDown() override
    {
        engine->step(1);
        // Frames the test never painted must be in the program's sheets.
        qptest::expectShippedFrames(missingFrames, QP_BUILT_RESOURCES, {"room"});
        engine.reset();
        cocos2d::UserDefault::destroyInstance();
    }

    // A window of table 2 with the own user seated at chair 0 and, when
    // given, other users in other chairs.
    TableLayer* open(uint16_t kind, uint16_t serverKind = 3, std::initializer_list<uint16_t> others = {})
    {
        room.kind = kind;
        room.server.serverKind = serverKind;
        room.seatedTable = kTable;
        layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        ITableWindow* window = layer;
        window->setRoom(&room);
        window->setTableId(kTable);
        window->setRoomRules(ruleSettingsDefaultBlock());
        scene->addChild(layer, 4);
        engine->step();
        deliver(3, 102, tableInfo(kOwnId));
        UserFields own;
        own.userId = kOwnId;
        own.table = kTable;
        own.chair = 0;
        own.status = 2;
        deliver(4, 100, userRecord(own, item(10, utf16(u"甲"))));
        uint32_t id = 900;
        for (uint16_t chair : others) {
            UserFields other = own;
            other.userId = id++;
            other.chair = chair;
            deliver(4, 100, userRecord(other, item(10, utf16(u"乙"))));
        }
        deliver(3, 104, {});
        layer->controlsView().resetCommandButtonsForSeat();
        room.sent.clear();
        return layer;
    }
    void deliver(uint16_t main, uint16_t sub, const Bytes& body)
    {
        ASSERT_TRUE(static_cast<ITableWindow*>(layer)->onRoomMessage(
            kTable, main, sub, body.empty() ? nullptr : body.data(), body.size()));
    }
    static Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void openPlayPanel()
    {
        engine->click(centreOf(layer->playButton()));
        engine->step(12, 0.04f);
    }
    template <typename Popup>
    Popup* openPopup() const
    {
        for (cocos2d::Node* child : layer->getChildren())
            if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
        return nullptr;
    }
    // Taps a popup's button by its result code once the popup has opened.
    void tapPopupButton(PopupLayer* popup, int tag)
    {
        engine->step(25);
        cocos2d::Node* item = popup->getButtonMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr);
        engine->click(centreOf(item));
        engine->step(2);
    }
    // A game of eight stones under way, nothing sent yet, the play panel open.
    void playEightStonesWithThePlayPanelOpen()
    {
        RuleFields fields;
        deliver(1, 2, wrap(200, 100, gameStart(fields, kTable)));
        deliver(1, 2, wrap(200, 119, stonesList(8, kTable)));
        room.sent.clear();
        openPlayPanel();
    }
    // Presses the command (悔棋, 开始, ...), shown and enabled, where the play panel draws it.
    void pressCommand(TableButton command)
    {
        openPlayPanel();
        cocos2d::ui::Button* button = layer->commandButton(command);
        ASSERT_TRUE(qptest::isShown(button));
        ASSERT_TRUE(button->isEnabled());
        engine->click(centreOf(button));
        engine->step(2);
    }
    RuleOptionPanel* panel() const { return layer->ruleOptionPanel(); }
    std::string title(cocos2d::ui::Button* button) const { return button->getTitleText(); }

    static constexpr uint16_t kTable = 2;
    qptest::MissingFrameCheck missingFrames;
    std::unique_ptr<qptest::EngineHarness> engine;
    qptest::ScratchFolder folder;
    cocos2d::Scene* scene = nullptr;
    RequestScreenRoom room;
    TableLayer* layer = nullptr;
};

TEST_F(TableRequestsScreen, StartShowsTheRulePanelInAFreeRoomAndOkSendsReady)
{
    open(3);
    openPlayPanel();
    engine->click(centreOf(layer->commandButton(TableButton::Start)));
    engine->step(2);
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(title(panel()->modeButton()), "自选模式");
    EXPECT_EQ(title(panel()->ruleButton()), "三手交换五手多打规则");
    EXPECT_EQ(title(panel()->mainTimeButton()), "主时限30分钟");
    EXPECT_TRUE(panel()->timeBox(2)->isSelected());
    EXPECT_FALSE(panel()->byoyomiButton()->isEnabled());
    EXPECT_FALSE(panel()->optionBox(0)->isVisible());
    EXPECT_TRUE(panel()->optionBox(1)->isVisible());
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel()->okButton(), centreOf(panel()->okButton())));
    EXPECT_TRUE(qptest::textDrawn(*engine, panel()->modeButton()->getTitleRenderer()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel()));
    EXPECT_FALSE(engine->screenshot("table_rule_panel_free_room").empty());

    // Help opens the rule's page.
    std::vector<int> pages;
    layer->setHelpOpener([&pages](int page) { pages.push_back(page); });
    engine->click(centreOf(panel()->helpButton()));
    EXPECT_EQ(pages, std::vector<int>{15});

    // A choice from the byo-yomi box enables its buttons at once.
    engine->click(centreOf(panel()->timeBox(1)));
    EXPECT_TRUE(panel()->byoyomiButton()->isEnabled());
    EXPECT_EQ(+panel()->ruleBlock().timeControlKind, 1);

    engine->click(centreOf(panel()->okButton()));
    engine->step(2);
    EXPECT_FALSE(panel()->isVisible());
    ASSERT_EQ(room.sentLines(), Lines{"100/2 (115)"});
    const Bytes& body = room.sent[0].body;
    EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 8), (Bytes{kTable, 0, 0, 0}));
    EXPECT_EQ(body[8 + 80], 6); // mode
    EXPECT_EQ(body[8 + 82], 1); // byo-yomi
    EXPECT_EQ(+layer->model().rules().timeControlKind, 1);
}

TEST_F(TableRequestsScreen, AUserMatchRoomShowsMatchModeAndCancelOnlyHides)
{
    open(7, 7);
    TableRuleBlock roomRules = ruleSettingsDefaultBlock();
    roomRules.rule = 5;
    setRuleBlockName(roomRules, u"赛场一桌");
    layer->setRoomRules(roomRules);
    layer->model().requests().openStartPanel();
    engine->step(2);
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(title(panel()->modeButton()), "比赛模式");
    EXPECT_EQ(title(panel()->ruleButton()), "连换规则");
    EXPECT_FALSE(panel()->nameBox()->isEnabled());
    EXPECT_EQ(std::string(panel()->nameBox()->getText()), "赛场一桌");
    EXPECT_FALSE(panel()->optionBox(1)->isEnabled());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel()));
    EXPECT_FALSE(engine->screenshot("table_rule_panel_user_match_room").empty());

    engine->click(centreOf(panel()->cancelButton()));
    engine->step(2);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableRequestsScreen, AFourPlayerRoomStartsInFourPlayerModeWithItsRules)
{
    open(4, 4, {1, 2});
    layer->model().requests().openStartPanel();
    engine->step(2);
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(title(panel()->modeButton()), "四人联棋");
    EXPECT_EQ(panel()->model().menuItems(RuleOptionModel::Menu::Rule).size(), 5u);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel()));
    EXPECT_FALSE(engine->screenshot("table_rule_panel_four_player_room").empty());

    // The rule menu lists the room's five rules; choosing one redraws.
    engine->click(centreOf(panel()->ruleButton()));
    engine->step(12);
    PopupMenu* menu = openPopup<PopupMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getButtonMenu()->getChildrenCount(), 5u);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, menu));
    EXPECT_FALSE(engine->screenshot("table_rule_panel_rule_menu").empty());
    engine->click(centreOf(menu->getButtonMenu()->getChildByTag(2)));
    engine->step(2);
    EXPECT_EQ(+panel()->ruleBlock().rule, 2);
    EXPECT_EQ(title(panel()->ruleButton()), "三手交换五手两打规则");
}

// A player sitting down on a chair of the four-player game while the owner
// keeps the free mode: the next show of the panel refuses once, with one box.
TEST_F(TableRequestsScreen, ThePanelShownAgainAfterAThirdPlayerSatRefusesTheModeOnce)
{
    open(4, 4, {1});
    const std::string refusal = "【左方2号椅】有其他玩家就坐,不能切换模式.";
    auto refusals = [&] {
        int count = 0;
        for (cocos2d::Node* child : layer->getChildren())
            if (dynamic_cast<PopupMessage*>(child) && qptest::findLabel(child, refusal)) ++count;
        return count;
    };
    // Start where it is drawn; the panel shows the table's block.
    auto pressStart = [&] {
        ASSERT_NO_FATAL_FAILURE(pressCommand(TableButton::Start));
        engine->step(23);
        ASSERT_TRUE(panel()->isVisible());
    };
    // The first show builds the panel in the four-player mode; the second
    // loads the table's free mode. Two players, no refusal.
    for (int show = 0; show < 2; ++show) {
        ASSERT_NO_FATAL_FAILURE(pressStart());
        engine->click(centreOf(panel()->cancelButton()));
        engine->step(2);
    }
    EXPECT_EQ(title(panel()->modeButton()), "自选模式");
    EXPECT_EQ(refusals(), 0);

    UserFields third;
    third.userId = 950;
    third.table = kTable;
    third.chair = 2;
    third.status = 2;
    deliver(4, 100, userRecord(third, item(10, utf16(u"丙"))));
    ASSERT_NO_FATAL_FAILURE(pressStart());
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(title(panel()->modeButton()), "四人联棋");
    EXPECT_FALSE(engine->screenshot("table_rule_panel_one_refusal").empty());
}

TEST_F(TableRequestsScreen, TheRulePanelsMenusHangFromTheirButtonsAndTakeClicksWhereDrawn)
{
    // Room kind 5 has the longest rule menu.
    for (uint16_t kind : {3, 5}) {
        open(kind);
        layer->model().requests().openStartPanel();
        engine->step(2);
        ASSERT_TRUE(panel()->isVisible());
        for (cocos2d::ui::Button* button : {panel()->modeButton(), panel()->ruleButton()}) {
            if (!button->isEnabled()) continue;
            engine->click(centreOf(button));
            engine->step(12);
            PopupMenu* menu = openPopup<PopupMenu>();
            ASSERT_NE(menu, nullptr) << kind;
            EXPECT_TRUE(qptest::opensAtButton(*engine, menu, button)) << kind << " " << title(button);
            cocos2d::Node* last = menu->getButtonMenu()->getChildren().back();
            std::string text;
            for (cocos2d::Node* child : last->getChildren())
                if (auto* label = dynamic_cast<cocos2d::Label*>(child)) text = label->getString();
            engine->click(qptest::screenCentre(last));
            engine->step(2);
            EXPECT_EQ(title(button), text) << kind;
        }
        layer->removeFromParent();
        engine->step();
    }
}

TEST_F(TableRequestsScreen, TheRulePanelsTitlesStayOnTheirButtonsAndItsOptionsInsideTheirFrame)
{
    // Room kind 5 offers every rule name.
    open(5);
    layer->model().requests().openStartPanel();
    engine->step(2);
    ASSERT_TRUE(panel()->isVisible());
    for (const auto& [name, rule] : panel()->model().menuItems(RuleOptionModel::Menu::Rule)) {
        panel()->model().chooseMenuItem(kTable, RuleOptionModel::Menu::Rule, rule);
        panel()->refresh();
        engine->step();
        ASSERT_EQ(+panel()->ruleBlock().rule, rule);
        for (cocos2d::ui::Button* button :
             {panel()->modeButton(), panel()->ruleButton(), panel()->openingButton(), panel()->mainTimeButton(),
              panel()->secondsButton(), panel()->byoyomiButton(), panel()->movesButton()})
            if (!button->getTitleText().empty()) {
                EXPECT_TRUE(qptest::onPlateFace(*engine, button->getTitleRenderer(), button)) << button->getTitleText();
            }
    }
    // The options stand in the lowest of the three frames.
    cocos2d::Node* frame = nullptr;
    for (cocos2d::Node* child : panel()->getChildren())
        if (child->getPosition() == Vec2(30, 90)) frame = child;
    ASSERT_NE(frame, nullptr);
    for (int option = 0; option < 4; ++option) {
        if (!panel()->optionBox(option)->isVisible()) continue;
        cocos2d::Label* label = nullptr;
        for (cocos2d::Node* child : panel()->getChildren())
            if (auto* found = dynamic_cast<cocos2d::Label*>(child))
                if (found->isVisible() && found->getPositionY() == panel()->optionBox(option)->getPositionY() &&
                    found->getPositionX() == panel()->optionBox(option)->getPositionX() + 40)
                    label = found;
        ASSERT_NE(label, nullptr) << option;
        EXPECT_TRUE(qptest::onPlateFace(*engine, label, frame)) << label->getString();
    }
    EXPECT_FALSE(engine->screenshot("table_rule_panel_titles").empty());
}

TEST_F(TableRequestsScreen, CommandButtonsAskFirstAndSendOnYes)
{
    open(3, 3, {1});
    playEightStonesWithThePlayPanelOpen();

    engine->click(centreOf(layer->commandButton(TableButton::Draw)));
    PopupMessage* question = openPopup<PopupMessage>();
    ASSERT_NE(question, nullptr);
    engine->step(25);
    EXPECT_NE(qptest::findLabel(question, "你确实要 [ 提出和棋 ] 吗？"), nullptr);
    EXPECT_FALSE(engine->screenshot("table_offer_draw_question").empty());
    tapPopupButton(question, PopupLayer::kResultYes);
    EXPECT_EQ(room.sentLines(), Lines{"200/14 (2)"});
    EXPECT_FALSE(layer->commandButton(TableButton::Draw)->isEnabled());

    // Add time: the number dialog starts at 5 minutes.
    room.sent.clear();
    engine->click(centreOf(layer->commandButton(TableButton::AddTime)));
    PopupNumberEdit* number = openPopup<PopupNumberEdit>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->value, 5u);
    EXPECT_EQ(number->getMax(), 20u);
    tapPopupButton(number, PopupLayer::kResultOk);
    ASSERT_EQ(room.sentLines(), Lines{"200/11 (3)"});
    EXPECT_EQ(room.sent[0].body.back(), 5);

    // A question left alone closes after 30 seconds and sends nothing.
    room.sent.clear();
    engine->click(centreOf(layer->commandButton(TableButton::Resign)));
    ASSERT_NE(openPopup<PopupMessage>(), nullptr);
    engine->step(25 * 31);
    EXPECT_EQ(openPopup<PopupMessage>(), nullptr);
    EXPECT_TRUE(room.sent.empty());
}

// A popup queue standing in for the main scene's: it shows each popup on the
// scene above the window and forgets it when it closes.
class ScenePopupQueue : public IPopupQueue {
public:
    explicit ScenePopupQueue(cocos2d::Node* scene) : _scene(scene) {}
    void addPopup(PopupLayer* popup) override
    {
        popup->setCloseCallback([this](PopupLayer* closed) {
            queued.erase(std::remove(queued.begin(), queued.end(), closed), queued.end());
        });
        // Each beneath the ones before, as the main scene queues them.
        _scene->addChild(popup, 1000 - int(queued.size()));
        queued.push_back(popup);
    }
    std::vector<PopupLayer*> queued;

private:
    cocos2d::Node* _scene;
};

// Handed the main scene's queue, the window's questions go there, above the
// window, and answer into it; questions still open when the window closes
// leave the queue and the screen with it, unanswered, even when the window
// closes from inside one's answer.
TEST_F(TableRequestsScreen, QuestionsJoinThePopupQueueAndLeaveWithTheWindow)
{
    ScenePopupQueue queue(scene);
    open(3, 3, {1});
    layer->setPopupQueue(&queue);
    playEightStonesWithThePlayPanelOpen();

    engine->click(centreOf(layer->commandButton(TableButton::Draw)));
    ASSERT_EQ(queue.queued.size(), 1u);
    PopupLayer* question = queue.queued[0];
    EXPECT_EQ(question->getParent(), scene);
    EXPECT_EQ(openPopup<PopupMessage>(), nullptr) << "nothing on the window";
    tapPopupButton(question, PopupLayer::kResultYes);
    EXPECT_EQ(room.sentLines(), Lines{"200/14 (2)"});
    EXPECT_TRUE(queue.queued.empty());

    // Leaving the running game asks first; meanwhile the opponent offers a
    // draw. Yes to leaving closes the window before the offer is answered.
    UserFields own;
    own.userId = kOwnId;
    own.table = kTable;
    own.chair = 0;
    own.status = 4; // playing
    deliver(4, 100, userRecord(own, item(10, utf16(u"甲"))));
    room.sent.clear();
    room.window = layer;
    engine->click(centreOf(layer->panelHideButton(tablescreen::TablePanel::Play)));
    engine->step(12, 0.04f);
    ASSERT_TRUE(qptest::visibleOnTopAt(*engine, layer->leaveButton(), centreOf(layer->leaveButton())));
    engine->click(centreOf(layer->leaveButton()));
    ASSERT_EQ(queue.queued.size(), 1u);
    PopupLayer* leave = queue.queued[0];
    Bytes offer;
    put16(offer, kTable);
    put16(offer, 1);
    deliver(1, 2, wrap(200, 115, offer));
    ASSERT_EQ(queue.queued.size(), 2u);
    PopupLayer* answer = queue.queued[1];
    EXPECT_LT(answer->getLocalZOrder(), leave->getLocalZOrder());
    answer->retain(); // looked at after the window has gone
    tapPopupButton(leave, PopupLayer::kResultYes);
    layer = nullptr;
    room.window = nullptr;
    EXPECT_EQ(room.closed, std::vector<uint16_t>{kTable});
    EXPECT_TRUE(queue.queued.empty());
    EXPECT_EQ(answer->getParent(), nullptr);
    answer->release();
    engine->step(25 * 31);
    EXPECT_TRUE(room.sent.empty()) << "no answer from a closed window";
}

// Undo early in a game, where the opening stones cannot be taken back: six
// stones played, black to move, the button enabled; on the player's own turn
// and on the opponent's, the press says why it sends nothing.
TEST_F(TableRequestsScreen, UndoInTheOpeningSaysWhyItSendsNothing)
{
    for (uint16_t firstMover : {0, 1}) {
        SCOPED_TRACE(firstMover);
        if (layer) layer->removeFromParent();
        open(3, 3, {1});
        RuleFields fields;
        fields.firstMover = firstMover; // black's chair: 0, the player, is to move
        deliver(1, 2, wrap(200, 100, gameStart(fields, kTable)));
        for (uint8_t n = 1; n <= 6; ++n) {
            MoveFields move;
            move.moved = (n % 2 == 1) ? firstMover : uint16_t(firstMover ^ 1);
            move.next = uint16_t(move.moved ^ 1);
            move.x = n;
            move.y = 7;
            move.colour = (n % 2 == 1) ? 1 : 2;
            move.number = n;
            deliver(1, 2, wrap(200, 101, moveMade(move, kTable)));
        }
        room.sent.clear();
        ASSERT_NO_FATAL_FAILURE(pressCommand(TableButton::Undo));
        EXPECT_TRUE(room.sent.empty());
        cocos2d::Label* toast = qptest::findLabel(layer, "开局阶段不能悔棋！");
        ASSERT_NE(toast, nullptr) << "the press says nothing";
        EXPECT_TRUE(qptest::textDrawn(*engine, toast));
    }
}

// The three-stone opening with two fifth-move offers (rule 2), in each of
// the player's opening steps with 悔棋 enabled, pressed where it is drawn:
// what the step placed comes off the board; where it placed nothing yet, the
// press says why. Nothing goes to the server either way.
TEST_F(TableRequestsScreen, UndoInTheThreeStoneOpeningTakesTheStepBackOrSaysWhy)
{
    struct Case {
        const char* what;
        uint16_t firstMover; // 0: the player opens as black
        bool fourStones; // the opening's four stones on the board
        bool offered; // the opponent's two offers arrived
        std::vector<std::pair<uint8_t, uint8_t>> clicks;
        bool says;
    };
    const Case cases[] = {
        {"three stones, none placed", 0, false, false, {}, true},
        {"three stones, two placed", 0, false, false, {{7, 7}, {8, 8}}, false},
        {"fifth-move offers, none placed", 0, true, false, {}, true},
        {"fifth-move offers, one placed", 0, true, false, {{9, 10}}, false},
        {"the offered fifth, none chosen", 1, true, true, {}, true},
        {"the offered fifth, chosen", 1, true, true, {{5, 11}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (layer) layer->removeFromParent();
        open(3, 3, {1});
        RuleFields fields;
        fields.mode = 3;
        fields.rule = 2;
        fields.firstMover = c.firstMover;
        deliver(1, 2, wrap(200, 100, gameStart(fields, kTable)));
        if (c.fourStones) deliver(1, 2, wrap(200, 119, moveList({{7, 7, 1}, {6, 8, 2}, {7, 9, 1}, {8, 8, 2}}, kTable)));
        if (c.offered) {
            // Black (chair 1) offers two fifths; the player is to choose.
            Bytes offers;
            put16(offers, kTable);
            put16(offers, 1);
            put16(offers, 0);
            put32(offers, 600000);
            put32(offers, 600000);
            put16(offers, 0);
            put16(offers, 0);
            offers.insert(offers.end(), {9, 10, 5, 11});
            deliver(1, 2, wrap(200, 104, offers));
        }
        engine->step(60); // past the start banner
        ChessBoard* board = layer->board();
        ASSERT_NE(board, nullptr);
        const int stonesBefore = layer->model().game().GetMoveCount();
        for (const auto& [x, y] : c.clicks) board->controller->onBoardClick(x, y);
        engine->step(1);
        ASSERT_EQ(layer->model().game().GetMoveCount() + int(layer->model().opening().localOffers().size()),
                  stonesBefore + int(c.clicks.size()))
            << "every click placed";
        ASSERT_NO_FATAL_FAILURE(pressCommand(TableButton::Undo));

        EXPECT_TRUE(room.sent.empty());
        cocos2d::Label* toast = qptest::findLabel(layer, "开局阶段不能悔棋！");
        if (c.says) {
            ASSERT_NE(toast, nullptr) << "the press says nothing";
            EXPECT_TRUE(qptest::textDrawn(*engine, toast));
        } else {
            EXPECT_EQ(toast, nullptr);
        }
        // What the step placed is off the board, the offers to choose from
        // are on it.
        EXPECT_EQ(layer->model().game().GetMoveCount(), stonesBefore);
        EXPECT_TRUE(layer->model().opening().localOffers().empty());
        for (const auto& [x, y] : c.clicks) {
            EXPECT_EQ(board->model().mainCell(boardIndex(x, y)).colour, 0) << +x << "," << +y;
            if (!c.offered) {
                EXPECT_EQ(board->alterationDisplayAt(x, y), nullptr) << +x << "," << +y;
            }
        }
        if (c.offered) {
            EXPECT_TRUE(board->model().showAlterations);
        }
        // The step starts again: the same clicks place the same again, and
        // still nothing goes out.
        for (const auto& [x, y] : c.clicks) board->controller->onBoardClick(x, y);
        EXPECT_EQ(layer->model().game().GetMoveCount() + int(layer->model().opening().localOffers().size()),
                  stonesBefore + int(c.clicks.size()));
        if (c.offered && !c.clicks.empty()) {
            EXPECT_EQ(layer->model().game().GetColour(c.clicks[0].first, c.clicks[0].second), 1) << "black's fifth";
        }
        EXPECT_TRUE(room.sent.empty());
    }
}

// The edit-record and manage-game buttons above the command strip: shown,
// on top where drawn and enabled for a manager watching a live, puzzle or
// quiz table; hidden and off for a player and in the other modes.
TEST_F(TableRequestsScreen, TheStaffButtonsShowForManagersInLivePuzzleAndQuizTables)
{
    struct Case {
        uint8_t rank, mode;
        bool shown;
    };
    const Case cases[] = {{1, 0, true}, {3, 1, true}, {1, 2, true}, {0, 0, false}, {1, 6, false}, {1, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " " + std::to_string(c.mode));
        layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        ITableWindow* window = layer;
        window->setRoom(&room);
        window->setTableId(kTable);
        scene->addChild(layer, 4);
        engine->step();
        deliver(3, 102, tableInfo(kOwnId));
        UserFields own;
        own.userId = kOwnId;
        own.rank = c.rank;
        own.watched[0] = kTable;
        deliver(4, 100, userRecord(own, item(10, utf16(u"甲"))));
        deliver(3, 104, {});
        RuleFields rules;
        rules.mode = c.mode;
        rules.rule = 3;
        Bytes options;
        put16(options, kTable);
        deliver(1, 2, wrap(100, 101, options + ruleBytes(rules)));
        engine->step(2);
        for (int i = 0; i < 2; ++i) {
            cocos2d::ui::Button* button = layer->manageButton(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), c.shown) << i;
            if (c.shown)
                EXPECT_TRUE(qptest::visibleOnTopAt(*engine, button, centreOf(button))) << i;
            else
                EXPECT_FALSE(button->isVisible()) << i;
        }
        if (c.rank == 3) engine->screenshot("table_staff_buttons_1280x720");
        layer->removeFromParent();
        engine->step();
    }
}

} // namespace
} // namespace tabletest
