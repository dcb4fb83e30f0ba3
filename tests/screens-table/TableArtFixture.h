#pragma once
// A table window for kMovesTable on a fresh scene with the generated art
// (build/app/resources) loaded as the program has it, its user data in the
// test's own folder; a picture the screen asks for and misses fails the test.

#include "tests/screens-table/TableMovesFixture.h"

#include "common/DesignSpace.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StartupArt.h"
#include "tests/support/WindowPopupQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tabletest {

class TableArtTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        applyDesignSpace(float(windowWidth), float(windowHeight));
        engine = std::make_unique<qptest::EngineHarness>(windowWidth, windowHeight, float(kDesignWidth),
                                                         float(designHeight));
        ASSERT_TRUE(folder.ok());
        auto* files = cocos2d::FileUtils::getInstance();
        files->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        // The art as the program has it under a table window: start-up's
        // sheets and the room's own, which the room loads before any table.
        ASSERT_TRUE(qptest::loadStartupArt(QP_BUILT_RESOURCES));
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "room")
                ResourceManager::getInstance()->loadAtlas(set);
        scene = cocos2d::Scene::create();
        engine->show(scene);

        layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        layer->setRoom(&room);
        layer->setTableId(kMovesTable);
    }
    void TearDown() override
    {
        engine->step(1);
        missingFrames.expectNone();
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
        applyDesignSpace(1280, 720);
    }

    // A board of the screen's size handed to the window in place of its own.
    void addOwnBoard()
    {
        board = ChessBoard::create();
        board->setBoardScale(float(designHeight) / 720.f * 0.9f);
        board->setPosition(cocos2d::Vec2(560, 30));
        layer->addChild(board);
        layer->setBoardWidget(board);
    }
    // This user on chair 0 and, with `opponent`, user 900 on chair 1, both
    // playing, and the table's game started.
    void seatPlayers(bool opponent)
    {
        UserFields own;
        own.userId = kOwnId;
        own.table = kMovesTable;
        own.chair = 0;
        own.status = 2;
        ASSERT_TRUE(roomMessage(3, 102, tableInfo(kOwnId)));
        ASSERT_TRUE(roomMessage(4, 100, userRecord(own)));
        if (opponent) {
            UserFields other;
            other.userId = 900;
            other.table = kMovesTable;
            other.chair = 1;
            other.status = 2;
            ASSERT_TRUE(roomMessage(4, 100, userRecord(other)));
        }
        ASSERT_TRUE(roomMessage(3, 104, {}));
    }

    bool roomMessage(uint16_t main, uint16_t sub, const Bytes& body)
    {
        return static_cast<ITableWindow*>(layer)->onRoomMessage(kMovesTable, main, sub,
                                                                body.empty() ? nullptr : body.data(), body.size());
    }
    bool server(uint16_t sub, const Bytes& payload) { return roomMessage(1, 2, wrap(200, sub, payload)); }

    // The window, as the player sized it; the design space follows it.
    int windowWidth = 1280, windowHeight = 720;
    qptest::MissingFrameCheck missingFrames;
    qptest::ScratchFolder folder;
    cocos2d::Scene* scene = nullptr;
    TableLayer* layer = nullptr;
    ChessBoard* board = nullptr;
    FakeRoom room;
};

} // namespace tabletest
