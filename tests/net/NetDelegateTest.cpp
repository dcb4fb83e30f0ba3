/*
 * Tests the network delegate through a TestClient against a TestServer on loopback. The server
 * records every message it reads, with session, wire size and payload, plus a transcript in both
 * directions; it answers with scripted Behaviours. The client records its events ("connected",
 * "disconnected N", "failed 5", "timeout") and what its pump delivers. Every test waits with
 * timeouts instead of sleeping for set times. The tests cover the key seed on the first packet,
 * keep-alive echoes, the per-frame pump share, split and faulty packets, close reasons 1, 2 and 4,
 * payload limits, requeuing after a broken connection, bounded queues, connect failures,
 * queue-first sending and the bare Socket's readiness.
 */
#include "net/NetDelegate.h"
#include "engine/base/Director.h"
#include "net/PacketHeader.h"
#include "net/ProtocolErrors.h"
#include "net/Socket.h"
#include "tests/net/TestClient.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/ServerScript.h"
#include "tests/server/ServerSession.h"
#include "tests/server/SilentPort.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Byte i starts as number*31+i, cut to 8 bits, then the first four bytes are overwritten with the
// number in host order. Each payload thus names itself and can be rebuilt for comparison. Example:
// numbered(5, 700) holds 5 in its first four bytes, then 159, 160, ... wrapping at 256. size must
// be at least 4.
Bytes numbered(uint32_t number, size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = uint8_t(number * 31 + i);
    }
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

// Reads back the number numbered() wrote; the payload must hold at least four bytes.
uint32_t numberOf(const Bytes& bytes)
{
    uint32_t number;
    std::memcpy(&number, bytes.data(), sizeof number);
    return number;
}

// Maps a null protocol error to an empty string, so "no error" and an expected null compare equal.
std::u16string text(const char16_t* value)
{
    return value ? value : u"";
}

class Connection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs without a listening
        // server.
        ASSERT_TRUE(server.isRunning());
        client.setPort(server.port());
    }

    // Connects and sends a first message, so both key streams run.
    void connectAndGreet()
    {
        // greetings counts the connections made so far and is passed as the number of "connected"
        // events and 1/1 messages to wait for. A second call therefore waits for a second greeting
        // instead of seeing the first.
        ++greetings;
        ASSERT_TRUE(client.connect());
        ASSERT_TRUE(client.waitForEvent("connected", TestClient::kWait, greetings));
        client.send(1, 1);
        ASSERT_TRUE(server.waitForMessage(1, 1, greetings));
    }

    int greetings = 0;

    TestServer server;
    TestClient client; // declared last: its thread ends before the server goes
};

TEST_F(Connection, FirstPacketCarriesTheSeedAndTheSecondDoesNot)
{
    connectAndGreet();
    client.send(1, 2, Bytes{7, 8, 9}.data(), 3);
    ASSERT_TRUE(server.waitForMessage(1, 2));
    const auto messages = server.received();
    ASSERT_EQ(messages.size(), 2u);
    // The greeting has no body, so its wire size is only the header plus the key seed; the next
    // packet carries no seed.
    EXPECT_EQ(messages[0].wireSize, kPacketHeaderSize + kKeySeedSize);
    EXPECT_EQ(messages[1].wireSize, kPacketHeaderSize + 3);
    EXPECT_EQ(messages[1].payload, (Bytes{7, 8, 9}));
    EXPECT_TRUE(server.errors().empty());
}

TEST_F(Connection, KeepAliveIsEchoedAndOtherMainZeroIsDropped)
{
    // Client 1/1; server: probe 0/1, 0/2, then an ordinary 1/0.
    server.on(1, 1, Behaviour().reply(0, 1, {1, 2, 3, 4}).reply(0, 2, {9}).reply(1, 0));
    connectAndGreet();

    // The client echoes only 0/1, with its payload unchanged; the transcript shows 0/2 went
    // unanswered.
    ASSERT_TRUE(server.waitForMessage(0, 1));
    EXPECT_EQ(server.received(0, 1)[0].payload, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(server.transcript(),
              (std::vector<std::string>{"C>S 1/1 (0)", "S>C 0/1 (4)", "S>C 0/2 (1)", "S>C 1/0 (0)", "C>S 0/1 (4)"}));
    // Only 1/0 reaches the receive queue; neither main-command-0 message is queued.
    ASSERT_TRUE(client.waitForQueued(1));
    client.pump();
    const auto delivered = client.delivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].mainCommand, 1);
    EXPECT_EQ(delivered[0].subCommand, 0);
    EXPECT_TRUE(delivered[0].payload.empty());
}

