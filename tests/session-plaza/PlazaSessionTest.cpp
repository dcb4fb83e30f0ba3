#include "session/PlazaSession.h"

#include "net/NetDelegate.h"
#include "session/PlazaCatalogue.h"
#include "session/PlazaConnection.h"
#include "tests/server/Bytes.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/TestServer.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Route = IPlazaSessionObserver::Route;

// Writes down everything the session tells its view.
class RecordingView : public IPlazaSessionObserver {
public:
    bool onPanelMessage(Route route, uint16_t sub, const uint8_t*, uint16_t size) override
    {
        routes.push_back({route, sub, size});
        return panelsTake;
    }
    void onPlazaNotice(const std::u16string& text) override { notices.push_back(text); }
    void onArenaState(const uint8_t* record) override { arenaStates.emplace_back(record, record + 10); }
    void onCustomFace(uint32_t userId, uint32_t version, const uint8_t* image, uint32_t length) override
    {
        faces.push_back({userId, version, Bytes(image, image + length)});
    }

    struct Routed {
        Route route;
        uint16_t sub;
        uint16_t size;
    };
    struct Face {
        uint32_t userId;
        uint32_t version;
        Bytes image;
    };
    bool panelsTake = true;
    std::vector<Routed> routes;
    std::vector<std::u16string> notices;
    std::vector<Bytes> arenaStates;
    std::vector<Face> faces;
};

