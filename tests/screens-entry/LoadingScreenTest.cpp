// The loading screen: its status texts, then the whole start-up against the
// loopback update service: with no update, a matching package (kept as
// pcupdate.zip, replacing an older one), a package that does not match and a
// service that is down, the bar fills to 100 and the login scene follows.

#include "SceneFixture.h"

#include "engine/2d/Label.h"
#include "engine/ui/UILoadingBar.h"
#include "platform/Sha256.h"
#include "platform/UpdateFacade.h"
#include "screens/login/LoadingLayer.h"
#include "screens/login/UpdateSettings.h"
#include "tests/support/ScreenAssertions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace cocos2d;
using entrytest::SceneTest;
namespace fs = std::filesystem;

namespace {

// The exact query that the start-up's version check is expected to request; the loopback server
// answers only the paths it was given routes for.
const std::string kCheckPath = "/update/check?game=10043&channel=29790&version=1.0.43.2";

// The dot counter is carried between calls through the reference, so each call advances the cycle.
// The first four calls use it up to the loop.
TEST(LoadingStatusText, StagesAndACycleOfOneToSixDots)
{
    int dots = 0;
    EXPECT_EQ(LoadingLayer::updateStatusText(69, 0, 0, dots), "检测游戏版本.");
    // Sizes are shown in whole kilobytes, truncated: 10240 / 1024 = 10 and 2048 / 1024 = 2, while
    // 1023 becomes 0k.
    EXPECT_EQ(LoadingLayer::updateStatusText(72, 10240, 2048, dots), "下载更新文件 2k/10k.");
    EXPECT_EQ(LoadingLayer::updateStatusText(73, 1023, 1023, dots), "下载更新文件 0k/0k.");
    EXPECT_EQ(LoadingLayer::updateStatusText(5, 0, 0, dots), "版本更新中.");
    std::vector<size_t> counts;
    for (int i = 4; i < 31; ++i) {
        const std::string text = LoadingLayer::updateStatusText(5, 0, 0, dots);
        // Counts the trailing dots: the length minus the index of the last character that is not a
        // dot, minus one.
        counts.push_back(text.size() - text.find_last_not_of('.') - 1);
    }
    // Texts 5..31: one dot for text 5, then 2..6 five times each, then one again.
    std::vector<size_t> expected = {1};
    // Each dot count holds for five calls, so the cycle repeats every 30 texts, and text 31 is
    // back to one dot.
    for (size_t n = 2; n <= 6; ++n) expected.insert(expected.end(), 5, n);
    expected.push_back(1);
    EXPECT_EQ(counts, expected);
}

// The result is the second argument as a percentage of the first, e.g. 50 of 200 gives 25. A zero
// first argument gives 0 rather than dividing by zero.
TEST(LoadingStatusText, DownloadPercent)
{
    EXPECT_EQ(LoadingLayer::downloadPercent(0, 0), 0);
    EXPECT_EQ(LoadingLayer::downloadPercent(0, 500), 0);
    EXPECT_EQ(LoadingLayer::downloadPercent(200, 50), 25);
    EXPECT_EQ(LoadingLayer::downloadPercent(200, 200), 100);
}

TEST(UpdateSettingsFile, TheShippedSettingsCarryTheGameKeyAndNoHost)
{
    // Reads the settings file that the build copied into the resources, not a test copy.
    std::ifstream in(std::string(QP_BUILT_RESOURCES) + "/config/" + UpdateSettings::kFileName);
    const UpdateSettings settings = UpdateSettings::fromText(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(settings.gameKey, "5d0e3a94c2b17f60e8a4d1c93b7f2a05");
    EXPECT_GT(settings.gameId, 0);
    EXPECT_EQ(settings.downloadHost, "");

    // Lines starting with ';' are skipped, spaces around keys and values are trimmed, and a
    // trailing CR is dropped. A key that never appears keeps its default.
    const UpdateSettings parsed = UpdateSettings::fromText(
        "; comment\n GameId = 77 \r\nUpdateHost=http://h:1\nGameId=x\nPreDownloadHost=http://p\n");
    EXPECT_EQ(parsed.gameId, 77) << "a malformed later value keeps the earlier one";
    EXPECT_EQ(parsed.downloadHost, "http://h:1");
    EXPECT_EQ(parsed.preDownloadHost, "http://p");
    EXPECT_EQ(parsed.gameKey, "");
}

enum class Service { None, SameVersion, MatchingPackage, WrongDigest, Down };

class StartUpTest : public SceneTest, public ::testing::WithParamInterface<Service> {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Pointing XDG_CACHE_HOME into the test folder keeps every download inside it.
        // updateFolder is where the test expects the kept package to land.
        cache = folder.path() + "cache";
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        updateFolder = cache + "/qingping/update/";
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        ::unsetenv("XDG_CACHE_HOME");
        // Restores the default settings so the next test does not inherit this test's update host.
        UpdateSettings::replace(UpdateSettings{});
    }
    void useService(const std::string& host)
    {
        UpdateSettings settings;
        settings.gameId = 10043;
        settings.gameKey = "5d0e3a94c2b17f60e8a4d1c93b7f2a05";
        settings.downloadHost = host;
        UpdateSettings::replace(settings);
    }
    void servePackage(const std::string& digest)
    {
        // The check reply announces a newer version, the package path, the package's byte size and
        // a digest. The digest may or may not match the bytes served on the second route.
        web.route(kCheckPath, 200,
                  "version=1.0.44.0\nneed_update=1\npackage=/update/pc.zip\nsize=" + std::to_string(package.size()) +
                      "\nsha256=" + digest + "\n");
        web.route("/update/pc.zip", 200, package);
    }

    std::string cache;
    std::string updateFolder;
    // The package is 300000 bytes, large enough for the download to report progress.
    const std::string package = std::string(300000, 'p');
};

TEST_P(StartUpTest, TheBarFillsAndTheLoginSceneFollows)
{
    const Service service = GetParam();
    switch (service) {
    case Service::None: useService(""); break;
    case Service::SameVersion:
        web.route(kCheckPath, 200, "version=1.0.43.2\n");
        useService(web.address());
        break;
    case Service::MatchingPackage:
        servePackage(Sha256::hexOf(package.data(), package.size()));
        useService(web.address());
        fs::create_directories(updateFolder);
        std::ofstream(updateFolder + LoadingLayer::kPackageName) << "an older package";
        break;
    case Service::WrongDigest:
        servePackage(Sha256::hexOf("other", 5));
        useService(web.address());
        break;
    case Service::Down: {
        int port;
        {
            // The server exists only inside these braces. Its port is read from the text after the
            // last ':' of its address and then used as the host once the server is gone.
            LoopbackWebServer gone;
            port = std::stoi(gone.address().substr(gone.address().rfind(':') + 1));
        }
        useService("http://127.0.0.1:" + std::to_string(port));
        break;
    }
    }

    // createScene makes the layer reachable through the global accessor, and the test relies on
    // that being true before the scene is shown.
    Scene* scene = LoadingLayer::createScene();
    LoadingLayer* layer = global->getLoadingLayer();
    ASSERT_NE(layer, nullptr);
    engine->show(scene);
    EXPECT_EQ(layer->getLoadingBar()->getName(), "LoadingBar");

    std::vector<std::string> statusTexts;
    int highestPercent = 0;
    bool shot = false;
    // settle is asked to stop once the login main layer exists. Until then, each call records each
    // new status text, skipping repeats of the last one, and keeps the highest bar percent seen.
    const bool reached = settle([&] {
        if (global->getLoginMainLayer()) return true;
        if (LoadingLayer* loading = global->getLoadingLayer()) {
            // "UpdateInfo" is the label's text until the kit's first notice.
            Label* info = loading->getUpdateInfoLabel();
            if (info && info->isVisible() && info->getString() != "UpdateInfo") {
                if (statusTexts.empty() || statusTexts.back() != info->getString())
                    statusTexts.push_back(info->getString());
            }
            highestPercent = std::max(highestPercent, loading->getLoadingPercent());
            // Takes one screenshot in the no-update run, the first time the bar reaches half.
            if (!shot && service == Service::None && highestPercent >= 50) {
                shot = true;
                engine->screenshot("entry_loading_screen");
            }
        }
        return false;
    });
    ASSERT_TRUE(reached);
    // Every outcome, including a failed download or an unreachable service, must still drive the
    // bar to 100 and end the start-up loading.
    EXPECT_EQ(highestPercent, 100);
    EXPECT_FALSE(global->isStartupLoading());

    const std::string kept = updateFolder + LoadingLayer::kPackageName;
    // Only a matching package is kept, and it must overwrite the older file written before
    // start-up. No fullpackage.zip may remain beside it.
    if (service == Service::MatchingPackage) {
        std::ifstream in(kept, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), package) << "the older package is replaced";
        EXPECT_FALSE(fs::exists(updateFolder + "fullpackage.zip"));
        ASSERT_FALSE(statusTexts.empty());
        EXPECT_EQ(statusTexts.front(), "检测游戏版本.");
        bool downloadShown = false;
        // rfind with position 0 tests whether the text starts with the download prefix.
        for (const auto& text : statusTexts) downloadShown |= text.rfind("下载更新文件 ", 0) == 0;
        EXPECT_TRUE(downloadShown);
    } else {
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_TRUE(!fs::exists(updateFolder) || fs::is_empty(updateFolder)) << "no part of a download is left";
    }
    // With no update host configured, the status label must never leave its placeholder or become
    // visible.
    if (service == Service::None) {
        EXPECT_TRUE(statusTexts.empty());
    }
}