TEST_F(Connection, AMessageIsLoggedWithItsAnswersAndItsWaitEndsAfterThem)
{
    // The behaviour holds until the test lets it go: received, the message is
    // not handled yet, so neither the wait for it nor the transcript shows it.
    std::promise<void> letGo;
    // The future is shared so the Behaviour's lambda can keep a copy that waits on the server's
    // thread.
    std::shared_future<void> released = letGo.get_future().share();
    struct Release {
        std::promise<void>& promise;
        bool done = false;
        void operator()()
        {
            // The done flag keeps set_value from running twice, which would throw. The destructor
            // also releases the server, so a failing ASSERT never leaves its thread blocked.
            if (!done) promise.set_value();
            done = true;
        }
        ~Release() { (*this)(); }
    } release{letGo};
    server.on(1, 2,
              Behaviour()
                  .then([released](ServerSession&, const ReceivedMessage&) { released.wait(); })
                  .reply(1, 100)
                  .reply(1, 101, {5}));
    connectAndGreet();
    client.send(1, 2);
    // The 200 ms wait is expected to time out while the Behaviour is still held.
    EXPECT_FALSE(server.waitForMessage(1, 2, 1, 200ms));
    EXPECT_EQ(server.transcript(), std::vector<std::string>{"C>S 1/1 (0)"});

    release();
    ASSERT_TRUE(server.waitForMessage(1, 2));
    EXPECT_EQ(server.transcript(),
              (std::vector<std::string>{"C>S 1/1 (0)", "C>S 1/2 (0)", "S>C 1/100 (0)", "S>C 1/101 (1)"}));
    ASSERT_TRUE(client.waitForQueued(2));
}

TEST_F(Connection, PumpHandsOverThreeMessagesPerFrame)
{
    Behaviour five;
    for (uint16_t sub = 1; sub <= 5; ++sub) {
        // Reply sub n carries n bytes of value n, so order and content can be checked per message.
        five.reply(2, sub, Bytes(sub, uint8_t(sub)));
    }
    server.on(1, 1, five);
    connectAndGreet();
    ASSERT_TRUE(client.waitForQueued(5));

    // Each pump hands over at most three messages: 3, then the remaining 2, then nothing.
    EXPECT_EQ(client.pump(), 3u);
    EXPECT_EQ(client.pump(), 2u);
    EXPECT_EQ(client.pump(), 0u);
    const auto delivered = client.delivered();
    ASSERT_EQ(delivered.size(), 5u);
    for (uint16_t sub = 1; sub <= 5; ++sub) {
        EXPECT_EQ(delivered[sub - 1].subCommand, sub);
        EXPECT_EQ(delivered[sub - 1].payload, Bytes(sub, uint8_t(sub)));
    }
}

// What the owner takes as it arrives (on the network thread) is never
// queued; an owner may take more than the pump's share of a frame, and
// forget what is left.
TEST_F(Connection, ArrivalsTakenAtOnceSkipTheQueueAndTheRestIsHandedOverOrDropped)
{
    Behaviour seven;
    for (uint16_t sub = 1; sub <= 7; ++sub) seven.reply(2, sub, Bytes(sub, uint8_t(sub)));
    server.on(1, 1, seven);
    // Atomic because the hook runs on the network thread while the test thread reads the count.
    std::atomic<int> arrivals{0};
    client.takeOnArrival = [&](uint32_t command) {
        ++arrivals;
        return commandSub(command) == 4;
    };
    connectAndGreet();
    ASSERT_TRUE(client.waitForQueued(6));
    // The hook saw all seven arrivals but took only sub 4, so six were queued. handOverMessages(4)
    // then delivers 1, 2, 3 and 5, and the drop discards 6 and 7, which leaves the pump nothing to
    // deliver.
    EXPECT_EQ(arrivals.load(), 7);
    EXPECT_EQ(client.receiveQueueSize(), 6u);

    EXPECT_EQ(client.handOverMessages(4), 4);
    client.dropReceivedMessages();
    EXPECT_EQ(client.pump(), 0u);
    std::vector<uint16_t> subs;
    for (const TestClient::Message& message : client.delivered()) subs.push_back(message.subCommand);
    EXPECT_EQ(subs, (std::vector<uint16_t>{1, 2, 3, 5}));
}

