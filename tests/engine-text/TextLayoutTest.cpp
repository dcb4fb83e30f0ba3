// Line breaking, alignment, kerning, outline and overflow of the glyph
// layout, on real TrueType glyphs.
#include "engine/2d/TextLayout.h"
#include "engine/2d/FontTTF.h"
#include "engine/base/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace cocos2d;

namespace {

const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Converts UTF-8 to code points, the form the layout takes.
std::u32string utf32(const std::string& text)
{
    std::u32string out;
    StringUtils::UTF8ToUTF32(text, out);
    return out;
}

// Starts inverted, so the first quad sets every bound. With no glyphs, the bounds stay inverted.
struct Bounds {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
};

// The union of all glyph quads, in layout space, where y grows upward.
Bounds quadBounds(const TextLayoutResult& r)
{
    Bounds b;
    for (const LaidGlyph& g : r.glyphs) {
        b.minX = std::min(b.minX, g.quad.getMinX());
        b.maxX = std::max(b.maxX, g.quad.getMaxX());
        b.minY = std::min(b.minY, g.quad.getMinY());
        b.maxY = std::max(b.maxY, g.quad.getMaxY());
    }
    return b;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = FontTTF::get(kMicroHei, 24);
        ASSERT_NE(font, nullptr);
    }
    // Uses the fixture's font unless another is passed. Default params mean no box, no wrap and no
    // outline.
    TextLayoutResult lay(const std::string& text, TextLayoutParams params = {}, Font* f = nullptr)
    {
        return TextLayout::layout(utf32(text), f ? *f : *font, params);
    }
    float widthOf(const std::string& text) { return lay(text).contentSize.width; }

    std::shared_ptr<FontTTF> font;
};

TEST_F(TextLayoutTest, SingleLineSizeIsTheInkExtentAndLineHeight)
{
    for (const char* text : {"Hello", "中文标题", "jfW 混合 text", "A"}) {
        TextLayoutResult r = lay(text);
        Bounds b = quadBounds(r);
        EXPECT_EQ(r.lineCount, 1) << text;
        // The width is the ink extent: the first quad starts at 0 and the last one ends exactly at
        // the content width.
        EXPECT_FLOAT_EQ(b.minX, 0) << text;
        EXPECT_FLOAT_EQ(b.maxX, r.contentSize.width) << text;
        EXPECT_GE(b.minY, 0) << text;
        EXPECT_LE(b.maxY, r.contentSize.height) << text;
        EXPECT_FLOAT_EQ(r.contentSize.height, font->lineHeight()) << text;
    }
}

TEST_F(TextLayoutTest, EmptyTextHasNoSize)
{
    TextLayoutResult r = lay("");
    EXPECT_EQ(r.lineCount, 0);
    EXPECT_EQ(r.contentSize, Size::ZERO);
    EXPECT_TRUE(r.glyphs.empty());
}

TEST_F(TextLayoutTest, WrappingTable)
{
    struct Case {
        const char* text;
        // A wrap width of 1 is used when this text is empty.
        const char* widthOf; // wrap width = width of this text alone
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"一二三四五六七", "一二三", {"一二三", "四五六", "七"}}, // CJK breaks between any two characters
        {"hello world again", "hello world", {"hello world", "again"}}, // Latin breaks at spaces
        {"hello world again", "hello worl", {"hello", "world", "again"}},
        {"go extraordinarily far", "go far", {"go", "extraordinarily", "far"}}, // a long word stays whole
        {"ab\ncd", "abcdefgh", {"ab", "cd"}}, // explicit breaks
        {"中文abc def", "中文ab", {"中文", "abc", "def"}}, // a Latin word does not split after CJK
        {"设置中心", "", {"设", "置", "中", "心"}}, // width 1: one character per line
    };
    for (const Case& c : cases) {
        TextLayoutParams params;
        params.maxLineWidth = *c.widthOf ? widthOf(c.widthOf) : 1.f;
        TextLayoutResult r = lay(c.text, params);
        ASSERT_EQ(r.lineCount, int(c.lines.size())) << c.text;
        float widest = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // Each line's reported width must equal laying out that line's text alone.
            EXPECT_NEAR(r.lines[i].width, widthOf(c.lines[i]), 0.01) << c.text << " line " << i;
            widest = std::max(widest, r.lines[i].width);
        }
        // The content is as wide as the widest line and as tall as lines × line height.
        EXPECT_FLOAT_EQ(r.contentSize.width, widest) << c.text;
        EXPECT_FLOAT_EQ(r.contentSize.height, float(c.lines.size()) * font->lineHeight()) << c.text;
    }
}

