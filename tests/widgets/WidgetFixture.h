#pragma once
// A headless engine with a running scene and the sprite frames the shared
// widgets ask for, made on the spot in plain colours.

#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"

namespace widgettest {

using qptest::addFrame;

// The frames the popups, toasts and effects use. Frames text is drawn on
// take the colour of the generated frame's middle, so texts read as they do
// in the program.
inline void addWidgetFrames()
{
    using cocos2d::Color4B;
    addFrame("scale9_panel_bg2.png", 60, 60, Color4B(255, 251, 242, 255));
    addFrame("scale9_text_bg3.png", 30, 30, Color4B(255, 244, 220, 255));
    addFrame("scale9_bg3.png", 30, 30, Color4B(255, 250, 240, 255));
    addFrame("scale9_text_bg1.png", 30, 30, Color4B(255, 255, 255, 255));
    addFrame("std_button_yes.png", 120, 50, Color4B(60, 170, 60, 255));
    addFrame("std_button_yes_selected.png", 120, 50, Color4B(30, 120, 30, 255));
    addFrame("std_button_no.png", 120, 50, Color4B(190, 60, 50, 255));
    addFrame("std_button_no_selected.png", 120, 50, Color4B(130, 40, 30, 255));
    addFrame("slider_track.png", 400, 16, Color4B(120, 90, 60, 255));
    addFrame("slider_progress.png", 400, 16, Color4B(230, 160, 40, 255));
    addFrame("slider_ball.png", 30, 30, Color4B(250, 250, 250, 255));
    addFrame("button_decrease.png", 50, 50, Color4B(80, 120, 200, 255));
    addFrame("button_increase.png", 50, 50, Color4B(80, 120, 200, 255));
    addFrame("popup_menu_bg.png", 40, 40, Color4B(90, 60, 30, 230));
    addFrame("menu_item_3x_normal.png", 200, 60, Color4B(240, 220, 180, 255));
    addFrame("menu_item_3x_selected.png", 200, 60, Color4B(250, 190, 90, 255));
    addFrame("leaf.png", 24, 16, Color4B(200, 120, 30, 255));
}

class WidgetTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        addWidgetFrames();
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }

    // Frames of dt 0.04 covering the given seconds.
    void wait(float seconds) { engine->step(int(seconds / 0.04f + 0.5f)); }

    static bool isInScene(cocos2d::Node* node) { return node->getParent() != nullptr; }

    cocos2d::Scene* scene = nullptr;
};

} // namespace widgettest
