/*
 * Plays the game server's side of a table for tests. Builders lay out each table message, a size
 * catalogue lets a test make payloads a few bytes off, and three helpers install handlers on a
 * TestServer. seatClient and playGame keep state in a shared_ptr captured by every lambda they
 * register. Each handler takes that state's mutex before reading or writing it. playGame returns
 * its TableGame so the test can inspect the recorded moves. ruleBlock's 111 bytes are embedded
 * whole in gameStart, ruleOptions and gameScene, so that block fixes the offsets of everything
 * after it.
 */
#include "tests/server/TableBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace TableBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

uint16_t wordOf(const Bytes& bytes, size_t offset)
{
    // Reads a little-endian u16. When fewer than two bytes remain it returns 0xFFFF; for example,
    // offset 0 of a 1-byte payload reads as no table.
    return offset + 1 < bytes.size() ? uint16_t(bytes[offset] | bytes[offset + 1] << 8) : 0xFFFF;
}

// One catalogue entry: a message class and sub with its exact payload size, table id included.
struct ExactSize {
    uint16_t cls;
    uint16_t sub;
    uint16_t size;
};

// The table catalogue's exact sizes (payload with the table id).
const ExactSize kExactSizes[] = {
    {200, 11, 69},  {200, 24, 82},   {200, 100, 117}, {200, 101, 22}, {200, 102, 24}, {200, 103, 25},  {200, 105, 22},
    {200, 106, 21}, {200, 107, 5},   {200, 111, 15},  {200, 113, 3},  {200, 114, 20}, {200, 117, 18},  {200, 118, 115},
    {200, 122, 4},  {200, 123, 113}, {200, 124, 18},  {200, 125, 16}, {200, 140, 2},  {200, 141, 2},   {200, 142, 2},
    {200, 143, 2},  {200, 144, 2},   {200, 146, 46},  {100, 12, 164}, {100, 100, 4},  {100, 101, 113}, {100, 103, 3},
    {100, 130, 12}, {100, 131, 10},  {100, 132, 12},  {100, 133, 10}, {100, 134, 10},
};

// What the server knows of the one client's seat.
struct SeatState {
    // Each seat handler takes this lock before changing fields, so every 3/104 reflects one
    // complete update.
    std::mutex mutex;
    UserStatusFields fields;
};

} // namespace

Bytes tablePayload(uint16_t table, size_t size)
{
    // The payload is zero-filled and the table id goes in little-endian. For example, table 0x0102
    // with size 4 gives {02, 01, 00, 00}. Size 1 keeps only the low byte and size 0 is empty.
    Bytes bytes(size, 0);
    if (size >= 1) bytes[0] = uint8_t(table);
    if (size >= 2) bytes[1] = uint8_t(table >> 8);
    return bytes;
}

Bytes wrapped(uint16_t cls, uint16_t sub, const Bytes& payload)
{
    Bytes bytes;
    // The class and sub form a 4-byte prefix in front of the unchanged payload.
    putU16(bytes, cls);
    putU16(bytes, sub);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

Bytes userStatus(const UserStatusFields& f)
{
    Bytes bytes;
    // 4 + 1 + 2 + 2 + 10 + 10 + 1 + 1 + 4 = 35 bytes.
    putU32(bytes, f.userId);
    bytes.push_back(3);
    putU16(bytes, f.table);
    putU16(bytes, f.chair);
    for (uint16_t table : f.watchedTables) putU16(bytes, table);
    for (uint16_t chair : f.watchedChairs) putU16(bytes, chair);
    bytes.push_back(f.status);
    bytes.push_back(f.watchAction);
    putU32(bytes, 0);
    return bytes;
}

Bytes ruleBlock(uint8_t mode, uint8_t rule)
{
    // The mode is at offset 80 and the rule at 81. The seven words below start at 84, so offset 94
    // holds the sixth one (0), which playGame reads as the client's chair.
    Bytes bytes(80, 0); // no name
    bytes.push_back(mode);
    bytes.push_back(rule);
    bytes.push_back(2); // increment timing
    bytes.push_back(0); // first mover drawn by lot
    for (uint16_t value : {30, 5, 10, 30, 0, 0, 1}) putU16(bytes, value);
    bytes.push_back(0); // no wager
    // 80 + 4 + 14 + 1 + 2 + 4 + 2 + 4 = 111 bytes.
    putU16(bytes, 0xFFFF);
    putU32(bytes, 0);
    putU16(bytes, 0);
    putU32(bytes, 0);
    return bytes;
}

Bytes gameStatus(uint16_t table, uint8_t state, uint8_t lookOn)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.push_back(state);
    bytes.push_back(lookOn);
    return bytes;
}