// The text of each laid line, from where the next one begins, without the
// spaces and newline the break swallowed.
std::vector<std::string> laidLines(const std::string& text, const TextLayoutResult& r)
{
    const std::u32string all = utf32(text);
    std::vector<std::string> lines;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const size_t begin = r.lines[i].begin;
        // A line runs up to where the next one begins. The last line runs to the end of the text.
        const size_t end = i + 1 < r.lines.size() ? r.lines[i + 1].begin : all.size();
        std::u32string line = all.substr(begin, end - begin);
        while (!line.empty() && (line.back() == U' ' || line.back() == U'\n')) line.pop_back();
        std::string utf8;
        StringUtils::UTF32ToUTF8(line, utf8);
        lines.push_back(utf8);
    }
    return lines;
}

TEST_F(TextLayoutTest, NoLineStartsWithClosingPunctuationOrEndsWithAnOpeningOne)
{
    struct Case {
        const char* text;
        const char* widthOf; // wrap width = width of this text alone; "" = 1
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"一二三。四", "一二三", {"一二", "三。四"}}, // the character before the stop comes down with it
        {"一二三，四五", "一二三", {"一二", "三，四", "五"}},
        {"一二。」五", "一二三", {"一", "二。」", "五"}}, // a mark after a mark carries back further
        {"一二「三」", "一二「", {"一二", "「三」"}}, // an opening bracket goes down with its word
        {"一二三……", "一二三", {"一二", "三……"}}, // an ellipsis never starts a line
        {"一二三.四", "一二三", {"一二", "三.四"}}, // ASCII marks after CJK text too
        {"好。", "", {"好", "。"}}, // a line one glyph wide cannot carry
        {"。。。。。", "一二", {"。。", "。。", "。"}}, // a run of marks breaks as before
        {"一二三\n。四", "一二三", {"一二三", "。四"}}, // explicit newlines stay
        {"wait ... done, see (it)", "wait", {"wait", "...", "done,", "see", "(it)"}}, // Latin unchanged
    };
    for (const Case& c : cases) {
        TextLayoutParams params;
        params.maxLineWidth = *c.widthOf ? widthOf(c.widthOf) : 1.f;
        TextLayoutResult r = lay(c.text, params);
        // Checks that lineCount agrees with the number of line records.
        ASSERT_EQ(r.lineCount, int(r.lines.size())) << c.text;
        EXPECT_EQ(laidLines(c.text, r), c.lines) << c.text;
        for (size_t i = 0; i < c.lines.size() && i < r.lines.size(); ++i)
            EXPECT_NEAR(r.lines[i].width, widthOf(c.lines[i]), 0.01) << c.text << " line " << i;
    }
}

TEST_F(TextLayoutTest, ResizeHeightGrowsWithWrappedLines)
{
    TextLayoutParams params;
    // The box is one unit wider than three characters and only 5 high, less than one line.
    params.dimensions = Size(widthOf("一二三") + 1, 5);
    params.overflow = LabelOverflow::RESIZE_HEIGHT;
    EXPECT_FLOAT_EQ(lay("一二三", params).contentSize.height, font->lineHeight());
    TextLayoutResult r = lay("一二三四五六七", params);
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_FLOAT_EQ(r.contentSize.width, params.dimensions.width);
    EXPECT_FLOAT_EQ(r.contentSize.height, 3 * font->lineHeight());

    params.overflow = LabelOverflow::NONE; // the box keeps its height
    // With NONE, the height stays at the box's 5 however many lines there are.
    EXPECT_FLOAT_EQ(lay("一二三四五六七", params).contentSize.height, 5);
}

TEST_F(TextLayoutTest, AlignmentInsideDimensions)
{
    const Size box(300, 120);
    const float w = widthOf("对齐 text");
    const float h = font->lineHeight();
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float left, top; // expected line box, y measured down from the box top
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, (box.width - w) / 2, (box.height - h) / 2},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, box.width - w, box.height - h},
    };
    // The unboxed layout shows where the glyph ink sits inside a single line.
    const TextLayoutResult reference = lay("对齐 text");
    const Bounds inLine = quadBounds(reference);
    for (const Case& c : cases) {
        TextLayoutParams params;
        params.dimensions = box;
        params.hAlign = c.h;
        params.vAlign = c.v;
        TextLayoutResult r = lay("对齐 text", params);
        Bounds b = quadBounds(r);
        EXPECT_EQ(r.contentSize, box);
        EXPECT_NEAR(b.minX, c.left, 1.0);
        EXPECT_NEAR(b.maxX, c.left + w, 1.0);
        // Same glyphs as the unboxed line, moved down by `top`.
        EXPECT_NEAR(box.height - b.maxY, c.top + (h - inLine.maxY), 1.0);
    }
}

