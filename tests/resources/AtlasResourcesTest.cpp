// The generated atlases through the engine: every manifest frame, every frame
// name the program's code quotes, the animation sheets, the enciphered
// pictures, and byte-identical regeneration.

#include "ResourceTestSupport.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/ScratchFolder.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/RichItemCustom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>

using namespace cocos2d;

namespace {

class AtlasResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        restest::useBuiltResources();
        ASSERT_TRUE(restest::useBuiltAtlasKey());
    }
    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        ZipUtils::resetPvrEncryptionKey();
        FileUtils::destroyInstance();
    }
    void loadAllAtlases()
    {
        for (const auto& name : restest::atlasNames()) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist");
            EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(name + ".plist")) << name;
        }
    }
};

// Every manifest entry must resolve to a loaded frame whose rectangle, truncated to whole pixels,
// has the manifest's width and height; ASSERT_NE stops at the first missing name, since reading a
// null frame's size would crash.
TEST_F(AtlasResources, EveryManifestFrameResolvesWithItsSize)
{
    loadAllAtlases();
    const auto entries = restest::atlasEntries();
    // A floor on the entry count, so an empty or cut-short manifest cannot pass the loop without
    // checking anything.
    ASSERT_GT(entries.size(), 600u);
    std::set<std::string> groups;
    for (const auto& e : entries) {
        groups.insert(e.group);
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(e.name);
        ASSERT_NE(f, nullptr) << e.name << " (" << e.where << ")";
        EXPECT_EQ(int(f->getRect().size.width), e.width) << e.name;
        EXPECT_EQ(int(f->getRect().size.height), e.height) << e.name;
    }
    // The groups named by the entries must be exactly the loaded atlases: no atlas without
    // entries, and no entry naming a group that loadAllAtlases never loaded.
    EXPECT_EQ(groups, std::set<std::string>(restest::atlasNames().begin(), restest::atlasNames().end()));
    // All entries resolved above, so an equal count means the plists add no frames beyond the
    // manifest; two entries with one name would also break the equality.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), entries.size());
}

// Nine-slice boxes stretch their middle third (the default insets): it must be
// flat. Lettered buttons are drawn at their size, never stretched.
TEST_F(AtlasResources, PanelFramesHaveAFlatMiddleThird)
{
    loadAllAtlases();
    int panels = 0;
    for (const auto& e : restest::atlasEntries()) {
        // Only plain panels are checked: hollow ones and ones carrying text are skipped, as the
        // middle of those is not meant to be one colour.
        if (e.recipe != "panel" || e.num("hollow") > 0 || e.has("text")) continue;
        ++panels;
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(e.name);
        ASSERT_NE(f, nullptr) << e.name;
        const int x0 = int(f->getRect().origin.x), y0 = int(f->getRect().origin.y);
        // Pixels are read in texture coordinates, offset by the frame's origin in its atlas; the
        // centre pixel is the reference colour.
        const Color4B centre = f->getTexture()->pixelAt(x0 + e.width / 2, y0 + e.height / 2);
        // Integer thirds: for a 30×24 frame, x runs 10..19 and y 8..15, and the reference is
        // (15,12).
        for (int y = e.height / 3; y < e.height * 2 / 3; ++y)
            for (int x = e.width / 3; x < e.width * 2 / 3; ++x) {
                const Color4B p = f->getTexture()->pixelAt(x0 + x, y0 + y);
                ASSERT_TRUE(p.r == centre.r && p.g == centre.g && p.b == centre.b && p.a == centre.a)
                    << e.name << " is not flat at (" << x << "," << y << ")";
            }
    }
    // A minimum count, so a change that filters out every panel cannot pass vacuously.
    EXPECT_GT(panels, 30);
}

// A chat line of a player wearing a title draws the title's picture, scaled
// down, at the line's left edge and the name after it: the picture's ink must
// end before the name starts.
TEST_F(AtlasResources, TitlePicturesEndBeforeTheNameOfAChatLine)
{
    loadAllAtlases();
    int titles = 0;
    for (const auto& e : restest::atlasEntries()) {
        // rfind with position 0 only matches at the start, so this keeps names that begin with the
        // prefix.
        if (e.name.rfind("game_title_", 0) != 0) continue;
        ++titles;
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(e.name);
        ASSERT_NE(f, nullptr) << e.name;
        const int x0 = int(f->getRect().origin.x), y0 = int(f->getRect().origin.y);
        // Columns are scanned left to right, and any pixel with alpha above zero moves inkEnd on;
        // ink in columns 0..39 gives 40.
        int inkEnd = 0; // one past the rightmost column with ink
        for (int x = 0; x < e.width; ++x)
            for (int y = 0; y < e.height; ++y)
                if (f->getTexture()->pixelAt(x0 + x, y0 + y).a > 0) inkEnd = x + 1;
        EXPECT_GT(inkEnd, 0) << e.name;
        // The ink's width after the chat line's badge scale must not pass the x at which a titled
        // name is drawn.
        EXPECT_LE(float(inkEnd) * ui::RichItemCustom::kBadgeScale, CRichEditMessage::kTitledNameX)
            << e.name << " reaches into the name (" << inkEnd << " px of ink)";
    }
    EXPECT_EQ(titles, 31);
}

