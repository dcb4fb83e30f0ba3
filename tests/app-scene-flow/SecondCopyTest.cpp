// Two copies of the real program with one user data folder: the second ends
// at once with a status of its own and leaves the folder as it was; the
// first runs on and still ends cleanly.

#include "ChildProgram.h"
#include "TestFolders.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using childprogram::ProgramGuard;
using childprogram::waitForExit;

pid_t startProgram(const std::string& appData)
{
    pid_t pid = fork();
    if (pid == 0) {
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

    pid_t second = startProgram(appData);
    ASSERT_GT(second, 0);
    ProgramGuard secondGuard{second};
    EXPECT_EQ(waitForExit(second, qptest::kAnswerCeiling), 3) << "the status the README gives a second copy";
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

} // namespace
