/*
 * Tests ResourceManager against real files in a scratch folder. The suite puts that folder at the
 * front of the engine's search path and uses it as the writable path. Before each test, SetUp
 * gives the shared KeySettings an image key and an atlas key, and resets the engine's cached PVR
 * key so that the next atlas load reads it again. TearDown restores the key file. Helpers build
 * the enciphered inputs: images pass through xxteaEncrypt with the image key, and atlases are a
 * CCZ texture plus a plist that names one frame. The tests cover atlas loading by index, startup
 * steps that feed a loading bar and read the sound flags, enciphered sprite images, and the word
 * filter arriving on the frame loop.
 */
#include "common/CParameterGlobal.h"
#include "common/ILoadingProgress.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "common/XXTEA.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Also set as ImageKey in SetUp, so the load of picture.jpg succeeds only if the manager deciphers
// with the key from the settings.
const std::string kImageKey = "fedcba9876543210";
// The same four words SetUp writes as AtlasKey hex text, so textures packed with them match the
// key the engine reads from the settings.
const uint32_t kAtlasKey[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};

// Records each percent in the order it is shown; loadingTotal and loadingDone come from
// ILoadingProgress, and the manager updates them.
struct RecordingProgress : ILoadingProgress {
    std::vector<int> shown;
    void setLoadingPercent(int percent) override { shown.push_back(percent); }
};

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<unsigned char> encipher(const std::vector<unsigned char>& plain, const std::string& key)
{
    size_t length = 0;
    // The returned buffer belongs to the caller, so it is copied into the vector and then freed.
    unsigned char* cipher = xxteaEncrypt(plain.data(), plain.size(), key, &length);
    std::vector<unsigned char> out(cipher, cipher + length);
    std::free(cipher);
    return out;
}

// A one-frame atlas "<name>.plist" + "<name>.pvr.ccz" enciphered with kAtlasKey.
void writeAtlas(const std::filesystem::path& dir, const std::string& name, const std::string& frame)
{
    // 4 by 4 RGBA pixels, which is 64 bytes, each set to 200.
    std::vector<unsigned char> pixels(4 * 4 * 4, 200);
    const auto payload = cocos2d::ZipUtils::encodeRgbaPayload(4, 4, pixels.data());
    // The texture is packed with kAtlasKey directly rather than through the settings, so a load
    // shows the picture only when the engine's key matches.
    writeFile(dir / (name + ".pvr.ccz"),
              cocos2d::ZipUtils::deflateCCZBuffer(payload.data(), payload.size(), kAtlasKey));
    // The plist names one 4x4 unrotated frame and names its texture by the .pvr.ccz file name.
    std::ofstream(dir / (name + ".plist"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict><key>"
        << frame
        << "</key><dict>\n"
           "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>\n"
           "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{4,4}}</string>\n"
           "<key>sourceSize</key><string>{4,4}</string></dict></dict>\n"
           "<key>metadata</key><dict><key>format</key><integer>2</integer>\n"
           "<key>textureFileName</key><string>"
        << name
        << ".pvr.ccz</string></dict>\n"
           "</dict></plist>\n";
}

class ResourceFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The suite's own folder: copies of the program run at once.
        scratch = std::make_unique<qptest::ScratchFolder>("qp-resource-files");
        dir = scratch->path();
        auto* files = cocos2d::FileUtils::getInstance();
        // Put at the front, so these files are found before any others with the same name.
        files->addSearchPath(dir.string(), true);
        // The writable path points at user/ inside the scratch folder, which is created next so
        // that it exists before anything writes there.
        files->setWritablePath((dir / "user").string() + "/");
        std::filesystem::create_directories(dir / "user");
    }

    void SetUp() override
    {
        KeySettings::getInstance()->loadFromText("ImageKey=" + kImageKey +
                                                 "\nAtlasKey=11111111,22222222,33333333,44444444");
        // The engine keeps a PVR key once it has read it; clearing it makes the next atlas load
        // take the key that was just set.
        cocos2d::ZipUtils::resetPvrEncryptionKey();
    }

    void TearDown() override { KeySettings::getInstance()->loadFromFile(KeySettings::kFileName); }

    static void TearDownTestSuite() { scratch.reset(); }

    static std::unique_ptr<qptest::ScratchFolder> scratch;
    static std::filesystem::path dir;
};