TEST_F(Connection, PacketSplitAcrossManySegmentsArrivesOnceWhole)
{
    connectAndGreet();
    const Bytes body = numbered(5, 700);
    server.sendSplit(3, 7, body, 3, 1ms); // even the header comes in pieces
    // A second message after the split one shows the stream stays in step after reassembly.
    server.send(3, 8, {1});
    ASSERT_TRUE(client.waitForQueued(2));
    client.pump();
    const auto delivered = client.delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].subCommand, 7);
    EXPECT_EQ(delivered[0].payload, body);
    EXPECT_EQ(delivered[1].subCommand, 8);
}

TEST_F(Connection, ScriptedBehavioursAnswerAsWritten)
{
    // Both script lines bind to 1/4 and both replies go out in order; the hex "0102" becomes the
    // payload {1, 2}.
    std::istringstream text("on 1 4 reply 1 103\non 1 4 reply 1 104 0102\n");
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    script.applyTo(server);
    connectAndGreet();
    client.send(1, 4);
    ASSERT_TRUE(client.waitForQueued(2));
    client.pump();
    const auto delivered = client.delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].subCommand, 103);
    EXPECT_EQ(delivered[1].subCommand, 104);
    EXPECT_EQ(delivered[1].payload, (Bytes{1, 2}));
}

TEST_F(Connection, FrameLoopRunsThePump)
{
    server.on(1, 1, Behaviour().reply(2, 1).reply(2, 2).reply(2, 3).reply(2, 4));
    connectAndGreet();
    ASSERT_TRUE(client.waitForQueued(4));
    // The Director's frame loop runs the pump: of four queued messages, the first frame delivers
    // three and the second the last.
    cocos2d::Director::getInstance()->mainLoop(0.04f);
    EXPECT_EQ(client.delivered().size(), 3u);
    cocos2d::Director::getInstance()->mainLoop(0.04f);
    EXPECT_EQ(client.delivered().size(), 4u);
}

// goodBefore is the number of whole messages read before the fault; they must still be in the
// receive queue. error may be null, which text() turns into an empty string.
struct ProtocolFault {
    const char* name;
    std::function<void(TestServer&)> inject;
    const char16_t* error;
    size_t goodBefore = 0;
};

class ProtocolFaults : public Connection, public ::testing::WithParamInterface<ProtocolFault> {};

TEST_P(ProtocolFaults, EndTheConnectionWithReasonFour)
{
    connectAndGreet();
    GetParam().inject(server);
    ASSERT_TRUE(client.waitForEvent("disconnected 4"));
    EXPECT_EQ(client.getState(), NET_IDLE);
    EXPECT_EQ(text(client.lastProtocolError()), text(GetParam().error));
    EXPECT_EQ(client.receiveQueueSize(), GetParam().goodBefore); // what came whole before the fault stays
    // Exactly two events: the fault ends the connection with reason 4 and nothing reconnects.
    EXPECT_EQ(client.events(), (std::vector<std::string>{"connected", "disconnected 4"}));
}

// Header sizes 7 and 0 are both below the header size and give kErrorTooSmall. In the last case
// 1/6 arrives whole and stays queued before nine raw bytes end the connection with kErrorBadKind.
INSTANTIATE_TEST_SUITE_P(
    Received, ProtocolFaults,
    ::testing::Values(
        ProtocolFault{"FlippedBodyBit",
                      [](TestServer& s) {
                          s.sendWithWrongCheckCode(1, 5, {1, 2, 3});
                      },
                      kErrorCheckCode},
        ProtocolFault{"FlippedBitHeaderOnly", [](TestServer& s) { s.sendWithWrongCheckCode(1, 5, {}); },
                      kErrorCheckCode},
        ProtocolFault{"KindThree", [](TestServer& s) { s.sendRaw(TestServer::rawHeader(3, 8)); }, kErrorBadKind},
        ProtocolFault{"SizeAboveLimit",
                      [](TestServer& s) { s.sendRaw(TestServer::rawHeader(2, uint16_t(kMaxPacketSize + 1))); },
                      kErrorTooLarge},
        ProtocolFault{"SizeBelowHeader", [](TestServer& s) { s.sendRaw(TestServer::rawHeader(2, 7)); }, kErrorTooSmall},
        ProtocolFault{"SizeZero", [](TestServer& s) { s.sendRaw(TestServer::rawHeader(2, 0)); }, kErrorTooSmall},
        ProtocolFault{"GarbageAfterAGoodPacket",
                      [](TestServer& s) {
                          s.send(1, 6);
                          s.sendRaw({0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03, 0x04, 0x05});
                      },
                      kErrorBadKind, 1}),
    [](const ::testing::TestParamInfo<ProtocolFault>& info) { return std::string(info.param.name); });

