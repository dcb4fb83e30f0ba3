// The records panel under the headless engine: a fixture game replayed by
// clicks on the step bar, analysis with trial stones, the move-number
// switch, sharing and saving guards, the view states and the entry reset.

#include "tests/game-records/RenLibTestReader.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PlateFace.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "features/records/ManualListControl.h"
#include "features/records/ManualPanel.h"
#include "features/records/ManualRecords.h"
#include "game/board/ChessBoard.h"
#include "platform/ISaveFileChooser.h"
#include "tests/support/RecordingPlaza.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace cocos2d;

namespace {

// Collects the main and sub command of each plaza request in order, dropping the body, and each
// record id passed to shareGameRecord, so tests can check what the panel asked for by comparing
// plain vectors.
struct SharingPlaza : RecordingPlaza {
    std::vector<uint32_t> shared;
    std::vector<std::pair<uint16_t, uint16_t>> sent;
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void*, size_t) override
    {
        sent.emplace_back(mainCommand, subCommand);
    }
    void shareGameRecord(uint32_t recordId) override { shared.push_back(recordId); }
};

// Answers every save request at once with the fixed path and counts how often it was asked, so a
// test can tell whether the panel reached the chooser at all.
struct FixedChooser : ISaveFileChooser {
    std::string path;
    int asked = 0;
    void chooseSaveFile(const SaveFileRequest&, Answer answer) override
    {
        ++asked;
        // The answer runs inside chooseSaveFile, so the file is written before the click and its
        // one frame step return.
        answer(path);
    }
};

// Twelve moves around the centre, one of them a pass.
CGameLogic::MoveList fixtureGame()
{
    // Colours 1 and 2 alternate, and the sixth entry, at (0, 0), is the pass. The save test reads
    // it back as a pass at index 5. All cells are distinct and leave (12, 12) and (12, 2) free for
    // trial stones.
    const tagStoneInfo moves[] = {{7, 7, 1}, {8, 8, 2}, {6, 6, 1}, {8, 6, 2},  {5, 5, 1}, {0, 0, 4},
                                  {4, 4, 1}, {9, 9, 2}, {3, 8, 1}, {10, 3, 2}, {7, 9, 1}, {9, 7, 2}};
    CGameLogic::MoveList list;
    for (const tagStoneInfo& m : moves) list.Add(m);
    return list;
}

// Every test gets a fresh panel on a fresh scene, with the built resources and the plaza atlas
// loaded. Settings are kept in a scratch folder and the global user is swapped for the fixture's
// own until TearDown.
class ManualPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        // Atlases are found by index through their names, and only the one named "plaza" is loaded
        // here.
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "plaza")
                ResourceManager::getInstance()->loadAtlas(set);
        // The settings singleton is dropped before the writable path moves to the scratch folder,
        // so HideStoneIndex written by an earlier test does not carry over.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder.path());
        // The previous global user is kept so TearDown can put it back for later tests.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        scene = Scene::create();
        engine->show(scene);
        panel = ManualPanel::create();
        panel->setRequester(&plaza);
        scene->addChild(panel, 91);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        UserDefault::destroyInstance();
        qptest::EngineTest::TearDown();
    }

    // The ASSERT only leaves this helper, not the test. The single step after the click lets the
    // handler's effects show before the caller checks them.
    void click(int id)
    {
        ui::Button* button = panel->getButton(id);
        ASSERT_NE(button, nullptr);
        engine->clickOn(button);
        engine->step();
    }
    // cellPosition is in the board's own coordinates, so it is turned into a world point for the
    // click.
    void clickCell(int x, int y)
    {
        ChessBoard* board = panel->getBoard();
        engine->clickOn(board, board->convertToWorldSpace(board->cellPosition(x, y)));
        engine->step();
    }
    // The board model's stone count is compared against the replay step, to check that the drawing
    // and the step bar agree.
    uint8_t shownCount() const { return panel->getBoard()->model().shownCount(); }

    qptest::ScratchFolder folder;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    SharingPlaza plaza;
    Scene* scene = nullptr;
    ManualPanel* panel = nullptr;
};

