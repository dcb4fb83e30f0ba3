// The portal request both file dialogs make, against a fake portal on a
// private bus: what the desktop is asked, the answer found on the path the
// request chose or on one the portal named itself, Close sent to the path
// the portal knows, and a file name of any bytes offered without harm.

#include "platform/PortalRequest.h"
#include "tests/game-records/FakePortal.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using qptest::FakePortal;
using qptest::PrivateBus;

// Each test gets a fresh private bus, a fake portal that must own its name there, and one
// connection that every request in the test shares; where no private bus can start, the test is
// skipped rather than failed.
class PortalRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        bus = std::make_unique<PrivateBus>(folder);
        if (!bus->failure().empty()) GTEST_SKIP() << "no private bus on this machine: " << bus->failure();
        portal = std::make_unique<FakePortal>(bus->address());
        ASSERT_TRUE(portal->owned());
        // This single connection carries both the requests and the replies that answerOf reads;
        // TearDown hands it back to closeBus.
        connection = PortalRequest::openBus(bus->address());
        ASSERT_NE(connection, nullptr);
    }
    void TearDown() override { PortalRequest::closeBus(connection); }

    // Only the offered name varies between tests; an empty name is expected to reach the portal as
    // no name at all.
    static PortalRequest::Call saveCall(std::string currentName)
    {
        PortalRequest::Call call;
        call.method = "SaveFile";
        call.title = "保存";
        call.currentName = std::move(currentName);
        call.filterName = "五子棋棋谱文件(*.lib)";
        call.patterns = {"*.lib"};
        return call;
    }

    // Reads the bus until the Response; nothing when none came.
    std::optional<std::optional<std::string>> answerOf(PortalRequest& request)
    {
        // The connection is pumped here in rounds of up to 20 ms, and each popped message goes to
        // the request until it reports Answered or Failed; a connection that drops (read_write
        // returns false) or the ceiling ends the wait with nothing.
        const auto deadline = std::chrono::steady_clock::now() + qptest::kAnswerCeiling;
        while (std::chrono::steady_clock::now() < deadline && dbus_connection_read_write(connection, 20)) {
            // Every queued message is drained and released in each round, whatever take made of
            // it, so messages meant for nobody in particular cannot pile up.
            while (DBusMessage* message = dbus_connection_pop_message(connection)) {
                const PortalRequest::Step step = request.take(message);
                dbus_message_unref(message);
                // chosen() may itself be empty for a cancel, so the outer optional tells "answered
                // with nothing" apart from "never answered"; Failed looks the same as a timeout.
                if (step == PortalRequest::Step::Answered) return request.chosen();
                if (step == PortalRequest::Step::Failed) return std::nullopt;
            }
        }
        return std::nullopt;
    }

    qptest::ScratchFolder folder{"qp-portal-request"};
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakePortal> portal;
    DBusConnection* connection = nullptr;
};

// The cases cross two things: whether the Response comes on the path built from the token or on
// one the portal names, and whether the call's reply is awaited or arrives mixed in with the
// Response.
TEST_F(PortalRequestTest, TheAnswerIsFoundOnTheRequestsPathOrTheOneThePortalNamed)
{
    EXPECT_TRUE(PortalRequest::portalOnBus(connection));
    const struct {
        const char* name;
        bool ownHandle;
        bool wait;
    } cases[] = {
        {"the token's path, reply waited for", false, true},
        {"the portal's own path, reply waited for", true, true},
        {"the token's path, reply read with the rest", false, false},
        {"the portal's own path, reply read with the rest", true, false},
    };
    int serial = 0;
    for (const auto& c : cases) {
        // The URI's %20 has to come back as a space in the path.
        portal->script({0, {"file:///home/p/my%20game.lib"}, false, c.ownHandle});
        // A fresh serial gives each case its own token, so one case's request path cannot catch
        // another's Response.
        PortalRequest request(connection, "qp_test_" + std::to_string(++serial));
        ASSERT_TRUE(c.wait ? request.sendAndWait(saveCall("game1.lib")) : request.send(saveCall("game1.lib")))
            << c.name;
        const auto answer = answerOf(request);
        ASSERT_TRUE(answer.has_value()) << c.name << ": no answer";
        EXPECT_EQ(*answer, std::optional<std::string>("/home/p/my game.lib")) << c.name;
    }
    // Nothing is closed because every dialog in the loop was answered.
    const FakePortal::Seen seen = portal->seen();
    EXPECT_EQ(seen.method, "SaveFile");
    EXPECT_EQ(seen.title, "保存");
    EXPECT_EQ(seen.currentName, std::optional<std::string>("game1.lib"));
    EXPECT_EQ(seen.filterName, "五子棋棋谱文件(*.lib)");
    EXPECT_EQ(seen.patterns, std::vector<std::string>{"*.lib"});
    EXPECT_TRUE(seen.closed.empty());
}

// The portal's record of closes builds up across both passes, so the second pass waits for two;
// the last one must name the portal's own handle or the token.
TEST_F(PortalRequestTest, AnAbandonedDialogIsClosedWhereThePortalKeepsIt)
{
    for (bool ownHandle : {false, true}) {
        portal->script({0, {}, true, ownHandle});
        PortalRequest request(connection, ownHandle ? "qp_test_own" : "qp_test_token");
        ASSERT_TRUE(request.sendAndWait(saveCall({})));
        request.close();
        const FakePortal::Seen seen = portal->seenClosed(ownHandle ? 2u : 1u);
        ASSERT_EQ(seen.closed.size(), ownHandle ? 2u : 1u);
        const std::string& closed = seen.closed.back();
        EXPECT_NE(closed.find("/request/"), std::string::npos) << closed;
        EXPECT_EQ(closed.substr(closed.rfind('/') + 1), ownHandle ? "portal_1" : "qp_test_token");
        EXPECT_EQ(seen.currentName, std::nullopt) << "no name to offer";
    }
}

TEST_F(PortalRequestTest, ANameThatIsNotUtf8IsNotOfferedAndTheDialogStillOpens)
{
    // A name chosen before may be any bytes; libdbus would end the program
    // on one that is not UTF-8.
    portal->script({0, {"file:///home/p/new.lib"}});
    PortalRequest request(connection, "qp_test_bytes");
    // The bytes 0xFF 0xFE are not valid UTF-8, so the name must be left out while the dialog still
    // opens and answers.
    ASSERT_TRUE(request.sendAndWait(saveCall("\xff\xfegame.lib")));
    const auto answer = answerOf(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<std::string>("/home/p/new.lib"));
    EXPECT_EQ(portal->seen().currentName, std::nullopt);
}

} // namespace
