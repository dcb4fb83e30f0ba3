// The institute's lists and the variation popup on the generated resources:
// every row's texts are drawn and legible, and the run keeps a screenshot
// of each.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/VariationDetailPanel.h"
#include "features/institute/VariationListControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

class InstituteScreenTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        // A failed assertion inside SetUp returns from it early, and gtest then skips the test
        // body, so no test here runs on resources other than the built ones.
        ASSERT_TRUE(restest::useBuiltResources());
        // Atlases are picked by name, going over every set index, so only the institute, puzzle
        // and user sets are loaded and any other art the screens ask for is missing from the
        // frame.
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            if (name == "institute" || name == "puzzle" || name == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        }
        // The scene is made once per test and shown before the tests add their widgets. Widgets
        // added later still draw, because the engine holds the scene itself.
        scene = Scene::create();
        // The lists stand on the panel's light background.
        scene->addChild(LayerColor::create(Color4B(255, 250, 240, 255)));
        engine->show(scene);
    }

    Scene* scene = nullptr;
};

// Builds one row of the game list from a zeroed record, so every field not set here reads as zero.
// The participant counts are fixed at 12 and 340, which gives each row a short and a three-digit
// number to lay out. For example, gameOf(1, 3, 4, 4, 1) is game 1 between sects 3 and 4, with
// state 4 and side 1 to move.
tagInstituteGameItem gameOf(uint32_t id, uint32_t a, uint32_t b, uint8_t state, uint8_t toMove)
{
    tagInstituteGameItem game;
    std::memset(&game, 0, sizeof game);
    game.gameId = id;
    game.sectA = a;
    game.sectB = b;
    game.state = state;
    game.sideToMove = toMove;
    game.participantsA = 12;
    game.participantsB = 340;
    return game;
}

TEST_F(InstituteScreenTest, GameRowsDrawTheirSectsAndTheTimeLeft)
{
    auto* list = InstituteGameListControl::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(560, 560));
    list->setPosition(Vec2(360, 80));
    scene->addChild(list);
    // Only the first row is added with true and 1. The other two get false and 0, so the
    // screenshot shows both kinds of row.
    list->addItem(gameOf(1, 3, 4, 4, 1), true, 1);
    list->addItem(gameOf(2, 5, 6, 0, 0), false, 0);
    list->addItem(gameOf(3, 7, 8, 2, 0), false, 0);
    // The row is selected before the countdown is set, and the check below reads the TimeLeft
    // label of row 0.
    list->selectRow(0);
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, so the row must show "1:02:05", with the
    // minutes and seconds padded to two digits.
    list->updateTimeLeft(3725);
    engine->step(2);
    Label* timeLeft = static_cast<Label*>(list->getItems().at(0)->getChildByName("TimeLeft"));
    EXPECT_EQ(timeLeft->getString(), "1:02:05");
    // Each text is looked up anywhere in the scene. A missing label stops the test before
    // textDrawn is asked about a null label.
    for (const char* text : {"华山棋院", "京城棋院", "出谋划策", "行棋方"}) {
        Label* label = qptest::findLabel(scene, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text;
    }
    // Legibility is judged over every label in the frame, not only the four named above.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    // An empty result means the screenshot was not kept.
    EXPECT_FALSE(engine->screenshot("institute_game_list").empty());
}

