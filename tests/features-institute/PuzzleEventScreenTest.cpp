// The puzzle event on the generated resources: the panel while the event is
// open, after it with the ranking popup, and the event board during a puzzle
// with its countdown; texts drawn and legible, a screenshot of each.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "game/board/ChessBoard.h"
#include "widgets/AboveLayer.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace cocos2d;

namespace {

// Move numbers the board shows; preset stones carry none.
int shownMoveNumbers(ChessBoard* board)
{
    // Only Label children of the number layer count, and only when visible with a non-empty
    // string, so hidden or cleared number labels add nothing to the total.
    int shown = 0;
    for (cocos2d::Node* child : board->getNumberLayer()->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            if (label->isVisible() && !label->getString().empty()) ++shown;
    return shown;
}

template <typename Record>
bool deliver(PuzzleMatchPanel* panel, uint16_t sub, const Record& record)
{
    // The body is the record's own bytes with its sizeof as the length, so Record must be a plain
    // struct laid out as the panel reads it; an array of records, as in the ranking test, goes as
    // one body.
    return panel->onPuzzleMatchMessage(sub, reinterpret_cast<const uint8_t*>(&record), uint16_t(sizeof record));
}

class PuzzleEventScreenTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Set before the panel is created, so its layout is computed for a 1280 by 720 design
        // size.
        applyDesignSpace(1280, 720);
        ASSERT_TRUE(folder.ok());
        // Anything the engine writes during the test goes into the scratch folder.
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        ASSERT_TRUE(restest::useBuiltResources());
        // Of all atlas sets, only the institute, puzzle, user and plaza atlases are loaded,
        // matched by name.
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            if (name == "institute" || name == "puzzle" || name == "user" || name == "plaza")
                ResourceManager::getInstance()->loadAtlas(set);
        }
        // The previous global user is kept so TearDown can put it back; user id 77 is the one the
        // ranking test's record carries.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        scene = Scene::create();
        engine->show(scene);
        panel = PuzzleMatchPanel::create();
        scene->addChild(panel);
        panel->show(true);
        // Two frames let the shown panel settle before any message reaches it.
        engine->step(2);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        EngineTest::TearDown();
    }
    // The rules page keeps the colours of its own table; the panel's labels are judged.
    ::testing::AssertionResult panelLabelsLegible()
    {
        // The intro list's box is its content size placed at its origin converted to world space;
        // faults whose position lies inside it are ignored, and each other one is described on its
        // own line of the failure message.
        Node* intro = panel->getIntroList();
        const Rect introBox(intro->convertToWorldSpace(Vec2::ZERO), intro->getContentSize());
        std::string faults;
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine))
            if (!introBox.containsPoint(fault.position)) faults += qptest::describe(fault) + "\n";
        if (faults.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << faults;
    }
    tagPuzzleMatchInfo info(uint8_t status) const
    {
        // Status is the only field that varies; the event starts at 20:30 with a 120 s limit and
        // ten, nine and eight point times of 30, 60 and 90 s.
        tagPuzzleMatchInfo info{};
        info.eventId = 8;
        info.status = status;
        info.startHour = 20;
        info.startMinute = 30;
        info.timeLimit = 120;
        info.eightPointTime = 90;
        info.ninePointTime = 60;
        info.tenPointTime = 30;
        return info;
    }

    qptest::ScratchFolder folder{"qp-puzzle-event"};
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    Scene* scene = nullptr;
    PuzzleMatchPanel* panel = nullptr;
};

TEST_F(PuzzleEventScreenTest, TheOpenEventOffersTheJoinButton)
{
    // Status 2 is the open event, in which a player without a record is offered the join button.
    ASSERT_TRUE(deliver(panel, 530, info(2)));
    engine->step(10);
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getScoreLabel()));
    EXPECT_TRUE(panel->getJoinButton()->isVisible());
    EXPECT_TRUE(panelLabelsLegible());
    EXPECT_FALSE(engine->screenshot("puzzle_event_open").empty());
}

TEST_F(PuzzleEventScreenTest, TheEndedEventShowsTheRankingAndTheAward)
{
    // Status 4 ends the event; the record for user 77 has 64 points, at least the 20 at which the
    // award button is shown, so that button should be visible.
    ASSERT_TRUE(deliver(panel, 530, info(4)));
    tagPuzzleMatchResult record{};
    record.eventId = 8;
    record.userId = 77;
    record.joined = 1;
    record.score = 64;
    record.timeUsed = 125;
    ASSERT_TRUE(deliver(panel, 533, record));
    // Rows are zero-initialised, so each nickname takes its three characters and the rest stays
    // zero; ranks are 1, 2 and 51, scores 100, 82 and 64, times 95, 125 and 155 s.
    tagPuzzleMatchRankItem rows[3]{};
    const char16_t* names[3] = {u"天元", u"星位", u"棋手"};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(rows[i].nickname, names[i], 3 * sizeof(char16_t));
        rows[i].rank = uint16_t(i == 2 ? 51 : i + 1);
        rows[i].score = uint16_t(100 - 18 * i);
        rows[i].timeUsed = uint16_t(95 + 30 * i);
    }
    ASSERT_TRUE(deliver(panel, 532, rows));
    engine->step(10);
    EXPECT_TRUE(panel->getPrizeLayer()->isVisible());
    EXPECT_EQ(panel->getPrizeList()->getItems().size(), 3u);
    EXPECT_TRUE(panel->getAwardButton()->isVisible());
    EXPECT_TRUE(panelLabelsLegible());
    EXPECT_FALSE(engine->screenshot("puzzle_event_ranking").empty());
}

TEST_F(PuzzleEventScreenTest, TheBoardCountsDownDuringAPuzzle)
{
    ASSERT_TRUE(deliver(panel, 530, info(2)));
    tagPuzzleMatchQuestionSet questions{};
    // Question i uses chapter 3 + i % 9 and index i, so the ten puzzles span chapters 3 to 11,
    // with the tenth back in chapter 3.
    for (uint16_t i = 0; i < 10; ++i) questions.questions[i] = {uint16_t(3 + i % 9), i};
    ASSERT_TRUE(deliver(panel, 531, questions));
    engine->step(100); // the start animation is over
    PuzzleMatchBoard* board = panel->getEventBoard();
    ASSERT_TRUE(board->isVisible());
    EXPECT_GT(board->model().game().GetMoveCount(), 0) << "the first puzzle is laid out";
    EXPECT_EQ(shownMoveNumbers(board->getBoard()), 0);
    EXPECT_EQ(board->getCaptionLabel()->getString(), "妙手解谜第1题");
    EXPECT_TRUE(qptest::textDrawn(*engine, board->getCountdownLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("puzzle_event_board").empty());
}

} // namespace