TEST_F(Connection, DataBeforeTheFirstSendEndsTheConnection)
{
    // Data the server sends before the client's first packet is a protocol fault: the client
    // reports kErrorNothingSentYet.
    server.send(1, 100, {1, 2}); // goes out as soon as the client is accepted
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.waitForEvent("disconnected 4"));
    EXPECT_EQ(text(client.lastProtocolError()), text(kErrorNothingSentYet));
    EXPECT_EQ(client.getState(), NET_IDLE);
}

TEST_F(Connection, PeerCloseEndsWithReasonTwo)
{
    connectAndGreet();
    server.closeClient();
    ASSERT_TRUE(client.waitForEvent("disconnected 2"));
    EXPECT_EQ(client.getState(), NET_IDLE);
    // A peer close is reason 2 and sets no protocol error, unlike the faults that give reason 4.
    EXPECT_EQ(client.lastProtocolError(), nullptr);
}

TEST_F(Connection, HalfAPacketIsHeldUntilTheConnectionEnds)
{
    connectAndGreet();
    server.sendHalfPacket(4, 1, Bytes(40, 1));
    server.pause(100ms);
    server.closeClient();
    ASSERT_TRUE(client.waitForEvent("disconnected 2"));
    // The incomplete packet is thrown away on close, never queued, and does not turn the close
    // into a fault.
    EXPECT_EQ(client.receiveQueueSize(), 0u);
}

TEST_F(Connection, LargestBodyIsSentAndOneByteMoreIsDropped)
{
    connectAndGreet();
    const Bytes largest = numbered(1, kMaxPayloadSize);
    const Bytes tooLarge(kMaxPayloadSize + 1, 0x55);
    client.send(5, 1, largest.data(), largest.size());
    client.send(5, 2, tooLarge.data(), tooLarge.size());
    client.send(5, 3);
    ASSERT_TRUE(server.waitForMessage(5, 3));
    const auto messages = server.received();
    // Three messages: the greeting, 5/1 and 5/3. The over-large 5/2 is dropped by send and never
    // reaches the wire.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].subCommand, 1);
    EXPECT_EQ(messages[1].payload, largest);
    EXPECT_EQ(messages[2].subCommand, 3);
}

TEST_F(Connection, OrderlyCloseFlushesTheQueueThenReportsReasonOne)
{
    connectAndGreet();
    for (uint16_t sub = 1; sub <= 3; ++sub) {
        const Bytes body = numbered(sub, 2000);
        client.send(6, sub, body.data(), body.size());
    }
    ASSERT_TRUE(client.closeOrderly());
    ASSERT_TRUE(client.waitForEvent("disconnected 1"));
    EXPECT_EQ(client.getState(), NET_CLOSED);
    // Once closed, the state is NET_CLOSED, so a second orderly close is refused.
    EXPECT_FALSE(client.closeOrderly()); // only from NET_CONNECTED
    ASSERT_TRUE(server.waitForMessage(6, 3));
    const auto messages = server.received();
    // The greeting is at index 0, so the three queued messages are at indices 1..3. All were
    // flushed before the close reported reason 1.
    ASSERT_EQ(messages.size(), 4u);
    for (uint16_t sub = 1; sub <= 3; ++sub) {
        EXPECT_EQ(messages[sub].subCommand, sub);
        EXPECT_EQ(messages[sub].payload, numbered(sub, 2000));
    }
    ASSERT_TRUE(server.waitForSessionClosed(1));

    // The next connection starts a new key exchange.
    connectAndGreet();
    // The second connectAndGreet runs session 2, whose first packet again carries a key seed.
    EXPECT_EQ(server.received().back().session, 2);
    EXPECT_EQ(server.received().back().wireSize, kPacketHeaderSize + kKeySeedSize);
    EXPECT_TRUE(server.errors().empty());
}

