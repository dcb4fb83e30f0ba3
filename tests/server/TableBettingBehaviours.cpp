/*
 * Builds the byte layouts of the spectator-betting frames for tests, and installs a handler that
 * acts as the server's books for one table. putStakeFields lays out the nickname, stage, option
 * and amount record that both the stake list and the single new-stake frame use. takeStakes shares
 * one Books through a shared_ptr with its 200/40 handler. For each valid request the handler looks
 * up the bettor's nickname and adds the stake to that stage's totals under the books' mutex. It
 * then broadcasts the resulting 146 to every connection.
 */
#include "tests/server/TableBettingBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace TableBettingBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

void putBettingName(Bytes& bytes, const std::u16string& name)
{
    // Always writes exactly 11 UTF-16 units (22 bytes). Shorter names are padded with zeros and
    // longer ones are cut at 11, so an 11-unit name carries no terminating zero.
    for (size_t i = 0; i < 11; ++i) putU16(bytes, i < name.size() ? uint16_t(name[i]) : 0);
}

uint32_t bettingWord(const Bytes& bytes, size_t offset, size_t width)
{
    uint32_t value = 0;
    // Reads `width` bytes little-endian from `offset`, and bytes past the end count as zero, so a
    // short buffer gives a partial value. For example, bytes 0x10 0x27 0x00 0x00 at offset 8 give
    // 10000.
    for (size_t i = 0; i < width && offset + i < bytes.size(); ++i) value |= uint32_t(bytes[offset + i]) << (8 * i);
    return value;
}

void putStakeFields(Bytes& bytes, const Stake& stake)
{
    putBettingName(bytes, stake.nickname);
    bytes.push_back(stake.stage);
    bytes.push_back(stake.option);
    // A negative amount goes out as its two's-complement bit pattern.
    putU32(bytes, uint32_t(stake.amount));
}

} // namespace

Bytes stageMessage(uint16_t table)
{
    Bytes bytes;
    putU16(bytes, table);
    return bytes;
}

Bytes stakeList(uint16_t table, const std::vector<Stake>& stakes)
{
    Bytes bytes;
    putU16(bytes, table);
    for (const Stake& stake : stakes) putStakeFields(bytes, stake);
    return bytes;
}

Bytes newStake(uint16_t table, uint32_t bettor, const Stake& stake, const int32_t totals[3])
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, bettor);
    putStakeFields(bytes, stake);
    for (int k = 0; k < 3; ++k) putU32(bytes, uint32_t(totals[k]));
    return bytes;
}

Bytes betResult(uint16_t table, uint8_t stage, uint32_t stake, int32_t amount, uint8_t result)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.push_back(stage);
    putU32(bytes, stake);
    putU32(bytes, uint32_t(amount));
    bytes.push_back(result);
    return bytes;
}

Bytes Books::add(uint32_t bettor, const Stake& stake)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only the low bit of the stage picks one of the two total rows, and the option is taken
    // modulo 3, so any byte values land inside the array. Stage 3 with option 4 adds to
    // totals[1][1].
    const int stage = stake.stage & 1;
    totals[stage][stake.option % 3] += stake.amount;
    // The frame carries that stage's running totals including this stake, and it is built while
    // the lock is still held.
    return newStake(table, bettor, stake, totals[stage]);
}

std::shared_ptr<Books> takeStakes(TestServer& server, uint16_t table, std::map<uint32_t, std::u16string> nicknames)
{
    auto books = std::make_shared<Books>();
    books->table = table;
    books->nicknames = std::move(nicknames);
    // The handler keeps only a pointer to the server, so the server must outlive the handler.
    TestServer* everyone = &server;
    server.on(200, 40, Behaviour().then([books, everyone](ServerSession&, const ReceivedMessage& message) {
        // Anything other than exactly 12 bytes, {table, u32 user, stage, option, i32 amount}, is
        // dropped without a reply. The leading table id is not compared with books->table.
        if (message.payload.size() != 12) return;
        const uint32_t bettor = bettingWord(message.payload, 2, 4);
        Stake stake;
        {
            std::lock_guard<std::mutex> lock(books->mutex);
            const auto known = books->nicknames.find(bettor);
            // An unknown bettor gets an empty nickname, which goes out as 11 zero units.
            if (known != books->nicknames.end()) stake.nickname = known->second;
        }
        stake.stage = message.payload[6];
        stake.option = message.payload[7];
        stake.amount = int32_t(bettingWord(message.payload, 8, 4));
        // The 146 goes to every connection, the requesting one included.
        everyone->sendToAll(200, 146, books->add(bettor, stake));
    }));
    return books;
}

} // namespace TableBettingBehaviours