// Static members are defined here once, then set in SetUpTestSuite and shared by every test of the
// suite.
std::unique_ptr<qptest::ScratchFolder> ResourceFiles::scratch;
std::filesystem::path ResourceFiles::dir;

} // namespace

TEST_F(ResourceFiles, AtlasSetsLoadWithTheKeyFromTheSettings)
{
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    ResourceManager* resources = ResourceManager::getInstance();
    writeAtlas(dir, "common", "test_common_frame.png");
    writeAtlas(dir, "message", "test_message_frame.png");

    // The fifteen sets are numbered 0 to 14, so 15 and 1000 are refused; 0 is common and 14 is
    // message, matching the files written above.
    EXPECT_FALSE(resources->loadAtlas(15));
    EXPECT_FALSE(resources->loadAtlas(1000));
    EXPECT_TRUE(resources->loadAtlas(0));
    EXPECT_TRUE(resources->loadAtlas(14));
    EXPECT_NE(frames->getSpriteFrameByName("test_common_frame.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("test_message_frame.png"), nullptr);

    resources->unloadAtlas(0);
    // Unloading removes only that set's frames, and the out-of-range index has no visible effect.
    resources->unloadAtlas(15);
    EXPECT_EQ(frames->getSpriteFrameByName("test_common_frame.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("test_message_frame.png"), nullptr);
    resources->unloadAtlas(14);

    // Without the key setting the engine cannot open the enciphered texture.
    writeAtlas(dir, "login", "test_login_frame.png");
    KeySettings::getInstance()->loadFromText("");
    cocos2d::ZipUtils::resetPvrEncryptionKey();
    // loadAtlas still reports success without the key, but the frame is missing, so its result
    // alone does not show that the texture opened.
    EXPECT_TRUE(resources->loadAtlas(1));
    EXPECT_EQ(frames->getSpriteFrameByName("test_login_frame.png"), nullptr);
}

TEST(ResourceAtlasNames, FifteenSets)
{
    const char* names[] = {"common",     "login",   "user", "item",  "game",      "plaza", "room",   "puzzle",
                           "collection", "society", "bet",  "match", "institute", "arena", "message"};
    for (unsigned i = 0; i < 15; ++i) {
        EXPECT_STREQ(ResourceManager::getAtlasName(i), names[i]);
    }
    EXPECT_EQ(ResourceManager::getAtlasName(15), nullptr);
}

TEST_F(ResourceFiles, StartupStepsDriveTheLoadingBarAndReadTheSoundFlags)
{
    CParameterGlobal parameters;
    // The manager writes the sound flags into the object this pointer names, so it points at a
    // local here and is cleared at the end.
    CParameterGlobal::instance = &parameters;
    auto* settings = cocos2d::UserDefault::getInstance();
    // Stored as shut-down flags: background music off and events on. The final step stores their
    // inverse into musicOn and soundEffectsOn.
    settings->setBoolForKey("ShutDownSoundBG", true);
    settings->setBoolForKey("ShutDownSoundEvent", false);

    RecordingProgress progress;
    ResourceManager* resources = ResourceManager::getInstance();
    resources->setLoadingProgress(&progress);
    resources->extendLoadingBar();
    // extendLoadingBar adds the manager's ten steps to the bar's total and shows the current
    // share, 0 of 10 here.
    EXPECT_EQ(progress.loadingTotal, 10);
    EXPECT_EQ(progress.shown, std::vector<int>{0});

    // The screen calls on every tenth frame with its frame counter.
    for (int frame = 0; frame < 100; frame += 10) {
        // Each call does one step and returns false while steps remain, so ten calls raise
        // loadingDone from 0 to 10 and the shown percent by 10 each time.
        EXPECT_FALSE(resources->loadNextStep(frame)) << frame;
    }
    EXPECT_EQ(progress.loadingDone, 10);
    EXPECT_EQ(progress.shown, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    parameters.musicOn = 1;
    parameters.soundEffectsOn = 0;
    // The eleventh call finishes: it returns true and copies the sound flags.
    EXPECT_TRUE(resources->loadNextStep(100));
    EXPECT_EQ(parameters.musicOn, 0);
    EXPECT_EQ(parameters.soundEffectsOn, 1);
    EXPECT_EQ(progress.loadingDone, 10) << "the final call does not count as a step";

    // A screen with its own steps: the manager's ten take their share.
    RecordingProgress shared;
    shared.loadingTotal = 10;
    shared.loadingDone = 5;
    resources->setLoadingProgress(&shared);
    resources->extendLoadingBar();
    // Starting from 5 of 10 done, the total becomes 20, and 5 of 20 shows as 25 percent.
    EXPECT_EQ(shared.shown, std::vector<int>{25});
    resources->setLoadingProgress(nullptr);
    CParameterGlobal::instance = nullptr;
}

TEST_F(ResourceFiles, EncipheredImages)
{
    // A 3 x 2 PNG, enciphered with the image key.
    std::vector<unsigned char> rgba(3 * 2 * 4, 255);
    auto* image = new cocos2d::Image();
    // 3 by 2 pixels with 8 bits per component, which is 24 bytes.
    ASSERT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), 3, 2, 8));
    ASSERT_TRUE(image->saveToFile((dir / "plain.png").string(), false));
    image->release();
    // A good file, one enciphered with a different key, and one whose deciphered bytes are not an
    // image.
    writeFile(dir / "picture.jpg", encipher(readFile(dir / "plain.png"), kImageKey));
    writeFile(dir / "wrong_key.jpg", encipher(readFile(dir / "plain.png"), "another key text"));
    writeFile(dir / "not_an_image.jpg", encipher({'n', 'o', 'p', 'e'}, kImageKey));

    ResourceManager* resources = ResourceManager::getInstance();
    cocos2d::Sprite* sprite = cocos2d::Sprite::create();
    // Keeps the sprite alive through the test; it is matched by the release at the end.
    sprite->retain();
    EXPECT_FALSE(resources->loadEncryptedImage(sprite, "missing.jpg"));
    EXPECT_FALSE(resources->loadEncryptedImage(sprite, "wrong_key.jpg"));
    EXPECT_FALSE(resources->loadEncryptedImage(sprite, "not_an_image.jpg"));
    // A null sprite is refused even when the file is good.
    EXPECT_FALSE(resources->loadEncryptedImage(nullptr, "picture.jpg"));
    EXPECT_EQ(sprite->getTexture(), nullptr) << "failures leave the sprite unchanged";

    ASSERT_TRUE(resources->loadEncryptedImage(sprite, "picture.jpg"));
    ASSERT_NE(sprite->getTexture(), nullptr);
    // The texture is cached under the file name as given, and its rect matches the 3 by 2 image.
    EXPECT_EQ(sprite->getTexture(), cocos2d::TextureCache::getInstance()->getTextureForKey("picture.jpg"));
    EXPECT_EQ(sprite->getTextureRect().size.width, 3);
    EXPECT_EQ(sprite->getTextureRect().size.height, 2);
    sprite->release();
}

TEST_F(ResourceFiles, WordFilterLoadsAsynchronouslyOnTheFrameLoop)
{
    std::ofstream(dir / "filter.stf") << "bad;坏词;tail";
    ResourceManager* resources = ResourceManager::getInstance();
    // If the filter were already loaded, the wait below would end at once without showing that the
    // file was read.
    ASSERT_FALSE(resources->isLoaded());
    EXPECT_TRUE(resources->loadWordFilter());

    auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // Each poll advances the scheduler by one 0.016 s tick by hand, and the wait ends once
    // isLoaded turns true.
    ASSERT_TRUE(qptest::waitWithoutFrames([&] {
        scheduler->update(0.016f);
        return resources->isLoaded();
    }));
    EXPECT_FALSE(resources->isTextClean(u"有坏词"));
    // "tail" counts as clean: the last piece, with no ';' after it, is not taken as a word.
    EXPECT_TRUE(resources->isTextClean(u"tail"));
}
