#include "net/PacketScrambler.h"
#include "net/PacketHeader.h"
#include "net/ScramblerConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Packet = std::vector<uint8_t>;

Packet plainPacket(uint16_t mainCommand, uint16_t subCommand, size_t bodySize, uint8_t fill = 0)
{
    Packet packet(kPacketHeaderSize + bodySize);
    const PacketHeader header{0, 0, 0, mainCommand, subCommand};
    std::memcpy(packet.data(), &header, sizeof header);
    for (size_t i = 0; i < bodySize; ++i) {
        packet[kPacketHeaderSize + i] = uint8_t(fill + i * 7);
    }
    return packet;
}

uint16_t sizeField(const Packet& packet)
{
    PacketHeader header;
    std::memcpy(&header, packet.data(), sizeof header);
    return header.size;
}

// The server side of a client's first packet: take the seed out, adopt it.
uint32_t takeSeed(Packet& wire, PacketScrambler& server)
{
    uint32_t seed;
    std::memcpy(&seed, wire.data() + kPacketHeaderSize, sizeof seed);
    wire.erase(wire.begin() + kPacketHeaderSize, wire.begin() + kPacketHeaderSize + kKeySeedSize);
    server.adoptSeed(seed);
    return seed;
}

struct Pair {
    PacketScrambler client{PacketScrambler::Role::Client};
    PacketScrambler server{PacketScrambler::Role::Server};
};

class RoundTrip : public ::testing::TestWithParam<size_t> {};

TEST_P(RoundTrip, BothDirectionsRestoreThePacketAndKeepKeysInStep)
{
    const size_t body = GetParam();
    const size_t n = kPacketHeaderSize + body;
    Pair pair;

    // First client packet: 4 bytes longer, seed in clear at offset 8.
    const Packet first = plainPacket(1, 2, body, 3);
    Packet wire = first;
    pair.client.scramble(wire);
    ASSERT_EQ(wire.size(), n + kKeySeedSize);
    EXPECT_EQ(sizeField(wire), n + kKeySeedSize);
    EXPECT_EQ(wire[0], kPacketKind);
    const uint32_t seed = takeSeed(wire, pair.server);
    EXPECT_EQ(uint16_t((seed ^ 0x7E3B19C5u) >> 16), 0x5B2D);
    ASSERT_TRUE(pair.server.descramble(wire.data(), wire.size()));
    EXPECT_TRUE(std::equal(first.begin() + 4, first.end(), wire.begin() + 4));
    // Padding reconstructed from the key: both ends agree on the next key.
    EXPECT_EQ(pair.server.receiveKey(), pair.client.sendKey());
    EXPECT_EQ(pair.server.receiveIndex(), pair.client.sendIndex());

    // Second client packet: no seed.
    const Packet second = plainPacket(3, 4, body, 9);
    wire = second;
    pair.client.scramble(wire);
    ASSERT_EQ(wire.size(), n);
    ASSERT_TRUE(pair.server.descramble(wire.data(), wire.size()));
    EXPECT_TRUE(std::equal(second.begin() + 4, second.end(), wire.begin() + 4));

    // Server to client, on the key stream the seed started.
    const Packet answer = plainPacket(5, 6, body, 1);
    wire = answer;
    pair.server.scramble(wire);
    ASSERT_EQ(wire.size(), n);
    ASSERT_TRUE(pair.client.descramble(wire.data(), wire.size()));
    EXPECT_TRUE(std::equal(answer.begin() + 4, answer.end(), wire.begin() + 4));
    EXPECT_EQ(pair.client.receiveKey(), pair.server.sendKey());
}

INSTANTIATE_TEST_SUITE_P(BodySizes, RoundTrip, ::testing::Values(0, 1, 2, 3, 4, 5, 1024, 65279, kMaxPayloadSize));

