// The society panel's frame and page switch on a headless engine with a tall
// window: where the frame sits, what each page and tab asks for, and the
// touches that close it.

#include "features/society/SocietyPanel.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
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
    SocietyPanel* panel = nullptr;

    void switchPanel(PlazaPanelId id) override
    {
        RecordingPlaza::switchPanel(id);
        if (id == PlazaPanelId::None && panel) panel->show(false);
    }
};

class SocietyPanelTest : public ::testing::Test {
protected:
    SocietyPanelTest() : engine(1280, 960) {}
    void SetUp() override
    {
        applyDesignSpace(1280, 960);
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        scene = Scene::create();
        engine.show(scene);
        panel = SocietyPanel::create();
        panel->setRequester(&plaza);
        plaza.panel = panel;
        scene->addChild(panel);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = nullptr;
        applyDesignSpace(1280, 720);
    }

    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    SocietyPlaza plaza;
    Scene* scene = nullptr;
    SocietyPanel* panel = nullptr;
};

TEST_F(SocietyPanelTest, TheFrameStaysCentredOnATallDesignAndIsBuiltOnce)
{
    panel->show(true);
    EXPECT_FLOAT_EQ(panel->panelTop(), 840);
    EXPECT_FLOAT_EQ(panel->panelBottom(), 120);
    EXPECT_FLOAT_EQ(panel->panelLeft(), 0);
    EXPECT_FLOAT_EQ(panel->panelRight(), 1280);
    for (int page = 1; page <= 4; ++page) {
        ASSERT_NE(panel->getTab(page), nullptr);
        EXPECT_EQ(panel->getTab(page)->getPosition(), Vec2(1236, 840 - 171 - 133 * (page - 1)));
    }
    EXPECT_EQ(panel->getLayout(SocietyPanel::kInfo)->getPosition(), Vec2(0, 210));
    EXPECT_EQ(panel->getLayout(SocietyPanel::kRanking)->getPosition(), Vec2(440, 120));
    EXPECT_EQ(panel->getLayout(SocietyPanel::kExchangeDetail)->getContentSize(), Size(1280, 630));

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
        plaza.log.clear();
        panel->showPage(c.page);
        EXPECT_EQ(plaza.log, std::vector<std::string>{c.request}) << c.page;
        for (int i = 0; i < P::kLayoutCount; ++i) {
            const bool shown = std::find(c.layouts.begin(), c.layouts.end(), i) != c.layouts.end();
            EXPECT_EQ(panel->getLayout(i)->isVisible(), shown) << "page " << c.page << " layout " << i;
        }
        for (int tab = 1; tab <= 4; ++tab) EXPECT_EQ(panel->getTab(tab)->isEnabled(), tab != c.page) << c.page;
    }

    // Without a society page 1 shows the not-joined picture and its button.
    panel->showPage(1);
    ASSERT_NE(panel->pageWidgets().notJoinedSprite, nullptr);
    EXPECT_TRUE(panel->pageWidgets().notJoinedSprite->isVisible());
    EXPECT_EQ(panel->pageWidgets().createSocietyButton->getTitleText(), "创建棋社");

    // Back to pages 1 and 2 asks nothing again; pages 3 and 4 always ask.
    for (const Case& c : cases) {
        plaza.log.clear();
        panel->chooseTab(c.page, true);
        EXPECT_EQ(plaza.log.size(), c.page >= 3 ? 1u : 0u) << c.page;
    }

    for (int page : {0, 5}) {
        panel->show(true);
        panel->showPage(page);
        EXPECT_FALSE(panel->isVisible()) << page;
    }
}

TEST_F(SocietyPanelTest, TheHelpButtonOpensHelpPageFour)
{
    std::vector<unsigned> pages;
    panel->introductionOpener = [&](unsigned page) { pages.push_back(page); };
    panel->show(true);
    panel->showPage(1);
    engine.step();
    engine.click(panel->getHelpButton()->getPosition());
    engine.step();
    EXPECT_EQ(pages, std::vector<unsigned>{4});
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SocietyPanelTest, ATouchOutsideClosesThroughThePlazaAndOneOnTheEdgeDoesNot)
{
    panel->show(true);
    engine.step();
    plaza.log.clear();
    engine.click(Vec2(640, 121));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(plaza.log.empty());
    engine.click(Vec2(640, 60));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(plaza.log, std::vector<std::string>{"switch 0"});
}

// The panel as built, noting the sounds it plays.
struct HearingSocietyPanel : SocietyPanel {
    std::vector<int> heard;
    void playSound(int index) override { heard.push_back(index); }
};

// The logo chooser's close button is one of the panel's buttons: on our art,
// clicked where drawn, it sounds as the buttons that opened the chooser did.
TEST_F(SocietyPanelTest, TheLogoChoosersCloseSoundsAsEveryButtonOfThePanelDoes)
{
    ASSERT_TRUE(restest::useBuiltResources());
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::string(ResourceManager::getAtlasName(set)) == "society")
            ResourceManager::getInstance()->loadAtlas(set);
    auto* hearing = new HearingSocietyPanel;
    ASSERT_TRUE(hearing->init());
    hearing->autorelease();
    panel->removeFromParent();
    panel = hearing;
    panel->setRequester(&plaza);
    plaza.panel = panel;
    scene->addChild(panel);
    userInfo.user().societyId = 4242;
    userInfo.user().societyRole = 5;
    panel->show(true);
    panel->showPage(SocietyPanel::kOwnSocietyPage);
    const Bytes own = SocietyBehaviours::mySociety(4242, u"黑白社", 5);
    ASSERT_TRUE(panel->onSocietyMessage(500, own.data(), uint16_t(own.size())));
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
    EXPECT_EQ(hearing->heard, (std::vector<int>{8, 8}));
    press(panel->building().getLogoChooserCloseButton());
    EXPECT_FALSE(panel->pageWidgets().logoChooser->isVisible());
    EXPECT_EQ(hearing->heard, (std::vector<int>{8, 8, 8}));
}

} // namespace