// A request made while the connection closes would lose its answer on the
// closing connection: it goes out on a new one, which the pump opens.
TEST_F(Connection, RequestMadeDuringAnOrderlyCloseGoesOutOnANewConnection)
{
    server.on(2, 1, Behaviour().reply(2, 104, {4}));
    connectAndGreet();
    for (int round = 1; round <= 5; ++round) {
        // Round n closes session n and must see its request on session n+1; round 1 closes session
        // 1 and asks on session 2.
        ASSERT_TRUE(client.closeOrderly()) << round;
        client.sendRequest(2, 1);
        ASSERT_TRUE(client.pumpUntil([&] { return client.delivered().size() == size_t(round); })) << round;
        const auto asked = server.received(2, 1);
        ASSERT_EQ(asked.size(), size_t(round));
        EXPECT_EQ(asked.back().session, round + 1) << "never on the closing connection";
        // Waits for the new connection to be fully up so the next round closes a connected
        // session.
        ASSERT_TRUE(client.pumpUntil([&] { return client.getState() == NET_CONNECTED; }));
    }
    EXPECT_TRUE(server.errors().empty());
}

TEST_F(Connection, CloseUnlessAwaitingSparesAConnectionWhoseAnswerIsOnItsWay)
{
    connectAndGreet();
    client.sendRequest(2, 1);
    // The request pending on 2/1 keeps the connection open and stays recorded as the last request.
    // Naming another command closes it and clears the record (mainCommand 0), and 2/1 still
    // reaches the server.
    EXPECT_FALSE(client.closeOrderlyUnlessAwaiting({2, 1}));
    EXPECT_EQ(client.getState(), NET_CONNECTED);
    EXPECT_EQ(client.getLastRequest().subCommand, 1);
    EXPECT_TRUE(client.closeOrderlyUnlessAwaiting({2, 2}));
    EXPECT_EQ(client.getLastRequest().mainCommand, 0);
    ASSERT_TRUE(client.waitForEvent("disconnected 1"));
    EXPECT_TRUE(server.waitForMessage(2, 1));
}

TEST(BrokenConnection, QueuedMessagesGoOutWholeOnTheNextConnection)
{
    TestServer::Options options;
    // A 64 KiB socket buffer, set on the server, so most of the 150 maximum-size bodies below stay
    // in the client's send queue.
    options.socketBufferSize = 65536;
    TestServer server(options);
    TestClient client;
    client.setPort(server.port());
    // The server stops reading after the greeting, so the client's writes back up.
    server.on(1, 1, Behaviour().then([](ServerSession& session, const ReceivedMessage&) { session.stopReading(); }));
    ASSERT_TRUE(client.connect());
    client.send(1, 1);
    ASSERT_TRUE(server.waitForMessage(1, 1));

    // Far more than the socket buffers hold: most stay queued.
    constexpr uint32_t kCount = 150;
    for (uint32_t i = 0; i < kCount; ++i) {
        const Bytes body = numbered(i, kMaxPayloadSize);
        client.send(7, 1, body.data(), body.size());
    }
    server.closeClient();
    ASSERT_TRUE(server.waitForSessionClosed(1));
    ASSERT_NE(client.waitForDisconnect(), 0); // 2 from the read, or 4 from a write
    // What the kernels held is lost with the connection; what is still
    // queued must go out whole on the next one, under its own keys.
    const size_t queued = client.sendQueueSize();
    ASSERT_GT(queued, 0u);
    const size_t before = server.received(7, 1).size();

    ASSERT_TRUE(client.connect());
    // On failure, streams how many session-2 messages did arrive.
    ASSERT_TRUE(server.waitForMessage(7, 1, before + queued)) << server.received(7, 1).size() - before;
    std::vector<uint32_t> numbers;
    for (const ReceivedMessage& message : server.received(7, 1)) {
        if (message.session == 2) {
            ASSERT_EQ(message.payload, numbered(numberOf(message.payload), kMaxPayloadSize));
            numbers.push_back(numberOf(message.payload));
        }
    }
    ASSERT_EQ(numbers.size(), queued);
    for (size_t i = 0; i < queued; ++i) {
        // Session 2 must carry the last `queued` numbers in order. Example: with 150 sent and 100
        // still queued, numbers 50..149 arrive.
        EXPECT_EQ(numbers[i], kCount - queued + i);
    }
    // The first message on session 2 carries the new key seed in front of its full-size body.
    EXPECT_EQ(server.received(7, 1)[before].wireSize, kPacketHeaderSize + kKeySeedSize + kMaxPayloadSize);
    EXPECT_TRUE(server.errors().empty());
    // The last packet read by the server may still be the network thread's until its write returns.
    EXPECT_TRUE(client.pumpUntil([&] { return client.sendQueueSize() == 0; }));
}

