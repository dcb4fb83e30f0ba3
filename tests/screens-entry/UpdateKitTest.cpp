// The update kit against a loopback update service: every outcome reaches
// the callbacks during the poll, and a package is kept only when its size and
// SHA-256 match the answer. Also the updater start from a given folder.

#include "platform/UpdateKit.h"
#include "platform/Sha256.h"
#include "platform/UpdateFacade.h"
#include "platform/UpdaterLauncher.h"
#include "tests/screens-login/LoopbackWebServer.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

using namespace UpdateKit;
namespace fs = std::filesystem;

namespace {

// Matches the game id in the check path below; SetUp initializes the kit with it.
constexpr int64_t kGameId = 10043;
// The exact request the kit sends: the game id, the channel and the app version that start()
// passes, so a route served at this path only answers when all three arrive as given.
const std::string kCheckPath = "/update/check?game=10043&channel=29790&version=1.0.43.2";

// Sorted file names directly inside the folder, so tests can compare the cache contents with a
// fixed list whatever order the directory yields.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Turns each callback into a text event or stored value, so a test can compare the whole sequence;
// progress goes to stages and the last done/total pair instead of events.
class Recorder : public IUpdateCallback {
public:
    void onNewVersionInfo(const tagNewVersionInfo& info) override
    {
        events.push_back("new " + std::to_string(info.version[2]) + (info.needUpdate ? " need" : ""));
        newVersionSize = info.downloadSize;
        // Lets a test answer the new-version offer from inside the callback, which is where the
        // kit waits for SetNextStage.
        if (onNewVersion) onNewVersion();
    }
    void onUpdateProgress(int stage, int64_t total, int64_t done) override
    {
        stages.push_back(stage);
        lastDone = done;
        lastTotal = total;
    }
    void onUpdateError(int code) override { events.push_back("error " + std::to_string(code)); }
    void onUpdateSuccess() override { events.push_back("success"); }
    void onFullPackageReady(const std::string& path) override
    {
        events.push_back("ready");
        packagePath = path;
    }
    void onFirstExtractSuccess() override {}

    std::vector<std::string> events;
    std::vector<int> stages;
    // -1 marks "no progress reported yet", which a report of 0 bytes cannot be mistaken for.
    int64_t lastDone = -1, lastTotal = -1;
    uint64_t newVersionSize = 0;
    std::string packagePath;
    std::function<void()> onNewVersion;
};

class UpdateKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tagInitializeInfo info;
        info.gameId = kGameId;
        info.gameKey = "5d0e3a94c2b17f60e8a4d1c93b7f2a05";
        // The kit must be initialized before any facade is created; a non-zero result stops the
        // test.
        ASSERT_EQ(GetUpdateKit()->Initialize(info), 0);
        char pattern[] = "/tmp/qp_update_XXXXXX";
        // mkdtemp replaces the XXXXXX in place; the trailing slash lets paths be built by plain
        // concatenation, as in folder + "fullpackage.zip".
        folder = std::string(::mkdtemp(pattern)) + "/";
    }
    void TearDown() override
    {
        // A test may already have released the facade and set it to null, so only a live one is
        // released here.
        if (facade) ReleaseUpdateFacade(facade);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void start(const std::string& host)
    {
        // Creates a fresh facade each time; callers that start twice release the previous one
        // first.
        facade = CreateUpdateFacade();
        ASSERT_NE(facade, nullptr);
        tagUpdateParam param;
        param.channel = 29790;
        param.updateHost = host;
        param.appVersion = "1.0.43.2";
        tagPathInfo paths;
        // Both cache paths and the program path point at the scratch folder, so every file the kit
        // writes lands where entriesOf and TearDown can see it.
        paths.cachePath = paths.cachePath2 = folder;
        paths.programPath = folder;
        ASSERT_TRUE(facade->Init(param, paths, nullptr, nullptr, &recorder));
        // Only queues the check: results reach the recorder when PollCallback runs.
        facade->CheckAppUpdate();
    }
    // Polls until an outcome (success, error, ready) arrives.
    bool pollToOutcome()
    {
        // Each attempt calls PollCallback, because callbacks are delivered only from a poll;
        // "error" is matched as a prefix since the event carries its code.
        return qptest::waitWithoutFrames([&] {
            facade->PollCallback();
            for (const auto& e : recorder.events) {
                if (e == "success" || e == "ready" || e.rfind("error", 0) == 0) return true;
            }
            return false;
        });
    }
    void servePackage(const std::string& bytes, const std::string& digest, size_t announcedSize)
    {
        web.route(kCheckPath, 200,
                  "version=1.0.44.0\nneed_update=1\npackage=/update/pc.zip\nsize=" + std::to_string(announcedSize) +
                      "\nsha256=" + digest + "\n");
        web.route("/update/pc.zip", 200, bytes);
        // Accepts the offer as soon as it arrives, which lets the download start within the same
        // polling loop.
        recorder.onNewVersion = [this] { facade->SetNextStage(true); };
    }

    LoopbackWebServer web;
    Recorder recorder;
    IUpdateFacade* facade = nullptr;
    std::string folder;
};

