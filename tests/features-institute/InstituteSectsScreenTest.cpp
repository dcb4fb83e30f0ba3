// The sect view with its office holders, the election window with its
// candidates and the collective board with a replayed game and the
// variation popup, on the generated resources; the run keeps a screenshot
// of each.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/VariationDetailPanel.h"
#include "game/board/ChessBoard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace cocos2d;

namespace {

using SectBytes = std::vector<uint8_t>;

void putSectWord(SectBytes& bytes, size_t at, uint32_t value)
{
    // The four bytes are copied in host order with no bounds check, so the offset must leave room
    // for them in the vector.
    std::memcpy(&bytes[at], &value, sizeof value);
}

void putSectName(SectBytes& bytes, size_t at, const std::u16string& name)
{
    // At most 11 UTF-16 units (22 bytes) are written, with no terminator. The zeroed vector
    // supplies the end of a shorter name.
    std::memcpy(&bytes[at], name.data(), std::min<size_t>(name.size(), 11) * 2);
}

class InstituteSectsScreenTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            if (name == "institute" || name == "puzzle" || name == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        }
        // The global user is swapped for the test's own and given back in TearDown.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        // The player has dan 3, which is above every join limit the guards check.
        user.user().dan = 3;
        scene = Scene::create();
        engine->show(scene);
        panel = InstitutePanel::create();
        panel->randomSource = [] { return 1; };
        scene->addChild(panel);
        panel->show(true);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
    }
    bool sect(uint16_t sub, const SectBytes& body)
    {
        return panel->onSectMessage(sub, body.data(), uint16_t(body.size()));
    }

    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    Scene* scene = nullptr;
    InstitutePanel* panel = nullptr;
};

TEST_F(InstituteSectsScreenTest, OfficesCandidatesAndAReplayedGameDraw)
{
    // The status reply carries own sect 6 in the word at offset 4. This marks institute 6, which
    // is then opened.
    SectBytes status(11, 0);
    putSectWord(status, 4, 6);
    ASSERT_TRUE(sect(100, status));
    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    panel->onButton(panel->sectWidgets().instituteButtons[6 - 1]);
    // The 182-byte sect record holds the sect at 0, the stage at 9, the seconds at 10, user ids at
    // 14 + 4i, faces at 34 + 2i, names at 64 + 22i, and daily values at 174 and 178.
    SectBytes info(182, 0);
    putSectWord(info, 0, 6);
    info[9] = 2;
    // 90000 seconds is 25 hours, which the voting-stage label later shows as "1天".
    putSectWord(info, 10, 90000);
    const char16_t* names[5] = {u"天元居士", u"", u"星位", u"小目先生", u""};
    for (int i = 0; i < 5; ++i) {
        // Names that are empty are skipped, so offices 1 and 4 keep user id 0 and show as vacant.
        if (names[i][0] == 0) continue;
        putSectWord(info, 14 + 4 * size_t(i), 500 + uint32_t(i));
        info[34 + 2 * size_t(i)] = uint8_t(i + 1);
        putSectName(info, 64 + 22 * size_t(i), names[i]);
    }
    putSectWord(info, 174, 30);
    putSectWord(info, 178, 5);
    ASSERT_TRUE(sect(101, info));
    engine->step(30);
    for (int office : {0, 1, 2}) EXPECT_TRUE(qptest::textDrawn(*engine, panel->sectWidgets().officeNames[office]));
    EXPECT_EQ(panel->sectWidgets().officeNames[1]->getString(), "虚位以待");
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->sectWidgets().dailyLabels[0]));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("institute_sect_offices").empty());

    panel->onButton(panel->getElectionButton());
    SectBytes candidates;
    const char16_t* candidateNames[3] = {u"天元居士", u"星位", u"自由人"};
    const uint32_t votes[3] = {9, 4, 0};
    for (int i = 0; i < 3; ++i) {
        // Each 67-byte candidate row holds the sect at 0, the rank at 4, the user id at 6, the
        // nickname at 17, the society at 39 and the votes at 63. The three rows go out joined in
        // one 16/104 body.
        SectBytes row(67, 0);
        putSectWord(row, 0, 6);
        row[4] = uint8_t(i + 1);
        putSectWord(row, 6, 600 + uint32_t(i));
        row[10] = uint8_t(i + 2);
        putSectName(row, 17, candidateNames[i]);
        putSectName(row, 39, u"棋友会");
        row[61] = uint8_t(i + 2);
        putSectWord(row, 63, votes[i]);
        candidates.insert(candidates.end(), row.begin(), row.end());
    }
    ASSERT_TRUE(sect(104, candidates));
    engine->step(30);
    // Stage 2 in the record above gives the voting-stage label.
    EXPECT_EQ(panel->sectWidgets().stageLabel->getString(), "距投票结束");
    EXPECT_EQ(panel->sectWidgets().timeLeftLabel->getString(), "1天");
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->sectWidgets().stageLabel));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("institute_election").empty());

    panel->onButton(panel->getTab(InstitutePanel::kCollectiveTab));
    // The 25-byte game row has game 11 between sects 6 and 2, state 4 at byte 13, and 9 moves at
    // byte 16.
    SectBytes game(25, 0);
    putSectWord(game, 0, 11);
    putSectWord(game, 4, 6);
    putSectWord(game, 8, 2);
    game[13] = 4;
    game[16] = 9;
    ASSERT_TRUE(sect(110, game));
    panel->getGameList()->selectRow(0);
    const std::u16string moves = u"HhIiGiIhIgJfGgPpHf";
    SectBytes text(moves.size() * 2);
    std::memcpy(text.data(), moves.data(), text.size());
    // The 18 units form 9 two-letter moves, so the view ends at position 9, matching the row's
    // move count.
    ASSERT_TRUE(sect(111, text));
    EXPECT_EQ(panel->getViewPosition(), 9);
    engine->step(5);
    ChessBoard* board = panel->getCollectiveBoard();
    // Beside the move number written on the stone.
    const Vec2 centre = board->convertToWorldSpace(board->cellPosition(7, 7) + Vec2(12, 0)) / uiScale;
    // The pixel is taken 12 units right of the centre cell so that it misses the move number drawn
    // on the stone.
    const Color4B stone = engine->pixelAt(centre);
    EXPECT_LT(int(stone.r) + stone.g + stone.b, 200) << "a black stone on the centre";
    // The 39-byte summary holds game 11, move index 8, a total of 20, vote shares at 9 + 4i and
    // cells at 29 + 2i. The shares 12 + 5 + 3 add up to the total.
    SectBytes summary(39, 0);
    putSectWord(summary, 0, 11);
    summary[4] = 8;
    putSectWord(summary, 5, 20);
    const int32_t shares[3] = {12, 5, 3};
    const uint16_t cells[3] = {6 + 15 * 5, 9 + 15 * 9, 5 + 15 * 6};
    for (int i = 0; i < 3; ++i) {
        putSectWord(summary, 9 + 4 * size_t(i), uint32_t(shares[i]));
        std::memcpy(&summary[29 + 2 * size_t(i)], &cells[i], 2);
    }
    ASSERT_TRUE(sect(114, summary));
    // The 113 reply follows the 114 summary, and together they open the variation popup checked
    // below.
    ASSERT_TRUE(sect(113, SectBytes{0, 6, 5, 0}));
    engine->step(30);
    EXPECT_TRUE(panel->getVariationPanel()->isVisible());
    EXPECT_FALSE(engine->screenshot("institute_collective_game").empty());
}

} // namespace
