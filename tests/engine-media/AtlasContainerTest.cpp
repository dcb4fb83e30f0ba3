// The enciphered atlas: packer -> .plist + .pvr.ccz -> sprite-frame cache,
// and clean refusal of wrong keys and damaged containers.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace cocos2d;
using namespace mediatest;

namespace {

class AtlasContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with no PVR key, so a key set by an earlier test cannot make a load
        // succeed.
        ZipUtils::resetPvrEncryptionKey();
        // Five shapes, two of them the same size, plus a wide strip, a 3x3 dot and a tall strip,
        // to exercise the packer's placement.
        pictures = {patternPicture("stone_black.png", 37, 41, 1), patternPicture("stone_white.png", 37, 41, 2),
                    patternPicture("wide.png", 120, 9, 3), patternPicture("dot.png", 3, 3, 4),
                    patternPicture("tall.png", 11, 70, 5)};
        // Each picture is also written as a PNG in the temporary folder for the file-based packer.
        for (const auto& p : pictures) files.push_back(writePng(folder.path(), p));
    }
    void TearDown() override
    {
        // Destroys both caches and clears the key so frames, textures and key do not carry into
        // the next test.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        ZipUtils::resetPvrEncryptionKey();
    }

    // Packs in memory; a null key gives a plain container and a key an enciphered one, as the
    // magic checks below show.
    std::vector<unsigned char> packedContainer(const uint32_t* key)
    {
        atlaspack::Atlas atlas;
        std::string error;
        EXPECT_TRUE(atlaspack::pack(pictures, atlas, error)) << error;
        return atlaspack::containerBytes(atlas, key);
    }

    TempFolder folder;
    std::vector<atlaspack::Picture> pictures;
    std::vector<std::string> files;
};

TEST_F(AtlasContainerTest, PackedFramesLoadWithTheirRectsAndPixels)
{
    std::string error;
    // Writes sheet.plist and sheet.pvr.ccz enciphered with kTestKey; the key has to be installed
    // before the sheet is read.
    ASSERT_TRUE(atlaspack::packFiles(files, folder.file("sheet"), kTestKey, error)) << error;
    setTestKey();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder.file("sheet.plist"));
    ASSERT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), pictures.size());

    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(picture.name);
        ASSERT_NE(frame, nullptr);
        // Rect and original size equal the picture, with zero offset and no rotation: for these
        // pictures the packer neither trims nor rotates.
        EXPECT_EQ(frame->getRect().size, Size(float(picture.width), float(picture.height)));
        EXPECT_EQ(frame->getOriginalSize(), Size(float(picture.width), float(picture.height)));
        EXPECT_EQ(frame->getOffset(), Vec2::ZERO);
        EXPECT_FALSE(frame->isRotated());
        Texture2D* texture = frame->getTexture();
        ASSERT_NE(texture, nullptr);
        // The texture width stays within 2048, the size at which RefusesWhatDoesNotFitOnePage
        // fails a 2049-wide picture.
        EXPECT_LE(texture->getPixelsWide(), 2048);
        int x0 = int(frame->getRect().origin.x), y0 = int(frame->getRect().origin.y);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Each picture pixel must sit at the frame origin plus its own coordinates in the
                // texture.
                ASSERT_EQ(texture->pixelAt(x0 + x, y0 + y), pictureAt(picture, x, y)) << "at " << x << ',' << y;
            }
        }
    }
}

