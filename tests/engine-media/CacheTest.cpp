// Sprite-frame cache by sheet and texture cache keys, with exact reference counts.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Ref.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

using namespace cocos2d;
using namespace mediatest;

namespace {

// Fixture in which every test starts with two packed sheets and two loose PNGs in a temporary
// folder that is on the search path. TearDown destroys the caches, so frame counts, texture counts
// and reference counts start from zero in each test.
class CacheTest : public ::testing::Test {
protected:
    // Both sheets list a frame called "shared.png": red in alpha and blue in beta. Tests read its
    // colour to tell which sheet's copy the frame cache kept.
    void SetUp() override
    {
        // Resetting first means the key in force is the one setTestKey installs, whatever an
        // earlier test left behind.
        ZipUtils::resetPvrEncryptionKey();
        setTestKey();
        // alpha holds three frames: a1 (10x12), a2 (20x8) and a red 6x6 "shared.png". beta holds
        // two: b1 (16x16) and a blue 6x6 "shared.png".
        packSheet("alpha",
                  {patternPicture("a1.png", 10, 12, 1), patternPicture("a2.png", 20, 8, 2),
                   solidPicture("shared.png", 6, 6, Color4B::RED)});
        packSheet("beta", {patternPicture("b1.png", 16, 16, 3), solidPicture("shared.png", 6, 6, Color4B::BLUE)});
        // plain.png (green, 32x32) is the texture the hand-written sheets fall back to. other.png
        // (white, 8x8) serves as an explicit texture name and as a texture that only the cache
        // holds.
        writePng(folder.path(), solidPicture("plain.png", 32, 32, Color4B::GREEN));
        writePng(folder.path(), solidPicture("other.png", 8, 8, Color4B::WHITE));
        // Bare names such as "alpha.plist" resolve through this path. Tests also pass
        // folder.file(...) full paths to check that both forms reach one cache entry.
        FileUtils::getInstance()->addSearchPath(folder.path());
    }
    // The autorelease pool is drained before the caches are destroyed, so pending objects are
    // settled first. Resetting the key and destroying FileUtils keeps this test's key and search
    // path out of the next test.
    void TearDown() override
    {
        PoolManager::getInstance()->drain();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        ZipUtils::resetPvrEncryptionKey();
        FileUtils::destroyInstance();
    }
    // Each picture is written as a PNG into a throwaway folder and packed under kTestKey into
    // folder.file(name). The tests later load alpha.plist and look up the texture key
    // alpha.pvr.ccz. ASSERT_TRUE in a void helper only leaves the helper, so the calling test goes
    // on after a failed pack.
    void packSheet(const std::string& name, const std::vector<atlaspack::Picture>& pictures)
    {
        TempFolder inputs;
        std::vector<std::string> files;
        for (const auto& p : pictures) files.push_back(writePng(inputs.path(), p));
        std::string error;
        ASSERT_TRUE(atlaspack::packFiles(files, folder.file(name), kTestKey, error)) << error;
    }
    // A format-2 sheet over "plain.png" written by hand (no metadata texture name).
    void writeHandSheet(const std::string& file, const std::string& frames)
    {
        // The metadata holds only format 2 and no texture name, so the loader has to choose a
        // texture for these frames itself.
        writeText(folder.file(file),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                      frames +
                      "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n");
    }
    // The rect, offset and sourceSize strings are inserted verbatim, and rotated is always false.
    // Nothing is escaped, so names and values must not contain XML markup.
    static std::string frameEntry(const std::string& name, const std::string& rect, const std::string& offset,
                                  const std::string& sourceSize)
    {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
            offset + "</string><key>rotated</key><false/><key>sourceSize</key><string>" + sourceSize +
            "</string></dict>";
    }

    // The singleton is looked up on each call, so no stored pointer outlives the destroyInstance
    // in TearDown.
    SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    // Holds the sheets and PNGs of one test and is the search path that SetUp adds.
    TempFolder folder;
};

// beta's "shared.png" is not taken because alpha's copy is already cached. Removing beta still
// removes every name beta lists, so alpha loses its shared frame too and keeps only a1 and a2.
TEST_F(CacheTest, UnloadingASheetRemovesExactlyItsFrames)
{
    frames()->addSpriteFramesWithFile("alpha.plist");
    frames()->addSpriteFramesWithFile("beta.plist");
    // "shared.png" came from alpha first; beta's copy is not taken.
    ASSERT_NE(frames()->getSpriteFrameByName("shared.png"), nullptr);
    // The pixel at the shared frame's rect origin is read from its texture. Red there proves that
    // alpha's copy is the one kept.
    EXPECT_EQ(frames()
                  ->getSpriteFrameByName("shared.png")
                  ->getTexture()
                  ->pixelAt(int(frames()->getSpriteFrameByName("shared.png")->getRect().origin.x),
                            int(frames()->getSpriteFrameByName("shared.png")->getRect().origin.y)),
              Color4B::RED);
    // Three frames from alpha plus b1 from beta makes 4.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 4u);

    frames()->removeSpriteFramesFromFile("beta.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("b1.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("shared.png"), nullptr) << "every name beta lists goes";
    EXPECT_NE(frames()->getSpriteFrameByName("a1.png"), nullptr);
    EXPECT_NE(frames()->getSpriteFrameByName("a2.png"), nullptr);
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("beta.plist"));
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("alpha.plist"));

    frames()->removeSpriteFramesFromFile("beta.plist"); // again: nothing happens
    // Unloading alpha removes a1 and a2, the only frames left, so the count falls to 0.
    frames()->removeSpriteFramesFromFile("alpha.plist");
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

