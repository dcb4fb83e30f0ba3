// Every frame the code draws text on, with the colours of those texts: the
// contrast the screens need (4.5:1, 3:1 from 24 px) holds on the picture
// itself, judged on the median colour of its middle, where the text sits.
// Translucent frames are judged over the backdrop they are shown on.

#include "ResourceTestSupport.h"
#include "tests/support/ScreenAssertions.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace cocos2d;

namespace {

// Pairs a frame with one text drawn on it: the text's colour and size, the colour that translucent
// pixels are blended over, and a label for the failure message.
struct TextOnFrame {
    const char* frame;
    Color3B text;
    // The text size given to requiredContrast, which picks the ratio that text needs.
    float textPixels;
    Color3B backdrop; // under translucent pixels
    const char* what;
};

const Color3B kTitleBrown(141, 93, 44);
const Color3B kBodyBrown(108, 49, 10);
const Color3B kWhite(255, 255, 255);
const Color3B kBlack(0, 0, 0);
const Color3B kParchment(255, 251, 242); // scale9_panel_bg2 inside

// A frame appears once for each text colour or backdrop it is shown with.
const TextOnFrame kTexts[] = {
    {"scale9_panel_bg2.png", kTitleBrown, 20, kWhite, "form and panel labels"},
    {"scale9_panel_bg2.png", kBodyBrown, 20, kWhite, "form and panel texts"},
    {"scale9_text_bg3.png", kTitleBrown, 30, kParchment, "message box title"},
    {"scale9_bg3.png", kBodyBrown, 30, kParchment, "message box body"},
    {"scale9_bg3.png", kBodyBrown, 24, kParchment, "entry prompt"},
    {"scale9_text_bg2.png", kBodyBrown, 24, kWhite, "offline status"},
    {"scale9_text_bg2.png", kBodyBrown, 24, kBlack, "offline status"},
    {"menu_item_3x_normal.png", kBodyBrown, 24, kBlack, "menu item"},
    {"menu_item_3x_selected.png", kBodyBrown, 24, kBlack, "menu item, pressed"},
    {"popup_menu_bg.png", kWhite, 24, kWhite, "toast"},
    {"scale9_button1.png", kTitleBrown, 16, kWhite, "user list row"},
    {"scale9_button2.png", kTitleBrown, 16, kWhite, "user list row, second colour"},
    // The table list's status pills carry their white word in the picture.
    {"game_status_analyse.png", kWhite, 15, kWhite, "table status, analysed"},
    {"game_status_free.png", kWhite, 15, kWhite, "table status, free"},
    {"game_status_on_going.png", kWhite, 15, kWhite, "table status, playing"},
    {"game_status_over.png", kWhite, 15, kWhite, "table status, over"},
};

class TextBackgrounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        restest::useBuiltResources();
        // The atlas key must be in place before the plists load their textures. If there is no
        // key, SetUp stops the test.
        ASSERT_TRUE(restest::useBuiltAtlasKey());
        for (const auto& name : restest::atlasNames())
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist");
    }
    // The caches go before FileUtils, and the key is reset so the next test does not inherit it.
    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        ZipUtils::resetPvrEncryptionKey();
        FileUtils::destroyInstance();
    }
};

// The median-luminance colour of the frame's middle half, laid over backdrop.
Color3B middleColour(SpriteFrame* f, const Color3B& backdrop)
{
    const Rect r = f->getRect();
    // Frame coordinates are truncated to whole pixels within the atlas texture.
    const int x0 = int(r.origin.x), y0 = int(r.origin.y), w = int(r.size.width), h = int(r.size.height);
    std::vector<Color3B> pixels;
    // Only the middle half in each direction is sampled. For an 80×40 frame that is x 20 to 59 and
    // y 10 to 29, which is 800 pixels.
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const Color4B p = f->getTexture()->pixelAt(x0 + x, y0 + y);
            // An integer alpha blend over the backdrop. A black pixel at alpha 128 over white
            // gives (0 + 255 * 127) / 255 = 127.
            auto over = [&](uint8_t c, uint8_t b) { return uint8_t((c * p.a + b * (255 - p.a)) / 255); };
            pixels.emplace_back(over(p.r, backdrop.r), over(p.g, backdrop.g), over(p.b, backdrop.b));
        }
    // With an even count this takes the upper middle: 800 pixels give index 400.
    auto mid = pixels.begin() + long(pixels.size() / 2);
    // nth_element puts the median-luminance pixel at mid without sorting the rest.
    std::nth_element(pixels.begin(), mid, pixels.end(), [](const Color3B& a, const Color3B& b) {
        return qptest::relativeLuminance(a) < qptest::relativeLuminance(b);
    });
    return *mid;
}

TEST_F(TextBackgrounds, EveryTextReadsOnTheFrameItIsDrawnOn)
{
    for (const TextOnFrame& t : kTexts) {
        // ASSERT ends the whole loop at the first frame missing from the cache.
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(t.frame);
        ASSERT_NE(f, nullptr) << t.frame;
        const Color3B back = middleColour(f, t.backdrop);
        const double ratio = qptest::contrastRatio(t.text, back);
        // On failure, the message prints both colours.
        EXPECT_GE(ratio, qptest::requiredContrast(t.textPixels))
            << t.what << " on " << t.frame << ": text (" << int(t.text.r) << "," << int(t.text.g) << ","
            << int(t.text.b) << ") on (" << int(back.r) << "," << int(back.g) << "," << int(back.b) << ")";
    }
}

} // namespace
