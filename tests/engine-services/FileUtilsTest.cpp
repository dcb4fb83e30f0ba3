// Search-path lookup, writable path, whole-file I/O and atomic writes.
#include "engine/platform/FileUtils.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

#include "TempFolder.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using cocos2d::Data;
using cocos2d::FileUtils;

namespace {

// SetUp destroys the singleton first, so each test starts with a fresh FileUtils rooted at its own
// temporary folder and no search paths left from another test.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root.path());
    }
    // Destroying again keeps this test's root out of later tests that use the singleton.
    void TearDown() override { FileUtils::destroyInstance(); }

    // The parent folder is everything before the last slash, e.g. "sound/event/move.mp3" creates
    // root/sound/event. ASSERT_TRUE here returns only from this helper.
    void put(const std::string& relative, const std::string& content)
    {
        std::string full = root / relative;
        files->createDirectory(full.substr(0, full.rfind('/')));
        ASSERT_TRUE(files->writeStringToFile(content, full));
    }

    TempFolder root;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAfterTheRoot)
{
    // The same name sits in two search folders so the order in which they are tried decides the
    // content.
    put("imagesets/shared.png", "from imagesets");
    put("fonts/shared.png", "from fonts");
    put("fonts/only_font.ttf", "font");
    put("sound/event/move.mp3", "move");
    files->addSearchPath("imagesets");
    files->addSearchPath("fonts");

    EXPECT_EQ(files->getStringFromFile("shared.png"), "from imagesets");
    EXPECT_EQ(files->fullPathForFilename("only_font.ttf"), root / "fonts/only_font.ttf");
    EXPECT_EQ(files->getStringFromFile("sound/event/move.mp3"), "move"); // relative to the root
    // The root comes first, and added relative paths are made absolute with a trailing slash.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root.path(), root / "imagesets/", root / "fonts/"}));

    files->addSearchPath("fonts", true); // already present: order unchanged
    EXPECT_EQ(files->getStringFromFile("shared.png"), "from imagesets");
    files->setSearchPaths({"fonts", "imagesets"});
    EXPECT_EQ(files->getStringFromFile("shared.png"), "from fonts");
    EXPECT_EQ(files->getSearchPaths().back(), root.path()); // the root stays searchable

    // A folder added at run time is found, and a file added later too.
    put("puzzle/chapter 3/p1.cm", "chapter");
    // Not found before its folder is added; the space in the folder name must survive the lookup.
    EXPECT_EQ(files->fullPathForFilename("p1.cm"), "");
    files->addSearchPath("puzzle/chapter 3");
    EXPECT_EQ(files->getStringFromFile("p1.cm"), "chapter");
}

// Missing names give empty values, not errors: a null Data, an empty string and a size of -1.
TEST_F(FileUtilsTest, LookupIsCaseSensitiveAndMissingGivesEmpty)
{
    put("config/Login.plist", "x");
    files->addSearchPath("config");
    EXPECT_NE(files->fullPathForFilename("Login.plist"), "");
    EXPECT_EQ(files->fullPathForFilename("login.plist"), "");
    EXPECT_FALSE(files->isFileExist("LOGIN.PLIST"));
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_TRUE(files->getDataFromFile("missing.bin").isNull());
    EXPECT_EQ(files->getStringFromFile("missing.bin"), "");
    EXPECT_EQ(files->getFileSize("missing.bin"), -1);
    EXPECT_FALSE(files->isFileExist("config")); // a folder is not a file
    EXPECT_TRUE(files->isDirectoryExist("config"));
}

TEST_F(FileUtilsTest, AbsolutePathsBypassTheSearch)
{
    // A second folder outside the root shows absolute paths are returned unchanged and read
    // directly.
    TempFolder elsewhere;
    files->writeStringToFile("abs", elsewhere / "a.txt");
    EXPECT_EQ(files->fullPathForFilename(elsewhere / "a.txt"), elsewhere / "a.txt");
    EXPECT_EQ(files->getStringFromFile(elsewhere / "a.txt"), "abs");
    EXPECT_TRUE(files->isFileExist(elsewhere / "a.txt"));
    EXPECT_FALSE(files->isFileExist(elsewhere / "b.txt"));
}

