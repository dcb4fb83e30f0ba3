/*
 * Checks the crash reporter at two levels: its formatting helpers are called directly with fixed
 * inputs, and its whole-process behaviour is checked by forking and running the crashing child
 * program. runChild gives each run a throwaway folder, points APPDATA and TMPDIR into it, and
 * captures the child's standard error. It then waits for the child and lists any report files, and
 * ChildRun keeps those results and deletes the folder when it goes out of scope. The process tests
 * check the killing signal, where the report landed and what standard error says about it.
 */
#include "shell/crash/CrashReporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(CrashReporterFormat, ReportNameFollowsLocalTime)
{
    // Each time field is zero-padded to two digits, so hour 9, minute 5, second 3 become
    // "09.05.03".
    EXPECT_EQ(CrashReporter::reportFileName({2017, 11, 18, 9, 5, 3}), "exception/exception_2017.11.18_09.05.03.rpt");
}

// The offset is in seconds east of UTC: 1511000703 plus 8 * 3600 is 1511029503, which is 18:25:03
// on the same day. The -1 case checks that a negative epoch falls back to the last second of the
// previous day.
TEST(CrashReporterFormat, LocalTimeFromEpoch)
{
    struct Case {
        int64_t epoch;
        long offset;
        CrashReporter::LocalTime want;
    };
    const Case cases[] = {
        {0, 0, {1970, 1, 1, 0, 0, 0}},
        {951782400, 0, {2000, 2, 29, 0, 0, 0}}, // leap day
        {1511000703, 8 * 3600, {2017, 11, 18, 18, 25, 3}},
        {1798761599, 0, {2026, 12, 31, 23, 59, 59}},
        {-1, 0, {1969, 12, 31, 23, 59, 59}},
    };
    // Each field is compared on its own, with the epoch streamed into the message so a failing
    // case can be identified.
    for (const Case& c : cases) {
        CrashReporter::LocalTime t = CrashReporter::localTimeFromEpoch(c.epoch, c.offset);
        EXPECT_EQ(t.year, c.want.year) << c.epoch;
        EXPECT_EQ(t.month, c.want.month) << c.epoch;
        EXPECT_EQ(t.day, c.want.day) << c.epoch;
        EXPECT_EQ(t.hour, c.want.hour) << c.epoch;
        EXPECT_EQ(t.minute, c.want.minute) << c.epoch;
        EXPECT_EQ(t.second, c.want.second) << c.epoch;
    }
}

TEST(CrashReporterFormat, MemoryLine)
{
    // Fields go in this order: percent used, total and available physical memory, total and
    // available virtual memory, then working set min and max. The line ends in " .\r\n".
    EXPECT_EQ(CrashReporter::memoryLine({37, 16000000, 10000000, 20000000, 12000000, 5000, 9000}),
              "Memory Used 37%, Total Physical Memory 16000000KB, Physical Memory Available 10000000KB, "
              "Total Virtual Memory 20000000KB, Available Virtual Memory 12000000KB, "
              "Working Set Min: 5000KB Max: 9000KB .\r\n");
}

TEST(CrashReporterFormat, SignalNames)
{
    // The text is the signal name followed by a detail taken from the si_code value. SIGABRT is
    // given code 0 and still gets its ABORT detail.
    EXPECT_EQ(CrashReporter::signalName(SIGSEGV, SEGV_MAPERR), "SIGSEGV ACCESS_VIOLATION (address not mapped)");
    EXPECT_EQ(CrashReporter::signalName(SIGFPE, FPE_INTDIV), "SIGFPE INT_DIVIDE_BY_ZERO");
    EXPECT_EQ(CrashReporter::signalName(SIGILL, ILL_ILLOPC), "SIGILL ILLEGAL_INSTRUCTION");
    EXPECT_EQ(CrashReporter::signalName(SIGABRT, 0), "SIGABRT ABORT");
}

