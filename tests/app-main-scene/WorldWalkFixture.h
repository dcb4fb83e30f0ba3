#pragma once
// The loopback world of scripts/world.sh on ports the system chooses, with
// the main scene built as the program builds it: the steps a walk through
// it takes (logging on through the real form, entering the free room,
// sitting opposite the computer) and what is drawn at each.

#include "MainSceneBuiltArt.h"
#include "MainSceneFixture.h"

#include "common/IClientUserItem.h"
#include "common/ItemManager.h"
#include "common/KeySettings.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchListControl.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/AvatarChooser.h"
#include "features/profile/MessageListControl.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "game/board/ChessBoard.h"
#include "platform/IOpenFileChooser.h"
#include "platform/VoiceEngine.h"
#include "platform/VoiceKitStandIn.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PlazaTicker.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "screens/room/GameListControl.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TableTalk.h"
#include "session/GameListModel.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "tests/server/TestServer.h"
#include "tests/server/World.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/PictureWriters.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/Settle.h"
#include "tests/support/TouchCover.h"
#include "widgets/AwardPanel.h"
#include "widgets/ButtonEx.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace worldwalk {

using namespace cocos2d;

class WorldLoginHost : public LoginHost {
public:
    explicit WorldLoginHost(uint16_t port) : _port(port) {}
    uint16_t logonPort() const override { return _port; }
    std::string webHostAddress() const override { return web; }
    // Shown as the program shows them, and remembered.
    void showMessage(Place place, Node* formNode, const std::u16string& text, uint32_t autoCloseSeconds,
                     std::function<void()> onClosed) override
    {
        shown.push_back(text);
        LoginHost::showMessage(place, formNode, text, autoCloseSeconds, std::move(onClosed));
    }
    std::vector<std::u16string> shown;
    // The maker's web host: none unless a test serves one.
    std::string web = "http://127.0.0.1:1";

private:
    uint16_t _port;
};

// The tables' clock: still unless a test moves it.
struct TableClock {
    const TestServer::Clock::time_point start = TestServer::Clock::now();
    std::atomic<int64_t> millis{0};
    TestServer::Clock::time_point now() const { return start + std::chrono::milliseconds(millis.load()); }
};

inline World::Options worldOptions(const std::shared_ptr<TableClock>& clock, std::chrono::milliseconds think,
                                   uint8_t memberLevel, uint16_t crowd, uint16_t faces, uint32_t faceVersion)
{
    World::Options options;
    options.memberLevel = memberLevel;
    options.crowd = crowd;
    options.faces = faces;
    options.faceVersion = faceVersion;
    options.opponent.clock = [clock] { return clock->now(); };
    options.lifetime = std::chrono::seconds(240);
    options.nickname = u"新手";
    options.opponent.level = 0;
    options.opponent.think = think; // on the tables' clock
    options.lifeEvery = std::chrono::milliseconds(0); // the test moves the rooms' life on
    return options;
}

// The first node of that kind under `root`, depth first.
template <class T>
T* firstUnder(Node* root)
{
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (Node* child : root->getChildren())
        if (T* found = firstUnder<T>(child)) return found;
    return nullptr;
}

class WorldWalk : public mainscene::MainSceneTest {
protected:
    // The computer thinks `think` before each move (none unless a walk says);
    // the player has that member level (the world's gold membership unless a
    // walk says); `crowd` users sit in 自由二区, and `faces` users with an
    // uploaded face of `faceVersion` at its first tables.
    explicit WorldWalk(std::chrono::milliseconds think = std::chrono::milliseconds(0), uint8_t memberLevel = 2,
                       uint16_t crowd = 0, uint16_t faces = 0, uint32_t faceVersion = 1)
        : world{worldOptions(tableClock, think, memberLevel, crowd, faces, faceVersion)}
    {
    }
    void SetUp() override
    {
        MainSceneTest::SetUp();
        // As a fresh program: the voice engine not set up, in no voice room,
        // with nothing on its way from a test before.
        voice_kit::VoiceKitStandIn::instance().reset();
        VoiceEngine::instance().setInitialised(false);
        ASSERT_TRUE(world.isRunning());
        setenv("APPDATA", folder.c_str(), 1);
        ASSERT_TRUE(loadBuiltArt());
        ASSERT_TRUE(prepareFormLogon());
        global->plazaPort = world.plazaPort();
        delete global->getLoginManager();
        manager = new LoginManager(&host);
        global->setLoginManager(manager);
    }
    void TearDown() override
    {
        if (GameLayer* layer = global ? global->getGameLayer() : nullptr)
            if (RoomLayer* room = layer->getRoomLayer()) room->connection().stopNetworkThread();
        missingFrames.expectNone();
        MainSceneTest::TearDown();
        builtArt.unload();
        unsetenv("APPDATA");
        world.stop();
    }

