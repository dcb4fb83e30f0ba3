// The custom-face cache: request de-duplication, the cache file's format and
// its checks, textures from arrived pictures and the arrival of a face.

#include "common/CustomFaceCache.h"
#include "FakePlaza.h"
#include "ScratchUserData.h"
#include "common/CGlobalUserInfo.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Ref.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/BlackPng.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes faceFile(uint32_t version, uint32_t length, size_t imageBytes)
{
    Bytes file(8 + imageBytes, 0xAB);
    for (int i = 0; i < 4; ++i) {
        file[i] = uint8_t(version >> (8 * i));
        file[4 + i] = uint8_t(length >> (8 * i));
    }
    return file;
}

// Cache files that hold no usable face of version 8.
struct FileCase {
    const char* what;
    Bytes file;
};
std::vector<FileCase> unusableFiles()
{
    return {
        {"four bytes count as missing", Bytes{8, 0, 0, 0}},
        {"no complete length word", Bytes{8, 0, 0, 0, 1, 0}},
        {"older version", faceFile(7, 10, 10)},
        {"length word past the end", faceFile(8, 11, 10)},
        {"length word far past the end", faceFile(8, 0xFFFFFFFFu, 10)},
        {"longer than any face file", faceFile(8, 65025, 65025)},
    };
}

Bytes pngOf(int width, int height, uint8_t shade)
{
    std::vector<unsigned char> rgba(size_t(width * height * 4), shade);
    auto* image = new cocos2d::Image();
    const std::string path = (std::filesystem::temp_directory_path() / "qp-users-face.png").string();
    const bool saved =
        image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8) && image->saveToFile(path, false);
    image->release();
    Bytes png = saved ? readFile(path) : Bytes();
    std::filesystem::remove(path);
    return png;
}

class FaceCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache.setRequester(&plaza);
        cache.setObserver(&plaza);
        block = std::make_unique<tagCustomFaceData>();
        std::memset(block.get(), 0, sizeof *block);
    }
    std::filesystem::path fileOf(uint32_t userId) const
    {
        return folder.path() / "customface" / (std::to_string(userId) + ".dat");
    }

    ScratchUserData folder;
    FakePlaza plaza;
    CustomFaceCache cache;
    std::unique_ptr<tagCustomFaceData> block;
};

TEST_F(FaceCache, EachUserVersionPairIsRequestedOnce)
{
    const struct {
        uint32_t user, version;
        size_t requestsAfter;
    } steps[] = {{5, 2, 1}, {5, 2, 1}, {5, 3, 2}, {5, 2, 2}, {6, 2, 3}};
    for (const auto& s : steps) {
        EXPECT_TRUE(cache.requestCustomFace(s.user, s.version));
        EXPECT_EQ(plaza.faceRequests.size(), s.requestsAfter) << s.user << "/" << s.version;
    }
    EXPECT_EQ(plaza.faceRequests, (std::vector<uint32_t>{5, 5, 6}));

    // Without a plaza nothing is asked, and nothing is remembered either.
    CustomFaceCache alone;
    EXPECT_TRUE(alone.requestCustomFace(9, 1));
    EXPECT_EQ(alone.requestedCount(), 0);
    alone.setRequester(&plaza);
    alone.requestCustomFace(9, 1);
    EXPECT_EQ(plaza.faceRequests.back(), 9u);
}

