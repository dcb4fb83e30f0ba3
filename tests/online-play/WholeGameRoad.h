#pragma once
// The road of a whole game at the table, shared by the whole-game tests:
// from sitting down at table 0, chair 0 of a room the player has entered,
// through a rule-2 game (opening, moves, byo-yomi, a refused draw, an undo)
// to five in a row and standing up. Every stone is clicked where its
// intersection is drawn; given a folder, the game is saved there through the
// save button and read back. The game server plays its part with
// TableWholeGameBehaviours; the test's log is read message by message from
// the player's arrival in the room on. Clocks run on the window's ticks.

#include "common/DesignSpace.h"
#include "common/IClientUserItem.h"
#include "common/TableRuleBlock.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "game/records/PromptSaveFileChooser.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableLayer.h"
#include "tests/game-records/RenLibTestReader.h"
#include "tests/online-play/OnlineTableFixture.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TableWholeGameBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PictureCheck.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/Settle.h"
#include "widgets/AwardPanel.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wholegame {

using onlinetable::Lines;
namespace Opening = TableOpeningBehaviours;

constexpr uint32_t kPlayer = 1001;
constexpr uint32_t kOpponent = 2002;
// The collection card the player wins with the game.
constexpr uint16_t kWonCard = 77;

using onlinetable::le;
using onlinetable::userEntered;

// Rule 2 (three stones, two fifth-move offers), mode 6, byo-yomi of five
// minutes and ten moves after one minute of main time.
inline Bytes gameBlock()
{
    Bytes block = TableBehaviours::ruleBlock(6, 2);
    block[82] = 1; // byo-yomi
    block[84] = 1; // main minutes
    block[85] = 0;
    return block;
}

// The opponent: the fourth move after the three stones, then (the road
// sends his choice of the fifth and his sixth itself) one reply to each of
// the player's moves.
inline std::vector<Opening::Step> script()
{
    return {Opening::move(6, 6, 2),  Opening::Step{},          Opening::move(2, 14, 2), Opening::move(3, 14, 2),
            Opening::move(4, 14, 2), Opening::move(13, 14, 2), Opening::move(12, 14, 2)};
}

// The game server's side of the road, before the room is entered: the seat,
// the game option, and the whole game.
inline std::shared_ptr<Opening::OpeningGame> serveWholeGame(TestServer& server)
{
    TableBehaviours::seatClient(server, kPlayer);
    TableBehaviours::acceptGameOption(server, gameBlock());
    return TableWholeGameBehaviours::playWholeGame(server, gameBlock(), 0, kPlayer, script());
}

// Game 105 from the opponent at chair 1: the fifth move he chose and his
// sixth, both clocks at one minute.
inline Bytes fifthAndSixth(uint8_t x5, uint8_t y5, uint8_t x6, uint8_t y6)
{
    Bytes bytes = le({{0, 2}, {1, 2}, {0, 2}, {60000, 4}, {60000, 4}, {0, 2}, {0, 2}});
    bytes.insert(bytes.end(), {x5, y5, x6, y6});
    return bytes;
}

// A label under `root` whose text holds `part`.
inline cocos2d::Label* labelHolding(cocos2d::Node* root, const std::string& part)
{
    if (!root) return nullptr;
    if (auto* label = dynamic_cast<cocos2d::Label*>(root))
        if (label->isVisible() && label->getString().find(part) != std::string::npos) return label;
    for (cocos2d::Node* child : root->getChildren())
        if (cocos2d::Label* found = labelHolding(child, part)) return found;
    return nullptr;
}

class Road {
public:
    // `from`: the line of the server's transcript where the player's time in
    // the room begins; screenshots are named `shotPrefix` + the stage.
    // `recordsFolder`: where the finished game is saved; empty: not saved.
    Road(qptest::EngineHarness& engine, TestServer& server, std::shared_ptr<Opening::OpeningGame> game, size_t from,
         std::string shotPrefix, std::string recordsFolder = {})
        : _engine(engine), _server(server), _game(std::move(game)), _from(from), _shotPrefix(std::move(shotPrefix)),
          _recordsFolder(std::move(recordsFolder))
    {
    }

    // Drawn with the generated art: the popups' buttons show their pictures.
    bool builtArt = false;
    // Where the main scene queues the window's questions; none: they sit on
    // the window.
    cocos2d::Node* popupQueueNode = nullptr;
    // Told when the result popup is up, before the road closes it: the main
    // scene looks at what its buttons open.
    std::function<void(AwardPanel* result)> onResultPopup;