TEST_F(AtlasResources, UnloadingTheLoginAtlasKeepsEveryOtherFrame)
{
    loadAllAtlases();
    // Only the login atlas is removed; frames of every other group must survive, and every login
    // frame must go.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("login.plist");
    for (const auto& e : restest::atlasEntries()) {
        const bool present = SpriteFrameCache::getInstance()->getSpriteFrameByName(e.name) != nullptr;
        EXPECT_EQ(present, e.group != "login") << e.name;
    }
}

// Quoted "name.png" literals in the program's code must be frames, loose
// files or animation frames; the first missing one fails.
TEST_F(AtlasResources, FrameNamesTheCodeAsksForResolve)
{
    loadAllAtlases();
    std::set<std::string> files;
    for (const auto& e : restest::looseEntries()) files.insert(e.name);
    std::set<std::string> sheets;
    for (const auto& e : restest::animationEntries()) sheets.insert(e.name);
    // The capture group is the bare file name; animationFrame splits "<sheet>_NN.png" so that, for
    // example, "foo_03.png" yields "foo".
    const std::regex quoted("\"([A-Za-z0-9_]+\\.png)\"");
    const std::regex animationFrame("(.+)_[0-9][0-9]\\.png");
    int scanned = 0;
    for (const char* area : {"app", "common", "widgets", "game", "screens", "features", "net"}) {
        const std::string folder = restest::repoRoot() + "/" + area;
        for (const auto& rel : restest::listTree(folder)) {
            // Only ".h" and ".cpp" files are scanned.
            if (rel.size() < 3 || (rel.substr(rel.size() - 2) != ".h" && rel.substr(rel.size() - 4) != ".cpp"))
                continue;
            const std::string text = restest::readFile(folder + "/" + rel);
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
                const std::string name = (*it)[1];
                ++scanned;
                std::smatch m;
                // A name is accepted as a loose file first, then as a frame of a known animation
                // sheet, and otherwise it must be an atlas frame.
                if (files.count(name)) continue;
                if (std::regex_match(name, m, animationFrame) && sheets.count(m[1])) continue;
                EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr)
                    << name << " quoted in " << area << "/" << rel;
            }
        }
    }
    // The number of quoted names seen, counting repeats, goes into the test's recorded properties.
    RecordProperty("quoted_frame_names", scanned);
}

// Playback collects <prefix>_02 onwards; _01 is shipped as the same picture.
TEST_F(AtlasResources, AnimationSheetsHoldFramesFrom01)
{
    const auto sheets = restest::animationEntries();
    ASSERT_EQ(sheets.size(), 16u);
    for (const auto& s : sheets) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(s.name + ".plist");
        const int frames = int(s.num("frames"));
        // Frames 1 through the manifest's count must exist and the next must not: with frames=8,
        // _01.._08 resolve and _09 does not.
        for (int k = 1; k <= frames; ++k) {
            char name[96];
            // %02d zero-pads to two digits, the same form the animationFrame pattern in
            // FrameNamesTheCodeAsksForResolve expects.
            std::snprintf(name, sizeof name, "%s_%02d.png", s.name.c_str(), k);
            EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr) << name;
        }
        char past[96];
        std::snprintf(past, sizeof past, "%s_%02d.png", s.name.c_str(), frames + 1);
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName(past), nullptr) << past;
    }
}

TEST_F(AtlasResources, EncipheredPicturesDecodeWithTheImageKey)
{
    const std::string key = restest::keyText("ImageKey");
    int pictures = 0;
    for (const auto& e : restest::looseEntries()) {
        const std::string bytes = restest::readFile(restest::builtRoot() + "/imagesets/" + e.name);
        ASSERT_FALSE(bytes.empty()) << e.name;
        std::string plain = bytes;
        // Only ".jpg" files go through decipher; all other loose files are decoded from their
        // bytes as read.
        if (e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".jpg") {
            plain = restest::decipher(bytes, key);
            ASSERT_FALSE(plain.empty()) << e.name << " does not decipher";
            ++pictures;
        }
        Image image;
        // Every loose picture must decode as an image whose size matches its manifest entry.
        ASSERT_TRUE(
            image.initWithImageData(reinterpret_cast<const unsigned char*>(plain.data()), ssize_t(plain.size())))
            << e.name;
        EXPECT_EQ(image.getWidth(), e.width) << e.name;
        EXPECT_EQ(image.getHeight(), e.height) << e.name;
    }
    // Exactly five enciphered pictures are expected.
    EXPECT_EQ(pictures, 5);
}

// A second run of the generator writes the same bytes as the build did.
TEST(ResourceGeneration, RegeneratingGivesIdenticalBytes)
{
    qptest::ScratchFolder dir("qp-resgen");
    ASSERT_TRUE(dir.ok());
    const std::string out = dir / "out";
    // Each path is wrapped in single quotes for the shell; the generator and font paths are
    // preprocessor constants.
    const std::string cmd = std::string("'") + QP_RESGEN_PATH + "' --source '" + restest::sourceRoot() + "' --font '" +
        QP_UI_FONT_PATH + "' --out '" + out + "'";
    // std::system returns zero here only when the command exits with status 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const auto files = restest::listTree(out);
    EXPECT_GT(files.size(), 150u);
    // Only the files the second run writes are compared, each byte for byte with the built copy at
    // the same relative path.
    for (const auto& rel : files)
        EXPECT_TRUE(restest::readFile(out + "/" + rel) == restest::readFile(restest::builtRoot() + "/" + rel))
            << rel << " differs";
}

} // namespace