TEST_F(ManualPanelTest, StepButtonsWalkTheGame)
{
    panel->show(true);
    // Loading a game puts the replay at its end, so the step equals the 12 moves, pass included.
    panel->loadGame(fixtureGame(), 77);
    engine->step();
    const uint8_t total = 12;
    ASSERT_EQ(panel->getReplay().step(), total);

    struct Press {
        int button;
        uint8_t step;
    };
    // Each row presses once from where the last one left off. For example, BackFive from 5 reaches
    // 0, the next BackFive stays at 0, and so does Previous at 0. Last gives 12, and BackFive from
    // there gives 7. Next at 12 stays at 12.
    const Press presses[] = {{ManualPanel::kFirst, 0},           {ManualPanel::kNext, 1},
                             {ManualPanel::kForwardFive, 6},     {ManualPanel::kForwardFive, 11}, // T - 6 -> T - 1
                             {ManualPanel::kPrevious, 10},       {ManualPanel::kBackFive, 5},
                             {ManualPanel::kBackFive, 0},        {ManualPanel::kPrevious, 0},
                             {ManualPanel::kLast, total},        {ManualPanel::kBackFive, 7},
                             {ManualPanel::kForwardFive, total}, // T - 5 -> T
                             {ManualPanel::kNext, total}};
    for (const Press& p : presses) {
        click(p.button);
        EXPECT_EQ(panel->getReplay().step(), p.step) << "button " << p.button;
        // The shown count follows the step one for one, with the pass counted like a stone.
        EXPECT_EQ(shownCount(), p.step) << "button " << p.button;
    }

    // A three-move game with its own record id replaces the fixture, to check that ForwardFive
    // clamps: from 0, five steps would pass 3, so it stops at 3.
    CGameLogic::MoveList shortGame;
    for (tagStoneInfo m : {tagStoneInfo{7, 7, 1}, tagStoneInfo{7, 8, 2}, tagStoneInfo{8, 8, 1}}) shortGame.Add(m);
    panel->loadGame(shortGame, 78);
    click(ManualPanel::kFirst);
    click(ManualPanel::kForwardFive);
    EXPECT_EQ(panel->getReplay().step(), 3) << "a game shorter than five moves jumps to its end";
}

TEST_F(ManualPanelTest, AnalysisGreysTheStepsAndTakesBackOnlyTrialStones)
{
    panel->show(true);
    panel->loadGame(fixtureGame(), 77);
    // Two steps back from the end leave the replay at 10, so any move of the step could be seen.
    click(ManualPanel::kPrevious);
    click(ManualPanel::kPrevious);
    ASSERT_EQ(panel->getReplay().step(), 10);

    // In analysis every step button but Previous is disabled and dimmed, and Previous stays active
    // for taking back trial stones.
    click(ManualPanel::kAnalyse);
    ASSERT_TRUE(panel->getReplay().analysing());
    for (int id : {ManualPanel::kFirst, ManualPanel::kBackFive, ManualPanel::kNext, ManualPanel::kForwardFive,
                   ManualPanel::kLast}) {
        EXPECT_FALSE(panel->getButton(id)->isEnabled()) << id;
        EXPECT_FALSE(panel->getButton(id)->isBright()) << id;
    }
    EXPECT_TRUE(panel->getButton(ManualPanel::kPrevious)->isEnabled());

    const ChessBoardModel& model = panel->getBoard()->model();
    ASSERT_TRUE(model.trialMode);
    const uint8_t copied = model.trialCount; // the shown stones; the pass is none
    // Both cells are empty in the fixture game, so each click adds one trial stone.
    clickCell(12, 12);
    clickCell(12, 2);
    ASSERT_EQ(model.trialCount, copied + 2);
    EXPECT_NE(model.trialCells[boardIndex(12, 2)].colour, 0);

    // Calling onButton directly goes around the disabled button, so this checks that the press is
    // refused by the panel's own logic too.
    panel->onButton(ManualPanel::kFirst); // greyed, and does nothing even when reached
    EXPECT_EQ(model.trialCount, copied + 2);
    EXPECT_EQ(panel->getReplay().step(), 10);

    // In analysis Previous removes only the newest trial stone, and the replay step stays at 10.
    click(ManualPanel::kPrevious);
    EXPECT_EQ(model.trialCount, copied + 1);
    EXPECT_EQ(model.trialCells[boardIndex(12, 2)].colour, 0) << "the last trial stone goes";
    EXPECT_NE(model.trialCells[boardIndex(12, 12)].colour, 0) << "the one before stays";
    EXPECT_EQ(panel->getReplay().step(), 10);

    // A second Analyse leaves trial mode and enables the step buttons again.
    click(ManualPanel::kAnalyse);
    EXPECT_FALSE(panel->getBoard()->model().trialMode);
    EXPECT_TRUE(panel->getButton(ManualPanel::kFirst)->isEnabled());
}

