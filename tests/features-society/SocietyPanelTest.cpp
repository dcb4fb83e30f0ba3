// The society panel's frame and page switch on a headless engine with a tall
// window: where the frame sits, what each page and tab asks for, and the
// touches that close it; and an institute's page in the plaza at two window
// sizes, on the built pictures.

#include "features/society/SocietyPanel.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/PlazaPanelId.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PlazaAtSize.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"
#include "widgets/AboveLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// The shared recording plaza, hiding the society panel as the plaza's map does.
struct SocietyPlaza : RecordingPlaza {
    // The panel to hide when the plaza switches to no panel; it stays null until SetUp links it,
    // and until then a switch is only recorded.
    SocietyPanel* panel = nullptr;

    // The switch is recorded by the base plaza first, and only PlazaPanelId::None then hides the
    // panel, so a close through the plaza shows up both in the log and in the panel's visibility.
    void switchPanel(PlazaPanelId id) override
    {
        RecordingPlaza::switchPanel(id);
        if (id == PlazaPanelId::None && panel) panel->show(false);
    }
};

// Each test gets a fresh scene holding one society panel whose requests go to the recording plaza.
class SocietyPanelTest : public ::testing::Test {
protected:
    SocietyPanelTest() : engine(1280, 960) {}
    void SetUp() override
    {
        // A 1280x960 design is taller than the 720-high frame, so the frame test expects it
        // centred with 120 spare above and below.
        applyDesignSpace(1280, 960);
        // The global user info points at this fixture's member only for the test; TearDown sets it
        // back to null so nothing later reads a destroyed object.
        CGlobalUserInfo::instance = &userInfo;
        // Only the user id is set here, so the user has no society and page 1 shows the not-joined
        // picture.
        userInfo.user().userId = 77;
        scene = Scene::create();
        engine.show(scene);
        panel = SocietyPanel::create();
        // The requester is set and plaza.panel linked before the panel joins the scene, so every
        // request and every None switch from then on reaches this plaza.
        panel->setRequester(&plaza);
        plaza.panel = panel;
        scene->addChild(panel);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = nullptr;
        // The design space goes back to 1280x720 so the tall design does not carry into later
        // tests.
        applyDesignSpace(1280, 720);
    }

    // The engine is declared first, so it is built before the other members and destroyed after
    // them; scene and panel are pointers the fixture does not own.
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    SocietyPlaza plaza;
    Scene* scene = nullptr;
    SocietyPanel* panel = nullptr;
};

TEST_F(SocietyPanelTest, TheFrameStaysCentredOnATallDesignAndIsBuiltOnce)
{
    panel->show(true);
    // With a design height of 960 and a 720-high frame, the bottom is (960 - 720) / 2 = 120 and
    // the top is 120 + 720 = 840.
    EXPECT_FLOAT_EQ(panel->panelTop(), 840);
    EXPECT_FLOAT_EQ(panel->panelBottom(), 120);
    EXPECT_FLOAT_EQ(panel->panelLeft(), 0);
    EXPECT_FLOAT_EQ(panel->panelRight(), 1280);
    for (int page = 1; page <= 4; ++page) {
        ASSERT_NE(panel->getTab(page), nullptr);
        // The tabs start 171 below the frame top and step down by 133: page 1 sits at y 669 and
        // page 4 at 840 - 171 - 399 = 270.
        EXPECT_EQ(panel->getTab(page)->getPosition(), Vec2(1236, 840 - 171 - 133 * (page - 1)));
    }
    EXPECT_EQ(panel->getLayout(SocietyPanel::kInfo)->getPosition(), Vec2(0, 210));
    EXPECT_EQ(panel->getLayout(SocietyPanel::kRanking)->getPosition(), Vec2(440, 120));
    EXPECT_EQ(panel->getLayout(SocietyPanel::kExchangeDetail)->getContentSize(), Size(1280, 630));

    // Hiding and showing again must reuse the frame already built, so the build count stays at 1.
    panel->show(false);
    panel->show(true);
    EXPECT_EQ(panel->getBuildCount(), 1);
    EXPECT_TRUE(plaza.log.empty()) << "showing asks for nothing";
}

