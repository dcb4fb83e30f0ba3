// AngelCode .fnt descriptions: what is read, what is refused, and a font
// loaded from a page picture this test makes out of TrueType glyphs; the
// glyph pages' textures taking new glyphs.
#include "engine/2d/BMFontParser.h"
#include "engine/2d/FontAtlas.h"
#include "engine/2d/FontBMFont.h"
#include "engine/2d/FontTTF.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace cocos2d;

namespace {

// Two pages, three chars and one kerning pair. The chars are a space with zero size and a code
// point on page 1. The lines mix CRLF with LF and have runs of spaces, so the parser must accept
// both.
const char* const kValid =
    "info face=\"Test Face\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
    "page id=0 file=\"num_0.png\"\n"
    "page id=1 file=\"sub/num_1.png\"\n"
    "chars count=3\n"
    "char id=48   x=0 y=0 width=20 height=28 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=15\n"
    "char id=32   x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
    "char id=20013 x=30 y=0 width=30 height=30 xoffset=-1 yoffset=2 xadvance=32 page=1 chnl=15\n"
    "kernings count=1\n"
    "kerning first=48 second=20013 amount=-3\n";

// The error argument is optional, so the same helper serves tests that inspect the message and
// tests that don't.
bool parses(const std::string& text, BMFontData& data, std::string* error = nullptr)
{
    return BMFontParser::parse(text.data(), text.size(), data, error);
}

TEST(BMFontParserTest, ReadsEveryPart)
{
    BMFontData data;
    std::string error;
    ASSERT_TRUE(parses(kValid, data, &error)) << error;
    EXPECT_EQ(data.size, 32);
    EXPECT_EQ(data.lineHeight, 36);
    EXPECT_EQ(data.base, 29);
    ASSERT_EQ(data.pages.size(), 2u);
    EXPECT_EQ(data.pages[1], "sub/num_1.png");
    ASSERT_EQ(data.chars.size(), 3u);
    const BMFontChar& zhong = data.chars.at(20013);
    EXPECT_EQ(zhong.x, 30);
    EXPECT_EQ(zhong.xOffset, -1);
    EXPECT_EQ(zhong.xAdvance, 32);
    EXPECT_EQ(zhong.page, 1);
    // Kernings are looked up by the key built from the pair (first, second), in that order.
    EXPECT_EQ(data.kernings.at(BMFontData::kerningKey(48, 20013)), -3);
}

TEST(BMFontParserTest, RefusesMalformedDescriptions)
{
    const std::string common = "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=1\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    struct Case {
        const char* why;
        std::string text;
    };
    // Worked bounds for some rows follow. 1114112 is one past the highest Unicode code point.
    // x=250 plus width 10 reaches 260 on a 256-wide page. pages=2 with only page 0 given leaves a
    // page undefined. The 20-digit id fits no integer type here.
    const Case cases[] = {
        {"empty", ""},
        {"no common line", page + glyph},
        {"no characters", common + page},
        {"page before common", page + common + glyph},
        {"page without file", common + "page id=0\n" + glyph},
        {"page id out of range", common + "page id=1 file=\"p.png\"\n" + glyph},
        {"negative page id", common + "page id=-1 file=\"p.png\"\n" + glyph},
        {"page never given", "common lineHeight=36 pages=2\n" + page + glyph},
        {"page id twice", common + page + page + glyph},
        {"absolute page path", common + "page id=0 file=\"/etc/passwd\"\n" + glyph},
        {"page path leaves the folder", common + "page id=0 file=\"../../secret.png\"\n" + glyph},
        {"unterminated quote", common + "page id=0 file=\"p.png\n" + glyph},
        {"zero line height", "common lineHeight=0 pages=1\n" + page + glyph},
        {"missing line height", "common base=3 pages=1\n" + page + glyph},
        {"too many pages", "common lineHeight=10 pages=100000\n" + page + glyph},
        {"number overflow", common + page + "char id=99999999999999999999 x=0 y=0\n"},
        {"not a number", common + page + "char id=65 x=zero y=0 width=1 height=1\n"},
        {"code point too large", common + page + "char id=1114112 width=1 height=1\n"},
        {"char without id", common + page + "char x=0 y=0 width=1 height=1\n"},
        {"char on a missing page", common + page + "char id=65 width=1 height=1 page=3\n"},
        {"char outside the page", common + page + "char id=65 x=250 y=0 width=10 height=10\n"},
        {"negative size", common + page + "char id=65 width=-5 height=10\n"},
        {"bad kerning", common + page + glyph + "kerning first=65 second=x amount=1\n"},
        {"second common", common + common + page + glyph},
        {"binary format", std::string("BMF\x03\x01\x00\x00", 7)},
        {"embedded NUL", common + page + std::string("char id=65\0", 11)},
    };
    for (const Case& c : cases) {
        BMFontData data;
        // A preset lineHeight lets the check below see that a refusal resets the output rather
        // than leaving it as it was.
        data.lineHeight = 99;
        std::string error;
        EXPECT_FALSE(parses(c.text, data, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        EXPECT_TRUE(data.chars.empty() && data.pages.empty() && data.lineHeight == 0) << c.why;
    }
    BMFontData data;
    // A null buffer with a nonzero size must be refused without reading.
    EXPECT_FALSE(BMFontParser::parse(nullptr, 10, data));
}

TEST(BMFontParserTest, IgnoresUnknownTagsAndKeys)
{
    BMFontData data;
    // Unknown key `future`, blank and space-only lines, an unknown tag, an unquoted file name and
    // an extra key on a char must all be skipped or accepted.
    std::string text = "common lineHeight=20 pages=1 future=7\n\n  \npage id=0 file=p.png\n"
                       "whatever a=b\nchar id=65 width=3 height=4 xadvance=5 letter=\"A\"\n";
    ASSERT_TRUE(parses(text, data));
    EXPECT_EQ(data.pages[0], "p.png");
    EXPECT_EQ(data.chars.at(65).xAdvance, 5);
}

// Writes "digits.fnt" + "digits_0.png" made from TrueType glyphs.
class BMFontFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder by process id keeps parallel test processes apart. The TrueType font
        // comes from a fixed system path and must exist on the host.
        dir = std::filesystem::temp_directory_path() / ("qp_bmfont_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        source = FontTTF::get("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 33);
        ASSERT_NE(source, nullptr);
    }
    void TearDown() override
    {
        FontBMFont::purgeCache();
        std::filesystem::remove_all(dir);
    }

