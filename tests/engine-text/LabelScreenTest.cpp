// Labels in a running scene, checked on the engine's headless screenshot:
// each label's reported box is where its pixels are.
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace cocos2d;

namespace {

const char* const kScreenMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class LabelScreenTest : public qptest::EngineTest {};

TEST_F(LabelScreenTest, ReportedBoxIsWhereThePixelsAre)
{
    Scene* scene = Scene::create();
    // Each label exercises a different layout: plain, smaller mixed scripts, outlined, a wrap
    // width of 1 that puts each character on its own line, and a wrap width of 260.
    std::vector<Label*> labels = {
        Label::createWithTTF("青枰弈苑 Gomoku", kScreenMicroHei, 32),
        Label::createWithTTF("白方 jfW 第 128 手", kScreenMicroHei, 20),
        Label::createWithTTF("描边标题", kScreenMicroHei, 40),
        Label::createWithTTF("竖排", kScreenMicroHei, 24),
        Label::createWithTTF("一行放不下的文字会换到下一行 wrap here", kScreenMicroHei, 22),
    };
    labels[2]->enableOutline(Color4B(200, 60, 0, 255), 2);
    labels[3]->setMaxLineWidth(1);
    labels[4]->setMaxLineWidth(260);
    const Vec2 centres[] = {{300, 640}, {300, 560}, {300, 470}, {900, 500}, {700, 250}};
    for (size_t i = 0; i < labels.size(); ++i) {
        ASSERT_NE(labels[i], nullptr);
        labels[i]->setPosition(centres[i]); // anchor stays at the middle
        scene->addChild(labels[i]);
    }
    engine->show(scene);
    engine->screenshot("label_measure_scene");

    for (size_t i = 0; i < labels.size(); ++i) {
        const Size size = labels[i]->getContentSize();
        // The anchor is at the middle and design y grows upward, so the top-left corner is the
        // centre plus (-w/2, +h/2). Window y grows downward, because the bounds below add the
        // height to topLeft.y.
        const Vec2 topLeft = engine->designToWindow(centres[i] + Vec2(-size.width / 2, size.height / 2));
        // The search area is padded by 12 pixels on each side, so ink that leaks outside the
        // reported box is still found and fails the checks below.
        const int x0 = int(topLeft.x) - 12, y0 = int(topLeft.y) - 12;
        const int x1 = int(topLeft.x + size.width) + 12, y1 = int(topLeft.y + size.height) + 12;
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        // Scans only the padded box, so the ink of neighbouring labels is never counted.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Color4B c = engine->pixelAtWindow(x, y);
                // A pixel counts as ink unless all three colour channels are zero.
                if (c.r + c.g + c.b == 0) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        ASSERT_GE(maxX, 0) << "label " << i << " drew nothing";
        // The ink width must equal the reported width within one pixel. Vertically the checks only
        // require the ink to stay inside the box, because glyph ink does not fill the whole line
        // height.
        EXPECT_NEAR(maxX - minX + 1, size.width, 1.0) << "label " << i;
        EXPECT_NEAR(minX, topLeft.x, 1.0) << "label " << i;
        EXPECT_GE(minY, int(topLeft.y) - 1) << "label " << i;
        EXPECT_LE(maxY, int(topLeft.y + size.height) + 1) << "label " << i;
    }
    // A wrap width of 1 stacks the two characters, so there are two lines.
    EXPECT_EQ(labels[3]->getStringNumLines(), 2);
}

} // namespace
