/*
 * Unit tests for the design-space scale table, the window presets, the single-instance lock and
 * the global parameter defaults. The lock tests work in scratch folders, fork child processes
 * where a second copy must be another process, and pass the child's outcome back as its exit code.
 * The full-disk test mounts a private tmpfs in a child and is skipped where the mount is refused.
 */
#include "common/CParameterGlobal.h"
#include "common/DesignSpace.h"
#include "shell/SingleInstanceLock.h"
#include "shell/WindowPreset.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(DesignSpace, TableOfWindowSizes)
{
    struct Case {
        float w, h;
        float scale;
        int height;
        float centerY, extra;
    };
    // Each row is window width and height, then expected scale, design height, centre Y and extra
    // half height; 800x600 scales by 0.625 to a 960 design height, and (960 - 720) / 2 gives the
    // extra 120.
    const Case cases[] = {
        {800, 600, 0.625f, 960, 480.f, 120.f},       {1280, 720, 1.0f, 720, 360.f, 0.f},
        {1200, 900, 0.9375f, 960, 480.f, 120.f},     {1600, 900, 1.25f, 720, 360.f, 0.f},
        {1920, 800, 800.f / 720.f, 720, 360.f, 0.f}, // wider than 16:9: bars at the sides
    };
    for (const Case& c : cases) {
        applyDesignSpace(c.w, c.h);
        EXPECT_FLOAT_EQ(uiScale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(designHeight, c.height) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(designCenterX, 640.f);
        EXPECT_FLOAT_EQ(designCenterY, c.centerY) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(designExtraHalfHeight, c.extra) << c.w << "x" << c.h;
    }
}

TEST(WindowPreset, TableOfSettings)
{
    // Usable height H = 1050 - 30 = 1020, so 4:3 allows 1360 and 16:9 allows 1813.
    const ScreenMetrics wide{1050, 30, 1920}; // H = 1020
    const ScreenMetrics narrow{1050, 30, 1200}; // narrower than 4:3 of H
    struct Case {
        int type;
        ScreenMetrics screen;
        int w, h;
    };
    // Types 0, 6 and -1 take the 16:9 path; on the narrow screen both 5 and 0 are capped at its
    // 1200 width.
    const Case cases[] = {
        {1, wide, 800, 600},    {2, wide, 1280, 720},    {3, wide, 1200, 900},  {4, wide, 1600, 900},
        {5, wide, 1360, 1020},  {5, narrow, 1200, 1020}, {0, wide, 1813, 1020}, {6, wide, 1813, 1020},
        {-1, wide, 1813, 1020}, {0, narrow, 1200, 1020},
    };
    for (const Case& c : cases) {
        WindowSize s = windowSizeForPreset(c.type, c.screen);
        EXPECT_EQ(s.width, c.w) << "type " << c.type;
        EXPECT_EQ(s.height, c.h) << "type " << c.type;
    }
}

TEST(SingleInstanceLock, SecondProcessIsRefusedUntilTheFirstEnds)
{
    qptest::ScratchFolder dir("qp-lock");
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "instance.lock";

    SingleInstanceLock first;
    // Held by this process, so the child below must be refused.
    ASSERT_EQ(first.acquire(path), SingleInstanceLock::Result::Taken);

    auto otherProcessGetsLock = [&] {
        // The child takes a lock of its own and exits 0 only when it gets Taken; waitpid and the
        // exit status carry that back.
        pid_t pid = fork();
        if (pid == 0) {
            SingleInstanceLock second;
            _exit(second.acquire(path) == SingleInstanceLock::Result::Taken ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessGetsLock());
    // After release the same child check must succeed.
    first.release();
    EXPECT_TRUE(otherProcessGetsLock());
}

TEST(SingleInstanceLock, NoCopyRunsWhenTheLockCannotBeHeld)
{
    qptest::ScratchFolder dir("qp-lock");
    ASSERT_TRUE(dir.ok());
    // Target of the symbolic link case: an ordinary file that the lock must not open through the
    // link.
    std::ofstream(dir / "elsewhere") << "x";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    const Case cases[] = {
        {"a folder in its place", [](const std::string& path) { ::mkdir(path.c_str(), 0700); }},
        {"a link in its place",
         [&](const std::string& path) { ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        const std::string path = dir / (std::string("lock-") + c.what);
        c.plant(path);
        SingleInstanceLock lock;
        std::string why;
        // Both cases must refuse with a reason and hold nothing.
        EXPECT_EQ(lock.acquire(path, &why), SingleInstanceLock::Result::Unavailable) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_FALSE(lock.held()) << c.what;
    }
}

TEST(SingleInstanceLock, AFolderThatCannotBeWrittenIsLockedItselfAndNoFolderNeedsNone)
{
    qptest::ScratchFolder dir("qp-lock");
    ASSERT_TRUE(dir.ok());
    std::ofstream(dir / "file") << "x";
    // The user data folder cannot be made: nothing is kept that copies could share.
    SingleInstanceLock none;
    // A regular file in the path means the folder above the lock file cannot be created.
    EXPECT_EQ(none.acquire(dir / "file/qingping/instance.lock"), SingleInstanceLock::Result::NotNeeded);
    EXPECT_FALSE(none.held());

    const std::string folder = dir / "readonly";
    ::mkdir(folder.c_str(), 0500);
    // A user who can still write a 0500 folder would never reach the folder-lock path, so the rest
    // is skipped.
    if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
    SingleInstanceLock first;
    ASSERT_EQ(first.acquire(folder + "/instance.lock"), SingleInstanceLock::Result::Taken);
    SingleInstanceLock second; // a lock of its own, as another process holds
    // The folder lock must shut out a second SingleInstanceLock even within one process.
    EXPECT_EQ(second.acquire(folder + "/instance.lock"), SingleInstanceLock::Result::HeldElsewhere);
    ::chmod(folder.c_str(), 0700);
}

// A disk too full for one more file: the folder itself is locked. The full
// disk is a tmpfs of a few inodes, mounted where only this test's process
// sees it: that needs root (or a user namespace that grants mounts).
TEST(SingleInstanceLock, OnADiskTooFullForTheLockFileTheFolderIsLocked)
{
    qptest::ScratchFolder dir("qp-lock");
    ASSERT_TRUE(dir.ok());
    const std::string folder = dir / "full";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Child exit codes; 77 means the private mount was refused, and the test is then skipped.
    enum : int { kTaken = 0, kNotTaken = 1, kNotFull = 2, kNoMount = 77 };
    const pid_t pid = fork();
    if (pid == 0) {
        // New mount namespace, every mount made private so nothing leaks outside, then an 8-inode
        // tmpfs over the folder.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,nr_inodes=8") != 0)
            _exit(kNoMount);
        int made = 0;
        while (::mkdir((folder + "/filler" + std::to_string(made)).c_str(), 0700) == 0 && made < 100) ++made;
        // A loop that stopped for any reason but ENOSPC left the disk not full, and the lock
        // result would prove nothing.
        if (errno != ENOSPC) _exit(kNotFull);
        SingleInstanceLock first, second;
        const bool taken = first.acquire(folder + "/instance.lock") == SingleInstanceLock::Result::Taken &&
            second.acquire(folder + "/instance.lock") == SingleInstanceLock::Result::HeldElsewhere;
        _exit(taken ? kTaken : kNotTaken);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "no private mount for a full disk";
    ASSERT_NE(WEXITSTATUS(status), kNotFull);
    EXPECT_EQ(WEXITSTATUS(status), kTaken);
}

TEST(CParameterGlobal, Defaults)
{
    // Default-constructed values that the settings code starts from.
    CParameterGlobal p;
    EXPECT_EQ(p.invitationFilter, 0);
    EXPECT_EQ(p.chatFilter, 0);
    EXPECT_EQ(p.quickSeatMode, 3);
    EXPECT_EQ(p.blacklistWarning, 1);
    EXPECT_EQ(p.userEntryNotices, 0);
    EXPECT_EQ(p.friendNotices, 1);
    EXPECT_EQ(p.soundEffectsOn, 1);
    EXPECT_EQ(p.musicOn, 1);
    EXPECT_EQ(p.quickSeatSitDown, 1);
    EXPECT_EQ(p.logonFlag, 0);
}

} // namespace