TEST_F(ManualPanelTest, StoneNumberButtonFlipsTheSettingAndTheNumbers)
{
    panel->show(true);
    panel->loadGame(fixtureGame(), 77);
    // With fresh settings HideStoneIndex is unset, so numbers start shown.
    ASSERT_TRUE(panel->getBoard()->showNumbers);
    // Each click flips the stored HideStoneIndex and sets showNumbers to its opposite.
    click(ManualPanel::kStoneNumbers);
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("HideStoneIndex"));
    EXPECT_FALSE(panel->getBoard()->showNumbers);
    click(ManualPanel::kStoneNumbers);
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("HideStoneIndex"));
    EXPECT_TRUE(panel->getBoard()->showNumbers);

    // Another screen writes the setting; the panel follows when told.
    UserDefault::getInstance()->setBoolForKey("HideStoneIndex", true);
    // applyHideStoneIndex re-reads the stored setting, so a change made elsewhere reaches the
    // board.
    panel->applyHideStoneIndex();
    EXPECT_FALSE(panel->getBoard()->showNumbers);
}

// The guards run in order. With no society (id 0) the panel says so whatever the selection is.
// Next, a missing selection is named. Only a loaded record with an id reaches the plaza's share
// call.
TEST_F(ManualPanelTest, SharingAsksForASocietyThenASelection)
{
    panel->show(true);
    user.user().societyId = 0;
    click(ManualPanel::kShare);
    EXPECT_NE(qptest::findLabel(scene, "您尚未加入棋社"), nullptr);

    user.user().societyId = 9;
    click(ManualPanel::kShare);
    EXPECT_NE(qptest::findLabel(scene, "请先选择要分享的棋谱！"), nullptr);
    EXPECT_TRUE(plaza.shared.empty());

    // Loading with record id 77 selects that record, and 77 is what the share sends.
    panel->loadGame(fixtureGame(), 77);
    click(ManualPanel::kShare);
    EXPECT_EQ(plaza.shared, std::vector<uint32_t>{77});
}

TEST_F(ManualPanelTest, SavingNeedsASelectedRecordAndWritesAReadableFile)
{
    FixedChooser chooser;
    chooser.path = folder / "saved.lib";
    panel->setSaveFileChooser(&chooser);
    panel->show(true);
    // With no game loaded the chooser is never asked, so nothing is written.
    click(ManualPanel::kSave);
    EXPECT_EQ(chooser.asked, 0);

    panel->loadGame(fixtureGame(), 77);
    click(ManualPanel::kSave);
    EXPECT_EQ(chooser.asked, 1);
    // The file is read back with the test's RenLib reader. It must hold the same 12 moves, with
    // the pass at index 5 and the last move at (9, 7).
    std::ifstream in(chooser.path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto read = qptest::readRenLib(bytes);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 12u);
    EXPECT_EQ((*read)[0].x, 7);
    EXPECT_TRUE((*read)[5].pass);
    EXPECT_EQ((*read)[11].x, 9);
    EXPECT_EQ((*read)[11].y, 7);
    EXPECT_NE(qptest::findLabel(scene, "棋谱已保存！"), nullptr);
}

TEST_F(ManualPanelTest, ViewStatesAndReopeningFromAClassicGame)
{
    panel->show(true);
    // The panel opens on the own-records view, and its title says so.
    EXPECT_EQ(panel->getTitleLabel()->getString(), "游戏对局谱");
    click(ManualPanel::kClassicTab);
    EXPECT_EQ(panel->getViewState(), ManualViewState::ClassicSets);
    EXPECT_EQ(panel->getTitleLabel()->getString(), "经典比赛谱");
    EXPECT_FALSE(panel->getReplayView()->isVisible());
    // The tab button of the view that is showing is disabled.
    EXPECT_FALSE(panel->getButton(ManualPanel::kClassicTab)->isEnabled());

    // showClassicGame is called both before and after a game with record id 0 is loaded. Record id
    // 0 leaves nothing selected, so the record bar stays hidden and Back is offered.
    panel->showClassicGame();
    panel->loadGame(fixtureGame(), 0);
    panel->showClassicGame();
    EXPECT_FALSE(panel->getRecordBar()->isVisible()) << "a classic game cannot be saved or shared";
    EXPECT_TRUE(panel->getButton(ManualPanel::kBack)->isVisible());
    EXPECT_EQ(panel->getSelectedRecord(), 0u);

    // Closing hides the panel and empties its game. Reopening always returns to the own-records
    // view, whatever view was open before.
    click(ManualPanel::kClose);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getGame().GetMoveCount(), 0) << "closing empties the game";
    panel->show(true);
    engine->step();
    EXPECT_EQ(panel->getViewState(), ManualViewState::OwnRecords);
    EXPECT_TRUE(panel->getReplayView()->isVisible());
    EXPECT_TRUE(panel->getRecordBar()->isVisible());
    EXPECT_TRUE(panel->getOnlineList()->isVisible());
    EXPECT_FALSE(panel->getGameList()->isVisible());
    EXPECT_FALSE(panel->getButton(ManualPanel::kBack)->isVisible());
    EXPECT_EQ(panel->getTitleLabel()->getString(), "游戏对局谱");
    EXPECT_FALSE(panel->getButton(ManualPanel::kGameTab)->isEnabled());

    // My Records sends exactly one request, main 6 sub 101.
    click(ManualPanel::kMyRecords);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0], std::make_pair(uint16_t(6), uint16_t(101)));
}