template <typename T>
void append(Bytes& bytes, T value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

Bytes faceReply(uint32_t userId, uint32_t version, const Bytes& image, uint32_t length)
{
    Bytes body;
    append(body, userId);
    append(body, version);
    append(body, length);
    body.insert(body.end(), image.begin(), image.end());
    return body;
}

Bytes noticeText(const std::u16string& text, uint16_t units)
{
    Bytes body;
    append(body, units);
    for (char16_t unit : text) append(body, unit);
    return body;
}

uint32_t command(uint16_t mainCommand, uint16_t subCommand)
{
    return mainCommand | uint32_t(subCommand) << 16;
}

class PlazaSessionTest : public ::testing::Test {
protected:
    bool feed(uint16_t mainCommand, uint16_t subCommand, const Bytes& body)
    {
        return session.onMessage(command(mainCommand, subCommand), body.data(), uint16_t(body.size()));
    }

    RecordingView view;
    PlazaSession session{view};
};

TEST_F(PlazaSessionTest, EveryReplyGoesToThePanelOfItsMainCommand)
{
    struct Case {
        uint16_t main;
        uint16_t sub;
        Route route;
    };
    const Case cases[] = {
        {3, 355, Route::User},        {3, 430, Route::User},     {4, 509, Route::Society},
        {5, 200, Route::Rank},        {6, 1, Route::Manual},     {7, 110, Route::Messages},
        {9, 311, Route::Match},       {10, 500, Route::Journey}, {12, 400, Route::Collection},
        {13, 383, Route::Lectures},   {14, 100, Route::Store},   {15, 100, Route::BetRecords},
        {15, 101, Route::MatchGuess}, {16, 100, Route::Sect},    {17, 112, Route::BagChanged},
        {17, 100, Route::Relation},   {40, 1, Route::Payment},
    };
    const Bytes body{1, 2, 3};
    for (bool taken : {true, false}) {
        view.panelsTake = taken;
        for (const Case& c : cases) {
            view.routes.clear();
            EXPECT_EQ(feed(c.main, c.sub, body), taken) << c.main << "/" << c.sub;
            ASSERT_EQ(view.routes.size(), 1u) << c.main << "/" << c.sub;
            EXPECT_EQ(view.routes[0].route, c.route) << c.main << "/" << c.sub;
            EXPECT_EQ(view.routes[0].sub, c.sub);
            EXPECT_EQ(view.routes[0].size, body.size());
        }
    }

    // Taken or refused by the session itself, with no panel asked.
    view.routes.clear();
    EXPECT_TRUE(feed(13, 384, body));
    EXPECT_FALSE(feed(13, 385, body));
    EXPECT_TRUE(feed(50, 7, body));
    EXPECT_TRUE(feed(11, 101, body));
    EXPECT_FALSE(feed(1, 1, body));
    EXPECT_FALSE(feed(8, 1, body));
    EXPECT_FALSE(feed(2, 12, body));
    EXPECT_TRUE(view.routes.empty());
}

TEST_F(PlazaSessionTest, ThePlazasOwnMessagesAreReadOnlyWhenTheirSizeFits)
{
    // A notice's first unit counts its units, itself included; the text ends at its first NUL.
    EXPECT_TRUE(feed(2, 10, noticeText(std::u16string(u"ab\0c", 4), 5)));
    EXPECT_FALSE(feed(2, 10, noticeText(u"ab", 4)));
    EXPECT_FALSE(feed(2, 10, Bytes{1}));
    EXPECT_EQ(view.notices, std::vector<std::u16string>{u"ab"});

    view.notices.clear();
    EXPECT_TRUE(feed(2, 11, Bytes{3, 0, 0}));
    EXPECT_TRUE(feed(2, 11, Bytes{99, 0, 0}));
    EXPECT_FALSE(feed(2, 11, Bytes{3, 0}));
    EXPECT_EQ(view.notices, std::vector<std::u16string>{u"财富场已经开启了！"});

    const Bytes state{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(feed(11, 100, state));
    EXPECT_FALSE(feed(11, 100, Bytes(state.begin(), state.end() - 1)));
    EXPECT_FALSE(feed(11, 100, Bytes(11)));
    EXPECT_EQ(view.arenaStates, std::vector<Bytes>{state});
}

TEST_F(PlazaSessionTest, OnlyWholeFacesThatWereAskedForReachTheView)
{
    session.queueCustomFaceRequest(7);
    const Bytes image{0x89, 'P', 'N', 'G'};
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case refused[] = {
        {"short of its header", Bytes(11)},
        {"length beyond the body", faceReply(7, 1, image, 5)},
        {"length short of the body", faceReply(7, 1, image, 3)},
        {"longer than a face may be", faceReply(7, 1, Bytes(65025), 65025)},
        {"nobody asked", faceReply(8, 1, image, 4)},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(feed(3, 310, c.body)) << c.what;
        EXPECT_EQ(session.getQueuedFaceRequests(), std::vector<uint32_t>{7}) << c.what;
    }
    EXPECT_TRUE(view.faces.empty());
    EXPECT_FALSE(feed(3, 311, Bytes{7, 0, 0, 0, 0}));

    EXPECT_TRUE(feed(3, 310, faceReply(7, 3, image, 4)));
    ASSERT_EQ(view.faces.size(), 1u);
    EXPECT_EQ(view.faces[0].userId, 7u);
    EXPECT_EQ(view.faces[0].version, 3u);
    EXPECT_EQ(view.faces[0].image, image);
    EXPECT_TRUE(session.getQueuedFaceRequests().empty());
}

// Against the loopback plaza server: a queued id is asked once on each
// connection, and society names wait while they are held.
class PlazaSessionOnline : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        session.setServerAddress(TestServer::kHost, server.port());
    }

    bool pumpUntil(const std::function<bool()>& done)
    {
        return qptest::waitWithoutFrames([&] {
            if (done()) return true;
            session.connection().dispatchMessages();
            return done();
        });
    }

    // "main/sub id" of what one connection carried.
    std::vector<std::string> asked(int connection) const
    {
        std::vector<std::string> lines;
        for (const auto& message : server.received()) {
            if (message.session != connection) continue;
            uint32_t id = 0;
            std::memcpy(&id, message.payload.data(), std::min(sizeof id, message.payload.size()));
            lines.push_back(std::to_string(message.mainCommand) + "/" + std::to_string(message.subCommand) + " " +
                            std::to_string(id));
        }
        return lines;
    }

    PlazaConnection& connection() { return dynamic_cast<PlazaConnection&>(session.connection()); }

    TestServer server;
    RecordingView view;
    PlazaSession session{view}; // declared last: its thread ends before the server goes
};