Bytes ruleOptions(uint16_t table, const Bytes& block)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

size_t exactSize(uint16_t cls, uint16_t sub)
{
    // A linear scan that returns the first matching entry's size.
    for (const ExactSize& entry : kExactSizes)
        if (entry.cls == cls && entry.sub == sub) return entry.size;
    return 0;
}

Bytes misfit(uint16_t cls, uint16_t sub, uint16_t table, int delta)
{
    // long lets delta go below zero. For 200/101, 22 - 1 gives 21 bytes. A pair not in the
    // catalogue starts from 0, and any non-positive result yields an empty payload.
    const long size = long(exactSize(cls, sub)) + delta;
    return tablePayload(table, size > 0 ? size_t(size) : 0);
}

void seatClient(TestServer& server, uint32_t userId)
{
    // One fresh state is shared by the four handlers registered below, so each reply sees the
    // changes the earlier requests made.
    auto state = std::make_shared<SeatState>();
    state->fields.userId = userId;
    auto answer = [state](uint16_t sub) {
        return Behaviour().then([state, sub](ServerSession& session, const ReceivedMessage& message) {
            // A request too short to carry a table or chair reads that field as 0xFFFF.
            const uint16_t table = wordOf(message.payload, 0);
            const uint16_t chair = wordOf(message.payload, 2);
            std::lock_guard<std::mutex> lock(state->mutex);
            UserStatusFields& f = state->fields;
            switch (sub) {
            case 4: // sit down
                f.table = table;
                f.chair = chair;
                f.status = 2;
                f.watchAction = 0;
                break;
            case 2: // watch
                // The watched table takes the first free slot. With all five taken nothing is
                // recorded, yet the watch action still becomes 6. Watching the same table twice
                // uses two slots.
                for (int slot = 0; slot < 5; ++slot) {
                    if (f.watchedTables[slot] != 0xFFFF) continue;
                    f.watchedTables[slot] = table;
                    f.watchedChairs[slot] = chair;
                    break;
                }
                f.watchAction = 6;
                break;
            case 5: // stand up
                f.table = 0xFFFF;
                f.chair = 0xFFFF;
                f.status = 1;
                f.watchAction = 0;
                break;
            case 3: // stop watching
                // Every slot holding that table is cleared, not only the first.
                for (int slot = 0; slot < 5; ++slot) {
                    if (f.watchedTables[slot] != table) continue;
                    f.watchedTables[slot] = 0xFFFF;
                    f.watchedChairs[slot] = 0xFFFF;
                }
                f.watchAction = 7;
                break;
            }
            // Every request, whatever its sub, is answered with the whole state after the change.
            session.reply(3, 104, userStatus(f));
        });
    };
    // Each sub gets its own handler, with the sub captured for the switch.
    for (uint16_t sub : {4, 2, 5, 3}) server.on(3, sub, answer(sub));
}

void acceptGameOption(TestServer& server, const Bytes& block)
{
    server.on(100, 1, Behaviour().then([block](ServerSession& session, const ReceivedMessage& message) {
        // Both replies use the table from the announcing payload, and the status goes out before
        // the options.
        const uint16_t table = wordOf(message.payload, 0);
        session.reply(100, 100, gameStatus(table, 4, 1));
        session.reply(100, 101, ruleOptions(table, block));
    }));
}