// Before the first show the panel is not built. resetView and applyHideStoneIndex add no children,
// and they create no board.
TEST_F(ManualPanelTest, ResetViewBeforeTheFirstShowChangesNothing)
{
    const ssize_t children = panel->getChildrenCount();
    panel->resetView();
    panel->applyHideStoneIndex();
    EXPECT_FALSE(panel->isBuilt());
    EXPECT_EQ(panel->getChildrenCount(), children);
    EXPECT_EQ(panel->getBoard(), nullptr);
}

TEST_F(ManualPanelTest, ScreenshotOfAReplayWithMoveNumbers)
{
    panel->show(true);
    panel->loadGame(fixtureGame(), 77);
    // Three frames let the layout and labels settle before anything is measured.
    engine->step(3);
    Label* title = qptest::findLabel(scene, "游戏对局谱");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, title));
    // (7, 7) holds the first move, so its number label reads "1".
    const tagStoneDisplay* centre = panel->getBoard()->stoneDisplayAt(7, 7);
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(centre->label, nullptr) << "move numbers are drawn";
    EXPECT_EQ(centre->label->getString(), "1");
    // Each illegible label adds a failure without stopping the test, so every fault is listed and
    // the screenshot is still taken.
    for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine))
        ADD_FAILURE() << qptest::describe(fault);
    EXPECT_FALSE(engine->screenshot("records_panel_replay").empty());
}

TEST_F(ManualPanelTest, BothTitlesStayOnTheirRibbonsFace)
{
    panel->show(true);
    engine->step(3);
    Label* title = panel->getTitleLabel();
    Node* ribbon = nullptr;
    for (Node* child : title->getParent()->getChildren())
        if (dynamic_cast<Sprite*>(child) && child->getPosition() == Vec2(640, 680)) ribbon = child;
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(qptest::onPlateFace(*engine, title, ribbon)) << title->getString();
    click(ManualPanel::kClassicTab);
    engine->step(3);
    EXPECT_TRUE(qptest::onPlateFace(*engine, title, ribbon)) << title->getString();
}

} // namespace

TEST_F(ManualPanelTest, AnEmptyOnlineListShowsTheSearchPictureWithItsCaption)
{
    user.user().userId = 77;
    panel->show(true);
    engine->step(2);
    Sprite* picture = panel->getEmptyListPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(qptest::isShown(picture));
    const Size size = picture->getContentSize();
    // A width of at least 100 separates a real atlas frame from an empty sprite.
    EXPECT_GE(size.width, 100) << "the atlas's picture, not an empty sprite";
    // The picture's centre is taken in world space, so visibleOnTopAt can check that nothing else
    // is drawn over it.
    const Vec2 centre = picture->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, picture, centre));
    Label* caption = qptest::findLabel(panel, "棋谱记录");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, caption));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
    EXPECT_FALSE(engine->screenshot("records_empty_list_1280x720").empty());

    // Rows take its place; a new list of the own records starts empty again.
    tagManualListItem row{};
    // A single row is sent as the raw bytes of the struct, the same way the plaza delivers it.
    row.recordId = 11;
    row.gameMode = 1;
    ASSERT_TRUE(
        panel->onManualMessage(ManualRecords::kSubUserList, reinterpret_cast<const uint8_t*>(&row), sizeof row));
    engine->step();
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(qptest::visibleOnTopAt(*engine, picture, centre));
    // My Records starts a new, empty list, and the picture comes back.
    click(ManualPanel::kMyRecords);
    EXPECT_EQ(panel->getOnlineList()->getItemCount(), 0);
    EXPECT_TRUE(picture->isVisible());
    // The classic view hides it with the record bar.
    click(ManualPanel::kClassicTab);
    EXPECT_FALSE(qptest::isShown(picture));
}