    // Writes a description whose chars reuse the TrueType glyphs' metrics and their source
    // rectangles on atlas page 0. That page is saved as the picture beside it. `widen` adds pixels
    // to every width, so a large value pushes glyphs off the page.
    std::string writeFont(const std::string& name, const std::u32string& glyphs, int widen = 0)
    {
        std::string fnt = "common lineHeight=" + std::to_string(int(source->lineHeight())) +
            " base=27 scaleW=512 scaleH=512 pages=1\npage id=0 file=\"" + name + "_0.png\"\n";
        for (char32_t ch : glyphs) {
            const FontGlyph* g = source->glyph(ch);
            char line[200];
            std::snprintf(line, sizeof line,
                          "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0\n",
                          unsigned(ch), g->srcX, g->srcY, int(g->width) + widen, int(g->height), int(g->offsetX),
                          int(g->offsetY), int(g->advance));
            fnt += line;
        }
        const FontAtlas& atlas = source->atlas();
        Image page;
        int w = atlas.pageWidth(0), h = atlas.pageHeight(0);
        // Four bytes per pixel, with the size computed in ssize_t.
        EXPECT_TRUE(page.initWithRawData(atlas.pageRGBA(0).data(), ssize_t(w) * h * 4, w, h, 8));
        EXPECT_TRUE(page.saveToFile((dir / (name + "_0.png")).string()));
        std::ofstream((dir / (name + ".fnt")).string()) << fnt;
        return (dir / (name + ".fnt")).string();
    }

    std::filesystem::path dir;
    std::shared_ptr<FontTTF> source;
};

TEST_F(BMFontFileTest, LoadsGlyphsAndPageBesideTheDescription)
{
    auto font = FontBMFont::get(writeFont("digits", U"0123456789中"));
    ASSERT_NE(font, nullptr);
    // A second get on the same path returns the same shared font. The cache is emptied in
    // TearDown.
    EXPECT_EQ(font, FontBMFont::get((dir / "digits.fnt").string()));
    EXPECT_EQ(font->pageCount(), 1);
    ASSERT_NE(font->pageTexture(0), nullptr);
    const FontGlyph* seven = font->glyph(U'7');
    const FontGlyph* ttf = source->glyph(U'7');
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->advance, ttf->advance);
    EXPECT_EQ(seven->width, ttf->width);
    // A character absent from the description gives no glyph.
    EXPECT_EQ(font->glyph(U'x'), nullptr);
    // The page picture round-trips through PNG with the glyph's pixels.
    EXPECT_EQ(
        font->pageTexture(0)->pixelAt(seven->srcX + int(seven->width) / 2, seven->srcY + int(seven->height) / 2).a,
        source->atlas().pageCoverage(0)[(seven->srcY + int(seven->height) / 2) * source->atlas().pageWidth(0) +
                                        seven->srcX + int(seven->width) / 2]);
}

// Each refusal names the file on stderr: the labels of a refused font draw
// nothing, and without the name the player sees numbers vanish unexplained.
TEST_F(BMFontFileTest, RefusesMissingPagesAndGlyphsOutsideThePageAndSaysWhich)
{
    std::string noPage = writeFont("nopage", U"01");
    // The description stays valid, but the page it names is gone.
    std::filesystem::remove(dir / "nopage_0.png");
    struct Case {
        std::string path;
        const char* named;
    } cases[] = {
        {noPage, "nopage_0.png"},
        {(dir / "absent.fnt").string(), "absent.fnt"},
        {writeFont("wide", U"0", 600), "wide.fnt"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(FontBMFont::get(c.path), nullptr) << c.path;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.named), std::string::npos) << c.path << " said: " << said;
    }
}

