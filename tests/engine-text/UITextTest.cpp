// ui::Text: the size follows the text until a text area is fixed; then the
// text wraps and aligns inside that area.
#include "engine/ui/UIText.h"
#include "tests/engine-text/SoftwareCanvas.h"

#include <gtest/gtest.h>

using namespace cocos2d;

namespace {

const char* const kUiMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class UITextTest : public ::testing::Test {
protected:
    // Draining the autorelease pool after each test releases the objects made with create() and
    // never added to a scene, so one test's leftovers do not reach the next.
    void TearDown() override { PoolManager::getInstance()->drain(); }
};

TEST_F(UITextTest, SizeFollowsTheText)
{
    ui::Text* text = ui::Text::create("对局记录", kUiMicroHei, 24);
    ASSERT_NE(text, nullptr);
    // A bare Label with the same text, font and size is the yardstick: while no text area is
    // fixed, the Text must measure exactly as this label does.
    Label* reference = Label::createWithTTF("对局记录", kUiMicroHei, 24);
    EXPECT_EQ(text->getContentSize(), reference->getContentSize());
    EXPECT_EQ(text->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_FALSE(text->isTouchEnabled());
    text->setString("对局记录与回放");
    EXPECT_GT(text->getContentSize().width, reference->getContentSize().width);
    // The length counts characters, not bytes: seven CJK glyphs give 7, although their UTF-8 form
    // is 21 bytes.
    EXPECT_EQ(text->getStringLength(), 7);
    EXPECT_EQ(text->getVirtualRenderer()->getLabelType(), Label::LabelType::TTF);

    // A font name that is not found is expected to fall back to a system-font label, which still
    // gets a non-zero width.
    ui::Text* fallback = ui::Text::create("系统", "zhunyuan.ttf", 20);
    EXPECT_EQ(fallback->getVirtualRenderer()->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_GT(fallback->getContentSize().width, 0);
}

TEST_F(UITextTest, FixedTextAreaWrapsAndAligns)
{
    ui::Text* text = ui::Text::create("一段很长的说明文字会在固定区域里自动换行显示", kUiMicroHei, 20);
    // Turning content adaptation off is what lets the later setContentSize fix a text area; the
    // 200 x 120 then serves as both the content size and the area, and the long line wraps inside
    // it.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(200, 120));
    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
    text->setTextVerticalAlignment(TextVAlignment::CENTER);
    text->setTextColor(Color4B(255, 0, 0, 255));
    EXPECT_EQ(text->getContentSize(), Size(200, 120));
    EXPECT_EQ(text->getTextAreaSize(), Size(200, 120));
    EXPECT_GT(text->getVirtualRenderer()->getStringNumLines(), 1);

    text->setPosition(300, 200);
    qptest::Canvas canvas(600, 400);
    ASSERT_TRUE(canvas.ok());
    canvas.draw(text);
    canvas.save("ui_text_area");
    // The area runs 300 ± 100 across and 200 ± 60 up, so x 200..400 and y 140..260; the low edges
    // get one pixel of slack for antialiasing.
    qptest::PixelBox ink = canvas.inkBox();
    ASSERT_FALSE(ink.empty());
    // Inside the 200x120 area centred on (300, 200), roughly centred itself.
    EXPECT_GE(ink.minX, 200 - 1);
    EXPECT_LE(ink.maxX, 400);
    EXPECT_GE(ink.minY, 140 - 1);
    EXPECT_LE(ink.maxY, 260);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 200, 4);
    // The red set by setTextColor should show in the brightest pixel as a strong red channel with
    // almost no green.
    EXPECT_GT(qptest::brightest(canvas).r, 200);
    EXPECT_LT(qptest::brightest(canvas).g, 30);

    // The content size takes the area size as given, zero height included, and halving the width
    // to 100 is expected to break the text into more than three lines.
    text->setTextAreaSize(Size(100, 0)); // a narrower area wraps into more lines
    EXPECT_EQ(text->getContentSize(), Size(100, 0));
    EXPECT_GT(text->getVirtualRenderer()->getStringNumLines(), 3);
}

} // namespace
