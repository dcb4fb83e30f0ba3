// The betting panel of an onlooker drawn with the generated art: stage 0
// masked with a stake built from chips and "draw" chosen, then the first
// stage's totals and odds once the second stage opens, and the stake lists
// that stop masking. The screenshots show what the onlooker sees.

#include "tests/screens-table/TableMovesFixture.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/StartupArt.h"
#include "tests/support/WindowPopupQueue.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// The same layout as the model test's stake message: table, bettor, nickname padded to 22 bytes,
// stage, option, then the stake and three totals.
Bytes betStake(uint32_t bettor, const std::u16string& nick, uint8_t stage, uint8_t option, int32_t stake, int32_t t0,
               int32_t t1, int32_t t2)
{
    Bytes bytes;
    put16(bytes, kMovesTable);
    put32(bytes, bettor);
    Bytes name = utf16(nick);
    name.resize(22, 0);
    bytes = bytes + name;
    bytes.push_back(stage);
    bytes.push_back(option);
    for (int32_t value : {stake, t0, t1, t2}) put32(bytes, uint32_t(value));
    return bytes;
}

class TableBettingArt : public qptest::EngineTest {
protected:
    // The writable path points at the scratch folder, and UserDefault is torn down so that it
    // reopens there. The art is loaded before the layer is created so that every picture the panel
    // asks for is found.
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        auto* files = cocos2d::FileUtils::getInstance();
        files->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        // Start-up's sheets and the room's own, as under a table window.
        ASSERT_TRUE(qptest::loadStartupArt(QP_BUILT_RESOURCES));
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "room")
                ResourceManager::getInstance()->loadAtlas(set);
        scene = cocos2d::Scene::create();
        engine->show(scene);

        user.user().userId = kOwnId;
        user.user().silver = 5000;
        CGlobalUserInfo::instance = &user;

        layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        layer->setRoom(&room);
        layer->setTableId(kMovesTable);
        // One frame is stepped before the table messages so that the window is on screen when its
        // users arrive.
        engine->step(1);

        // The table info, then a user record for each of the two players and the onlooker, then
        // message 104 to start the table. The sent log is cleared so that each test sees only its
        // own sends.
        ASSERT_TRUE(roomMessage(3, 102, tableInfo(kOwnId)));
        for (const Bytes& record : onlookedGameUsers(kMovesTable, kOwnId, {u"左方棋手", u"右方棋手", u"看客"}))
            ASSERT_TRUE(roomMessage(4, 100, record));
        ASSERT_TRUE(roomMessage(3, 104, {}));
        room.sent.clear();
    }
    void TearDown() override
    {
        // One more frame lets the last requested pictures be looked up before the missing-frame
        // check runs.
        engine->step(1);
        missingFrames.expectNone();
        EngineTest::TearDown();
        // Cleared so that no later test reaches this fixture's user.
        CGlobalUserInfo::instance = nullptr;
        cocos2d::UserDefault::destroyInstance();
    }

    bool roomMessage(uint16_t main, uint16_t sub, const Bytes& body)
    {
        return static_cast<ITableWindow*>(layer)->onRoomMessage(kMovesTable, main, sub,
                                                                body.empty() ? nullptr : body.data(), body.size());
    }
    bool server(uint16_t sub, const Bytes& payload) { return roomMessage(1, 2, wrap(200, sub, payload)); }
    // Row 0 is an option's total, row 1 its odds and row 2 the player's own stake.
    std::string text(int row, uint8_t option) const { return layer->betPanel()->optionLabel(row, option)->getString(); }

    qptest::MissingFrameCheck missingFrames;
    qptest::ScratchFolder folder;
    CGlobalUserInfo user;
    cocos2d::Scene* scene = nullptr;
    TableLayer* layer = nullptr;
    FakeRoom room;
};