TEST(PacketScrambler, HeaderOnlyPacketIsOneWordWithTheCommandsCheckCode)
{
    Pair pair;
    Packet wire = plainPacket(0x0102, 0x0304, 0);
    pair.client.scramble(wire);
    EXPECT_EQ(wire[1], uint8_t(-(0x02 + 0x01 + 0x04 + 0x03)));
    takeSeed(wire, pair.server);
    ASSERT_EQ(wire.size(), kPacketHeaderSize);
    uint32_t word;
    std::memcpy(&word, wire.data() + 4, 4);
    // One word: the key that follows is G of that word as it travelled.
    EXPECT_EQ(pair.client.sendKey(), scrambler::nextKey(word));
    ASSERT_TRUE(pair.server.descramble(wire.data(), wire.size()));
    EXPECT_EQ(pair.server.receiveKey(), pair.client.sendKey());
}

TEST(PacketScrambler, AnyFlippedBitIsRejected)
{
    // The check code is an 8-bit sum. A flipped bit also changes the key
    // stream of the words after it, so for a given seed about one flip in
    // 256 sums to the same code by chance; a flip must be caught under at
    // least one of three fresh seeds (a miss under all three: ~1 in 16 million).
    const size_t body = 9; // n = 17: a padded last word
    for (size_t byte = 4; byte < kPacketHeaderSize + body; ++byte) {
        for (int bit = 0; bit < 8; bit += 3) {
            bool rejected = false;
            for (int attempt = 0; attempt < 3 && !rejected; ++attempt) {
                Pair pair;
                Packet wire = plainPacket(1, 1, body);
                pair.client.scramble(wire);
                takeSeed(wire, pair.server);
                wire[byte] ^= uint8_t(1 << bit);
                rejected = !pair.server.descramble(wire.data(), wire.size());
            }
            EXPECT_TRUE(rejected) << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(PacketScrambler, LongMixedExchangeStaysInStep)
{
    Pair pair;
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        const size_t body = random() % 300;
        const bool fromClient = i == 0 || random() % 2 == 0;
        PacketScrambler& sender = fromClient ? pair.client : pair.server;
        PacketScrambler& receiver = fromClient ? pair.server : pair.client;
        const Packet plain = plainPacket(uint16_t(i), uint16_t(i * 3), body, uint8_t(i));
        Packet wire = plain;
        sender.scramble(wire);
        if (i == 0) {
            takeSeed(wire, pair.server);
        }
        ASSERT_EQ(wire.size(), plain.size()) << "packet " << i;
        ASSERT_TRUE(receiver.descramble(wire.data(), wire.size())) << "packet " << i;
        ASSERT_TRUE(std::equal(plain.begin() + 4, plain.end(), wire.begin() + 4)) << "packet " << i;
    }
}

TEST(PacketScrambler, ResetClearsTheStateAndTheNextPacketCarriesANewSeed)
{
    PacketScrambler client;
    Packet wire = plainPacket(1, 1, 10);
    client.scramble(wire);
    wire = plainPacket(1, 1, 10);
    client.scramble(wire);
    ASSERT_EQ(client.sendPacketCount(), 2u);

    client.reset();
    EXPECT_EQ(client.sendIndex(), 0);
    EXPECT_EQ(client.receiveIndex(), 0);
    EXPECT_EQ(client.sendKey(), 0u);
    EXPECT_EQ(client.receiveKey(), 0u);
    EXPECT_EQ(client.sendPacketCount(), 0u);
    EXPECT_EQ(client.receivePacketCount(), 0u);

    wire = plainPacket(1, 1, 10);
    client.scramble(wire);
    EXPECT_EQ(wire.size(), kPacketHeaderSize + 10 + kKeySeedSize);
}

TEST(PacketScrambler, SeedsComeFromTheRandomSource)
{
    std::vector<uint32_t> seeds;
    for (int i = 0; i < 8; ++i) {
        seeds.push_back(PacketScrambler::makeSeed());
        EXPECT_EQ(uint16_t((seeds.back() ^ 0x7E3B19C5u) >> 16), 0x5B2D);
    }
    EXPECT_FALSE(std::all_of(seeds.begin(), seeds.end(), [&](uint32_t seed) { return seed == seeds[0]; }));
}

} // namespace