// A peer may not make the client hold more than the queue limit: one that
// stops reading while it sends keep-alive probes, or one that sends faster
// than the pump takes, loses its connection as after any fault.
class BoundedQueues : public ::testing::Test {
protected:
    // Each queued packet costs its header, its body and kQueuedPacketCost against this limit.
    static constexpr size_t kLimit = 64 * 1024;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        client.setPort(server.port());
        client.setQueueLimit(kLimit);
        ASSERT_TRUE(client.connect());
        client.send(1, 1);
        // The greeting starts the key exchange before any test sends its batches.
        ASSERT_TRUE(server.waitForMessage(1, 1));
    }
    // Sends `count` messages in one go; true once the server has queued them
    // all, or the client has given up on the connection meanwhile.
    bool sendBatch(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload, int count)
    {
        // Held in a shared_ptr because the action is copied to the server's thread and fulfils the
        // promise there, after the replies have gone out.
        auto sent = std::make_shared<std::promise<void>>();
        std::future<void> done = sent->get_future();
        server.act([=](ServerSession& session) {
            for (int i = 0; i < count; ++i) session.reply(mainCommand, subCommand, payload);
            session.afterActions([sent] { sent->set_value(); });
        });
        // Polls in 10 ms steps until the batch is done, the client has disconnected or kWait runs
        // out; false only on a timeout.
        const auto end = std::chrono::steady_clock::now() + TestClient::kWait;
        while (std::chrono::steady_clock::now() < end) {
            if (done.wait_for(10ms) == std::future_status::ready || disconnected()) return true;
        }
        return false;
    }
    // Only "connected" is recorded until the connection ends, so a second event means it is over.
    bool disconnected() const { return client.events().size() > 1; }

    TestServer server{[] {
        TestServer::Options options;
        // Kernel buffers of 4096 bytes hold little, so nearly all backlog stays in the client's
        // own queues.
        options.socketBufferSize = 4096; // the kernels hold little of what is not read
        return options;
    }()};
    TestClient client;
};

TEST_F(BoundedQueues, ProbesThatAreNeverReadBackEndTheConnectionAtTheLimit)
{
    // Each probe the client receives is echoed, and with the server not reading, the echoes pile
    // up in the client's send queue.
    server.act([](ServerSession& session) { session.stopReading(); });
    // Far more probes than the limit and the kernels' buffers hold together.
    for (int batch = 0; batch < 200 && !disconnected(); ++batch) {
        ASSERT_TRUE(sendBatch(0, 1, {1, 2, 3, 4}, 1000));
        // The queue's cost may exceed the limit by at most 512 bytes at any check. Up to 200
        // batches of 1000 probes can be sent before the connection ends.
        ASSERT_LE(client.sendQueueSize() * (kPacketHeaderSize + 4 + NetDelegate::kQueuedPacketCost), kLimit + 512);
    }
    EXPECT_EQ(client.waitForDisconnect(), 4);
    EXPECT_EQ(text(client.lastProtocolError()), text(kErrorSendQueueFull));
    EXPECT_EQ(client.getState(), NET_IDLE);
    // The backlog is dropped with the connection, so the next connection starts with an empty send
    // queue.
    EXPECT_EQ(client.sendQueueSize(), 0u) << "the backlog goes with the connection";

    // The next connection starts clean.
    ASSERT_TRUE(client.connect());
    client.send(1, 2);
    EXPECT_TRUE(server.waitForMessage(1, 2));
}