TEST_F(TableBettingArt, AnOnlookerBuildsAMaskedStakeThenSeesTheFirstStageOdds)
{
    RuleFields rules;
    rules.mode = 3;
    ASSERT_TRUE(server(100, gameStart(rules)));
    ASSERT_TRUE(server(140, payload(kMovesTable, 2)));
    // A stake from another player while the panel is closed raises the notice flag, and opening
    // the panel lowers it.
    ASSERT_TRUE(server(146, betStake(900, u"路人甲", 0, kBetLeftWins, 200, 200, 0, 0)));
    EXPECT_TRUE(layer->betNoticeFlag()->isVisible());

    ASSERT_TRUE(layer->openPanel(tablescreen::TablePanel::Bet));
    EXPECT_FALSE(layer->betNoticeFlag()->isVisible());
    engine->step(25);
    GameBetPanel* panel = layer->betPanel();
    // Three chips put 300 pending and leave 4700 of the 5000 available.
    for (int i = 0; i < 3; ++i) panel->pressChip(0);
    panel->chooseOption(kBetDraw);
    engine->step(25);

    EXPECT_EQ(panel->statusLabel()->getString(), "游戏竞猜第一阶段进行中");
    // During stage 0, other players' totals and odds are masked, while the player's own empty
    // option shows 0 and no odds.
    EXPECT_EQ(text(0, kBetLeftWins), "***");
    EXPECT_EQ(text(1, kBetLeftWins), "***");
    EXPECT_EQ(text(0, kBetDraw), "0");
    EXPECT_EQ(text(1, kBetDraw), "");
    EXPECT_EQ(panel->pendingLabel()->getString(), "300");
    EXPECT_EQ(panel->availableLabel()->getString(), "4700");
    EXPECT_EQ(panel->capLabel()->getString(), "本局注额上限为1000银两");
    EXPECT_TRUE(panel->optionBox(kBetDraw)->isSelected());
    EXPECT_FALSE(panel->optionBox(kBetLeftWins)->isSelected());
    EXPECT_TRUE(panel->submitButton()->isEnabled());
    // The tab of the open stage is disabled, and black sits at x 60 when the default first mover
    // is used.
    EXPECT_FALSE(panel->stageTab(0)->isEnabled());
    EXPECT_EQ(panel->blackPicture()->getPositionX(), 60);
    for (cocos2d::Label* label : {panel->statusLabel(), panel->capLabel(), panel->pendingLabel()})
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << label->getString();
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->submitButton(),
                                       panel->submitButton()->getPosition() + panel->getPosition()));
    EXPECT_FALSE(engine->screenshot("table_bet_stage0").empty());

    // The pressed stake goes out in the same message the model test expects.
    panel->pressSubmit();
    ASSERT_EQ(room.sentLines(), Lines{"200/40 (12)"});
    Bytes expected = payload(kMovesTable, 2);
    put32(expected, kOwnId);
    expected.push_back(0);
    expected.push_back(kBetDraw);
    put32(expected, 300);
    EXPECT_EQ(Bytes(room.sent[0].body.begin() + 4, room.sent[0].body.end()), expected);

    // The own stake comes back; the second stage opens; the first stage's tab
    // shows its totals and odds.
    user.user().silver = 4700;
    ASSERT_TRUE(server(146, betStake(kOwnId, u"看客", 0, kBetDraw, 300, 200, 0, 300)));
    ASSERT_TRUE(server(141, payload(kMovesTable, 2)));
    // Once stage 1 opens, stage 0's tab shows unmasked totals and odds plus the own 300, and
    // submit is disabled with nothing pending.
    panel->pressTab(0);
    engine->step(25);
    EXPECT_EQ(text(0, kBetLeftWins), "200");
    EXPECT_EQ(text(1, kBetLeftWins), "2.42");
    EXPECT_EQ(text(0, kBetLeftLoses), "0");
    EXPECT_EQ(text(1, kBetLeftLoses), "5.75");
    EXPECT_EQ(text(1, kBetDraw), "1.63");
    EXPECT_EQ(text(2, kBetDraw), "300");
    EXPECT_FALSE(panel->submitButton()->isEnabled());
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->optionLabel(1, kBetLeftWins)));
    EXPECT_FALSE(engine->screenshot("table_bet_stage1").empty());

    // The first stage's lists no longer mask their amounts.
    panel->pressDetails();
    engine->step(5);
    EXPECT_EQ(panel->stakeList(0, kBetLeftWins)->stakeText(0), "200");
    EXPECT_EQ(panel->stakeList(0, kBetDraw)->stakeText(0), "300");
    EXPECT_TRUE(panel->stakeList(0, kBetDraw)->isVisible());
    EXPECT_FALSE(panel->stakeList(1, kBetDraw)->isVisible());
    EXPECT_FALSE(engine->screenshot("table_bet_details").empty());

    // The next game starts the books over and folds the details away.
    ASSERT_TRUE(server(100, gameStart(rules)));
    EXPECT_FALSE(panel->detailsShown());
    EXPECT_FALSE(panel->stakeList(0, kBetDraw)->isVisible());
    EXPECT_EQ(panel->stakeList(0, kBetDraw)->getItemCount(), 0);
    EXPECT_EQ(panel->book()->ownStake(0, kBetDraw), 0);
    EXPECT_EQ(panel->statusLabel()->getString(), "游戏竞猜");
}