TEST_F(PlazaSessionOnline, EachQueuedIdIsAskedOnceUntilItsAnswerComes)
{
    session.queueCustomFaceRequest(7);
    session.queueCustomFaceRequest(9);
    session.queueCustomFaceRequest(7); // a newer version of a face on its way
    session.holdSocietyNameQueries(true);
    session.queueSocietyNameQuery(5);
    session.queueSocietyNameQuery(5);
    ASSERT_TRUE(server.waitForMessage(3, 310, 2));
    EXPECT_FALSE(server.waitForMessage(4, 509, 1, std::chrono::milliseconds(50)));
    session.holdSocietyNameQueries(false);
    session.queueSocietyNameQuery(5);
    ASSERT_TRUE(server.waitForMessage(4, 509, 1));
    EXPECT_EQ(session.getQueuedFaceRequests(), (std::vector<uint32_t>{7, 9}));

    // 7 was asked for again after it went: its answer, maybe of the older
    // version, brings one more request.
    const Bytes image{1, 2, 3};
    server.send(3, 311, Bytes{9, 0, 0, 0});
    server.send(3, 310, faceReply(7, 2, image, 3));
    ASSERT_TRUE(pumpUntil([&] { return view.faces.size() == 1; }));
    EXPECT_EQ(session.getQueuedFaceRequests(), std::vector<uint32_t>{7});
    ASSERT_TRUE(server.waitForMessage(3, 310, 3));
    server.send(3, 310, faceReply(7, 3, image, 3));
    ASSERT_TRUE(pumpUntil([&] { return session.getQueuedFaceRequests().empty(); }));
    ASSERT_EQ(view.faces.size(), 2u);
    EXPECT_EQ(view.faces[1].version, 3u);
    EXPECT_EQ(session.getQueuedSocietyQueries(), std::vector<uint32_t>{5});
    EXPECT_FALSE(server.waitForMessage(3, 310, 4, std::chrono::milliseconds(50)));
    EXPECT_EQ(asked(1), (std::vector<std::string>{"3/310 7", "3/310 9", "4/509 5", "3/310 7"}));
}

// Answers on a connection that went are lost with it: the next connection
// carries every waiting id once, whatever opens it.
TEST_F(PlazaSessionOnline, ANewConnectionAsksTheWholeQueueOnce)
{
    session.queueCustomFaceRequest(11);
    session.queueCustomFaceRequest(12);
    session.queueSocietyNameQuery(5);
    ASSERT_TRUE(server.waitForMessage(4, 509, 1));
    server.closeClient();
    ASSERT_TRUE(pumpUntil([&] { return session.connection().getState() != NET_CONNECTED; }));
    session.queueCustomFaceRequest(13);
    ASSERT_TRUE(server.waitForSessions(2));
    ASSERT_TRUE(server.waitForMessage(4, 509, 2));
    session.queryUserInfo(1);
    ASSERT_TRUE(server.waitForMessage(3, 355, 1));
    EXPECT_EQ(asked(1), (std::vector<std::string>{"3/310 11", "3/310 12", "4/509 5"}));
    // The new face reopened the connection and handed the faces sent on the
    // old one over to it; the society name went when it opened.
    EXPECT_EQ(asked(2), (std::vector<std::string>{"3/310 11", "3/310 12", "3/310 13", "4/509 5", "3/355 1"}));
}