Bytes gameStart(uint16_t table, const Bytes& block, uint16_t series0, uint16_t series1)
{
    Bytes bytes;
    // 2 + 2 + 2 + 111 = 117 bytes, the catalogue's size for 200/100.
    putU16(bytes, table);
    putU16(bytes, series0);
    putU16(bytes, series1);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

Bytes moveMade(uint16_t table, const MoveFields& move)
{
    // 2 + 2 + 2 + 8 + 4 + 4 = 22 bytes, matching 200/101 in the catalogue.
    Bytes bytes;
    putU16(bytes, table);
    putU16(bytes, move.moved);
    putU16(bytes, move.next);
    putU32(bytes, move.clocks[0]);
    putU32(bytes, move.clocks[1]);
    putU16(bytes, move.byoyomiMoves[0]);
    putU16(bytes, move.byoyomiMoves[1]);
    for (uint8_t value : {move.x, move.y, move.colour, move.number}) bytes.push_back(value);
    return bytes;
}

Bytes clockUpdate(uint16_t table, uint32_t clock0, uint32_t clock1, uint32_t move0, uint32_t move1)
{
    Bytes bytes;
    // 2 + 16 = 18 bytes, matching 200/124.
    putU16(bytes, table);
    for (uint32_t value : {clock0, clock1, move0, move1}) putU32(bytes, value);
    return bytes;
}

Bytes byoyomiStarted(uint16_t table, uint32_t clock0, uint32_t clock1, uint16_t moves0, uint16_t moves1, uint8_t phase0,
                     uint8_t phase1)
{
    Bytes bytes;
    // 2 + 8 + 4 + 2 = 16 bytes, matching 200/125.
    putU16(bytes, table);
    putU32(bytes, clock0);
    putU32(bytes, clock1);
    putU16(bytes, moves0);
    putU16(bytes, moves1);
    bytes.push_back(phase0);
    bytes.push_back(phase1);
    return bytes;
}

Bytes moveList(uint16_t table, const std::vector<std::array<uint8_t, 3>>& records)
{
    Bytes bytes;
    putU16(bytes, table);
    // The table id is followed by 3 bytes per record, so n moves give 2 + 3n bytes.
    for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

Bytes gameScene(uint16_t table, const Bytes& block, const std::vector<std::array<uint8_t, 2>>& offers)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.insert(bytes.end(), block.begin(), block.end());
    putU16(bytes, 0); // black side
    for (uint32_t clock : {300000u, 240000u, 30000u, 20000u}) putU32(bytes, clock);
    bytes.insert(bytes.end(), {1, 1}); // time phases
    for (int i = 0; i < 4; ++i) putU16(bytes, 0); // byo-yomi moves left, pending requests
    bytes.insert(bytes.end(), {0, 0, 0, 0}); // opening states, may swap
    // The offer count is written here, mid-scene, while the offer pairs themselves go at the very
    // end. Both come from one vector, so they always agree.
    bytes.push_back(uint8_t(offers.size()));
    bytes.insert(bytes.end(), {0, 0}); // announced, undo move
    putU16(bytes, 0); // turn chair
    bytes.insert(bytes.end(), {1, 1, 0}); // running, swapped at the first point
    bytes.insert(bytes.end(), {9, 9, 9, 9, 9, 9});
    putU16(bytes, 0);
    putU16(bytes, 0);
    bytes.push_back(4); // betting stage
    for (const char16_t* name : {u"黑方", u"白方", u"", u""}) {
        Bytes field(22, 0);
        // Each seat name is written as little-endian UTF-16 units in a zero-padded 22-byte field.
        // The two empty names stay all zeros.
        for (size_t i = 0; name[i]; ++i) {
            field[2 * i] = uint8_t(name[i]);
            field[2 * i + 1] = uint8_t(name[i] >> 8);
        }
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    bytes.insert(bytes.end(), {2, 3, 0, 0, 4}); // dans, no result
    // The 80-byte table name holds just "T" followed by zeros.
    Bytes name(80, 0);
    name[0] = 'T';
    bytes.insert(bytes.end(), name.begin(), name.end());
    for (const auto& offer : offers) bytes.insert(bytes.end(), offer.begin(), offer.end());
    return bytes;
}

Bytes gameEnd(uint16_t table, const GameEndFields& fields)
{
    Bytes bytes;
    // 2 + 2 + 16 + 16 + 16 + 16 + 32 + 1 + 8 + 1 + 1 + 4 = 115 bytes, the catalogue size for
    // 200/118.
    putU16(bytes, table);
    putU16(bytes, fields.winner);
    for (uint32_t clock : {fields.clocks[0], fields.clocks[1], 0u, 0u}) putU32(bytes, clock);
    for (int32_t value : fields.trophies) putU32(bytes, uint32_t(value));
    for (int i = 0; i < 4; ++i) putU32(bytes, 0); // arena
    for (int32_t value : fields.silver) putU32(bytes, uint32_t(value));
    for (int i = 0; i < 8; ++i) putU32(bytes, 0); // honour, match reward
    bytes.push_back(0); // match kind
    for (uint16_t card : fields.cards) putU16(bytes, card);
    bytes.push_back(fields.reason);
    bytes.push_back(fields.stakeOutcome);
    putU16(bytes, fields.scores[0]);
    putU16(bytes, fields.scores[1]);
    return bytes;
}

std::shared_ptr<TableGame> playGame(TestServer& server, const Bytes& block,
                                    const std::vector<std::array<uint8_t, 3>>& replies)
{
    auto game = std::make_shared<TableGame>();
    game->replies = replies;
    // This is the word at offset 94 of the block. It is 0 in the default ruleBlock, so the client
    // plays chair 0 there.
    game->clientChair = wordOf(block, 94); // the first mover
    server.on(100, 2, Behaviour().then([game, block](ServerSession& session, const ReceivedMessage& message) {
        const uint16_t table = wordOf(message.payload, 0);
        {
            // A new Ready clears the recorded moves and the reply cursor. Clocks and byo-yomi
            // counts are not reset, so they carry over between games on the same TableGame.
            std::lock_guard<std::mutex> lock(game->mutex);
            game->table = table;
            game->moves.clear();
            game->nextReply = 0;
        }
        session.reply(200, 100, gameStart(table, block));
    }));
    server.on(200, 1, Behaviour().then([game](ServerSession& session, const ReceivedMessage& message) {
        // Only 6-byte moves are answered, and anything else is dropped silently. x, y and colour
        // are read from offsets 2 to 4.
        if (message.payload.size() != 6) return;
        std::lock_guard<std::mutex> lock(game->mutex);
        const uint16_t own = game->clientChair;
        // Flipping the low bit gives the opponent's chair: 0 and 1 pair up, as do 2 and 3.
        const uint16_t other = uint16_t(own ^ 1);
        MoveFields move;
        move.moved = own;
        move.next = other;
        move.x = message.payload[2];
        move.y = message.payload[3];
        move.colour = message.payload[4];
        move.number = uint8_t(game->moves.size() + 1);
        // The client's move costs 1000 ms. For example, chair 0's first move sends clocks {599000,
        // 600000} with number 1. The reply then sends {599000, 598000} with number 2.
        game->clocks[own & 1] -= 1000;
        std::copy(game->clocks, game->clocks + 2, move.clocks);
        std::copy(game->byoyomiMoves, game->byoyomiMoves + 2, move.byoyomiMoves);
        game->moves.push_back({move.x, move.y, move.colour});
        session.reply(200, 101, moveMade(game->table, move));
        // Once the replies run out, the client's moves are only echoed.
        if (game->nextReply >= game->replies.size()) return;
        const auto& reply = game->replies[game->nextReply++];
        move.moved = other;
        move.next = own;
        move.x = reply[0];
        move.y = reply[1];
        move.colour = reply[2];
        move.number = uint8_t(game->moves.size() + 1);
        // The reply costs the opponent 2000 ms. The byo-yomi counts copied for the echo are reused
        // unchanged.
        game->clocks[other & 1] -= 2000;
        std::copy(game->clocks, game->clocks + 2, move.clocks);
        game->moves.push_back(reply);
        session.reply(200, 101, moveMade(game->table, move));
    }));
    server.on(200, 30, Behaviour().then([game](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(game->mutex);
        // The list covers both sides' moves in the order the server recorded them.
        session.reply(200, 130, moveList(game->table, game->moves));
    }));
    // Reports the client repeats every second until the clocks change.
    for (uint16_t sub : {16, 18}) server.on(200, sub, Behaviour().then([](ServerSession&, const ReceivedMessage&) {}));
    // The test shares this object with the handlers and should lock its mutex before reading it.
    return game;
}

} // namespace TableBehaviours
