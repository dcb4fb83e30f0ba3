// Feeds arbitrary bytes to the receive path: header checks, splitting and
// descrambling, in reads of fuzzer-chosen sizes.

#include "net/NetDelegate.h"
#include "net/PacketHeader.h"
#include "net/PacketScrambler.h"
#include "net/ReceiveBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Reads the first four bytes as the seed the client-role scrambler adopts and the fifth as the
// read size, then appends the rest to the receive buffer read by read, taking and descrambling
// each complete packet after every read. A buffer error, a full buffer or a failed descramble ends
// the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) {
        return 0;
    }
    uint32_t seed;
    std::memcpy(&seed, data, sizeof seed);
    const size_t readSize = 1 + data[4] * 61u; // 1 .. 15,556 bytes per read
    data += 5;
    size -= 5;

    PacketScrambler scrambler(PacketScrambler::Role::Client);
    scrambler.adoptSeed(seed);
    static ReceiveBuffer buffer(NetDelegate::kReceiveBufferSize, kMaxPacketSize);
    // The buffer is static and outlives each run, so leftover bytes must be dropped first.
    buffer.clear();
    static std::vector<uint8_t> packet;
    while (size > 0) {
        const size_t chunk = std::min<size_t>({size, readSize, buffer.freeSpace()});
        if (chunk == 0 || !buffer.append(data, chunk)) {
            return 0;
        }
        data += chunk;
        size -= chunk;
        for (;;) {
            const ReceiveBuffer::Take take = buffer.takePacket(packet);
            if (take == ReceiveBuffer::Take::Error) {
                return 0; // the connection would end here
            }
            if (take != ReceiveBuffer::Take::Packet) {
                break;
            }
            if (packet.size() < kPacketHeaderSize || packet.size() > kMaxPacketSize) {
                // Any packet outside header-to-maximum size becomes a crash the fuzzer reports.
                __builtin_trap();
            }
            if (!scrambler.descramble(packet.data(), packet.size())) {
                return 0;
            }
        }
    }
    return 0;
}