// A plaza that refuses the connection is tried once: the requests queued
// after that wait for the connection another request opens, and go on it once.
TEST_F(PlazaSessionOnline, RequestsToAPlazaThatCannotBeReachedWaitForItsConnection)
{
    ClosedPort closed;
    session.setServerAddress(TestServer::kHost, closed.port());
    session.queueCustomFaceRequest(1);
    ASSERT_TRUE(pumpUntil([&] { return connection().connectFailures() == 1; }));
    for (uint32_t id = 2; id <= 20; ++id) session.queueCustomFaceRequest(id);
    for (uint32_t id = 30; id <= 32; ++id) session.queueSocietyNameQuery(id);
    // An attempt would leave the failed state at once, on this thread.
    EXPECT_EQ(session.connection().getState(), NET_CONNECT_FAILED);
    // And a late report of one would come through the pump.
    for (int pass = 0; pass < 20; ++pass) {
        session.connection().dispatchMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(connection().connectFailures(), 1);
    EXPECT_EQ(server.sessionCount(), 0);

    session.setServerAddress(TestServer::kHost, server.port());
    session.queryUserInfo(5);
    ASSERT_TRUE(server.waitForMessage(3, 355, 1));
    ASSERT_TRUE(server.waitForMessage(3, 310, 20));
    std::vector<std::string> expected;
    for (uint32_t id = 1; id <= 20; ++id) expected.push_back("3/310 " + std::to_string(id));
    for (uint32_t id = 30; id <= 32; ++id) expected.push_back("4/509 " + std::to_string(id));
    expected.push_back("3/355 5");
    EXPECT_FALSE(server.waitForMessage(3, 310, 21, std::chrono::milliseconds(50)));
    EXPECT_EQ(asked(1), expected);
    EXPECT_EQ(server.sessionCount(), 1);
}

// Faces held and let go together (a crowd arriving in a room) go out
// together: the connection's thread is asked to wake once for all of them
// (signals alone would hide a sender that asks each time, as long as the
// thread is slow to take the first).
TEST_F(PlazaSessionOnline, HeldFacesGoTogetherOnOneWake)
{
    session.queryUserInfo(1);
    ASSERT_TRUE(server.waitForMessage(3, 355, 1));
    ASSERT_TRUE(pumpUntil([&] { return session.connection().sendQueueSize() == 0; }));
    session.holdCustomFaceRequests(true);
    for (uint32_t id = 100; id < 600; ++id) session.queueCustomFaceRequest(id);
    session.queueCustomFaceRequest(100);
    EXPECT_FALSE(server.waitForMessage(3, 310, 1, std::chrono::milliseconds(50))) << "held";
    const size_t wakes = session.connection().wakesAsked();
    session.holdCustomFaceRequests(false);
    EXPECT_EQ(session.connection().wakesAsked(), wakes + 1);
    ASSERT_TRUE(server.waitForMessage(3, 310, 500));
    EXPECT_FALSE(server.waitForMessage(3, 310, 501, std::chrono::milliseconds(50)));
    const std::vector<std::string> lines = asked(1);
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines[1], "3/310 100");
    EXPECT_EQ(lines.back(), "3/310 599");

    session.queueCustomFaceRequest(600);
    ASSERT_TRUE(server.waitForMessage(3, 310, 501)) << "not held: at once";
}

// Requests from the view's own path: the session's requests take it too.
TEST_F(PlazaSessionOnline, TheSessionsOwnRequestsLeaveThroughTheOutletWhenThereIsOne)
{
    std::vector<std::string> outlet;
    session.requestOutlet = [&](uint16_t mainCommand, uint16_t subCommand, const void*, size_t size) {
        outlet.push_back(std::to_string(mainCommand) + "/" + std::to_string(subCommand) + " (" + std::to_string(size) +
                         ")");
    };
    session.queryUserInfo(11);
    session.queueCustomFaceRequest(12);
    session.queueSocietyNameQuery(13);
    EXPECT_EQ(outlet, (std::vector<std::string>{"3/355 (4)", "3/310 (4)", "4/509 (4)"}));
    session.sendPlazaRequest(14, 100);
    ASSERT_TRUE(server.waitForMessage(14, 100));
    EXPECT_EQ(server.transcript(), std::vector<std::string>{"C>S 14/100 (0)"});
}

} // namespace