TEST_F(FaceCache, SavedFaceLoadsBackWithItsLength)
{
    Bytes image(1000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
    ASSERT_TRUE(cache.saveCustomFace(42, 8, uint32_t(image.size()), image.data()));
    const Bytes file = readFile(fileOf(42));
    ASSERT_EQ(file.size(), 1008u);
    EXPECT_EQ(file[0], 8);
    EXPECT_EQ(file[4] | file[5] << 8, 1000);

    EXPECT_TRUE(cache.loadCustomFace(42, 8, block.get()));
    EXPECT_EQ(block->length, 1000u);
    EXPECT_EQ(0, std::memcmp(block->image, image.data(), image.size()));
    EXPECT_TRUE(plaza.faceRequests.empty());

    // Saving again replaces the file.
    ASSERT_TRUE(cache.saveCustomFace(42, 9, 3, "abc"));
    EXPECT_EQ(readFile(fileOf(42)).size(), 11u);
}

TEST_F(FaceCache, UnusableFilesAskTheServer)
{
    uint32_t user = 100;
    for (const FileCase& c : unusableFiles()) {
        writeFile(fileOf(user), c.file);
        block->length = 0xEEEE;
        EXPECT_FALSE(cache.loadCustomFace(user, 8, block.get())) << c.what;
        ASSERT_FALSE(plaza.faceRequests.empty()) << c.what;
        EXPECT_EQ(plaza.faceRequests.back(), user) << c.what;
        EXPECT_EQ(block->length, 0xEEEEu) << c.what << ": the block is left alone";
        ++user;
    }
    EXPECT_FALSE(cache.loadCustomFace(999, 1, block.get())) << "no file";
    EXPECT_EQ(plaza.faceRequests.back(), 999u);
    const size_t asked = plaza.faceRequests.size();
    EXPECT_FALSE(cache.loadCustomFace(999, 1, block.get()));
    EXPECT_EQ(plaza.faceRequests.size(), asked) << "asked once per version";

    // The largest face fits, and a length shorter than the file is fine.
    writeFile(fileOf(500), faceFile(8, 65024, 65024));
    EXPECT_TRUE(cache.loadCustomFace(500, 8, block.get()));
    EXPECT_EQ(block->length, 65024u);
    writeFile(fileOf(501), faceFile(8, 4, 10));
    EXPECT_TRUE(cache.loadCustomFace(501, 8, block.get()));
    EXPECT_EQ(block->length, 4u);
}

TEST_F(FaceCache, FacesLongerThanABlockAreNotSaved)
{
    const Bytes image(65025, 1);
    EXPECT_FALSE(cache.saveCustomFace(7, 1, uint32_t(image.size()), image.data()));
    EXPECT_FALSE(std::filesystem::exists(fileOf(7)));
    EXPECT_FALSE(cache.saveCustomFace(7, 1, 10, nullptr));
    EXPECT_TRUE(cache.saveCustomFace(7, 1, 65024, image.data()));
    EXPECT_EQ(std::filesystem::file_size(fileOf(7)), 65032u);
}

TEST_F(FaceCache, DecodedFacesBecomeNewTextures)
{
    const Bytes first = pngOf(3, 2, 200);
    const Bytes second = pngOf(5, 4, 100);
    ASSERT_FALSE(first.empty());
    cocos2d::Sprite* sprite = cocos2d::Sprite::create();
    sprite->retain();

    const Bytes garbage(64, 0x5A);
    EXPECT_FALSE(cache.setCustomFaceTexture(sprite, uint32_t(garbage.size()), garbage.data()));
    EXPECT_FALSE(cache.setCustomFaceTexture(nullptr, uint32_t(first.size()), first.data()));
    EXPECT_FALSE(cache.setCustomFaceTexture(sprite, 65025, first.data())) << "over a face block";
    EXPECT_EQ(sprite->getTexture(), nullptr) << "failures leave the sprite unchanged";

    const unsigned n = cache.nextTextureNumber();
    ASSERT_TRUE(cache.setCustomFaceTexture(sprite, uint32_t(first.size()), first.data()));
    auto* textures = cocos2d::TextureCache::getInstance();
    EXPECT_EQ(sprite->getTexture(), textures->getTextureForKey("CustomFace_" + std::to_string(n)));
    EXPECT_EQ(sprite->getTextureRect().size.width, 3);
    EXPECT_EQ(sprite->getTextureRect().size.height, 2);

    ASSERT_TRUE(cache.setCustomFaceTexture(sprite, uint32_t(second.size()), second.data()));
    EXPECT_EQ(sprite->getTexture(), textures->getTextureForKey("CustomFace_" + std::to_string(n + 1)));
    EXPECT_EQ(sprite->getTextureRect().size.width, 5);
    sprite->release();
    cocos2d::PoolManager::getInstance()->drain(); // no frame loop here to end the sprite's frame
}

// Every row of one face shows one texture, made at the size the face is
// drawn; another version is another texture; the texture goes once no row
// shows it.
TEST_F(FaceCache, OneFaceIsOneTextureSharedByEveryRowUntilNoneShowsIt)
{
    const Bytes wide = pngOf(300, 200, 90);
    const Bytes other = pngOf(40, 40, 30);
    ASSERT_TRUE(cache.saveCustomFace(5, 2, uint32_t(wide.size()), wide.data()));
    auto* textures = cocos2d::TextureCache::getInstance();
    const size_t before = textures->getTextureCount();

    std::vector<cocos2d::Sprite*> rows;
    unsigned n = 0;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(cocos2d::Sprite::create());
        rows.back()->retain();
        ASSERT_TRUE(cache.showCustomFace(rows.back(), 5, 2));
        EXPECT_EQ(rows.back()->getTexture(), rows.front()->getTexture());
        if (i == 0) n = cache.nextTextureNumber() - 1;
    }
    EXPECT_EQ(cache.nextTextureNumber(), n + 1) << "decoded once";
    EXPECT_EQ(textures->getTextureCount(), before + 1);
    EXPECT_EQ(rows.front()->getTexture(), textures->getTextureForKey("CustomFace_" + std::to_string(n)));
    EXPECT_EQ(rows.front()->getTextureRect().size.width, 96) << "drawn at most 96 x 96, its shape kept";
    EXPECT_EQ(rows.front()->getTextureRect().size.height, 64);

    ASSERT_TRUE(cache.saveCustomFace(5, 3, uint32_t(other.size()), other.data()));
    cocos2d::Sprite* newer = cocos2d::Sprite::create();
    newer->retain();
    ASSERT_TRUE(cache.showCustomFace(newer, 5, 3));
    EXPECT_NE(newer->getTexture(), rows.front()->getTexture());
    EXPECT_EQ(newer->getTextureRect().size.width, 40);

    // The rows of version 2 go; the newer face is still shown. One sweep
    // only marks a face unused: a list may be rebuilding its rows.
    for (cocos2d::Sprite* row : rows) row->release();
    cocos2d::PoolManager::getInstance()->drain();
    cache.sweepUnusedFaces(100);
    EXPECT_NE(textures->getTextureForKey("CustomFace_" + std::to_string(n)), nullptr) << "one sweep";
    cache.sweepUnusedFaces(101);
    EXPECT_EQ(textures->getTextureForKey("CustomFace_" + std::to_string(n)), nullptr);
    EXPECT_EQ(textures->getTextureCount(), before + 1);
    EXPECT_EQ(cache.sharedFaceCount(), 1u);
    newer->release();
    cocos2d::PoolManager::getInstance()->drain();
    cache.sweepUnusedFaces(102);
    cache.sweepUnusedFaces(103);
    EXPECT_EQ(textures->getTextureCount(), before);
    EXPECT_EQ(cache.sharedFaceCount(), 0u);
}

