/*
 * Reversibly transforms packets in place for one connection. scramble runs each byte from offset 4
 * through a table with a rolling index, fills in the header's kind, check code and size, then XORs
 * the same bytes word by word with a key chained from each scrambled word. descramble undoes the
 * two layers in reverse order and checks the check code. Index and key state carry over from
 * packet to packet, so each side must handle packets in the order they were made. reset zeroes
 * every key, index and count.
 */
#include "net/PacketScrambler.h"

#include "common/WireRead.h"
#include "net/PacketHeader.h"
#include "net/ScramblerConstants.h"

#include <sys/random.h>

#include <cassert>
#include <cstring>
#include <ctime>

namespace {

void storeWord(uint8_t* p, uint32_t word)
{
    std::memcpy(p, &word, 4);
}

// Mask of the low `bytes` bytes of a word (1..3).
uint32_t lowBytesMask(size_t bytes)
{
    // For bytes = 2 this shifts 1 by 16 and subtracts one, giving 0xFFFF. Callers pass only a tail
    // length of 1..3, never 4, which would shift by the full width.
    return (1u << (8 * bytes)) - 1u;
}

} // namespace

void PacketScrambler::scramble(std::vector<uint8_t>& packet)
{
    const size_t n = packet.size();
    assert(n >= kPacketHeaderSize && n <= kMaxPacketSize);
    uint8_t* bytes = packet.data();

    uint8_t sum = 0;
    uint8_t index = _sendIndex;
    // The sum is taken over the plain bytes, before substitution. Its negation becomes the check
    // code, so descramble's total, which starts from the code, ends at zero: bytes summing to 0x37
    // give code 0xC9, and 0xC9 + 0x37 wraps to 0.
    for (size_t i = 4; i < n; ++i) {
        const uint8_t plain = bytes[i];
        sum = uint8_t(sum + plain);
        bytes[i] = scrambler::kSendTable[uint8_t(plain + index)];
        index = uint8_t(index + scrambler::kIndexStep);
    }
    _sendIndex = index;

    PacketHeader header;
    std::memcpy(&header, bytes, sizeof header);
    header.kind = kPacketKind;
    header.checkCode = uint8_t(-sum);
    header.size = uint16_t(n);
    // Only the first four header bytes are written back. The command words at offsets 4..7 keep
    // their substituted form.
    std::memcpy(bytes, &header, 4);

    // The seed is chosen before the XOR pass, so this first packet is already keyed by it. The
    // receive key starts from the same seed.
    const bool firstPacket = _role == Role::Client && _sendCount == 0;
    if (firstPacket) {
        const uint32_t seed = makeSeed();
        _sendKey = seed;
        _receiveKey = seed;
    }
    const uint32_t seed = _sendKey;

    uint32_t key = _sendKey;
    size_t offset = 4;
    // The next key comes from the scrambled word, which descramble reads before XORing it, so both
    // sides chain the same values. For n = 11 only offset 4 is a whole word, which leaves 3 tail
    // bytes at offset 8.
    for (; offset + 4 <= n; offset += 4) {
        const uint32_t word = readAt<uint32_t>(bytes + offset) ^ key;
        storeWord(bytes + offset, word);
        key = scrambler::nextKey(word);
    }
    if (const size_t rest = n - offset) {
        // The zero padding is scrambled with the word but never sent.
        uint32_t word = 0;
        std::memcpy(&word, bytes + offset, rest);
        word ^= key;
        std::memcpy(bytes + offset, &word, rest);
        key = scrambler::nextKey(word);
    }
    _sendKey = key;

    if (firstPacket) {
        uint8_t seedBytes[kKeySeedSize];
        std::memcpy(seedBytes, &seed, sizeof seedBytes);
        // The seed goes in plain after the header, outside both layers. The size grows by four,
        // but the check code still covers only the original bytes.
        packet.insert(packet.begin() + kPacketHeaderSize, seedBytes, seedBytes + sizeof seedBytes);
        header.size = uint16_t(n + kKeySeedSize);
        std::memcpy(packet.data() + offsetof(PacketHeader, size), &header.size, sizeof header.size);
    }
    ++_sendCount;
}

bool PacketScrambler::descramble(uint8_t* packet, size_t size)
{
    if (size < kPacketHeaderSize) {
        return false;
    }
    uint32_t key = _receiveKey;
    size_t offset = 4;
    for (; offset + 4 <= size; offset += 4) {
        const uint32_t word = readAt<uint32_t>(packet + offset);
        storeWord(packet + offset, word ^ key);
        key = scrambler::nextKey(word);
    }
    if (const size_t rest = size - offset) {
        // The sender's zero padding arrived as the key's upper bytes.
        uint32_t word = 0;
        std::memcpy(&word, packet + offset, rest);
        // Rebuilds the sender's whole scrambled word, whose unsent upper bytes were zero XOR key,
        // so nextKey gets the same input it got in scramble.
        word = (word & lowBytesMask(rest)) | (key & ~lowBytesMask(rest));
        const uint32_t plain = word ^ key;
        std::memcpy(packet + offset, &plain, rest);
        key = scrambler::nextKey(word);
    }
    _receiveKey = key;

    // A false return still leaves the bytes descrambled and the key, index and count advanced.
    uint8_t sum = packet[offsetof(PacketHeader, checkCode)];
    uint8_t index = _receiveIndex;
    for (size_t i = 4; i < size; ++i) {
        const uint8_t plain = uint8_t(scrambler::kReceiveTable[packet[i]] - index);
        packet[i] = plain;
        sum = uint8_t(sum + plain);
        index = uint8_t(index + scrambler::kIndexStep);
    }
    _receiveIndex = index;
    ++_receiveCount;
    return sum == 0;
}

void PacketScrambler::adoptSeed(uint32_t seed)
{
    _sendKey = seed;
    _receiveKey = seed;
}

void PacketScrambler::reset()
{
    _sendIndex = 0;
    _receiveIndex = 0;
    _sendKey = 0;
    _receiveKey = 0;
    _sendCount = 0;
    _receiveCount = 0;
}

uint32_t PacketScrambler::makeSeed()
{
    uint16_t random = 0;
    // getrandom on a 2-byte request does not fail once the pool is ready; a
    // zero start still gets mixed with the clock below.
    if (getrandom(&random, sizeof random, 0) != ssize_t(sizeof random)) {
        random = 0;
    }
    timespec first{};
    timespec second{};
    clock_gettime(CLOCK_MONOTONIC, &first);
    clock_gettime(CLOCK_MONOTONIC, &second);
    const uint32_t ticks = uint32_t(first.tv_nsec) * uint32_t(second.tv_sec * 1000 + second.tv_nsec / 1000000 + 1);
    const uint16_t mixed = uint16_t(random ^ uint16_t(ticks));
    // Only these 16 bits differ from seed to seed. The upper half comes from a fixed pattern, and
    // then the final mask is applied to all 32 bits.
    const uint32_t lower = (uint32_t(mixed) * scrambler::kKeyMultiplier + scrambler::kKeyAddend) >> 16;
    return ((uint32_t(scrambler::kSeedPattern) << 16) | lower) ^ scrambler::kKeyMask;
}
