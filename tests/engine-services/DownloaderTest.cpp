// File downloads against a loopback server: success, HTTP errors, refused
// connections, bodies cut short, time-outs and abandoned downloads.
#include "engine/network/Downloader.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

#include "TempFolder.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlantedLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using cocos2d::FileUtils;
using cocos2d::network::DownloadTask;
using cocos2d::network::Downloader;
using cocos2d::network::DownloaderHints;

namespace {

// Body served at the config route; the success and link tests compare the written file with it
// byte for byte.
const char kConfigBody[] = "<plist><dict><key>version</key><dict/></dict></plist>";

// One callback's report. onUiThread is true when the callback ran on the thread that called
// attach.
struct Outcome {
    bool success = false;
    int errorCode = 0;
    int internalCode = 0;
    std::string storagePath;
    std::string requestURL;
    bool onUiThread = false;
};

// The fixture's server maps each route to a status and a body; a route not in the table, such as
// /missing, is used for the 404 case.
class DownloaderTest : public ::testing::Test {
protected:
    // The /cut body is ten bytes against the 1000 in its third field, which the failure table
    // treats as a body cut short; /silent is the route the time-out and abandonment tests use to
    // get no answer.
    DownloaderTest()
        : server({{"/server/qingping_serverconfig.conf", {200, kConfigBody}},
                  {"/forbidden", {403, "no"}},
                  {"/cut", {200, "only ten b", 1000}},
                  {"/silent", {200, "", -1, true}}})
    {
    }

    // Both callbacks overwrite the one outcome, so each test reads only the last report. The
    // lambdas capture this, so a downloader must not outlive the fixture.
    void attach(Downloader& downloader)
    {
        // Taken on the test thread, which is also the thread that runs pump, so equality means the
        // report came through the scheduler.
        const auto uiThread = std::this_thread::get_id();
        downloader.onFileTaskSuccess = [this, uiThread](const DownloadTask& task) {
            outcome = Outcome{true, 0, 0, task.storagePath, task.requestURL, std::this_thread::get_id() == uiThread};
        };
        downloader.onTaskError = [this, uiThread](const DownloadTask& task, int code, int internal,
                                                  const std::string&) {
            outcome = Outcome{
                false, code, internal, task.storagePath, task.requestURL, std::this_thread::get_id() == uiThread};
        };
    }

    // Runs frames until a callback arrived, or for `limit` where none may.
    void pump(std::chrono::milliseconds limit = qptest::kAnswerCeiling)
    {
        // Each poll runs one scheduler step. Callbacks are only delivered in such a step, so
        // without pump no outcome can ever arrive.
        auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
        qptest::waitWithoutFrames(
            [&] {
                scheduler->update(0.001f);
                return outcome.has_value();
            },
            limit);
    }

    std::string read(const std::string& path) { return FileUtils::getInstance()->getStringFromFile(path); }
    bool exists(const std::string& path) { return FileUtils::getInstance()->isFileExist(path); }

