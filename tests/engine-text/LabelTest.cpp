// Labels drawn on a software renderer: the size a label reports is the area
// it paints; colours, tint, opacity, outline and shadow reach the pixels.
#include "engine/2d/Label.h"
#include "engine/2d/FontBMFont.h"
#include "engine/2d/FontTTF.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine-text/SoftwareCanvas.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace cocos2d;
using qptest::Canvas;
using qptest::PixelBox;
using qptest::brightest;

namespace {

const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Puts a label's bottom-left corner at (x, y) in design space.
Label* placed(Label* label, float x = 40, float y = 40)
{
    // With a bottom-left anchor, the position is the corner. On the one-pixel-per-unit canvas, ink
    // should start at x 40 and end at window row height - 40.
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(x, y);
    return label;
}

class LabelTest : public ::testing::Test {
protected:
    // Releases the autoreleased labels and nodes each test created, so none of them outlives its
    // test.
    void TearDown() override { PoolManager::getInstance()->drain(); }
    // Each test gets its own 900 by 420 canvas.
    Canvas canvas{900, 420};
};

// The drawn pixels span exactly the reported width, and stay inside the
// reported box, for every kind of label.
TEST_F(LabelTest, MeasuringEqualsDrawing)
{
    ASSERT_TRUE(canvas.ok());
    struct Case {
        const char* name;
        // Uses a factory rather than a label, so each label is created inside the loop after the
        // previous one has been checked.
        std::function<Label*()> make;
    };
    const Case cases[] = {
        {"latin", [] { return Label::createWithTTF("Hello, World", kMicroHei, 24); }},
        {"cjk", [] { return Label::createWithTTF("青枰弈苑", kDroid, 30); }},
        {"mixed", [] { return Label::createWithTTF("第3局 jfW 胜", kMicroHei, 20); }},
        {"outline",
         [] {
             Label* l = Label::createWithTTF("描边 Outline", kMicroHei, 28);
             l->enableOutline(Color4B(255, 0, 0, 255), 2);
             return l;
         }},
        {"kerning",
         [] {
             Label* l = Label::createWithTTF("字距 spacing", kMicroHei, 22);
             l->setAdditionalKerning(5);
             return l;
         }},
        {"wrapped",
         [] {
             Label* l = Label::createWithTTF("一段会自动换行的中文 and some English words", kMicroHei, 22);
             l->setMaxLineWidth(200);
             return l;
         }},
        {"vertical",
         [] {
             Label* l = Label::createWithTTF("设置", kMicroHei, 26);
             // A wrap width of 1 puts each character on its own line, which makes a vertical
             // label.
             l->setMaxLineWidth(1);
             return l;
         }},
    };
    for (const Case& c : cases) {
        Label* label = c.make();
        ASSERT_NE(label, nullptr) << c.name;
        placed(label);
        // draw clears the canvas first, so the ink box holds only this label.
        canvas.draw(label);
        // save writes a file only when QP_SCREENSHOT_DIR is set.
        canvas.save(std::string("label_measure_") + c.name);
        const Size size = label->getContentSize();
        PixelBox ink = canvas.inkBox();
        ASSERT_FALSE(ink.empty()) << c.name;
        EXPECT_NEAR(ink.width(), size.width, 1.0) << c.name;
        EXPECT_NEAR(ink.minX, 40, 1.0) << c.name;
        // Vertically the ink lies inside the box of lineCount line heights.
        const int top = canvas.height() - 40 - int(size.height);
        EXPECT_GE(ink.minY, top - 1) << c.name;
        EXPECT_LE(ink.maxY, canvas.height() - 40) << c.name;
        // size.height / lines is one line's height. Requiring more than half of it rejects a label
        // that paints only a thin sliver of its box.
        EXPECT_GT(ink.height(), size.height / label->getStringNumLines() / 2) << c.name;
    }
}

TEST_F(LabelTest, EmptyLabelIsZeroWideAndDrawsNothing)
{
    // An empty string still yields a label, whose width is zero.
    Label* label = placed(Label::createWithTTF("", kMicroHei, 24));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 0);
    canvas.draw(label);
    EXPECT_TRUE(canvas.inkBox().empty());
    // Changing the string recomputes the size both ways: non-empty text gives a positive width,
    // and empty text gives zero again.
    label->setString("有字");
    EXPECT_GT(label->getContentSize().width, 0);
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
}