    // The whole game in `room`, the opponent seated at table 0, chair 1.
    void play(RoomLayer* room)
    {
        // The room's ticks from naught: its heartbeat (every 60 ticks, on the
        // count all rooms share) would otherwise fall into this road's
        // transcript after however many frames came before.
        RoomLayer::setTickCount(0);
        // Sit at table 0, chair 0: the window opens and announces itself; the
        // server's rules (rule 2) open the rule panel.
        auto window = [&](uint16_t table) { return dynamic_cast<TableLayer*>(room->tableWindows().findTable(table)); };
        ASSERT_TRUE(room->seatingView().sitDown(0, 0, true));
        ASSERT_TRUE(settle([&] { return window(0) && window(0)->model().lookOnAllowed(); }));
        TableLayer* seat = window(0);
        // Held past its closing, to be read afterwards.
        seat->retain();
        struct Release {
            TableLayer* window;
            ~Release() { window->release(); }
        } release{seat};
        TableModel& model = seat->model();
        expectLog(0, {"C>S 3/4 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)"});
        const Bytes sit = lastBody(3, 4);
        ASSERT_EQ(sit.size(), 71u);
        EXPECT_EQ(Bytes(sit.begin(), sit.begin() + 4), (Bytes{0, 0, 0, 0})) << "table 0, chair 0";
        EXPECT_EQ(_server.received(100, 1)[0].payload, le({{0, 2}, {1, 1}, {0x01002B00, 4}, {0, 4}}));
        EXPECT_EQ(seat->getMyChairId(), 0);
        ASSERT_NE(model.userManager().ChairUser(1), nullptr);
        EXPECT_EQ(model.userManager().ChairUser(1)->Nickname(), u"对手");
        RuleOptionPanel* panel = seat->ruleOptionPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(settle([&] { return panel->isVisible(); }));
        EXPECT_EQ(+panel->ruleBlock().rule, 2);
        EXPECT_EQ(+panel->ruleBlock().gameMode, 6);
        EXPECT_EQ(+panel->ruleBlock().timeControlKind, 1);
        EXPECT_EQ(+panel->ruleBlock().mainMinutes, 1);
        shoot("1_seated_rule_panel");

        // OK: Ready with the block, the player ready (status 3), the game starts.
        clickCentre(panel->okButton());
        EXPECT_FALSE(panel->isVisible());
        expectLog(5, {"C>S 100/2 (115)", "S>C 3/104 (35)", "S>C 200/100 (117)"});
        ASSERT_TRUE(settle([&] { return model.gameState() == 1; }));
        const Bytes ready = lastBody(100, 2);
        ASSERT_EQ(ready.size(), 115u);
        EXPECT_EQ(Bytes(ready.begin(), ready.begin() + 4), (Bytes{0, 0, 0, 0})) << "table 0, then two zero bytes";
        EXPECT_EQ(+ready[4 + 80], 6);
        EXPECT_EQ(+ready[4 + 81], 2);
        EXPECT_EQ(+ready[4 + 82], 1);
        EXPECT_EQ(+ready[4 + 84], 1);
        EXPECT_EQ(+model.ownUser()->UserStatus(), 3);
        EXPECT_EQ(model.turnChair(), 0);
        shoot("2_table_game_started");
        // Nothing of the screens around covers the board's corners.
        ChessBoard* board = seat->board();
        for (const auto& [x, y] : {std::pair{0, 0}, {14, 0}, {0, 14}, {14, 14}}) {
            const cocos2d::Vec2 at = board->convertToWorldSpace(board->cellPosition(x, y)) / uiScale;
            EXPECT_TRUE(qptest::visibleOnTopAt(_engine, board, at)) << x << "," << y;
        }

        // The opening: three stones in the centre squares go out together, the
        // opponent plays the fourth, the player offers two fifth moves, the
        // opponent chooses one and plays the sixth.
        clickStone(seat, 7, 7);
        clickStone(seat, 8, 8);
        clickStone(seat, 9, 6);
        ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 4; }));
        expectLog(8, {"C>S 200/3 (9)", "S>C 200/103 (25)", "S>C 200/101 (22)"});
        EXPECT_EQ(lastBody(200, 3), (Bytes{0, 0, 7, 8, 9, 7, 8, 6, 2}));
        clickStone(seat, 0, 0);
        clickStone(seat, 1, 0);
        expectLog(11, {"C>S 200/4 (6)", "S>C 200/104 (22)"});
        ASSERT_EQ(model.game().GetMarkList().GetSize(), 2);
        EXPECT_NE(labelHolding(seat->chatView(), "请在棋盘中放上2个不同的第五子"), nullptr) << "the prompt line";
        _engine.step(75); // the start banner has gone
        shoot("3_opening_offers_and_prompt");
        {
            std::lock_guard<std::mutex> lock(_game->mutex);
            _game->moves.push_back({1, 0, 1});
            _game->moves.push_back({10, 10, 2});
        }
        _server.send(200, 105, fifthAndSixth(1, 0, 10, 10));
        ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 6; }));
        expectLog(11, {"C>S 200/4 (6)", "S>C 200/104 (22)", "S>C 200/105 (22)"});
        EXPECT_EQ(lastBody(200, 4), (Bytes{0, 0, 0, 0, 1, 0}));
        EXPECT_EQ(model.game().GetColour(1, 0), 1);
        EXPECT_EQ(model.game().GetColour(10, 10), 2);
        EXPECT_EQ(model.turnChair(), 0);

        // Moves both ways: each goes out, comes back and is answered.
        const uint8_t firstMoves[3][2] = {{2, 12}, {3, 12}, {14, 1}};
        for (int i = 0; i < 3; ++i) {
            clickStone(seat, firstMoves[i][0], firstMoves[i][1]);
            ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 8 + 2 * i; })) << i;
            EXPECT_EQ(lastBody(200, 1), (Bytes{0, 0, firstMoves[i][0], firstMoves[i][1], 1, uint8_t(7 + 2 * i)}));
        }
        expectLog(14,
                  {"C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)",
                   "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)"});
        EXPECT_EQ(model.game().GetColour(4, 14), 2);
        EXPECT_EQ(model.clocks().sideClock(0), 60000);

        // His main time runs out on his turn: one report, then byo-yomi.
        for (int second = 0; second < 61; ++second) seat->onTick(1.0f);
        expectLog(23, {"C>S 200/16 (2)", "S>C 200/125 (16)"});
        EXPECT_EQ(lastBody(200, 16), (Bytes{0, 0}));
        EXPECT_EQ(_server.received(200, 16).size(), 1u);
        EXPECT_TRUE(_server.received(200, 18).empty());
        ASSERT_TRUE(
            settle([&] { return model.clocks().byoyomiMovesLeft(0) == 10 && model.clocks().sideClock(0) == 300000; }));
        EXPECT_EQ(model.clocks().timePhase(0), 2);
        EXPECT_EQ(model.clocks().timePhase(1), 1);
        seat->onTick(1.0f);
        // Five minutes of byo-yomi and ten moves left, less the tick. (The clock
        // label needs the built digit font; the model's clock is what it shows.)
        EXPECT_EQ(model.clocks().sideClock(0), 299000);
        EXPECT_EQ(tableclock::clockText(uint32_t(model.clocks().sideClock(0))) +
                      tableclock::byoyomiSuffix(model.clocks().byoyomiMovesLeft(0), 10),
                  "04:59  10 / 10");
        shoot("4_clock_in_byoyomi");
        if (builtArt) {
            // The turn marker points at the mover's dan badge without covering it.
            const qptest::PixelBox marker = qptest::drawnBox(_engine, seat->playersView().turnMarker());
            const qptest::PixelBox badge = qptest::drawnBox(_engine, seat->playersView().danBadge(0));
            EXPECT_FALSE(marker.empty() || badge.empty());
            EXPECT_TRUE(marker.x1 <= badge.x0 || badge.x1 <= marker.x0 || marker.y1 <= badge.y0 ||
                        badge.y1 <= marker.y0)
                << "marker x " << marker.x0 << ".." << marker.x1 << ", badge x " << badge.x0 << ".." << badge.x1;
            // The room's tabs end short of the side's status mark and score.
            ASSERT_FALSE(room->tableWindows().getTableTabs().empty());
            const qptest::PixelBox mark = qptest::windowBox(_engine, seat->playersView().statusMarkSprite(0));
            const qptest::PixelBox score = qptest::windowBox(_engine, seat->playersView().scoreLabel(0));
            for (cocos2d::Node* tab : {static_cast<cocos2d::Node*>(room->tableWindows().getRoomTab()),
                                       static_cast<cocos2d::Node*>(room->tableWindows().getTableTabs()[0])}) {
                const qptest::PixelBox drawn = qptest::drawnBox(_engine, tab);
                EXPECT_LE(drawn.x1, score.x0 + 2) << "a tab covers the score";
                if (drawn.y0 < mark.y1 && mark.y0 < drawn.y1) {
                    EXPECT_LE(drawn.x1, mark.x0 + 2) << "a tab covers the status mark";
                }
            }
        }

        // The opponent offers a draw; the player answers no.
        _server.send(200, 115, TableRequestBehaviours::chairRequest(0, 1));
        ASSERT_TRUE(settle([&] { return popupOn<PopupMessage>(seat) != nullptr; }));
        _engine.step(25); // grown in
        EXPECT_NE(labelHolding(popupOn<PopupMessage>(seat), "对手请求 [ 和棋 ] 你是否同意？"), nullptr);
        shoot("5_draw_question");
        if (builtArt)
            for (cocos2d::Node* button : popupOn<PopupMessage>(seat)->getButtonMenu()->getChildren()) {
                EXPECT_TRUE(qptest::showsAPicture(_engine, button)) << "answer " << button->getTag();
            }
        tapPopupButton(popupOn<PopupMessage>(seat), PopupLayer::kResultNo);
        expectLog(25, {"S>C 200/115 (4)", "C>S 200/15 (3)"});
        EXPECT_EQ(lastBody(200, 15), (Bytes{0, 0, 0}));
        EXPECT_EQ(model.gameState(), 1);

        // He asks to undo back to move 11 (his last move and its answer); the
        // server's UndoDone takes both back and it is his turn again.
        model.requests().onUndoButton();
        PopupNumberEdit* undo = popupOn<PopupNumberEdit>(seat);
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->value, 11u);
        tapPopupButton(undo, PopupLayer::kResultOk);
        expectLog(27, {"C>S 200/12 (3)", "S>C 200/114 (20)"});
        EXPECT_EQ(lastBody(200, 12), (Bytes{0, 0, 11}));
        ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == 10; }));
        EXPECT_EQ(model.game().GetColour(14, 1), 0);
        EXPECT_EQ(model.game().GetColour(4, 14), 0);
        EXPECT_EQ(model.turnChair(), 0);

        // Black completes five along row 12; the server ends the game (reason 3).
        const uint8_t lastMoves[3] = {4, 5, 6};
        for (int i = 0; i < 3; ++i) {
            clickStone(seat, lastMoves[i], 12);
            const int after = i < 2 ? 12 + 2 * i : 15;
            ASSERT_TRUE(settle([&] { return model.game().GetMoveCount() == after; })) << i;
            EXPECT_EQ(lastBody(200, 1), (Bytes{0, 0, lastMoves[i], 12, 1, uint8_t(11 + 2 * i)}));
        }
        TableBehaviours::GameEndFields end;
        end.winner = 0;
        end.reason = 3;
        end.trophies[0] = 15;
        end.cards[0] = kWonCard;
        _server.send(200, 118, TableBehaviours::gameEnd(0, end));
        ASSERT_TRUE(settle([&] { return model.gameState() == 2; }));
        expectLog(29,
                  {"C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)",
                   "S>C 200/101 (22)", "C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/118 (115)"});
        ASSERT_NE(seat->board(), nullptr);
        ASSERT_NE(seat->board()->getFiveLineNode(), nullptr);
        EXPECT_TRUE(seat->board()->getFiveLineNode()->isVisible()) << "the five line";
        EXPECT_NE(labelHolding(seat->chatView(), "连五胜,对局结束."), nullptr) << "the result line";
        // The win popup over the five line.
        AwardPanel* result = nullptr;
        ASSERT_TRUE(settle([&] { return (result = popupOn<AwardPanel>(seat)) != nullptr && result->isVisible(); }));
        EXPECT_EQ(result->getAwardType(), 4u);
        shoot("6_result_popup_over_five");
        if (onResultPopup) onResultPopup(result);
        if (::testing::Test::HasFatalFailure()) return;

        // The popup closed, leave: no question after the game; the room stands
        // the player up and the window closes.
        _engine.step(25);
        clickCentre(result->getCloseButton());
        ASSERT_TRUE(settle([&] { return !result->isVisible() || !result->getParent(); }));
        if (!_recordsFolder.empty()) saveRecord(seat);
        if (::testing::Test::HasFatalFailure()) return;
        clickCentre(seat->leaveButton());
        EXPECT_EQ(popupOn<PopupMessage>(seat), nullptr) << "no question after the game";
        ASSERT_TRUE(settle([&] { return room->tableWindows().findTable(0) == nullptr; }));
        expectLog(38, {"C>S 3/5 (5)", "S>C 3/104 (35)"});
        EXPECT_EQ(lastBody(3, 5), (Bytes{0, 0, 0, 0, 1})) << "table 0, chair 0, left with the window";
        EXPECT_EQ(seat->getParent(), nullptr);
        EXPECT_TRUE(room->isRoomShown());
        shoot("7_room_after_standing_up");
    }

