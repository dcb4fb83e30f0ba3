// What stands at a user file's name is judged once opened: a named pipe (a
// blocking open would wait for a writer for good), a folder, a device (read
// whole, it never ends) and a sparse file far past the reader's own bound
// (100 MB, which the engine's whole-file read would still take in; a
// gigabyte for that read itself). Each reader gives its refusal, having read
// no more than its bound; a reader that waits on the pipe is freed by the
// watchdog, which opens the pipe's other end, and the case fails.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"

#include "common/CustomFaceCache.h"
#include "common/FaceFolderIndex.h"
#include "common/PathHelpers.h"
#include "common/SocietyNameCache.h"
#include "engine/base/Data.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "features/institute/PuzzleProgressFile.h"
#include "features/profile/AvatarUpload.h"
#include "features/profile/TitleRules.h"
#include "features/records/IntroductionPanel.h"
#include "features/society/SocietyChatRules.h"
#include "screens/login/ServerConfigFile.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

enum class Planted { Pipe, Folder, Device, Huge };

const char* nameOf(Planted what)
{
    switch (what) {
    case Planted::Pipe: return "a named pipe";
    case Planted::Folder: return "a folder";
    case Planted::Device: return "a device through a link";
    case Planted::Huge: return "a huge file";
    }
    return "";
}

bool plant(Planted what, const std::string& path, off_t hugeBytes)
{
    fs::create_directories(fs::path(path).parent_path());
    switch (what) {
    case Planted::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
    case Planted::Folder: return ::mkdir(path.c_str(), 0700) == 0;
    case Planted::Device: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Planted::Huge: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, hugeBytes) == 0;
        if (fd >= 0) ::close(fd);
        return sized;
    }
    }
    return false;
}

// Frees a reader held by the pipe at `path` once the ceiling has passed (one
// no busy machine reaches for an open that does not wait), and says so.
class Watchdog {
public:
    explicit Watchdog(std::string path) : _path(std::move(path)), _thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    bool fired() const { return _fired; }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_wake.wait_for(lock, qptest::kAnswerCeiling, [this] { return _done; })) return;
        _fired = true;
        // The writer's end, opened and closed again until the reader is done:
        // its open goes on, and its read meets the end.
        while (!_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return _done; })) {
            const int fd = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }

    std::string _path;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _done = false;
    std::atomic<bool> _fired{false};
    std::thread _thread;
};

// Bytes this program's reads have returned so far, -1 where the system does
// not say.
int64_t bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// The most any reader reads of a file past its bound: the society names'
// 65,536 records of 26 bytes are the largest bound.
constexpr int64_t kMostRead = int64_t(2) << 20;

struct Reader {
    const char* name;
    std::function<std::string()> path; // where its file is
    std::function<bool()> refuses; // reads it; true when it refused
    off_t hugeBytes = off_t(100) << 20;
};

class UserFiles : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        user = getUserDataPath();
        ASSERT_FALSE(user.empty());
    }
    void TearDown() override
    {
        ::unsetenv("APPDATA");
        qptest::EngineTest::TearDown();
    }

    qptest::ScratchFolder folder{"qp-user-files"};
    std::string user;
};

