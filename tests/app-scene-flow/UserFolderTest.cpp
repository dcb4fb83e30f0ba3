// The real program where the user data folder is a problem: without HOME,
// XDG_DATA_HOME, APPDATA and a home of its own it refuses to start and says
// why, writing nothing anywhere; with a folder that cannot be written, or on
// a full disk, it says so once and runs on.

#include "ChildProgram.h"
#include "TestFolders.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using childprogram::ProgramGuard;
using childprogram::waitForExit;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Folder {
    std::string path;
    ~Folder()
    {
        if (!path.empty()) qptest::removeTree(path);
    }
};

TEST(UserFolderTest, WithoutHomeOrVariablesItRefusesAndSaysWhy)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as a user without an account";
    // A user the account database does not know, so it has no home folder either.
    uid_t stranger = 40000;
    while (getpwuid(stranger) && stranger < 41000) ++stranger;
    ASSERT_EQ(getpwuid(stranger), nullptr);

    // Outside the scratch folder, which only its owner may enter; its two
    // folders are the stranger's, so that only the program's restraint keeps them empty.
    char pattern[] = "/tmp/qp-no-home-XXXXXX";
    Folder folder{mkdtemp(pattern) ? pattern : ""};
    ASSERT_FALSE(folder.path.empty());
    chmod(folder.path.c_str(), 0755);
    const std::string start = folder.path + "/start";
    const std::string temp = folder.path + "/tmp";
    for (const std::string& sub : {start, temp}) {
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
        ASSERT_EQ(chown(sub.c_str(), stranger, stranger), 0);
    }
    const std::string errPath = folder.path + "/stderr.txt";

    pid_t pid = fork();
    if (pid == 0) {
        const int program = open(QP_PROGRAM, O_RDONLY | O_CLOEXEC);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (program < 0 || err < 0 || dup2(err, 2) < 0) _exit(126);
        if (setgid(stranger) != 0 || setuid(stranger) != 0 || chdir(start.c_str()) != 0) _exit(126);
        const std::string tmpdir = "TMPDIR=" + temp;
        char* const argv[] = {const_cast<char*>("qingping"), nullptr};
        char* const envp[] = {const_cast<char*>("SDL_VIDEODRIVER=dummy"), const_cast<char*>("SDL_AUDIODRIVER=dummy"),
                              const_cast<char*>(tmpdir.c_str()), nullptr};
        fexecve(program, argv, envp);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    ProgramGuard guard{pid};
    EXPECT_EQ(waitForExit(pid, qptest::kAnswerCeiling), 1);
    const std::string said = readFile(errPath);
    EXPECT_NE(said.find("cannot start: HOME, XDG_DATA_HOME and APPDATA are not set"), std::string::npos) << said;
    EXPECT_NE(said.find("set HOME to a folder of your own"), std::string::npos) << said;
    EXPECT_TRUE(qptest::folderEntries(start).empty()) << "wrote where it was started";
    EXPECT_TRUE(qptest::folderEntries(temp).empty()) << "wrote into the temporary folder";
}

// In a forked child: the program on the dummy drivers with its user folder
// under appData; never returns.
[[noreturn]] void execProgram(const std::string& appData)
{
    setenv("APPDATA", appData.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(QP_PROGRAM, QP_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
}

TEST(UserFolderTest, AnUnwritableFolderIsNamedOnceAndTheProgramRunsOn)
{
    Folder folder{qptest::makeTempFolder("user-folder")};
    ASSERT_FALSE(folder.path.empty());
    // A file where the user data folder's parent should be: nobody can write below it.
    const std::string blocked = folder.path + "/blocked";
    std::ofstream(blocked) << "a file";
    const std::string errPath = folder.path + "/stderr.txt";

    pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(err, 2) < 0) _exit(126);
        execProgram(blocked);
    }
    ASSERT_GT(pid, 0);
    ProgramGuard guard{pid};
    const std::string warning = "cannot write the user folder " + blocked + "/qingping/ (Not a directory)";
    qptest::waitWithoutFrames([&] { return readFile(errPath).find(warning) != std::string::npos; });
    // Through the loading screen and the login scene's first frames, each asking for the folder.
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(3)), -1) << "the program must run on";
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, qptest::kAnswerCeiling), 0);
    const std::string said = readFile(errPath);
    EXPECT_EQ(count(said, "cannot write the user folder"), 1u) << said;
    EXPECT_NE(said.find(warning), std::string::npos) << said;
}

// A full disk: no file may grow past 0 bytes (files can still be made, as
// on a disk whose blocks are all taken). Standard error is a pipe, read as
// the program runs.
TEST(UserFolderTest, OnAFullDiskWhatIsNotKeptIsSaidAndTheProgramRunsOn)
{
    Folder folder{qptest::makeTempFolder("user-folder")};
    ASSERT_FALSE(folder.path.empty());
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);

    pid_t pid = fork();
    if (pid == 0) {
        if (dup2(errPipe[1], 2) < 0) _exit(126);
        close(errPipe[0]);
        // A write past the limit fails (EFBIG) instead of raising SIGXFSZ.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(126);
        execProgram(folder.path);
    }
    ASSERT_GT(pid, 0);
    ProgramGuard guard{pid};
    close(errPipe[1]);
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
    std::string said;
    auto readSaid = [&] {
        char buffer[4096];
        ssize_t got;
        while ((got = read(errPipe[0], buffer, sizeof buffer)) > 0) said.append(buffer, size_t(got));
    };
    const std::string user = folder.path + "/qingping/";
    const std::string folderLine = "cannot write the user folder " + user + " (" + std::strerror(EFBIG) + ")";
    const std::string settingsLine = "cannot write the settings file " + user + "UserDefault.xml";
    qptest::waitWithoutFrames([&] {
        readSaid();
        return said.find(folderLine) != std::string::npos && said.find(settingsLine) != std::string::npos;
    });
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(3)), -1) << "the program must run on\n" << said;
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, qptest::kAnswerCeiling), 0);
    readSaid();
    close(errPipe[0]);
    EXPECT_EQ(count(said, folderLine), 1u) << said;
    EXPECT_EQ(count(said, settingsLine), 1u) << said;
    EXPECT_EQ(said.find("crash report"), std::string::npos) << said;
    EXPECT_EQ(qptest::folderEntries(user).count("exception"), 0u);
}

} // namespace