// Runs the crashing child with its user data folder ($APPDATA/qingping/) and
// its temporary folder in a fresh folder, started from another folder.
struct ChildRun {
    int status = 0;
    std::string folder;
    std::string stderrText;
    // Full paths of the "exception_" files found in the report folder under the child's APPDATA.
    std::vector<std::string> reports; // in the user data folder
    ~ChildRun()
    {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Matches by name prefix with no sorting. An empty prefix matches every entry, including "." and
// "..".
std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.rfind(prefix, 0) == 0) found.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return found;
}

enum class Disk { Roomy, Full };

// `prepare` may lay out the folder before the child starts. On a full disk
// (no file may grow past 0 bytes: files can still be made, as on a disk
// whose blocks are all taken) standard error is a pipe, read to its end.
void runChild(ChildRun& run, const std::string& mode, void (*prepare)(const std::string& folder) = nullptr,
              Disk disk = Disk::Roomy)
{
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable array and not a
    // string literal.
    char pattern[] = "/tmp/qp_crash_XXXXXX";
    run.folder = mkdtemp(pattern);
    for (const char* sub : {"/start", "/tmp"}) mkdir((run.folder + sub).c_str(), 0700);
    if (prepare) prepare(run.folder);
    const std::string errPath = run.folder + "/stderr.txt";
    int errPipe[2] = {-1, -1};
    if (disk == Disk::Full) {
        // ASSERT_EQ in a void helper only returns from runChild, leaving run partly filled. The
        // calling test then fails on its own checks.
        ASSERT_EQ(pipe(errPipe), 0);
    }
    pid_t pid = fork();
    if (pid == 0) {
        // Distinct exit codes (99, 98, 97) let a failed setup in the child show up as a normal
        // exit and not as a crash.
        if (chdir((run.folder + "/start").c_str()) != 0) _exit(99);
        setenv("APPDATA", run.folder.c_str(), 1);
        setenv("TMPDIR", (run.folder + "/tmp").c_str(), 1);
        // Descriptor 2 must be redirected before execl so the reporter's messages land in the
        // captured stream.
        int err = disk == Disk::Full ? errPipe[1] : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        if (disk == Disk::Full) {
            // The child never reads the pipe, so it keeps only the write end, as descriptor 2 and
            // errPipe[1].
            close(errPipe[0]);
            // A write past the limit fails (EFBIG) instead of raising SIGXFSZ.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            // A file size limit of 0 still lets files be created. Every write that would grow a
            // file fails, so the reporter meets empty files that cannot be filled.
            if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(97);
        }
        execl(CRASH_CHILD_PATH, CRASH_CHILD_PATH, mode.c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    // The pipe is drained before waitpid. If the parent waited first, a child writing more than
    // the pipe can hold would block forever.
    if (disk == Disk::Full) {
        close(errPipe[1]);
        char buffer[4096];
        ssize_t got;
        while ((got = read(errPipe[0], buffer, sizeof buffer)) > 0) run.stderrText.append(buffer, size_t(got));
        close(errPipe[0]);
    }
    waitpid(pid, &run.status, 0);
    // The file is read only after waitpid, so everything the child wrote is already in it.
    if (disk == Disk::Roomy) run.stderrText = readFile(errPath);
    run.reports = filesIn(run.folder + "/qingping/exception", "exception_");
}

TEST(CrashReporterProcess, EachCrashLeavesOneReportInTheUserFolderAndSaysWhere)
{
    struct Case {
        const char* mode;
        int signal;
        const char* detail;
    };
    // An uncaught throw and a pure virtual call both end in abort, so SIGABRT is expected for
    // three of the four modes. The "pure" case checks only for a generic exception-code line.
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV ACCESS_VIOLATION"},
        {"throw", SIGABRT, "UNCAUGHT_EXCEPTION Arguments Exception"},
        {"abort", SIGABRT, "SIGABRT ABORT"},
        {"pure", SIGABRT, "Exception code: "},
    };
    for (const Case& c : cases) {
        ChildRun run;
        runChild(run, c.mode);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << c.mode;
        EXPECT_EQ(WTERMSIG(run.status), c.signal) << c.mode;
        // An ASSERT inside the loop ends the whole test at the first failing mode, so later modes
        // are not run.
        ASSERT_EQ(run.reports.size(), 1u) << c.mode << "\n" << run.stderrText;
        EXPECT_NE(run.stderrText.find("crash report written to " + run.reports[0] + "\n"), std::string::npos)
            << c.mode << "\n"
            << run.stderrText;
        // An empty prefix counts "." and "..", so a size of 2 means the starting folder is still
        // empty.
        EXPECT_TRUE(filesIn(run.folder + "/start", "").size() == 2u) << "nothing but . and .. where it started";
        std::string report = readFile(run.reports[0]);
        for (const char* heading :
             {"Exception report:", "System details:", "Operating System:      ", "Memory Information:    Memory Used ",
              "Exception Details:", "Fault address:  ", "Call stack:"}) {
            EXPECT_NE(report.find(heading), std::string::npos) << c.mode << " lacks " << heading;
        }
        EXPECT_NE(report.find(c.detail), std::string::npos) << c.mode << "\n" << report;
        // At least a few frames with module names.
        EXPECT_NE(report.find("crash_child"), std::string::npos) << c.mode << "\n" << report;
    }
}

TEST(CrashReporterProcess, CleanRunWritesNothing)
{
    ChildRun run;
    runChild(run, "none");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_TRUE(run.reports.empty());
    EXPECT_EQ(run.stderrText, "");
}

TEST(CrashReporterProcess, FallsBackToAFileOfItsOwnInTheTemporaryFolder)
{
    ChildRun run;
    // A file named "exception" blocks the report folder.
    runChild(run, "segv", [](const std::string& folder) {
        mkdir((folder + "/qingping").c_str(), 0700);
        // A regular file where the report folder should be makes creating that folder fail, which
        // forces the fallback into TMPDIR.
        std::ofstream(folder + "/qingping/exception") << "x";
    });
    EXPECT_TRUE(WIFSIGNALED(run.status));
    const std::vector<std::string> fallback = filesIn(run.folder + "/tmp", "qingping_exception_");
    ASSERT_EQ(fallback.size(), 1u) << run.stderrText;
    EXPECT_NE(readFile(fallback[0]).find("Exception report:"), std::string::npos);
    EXPECT_NE(run.stderrText.find("crash report written to " + fallback[0]), std::string::npos) << run.stderrText;
}

// On a full disk neither report file can be written: none is left behind,
// empty or cut short, nor called written; each place is named with the
// system's reason, and the report itself goes to standard error.
TEST(CrashReporterProcess, OnAFullDiskTheReportGoesToStandardError)
{
    ChildRun run;
    runChild(run, "segv", nullptr, Disk::Full);
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    // gtest evaluates the streamed message only on failure, that is, when reports is non-empty, so
    // reports[0] exists whenever it is read.
    EXPECT_TRUE(run.reports.empty()) << run.reports[0];
    EXPECT_TRUE(filesIn(run.folder + "/tmp", "qingping_exception_").empty());
    EXPECT_EQ(run.stderrText.find("crash report written to"), std::string::npos) << run.stderrText;
    const std::string notWritten = "the crash report could not be written to ";
    for (const std::string& place :
         {run.folder + "/qingping/exception/exception_", run.folder + "/tmp/qingping_exception_"}) {
        // Each place is named by its file-name prefix, because the timestamped rest of the name is
        // not known in advance.
        const size_t said = run.stderrText.find(notWritten + place);
        ASSERT_NE(said, std::string::npos) << place << "\n" << run.stderrText;
        const std::string line = run.stderrText.substr(said, run.stderrText.find('\n', said) - said);
        // With RLIMIT_FSIZE at 0 and SIGXFSZ ignored, writes fail with EFBIG, and the reporter
        // must print that reason in parentheses.
        EXPECT_NE(line.find(std::string("(") + std::strerror(EFBIG) + ")"), std::string::npos) << line;
    }
    for (const char* part :
         {"the crash report follows\n", "Exception report:", "SIGSEGV ACCESS_VIOLATION", "Call stack:", "crash_child"})
        EXPECT_NE(run.stderrText.find(part), std::string::npos) << part << "\n" << run.stderrText;
}

} // namespace