// Reloading a sheet, by name or by full path, must keep the same frame objects and must not add
// references to them.
TEST_F(CacheTest, LoadingASheetTwiceIsHarmless)
{
    frames()->addSpriteFramesWithFile("alpha.plist");
    PoolManager::getInstance()->drain(); // frames are autoreleased until the frame ends
    SpriteFrame* first = frames()->getSpriteFrameByName("a1.png");
    ASSERT_NE(first, nullptr);
    // After the drain, the cache is the only holder of the frame.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    frames()->addSpriteFramesWithFile("alpha.plist");
    frames()->addSpriteFramesWithFile(folder.file("alpha.plist")); // same sheet by full path
    PoolManager::getInstance()->drain();
    EXPECT_EQ(frames()->getSpriteFrameByName("a1.png"), first);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // Still alpha's three frames: neither reload added any.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 3u);
}

// Absent names, an empty name, a missing plist and a non-plist file all fail quietly and leave
// only alpha's three frames.
TEST_F(CacheTest, MissingFramesAndSheetsGiveNull)
{
    frames()->addSpriteFramesWithFile("alpha.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("b1.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName(""), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    frames()->addSpriteFramesWithFile("no-such.plist");
    frames()->addSpriteFramesWithFile("plain.png"); // not a plist
    EXPECT_EQ(frames()->getSpriteFrameCount(), 3u);
}

// A sprite takes its own reference to its frame, so unloading the sheet leaves the frame alive
// through the sprite.
TEST_F(CacheTest, SpriteKeepsItsFrameAfterTheSheetIsUnloaded)
{
    frames()->addSpriteFramesWithFile("alpha.plist");
    SpriteFrame* frame = frames()->getSpriteFrameByName("a2.png");
    Sprite* sprite = Sprite::createWithSpriteFrameName("a2.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    PoolManager::getInstance()->drain();
    EXPECT_EQ(frame->getReferenceCount(), 2u); // cache + sprite
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
    // The content size comes from a2's 20x8 picture.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 8));

    // Only the cache's reference is dropped. The sprite keeps the frame at count 1, and with it
    // the texture.
    frames()->removeSpriteFramesFromFile("alpha.plist");
    EXPECT_EQ(frame->getReferenceCount(), 1u);
    EXPECT_NE(sprite->getTexture(), nullptr);
    sprite->release();
}

// A sheet without a texture name takes the plist's name with .png, so plain.plist uses the green
// plain.png. The second argument of addSpriteFramesWithFile overrides that choice.
TEST_F(CacheTest, SheetWithoutTextureNameUsesThePlistNameWithPng)
{
    writeHandSheet("plain.plist", frameEntry("p.png", "{{4,4},{8,8}}", "{0,0}", "{8,8}"));
    frames()->addSpriteFramesWithFile("plain.plist");
    SpriteFrame* frame = frames()->getSpriteFrameByName("p.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->pixelAt(5, 5), Color4B::GREEN);
    // The rect is parsed from "{{4,4},{8,8}}" as origin then size.
    EXPECT_EQ(frame->getRect(), Rect(4, 4, 8, 8));

    writeHandSheet("named.plist", frameEntry("n.png", "{{0,0},{8,8}}", "{0,0}", "{8,8}"));
    // named.png does not exist, so the frame only loads through the texture named here, the white
    // other.png.
    frames()->addSpriteFramesWithFile("named.plist", "other.png");
    ASSERT_NE(frames()->getSpriteFrameByName("n.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("n.png")->getTexture()->pixelAt(1, 1), Color4B::WHITE);
}

// outside.png spans 30..38, past the 32-pixel width of plain.png. garbled.png has a one-number
// size, and negative.png has width -8. Only good.png survives.
TEST_F(CacheTest, UnreadableFrameEntriesAreSkipped)
{
    writeHandSheet("plain.plist",
                   frameEntry("good.png", "{{0,0},{8,8}}", "{1,-2}", "{12,14}") +
                       frameEntry("outside.png", "{{30,30},{8,8}}", "{0,0}", "{8,8}") +
                       frameEntry("garbled.png", "{{0,0},{8}}", "{0,0}", "{8,8}") +
                       frameEntry("negative.png", "{{0,0},{-8,8}}", "{0,0}", "{8,8}"));
    frames()->addSpriteFramesWithFile("plain.plist");
    EXPECT_EQ(frames()->getSpriteFrameCount(), 1u);
    SpriteFrame* good = frames()->getSpriteFrameByName("good.png");
    ASSERT_NE(good, nullptr);
    // Offset and source size come straight from the "{1,-2}" and "{12,14}" strings.
    EXPECT_EQ(good->getOffset(), Vec2(1, -2));
    EXPECT_EQ(good->getOriginalSize(), Size(12, 14));
}

// Only the frames whose texture is beta's are removed. alpha's frames live on a different texture
// and stay.
TEST_F(CacheTest, RemoveFramesOfATexture)
{
    frames()->addSpriteFramesWithFile("alpha.plist");
    frames()->addSpriteFramesWithFile("beta.plist");
    Texture2D* betaTexture = frames()->getSpriteFrameByName("b1.png")->getTexture();
    frames()->removeSpriteFramesFromTexture(betaTexture);
    EXPECT_EQ(frames()->getSpriteFrameByName("b1.png"), nullptr);
    EXPECT_NE(frames()->getSpriteFrameByName("a1.png"), nullptr);
}

// A bare name and a full path are one key, and repeated adds return the same texture without
// adding references. Missing files and non-pictures return null and add nothing to the cache.
TEST_F(CacheTest, TextureCacheKeysAndLookups)
{
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* plain = cache->addImage("plain.png");
    ASSERT_NE(plain, nullptr);
    // With no sprite or frame involved, this single reference is the cache's own.
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    EXPECT_EQ(cache->addImage("plain.png"), plain);
    EXPECT_EQ(cache->addImage(folder.file("plain.png")), plain);
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("plain.png"), plain);
    EXPECT_EQ(cache->getTextureForKey(folder.file("plain.png")), plain);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("alpha.plist"), nullptr); // not a picture
    // The failed adds above left no entries, so plain.png is the only texture.
    EXPECT_EQ(cache->getTextureCount(), 1u);

    Image face;
    auto picture = solidPicture("f", 4, 4, Color4B::YELLOW);
    // Raw 4x4 RGBA data at 8 bits per component, registered under an arbitrary key instead of a
    // file name.
    ASSERT_TRUE(face.initWithRawData(picture.rgba.data(), ssize_t(picture.rgba.size()), 4, 4, 8));
    Texture2D* custom = cache->addImage(&face, "CustomFace_7");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(cache->getTextureForKey("CustomFace_7"), custom);
    // Adding under an existing key returns the cached texture rather than making a new one.
    EXPECT_EQ(cache->addImage(&face, "CustomFace_7"), custom);
    EXPECT_EQ(custom->getContentSize(), Size(4, 4));
    cache->removeTexture(custom);
    EXPECT_EQ(cache->getTextureForKey("CustomFace_7"), nullptr);
}

// Removing a key drops only the cache's reference. The sprite keeps the texture, and its pixels
// stay readable.
TEST_F(CacheTest, RemovingAKeyLeavesSpritesDrawing)
{
    TextureCache* cache = TextureCache::getInstance();
    Sprite* sprite = Sprite::create("plain.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    PoolManager::getInstance()->drain();
    Texture2D* texture = sprite->getTexture();
    // One reference is the cache's and one is the sprite's.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    cache->removeTextureForKey("plain.png");
    EXPECT_EQ(cache->getTextureForKey("plain.png"), nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(texture->pixelAt(0, 0), Color4B::GREEN);
    sprite->release();
}

TEST_F(CacheTest, RemoveUnusedTexturesDropsOnlyThoseHeldByTheCacheAlone)
{
    TextureCache* cache = TextureCache::getInstance();
    Sprite* sprite = Sprite::create("plain.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    ASSERT_NE(cache->addImage("other.png"), nullptr);
    frames()->addSpriteFramesWithFile("alpha.plist"); // its texture is held by its frames
    PoolManager::getInstance()->drain();
    // The three textures are plain.png, other.png and alpha.pvr.ccz.
    EXPECT_EQ(cache->getTextureCount(), 3u);

    // plain.png is held by the retained sprite and alpha's texture by its frames. Only other.png
    // is held by the cache alone, so it is the only one dropped.
    cache->removeUnusedTextures();
    EXPECT_NE(cache->getTextureForKey("plain.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("other.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("alpha.pvr.ccz"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 2u);

    sprite->release();
    frames()->removeSpriteFramesFromFile("alpha.plist");
    // With the sprite released and alpha's frames removed, both remaining textures are held by the
    // cache alone, so both go.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

} // namespace