TEST_F(BoundedQueues, AFloodThePumpCannotTakeEndsTheConnectionAndKeepsWhatCameBefore)
{
    const Bytes body(1000, 7);
    // The client never pumps, so up to 20 batches of 100 bodies of 1000 bytes each fill the
    // receive queue.
    for (int batch = 0; batch < 20 && !disconnected(); ++batch) {
        ASSERT_TRUE(sendBatch(3, 1, body, 100));
    }
    EXPECT_EQ(client.waitForDisconnect(), 4);
    EXPECT_EQ(text(client.lastProtocolError()), text(kErrorReceiveQueueFull));
    const size_t queued = client.receiveQueueSize();
    EXPECT_GT(queued, 0u);
    // Whatever stayed queued fits within the limit at its queued cost, and the pump still delivers
    // all of it.
    EXPECT_LE(queued * (kPacketHeaderSize + body.size() + NetDelegate::kQueuedPacketCost), kLimit);
    while (client.pump() > 0) {}
    EXPECT_EQ(client.delivered().size(), queued);
}

TEST(ConnectionAttempts, ConnectTimesOutAgainstAPortThatNeverAnswers)
{
    SilentPort silent;
    // If the port answers handshakes, there is no connection attempt to time out, so the test is
    // skipped.
    if (!silent.isSilent()) {
        GTEST_SKIP() << "the kernel answered every handshake";
    }
    TestClient client;
    client.setPort(silent.port());
    client.setConnectTimeout(0.5f);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.connect());
    // A second connect is refused while the first attempt is still running.
    EXPECT_FALSE(client.connect()); // still connecting
    ASSERT_TRUE(client.waitForEvent("timeout"));
    // Counted in passes of about 50 ms; the first comes at once.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
    EXPECT_EQ(client.getState(), NET_CLOSED);
    EXPECT_EQ(client.events(), std::vector<std::string>{"timeout"});
}

TEST(ConnectionAttempts, RefusedConnectionIsReportedOnThePumpingThread)
{
    ClosedPort closed;
    TestClient client;
    client.setPort(closed.port());
    client.connect();
    ASSERT_TRUE(client.pumpUntilEvent("failed 5"));
    EXPECT_EQ(client.getState(), NET_CONNECT_FAILED);
    // The failure is raised from the pump, so its callback runs on the test thread, not the
    // network thread.
    EXPECT_EQ(client.connectFailedThread(), std::this_thread::get_id());
}

TEST(ConnectionAttempts, UnresolvableHostIsReportedOnThePumpingThread)
{
    TestClient client;
    client.setServerAddress(NetDelegate::ServerAddress{"no-such-host.invalid", 1});
    // connect returns true at once; the failed lookup shows up only later, through the pump.
    EXPECT_TRUE(client.connect()); // the lookup runs on the network thread
    ASSERT_TRUE(client.pumpUntilEvent("failed 5"));
    EXPECT_EQ(client.events(), std::vector<std::string>{"failed 5"});
    EXPECT_EQ(client.getState(), NET_CONNECT_FAILED);
    EXPECT_EQ(client.connectFailedThread(), std::this_thread::get_id());
}

TEST(ConnectionAttempts, HostNameIsResolvedOnTheNetworkThread)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Runs only when the first result for localhost is IPv4 loopback, where the test server
    // listens.
    const bool loopbackFirst = getaddrinfo("localhost", nullptr, &hints, &found) == 0 && found &&
        found->ai_family == AF_INET &&
        reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    // getaddrinfo may fail and leave found null, so the list is freed only when one was returned.
    if (found) {
        freeaddrinfo(found);
    }
    if (!loopbackFirst) {
        GTEST_SKIP() << "localhost does not resolve to 127.0.0.1 first here";
    }
    TestServer server;
    TestClient client;
    client.setServerAddress(NetDelegate::ServerAddress{"localhost", server.port()});
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.waitForEvent("connected"));
    client.send(1, 1);
    EXPECT_TRUE(server.waitForMessage(1, 1));
}

TEST(ConnectionAttempts, RequestIsQueuedThroughAFailedConnectAndSentOnTheNextOne)
{
    ClosedPort closed;
    TestServer server;
    TestClient client;
    client.setPort(closed.port());
    client.sendRequest(1, 2, "ab", 2);
    EXPECT_EQ(client.getLastRequest().mainCommand, 1);
    EXPECT_EQ(client.getLastRequest().subCommand, 2);
    // The request waits in the send queue while no connection exists, and the failed connect
    // leaves it there.
    EXPECT_EQ(client.sendQueueSize(), 1u);
    ASSERT_TRUE(client.pumpUntilEvent("failed 5"));

    client.setPort(server.port());
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(server.waitForMessage(1, 2));
    EXPECT_EQ(server.received(1, 2)[0].payload, (Bytes{'a', 'b'}));
    // Clearing the last request resets its main command to 0.
    client.clearLastRequest();
    EXPECT_EQ(client.getLastRequest().mainCommand, 0);
}

} // namespace