    LoopbackHttpServer server;
    TempFolder folder;
    std::optional<Outcome> outcome;
};

TEST_F(DownloaderTest, SuccessWritesTheFileAndReportsOnTheUiThread)
{
    Downloader downloader;
    attach(downloader);
    int64_t received = 0, expected = 0;
    downloader.onTaskProgress = [&](const DownloadTask&, int64_t, int64_t total, int64_t totalExpected) {
        received = total;
        expected = totalExpected;
    };
    // A stale file is written first so the check on the content shows it was replaced and not
    // appended to.
    const std::string target = folder / "serverconfig.conf";
    FileUtils::getInstance()->writeStringToFile("old copy", target);
    auto task = downloader.createDownloadFileTask(server.url("/server/qingping_serverconfig.conf"), target, "");
    EXPECT_EQ(task->storagePath, target);
    EXPECT_FALSE(outcome); // never reported synchronously
    pump();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_TRUE(outcome->onUiThread);
    EXPECT_EQ(outcome->storagePath, target);
    EXPECT_EQ(read(target), kConfigBody);
    // Only the target is listed, so no temporary was left beside it.
    EXPECT_EQ(FileUtils::getInstance()->listFiles(folder.path()), std::vector<std::string>{"serverconfig.conf"});
    // sizeof counts the terminating NUL, hence the minus one to get the body's byte count.
    EXPECT_EQ(received, static_cast<int64_t>(sizeof kConfigBody - 1)); // progress ran before success
    EXPECT_EQ(expected, received);
}

// One failing download per row; the loop below checks each row the same way.
struct FailureCase {
    const char* name;
    std::string path; // on the loopback server; empty = a closed port
    int errorCode;
    int internalCode; // HTTP status for HTTP errors; 0 = any
};

TEST_F(DownloaderTest, FailuresReportAnErrorAndLeaveTheOldFileAlone)
{
    // The last two rows leave internalCode at 0 because a transport failure carries no HTTP
    // status.
    const FailureCase cases[] = {
        {"404", "/missing", DownloadTask::ERROR_HTTP, 404},
        {"403", "/forbidden", DownloadTask::ERROR_HTTP, 403},
        {"body cut short", "/cut", DownloadTask::ERROR_IMPL_INTERNAL, 0},
        {"connection refused", "", DownloadTask::ERROR_IMPL_INTERNAL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, the previous row's outcome would end pump at once and be checked
        // again.
        outcome.reset();
        const std::string target = folder / "gamenotice.csv";
        FileUtils::getInstance()->writeStringToFile("previous notices", target);
        std::string url = c.path.empty() ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x"
                                         : server.url(c.path);
        Downloader downloader;
        attach(downloader);
        downloader.createDownloadFileTask(url, target, "notice");
        pump();
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->success);
        EXPECT_TRUE(outcome->onUiThread);
        EXPECT_EQ(outcome->errorCode, c.errorCode);
        // Checked only for HTTP rows; zero means any internal code passes.
        if (c.internalCode) {
            EXPECT_EQ(outcome->internalCode, c.internalCode);
        }
        EXPECT_EQ(outcome->requestURL, url);
        EXPECT_EQ(read(target), "previous notices");
        EXPECT_EQ(FileUtils::getInstance()->listFiles(folder.path()), std::vector<std::string>{"gamenotice.csv"});
    }
}

// With no earlier copy, a failed download must not leave an empty or partial file behind.
TEST_F(DownloaderTest, FailureWithoutAnOldFileLeavesNoFile)
{
    Downloader downloader;
    attach(downloader);
    const std::string target = folder / "new.csv";
    downloader.createDownloadFileTask(server.url("/missing"), target);
    pump();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(FileUtils::getInstance()->listFiles(folder.path()), std::vector<std::string>{});
}

// Each non-http(s) or schemeless address, and the empty string, is still reported through the
// error callback, so pump is needed, and no file is created.
TEST_F(DownloaderTest, OnlyWebAddressesAreAccepted)
{
    const std::string urls[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/x", "", "gopher://x"};
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        outcome.reset();
        Downloader downloader;
        attach(downloader);
        downloader.createDownloadFileTask(url, folder / "x");
        pump();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->errorCode, DownloadTask::ERROR_INVALID_PARAMS);
        EXPECT_FALSE(exists(folder / "x"));
    }
}

// The parent folders do not exist, and the downloader does not create them.
TEST_F(DownloaderTest, UnwritableTargetIsAFileError)
{
    Downloader downloader;
    attach(downloader);
    downloader.createDownloadFileTask(server.url("/server/qingping_serverconfig.conf"), folder / "no/such/dir/f.conf");
    pump();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->errorCode, DownloadTask::ERROR_FILE_OP_FAILED);
}

// The one-second time-out must end the wait well before pump's default ceiling, or ASSERT_TRUE
// fails.
TEST_F(DownloaderTest, StalledServerTimesOut)
{
    DownloaderHints hints;
    hints.timeoutInSeconds = 1;
    Downloader downloader(hints);
    attach(downloader);
    downloader.createDownloadFileTask(server.url("/silent"), folder / "stalled.csv");
    pump();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->errorCode, DownloadTask::ERROR_IMPL_INTERNAL);
    EXPECT_FALSE(exists(folder / "stalled.csv"));
}

// Results finish on worker threads but are only handed over in a scheduler step. Here no step runs
// while the downloader lives, so destroying it must drop both reports.
TEST_F(DownloaderTest, DeletedDownloaderNeverCallsBack)
{
    {
        Downloader downloader;
        attach(downloader);
        downloader.createDownloadFileTask(server.url("/silent"), folder / "abandoned.csv");
        downloader.createDownloadFileTask(server.url("/server/qingping_serverconfig.conf"), folder / "done.conf");
        // The second one finishes, unreported: no frame runs until the downloader is gone.
        qptest::waitWithoutFrames([&] { return exists(folder / "done.conf"); });
    }
    // No callback is expected, so this waits out the full second and lets any late report show up.
    pump(std::chrono::seconds(1));
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(exists(folder / "abandoned.csv"));
    // Temporaries are recognised by a leading dot in their name.
    for (const std::string& name : FileUtils::getInstance()->listFiles(folder.path()))
        EXPECT_NE(name.front(), '.') << "a temporary is left: " << name;
}

// A link planted at the target's name plus .tmp points at another file; the download must leave
// that file alone and create the target itself, readable and writable by its owner only.
TEST_F(DownloaderTest, ALinkAtAFixedTemporaryNameIsNotFollowed)
{
    Downloader downloader;
    attach(downloader);
    const std::string target = folder / "serverconfig.conf";
    qptest::PlantedLink link(target + ".tmp", folder / "victim");
    ASSERT_TRUE(link.planted());
    downloader.createDownloadFileTask(server.url("/server/qingping_serverconfig.conf"), target);
    pump();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_TRUE(link.victimUntouched());
    EXPECT_EQ(read(target), kConfigBody);
    EXPECT_EQ(qptest::permissionsOf(target), 0600u);
}

} // namespace