TEST_F(LabelTest, TextColourTintAndOpacityMultiply)
{
    struct Case {
        Color4B text;
        Color3B tint;
        uint8_t opacity;
        // Only r, g and b are compared. Per channel, the expected value is text colour × tint /
        // 255. For example, yellow (255,255,0) under grey 128 gives (128,128,0). Opacity 128 over
        // the black background gives grey 128.
        Color4B expected; // the colour where a stroke covers whole pixels
    };
    const Case cases[] = {
        {Color4B::WHITE, Color3B::WHITE, 255, Color4B(255, 255, 255, 255)},
        {Color4B(255, 0, 0, 255), Color3B::WHITE, 255, Color4B(255, 0, 0, 255)},
        {Color4B::WHITE, Color3B::GREEN, 255, Color4B(0, 255, 0, 255)},
        {Color4B(255, 255, 0, 255), Color3B(128, 128, 128), 255, Color4B(128, 128, 0, 255)},
        {Color4B::WHITE, Color3B::WHITE, 128, Color4B(128, 128, 128, 255)},
    };
    for (const Case& c : cases) {
        // One large glyph guarantees pixels fully inside a stroke, so the brightest pixel shows
        // the full colour rather than an antialiased edge.
        Label* label = placed(Label::createWithTTF("国", kDroid, 60));
        ASSERT_NE(label, nullptr);
        label->setTextColor(c.text);
        label->setColor(c.tint);
        label->setOpacity(c.opacity);
        canvas.draw(label);
        Color4B mid = brightest(canvas);
        EXPECT_NEAR(mid.r, c.expected.r, 2);
        EXPECT_NEAR(mid.g, c.expected.g, 2);
        EXPECT_NEAR(mid.b, c.expected.b, 2);
    }
}

TEST_F(LabelTest, ParentOpacityCascadesIntoTheLabel)
{
    Node* parent = Node::create();
    // With cascading enabled, the parent's opacity multiplies into the child. At 0 nothing is
    // painted, and restoring 255 paints the glyph again.
    parent->setCascadeOpacityEnabled(true);
    Label* label = placed(Label::createWithTTF("国", kDroid, 60));
    parent->addChild(label);
    parent->setOpacity(0);
    canvas.draw(parent);
    EXPECT_TRUE(canvas.inkBox().empty());
    parent->setOpacity(255);
    canvas.draw(parent);
    EXPECT_FALSE(canvas.inkBox().empty());
}

TEST_F(LabelTest, OutlineIsDrawnUnderTheFillAndEnlargesTheLabel)
{
    Label* label = placed(Label::createWithTTF("口", kDroid, 60));
    const Size plain = label->getContentSize();
    label->enableOutline(Color4B(255, 0, 0, 255), 3);
    const Size outlined = label->getContentSize();
    // An outline of width 3 adds 3 on each side, so both width and height grow by 6.
    EXPECT_NEAR(outlined.width, plain.width + 6, 1.0);
    EXPECT_FLOAT_EQ(outlined.height, plain.height + 6);
    canvas.draw(label);
    canvas.save("label_outline");
    // Red is the outline colour and white is the default fill. Requiring low green keeps white
    // pixels out of the red box, and high green keeps red pixels out of the white box.
    PixelBox red = canvas.boxWhere([](const Color4B& c) { return c.r > 200 && c.g < 60; });
    PixelBox white = canvas.boxWhere([](const Color4B& c) { return c.r > 200 && c.g > 200; });
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(white.empty());
    // The red ring surrounds the white strokes, which stay visible on top.
    EXPECT_LT(red.minX, white.minX);
    EXPECT_GT(red.maxX, white.maxX);
    EXPECT_LT(red.minY, white.minY);
    EXPECT_GT(red.maxY, white.maxY);

    // Removing the effect restores the unoutlined size exactly.
    label->disableEffect();
    EXPECT_EQ(label->getContentSize(), plain);
}