    // As start-up loads it; each screen and panel loads its own sheet itself.
    bool loadBuiltArt() { return builtArt.load(false, true); }

    // Frames of 0.05 s until `done`: the servers and the computer's search
    // answer in their own time, the screen's timers run on the frames.
    bool stepUntil(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::stepUntil(done, 0.05f, site);
    }
    // Until what the plaza server has sent so far is in: the present mark,
    // flipped and sent behind it, is read after the rest; then set back.
    bool plazaCaughtUp()
    {
        PlazaLayer* plaza = global->getGameLayer()->getPlazaLayer();
        const bool marked = plaza->getPresentNoticeFlag();
        for (const bool mark : {!marked, marked}) {
            world.plaza().sendToAll(17, 109, {uint8_t(mark)});
            if (!stepUntil([&] { return plaza->getPresentNoticeFlag() == mark; })) return false;
        }
        return true;
    }
    // The requests of this kind the plaza server has had so far.
    size_t plazaAsked(uint16_t mainCommand, uint16_t subCommand)
    {
        return world.plaza().received(mainCommand, subCommand).size();
    }
    // Until the plaza's answer to the request of this kind after the first
    // `before` is in: the server answers in order, so what it sends behind
    // the answer is read after it.
    bool plazaAnswered(uint16_t mainCommand, uint16_t subCommand, size_t before)
    {
        return world.plaza().waitForMessage(mainCommand, subCommand, before + 1) && plazaCaughtUp();
    }
    // The profile query's (3/355) answer opens the profile, again when it was
    // closed before the answer came, over whatever the player clicks next.
    size_t profileQueries() { return plazaAsked(3, 355); }
    bool profileAnswered(size_t before) { return plazaAnswered(3, 355, before); }
    void clickCentre(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step(2);
    }
    // A click at the node's centre that does not wait for the node to take
    // it: for one something covers on purpose.
    void clickCovered(Node* node)
    {
        engine->clickCovered(node);
        engine->step(2);
    }
    bool drawn(const std::string& text, Node* root = nullptr)
    {
        qptest::redraw(*engine);
        Label* label = qptest::findLabel(root ? root : Director::getInstance()->getRunningScene(), text);
        return label && qptest::textDrawn(*engine, label);
    }
    void shoot(const std::string& name)
    {
        engine->step(2);
        EXPECT_FALSE(engine->screenshot("world_walk_" + name).empty()) << name;
    }