namespace {

TEST(QueueFirst, AMessageQueuedFirstGoesAheadOfEverythingNotYetBegunAndCarriesTheSeed)
{
    TestServer server;
    TestClient client;
    client.setPort(server.port());
    // Queued while no connection is up, as a room request that reopens one.
    client.send(3, 1, Bytes{1}.data(), 1);
    client.send(3, 2, Bytes{2, 2}.data(), 2);
    // Queued last but sent first, it is also the first packet on the wire, so the key seed goes
    // with it: header plus seed plus 3 bytes.
    client.sendFirst(1, 1, Bytes{9, 9, 9}.data(), 3);
    EXPECT_EQ(client.sendQueueSize(), 3u);
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(server.waitForMessage(3, 2));
    // With nothing waiting in the queue, sendFirst behaves like send.
    client.sendFirst(1, 2, nullptr, 0); // nothing waits: it simply goes out
    ASSERT_TRUE(server.waitForMessage(1, 2));
    EXPECT_EQ(server.transcript(),
              (std::vector<std::string>{"C>S 1/1 (3)", "C>S 3/1 (1)", "C>S 3/2 (2)", "C>S 1/2 (0)"}));
    EXPECT_EQ(server.received(1, 1)[0].wireSize, kPacketHeaderSize + kKeySeedSize + 3);
    // A body above 65,280 bytes is dropped, as by send: the message after it
    // is the next the server reads.
    client.sendFirst(1, 3, Bytes(kMaxPayloadSize + 1).data(), kMaxPayloadSize + 1);
    client.send(1, 4);
    ASSERT_TRUE(server.waitForMessage(1, 4));
    EXPECT_EQ(server.transcript(),
              (std::vector<std::string>{"C>S 1/1 (3)", "C>S 3/1 (1)", "C>S 3/2 (2)", "C>S 1/2 (0)", "C>S 1/4 (0)"}));
    EXPECT_TRUE(server.errors().empty());
}

} // namespace

namespace {

// The socket on its own against a bare loopback listener: writable once
// connected and until its send buffer is full, readable only with data waiting.
TEST(SocketReadiness, WritableWhileTheSendBufferHasRoomReadableWithDataWaiting)
{
    // The readiness waits below take milliseconds, derived from the shared answer ceiling.
    const int ceilingMs = int(std::chrono::milliseconds(qptest::kAnswerCeiling).count());
    Socket none;
    // A socket that never connected reports neither writable nor readable.
    EXPECT_FALSE(none.isWritable());
    EXPECT_FALSE(none.isReadable());

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zero-filled address leaves port 0, so the kernel picks a free port; getsockname then
    // reads it back.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    Socket socket;
    socket.setAddress("127.0.0.1", ntohs(address.sin_port));
    ASSERT_TRUE(socket.connect());
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(socket.waitFor(Socket::kWritable, ceilingMs));
    EXPECT_TRUE(socket.isWritable());
    // Connected and empty: writable at once, readable only after the peer sends.
    EXPECT_FALSE(socket.isReadable());

    const uint8_t byte = 7;
    ASSERT_EQ(::send(peer, &byte, 1, MSG_NOSIGNAL), 1);
    ASSERT_TRUE(socket.waitFor(Socket::kReadable, ceilingMs));
    EXPECT_TRUE(socket.isReadable());

    // The peer reads nothing: sending until the socket would block fills
    // both buffers.
    const Bytes chunk(64 * 1024);
    // Stops at the first send that returns 0 or less, that is, once both buffers are full and the
    // call would block.
    while (socket.send(chunk.data(), chunk.size()) > 0) {}
    EXPECT_FALSE(socket.isWritable());

    socket.close();
    // After close the socket no longer reports writable, even though the buffers were full before.
    EXPECT_FALSE(socket.isWritable());
    ::close(peer);
    ::close(listener);
}

} // namespace