TEST_F(UpdateKitTest, WithoutAnUpdateHostTheFirstPollReportsNoUpdate)
{
    // An empty update host means there is nothing to ask, so a single poll already reports success
    // with no progress stage at all.
    start("");
    facade->PollCallback();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"success"});
    EXPECT_TRUE(recorder.stages.empty());
}

TEST_F(UpdateKitTest, TheSameVersionEndsTheCheckWithSuccess)
{
    // The answer names the current version, so no package is offered.
    web.route(kCheckPath, 200, "version=1.0.43.2\n");
    start(web.address());
    ASSERT_TRUE(pollToOutcome());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"success"});
    EXPECT_EQ(recorder.stages.front(), kStageCheckVersion);
    // Exactly one request reached the check path.
    EXPECT_EQ(web.hits(kCheckPath), 1);
}

TEST_F(UpdateKitTest, AMatchingPackageIsKeptAndAnnounced)
{
    const std::string bytes(200000, 'z');
    // Size and digest both match the served bytes, the one case in which the package is kept.
    servePackage(bytes, Sha256::hexOf(bytes.data(), bytes.size()), bytes.size());
    start(web.address());
    ASSERT_TRUE(pollToOutcome());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"new 44 need", "ready"}));
    EXPECT_EQ(recorder.newVersionSize, bytes.size());
    EXPECT_EQ(recorder.stages.front(), kStageCheckVersion);
    // The download stage must appear somewhere between the check and the verify stage, which comes
    // last.
    EXPECT_NE(std::find(recorder.stages.begin(), recorder.stages.end(), kStageDownload), recorder.stages.end());
    EXPECT_EQ(recorder.stages.back(), kStageVerify);
    // The final progress report covers the whole package: done equals total equals 200000.
    EXPECT_EQ(recorder.lastDone, int64_t(bytes.size()));
    EXPECT_EQ(recorder.lastTotal, int64_t(bytes.size()));
    EXPECT_EQ(recorder.packagePath, folder + "fullpackage.zip");
    std::ifstream in(recorder.packagePath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"fullpackage.zip"}) << "no part is left";
    // The kept package is readable and writable by its owner only.
    EXPECT_EQ(qptest::permissionsOf(recorder.packagePath), 0600u);
}

TEST_F(UpdateKitTest, TheDownloadFollowsNoLinkPlantedInTheCache)
{
    const std::string bytes(5000, 'p');
    servePackage(bytes, Sha256::hexOf(bytes.data(), bytes.size()), bytes.size());
    // A symbolic link sits at the partial-download name and points at another file in the folder;
    // the download must neither write through it nor leave the finished package as a link.
    qptest::PlantedLink link(folder + "fullpackage.part", folder + "victim");
    ASSERT_TRUE(link.planted());
    start(web.address());
    ASSERT_TRUE(pollToOutcome());
    EXPECT_EQ(recorder.events.back(), "ready");
    EXPECT_TRUE(link.victimUntouched());
    EXPECT_FALSE(fs::is_symlink(folder + "fullpackage.zip"));
}