TEST_F(TextLayoutTest, CenteredLinesOfDifferentWidths)
{
    TextLayoutParams params;
    // A height of 0 leaves the height to the text: here two lines, while the width stays 400.
    params.dimensions = Size(400, 0);
    params.hAlign = TextHAlignment::CENTER;
    TextLayoutResult r = lay("短\n很长的一行文字", params);
    ASSERT_EQ(r.lineCount, 2);
    EXPECT_FLOAT_EQ(r.contentSize.width, 400);
    EXPECT_FLOAT_EQ(r.contentSize.height, 2 * font->lineHeight());
}

TEST_F(TextLayoutTest, AdditionalKerningWidensByGapsTimesSpacing)
{
    for (const char* text : {"ABCDE", "五个汉字啊", "a1"}) {
        const float plain = widthOf(text);
        // n code points have n - 1 gaps. For example, "ABCDE" with k = 5 widens by 20.
        const int n = int(utf32(text).size());
        for (float k : {1.f, 2.f, 5.f, 8.f}) {
            TextLayoutParams params;
            params.additionalKerning = k;
            EXPECT_FLOAT_EQ(lay(text, params).contentSize.width, plain + float(n - 1) * k) << text << " k=" << k;
        }
    }
}

TEST_F(TextLayoutTest, OutlineEnlargesAndDrawsUnderTheFill)
{
    // A font at the same size with an outline of 2.
    auto ring = FontTTF::get(kMicroHei, 24, 2);
    ASSERT_NE(ring, nullptr);
    const TextLayoutResult plain = lay("描边 Outline");
    TextLayoutParams params;
    params.outlineFont = ring.get();
    params.outlineWidth = 2;
    TextLayoutResult r = lay("描边 Outline", params);
    // The ring adds 2 on each side, so 4 in each direction.
    EXPECT_NEAR(r.contentSize.width, plain.contentSize.width + 4, 1.0);
    EXPECT_FLOAT_EQ(r.contentSize.height, plain.contentSize.height + 4);
    Bounds b = quadBounds(r);
    EXPECT_FLOAT_EQ(b.minX, 0);
    EXPECT_FLOAT_EQ(b.maxX, r.contentSize.width);
    // Every ring comes before every fill, so no outline covers a neighbour's fill.
    auto firstFill = std::find_if(r.glyphs.begin(), r.glyphs.end(), [](const LaidGlyph& g) { return !g.outline; });
    EXPECT_TRUE(std::none_of(firstFill, r.glyphs.end(), [](const LaidGlyph& g) { return g.outline; }));
    // "描边 Outline" has 10 code points. The space has no ring, so there are 9 rings.
    EXPECT_EQ(std::count_if(r.glyphs.begin(), r.glyphs.end(), [](const LaidGlyph& g) { return g.outline; }), 9);
}

TEST_F(TextLayoutTest, ClampAndShrinkKeepTextInsideTheBox)
{
    TextLayoutParams params;
    // The box holds three characters per line and two lines.
    params.dimensions = Size(widthOf("一二三") + 1, font->lineHeight() * 2);
    params.overflow = LabelOverflow::CLAMP;
    TextLayoutResult clamped = lay("一二三四五六七八九", params);
    EXPECT_EQ(clamped.lineCount, 3);
    // Nine characters make three lines of three. Clamping drops the third line, leaving 6 glyphs.
    EXPECT_EQ(clamped.glyphs.size(), 6u); // the third line is cut away
    Bounds b = quadBounds(clamped);
    EXPECT_GE(b.minY, 0);

    params.overflow = LabelOverflow::SHRINK;
    TextLayoutResult shrunk = lay("一二三四五六七八九", params);
    // Shrinking scales the text below 1 instead, keeping all 9 glyphs inside the box.
    EXPECT_LT(shrunk.scale, 1);
    EXPECT_EQ(shrunk.glyphs.size(), 9u);
    b = quadBounds(shrunk);
    EXPECT_GE(b.minY, -0.01);
    EXPECT_LE(b.maxX, params.dimensions.width + 0.01);
}