    // The login form typed in and its button clicked; the plaza greeted.
    PlazaLayer* logOn()
    {
        engine->show(LoginMainLayer::createScene());
        LoginLayer* form = global->getLoginMainLayer()->getLoginLayer();
        manager->tick();
        if (!stepUntil([&] { return manager->isVersionAccepted(); })) return nullptr;
        EXPECT_TRUE(qptest::noControlCovered(*engine)) << "the login form";
        // The form's boxes, in the login scene's units.
        engine->click(Vec2(570, 360) * uiScale);
        engine->typeText("newcomer");
        engine->click(Vec2(570, 290) * uiScale);
        engine->typeText("secret");
        engine->click(Vec2(100, 600) * uiScale);
        engine->step(2);
        clickCentre(form->getLoginButton());
        if (!stepUntil([&] { return global->getGameLayer() != nullptr && global->inGameScene; })) return nullptr;
        EXPECT_EQ(global->globalUserInfo.user().userId, 1001u);
        PlazaLayer* plaza = global->getGameLayer()->getPlazaLayer();
        // The society chat at this world's port, not the client's own.
        plaza->getSocietyPanel()->chat().setChatAddress(TestServer::kHost, world.chatPort());
        if (!world.plaza().waitForMessage(17, 109)) return nullptr;
        engine->step(125); // the greeting toast has gone
        return plaza;
    }
    // The puzzle event's panel, opened by its card in the tournament building,
    // once it has asked for the player's record; null when it does not open.
    PuzzleMatchPanel* openPuzzleEvent(PlazaLayer* plaza)
    {
        clickCentre(plaza->map().getMapButton(2));
        MatchPanel* matches = plaza->getMatchPanel();
        if (!stepUntil([&] { return matches && matches->isVisible(); })) return nullptr;
        wait(2.0f);
        clickCentre(matches->getTypeCard(MatchPanel::kPuzzleCard));
        PuzzleMatchPanel* panel = plaza->getPuzzleMatchPanel();
        if (!stepUntil([&] { return panel && panel->isVisible() && !world.plaza().received(10, 533).empty(); }))
            return nullptr;
        wait(1.0f);
        return panel;
    }
    // The institute opened by its building, on its sects' map once unrolled;
    // null when it does not open.
    InstitutePanel* openSectMap(PlazaLayer* plaza)
    {
        InstitutePanel* institute = plaza->getInstitutePanel();
        clickCentre(plaza->map().getMapButton(3));
        if (!stepUntil([&] { return institute->isVisible(); })) return nullptr;
        wait(1.5f);
        clickCentre(institute->getTab(InstitutePanel::kSectsTab));
        wait(1.5f); // the map has unrolled
        return institute;
    }
    // The game building, its free-room card and the free room's row (自由二区's
    // the second) clicked.
    bool pressFreeRoom(PlazaLayer* plaza, int row = 0)
    {
        clickCentre(plaza->map().getMapButton(1));
        RoomListPanel* chooser = plaza->getRoomListPanel();
        if (!stepUntil([&] {
                std::lock_guard<std::mutex> lock(global->serverListMutex());
                return global->serverList().GetSize() == World::kGameServers;
            }))
            return false;
        if (!stepUntil([&] { return chooser->isVisible(); })) return false;
        wait(0.8f);
        clickCentre(chooser->getCard(1));
        wait(0.7f);
        ServerListControl* free = chooser->getServerList(1);
        // The free card lists the two free rooms, 自由对弈 first.
        EXPECT_EQ(free->getServers().size(), 2u);
        const tagGameServer* chosen = free->getServer(row);
        EXPECT_TRUE(chosen && chosen->port == world.gamePort(row == 0 ? World::kFreeRoom : World::kCrowdRoom));
        shoot("3_chooser");
        ui::Widget* item = free->getItem(row);
        engine->click(item->getParent()->convertToWorldSpace(item->getPosition() + Vec2(120, 50)));
        engine->step(1);
        return true;
    }
    // The same, on to the room with its people.
    RoomLayer* enterFreeRoom(PlazaLayer* plaza, int row = 0)
    {
        if (!pressFreeRoom(plaza, row)) return nullptr;
        RoomLayer* room = global->getGameLayer()->getRoomLayer();
        if (!stepUntil([&] { return room->getStage() == RoomLayer::kStageInRoom && room->getOwnUserItem(); }))
            return nullptr;
        if (!stepUntil([&] { return room->getUserManager().FindUserById(2206) != nullptr; })) return nullptr;
        return room;
    }
    // Logged on, in the free room and seated opposite the computer at its
    // first table, with the board drawn; null, the failing step said, when
    // one fails.
    TableLayer* seatedInTheFreeRoom(RoomLayer** roomOut = nullptr)
    {
        PlazaLayer* plaza = logOn();
        RoomLayer* room = plaza ? enterFreeRoom(plaza) : nullptr;
        if (!room) {
            ADD_FAILURE() << (plaza ? "the free room is not entered" : "not logged on");
            return nullptr;
        }
        if (roomOut) *roomOut = room;
        TableLayer* seat = sitOpposite(room, 0);
        if (seat && !seat->board()) {
            ADD_FAILURE() << "the table has no board";
            return nullptr;
        }
        return seat;
    }
    // A click on the left chair of the table's row; the computer seated
    // opposite, the game started through the rule panel (or the start
    // button), after `chooseRules` had the panel when given.
    TableLayer* sitOpposite(RoomLayer* room, uint16_t table,
                            const std::function<void(RuleOptionPanel*)>& chooseRules = {})
    {
        tagGameListItem* item = room->session().tables().findItem(table);
        if (!item || !item->rowBuilt) return nullptr;
        room->tableListView().getGameList()->jumpToPercentVertical(0);
        engine->step(2);
        Node* row = GameListControl::rowWidgets(*item);
        if (!row) return nullptr;
        clickCentre(row->getChildByName("Chair0"));
        auto window = [&] { return dynamic_cast<TableLayer*>(room->tableWindows().findTable(table)); };
        if (!stepUntil([&] { return window() && window()->model().lookOnAllowed(); })) return nullptr;
        TableLayer* seat = window();
        TableModel& model = seat->model();
        if (!stepUntil([&] { return model.userManager().ChairUser(1) != nullptr; })) return nullptr;
        EXPECT_EQ(model.userManager().ChairUser(1)->Nickname(), WorldOpponent::opponentName(table));
        shoot("5_seated_" + std::to_string(table));
        RuleOptionPanel* panel = seat->ruleOptionPanel();
        if (panel && stepUntil([&] { return panel->isVisible(); })) {
            if (chooseRules) chooseRules(panel);
            clickCentre(panel->okButton());
        } else
            clickCentre(seat->playButton());
        if (!stepUntil([&] { return model.gameState() == 1; })) return nullptr;
        engine->step(75); // the start banner has gone
        return seat;
    }
    // Black plays every other point of the left edge, then of the bottom
    // edge, never a threat; white answers each move until his five.
    void loseOnTheEdges(TableLayer* seat, int stonesBefore)
    {
        TableModel& model = seat->model();
        ChessBoard* board = seat->board();
        ASSERT_NE(board, nullptr);
        std::vector<std::pair<uint8_t, uint8_t>> edge;
        for (uint8_t at = 0; at < 15; at += 2) edge.push_back({0, at});
        for (uint8_t at = 2; at < 15; at += 2) edge.push_back({at, 14});
        int played = 0;
        for (const auto& [x, y] : edge) {
            if (model.gameState() != 1) break;
            if (model.game().GetColour(x, y) != 0) continue;
            engine->click(board->convertToWorldSpace(board->cellPosition(x, y)));
            ++played;
            ASSERT_TRUE(stepUntil([&] {
                return model.game().GetMoveCount() >= stonesBefore + 2 * played || model.gameState() != 1;
            })) << "move "
                << played;
            if (played == 2) shoot("6_opponent_answers_" + std::to_string(stonesBefore));
        }
    }