// The variable is only read when the instance is created, hence destroyInstance after setenv and
// after unsetenv. A trailing slash is appended.
TEST_F(FileUtilsTest, ResourceRootComesFromTheEnvironment)
{
    ::setenv("QP_RESOURCE_ROOT", "/opt/qp-res", 1);
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getDefaultResourceRootPath(), "/opt/qp-res/");
    ::unsetenv("QP_RESOURCE_ROOT");
    FileUtils::destroyInstance();
    const std::string root = FileUtils::getInstance()->getDefaultResourceRootPath();
    // "/resources/" is 11 characters, so the root's last 11 characters must be exactly that folder
    // name.
    EXPECT_EQ(root.substr(root.size() - 11), "/resources/");
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsWithSlash)
{
    TempFolder user;
    // TempFolder paths end in a slash; this strips it so the setter has to add it back.
    std::string bare = user.path().substr(0, user.path().size() - 1);
    files->setWritablePath(bare);
    EXPECT_EQ(files->getWritablePath(), user.path());
    EXPECT_EQ(files->getWritablePath().back(), '/');
}

TEST_F(FileUtilsTest, BinaryDataRoundTripsAndFolderOperations)
{
    TempFolder user;
    // The length is given explicitly because the literal starts with a NUL; CR LF checks that no
    // newline translation happens.
    std::string bytes("\x00\x01\xfe\xff\r\n", 6);
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    ASSERT_TRUE(files->createDirectory(user / "a/b/c"));
    ASSERT_TRUE(files->writeDataToFile(data, user / "a/b/c/blob.dat"));
    EXPECT_EQ(files->getDataFromFile(user / "a/b/c/blob.dat"), data);
    EXPECT_EQ(files->getFileSize(user / "a/b/c/blob.dat"), 6);
    EXPECT_EQ(files->listFiles(user / "a/b/c"), std::vector<std::string>{"blob.dat"});

    // renameFile takes the folder and the two bare names.
    EXPECT_TRUE(files->renameFile(user / "a/b/c", "blob.dat", "moved.dat"));
    EXPECT_FALSE(files->isFileExist(user / "a/b/c/blob.dat"));
    EXPECT_TRUE(files->removeFile(user / "a/b/c/moved.dat"));
    // A second removal of the same file reports failure.
    EXPECT_FALSE(files->removeFile(user / "a/b/c/moved.dat"));
    // The folder still holds b and c, so removal is recursive.
    EXPECT_TRUE(files->removeDirectory(user / "a"));
    EXPECT_FALSE(files->isDirectoryExist(user / "a"));
}

TEST_F(FileUtilsTest, WritesReplaceWholeFilesAndLeaveNoTemporaries)
{
    TempFolder user;
    ASSERT_TRUE(files->writeStringToFile("old content", user / "settings.ini"));
    ASSERT_TRUE(files->writeStringToFile("new", user / "settings.ini"));
    EXPECT_EQ(files->getStringFromFile(user / "settings.ini"), "new");

    // A write that cannot complete leaves the old file as it was.
    files->createDirectory(user / "blocked.ini");
    EXPECT_FALSE(files->writeStringToFile("lost", user / "blocked.ini"));
    EXPECT_FALSE(files->writeStringToFile("x", user / "no/such/folder/f.txt"));
    EXPECT_FALSE(files->writeStringToFile("x", user.path()));

    // Only the two real entries are listed: no temporaries and no files from the failed writes.
    EXPECT_EQ(files->listFiles(user.path()), (std::vector<std::string>{"blocked.ini", "settings.ini"}));
    // An empty write still succeeds and yields a zero-length file.
    EXPECT_TRUE(files->writeStringToFile("", user / "empty.txt"));
    EXPECT_EQ(files->getFileSize(user / "empty.txt"), 0);
}

// Both reads report through scheduler steps on the test thread, in the order they were asked, and
// a missing file gives null Data.
TEST_F(FileUtilsTest, AsyncReadCompletesOnTheUiThread)
{
    put("filter.stf", "bad;worse;tail");
    auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
    const auto uiThread = std::this_thread::get_id();
    std::vector<std::string> results;
    // Starts true and is ANDed in each callback, so a single call off the test thread makes it
    // false.
    bool onUiThread = true;
    files->getDataFromFile("filter.stf", [&](Data data) {
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        results.emplace_back(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    });
    files->getDataFromFile("missing.stf", [&](Data data) {
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        results.push_back(data.isNull() ? "<null>" : "?");
    });
    EXPECT_TRUE(results.empty()); // never synchronously
    qptest::waitWithoutFrames([&] {
        scheduler->update(0.001f);
        return results.size() >= 2;
    });
    EXPECT_EQ(results, (std::vector<std::string>{"bad;worse;tail", "<null>"}));
    EXPECT_TRUE(onUiThread);
}

} // namespace