// The panel draws the table's book: before the server opens a stage the
// table refuses a stake, and the chips refuse to build one.
TEST_F(TableBettingArt, NoChipTakesSilverBeforeTheServerOpensTheBetting)
{
    ASSERT_TRUE(layer->openPanel(tablescreen::TablePanel::Bet));
    engine->step(25);
    GameBetPanel* panel = layer->betPanel();
    cocos2d::Node* chip = panel->chipButton(0);
    const cocos2d::Size size = chip->getContentSize();
    // The chip's centre in world space, divided by uiScale to give the coordinates that
    // engine->click takes.
    const cocos2d::Vec2 centre = chip->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)) / uiScale;
    // This click comes before any stage is open, so nothing becomes pending and no silver leaves
    // the 5000.
    engine->click(centre);
    engine->step(2);
    EXPECT_EQ(panel->pendingLabel()->getString(), "0");
    EXPECT_EQ(panel->availableLabel()->getString(), "5000");

    ASSERT_TRUE(server(140, payload(kMovesTable, 2)));
    engine->step(2);
    engine->click(centre);
    engine->step(2);
    // With stage 0 open, the same click adds one chip of 100.
    EXPECT_EQ(panel->pendingLabel()->getString(), "100");
}

TEST_F(TableBettingArt, BlackStandsOverTheSideThatMovesFirst)
{
    RuleFields rules;
    rules.mode = 3;
    // Chair 1 moves first, so black moves to the right side at 580 and white to the left at 60.
    rules.firstMover = 1;
    ASSERT_TRUE(server(100, gameStart(rules)));
    ASSERT_TRUE(layer->openPanel(tablescreen::TablePanel::Bet));
    engine->step(25);
    EXPECT_EQ(layer->betPanel()->blackPicture()->getPositionX(), 580);
    EXPECT_EQ(layer->betPanel()->whitePicture()->getPositionX(), 60);
}

TEST_F(TableBettingArt, AMaskedStakeListShowsAmountsOnceUnmasked)
{
    // A new list starts masked. Items added after unmasking show their amounts, and masking again
    // hides rows that were already there.
    BetListControl* list = BetListControl::create();
    list->setContentSize(cocos2d::Size(200, 360));
    scene->addChild(list);
    tagUserBetsItem row{};
    row.nickname[0] = u'甲';
    row.amount = 1500;
    list->addItem(row);
    EXPECT_EQ(list->stakeText(0), "***");
    list->setMasked(false);
    EXPECT_EQ(list->stakeText(0), "1500");
    row.amount = 700;
    list->addItem(row);
    EXPECT_EQ(list->stakeText(1), "700");
    list->setMasked(true);
    EXPECT_EQ(list->stakeText(1), "***");
    list->clearItems();
    EXPECT_EQ(list->getItemCount(), 0);
}

} // namespace
} // namespace tabletest
