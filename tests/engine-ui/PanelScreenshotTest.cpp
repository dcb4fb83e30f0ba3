// A small panel of every widget, drawn and written out for inspection.

#include "UiFixture.h"

#include "engine/ui/CocosGUI.h"

#include <fstream>

using namespace cocos2d;
using namespace cocos2d::ui;
using uitest::UiTest;

namespace {

// Building the panel and stepping two frames comes first, so layout is applied and the list's jump
// is drawn before the pixel and screenshot checks.
TEST_F(UiTest, PanelOfWidgetsScreenshot)
{
    using Res = Widget::TextureResType;
    // Later positions are relative to this panel. With the panel anchored at its bottom-left and
    // the button at its centre, the OK button sits at world (340+100, 160+350) = (440, 510), which
    // is what the pixel check relies on.
    Layout* panel = Layout::create();
    panel->setContentSize(Size(600, 400));
    panel->setPosition(Vec2(340, 160));
    panel->setBackGroundImageScale9Enabled(true);
    panel->setBackGroundImage(frame("panel.png", 30, 30, Color4B(60, 70, 90, 255)), Res::PLIST);
    scene->addChild(panel);

    // frame() registers "ok.png" and returns the name, so the sprite frame exists before the
    // button looks it up in the frame cache.
    Button* ok = Button::create(frame("ok.png", 120, 44, Color4B(40, 140, 220, 255)), "", "", Res::PLIST);
    ok->setTitleText("OK 确定");
    ok->setTitleFontSize(20);
    ok->setPosition(Vec2(100, 350));
    panel->addChild(ok);
    // This reuses the "ok.png" frame registered in the previous create call, so it must stay after
    // it.
    Button* off = Button::create("ok.png", "", "", Res::PLIST);
    off->setTitleText("Off");
    off->setEnabled(false);
    off->setPosition(Vec2(250, 350));
    panel->addChild(off);

    CheckBox* box = CheckBox::create("ok.png", "cross.png", Res::PLIST);
    // The returned name is ignored; the call is made only to register the frame.
    frame("cross.png", 20, 20, Color4B::YELLOW);
    box->loadTextureFrontCross("cross.png", Res::PLIST);
    box->setSelected(true);
    box->setPosition(Vec2(420, 350));
    panel->addChild(box);

    Slider* slider = Slider::create();
    slider->loadBarTexture(frame("sbar.png", 240, 16, Color4B(30, 30, 30, 255)), Res::PLIST);
    slider->loadProgressBarTexture(frame("sprog.png", 240, 16, Color4B(80, 200, 80, 255)), Res::PLIST);
    slider->loadSlidBallTextures(frame("sball.png", 24, 24, Color4B::WHITE), "", "", Res::PLIST);
    slider->setPercent(60);
    slider->setPosition(Vec2(160, 280));
    panel->addChild(slider);

    LoadingBar* bar = LoadingBar::create(frame("lbar.png", 240, 16, Color4B::ORANGE), Res::PLIST);
    bar->setPercent(35);
    bar->setPosition(Vec2(440, 280));
    panel->addChild(bar);

    ListView* list = ListView::create();
    list->setContentSize(Size(560, 200));
    list->setPosition(Vec2(20, 20));
    list->setBackGroundImageScale9Enabled(true);
    list->setBackGroundImage(frame("listbg.png", 20, 20, Color4B(20, 20, 30, 255)), Res::PLIST);
    // Eight 48-pixel rows make 384 pixels of content in a 200-pixel list, which leaves room for
    // the vertical jump below.
    for (int i = 0; i < 8; ++i) {
        Layout* row = Layout::create();
        row->setContentSize(Size(560, 48));
        row->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        // Odd and even rows alternate between two shades, so neighbouring rows are distinct in the
        // screenshot.
        row->setBackGroundColor(i % 2 ? Color3B(50, 50, 70) : Color3B(70, 70, 100));
        Text* text = Text::create("Row " + std::to_string(i) + " 行", "zhunyuan.ttf", 20);
        text->setPosition(Vec2(120, 24));
        row->addChild(text);
        list->pushBackCustomItem(row);
    }
    panel->addChild(list);
    // The jump comes after all rows are pushed, so it is measured against the full 384-pixel
    // content.
    list->jumpToPercentVertical(30);
    engine->step(2);

    // The check at x 385 falls inside the 120-pixel-wide OK frame centred at x 440 (span
    // 380..500), within 8 of its fill colour.
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(385, 510)), Color4B(40, 140, 220, 255), 8));
    // An empty path means no screenshot was written, so the file check that follows would be
    // meaningless.
    std::string path = engine->screenshot("engine_ui_panel");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::ifstream(path).good());
}

} // namespace