// What the player sees from the first frame: no placeholder text, every text
// readable, and the bar (drawn full) clear of the health advice above it.
TEST_F(StartUpTest, TheFirstFrameReadsAndTheBarClearsTheHealthAdvice)
{
    // A reply with the same version means no download, so the first frame is the plain loading
    // screen.
    web.route(kCheckPath, 200, "version=1.0.43.2\n");
    useService(web.address());
    Scene* scene = LoadingLayer::createScene();
    LoadingLayer* layer = global->getLoadingLayer();
    ASSERT_NE(layer, nullptr);
    engine->show(scene);
    engine->screenshot("entry_loading_first_frame");

    // Walks the whole scene tree depth-first and fails on any shown label that still carries the
    // placeholder text.
    std::function<void(Node*)> noPlaceholder = [&](Node* node) {
        if (auto* label = dynamic_cast<Label*>(node)) {
            EXPECT_FALSE(qptest::isShown(label) && label->getString() == "UpdateInfo") << "the placeholder shows";
        }
        for (Node* child : node->getChildren()) noPlaceholder(child);
    };
    noPlaceholder(scene);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    // Filling the bar draws it at its widest extent, so the overlap check below covers its largest
    // drawn shape.
    layer->getLoadingBar()->setPercent(100);
    Label* health = nullptr;
    // The advice label is found among the bar's siblings by its text prefix, not by name.
    for (Node* child : layer->getLoadingBar()->getParent()->getChildren())
        if (auto* label = dynamic_cast<Label*>(child); label && label->getString().rfind("健康游戏忠告", 0) == 0)
            health = label;
    ASSERT_NE(health, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, health));
    const qptest::PixelBox text = qptest::drawnBox(*engine, health);
    const qptest::PixelBox bar = qptest::drawnBox(*engine, layer->getLoadingBar());
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(bar.empty());
    // At least three pixel rows must separate the advice's last row y1 from the bar's first row
    // y0; for example, y1 = 600 needs y0 ≥ 603.
    EXPECT_GE(bar.y0 - text.y1, 3) << "the advice ends on row " << text.y1 << ", the bar starts on row " << bar.y0;
    engine->screenshot("entry_loading_full_bar");

    // The start-up is left to run on to the login layer before the test ends.
    ASSERT_TRUE(settle([&] { return global->getLoginMainLayer() != nullptr; }));
}

// Runs the start-up test once for each of the five update outcomes.
INSTANTIATE_TEST_SUITE_P(UpdateOutcomes, StartUpTest,
                         ::testing::Values(Service::None, Service::SameVersion, Service::MatchingPackage,
                                           Service::WrongDigest, Service::Down));

} // namespace
