// The end of a game of five drawn with the generated art: the five line on
// the board, the win popup with trophies and silver, and the board open to
// free placing in review. The screenshot shows what the winner sees.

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
#include "tests/support/ScratchFolder.h"
#include "widgets/AwardPanel.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

class TableGameEndArt : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        auto* files = cocos2d::FileUtils::getInstance();
        files->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        files->setDefaultResourceRootPath(std::string(QP_BUILT_RESOURCES) + "/");
        for (const char* path : {"imagesets", "config", "fonts"}) files->addSearchPath(path);
        KeySettings::getInstance()->loadFromFile("keys.ini");
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
        scene = cocos2d::Scene::create();
        engine->show(scene);

        layer = TableLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        layer->setRoom(&room);
        layer->setTableId(kMovesTable);
        board = ChessBoard::create();
        board->setBoardScale(float(designHeight) / 720.f * 0.9f);
        board->setPosition(cocos2d::Vec2(560, 30));
        layer->addChild(board);
        layer->setBoardWidget(board);

        UserFields own;
        own.userId = kOwnId;
        own.table = kMovesTable;
        own.chair = 0;
        own.status = 2;
        ASSERT_TRUE(roomMessage(3, 102, tableInfo(kOwnId)));
        ASSERT_TRUE(roomMessage(4, 100, userRecord(own)));
        ASSERT_TRUE(roomMessage(3, 104, {}));
    }
    void TearDown() override
    {
        engine->step(1);
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    bool roomMessage(uint16_t main, uint16_t sub, const Bytes& body)
    {
        return static_cast<ITableWindow*>(layer)->onRoomMessage(kMovesTable, main, sub,
                                                                body.empty() ? nullptr : body.data(), body.size());
    }
    bool server(uint16_t sub, const Bytes& payload) { return roomMessage(1, 2, wrap(200, sub, payload)); }
    AwardPanel* awardPanel() const
    {
        for (cocos2d::Node* child : layer->getChildren())
            if (auto* panel = dynamic_cast<AwardPanel*>(child)) return panel;
        return nullptr;
    }

    qptest::ScratchFolder folder;
    cocos2d::Scene* scene = nullptr;
    TableLayer* layer = nullptr;
    ChessBoard* board = nullptr;
    FakeRoom room;
};

TEST_F(TableGameEndArt, AFiveEndsTheGameWithItsLineTheWinPopupAndFreePlacing)
{
    RuleFields r;
    ASSERT_TRUE(server(100, gameStart(r)));
    ASSERT_TRUE(server(
        119,
        moveList({{3, 7, 1}, {3, 8, 2}, {4, 7, 1}, {4, 8, 2}, {5, 7, 1}, {5, 8, 2}, {6, 7, 1}, {6, 8, 2}, {7, 7, 1}})));

    Bytes end;
    put16(end, kMovesTable);
    put16(end, 0); // chair 0 won
    for (uint32_t clock : {100000u, 90000u, 0u, 0u}) put32(end, clock);
    for (int32_t trophies : {15, -15, 0, 0}) put32(end, uint32_t(trophies));
    for (int i = 0; i < 4; ++i) put32(end, 0);
    for (int32_t silver : {300, 0, 0, 0}) put32(end, uint32_t(silver));
    for (int i = 0; i < 8; ++i) put32(end, 0);
    end.push_back(0);
    for (int i = 0; i < 4; ++i) put16(end, 0);
    end.push_back(3); // five in a row
    end.push_back(0);
    put16(end, 2);
    put16(end, 0);
    ASSERT_EQ(end.size(), 115u);
    ASSERT_TRUE(server(118, end));

    EXPECT_EQ(+layer->model().gameState(), 2);
    ASSERT_NE(board->getFiveLineNode(), nullptr);
    EXPECT_TRUE(board->getFiveLineNode()->isVisible());
    EXPECT_EQ(board->model().clickMask, 1);
    AwardPanel* panel = awardPanel();
    ASSERT_NE(panel, nullptr);
    engine->step(25);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(engine->screenshot("table_game_end_five").empty());
}

} // namespace
} // namespace tabletest