// 67 megapixels in 8 KB, as anyone may upload: no face, the stock one stays,
// one line on stderr, and it is not decoded again for the next row.
TEST_F(FaceCache, AFaceDeclaringTooMuchIsNoFace)
{
    const std::vector<unsigned char> bomb = qptest::blackPng(8192, 8192);
    ASSERT_TRUE(cache.saveCustomFace(9, 1, uint32_t(bomb.size()), bomb.data()));
    cocos2d::Sprite* row = cocos2d::Sprite::create();
    row->retain();
    const unsigned n = cache.nextTextureNumber();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(cache.showCustomFace(row, 9, 1));
    EXPECT_FALSE(cache.showCustomFace(row, 9, 1));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(row->getTexture(), nullptr);
    EXPECT_EQ(cache.nextTextureNumber(), n);
    EXPECT_NE(said.find("user 9"), std::string::npos) << said;
    EXPECT_NE(said.find("8192 x 8192"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    row->release();
    cocos2d::PoolManager::getInstance()->drain();
}

TEST_F(FaceCache, AnArrivedFaceReachesThePlayerDataAndTheScreens)
{
    CGlobalUserInfo info;
    CGlobalUserInfo::instance = &info;
    info.user().userId = 42;
    info.user().customFaceVersion = 1;

    block->length = 3;
    std::memcpy(block->image, "png", 3);
    cache.onCustomFaceArrived(42, 2, block.get());
    EXPECT_EQ(info.user().customFaceVersion, 2u);
    EXPECT_EQ(info.user().customFace.length, 3u);
    EXPECT_EQ(0, std::memcmp(info.user().customFace.image, "png", 3));

    block->length = 9;
    cache.onCustomFaceArrived(43, 5, block.get());
    EXPECT_EQ(info.user().customFaceVersion, 2u) << "another player's face";
    EXPECT_EQ(info.user().customFace.length, 3u);
    EXPECT_EQ(plaza.arrivals, (std::vector<std::string>{"42@2 own", "43@5"}));
    CGlobalUserInfo::instance = nullptr;
}

// A crowd's faces looked up together are asked exactly as one load each
// would ask them, whatever the files hold.
TEST_F(FaceCache, ACrowdIsAskedWhatLoadingEachWouldAsk)
{
    std::vector<FileCase> cases{{"no file", {}}}; // none: no file
    for (const FileCase& c : unusableFiles()) cases.push_back(c);
    cases.push_back({"the largest face", faceFile(8, 65024, 65024)});
    cases.push_back({"a length shorter than the file", faceFile(8, 4, 10)});
    cases.push_back({"an empty face", faceFile(8, 0, 0)});
    std::vector<tagCustomFaceIndex> crowd;
    uint32_t user = 100;
    for (const auto& c : cases) {
        if (!c.file.empty()) writeFile(fileOf(user), c.file);
        crowd.push_back({user++, 8});
    }
    // Names that are no face file of a listed user.
    writeFile(folder.path() / "customface" / "0100.dat", faceFile(8, 1, 1));
    writeFile(folder.path() / "customface" / "101.dat.part", faceFile(8, 1, 1));

    FakePlaza onePlaza;
    CustomFaceCache oneByOne;
    oneByOne.setRequester(&onePlaza);
    for (const tagCustomFaceIndex& face : crowd) oneByOne.loadCustomFace(face.userId, face.version, block.get());
    ASSERT_EQ(onePlaza.faceRequests, (std::vector<uint32_t>{100, 101, 102, 103, 104, 105, 106})) << "the cases";

    cache.requestMissingFaces(crowd);
    EXPECT_EQ(plaza.faceRequests, onePlaza.faceRequests);
    cache.requestMissingFaces(crowd);
    EXPECT_EQ(plaza.faceRequests, onePlaza.faceRequests) << "a pair is asked once";
    EXPECT_EQ(cache.folderIndex().listings(), 1u);
    EXPECT_EQ(cache.folderIndex().headersRead(), 9u) << "each file's header, once";

    // Without a plaza nothing is asked, and nothing is looked at either.
    CustomFaceCache alone;
    alone.requestMissingFaces(crowd);
    EXPECT_EQ(alone.requestedCount(), 0);
    EXPECT_EQ(alone.folderIndex().listings(), 0u);
}

// The folder is listed again only once it has changed. A face this cache
// saves changes it as its own; one written by another hand (another client
// on the same folder, through a rename as every face file is written) is
// seen at the next look.
TEST_F(FaceCache, TheFaceFolderIsListedAgainOnlyWhenItChanged)
{
    ASSERT_TRUE(cache.saveCustomFace(1, 1, 3, "abc"));
    // Times of the past: a change from now on cannot fall in the listing's tick.
    const std::string faces = (folder.path() / "customface").string();
    const timespec past[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, faces.c_str(), past, 0), 0);

    cache.requestMissingFaces({{1, 1}, {2, 1}});
    EXPECT_EQ(plaza.faceRequests, std::vector<uint32_t>{2});
    cache.requestMissingFaces({{1, 2}, {3, 1}});
    EXPECT_EQ(plaza.faceRequests, (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(cache.folderIndex().listings(), 1u);

    ASSERT_TRUE(cache.saveCustomFace(4, 1, 3, "abc"));
    cache.requestMissingFaces({{4, 1}});
    EXPECT_EQ(plaza.faceRequests.size(), 3u) << "its own save is known";
    EXPECT_EQ(cache.folderIndex().listings(), 1u);
    EXPECT_EQ(cache.folderIndex().headersRead(), 1u);

    writeFile(folder.path() / "customface" / "tmp", faceFile(5, 3, 3));
    std::filesystem::rename(folder.path() / "customface" / "tmp", fileOf(5));
    cache.requestMissingFaces({{5, 5}});
    EXPECT_EQ(plaza.faceRequests.size(), 3u) << "another's save is seen";
    EXPECT_EQ(cache.folderIndex().listings(), 2u);

    std::filesystem::remove(fileOf(1));
    cache.requestMissingFaces({{1, 3}});
    EXPECT_EQ(plaza.faceRequests.back(), 1u) << "a removed file is missed";
}

// The index's own thread reads the listed headers ahead of the lookups: once
// it is through, lookups read none themselves and answer as the files say.
// Lookups racing it still read each header once.
TEST_F(FaceCache, TheListedHeadersAreReadAheadOfTheLookups)
{
    constexpr uint32_t kFaces = 300;
    for (uint32_t user = 1; user <= kFaces; ++user) writeFile(fileOf(user), faceFile(user % 2 ? 3 : 4, 3, 3));
    const std::string faces = (folder.path() / "customface").string() + "/";
    FaceFolderIndex ahead;
    ASSERT_TRUE(ahead.refresh(faces));
    qptest::waitWithoutFrames([&] { return ahead.headersRead() >= kFaces; });
    ASSERT_EQ(ahead.headersRead(), kFaces) << "read without a lookup";
    for (uint32_t user = 1; user <= kFaces; ++user) EXPECT_EQ(ahead.holds(user, 3), user % 2 == 1) << user;
    EXPECT_FALSE(ahead.holds(kFaces + 1, 3)) << "no file";
    EXPECT_EQ(ahead.headersReadByLookups(), 0u);

    FaceFolderIndex racing;
    ASSERT_TRUE(racing.refresh(faces));
    for (uint32_t user = kFaces; user >= 1; --user) EXPECT_EQ(racing.holds(user, 4), user % 2 == 0) << user;
    EXPECT_EQ(racing.headersRead(), kFaces);
}

// A folder too large to list costs a look per face, with the same answers.
TEST_F(FaceCache, AFolderTooLargeToListIsLookedUpFaceByFace)
{
    writeFile(fileOf(1), faceFile(2, 3, 3));
    writeFile(fileOf(2), faceFile(1, 3, 3));
    writeFile(fileOf(1000), Bytes{});
    CustomFaceCache small(2);
    small.setRequester(&plaza);
    small.requestMissingFaces({{1, 2}, {2, 2}, {3, 2}, {1000, 2}});
    EXPECT_EQ(plaza.faceRequests, (std::vector<uint32_t>{2, 3, 1000}));
    EXPECT_EQ(small.folderIndex().headersRead(), 0u);
    small.requestMissingFaces({{4, 2}});
    EXPECT_EQ(small.folderIndex().listings(), 1u) << "not listed again while it stays as large";
}

} // namespace
