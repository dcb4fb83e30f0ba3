// A whole online game end to end: the real room, logged on to the loopback
// game server, opens the real table window for the player's seat; he plays
// a rule-2 game through it to five in a row and stands up. The clocks run on
// ticks the test hands the window, never on the wall clock. The test reads as
// the server's transcript, and the run writes a screenshot at each stage.

#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "common/TableRuleBlock.h"
#include "common/tagGameServer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableLayer.h"
#include "tests/game-board/BoardFrames.h"
#include "tests/online-play/OnlineTableFixture.h"
#include "tests/online-play/WholeGameRoad.h"
#include "tests/screens-table/TableScreenFrames.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TableWholeGameBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using wholegame::kOpponent;
using wholegame::kPlayer;
using wholegame::le;

// The main scene's side: table windows and popups kept until the end.
using WholeGameHost = onlinetable::WindowHost;

// Fixture for one whole online game. SetUp builds the engine, a scratch settings folder, the test
// server and a retained RoomLayer on a fresh scene. TearDown takes them down in reverse order, and
// the test body drives everything through enterRoom and a wholegame::Road.
class OnlineWholeGame : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // A 1280x720 engine; the screenshots taken along the road come from this surface.
        engine = std::make_unique<qptest::EngineHarness>(1280, 720);
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(server.isRunning());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        // Settings are written into the scratch folder. Destroying the UserDefault singleton makes
        // the next getInstance create a fresh one over this path instead of reusing one from an
        // earlier test.
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        // A click on the board places the stone at once (no OK button).
        cocos2d::UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);
        // The built art when this build has it (the screenshots are for
        // people), otherwise pictures made on the spot.
        if (!loadBuiltArt()) {
            // Fallback art: board and table frames come from their own registrars, and the
            // remaining names get plain solid pictures.
            boardtest::registerBoardFrames();
            tabletest::registerTableScreenFrames();
            for (const char* frame :
                 {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_text_bg1.png", "scale9_bg3.png",
                  "popup_menu_bg.png", "room_tag_normal.png", "room_tag_checked.png"})
                qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
            // Button frames are 150x70 green, so the yes/no/ok popups have a clickable size even
            // without built art.
            for (const char* frame : {"std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png",
                                      "std_button_no_selected.png", "std_button_ok.png", "std_button_ok_selected.png"})
                qptest::addFrame(frame, 150, 70, cocos2d::Color4B(71, 168, 58, 255));
        }
        // The global points at the fixture's own member, so TearDown must clear it before userInfo
        // is destroyed.
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kPlayer;
        // Installs the whole-game behaviours on the server; the returned game is handed to the
        // Road.
        game = wholegame::serveWholeGame(server);
        room = RoomLayer::create();
        ASSERT_NE(room, nullptr);
        // Retained so the room survives removal from the scene; TearDown balances this with
        // release.
        room->retain();
        room->setHost(&host);
        // Fixed time and random values make every run send the same requests and produce the same
        // transcript.
        room->clock = [] { return int64_t(1700000000); };
        room->random = [] { return 3; };
        // A short connect timeout keeps a failing connection from stalling the test.
        room->connection().setConnectTimeout(0.3f);
        cocos2d::Scene* scene = cocos2d::Scene::create();
        scene->addChild(room);
        engine->show(scene);
    }
    void TearDown() override
    {
        if (room) {
            // The network thread stops first, so no message arrives while windows and the room are
            // being torn down.
            room->connection().stopNetworkThread();
            host.releaseAll();
            room->removeFromParent();
            room->release();
            room = nullptr;
        }
        // Runs again for the case where SetUp failed before the room existed.
        host.releaseAll();
        // One engine step lets the removals take effect before the server and the art go away.
        engine->step(1);
        CGlobalUserInfo::instance = nullptr;
        server.stop();
        // Atlases and search paths are restored only if loadBuiltArt changed them.
        if (_builtArt) {
            for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
                ResourceManager::getInstance()->unloadAtlas(set);
            auto* files = cocos2d::FileUtils::getInstance();
            files->setDefaultResourceRootPath(_oldRoot);
            files->setSearchPaths(_oldSearchPaths);
        }
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    // Returns true only when built resources were compiled in and their common.plist exists. It
    // saves the old root and search paths first, so TearDown can put them back.
    bool loadBuiltArt()
    {
#ifdef QP_BUILT_RESOURCES
        const std::string root = std::string(QP_BUILT_RESOURCES) + "/";
        if (!std::ifstream(root + "imagesets/common.plist")) return false;
        auto* files = cocos2d::FileUtils::getInstance();
        _oldRoot = files->getDefaultResourceRootPath();
        _oldSearchPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(root);
        for (const char* path : {"imagesets", "config", "fonts"}) files->addSearchPath(path);
        KeySettings::getInstance()->loadFromFile("keys.ini");
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
        _builtArt = true;
#endif
        return _builtArt;
    }

    // In a room of ten two-chair tables, the opponent seated at table 0
    // chair 1; the transcript starts after that.
    void enterRoom()
    {
        tagGameServer record;
        // Zeroing the record first leaves every unused field zero. The UTF-16 strings copied below
        // are therefore zero-terminated.
        std::memset(&record, 0, sizeof record);
        record.serverId = 7;
        record.serverKind = 3;
        record.port = server.port();
        const std::u16string address = u"127.0.0.1";
        // size()*2 is the byte count of the char16_t text; for the 9-character address that is 18
        // bytes.
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        const std::u16string name = u"自由一区";
        std::memcpy(record.serverName, name.data(), name.size() * 2);
        room->setGameServer(record);
        room->showRoom();
        room->connectRoom();
        // The scripted answers go out only after the client's first message has reached the
        // server.
        ASSERT_TRUE(server.waitForMessage(1, 1));
        server.send(1, 100, Bytes(8, 0));
        server.send(2, 101, le({{10, 2}, {2, 2}, {3, 2}, {0, 4}}));
        server.send(1, 102);
        // The replies are only checked once the room reports kStageInRoom.
        ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        ASSERT_TRUE(server.waitForMessage(3, 120));
        server.send(3, 100, wholegame::userEntered(kPlayer, u"我自己", 0xFFFF, 0xFFFF, 1));
        server.send(3, 100, wholegame::userEntered(kOpponent, u"对手", 0, 1, 2));
        // Both users must be known to the room before the game script starts.
        ASSERT_TRUE(settle(
            [&] { return room->getOwnUserItem() != nullptr && room->getUserManager().FindUserById(kOpponent); }));
        // Everything already in the transcript belongs to the logon. The Road reads from this
        // index on.
        _from = server.transcript().size();
    }

    bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }
    size_t arrival() const
    {
        return _from;
    }

    TestServer server;
    qptest::ScratchFolder folder{"qp-online-whole-game"};
    CGlobalUserInfo userInfo;
    WholeGameHost host;
    RoomLayer* room = nullptr;
    std::shared_ptr<TableOpeningBehaviours::OpeningGame> game;
    bool builtArt() const
    {
        return _builtArt;
    }

private:
    size_t _from = 0;
    bool _builtArt = false;
    std::string _oldRoot;
    std::vector<std::string> _oldSearchPaths;
};

// The assertions in enterRoom only leave the helper itself, so the test checks HasFatalFailure
// before going on.
TEST_F(OnlineWholeGame, APlayerSitsPlaysARuleTwoGameThroughByoyomiToFiveAndStandsUp)
{
    enterRoom();
    if (HasFatalFailure()) return;
    // Screenshot file names begin with "online_whole_game_".
    wholegame::Road road(*engine, server, game, arrival(), "online_whole_game_");
    road.builtArt = builtArt();
    road.play(room);
}

} // namespace