TEST_F(InstituteScreenTest, VariationsAndCandidatesAreLegible)
{
    auto* popup = VariationDetailPanel::create();
    popup->setPosition(Vec2(designCenterX, designCenterY));
    scene->addChild(popup);
    tagVariationSummary summary;
    std::memset(&summary, 0, sizeof summary);
    // moveIndex 11 is shown to the player as move 12, as the title text checked below expects, so
    // the index counts from zero.
    summary.moveIndex = 11;
    summary.total = 80;
    // Five variations of 10 votes each fill a total of 80. The cell values include the ones the
    // popup must name with the pass and "other" texts looked up below.
    const uint16_t cells[5] = {112, 0, 224, 14, 255};
    for (int i = 0; i < 5; ++i) {
        summary.votes[i] = 10;
        summary.cells[i] = cells[i];
    }
    popup->showVariations(summary);
    // This adds the player's own proposal at cell (7, 7), whose heading is one of the texts
    // checked below.
    popup->showMyProposal(7, 7);
    engine->step(2);
    for (const char* text : {"第12手建议详情", "放弃一手", "其他", "我的建议"}) {
        Label* label = qptest::findLabel(popup, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text;
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("institute_variations").empty());

    // The popup is hidden so that the candidate list's screenshot and legibility check see the
    // list alone.
    popup->show(false);
    auto* list = InstituteCandidateListControl::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(800, 400));
    list->setPosition(Vec2(240, 160));
    scene->addChild(list);
    // The largest vote count is set to 40, the votes of the first row, which gets 40 / 1. The
    // other rows get 40 / 2 = 20 and, by integer division, 40 / 3 = 13.
    list->setMaxCandidateVotes(40);
    list->setVoteButtonsEnabled(true);
    const char16_t* names[3] = {u"黑白子", u"星位", u"天元"};
    for (uint16_t rank = 1; rank <= 3; ++rank) {
        tagInstituteCandidateItem item;
        std::memset(&item, 0, sizeof item);
        item.rank = rank;
        item.userId = 100u + rank;
        item.faceId = rank;
        // Ranks 1 to 3 give dan values 3, 4 and 5.
        item.dan = uint8_t(rank + 2);
        item.votes = 40u / rank;
        const std::u16string name = names[rank - 1];
        // The record was zeroed, so the name needs no terminator of its own. The society name
        // copies three units, which are the two characters and the literal's terminating zero.
        std::memcpy(item.nickname, name.data(), name.size() * sizeof(char16_t));
        std::memcpy(item.societyName, u"棋社", 3 * sizeof(char16_t));
        list->addItem(item);
    }
    engine->step(2);
    // "40票" is the first row's vote text, and "投票" is the vote button the list shows because the
    // buttons were enabled above.
    for (const char* text : {"黑白子", "40票", "投票"}) {
        Label* label = qptest::findLabel(list, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text;
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("institute_candidates").empty());
}

// The whole screen on the generated art: each of its four views draws,
// with its texts legible, and the run keeps a screenshot of each.
class InstitutePanelScreenTest : public InstituteScreenTest {
protected:
    // The user record is swapped in after the base SetUp and swapped back in TearDown, so later
    // tests see the previous global instance again.
    void SetUp() override
    {
        InstituteScreenTest::SetUp();
        // The chapters' level tables are the shipped ones.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        user.user().memberLevel = 1;
        panel = InstitutePanel::create();
        // Fixing the panel's random source at 1 makes any random choice it makes the same on every
        // run, so the screenshots stay comparable.
        panel->randomSource = [] { return 1; };
        scene->addChild(panel);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        InstituteScreenTest::TearDown();
    }
    bool journey(uint16_t sub, const std::vector<uint8_t>& body)
    {
        // The body size is cut to 16 bits, which is the width the handler takes.
        return panel->onJourneyMessage(sub, body.data(), uint16_t(body.size()));
    }

    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    InstitutePanel* panel = nullptr;
};

TEST_F(InstitutePanelScreenTest, TheFourViewsDrawOnTheGeneratedArt)
{
    panel->show(true);
    std::vector<uint8_t> info(120, 0);
    // Each of the 12 chapters gets 25 in the low byte of its first two-byte entry. The level count
    // checked further down is 25.
    for (int chapter = 0; chapter < 12; ++chapter) info[size_t(chapter) * 2] = 25;
    info[24 + 2 * 4] = 40; // chapter 3's training players
    info[72 + 2 * 4] = 7; // and finished players
    ASSERT_TRUE(journey(500, info));
    // This second journey reply has to be accepted before the path is drawn. After it, flag 3 must
    // show as passed and flag 5 as locked, as checked below.
    ASSERT_TRUE(journey(510, {3, 4, 9}));
    engine->step(60); // the fade-in and the path's scroll are over
    // The chapter line joins the finished count 7 with a current count, in the fixed spacing
    // shown.
    EXPECT_EQ(panel->journeyWidgets().chapterInfo->getString(), "已通关7人     当前44人");
    for (Label* label :
         {panel->journeyWidgets().chapterTitle, panel->journeyWidgets().chapterInfo, panel->getTitleLabel()})
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << label->getString();
    // The avatar's position is taken into world space and divided by uiScale to get the design
    // coordinates that visibleOnTopAt expects. Every pixel probe in this test uses the same
    // conversion.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->journeyWidgets().pathAvatar,
                                       panel->journeyWidgets().pathAvatar->getParent()->convertToWorldSpace(
                                           panel->journeyWidgets().pathAvatar->getPosition()) /
                                           uiScale));
    // The shipped names on their plates: each inside its own, every one the
    // window shows legible.
    ASSERT_EQ(panel->getLevelCount(), 25);
    // Both boxes are axis-aligned rectangles, so a name whose lower-left and upper-right corners
    // both lie inside its plate lies wholly inside it.
    for (int i = 0; i < panel->getLevelCount(); ++i) {
        const Rect name = panel->journeyWidgets().levelNames[i]->getBoundingBox();
        const Rect plate = panel->journeyWidgets().levelNameBacks[i]->getBoundingBox();
        EXPECT_FALSE(panel->journeyWidgets().levelNames[i]->getString().empty());
        EXPECT_TRUE(plate.containsPoint(Vec2(name.getMinX(), name.getMinY())) &&
                    plate.containsPoint(Vec2(name.getMaxX(), name.getMaxY())))
            << panel->journeyWidgets().levelNames[i]->getString();
    }
    int judged = 0;
    // A null root means the whole scene is judged. The count of judged labels guards against the
    // check passing with nothing judged.
    const auto faults = qptest::illegibleLabels(*engine, nullptr, &judged);
    EXPECT_GE(judged, 10) << "the level names in the window are judged";
    for (const auto& fault : faults) ADD_FAILURE() << qptest::describe(fault);
    // A passed level's flag is red, a locked one grey.
    const auto flagRedness = [&](int index) {
        ui::Button* flag = panel->journeyWidgets().levelFlags[index];
        // The probe sits 8 units right of and 55 units above the flag's position, on the cloth. A
        // red cloth gives a large red-minus-green value and a grey one gives about zero.
        const Vec2 cloth = flag->getParent()->convertToWorldSpace(flag->getPosition() + Vec2(8, 55)) / uiScale;
        const Color4B pixel = engine->pixelAt(cloth);
        return int(pixel.r) - int(pixel.g);
    };
    EXPECT_GT(flagRedness(3), 80);
    EXPECT_LT(flagRedness(5), 20);
    EXPECT_FALSE(engine->screenshot("institute_journey").empty());

    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    engine->step(30);
    // The institute buttons are indexed from zero, so institute 4 is at index 3.
    ui::Button* institute = panel->sectWidgets().instituteButtons[4 - 1];
    EXPECT_TRUE(qptest::visibleOnTopAt(
        *engine, institute, institute->getParent()->convertToWorldSpace(institute->getPosition()) / uiScale));
    EXPECT_FALSE(engine->screenshot("institute_map").empty());

    // Opening an institute before any sect reply must still show the sect view.
    panel->onButton(institute);
    engine->step(10);
    EXPECT_TRUE(panel->getSectView()->isVisible());
    // The placeholder text before any sect reply differs from the vacant-office text that a 16/101
    // reply puts into an empty office.
    EXPECT_EQ(panel->sectWidgets().officeNames[0]->getString(), "虚席以待") << "no sect reply yet";
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->sectWidgets().officeNames[3]));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("institute_sect_empty").empty());

    // The collective view is opened without any game data, so only its empty state is drawn and
    // kept.
    panel->onButton(panel->getTab(InstitutePanel::kCollectiveTab));
    engine->step(10);
    EXPECT_TRUE(panel->getCollectiveView()->isVisible());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("institute_collective").empty());
}

} // namespace
