// Every lobby panel, once shown, is a visible frame with a legible title and
// closes on a touch outside it. (The full-screen records panel has its own
// screen test in features-records.)

#include "tests/support/EngineHarness.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/GuidePanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"

#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

class PanelFrameScreenTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        // A fatal assertion in SetUp makes gtest skip the test body, so no panel is checked
        // against resources that failed to load.
        ASSERT_TRUE(restest::useBuiltResources());
    }
};

TEST_F(PanelFrameScreenTest, AShownPanelDrawsItsTitleLegiblyAndClosesOnATouchOutside)
{
    struct Case {
        std::string title;
        std::function<DelayInitLayer*()> create;
        // Screen-filling panels skip only the touch-outside check; their title, legibility and
        // frame checks still run.
        bool fillsTheScreen = false; // no touch lands outside it
    };
    const std::vector<Case> cases = {
        {"基础指引", [] { return GuidePanel::create(); }, true},
        {"棋道历练", [] { return InstitutePanel::create(); }, true},
        {"妙手解谜", [] { return PuzzleMatchPanel::create(); }},
        {"竞技场", [] { return ArenaPanel::create(); }, true},
        {"青枰赛事", [] { return MatchPanel::create(); }, true},
        {"排行榜", [] { return RankListPanel::create(); }, true},
        {"我的棋社", [] { return SocietyPanel::create(); }, true},
        {"玩家信息", [] { return UserInfoPanel::create(); }, true},
        {"消息", [] { return MessagePanel::create(); }},
        {"商  店", [] { return StorePanel::create(); }, true},
        {"使用道具", [] { return UsePropertyPanel::create(); }},
        {"棋艺文化收藏馆", [] { return CollectionPanel::create(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets a fresh scene, so panels from earlier cases cannot cover the centre point
        // or add labels to the legibility check.
        Scene* scene = Scene::create();
        engine->show(scene);
        DelayInitLayer* panel = c.create();
        scene->addChild(panel);
        // The checks read what was actually drawn, so frames must pass after show(true) before any
        // of them runs.
        panel->show(true);
        engine->step(2);

        // The title is found by its exact text, spaces included (the store's title is "商  店"); if
        // no label matches, the assertion ends this case.
        Label* title = qptest::findLabel(scene, c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(qptest::textDrawn(*engine, title));
        EXPECT_TRUE(qptest::allLabelsLegible(*engine));
        // The panel must be the topmost node at the centre of design space, so another node
        // covering it fails the case.
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel, Vec2(designCenterX, designCenterY)))
            << "the frame itself is drawn";

        if (c.fillsTheScreen) continue;
        // The click lands at (20, 20), a corner point that only the non-filling panels leave
        // uncovered.
        engine->click(Vec2(20, 20));
        engine->step();
        EXPECT_FALSE(panel->isVisible()) << "a touch outside closes it";
    }
    // The screenshot is taken after the loop, so it shows the scene of the last case only.
    EXPECT_FALSE(engine->screenshot("lobby_panel_frame").empty());
}

} // namespace