TEST_F(UpdateKitTest, APackageThatDoesNotMatchIsDeleted)
{
    const std::string bytes(5000, 'q');
    const std::string digest = Sha256::hexOf(bytes.data(), bytes.size());
    const std::string otherDigest = Sha256::hexOf("other", 5);
    // With 5000 bytes served, announcing 4999 makes the package longer than announced and 5001
    // makes it shorter; the wrong digest keeps the true size.
    struct Case {
        const char* what;
        std::string digest;
        size_t announced;
    } cases[] = {
        {"wrong digest", otherDigest, bytes.size()},
        {"longer than announced", digest, bytes.size() - 1},
        {"shorter than announced", digest, bytes.size() + 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh recorder and facade but the same folder, so an empty
        // folder afterwards shows the mismatched download was removed, partial file included.
        recorder = Recorder();
        if (facade) ReleaseUpdateFacade(facade);
        facade = nullptr;
        servePackage(bytes, c.digest, c.announced);
        start(web.address());
        ASSERT_TRUE(pollToOutcome()) << c.what;
        EXPECT_EQ(recorder.events.back(), "error " + std::to_string(kErrorBadPackage)) << c.what;
        // A refused package is never announced through onFullPackageReady.
        EXPECT_TRUE(recorder.packagePath.empty()) << c.what;
        EXPECT_TRUE(entriesOf(folder).empty()) << c.what;
    }
}

TEST_F(UpdateKitTest, FailuresOfTheServiceEndInAnError)
{
    // HTTP failures give the no-answer code, while a 200 whose body cannot be used gives the
    // bad-answer code; the 4097-byte body is refused even though it is only repeated characters.
    struct Case {
        const char* what;
        int status;
        std::string body;
        int code;
    } cases[] = {
        {"server error", 500, "version=1.0.44.0\n", kErrorNoAnswer},
        {"not found", 404, "", kErrorNoAnswer},
        {"malformed", 200, "version=banana\n", kErrorBadAnswer},
        {"newer without package", 200, "version=1.0.44.0\n", kErrorBadAnswer},
        {"oversized answer", 200, std::string(4097, 'x'), kErrorBadAnswer},
    };
    // Same reset as above: new recorder and facade per case, with the check path rerouted to this
    // case's status and body.
    for (const Case& c : cases) {
        recorder = Recorder();
        if (facade) ReleaseUpdateFacade(facade);
        facade = nullptr;
        web.route(kCheckPath, c.status, c.body);
        start(web.address());
        ASSERT_TRUE(pollToOutcome()) << c.what;
        // The error must be the only event, so nothing such as a new-version offer precedes it.
        EXPECT_EQ(recorder.events, std::vector<std::string>{"error " + std::to_string(c.code)}) << c.what;
    }
}

TEST_F(UpdateKitTest, AServiceThatIsDownEndsInAnError)
{
    // The port of a web server destroyed at the end of the block, so the kit is sent to a loopback
    // port where that server no longer listens.
    int port;
    {
        LoopbackWebServer gone;
        // Takes the digits after the last colon, so an address ending in ":8080" gives 8080.
        port = std::stoi(gone.address().substr(gone.address().rfind(':') + 1));
    }
    start("http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(pollToOutcome());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error " + std::to_string(kErrorNoAnswer)});
}

