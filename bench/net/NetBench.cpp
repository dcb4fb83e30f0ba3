// Scrambler speed and scrambled 1 KB round trips over loopback.
//
//   Scramble/Descramble: MB/s of the scrambler alone.
//   LoopbackEcho: the client sends 1 KB messages, the test server echoes each,
//   the pump hands them back; items/s = messages per second one way.

#include "net/NetDelegate.h"
#include "net/PacketHeader.h"
#include "net/PacketScrambler.h"
#include "tests/server/TestServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> plainPacket(size_t body)
{
    std::vector<uint8_t> packet(kPacketHeaderSize + body);
    const PacketHeader header{0, 0, 0, 3, 4};
    std::memcpy(packet.data(), &header, sizeof header);
    for (size_t i = 0; i < body; ++i) {
        packet[kPacketHeaderSize + i] = uint8_t(i * 13);
    }
    return packet;
}

// Each pass copies the plain packet back before scrambling, so the copy is timed too. The scramble
// before the loop keeps the first packet, which carries the seed, out of the timed passes.
void Scramble(benchmark::State& state)
{
    const std::vector<uint8_t> plain = plainPacket(size_t(state.range(0)));
    PacketScrambler scrambler;
    std::vector<uint8_t> wire = plain;
    scrambler.scramble(wire); // the first packet carries the seed
    for (auto _ : state) {
        wire = plain;
        scrambler.scramble(wire);
        benchmark::DoNotOptimize(wire.data());
    }
    // The bytes counted include the header as well as the body.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(Scramble)->Arg(1024)->Arg(kMaxPayloadSize)->Repetitions(5)->ReportAggregatesOnly(true);

// The scrambler gets a seed directly instead of from a first packet, as in Scramble.
void Descramble(benchmark::State& state)
{
    std::vector<uint8_t> wire = plainPacket(size_t(state.range(0)));
    PacketScrambler scrambler(PacketScrambler::Role::Server);
    scrambler.adoptSeed(0x12345678);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scrambler.descramble(wire.data(), wire.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
}
BENCHMARK(Descramble)->Arg(1024)->Arg(kMaxPayloadSize)->Repetitions(5)->ReportAggregatesOnly(true);

// Counts every message handed back. The destructor stops the network thread while the counter
// still exists.
class CountingClient : public NetDelegate {
public:
    ~CountingClient() override { stopNetworkThread(); }
    std::atomic<size_t> received{0};

protected:
    void onMessage(uint32_t, const uint8_t*, uint16_t) override { ++received; }
};

void LoopbackEcho(benchmark::State& state)
{
    // Each timed pass sends 1000 echoes. The expected count keeps growing across passes because
    // the received count is never reset. For example, after the third pass the loop waits for
    // 3000.
    constexpr size_t kBatch = 1000;
    TestServer::Options options;
    options.record = false;
    TestServer server(options);
    server.on(9, 1, Behaviour().echo());
    CountingClient client;
    client.setServerAddress(NetDelegate::ServerAddress{TestServer::kHost, server.port()});
    if (!client.connect()) {
        state.SkipWithError("connect failed");
        return;
    }
    const std::vector<uint8_t> body(1024, 0x5a);
    size_t expected = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < kBatch; ++i) {
            client.send(9, 1, body.data(), body.size());
        }
        expected += kBatch;
        // A 30 s limit per batch turns a stalled server into an error instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.received < expected) {
            // Messages reach onMessage only through this pump. The loop yields only when the queue
            // is empty, so the network thread can fill it.
            client.dispatchMessages(0.f);
            if (client.receiveQueueSize() == 0) {
                std::this_thread::yield();
            }
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("echoes stopped coming");
                return;
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBatch));
}
// Real time is used because most of the waiting happens on other threads.
BENCHMARK(LoopbackEcho)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
