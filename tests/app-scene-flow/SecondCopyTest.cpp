// Two copies of the real program with one user data folder: the second ends
// at once with a status of its own, names what the first holds and leaves the
// folder as it was; the first runs on and still ends cleanly.

#include "ChildProgram.h"
#include "TestFolders.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using childprogram::ProgramGuard;
using childprogram::waitForExit;

constexpr int kNoOverride = 125;

// With errPath, standard error goes to that file. With bindModes, a root
// test's copy loses the capabilities that let root past a folder's mode
// (exec keeps only the bounding set).
pid_t startProgram(const std::string& appData, const std::string& errPath = "", bool bindModes = false)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!errPath.empty()) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err < 0 || dup2(err, 2) < 0) _exit(126);
        }
        if (bindModes && geteuid() == 0)
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) _exit(kNoOverride);
        setenv("APPDATA", appData.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(QP_PROGRAM, QP_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SecondCopyTest, EndsAtOnceWhileTheFirstRunsOn)
{
    const std::string appData = qptest::makeTempFolder("two-copies");
    ASSERT_FALSE(appData.empty());
    const std::string userFolder = appData + "/qingping";

    pid_t first = startProgram(appData);
    ASSERT_GT(first, 0);
    ProgramGuard firstGuard{first};
    // The first copy has passed its lock once it has written its first-run setting.
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return fileExists(userFolder + "/UserDefault.xml"); }))
        << "the first copy did not start";
    // Held still (its lock stays held), so whatever the folder shows from now
    // on can only come from the second copy, however slow the machine.
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    int stopped = 0;
    ASSERT_EQ(waitpid(first, &stopped, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(stopped));
    const auto before = qptest::folderEntries(userFolder);
    struct stat storeBefore {};
    ::stat((userFolder + "/UserDefault.xml").c_str(), &storeBefore);

    const std::string errPath = appData + "/second.txt";
    pid_t second = startProgram(appData, errPath);
    ASSERT_GT(second, 0);
    ProgramGuard secondGuard{second};
    EXPECT_EQ(waitForExit(second, qptest::kAnswerCeiling), 3) << "the status the README gives a second copy";
    const std::string said = textOf(errPath);
    EXPECT_NE(said.find("another copy is already running (it holds " + userFolder + "/instance.lock)"),
              std::string::npos)
        << said;
    EXPECT_EQ(qptest::folderEntries(userFolder), before);
    struct stat storeAfter {};
    ::stat((userFolder + "/UserDefault.xml").c_str(), &storeAfter);
    EXPECT_EQ(storeAfter.st_mtim.tv_nsec, storeBefore.st_mtim.tv_nsec) << "the second copy rewrote the settings";
    EXPECT_EQ(storeAfter.st_ino, storeBefore.st_ino) << "the second copy replaced the settings file";

    ASSERT_EQ(kill(first, SIGCONT), 0);
    EXPECT_EQ(waitForExit(first, std::chrono::milliseconds(300)), -1) << "the first copy must keep running";
    kill(first, SIGTERM);
    EXPECT_EQ(waitForExit(first, qptest::kAnswerCeiling), 0);
}

// In a user folder it may not write no lock file can be made: the copy that
// runs holds the folder itself, and a second copy names the folder.
TEST(SecondCopyTest, WhereNoLockFileCanBeMadeTheHeldFolderIsNamed)
{
    const std::string appData = qptest::makeTempFolder("two-copies");
    ASSERT_FALSE(appData.empty());
    const std::string userFolder = appData + "/qingping";
    ASSERT_EQ(::mkdir(userFolder.c_str(), 0500), 0);
    // The running copy's hold, as it takes it on such a folder.
    const int held = ::open(userFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    const std::string errPath = appData + "/second.txt";
    pid_t second = startProgram(appData, errPath, true);
    ASSERT_GT(second, 0);
    ProgramGuard guard{second};
    const int status = waitForExit(second, qptest::kAnswerCeiling);
    ::close(held);
    ::chmod(userFolder.c_str(), 0700);
    if (status == kNoOverride) GTEST_SKIP() << "root's override of folder modes cannot be dropped here";
    EXPECT_EQ(status, 3) << textOf(errPath);
    EXPECT_TRUE(qptest::folderEntries(userFolder).empty()) << "a lock file was made after all";
    const std::string said = textOf(errPath);
    EXPECT_NE(said.find("another copy is already running (it holds " + userFolder + ");"), std::string::npos) << said;
    EXPECT_EQ(said.find("instance.lock"), std::string::npos) << said;
}

} // namespace