    // Every message box of the running scene closed with its first button.
    void closeMessageBoxes()
    {
        std::vector<PopupMessage*> boxes;
        std::function<void(Node*)> collect = [&](Node* node) {
            if (auto* box = dynamic_cast<PopupMessage*>(node)) boxes.push_back(box);
            for (Node* child : node->getChildren()) collect(child);
        };
        for (int round = 0; round < 5; ++round) {
            boxes.clear();
            collect(Director::getInstance()->getRunningScene());
            if (boxes.empty()) return;
            Node* button = boxes.back()->getButtonMenu()->getChildren().at(0);
            clickCentre(button);
            wait(0.5f);
        }
    }

    // Every shown label under the node, for a failure's message.
    static std::string labelsUnder(Node* root)
    {
        std::string texts;
        if (auto* label = dynamic_cast<Label*>(root))
            if (qptest::isShown(label) && !label->getString().empty()) texts += "[" + label->getString() + "] ";
        for (Node* child : root->getChildren()) texts += labelsUnder(child);
        return texts;
    }

    // The player's hall line typed into the room's chat box where it is
    // drawn; the room's clock is past the wait after entering.
    void sayInHall(RoomLayer* room, const std::string& line)
    {
        const int64_t entered = room->now();
        room->clock = [entered] { return entered + 60; };
        ui::EditBox* box = room->chatView().getChatInput();
        ASSERT_NE(box, nullptr);
        clickCentre(box);
        ASSERT_TRUE(box->isEditing());
        engine->typeText(line);
        engine->tapKey(SDLK_RETURN);
    }

    // The plaza menu's button `button` opens `panel`, which draws every text
    // (and meets `also`, when given); then it is closed again.
    void expectPanelShows(int button, DelayInitLayer* panel, const std::vector<std::string>& texts,
                          const std::function<bool()>& also = {})
    {
        ASSERT_NE(panel, nullptr);
        PlazaLayer* plaza = global->getGameLayer()->getPlazaLayer();
        const size_t queries = profileQueries();
        clickCentre(plaza->map().getPlazaMenuButton(button));
        ASSERT_TRUE(stepUntil([&] { return panel->isVisible(); })) << button;
        if (panel == plaza->getUserInfoPanel()) ASSERT_TRUE(profileAnswered(queries));
        for (const std::string& text : texts)
            EXPECT_TRUE(stepUntil([&] { return drawn(text, panel); })) << text << " among " << labelsUnder(panel);
        if (also) {
            EXPECT_TRUE(stepUntil(also));
        }
        panel->show(false);
        wait(1.0f);
    }

    qptest::MissingFrameCheck missingFrames;
    std::shared_ptr<TableClock> tableClock = std::make_shared<TableClock>();
    World world;
    WorldLoginHost host{world.loginPort()};
    LoginManager* manager = nullptr; // GameGlobal's

private:
    MainSceneBuiltArt builtArt;
};

} // namespace worldwalk