TEST_F(SocietyPanelTest, EachPageShowsItsLayoutsAndAsksForItsData)
{
    panel->show(true);
    using P = SocietyPanel;
    struct Case {
        int page;
        std::vector<int> layouts;
        std::string request;
        std::u16string title;
    };
    const std::vector<Case> cases = {
        {1, {P::kInfo}, "4/500 (4)", u"我的棋社"},
        {2, {P::kInfo, P::kRanking}, "4/502 (8)", u"棋社排行"},
        {3, {P::kChallengeMap}, "4/560 (0)", u"棋院挑战赛"},
        {4, {P::kExchangeList}, "4/570 (0)", u"棋社交流赛"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case so that only this page's request is compared.
        plaza.log.clear();
        panel->showPage(c.page);
        EXPECT_EQ(plaza.log, std::vector<std::string>{c.request}) << c.page;
        // Every layout index from 0 to kLayoutCount - 1 is checked, so a page must also hide each
        // layout it does not list.
        for (int i = 0; i < P::kLayoutCount; ++i) {
            const bool shown = std::find(c.layouts.begin(), c.layouts.end(), i) != c.layouts.end();
            EXPECT_EQ(panel->getLayout(i)->isVisible(), shown) << "page " << c.page << " layout " << i;
        }
        // The current page's tab is disabled and the other three are enabled.
        for (int tab = 1; tab <= 4; ++tab) EXPECT_EQ(panel->getTab(tab)->isEnabled(), tab != c.page) << c.page;
    }

    // Without a society page 1 shows the not-joined picture and its button.
    panel->showPage(1);
    // The ASSERT stops the test before the next lines dereference a null picture.
    ASSERT_NE(panel->pageWidgets().notJoinedSprite, nullptr);
    EXPECT_TRUE(panel->pageWidgets().notJoinedSprite->isVisible());
    EXPECT_EQ(panel->pageWidgets().createSocietyButton->getTitleText(), "创建棋社");

    // Back to pages 1 and 2 asks nothing again; pages 3 and 4 always ask.
    for (const Case& c : cases) {
        plaza.log.clear();
        // Pages 1 and 2 were already fetched above, so choosing them again sends nothing, while
        // pages 3 and 4 send one request every time.
        panel->chooseTab(c.page, true);
        EXPECT_EQ(plaza.log.size(), c.page >= 3 ? 1u : 0u) << c.page;
    }

    // Pages 0 and 5 are out of range and close the panel; it is shown again before each, so the
    // check never just sees the previous close.
    for (int page : {0, 5}) {
        panel->show(true);
        panel->showPage(page);
        EXPECT_FALSE(panel->isVisible()) << page;
    }
}

TEST_F(SocietyPanelTest, TheHelpButtonOpensHelpPageFour)
{
    std::vector<unsigned> pages;
    // The opener hook records the help page asked for instead of opening one.
    panel->introductionOpener = [&](unsigned page) { pages.push_back(page); };
    panel->show(true);
    panel->showPage(1);
    // Stepping before the click lets the page settle, and stepping after it runs the click's
    // handler.
    engine.step();
    engine.click(panel->getHelpButton()->getPosition());
    engine.step();
    EXPECT_EQ(pages, std::vector<unsigned>{4});
    // Opening help leaves the panel open.
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SocietyPanelTest, ATouchOutsideClosesThroughThePlazaAndOneOnTheEdgeDoesNot)
{
    panel->show(true);
    engine.step();
    plaza.log.clear();
    // y 121 lies one unit above the frame bottom at 120, so it counts as inside and nothing
    // happens.
    engine.click(Vec2(640, 121));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(plaza.log.empty());
    // y 60 lies below the frame, so the panel asks the plaza to switch to None, and SocietyPlaza
    // turns that switch into show(false).
    engine.click(Vec2(640, 60));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(plaza.log, std::vector<std::string>{"switch 0"});
}

// The panel as built, noting the sounds it plays.
struct HearingSocietyPanel : SocietyPanel {
    // The sound indices, in the order they were played.
    std::vector<int> heard;
    void playSound(int index) override { heard.push_back(index); }
};

// The logo chooser's close button is one of the panel's buttons: on our art,
// clicked where drawn, it sounds as the buttons that opened the chooser did.
TEST_F(SocietyPanelTest, TheLogoChoosersCloseSoundsAsEveryButtonOfThePanelDoes)
{
    ASSERT_TRUE(restest::useBuiltResources());
    // Of all kAtlasCount sets, only the one named "society" is loaded, so the buttons are drawn
    // with the built art.
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::string(ResourceManager::getAtlasName(set)) == "society")
            ResourceManager::getInstance()->loadAtlas(set);
    // The panel is built by hand so the override is used; after autorelease, addChild leaves the
    // scene holding it once the old panel is removed.
    auto* hearing = new HearingSocietyPanel;
    ASSERT_TRUE(hearing->init());
    hearing->autorelease();
    panel->removeFromParent();
    panel = hearing;
    panel->setRequester(&plaza);
    plaza.panel = panel;
    scene->addChild(panel);
    // The society id and role match the message fed in below, so the page treats the user as a
    // member of that society.
    userInfo.user().societyId = 4242;
    userInfo.user().societyRole = 5;
    panel->show(true);
    panel->showPage(SocietyPanel::kOwnSocietyPage);
    const Bytes own = SocietyBehaviours::mySociety(4242, u"黑白社", 5);
    // The built reply to request 500 fills the own-society page; true means the panel accepted it.
    ASSERT_TRUE(panel->onSocietyMessage(500, own.data(), uint16_t(own.size())));
    // Clicks the node's centre, converted to world space, with a step before so the layout is
    // current and a step after so the click runs.
    auto press = [&](Node* node) {
        ASSERT_NE(node, nullptr);
        engine.step();
        const Size size = node->getContentSize();
        engine.click(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine.step();
    };
    press(panel->pageWidgets().buildButton);
    press(panel->pageWidgets().logoButton);
    ASSERT_TRUE(panel->pageWidgets().logoChooser->isVisible());
    // Each of the two presses that opened the chooser played sound 8.
    EXPECT_EQ(hearing->heard, (std::vector<int>{8, 8}));
    // The chooser's close button is reached through building(), and its press must add one more 8.
    press(panel->building().getLogoChooserCloseButton());
    EXPECT_FALSE(panel->pageWidgets().logoChooser->isVisible());
    EXPECT_EQ(hearing->heard, (std::vector<int>{8, 8, 8}));
}

// ---- an institute's page in the plaza ----

class InstitutePageAtSize : public qptest::PlazaAtSize {
protected:
    InstitutePageAtSize() : PlazaAtSize("qp-society-institute") {}
    // It waits a whole number of 0.04 s steps for the given time, rounded down, plus one, so even
    // a short wait runs at least one step.
    void clickWhereDrawn(Node* node, float seconds = 0.2f, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step(int(seconds / 0.04f) + 1);
    }
};

// The green match frame stands below the resident section (入驻棋社), whose
// texts read there, and the match's own texts stay inside the frame.
TEST_P(InstitutePageAtSize, TheMatchFrameStaysBelowTheResidentSection)
{
    buildPlaza(true, {"society"});
    // buildPlaza reports its failures as fatal, so the test stops here rather than use a
    // half-built plaza.
    if (HasFatalFailure()) return;
    ResourceManager::getInstance()->setSocietyName(601, u"天元棋社");
    ResourceManager::getInstance()->setSocietyName(602, u"星位棋社");
    // The panel is opened through the plaza, as the plaza's own controls would open it.
    plaza->switchPanel(PlazaPanelId::Society);
    SocietyPanel* panel = plaza->getSocietyPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    engine->step(5);
    const SocietyMatchWidgets& match = panel->matchWidgets();
    ui::Layout* page = panel->getLayout(SocietyPanel::kInstitute);

    // The frame picture and the section's box, found by what they show.
    SpriteFrame* frameArt = SpriteFrameCache::getInstance()->getSpriteFrameByName(
        ResourceManager::getFrameName("society_institute_info_bg.png"));
    Sprite* frame = nullptr;
    // The frame is found by its sprite frame, not by a member; if several children show it, the
    // last one wins.
    for (Node* child : page->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && frameArt && sprite->getSpriteFrame() == frameArt)
            frame = sprite;
    ASSERT_NE(frame, nullptr);
    Label* caption = nullptr;
    for (Node* child : page->getChildren())
        if (auto* label = dynamic_cast<Label*>(child); label && label->getString() == "入驻棋社") caption = label;
    ASSERT_NE(caption, nullptr);
    ui::Scale9Sprite* section = nullptr;
    // Of the nine-slice boxes that contain the caption's position, the widest is kept, so the
    // outer section wins over smaller boxes inside it.
    for (Node* child : page->getChildren())
        if (auto* box = dynamic_cast<ui::Scale9Sprite*>(child); box &&
            box->getBoundingBox().containsPoint(caption->getPosition()) &&
            (!section || box->getContentSize().width > section->getContentSize().width))
            section = box;
    ASSERT_NE(section, nullptr);

    const uint8_t results[4] = {1, 2, 0, 0};
    // The challenge tab gets a full second so the map finishes unrolling before the institute
    // buttons are clicked.
    clickWhereDrawn(panel->getTab(SocietyPanel::kChallengePage), 1.0f); // the map unrolled
    for (int institute : {3, 4}) { // 华山, 京城
        SCOPED_TRACE(institute);
        // Institutes 3 and 4 are reached through buttons indexed from zero, hence institute - 1.
        clickWhereDrawn(match.instituteButtons[institute - 1]);
        ASSERT_TRUE(page->isVisible());
        const Bytes detail = SocietyBehaviours::instituteChallenge(uint32_t(institute), results, 0);
        // The built reply to request 561 carries the per-row results above, and the panel must
        // accept it.
        ASSERT_TRUE(panel->onSocietyMessage(561, detail.data(), uint16_t(detail.size())));
        engine->step(5);
        // The title must match the institute's name before anything is measured, so the boxes
        // belong to this institute's page.
        ASSERT_EQ(match.instituteTitleLabel->getString(), toUtf8String(ResourceManager::getInstituteName(institute)));

        // Window rows grow downwards: the frame's top below the section's bottom.
        const qptest::PixelBox frameBox = qptest::drawnBox(*engine, frame);
        const qptest::PixelBox sectionBox = qptest::drawnBox(*engine, section);
        ASSERT_FALSE(frameBox.empty());
        ASSERT_FALSE(sectionBox.empty());
        EXPECT_GE(frameBox.y0, sectionBox.y1) << at();

        // The section's texts, and the frame's: both sides and the named
        // players of row 1 (the rows without a player read in grey, placed only).
        std::vector<Label*> judged = {caption, match.residentNameLabel, match.rewardItemLabels[0],
                                      match.rewardItemLabels[1]};
        const std::vector<Label*> named = {match.challengerNameLabel, match.defenderNameLabel,
                                           match.challengeLeftLabels[0], match.challengeRightLabels[0]};
        std::vector<Label*> inFrame = named;
        // Rows 1 to 3 join the frame check only when they are shown and have text; row 0's labels
        // are always checked.
        for (int row = 1; row < 4; ++row)
            for (Label* side : {match.challengeLeftLabels[row], match.challengeRightLabels[row]})
                if (qptest::isShown(side) && !side->getString().empty()) inFrame.push_back(side);
        for (Label* text : inFrame) {
            ASSERT_TRUE(qptest::textDrawn(*engine, text)) << text->getString() << " " << at();
            const qptest::PixelBox ink = qptest::drawnBox(*engine, text, 0);
            EXPECT_TRUE(ink.x0 >= frameBox.x0 && ink.x1 <= frameBox.x1 && ink.y0 >= frameBox.y0 &&
                        ink.y1 <= frameBox.y1)
                << text->getString() << " " << at();
        }
        // The named labels join the judged list only after the frame loop, so each of them is
        // checked both for fitting the frame and for being legible.
        judged.insert(judged.end(), named.begin(), named.end());
        for (Label* text : judged) {
            EXPECT_TRUE(qptest::textDrawn(*engine, text)) << text->getString() << " " << at();
            for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, text))
                ADD_FAILURE() << at() << ": " << qptest::describe(fault);
        }
        EXPECT_FALSE(engine->screenshot("society_institute_" + std::to_string(institute) + "_" + at()).empty());
        // The back button, with a second's wait, returns to the map so the next institute's button
        // can be clicked.
        clickWhereDrawn(panel->getBackButton(), 1.0f);
    }
}

// Runs the institute test at two window sizes, named by the width and height, such as 1280x720.
INSTANTIATE_TEST_SUITE_P(Windows, InstitutePageAtSize,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