TEST_F(TextLayoutTest, KerningMovesThePenBetweenPairs)
{
    auto dejavu = FontTTF::get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
    // The test needs a font with a known kerning pair, so it skips when DejaVu Sans is absent.
    if (!dejavu) GTEST_SKIP() << "DejaVu Sans not installed";
    const float kern = dejavu->kerning(U'A', U'V');
    ASSERT_LT(kern, 0);
    TextLayoutResult r = TextLayout::layout(U"AV", *dejavu, {});
    ASSERT_EQ(r.glyphs.size(), 2u);
    // The pen position is the quad's origin minus the glyph's own x offset.
    const float penA = r.glyphs[0].quad.origin.x - dejavu->glyph(U'A')->offsetX;
    const float penV = r.glyphs[1].quad.origin.x - dejavu->glyph(U'V')->offsetX;
    // From A to V the pen moves by A's advance plus the pair's negative kerning.
    EXPECT_FLOAT_EQ(penV - penA, dejavu->glyph(U'A')->advance + kern);
}

TEST(FontTTFTest, SharedPerFileSizeAndOutlineAndRefusesNonFonts)
{
    // Fonts are shared per file, size and outline: 20 and 20.2 give the same instance, while 21 or
    // an outline of 1 give a different one.
    EXPECT_EQ(FontTTF::get(kDroid, 20), FontTTF::get(kDroid, 20.2f));
    EXPECT_NE(FontTTF::get(kDroid, 20), FontTTF::get(kDroid, 21));
    EXPECT_NE(FontTTF::get(kDroid, 20), FontTTF::get(kDroid, 20, 1));
    EXPECT_EQ(FontTTF::get("/nonexistent/font.ttf", 20), nullptr);
    // An existing file that is not a font, a missing file and an empty path all yield null.
    EXPECT_EQ(FontTTF::get("/etc/hostname", 20), nullptr);
    EXPECT_EQ(FontTTF::get("", 20), nullptr);
}

TEST(FontTTFTest, GlyphsArePackedOnceIntoTheAtlas)
{
    auto font = FontTTF::get(kDroid, 30);
    ASSERT_NE(font, nullptr);
    const FontGlyph* first = font->glyph(U'棋');
    ASSERT_TRUE(first && first->hasInk());
    // A second lookup of the same glyph returns the same pointer, because it is cached rather than
    // packed again.
    EXPECT_EQ(font->glyph(U'棋'), first);
    EXPECT_EQ(font->atlas().pageCount(), 1);
    // The packed picture is the glyph's ink: its border rows hold some alpha.
    const unsigned char* coverage = font->atlas().pageCoverage(first->page);
    int pitch = font->atlas().pageWidth(first->page);
    int topAlpha = 0;
    // Sums atlas coverage along the glyph's top row. A nonzero sum means the packed rectangle
    // starts at the ink, with no blank border.
    for (int x = 0; x < int(first->width); ++x) topAlpha += coverage[first->srcY * pitch + first->srcX + x];
    EXPECT_GT(topAlpha, 0);
    const FontGlyph* space = font->glyph(U' ');
    ASSERT_NE(space, nullptr);
    // A space has no ink but still moves the pen forward.
    EXPECT_FALSE(space->hasInk());
    EXPECT_GT(space->advance, 0);
}

TEST_F(TextLayoutTest, TailWidthsAreTheWidthsOfLabelsOfEachTail)
{
    auto ring = FontTTF::get(kMicroHei, 24, 2);
    ASSERT_NE(ring, nullptr);
    TextLayoutParams rim;
    rim.outlineFont = ring.get();
    rim.outlineWidth = 2;
    TextLayoutParams spaced;
    spaced.additionalKerning = 3;
    // The texts cover kerning pairs, CJK punctuation, a trailing space, a newline, tab and control
    // characters, a four-byte UTF-8 sequence and the empty text.
    const std::string texts[] = {
        "AVATAR WAVE To",      "大家好，一起 下一盘吧！ ", "two\nlines, the second longer",
        "tab\tand\x01control", "棋\xF0\x9F\x98\x80局 ok",  "",
    };
    for (const std::string& text : texts)
        for (const TextLayoutParams& params : {TextLayoutParams(), rim, spaced}) {
            const std::u32string points = utf32(text);
            const std::vector<float> tails = TextLayout::tailWidths(points, *font, params);
            // There is one width per start position, including the empty tail at the end.
            ASSERT_EQ(tails.size(), points.size() + 1) << text;
            for (size_t k = 0; k <= points.size(); ++k)
                EXPECT_EQ(tails[k], TextLayout::layout(points.substr(k), *font, params).contentSize.width)
                    << text << " from " << k;
        }
}

} // namespace
