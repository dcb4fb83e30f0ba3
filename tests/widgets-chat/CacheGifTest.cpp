// Animated GIF sprites: playing by frame delays, shared cached frames.
#include "GifWriter.h"

#include "tests/widgets/WidgetFixture.h"
#include "widgets/CacheGif.h"
#include "widgets/GifSprieFrame.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>

using namespace chattest;

namespace {

// Writes a 4 × 4 GIF of the given frames into one scratch folder shared by all calls, which lives
// until the program ends. A failed write fails the test but still returns the path.
std::string fixture(const std::string& name, const std::vector<GifFrameDesc>& frames)
{
    static const qptest::ScratchFolder dir("qp-cache-gif");
    std::string path = dir / name;
    EXPECT_TRUE(writeGif(path, 4, 4, frames));
    return path;
}

class CacheGifTest : public widgettest::WidgetTest {};

// Three frames with a GIF delay of 10 hundredths each give a total of 300 ms.
TEST_F(CacheGifTest, PlaysByAccumulatedMillisecondsAndWrapsOnce)
{
    std::string path =
        fixture("three.gif", {solidFrame(4, 4, 0, 10), solidFrame(4, 4, 1, 10), solidFrame(4, 4, 2, 10)});
    CacheGif* gif = CacheGif::create(path);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->getTotalDuration(), 300);
    EXPECT_EQ(gif->getCurrentIndex(), 0);
    // 150 + 100 = 250 ms falls in the third frame, which spans 200 to 300 ms, so the index is 2.
    gif->updateGif(150);
    gif->updateGif(100);
    EXPECT_EQ(gif->getCurrentIndex(), 2);
    EXPECT_EQ(gif->getSpriteFrame(), gif->getFrame(2)->spriteFrame);
    gif->updateGif(60); // 310 wraps to 10
    EXPECT_EQ(gif->getCurrentIndex(), 0);
    gif->update(1.5f); // a stalled frame is ignored
    EXPECT_EQ(gif->getCurrentIndex(), 0);
    // 0.12 s adds 120 ms to the 10 left after wrapping. That gives 130, which falls in frame 1
    // (100 to 200 ms).
    gif->update(0.12f);
    EXPECT_EQ(gif->getCurrentIndex(), 1);
}

// Two sprites made from one path share frames cached under path + "_i", and holdersOf counts the
// sprites holding a key. The texture and frame stay while one holder remains and go with the last
// release.
TEST_F(CacheGifTest, CopiesShareFramesAndTheLastOneCleansUp)
{
    std::string path = fixture("shared.gif", {solidFrame(4, 4, 0, 10), solidFrame(4, 4, 1, 10)});
    auto* textures = cocos2d::TextureCache::getInstance();
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    CacheGif* a = CacheGif::create(path);
    CacheGif* b = CacheGif::create(path);
    ASSERT_TRUE(a && b);
    a->retain();
    b->retain();
    engine->step(); // drains the autorelease pool: our references are the last
    EXPECT_EQ(a->getFrame(1)->spriteFrame, b->getFrame(1)->spriteFrame);
    EXPECT_EQ(CacheGif::holdersOf(path + "_1"), 2);
    a->release();
    EXPECT_NE(textures->getTextureForKey(path + "_0"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName(path + "_1"), nullptr);
    b->release();
    EXPECT_EQ(textures->getTextureForKey(path + "_0"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName(path + "_1"), nullptr);
    EXPECT_EQ(CacheGif::holdersOf(path + "_1"), 0);
}

TEST_F(CacheGifTest, AnimatesInTheSceneAndRefusesNonGif)
{
    std::string path = fixture("anim.gif", {solidFrame(4, 4, 0, 10), solidFrame(4, 4, 1, 10)});
    CacheGif* gif = CacheGif::create(path);
    ASSERT_NE(gif, nullptr);
    scene->addChild(gif);
    // After 0.16 s the sprite has passed the first frame's 100 ms.
    wait(0.16f);
    EXPECT_EQ(gif->getCurrentIndex(), 1);

    // A file holding only the PNG signature, and a path that does not exist, must both make create
    // return null.
    std::string png = path + ".png";
    FILE* f = std::fopen(png.c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\n", f);
    std::fclose(f);
    EXPECT_EQ(CacheGif::create(png), nullptr);
    EXPECT_EQ(CacheGif::create(path + ".missing"), nullptr);
}

} // namespace
