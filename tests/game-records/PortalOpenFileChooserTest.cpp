// The open dialog through the desktop portal, against a fake portal on a
// private bus the test starts: the chosen file's URI arrives as the path,
// intact; a cancelled or non-file answer is a cancel; an unanswered request
// is closed at its limit; a bus without the portal hands over to the
// fallback chooser.

#include "platform/PortalOpenFileChooser.h"
#include "tests/game-records/FakePortal.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using qptest::FakePortal;
using qptest::PrivateBus;

// Every byte but the unreserved ones and '/' as %XX, as file managers write them.
std::string fileUri(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char byte : path) {
        if (std::isalnum(byte) || std::strchr("/-._~", byte)) {
            uri += char(byte);
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    return uri;
}

// A chooser that answers at once and counts its requests.
struct RecordingFallback : IOpenFileChooser {
    int* asked;
    explicit RecordingFallback(int* count) : asked(count) {}
    void chooseOpenFile(const OpenFileRequest&, Answer answer) override
    {
        ++*asked;
        answer(std::string("/fallback/picked.png"));
    }
};

class PortalOpenFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        bus = std::make_unique<PrivateBus>(folder);
        if (!bus->failure().empty()) GTEST_SKIP() << "no private bus on this machine: " << bus->failure();
    }

    std::unique_ptr<PortalOpenFileChooser> chooser(std::unique_ptr<IOpenFileChooser> fallback = nullptr,
                                                   std::chrono::milliseconds limit = qptest::kAnswerCeiling)
    {
        PortalOpenFileChooser::Options options;
        options.busAddress = bus->address();
        options.responseLimit = limit;
        options.pollEveryFrame = false;
        return std::make_unique<PortalOpenFileChooser>(std::move(fallback), options);
    }

    // Polls as the frames would, until the answer; nothing when none came.
    static std::optional<std::optional<std::string>> ask(PortalOpenFileChooser& chooser)
    {
        std::optional<std::optional<std::string>> answer;
        chooser.chooseOpenFile(OpenFileRequest{}, [&](std::optional<std::string> path) { answer = std::move(path); });
        qptest::waitWithoutFrames([&] {
            if (!answer) chooser.poll();
            return answer.has_value();
        });
        return answer;
    }

    qptest::ScratchFolder folder{"qp-portal"};
    std::unique_ptr<PrivateBus> bus;
};

TEST_F(PortalOpenFileChooserTest, TheChosenFileArrivesIntactAndEveryOtherAnswerIsACancel)
{
    FakePortal portal(bus->address());
    ASSERT_TRUE(portal.owned());
    auto open = chooser();
    const std::string awkward = "/home/p/my \"odd\" it's; 棋谱 图片.png";
    const struct {
        const char* name;
        FakePortal::Script script;
        std::optional<std::string> path;
    } cases[] = {
        {"a file with spaces, quotes, ';' and Chinese", {0, {fileUri(awkward)}}, awkward},
        {"the player cancelled", {1, {fileUri("/home/p/a.png")}}, std::nullopt},
        {"the dialog ended otherwise", {2, {}}, std::nullopt},
        {"not a file URI", {0, {"https://example.invalid/a.png"}}, std::nullopt},
        {"a file URI of another host", {0, {"file://elsewhere/a.png"}}, std::nullopt},
        {"a NUL in the path", {0, {"file:///home/p/a%00.png"}}, std::nullopt},
        {"no URIs", {0, {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        portal.script(c.script);
        const auto answer = ask(*open);
        ASSERT_TRUE(answer.has_value()) << c.name << ": no answer";
        EXPECT_EQ(*answer, c.path) << c.name;
    }
    // What the desktop was asked: the title, its own token, one image filter.
    const FakePortal::Seen seen = portal.seen();
    EXPECT_EQ(seen.title, "打开");
    EXPECT_EQ(seen.token.rfind("qp_open_", 0), 0u) << seen.token;
    EXPECT_EQ(seen.filterName, "图像文件(*.bmp,*.jpg,*.png)");
    EXPECT_EQ(seen.patterns, (std::vector<std::string>{"*.bmp", "*.jpg", "*.png"}));
    EXPECT_TRUE(seen.closed.empty());
}

TEST_F(PortalOpenFileChooserTest, AnUnansweredRequestIsClosedAtItsLimitAsACancel)
{
    FakePortal portal(bus->address());
    ASSERT_TRUE(portal.owned());
    portal.script({0, {}, true});
    auto open = chooser(nullptr, std::chrono::milliseconds(300));
    const auto answer = ask(*open);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt);
    const FakePortal::Seen seen = portal.seenClosed(1);
    ASSERT_EQ(seen.closed.size(), 1u) << "the dialog is closed, not left open";
    EXPECT_NE(seen.closed[0].find("/request/"), std::string::npos) << seen.closed[0];
    EXPECT_EQ(seen.closed[0].substr(seen.closed[0].size() - seen.token.size()), seen.token);
}

TEST_F(PortalOpenFileChooserTest, ABusWithoutThePortalHandsOverToTheFallbackElseCancels)
{
    int asked = 0;
    auto withFallback = chooser(std::make_unique<RecordingFallback>(&asked));
    auto answer = ask(*withFallback);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<std::string>("/fallback/picked.png"));
    EXPECT_EQ(asked, 1);

    auto alone = chooser();
    answer = ask(*alone);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt);

    // No bus at all is the same as no portal.
    PortalOpenFileChooser::Options nowhere;
    nowhere.busAddress = "unix:path=" + (folder / "no-bus-here");
    nowhere.pollEveryFrame = false;
    PortalOpenFileChooser lost(std::make_unique<RecordingFallback>(&asked), nowhere);
    answer = ask(lost);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<std::string>("/fallback/picked.png"));
    EXPECT_EQ(asked, 2);
}

} // namespace