private:
    bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }
    // A click where the board draws the intersection.
    void clickStone(TableLayer* seat, uint8_t x, uint8_t y)
    {
        ChessBoard* board = seat->board();
        ASSERT_NE(board, nullptr);
        _engine.clickOn(board, board->convertToWorldSpace(board->cellPosition(x, y)));
        _engine.step(1);
    }
    // The play panel's save button, the name typed into the prompt and OK,
    // all where they are drawn; the file read back holds the game's moves.
    void saveRecord(TableLayer* seat)
    {
        PromptSaveFileChooser chooser(seat, _recordsFolder);
        seat->setSaveFileChooser(&chooser);
        TableLayer::lastRecordName().clear();
        clickCentre(seat->playButton());
        _engine.step(12, 0.04f); // slid in
        clickCentre(seat->smallButton(1));
        PopupStringEdit* prompt = popupOn<PopupStringEdit>(seat);
        ASSERT_NE(prompt, nullptr) << "the name prompt";
        _engine.step(25); // grown in
        clickCentre(prompt->getEditBox());
        _engine.typeText("whole_game");
        shoot("6b_save_name_prompt");
        clickCentre(prompt->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
        seat->setSaveFileChooser(nullptr);

        const std::string path = _recordsFolder + "/whole_game.lib";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto read = qptest::readRenLib(bytes);
        ASSERT_TRUE(read.has_value());
        // The opening, the fifth and sixth, the moves after the undo and the five.
        const int expected[][2] = {{7, 7},  {8, 8},  {9, 6},  {6, 6},   {1, 0},  {10, 10}, {2, 12}, {2, 14},
                                   {3, 12}, {3, 14}, {4, 12}, {13, 14}, {5, 12}, {12, 14}, {6, 12}};
        ASSERT_EQ(read->size(), std::size(expected));
        for (size_t i = 0; i < read->size(); ++i) {
            EXPECT_FALSE((*read)[i].pass) << i;
            EXPECT_EQ((*read)[i].x, expected[i][0]) << i;
            EXPECT_EQ((*read)[i].y, expected[i][1]) << i;
        }
        EXPECT_NE(labelHolding(seat, "棋谱已保存！"), nullptr) << "the saved toast";
        clickCentre(seat->panelHideButton(tablescreen::TablePanel::Play));
        _engine.step(12, 0.04f);
    }
    Lines transcriptFrom(size_t line) const
    {
        const Lines all = _server.transcript();
        const size_t from = std::min(_from + line, all.size());
        return Lines(all.begin() + long(from), all.end());
    }
    // Waits until the transcript from `line` on is `expected`, then checks it.
    void expectLog(size_t line, const Lines& expected)
    {
        settle([&] { return transcriptFrom(line).size() >= expected.size(); });
        _engine.step(2);
        EXPECT_EQ(transcriptFrom(line), expected);
    }
    Bytes lastBody(uint16_t main, uint16_t sub) const
    {
        const auto messages = _server.received(main, sub);
        return messages.empty() ? Bytes{} : messages.back().payload;
    }
    void clickCentre(cocos2d::Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        _engine.clickOn(node, site);
        _engine.step(2);
    }
    // On the window, or where the main scene queues the window's popups.
    template <class T>
    T* popupOn(cocos2d::Node* parent) const
    {
        for (cocos2d::Node* holder : {parent, popupQueueNode}) {
            if (!holder) continue;
            for (cocos2d::Node* child : holder->getChildren())
                if (auto* popup = dynamic_cast<T*>(child)) return popup;
        }
        return nullptr;
    }
    void tapPopupButton(PopupLayer* popup, int result)
    {
        ASSERT_NE(popup, nullptr);
        _engine.step(25); // the popup has grown in
        clickCentre(popup->getButtonMenu()->getChildByTag(result));
    }
    void shoot(const std::string& name)
    {
        _engine.step(2);
        EXPECT_FALSE(_engine.screenshot(_shotPrefix + name).empty()) << name;
    }

    qptest::EngineHarness& _engine;
    TestServer& _server;
    std::shared_ptr<Opening::OpeningGame> _game;
    size_t _from;
    std::string _shotPrefix;
    std::string _recordsFolder;
};

} // namespace wholegame
