// Replacing a file whole: its bytes, its mode, the order of the durable steps,
// and nothing left beside it whatever happens.
#include "engine/platform/AtomicFile.h"

#include "engine/platform/FileUtils.h"

#include "TempFolder.h"
#include "tests/support/DurableCallLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

using cocos2d::AtomicFile;
using cocos2d::FileUtils;

namespace {

// Reads the file as raw bytes; a missing file gives an empty string, so a content check on a path
// that is gone fails rather than throwing.
std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses lstat, so a symbolic link reports its own mode rather than its target's; only the
// permission bits are kept, and 0 means the path could not be read.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using Call = qptest::DurableCallLog::Call;

TEST(AtomicFileTest, TheUsersFilesAreTheirsAloneWhateverWasThereBefore)
{
    TempFolder folder;
    // A umask of 022 would leave new files readable by all (0644), so the 0600 expected below
    // shows the writer sets the mode itself; the old mask is restored once both writes are done.
    const mode_t oldMask = ::umask(022);
    FileUtils* files = FileUtils::getInstance();
    // A file the user may have made readable to all stays no longer so.
    std::ofstream(folder / "UserDefault.xml") << "old";
    ::chmod((folder / "UserDefault.xml").c_str(), 0644);
    EXPECT_TRUE(files->writeStringToFile("<settings/>", folder / "UserDefault.xml"));
    EXPECT_TRUE(files->writeStringToFile("fresh", folder / "fresh.dat"));
    ::umask(oldMask);

    EXPECT_EQ(contentsOf(folder / "UserDefault.xml"), "<settings/>");
    EXPECT_EQ(modeOf(folder / "UserDefault.xml"), 0600u);
    EXPECT_EQ(modeOf(folder / "fresh.dat"), 0600u);
    // The listing holds only the two targets, so no temporary file is left beside them.
    EXPECT_EQ(files->listFiles(folder.path()), (std::vector<std::string>{"UserDefault.xml", "fresh.dat"}));
}

TEST(AtomicFileTest, TheBytesAreSyncedBeforeTheRenameAndTheFolderAfter)
{
    TempFolder folder;
    // The log records each durable call with its result, 0 on success and -1 on failure, for as
    // long as it lives.
    qptest::DurableCallLog log;
    std::ofstream(folder / "record.lib") << "old";
    ASSERT_TRUE(AtomicFile::writeWhole(folder / "record.lib", "abc", 3));
    // The folder is synced after the rename so that the new name itself survives a crash, not only
    // the bytes.
    EXPECT_EQ(log.calls(), (std::vector<Call>{{"sync file abc", 0}, {"rename to record.lib", 0}, {"sync folder", 0}}));
    EXPECT_EQ(contentsOf(folder / "record.lib"), "abc");

    // Written piece by piece through the object: synced once, after the last piece.
    AtomicFile pieces(folder / "pieces.dat", 0600);
    ASSERT_TRUE(pieces.open());
    ASSERT_TRUE(pieces.write("ab", 2));
    ASSERT_TRUE(pieces.write("cd", 2));
    ASSERT_TRUE(pieces.commit());
    // The log still holds the three calls from the writeWhole above, so they are skipped before
    // comparing.
    EXPECT_EQ(std::vector<Call>(log.calls().begin() + 3, log.calls().end()),
              (std::vector<Call>{{"sync file abcd", 0}, {"rename to pieces.dat", 0}, {"sync folder", 0}}));
}

TEST(AtomicFileTest, AReplacementThatFailsLeavesTheTargetAndNoTemporary)
{
    TempFolder folder;
    std::ofstream(folder / "kept.dat") << "kept";
    ::mkdir((folder / "folder.dat").c_str(), 0700);
    {
        qptest::DurableCallLog log;
        // Renaming onto a directory fails after the bytes were already synced, and the run stops
        // there without syncing the folder.
        EXPECT_FALSE(AtomicFile::writeWhole(folder / "folder.dat", "x", 1)) << "a folder in the way";
        EXPECT_EQ(log.calls(), (std::vector<Call>{{"sync file x", 0}, {"rename to folder.dat", -1}}))
            << "the folder is not synced";
    }
    {
        // Destroyed at the end of this block without a commit; the listing below shows its
        // temporary is removed and kept.dat is untouched.
        AtomicFile abandoned(folder / "kept.dat", 0600);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("half", 4));
        // Gone without a commit, as when the writer fails half-way.
    }
    // A parent folder that does not exist and a target that is the folder itself both fail, and
    // neither leaves a file behind.
    EXPECT_FALSE(AtomicFile::writeWhole(folder / "no/such/folder.dat", "x", 1));
    EXPECT_FALSE(AtomicFile::writeWhole(folder.path(), "x", 1));

    EXPECT_EQ(contentsOf(folder / "kept.dat"), "kept");
    EXPECT_EQ(FileUtils::getInstance()->listFiles(folder.path()), (std::vector<std::string>{"folder.dat", "kept.dat"}));
}

TEST(AtomicFileTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    TempFolder folder;
    std::ofstream(folder / "elsewhere.txt") << "not ours";
    ASSERT_EQ(::symlink((folder / "elsewhere.txt").c_str(), (folder / "target.dat").c_str()), 0);
    ASSERT_TRUE(AtomicFile::writeWhole(folder / "target.dat", "mine", 4));
    EXPECT_EQ(contentsOf(folder / "elsewhere.txt"), "not ours");
    EXPECT_EQ(contentsOf(folder / "target.dat"), "mine");
    // Because modeOf does not follow links, 0600 here shows a regular file now stands where the
    // link was.
    EXPECT_EQ(modeOf(folder / "target.dat"), 0600u) << "a file now, not the link";
}

} // namespace