// A glyph added after the page's texture was made is written into that
// texture, its own rows alone: the page is neither made again nor rewritten
// whole for every label that brings one.
TEST(FontAtlasPages, NewGlyphsAreWrittenIntoThePagesTexture)
{
    // A 64-pixel page. Each 6-wide glyph takes 7 with padding, so nine take 63 columns and the
    // tenth starts a new shelf.
    FontAtlas atlas(64);
    auto block = [](uint8_t alpha) { return std::vector<unsigned char>(6 * 5 * 4, alpha); };
    int page = -1, ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
    // Nine glyphs of 6 + 1 padding fill the first shelf of a 64-pixel page.
    for (int i = 0; i < 9; ++i) atlas.add(block(200).data(), 6, 5, 6 * 4, page, ax, ay);
    Texture2D* texture = atlas.texture(page);
    ASSERT_NE(texture, nullptr);
    // rowsWritten counts rows sent to the texture. The first request sends all 64.
    const unsigned long long made = texture->rowsWritten();
    EXPECT_EQ(made, 64u) << "the page is taken in once, whole";
    const unsigned long long before = texture->contentId();
    // A second request with no new glyph must neither write rows nor change the content id.
    EXPECT_EQ(atlas.texture(page)->contentId(), before) << "nothing new, nothing written";
    EXPECT_EQ(texture->rowsWritten(), made);

    atlas.add(block(90).data(), 6, 5, 6 * 4, page, bx, by); // onto a second shelf
    ASSERT_EQ(page, 0);
    ASSERT_GT(by, ay);
    EXPECT_EQ(atlas.texture(page), texture);
    EXPECT_EQ(texture->rowsWritten(), made + 5) << "the new glyph's five rows, not the page";
    EXPECT_NE(texture->contentId(), before) << "pictures kept of the old pixels are not reused";
    EXPECT_EQ(texture->pixelAt(ax + 5, ay + 4), Color4B(255, 255, 255, 200));
    EXPECT_EQ(texture->pixelAt(bx, by), Color4B(255, 255, 255, 90));
    // One pixel past the 6x5 block, the padding stays transparent.
    EXPECT_EQ(texture->pixelAt(bx + 6, by + 5).a, 0);

    // Three more beside it between two draws: still the shelf's rows once.
    for (int i = 0; i < 3; ++i) atlas.add(block(60).data(), 6, 5, 6 * 4, page, cx, cy);
    ASSERT_EQ(cy, by);
    EXPECT_EQ(atlas.texture(page), texture);
    // Three glyphs added between two requests cost the shelf's five rows once, not five rows each.
    EXPECT_EQ(texture->rowsWritten(), made + 10);
    EXPECT_EQ(texture->pixelAt(cx, cy), Color4B(255, 255, 255, 60));
}

TEST(FontAtlasPages, APageStartsShortAndGrowsToItsSquare)
{
    // 100x40 blocks take 101x41 with padding, and one block needs only a 64-row page.
    FontAtlas atlas(512);
    auto block = [](uint8_t alpha) { return std::vector<unsigned char>(100 * 40 * 4, alpha); };
    int page = -1, ax = 0, ay = 0, x = 0, y = 0;
    atlas.add(block(200).data(), 100, 40, 100 * 4, page, ax, ay);
    EXPECT_EQ(atlas.pageWidth(0), 512);
    EXPECT_EQ(atlas.pageHeight(0), 64) << "a few glyphs take a short page";
    Texture2D* first = atlas.texture(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsHigh(), 64);
    // Holding the first texture alive checks that growth makes a new texture and keeps the old
    // one's pixels.
    first->retain(); // as a draw call recorded with it does

    // Five 41-pixel shelves of five blocks fill 205 rows: 256 of them.
    for (int i = 0; i < 24; ++i) atlas.add(block(90).data(), 100, 40, 100 * 4, page, x, y);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(atlas.pageHeight(0), 256);
    Texture2D* grown = atlas.texture(0);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->getPixelsHigh(), 256);
    EXPECT_EQ(grown->pixelAt(ax + 99, ay + 39), Color4B(255, 255, 255, 200)) << "earlier glyphs kept";
    EXPECT_EQ(grown->pixelAt(x, y), Color4B(255, 255, 255, 90));
    EXPECT_EQ(first->pixelAt(ax, ay), Color4B(255, 255, 255, 200)) << "the old texture still draws its glyphs";
    first->release();

    // Past the square: a new page.
    for (int i = 0; i < 40; ++i) atlas.add(block(90).data(), 100, 40, 100 * 4, page, x, y);
    EXPECT_EQ(atlas.pageHeight(0), 512);
    EXPECT_EQ(atlas.pageCount(), 2);
    EXPECT_EQ(atlas.pageHeight(1), 64);
}

} // namespace