TEST_F(UserFiles, EveryReaderRefusesAPipeAFolderADeviceAndAHugeFileAtOnce)
{
    CustomFaceCache faces;
    SocietyNameCache names;
    PuzzleProgressFile progress(user, "progress key");
    profile::PendingAvatarUpload avatar;
    IntroductionPanel* notice = IntroductionPanel::create();
    ASSERT_NE(notice, nullptr);
    notice->retain();
    const std::string picked = folder / "picked.png";

    const Reader readers[] = {
        {"a face from the face folder", [&] { return user + "customface/7.dat"; },
         [&] {
             auto block = std::make_unique<tagCustomFaceData>();
             return !faces.loadCustomFace(7, 1, block.get());
         }},
        {"a face's header for the folder index", [&] { return user + "customface/8.dat"; },
         [&] {
             FaceFolderIndex::Header header;
             return !FaceFolderIndex::readHeader(user + "customface/8.dat", header) ||
                 !FaceFolderIndex::headerHolds(header, 0);
         }},
        {"the society names at the loading screen", [] { return SocietyNameCache::nameFilePath(); },
         [&] { return !names.loadSocietyNames() && names.size() == 0; }},
        {"a society's chat history", [&] { return societyChatHistoryPath(user, 9); },
         [&] {
             std::vector<tagRTSocietyEventInfo> events;
             return loadSocietyChatHistory(societyChatHistoryPath(user, 9), events) == 0 && events.empty();
         }},
        {"the title mark at the profile", [] { return titleMarkPath(7); }, [] { return loadTitleMark(7) == 0; }},
        {"the puzzle progress at login", [&] { return progress.pathFor(7); },
         [&] {
             tagPuzzleProgress record{};
             return !progress.load(7, record);
         }},
        {"the rendered avatar to upload", [&] { return user + avatar.begin(1700000000); },
         [&] {
             std::vector<uint8_t> message;
             return avatar.poll(user, 7, 0, message) == profile::PendingAvatarUpload::Poll::Refused;
         }},
        {"a picked picture, looked at", [&] { return picked; },
         [&] { return profile::checkPickedImage(picked) != profile::PickedImageCheck::Ok; }},
        {"a picked picture, read to the avatar", [&] { return picked; },
         [&] {
             cocos2d::Image image;
             return !image.initWithImageFileResized(picked, 96, 96, int64_t(1) << 24);
         }},
        {"the server list", [&] { return user + "config/serverconfig.conf"; },
         [&] {
             ServerConfigVersion version;
             ServerConfigFile::ServerList servers;
             const std::string path = user + "config/serverconfig.conf";
             return !ServerConfigFile::read(path, version, servers) && !ServerConfigFile::looksValid(path);
         }},
        {"the game notice", [&] { return user + "gamenotice/gamenotice.csv"; },
         [&] { return !notice->loadIntroduction(IntroductionPanel::kGameNoticePage); }},
        {"the engine's whole-file read", [&] { return user + "whole.dat"; },
         [&] { return cocos2d::FileUtils::getInstance()->getDataFromFile(user + "whole.dat").isNull(); },
         off_t(1) << 30},
    };
    for (const Reader& reader : readers) {
        for (Planted what : {Planted::Pipe, Planted::Folder, Planted::Device, Planted::Huge}) {
            SCOPED_TRACE(std::string(reader.name) + ", given " + nameOf(what));
            const std::string path = reader.path();
            std::error_code ignored;
            fs::remove_all(path, ignored);
            ASSERT_TRUE(plant(what, path, reader.hugeBytes));
            bool refused = false;
            bool held = false;
            const int64_t before = bytesRead();
            {
                Watchdog watchdog(path);
                refused = reader.refuses();
                held = watchdog.fired();
            }
            const int64_t read = bytesRead() - before;
            EXPECT_FALSE(held) << "the reader waited on what stood at " << path;
            EXPECT_TRUE(refused);
            if (before >= 0) EXPECT_LT(read, kMostRead) << "bytes read of what stood at " << path;
            fs::remove_all(path, ignored);
            for (const char* kept : {".bad", ".bad.2"}) fs::remove_all(path + kept, ignored);
        }
    }
    notice->release();
}

} // namespace

// A bound is the most a reader takes in, not what it costs: a small file read
// with a generous bound holds a buffer of its own size, and a file at the
// bound, or past it, is judged by its bytes.
TEST_F(UserFiles, AGenerousBoundCostsASmallFileNothing)
{
    struct Case {
        size_t fileBytes;
        size_t bound;
        cocos2d::BoundedRead read;
    };
    const Case cases[] = {
        {10, size_t(1) << 30, cocos2d::BoundedRead::Read},
        {0, size_t(1) << 30, cocos2d::BoundedRead::Read},
        {100000, 100000, cocos2d::BoundedRead::Read},
        {100001, 100000, cocos2d::BoundedRead::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileBytes) + " bytes within " + std::to_string(c.bound));
        const std::string path = folder / "small.dat";
        const std::string written(c.fileBytes, 'x');
        ASSERT_TRUE(cocos2d::FileUtils::getInstance()->writeStringToFile(written, path));
        std::string bytes;
        EXPECT_EQ(cocos2d::readFileWithin(path, c.bound, bytes), c.read);
        if (c.read == cocos2d::BoundedRead::Read) EXPECT_EQ(bytes, written);
        EXPECT_LT(bytes.capacity(), c.fileBytes + (size_t(1) << 20));
    }
}