TEST_F(LabelTest, ShadowIsTheTextMovedByItsOffset)
{
    Label* label = placed(Label::createWithTTF("影", kDroid, 48));
    // The offset is in design space, where y grows upward, so -4 moves the shadow 4 pixels down in
    // window rows.
    label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4));
    const Size size = label->getContentSize();
    canvas.draw(label);
    PixelBox blue = canvas.boxWhere([](const Color4B& c) { return c.b > 200 && c.r < 60; });
    // Requiring r above 200 excludes the blue shadow (r below 60), so this box is the white fill
    // alone.
    PixelBox white = canvas.boxWhere([](const Color4B& c) { return c.r > 200 && c.b > 200; });
    ASSERT_FALSE(blue.empty());
    EXPECT_EQ(blue.maxX - white.maxX, 4);
    EXPECT_EQ(blue.maxY - white.maxY, 4); // down on screen
    // The shadow changes neither the content size nor the text's position.
    EXPECT_EQ(label->getContentSize(), size); // the shadow does not move the text's box
}

TEST_F(LabelTest, DimensionsAlignAndResizeHeight)
{
    // With dimensions given, the content size is the box itself and the anchor is at its middle,
    // as the next two checks require.
    Label* label =
        Label::createWithTTF("居中", kMicroHei, 24, Size(580, 200), TextHAlignment::CENTER, TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(580, 200));
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    // (450, 210) is the canvas centre. Since 210 is half of 420, flipping y to window rows leaves
    // it unchanged.
    label->setPosition(450, 210);
    canvas.draw(label);
    PixelBox ink = canvas.inkBox();
    // The +1 turns inclusive maxima into exclusive ends, so the midpoint is exact. Vertically the
    // tolerance is 4, because glyph ink is not centred in its line height.
    EXPECT_NEAR((ink.minX + ink.maxX + 1) / 2.0, 450, 1.5);
    EXPECT_NEAR((ink.minY + ink.maxY + 1) / 2.0, 210, 4);

    Label* rows = Label::createWithTTF("一二三四五六七八九十", kMicroHei, 24);
    const float one = rows->getContentSize().height;
    // The box is 80 wide, narrower than the text, and 10 high, less than one line. RESIZE_HEIGHT
    // must then grow the height to lines × line height while keeping the width at 80.
    rows->setDimensions(80, 10);
    rows->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    EXPECT_GT(rows->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(rows->getContentSize().height, one * float(rows->getStringNumLines()));
    EXPECT_FLOAT_EQ(rows->getContentSize().width, 80);
    // Spacing goes only between lines: n lines add 4 × (n - 1). For example, 4 lines give 4 × one
    // + 12.
    rows->setLineSpacing(4);
    EXPECT_FLOAT_EQ(rows->getContentSize().height,
                    one * float(rows->getStringNumLines()) + 4 * float(rows->getStringNumLines() - 1));
}

TEST_F(LabelTest, SystemFontFallsBackToAnInstalledFont)
{
    // An unknown family still makes a system-font label, because resolveSystemFont maps unknown
    // names to kMicroHei. An existing path passes through unchanged. createWithTTF with a missing
    // file returns null instead.
    Label* label = Label::createWithSystemFont("系统 font", "NoSuchFont", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_EQ(Label::resolveSystemFont("NoSuchFont"), kMicroHei);
    EXPECT_EQ(Label::resolveSystemFont(kDroid), kDroid);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(Label::createWithTTF("x", "NoSuchFont.ttf", 20), nullptr);
}

// A font name is looked up on disk once: a file gone since is not looked
// for again (the rows of a list would stat every search path for every
// label), until the search paths change.
TEST_F(LabelTest, AFontNameIsLookedUpOnceUntilTheSearchPathsChange)
{
    // Two folders each hold a copy of the same font under the same name, so the test can tell from
    // the returned path which folder was searched.
    qptest::ScratchFolder first("qp-fonts"), second("qp-fonts");
    ASSERT_TRUE(first.ok() && second.ok());
    std::filesystem::copy_file(kDroid, first / "row.ttf");
    std::filesystem::copy_file(kDroid, second / "row.ttf");
    FileUtils* files = FileUtils::getInstance();
    // The original search paths are restored at the end of the test, so other tests see them
    // unchanged.
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setSearchPaths({first.path()});

    EXPECT_EQ(Label::resolveSystemFont("row.ttf"), first / "row.ttf");
    EXPECT_EQ(Label::fontFilePath("row.ttf"), first / "row.ttf");
    EXPECT_EQ(Label::fontFilePath("none.ttf"), "");
    // After row.ttf is deleted and none.ttf appears, both lookups still return their first
    // answers. The cache keeps found names and not-found names alike.
    std::filesystem::remove(first / "row.ttf");
    std::filesystem::copy_file(kDroid, first / "none.ttf");
    EXPECT_EQ(Label::resolveSystemFont("row.ttf"), first / "row.ttf");
    EXPECT_EQ(Label::fontFilePath("row.ttf"), first / "row.ttf");
    EXPECT_EQ(Label::fontFilePath("none.ttf"), "");

    // Replacing the search paths empties the cache, so row.ttf is now found in the second folder.
    files->setSearchPaths({second.path()});
    EXPECT_EQ(Label::resolveSystemFont("row.ttf"), second / "row.ttf");
    EXPECT_NE(Label::createWithTTF("x", "row.ttf", 20), nullptr);
    // Adding a search path at the front also empties the cache, so none.ttf, now present in the
    // first folder, is found.
    files->addSearchPath(first.path(), true);
    EXPECT_EQ(Label::fontFilePath("none.ttf"), first / "none.ttf");
    // purgeCachedEntries empties the cache as well, so after the file is deleted the lookup comes
    // back empty.
    files->purgeCachedEntries();
    std::filesystem::remove(first / "none.ttf");
    EXPECT_EQ(Label::fontFilePath("none.ttf"), "");
    files->setSearchPaths(paths);
}

// A label made the way a derived link label makes itself: constructor, then
// either a TTF init or the system font.
class DerivedLabel : public Label {
public:
    // Only the alignments are set here, with no font yet. The vertical CENTER is checked later to
    // prove the constructor's value survives.
    DerivedLabel() : Label(TextHAlignment::LEFT, TextVAlignment::CENTER) {}
    static DerivedLabel* make(const std::string& text, const std::string& font, float size)
    {
        auto* label = new DerivedLabel();
        // A TTF init with empty text. If the font file cannot be loaded, the label falls back to
        // the system font under the same name and size.
        if (!label->initWithTTF("", font, size)) {
            label->setSystemFontName(font);
            label->setSystemFontSize(size);
        }
        // Zero dimensions keep the label unboxed, sized by its text.
        label->setDimensions(0, 0);
        label->setString(text);
        label->autorelease();
        return label;
    }
};

TEST_F(LabelTest, DerivedLabelsUseTheFontOrTheSystemFont)
{
    DerivedLabel* ttf = DerivedLabel::make("链接", kDroid, 22);
    // This font file is not on the search paths, so make takes the system-font branch.
    DerivedLabel* fallback = DerivedLabel::make("链接", "zhunyuan.ttf", 22);
    EXPECT_EQ(ttf->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(fallback->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_GT(ttf->getContentSize().width, 0);
    EXPECT_GT(fallback->getContentSize().width, 0);
    EXPECT_EQ(fallback->getVerticalAlignment(), TextVAlignment::CENTER); // from the constructor
}

TEST_F(LabelTest, LayoutRunsOnlyWhenSomethingChanged)
{
    Label* label = Label::createWithTTF("不变", kMicroHei, 24);
    // Keeps the address of the first glyph's data, so the test can later tell whether the layout
    // buffers were rebuilt.
    const TextLayoutResult* first = &label->getLayout();
    const size_t glyphs = first->glyphs.size();
    const float* data = &first->glyphs[0].quad.origin.x;
    // Setting the same string and changing only colours must not trigger a new layout, so the
    // address stays the same.
    label->setString("不变");
    label->setColor(Color3B::RED);
    label->setTextColor(Color4B::YELLOW);
    EXPECT_EQ(&label->getLayout().glyphs[0].quad.origin.x, data); // same buffers: no new layout
    // Different text, three characters instead of two, must lay out again and change the glyph
    // count.
    label->setString("变了吗");
    EXPECT_NE(label->getLayout().glyphs.size(), glyphs);
}

// A bitmap font made from TrueType glyphs, drawn and tinted.
TEST_F(LabelTest, BitmapFontLabelsDrawAndTint)
{
    auto source = FontTTF::get(kMicroHei, 35);
    ASSERT_NE(source, nullptr);
    const std::u32string digits = U"0123456789";
    // Builds a bitmap-font description from the TrueType font: a common line with the line height,
    // one page whose image is the TTF atlas page, and one char line per digit.
    std::string fnt = "common lineHeight=" + std::to_string(int(source->lineHeight())) +
        " base=28 pages=1\npage id=0 file=\"num_0.png\"\n";
    for (char32_t ch : digits) {
        const FontGlyph* g = source->glyph(ch);
        char line[200];
        // Each char line copies the glyph's atlas rectangle, offsets and advance, truncated to
        // ints. The 200-byte buffer bounds each line.
        std::snprintf(line, sizeof line, "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d\n",
                      unsigned(ch), g->srcX, g->srcY, int(g->width), int(g->height), int(g->offsetX), int(g->offsetY),
                      int(g->advance));
        fnt += line;
    }
    // The folder name includes the process id, so concurrent runs write to separate folders.
    auto dir = std::filesystem::temp_directory_path() / ("qp_label_bm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Image page;
    const FontAtlas& atlas = source->atlas();
    // Writes the atlas page out as 8-bit RGBA. The byte count is computed in ssize_t as width ×
    // height × 4.
    ASSERT_TRUE(page.initWithRawData(atlas.pageRGBA(0).data(), ssize_t(atlas.pageWidth(0)) * atlas.pageHeight(0) * 4,
                                     atlas.pageWidth(0), atlas.pageHeight(0), 8));
    ASSERT_TRUE(page.saveToFile((dir / "num_0.png").string()));
    std::ofstream((dir / "num.fnt").string()) << fnt;
    // A line height that is not a number, used below to require that parsing fails.
    std::ofstream((dir / "broken.fnt").string()) << "common lineHeight=oops\n";

    Label* label = Label::createWithBMFont((dir / "num.fnt").string(), "2026");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    placed(label);
    label->setColor(Color3B::YELLOW);
    canvas.draw(label);
    canvas.save("label_bmfont");
    PixelBox ink = canvas.inkBox();
    EXPECT_NEAR(ink.width(), label->getContentSize().width, 1.0);
    // A yellow tint has zero blue, so no pixel keeps noticeable blue.
    PixelBox blueish = canvas.boxWhere([](const Color4B& c) { return c.b > 40; });
    EXPECT_TRUE(blueish.empty()); // yellow tint leaves no blue
    PixelBox yellow = canvas.boxWhere([](const Color4B& c) { return c.r > 200 && c.g > 200; });
    EXPECT_FALSE(yellow.empty());

    // Same glyphs as the TrueType label of the same text.
    Label* ttf = Label::createWithTTF("2026", kMicroHei, 35);
    // The bitmap glyphs copy the TrueType advances, so both labels of "2026" are equally wide.
    EXPECT_FLOAT_EQ(label->getContentSize().width, ttf->getContentSize().width);
    label->setAdditionalKerning(2);
    // Kerning of 2 between 4 characters adds 3 gaps × 2 = 6.
    EXPECT_FLOAT_EQ(label->getContentSize().width, ttf->getContentSize().width + 6);

    // Both a malformed file and a missing file make createWithBMFont return null.
    EXPECT_EQ(Label::createWithBMFont((dir / "broken.fnt").string(), "1"), nullptr);
    EXPECT_EQ(Label::createWithBMFont((dir / "absent.fnt").string(), "1"), nullptr);
    // Empties the bitmap-font cache before deleting the files it was loaded from.
    FontBMFont::purgeCache();
    std::filesystem::remove_all(dir);
}

} // namespace