TEST_F(AtlasContainerTest, FramesDoNotOverlapAndKeepThePadding)
{
    atlaspack::Atlas atlas;
    std::string error;
    ASSERT_TRUE(atlaspack::pack(pictures, atlas, error)) << error;
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        for (size_t j = i + 1; j < atlas.frames.size(); ++j) {
            const auto& a = atlas.frames[i];
            const auto& b = atlas.frames[j];
            // Two frames are apart when one ends at least kPadding before the other starts on x or
            // on y; a frame at x 0 with width 37 leaves the next free column at 37 + kPadding.
            bool apart = a.x + a.width + atlaspack::kPadding <= b.x || b.x + b.width + atlaspack::kPadding <= a.x ||
                a.y + a.height + atlaspack::kPadding <= b.y || b.y + b.height + atlaspack::kPadding <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

TEST_F(AtlasContainerTest, PackingIsDeterministic)
{
    std::string error;
    // The same inputs in reverse order; identical output means placement does not depend on input
    // order.
    std::vector<std::string> reversed(files.rbegin(), files.rend());
    ASSERT_TRUE(atlaspack::packFiles(files, folder.file("one"), kTestKey, error)) << error;
    ASSERT_TRUE(atlaspack::packFiles(reversed, folder.file("two"), kTestKey, error)) << error;
    EXPECT_EQ(readFile(folder.file("one.pvr.ccz")), readFile(folder.file("two.pvr.ccz")));
    auto a = readFile(folder.file("one.plist")), b = readFile(folder.file("two.plist"));
    // Only the texture file name differs.
    std::string textA(a.begin(), a.end()), textB(b.begin(), b.end());
    // 11 is the length of "two.pvr.ccz", the texture name written into the plist.
    size_t at;
    while ((at = textB.find("two.pvr.ccz")) != std::string::npos) textB.replace(at, 11, "one.pvr.ccz");
    EXPECT_EQ(textA, textB);
}

TEST_F(AtlasContainerTest, CommandLineToolUsesTheKeyItIsGiven)
{
    // Runs the packer executable on the picture folder with a key of four comma-separated words;
    // loading after setTestKey yields all frames only if the tool used that key.
    std::string command = std::string(QP_ATLASPACK_PATH) + " --out '" + folder.file("cli") +
        "' --key 0x1234abcd,0x0badf00d,0xdeadbeef,0x42424242 '" + folder.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    setTestKey();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder.file("cli.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), pictures.size());
    // A malformed key is refused before anything is written.
    std::string bad = std::string(QP_ATLASPACK_PATH) + " --out '" + folder.file("bad") + "' --key 1,2,3 '" +
        folder.path() + "' 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_TRUE(readFile(folder.file("bad.pvr.ccz")).empty());
}

TEST_F(AtlasContainerTest, PlainContainerNeedsNoKey)
{
    auto bytes = packedContainer(nullptr);
    // A plain container starts with the CCZ! magic and decodes with no key installed, since SetUp
    // cleared it.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CCZ!");
    Image image;
    EXPECT_TRUE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
}

TEST_F(AtlasContainerTest, WrongOrIncompleteKeyIsRefused)
{
    auto bytes = packedContainer(kTestKey);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CCZp");
    // Three failures: no part set, only parts 0 to 2 set, and all four with the lowest bit of part
    // 2 flipped.
    struct Case {
        const char* what;
        int partsSet;
        uint32_t flip;
    } cases[] = {{"no key", 0, 0}, {"three parts", 3, 0}, {"one part wrong", 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZipUtils::resetPvrEncryptionKey();
        // The flip touches part 2 only, so the third case differs from the right key by one bit.
        for (int i = 0; i < c.partsSet; ++i) ZipUtils::setPvrEncryptionKeyPart(i, kTestKey[i] ^ (i == 2 ? c.flip : 0));
        Image image;
        EXPECT_FALSE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
        std::vector<unsigned char> out;
        // The raw inflate must fail as well and leave out empty, not partly filled.
        EXPECT_FALSE(ZipUtils::inflateCCZBuffer(bytes.data(), bytes.size(), out));
        EXPECT_TRUE(out.empty());
    }
    // The same bytes decode once the full key is set, so each failure came from the key alone.
    setTestKey();
    Image image;
    EXPECT_TRUE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
}

TEST_F(AtlasContainerTest, WrongKeyLeavesTheSheetUnloaded)
{
    std::string error;
    ASSERT_TRUE(atlaspack::packFiles(files, folder.file("sheet"), kTestKey, error)) << error;
    // A key that does not match the one the container was enciphered with.
    ZipUtils::setPvrEncryptionKey(1, 2, 3, 4);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder.file("sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    // The plist is not marked loaded after the failure, so the later add with the right key reads
    // it again instead of skipping it.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(folder.file("sheet.plist")));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("dot.png"), nullptr);
    // With the right key the same sheet loads afterwards.
    setTestKey();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder.file("sheet.plist"));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("dot.png"), nullptr);
}

TEST_F(AtlasContainerTest, DamagedContainersAreRefused)
{
    setTestKey();
    // Each case starts from a copy of this valid enciphered container with the right key
    // installed, so only the mutation can cause a refusal.
    const auto good = packedContainer(kTestKey);
    using Mutation = std::function<void(std::vector<unsigned char>&)>;
    struct Case {
        const char* what;
        Mutation mutate;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header only", [](auto& b) { b.resize(16); }},
        {"cut in the header", [](auto& b) { b.resize(10); }},
        {"cut in half", [](auto& b) { b.resize(b.size() / 2); }},
        {"last byte missing", [](auto& b) { b.pop_back(); }},
        {"byte flipped in the stream", [](auto& b) { b[b.size() / 2] ^= 0x40; }},
        {"last word flipped", [](auto& b) { b[b.size() - 2] ^= 0x01; }},
        {"bad magic", [](auto& b) { b[2] = 'X'; }},
        {"unknown compression", [](auto& b) { b[5] = 1; }},
        {"unknown version", [](auto& b) { b[7] = 9; }},
        {"stream length too long", [](auto& b) { b[8] = 0x7f; }},
        {"uncompressed length huge", [](auto& b) { b[12] = 0xff; }},
        {"uncompressed length short", [](auto& b) { b[15] ^= 0x10; }},
        {"zero lengths", [](auto& b) { std::fill(b.begin() + 8, b.begin() + 16, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.mutate(bytes);
        Image image;
        EXPECT_FALSE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
        // Refusal leaves the image empty, with width 0.
        EXPECT_EQ(image.getWidth(), 0);
    }
}

TEST(RgbaPayload, InconsistentSizesAreRefused)
{
    // 4 x 4 pixels at 4 bytes each: 64 bytes, all 7.
    std::vector<unsigned char> pixels(4 * 4 * 4, 7);
    auto payload = ZipUtils::encodeRgbaPayload(4, 4, pixels.data());
    int w = 0, h = 0;
    std::vector<unsigned char> out;
    ASSERT_TRUE(ZipUtils::decodeRgbaPayload(payload, w, h, out));
    EXPECT_EQ(out, pixels);
    auto shortPayload = payload;
    shortPayload.pop_back();
    // One byte short of what the 4 x 4 size needs must be refused.
    EXPECT_FALSE(ZipUtils::decodeRgbaPayload(shortPayload, w, h, out));
    auto huge = ZipUtils::encodeRgbaPayload(4, 4, pixels.data());
    huge[4] = 0x10; // width 0x10000004
    // With the changed width the declared size no longer matches the 64 pixel bytes.
    EXPECT_FALSE(ZipUtils::decodeRgbaPayload(huge, w, h, out));
}

TEST(AtlasPacker, RefusesWhatDoesNotFitOnePage)
{
    atlaspack::Atlas atlas;
    std::string error;
    // 2049 is one past the 2048 page width; a refusal also fills error.
    EXPECT_FALSE(atlaspack::pack({solidPicture("huge.png", 2049, 4, Color4B::RED)}, atlas, error));
    EXPECT_FALSE(error.empty());
    // Two pictures with the same name are refused, as is an empty list.
    EXPECT_FALSE(atlaspack::pack({solidPicture("a.png", 4, 4, Color4B::RED), solidPicture("a.png", 4, 4, Color4B::RED)},
                                 atlas, error));
    EXPECT_FALSE(atlaspack::pack({}, atlas, error));
}

} // namespace