TEST_F(UpdateKitTest, DecliningTheNewVersionEndsInAnErrorAndDownloadsNothing)
{
    servePackage("abc", Sha256::hexOf("abc", 3), 3);
    // Overrides the acceptance servePackage set up, declining from inside the callback.
    recorder.onNewVersion = [this] { facade->SetNextStage(false); };
    start(web.address());
    ASSERT_TRUE(pollToOutcome());
    EXPECT_EQ(recorder.events.back(), "error " + std::to_string(kErrorDeclined));
    // Declining must happen before any request for the package.
    EXPECT_EQ(web.hits("/update/pc.zip"), 0);
}

TEST_F(UpdateKitTest, ReleasingInsideACallbackStopsFurtherCallbacks)
{
    // Releases the facade from within its own success callback and clears the test's pointer
    // through a pointer to it, so TearDown does not release it a second time.
    struct Releaser : Recorder {
        IUpdateFacade** facade = nullptr;
        void onUpdateSuccess() override
        {
            Recorder::onUpdateSuccess();
            ReleaseUpdateFacade(*facade);
            *facade = nullptr;
        }
    } releaser;
    releaser.facade = &facade;
    facade = CreateUpdateFacade();
    tagUpdateParam param;
    // No update host is set, so the first poll reports success at once, as in the first test.
    param.appVersion = "1.0.43.2";
    tagPathInfo paths;
    paths.cachePath = folder;
    ASSERT_TRUE(facade->Init(param, paths, nullptr, nullptr, &releaser));
    facade->CheckAppUpdate();
    facade->PollCallback(); // the facade goes at the end of this poll
    // The pointer is null only because the callback cleared it; any further callback in that poll
    // would have added a second event.
    EXPECT_EQ(facade, nullptr);
    EXPECT_EQ(releaser.events, std::vector<std::string>{"success"});
}

TEST(UpdaterLauncher, StartsOnlyAnExecutableInTheGivenFolder)
{
    qptest::ScratchFolder scratch("qp-updater");
    ASSERT_TRUE(scratch.ok());
    const std::string folder = scratch.path() + "/";
    const std::string marker = folder + "started";
    // Each refusal is checked before the marker could exist: a missing file, then a file that is
    // not executable.
    EXPECT_FALSE(UpdaterLauncher::launch(folder, "PCUpdate.exe", "RunByClient")) << "missing";

    {
        std::ofstream script(folder + "PCUpdate.exe");
        // The script writes its first argument and a newline to the marker file, which shows both
        // that it ran and what it was given.
        script << "#!/bin/sh\necho \"$1\" > '" << marker << "'\n";
    }
    EXPECT_FALSE(UpdaterLauncher::launch(folder, "PCUpdate.exe", "RunByClient")) << "not executable";
    // owner_all replaces the permissions with read, write and execute for the owner, making the
    // script runnable.
    fs::permissions(folder + "PCUpdate.exe", fs::perms::owner_all);
    // Once the file is runnable, a relative folder and a name climbing out of the folder must
    // still be refused.
    EXPECT_FALSE(UpdaterLauncher::launch("relative/", "PCUpdate.exe", "RunByClient"));
    EXPECT_FALSE(UpdaterLauncher::launch(folder, "../PCUpdate.exe", "RunByClient"));
    ASSERT_TRUE(UpdaterLauncher::launch(folder, "PCUpdate.exe", "RunByClient"));
    // The updater runs on its own: wait for its whole line, however busy the machine.
    std::string argument;
    qptest::waitWithoutFrames([&] {
        std::ifstream in(marker);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The marker may be caught half written, so the text counts only once it ends in the
        // newline the script prints.
        if (text.empty() || text.back() != '\n') return false;
        argument = text.substr(0, text.size() - 1);
        return true;
    });
    EXPECT_EQ(argument, "RunByClient");
}

TEST(UpdaterLauncher, TheProgramFolderIsTheRunningBinarysFolder)
{
    const std::string folder = UpdaterLauncher::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The test binary itself must be found in that folder, which ties programFolder to the running
    // executable.
    EXPECT_TRUE(fs::exists(folder + "screens_entry_update_kit_test"));
}

} // namespace
