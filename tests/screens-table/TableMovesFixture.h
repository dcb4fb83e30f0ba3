#pragma once
// Game-start, move and move-list messages laid out byte by byte, and a
// window with a game under way.

#include "tests/screens-table/TableFixture.h"

namespace tabletest {

constexpr uint16_t kMovesTable = 5;

struct RuleFields {
    uint8_t mode = 6;
    uint8_t rule = 6;
    uint8_t kind = 1; // byo-yomi
    uint16_t mainMinutes = 10;
    uint16_t byoyomiMinutes = 1;
    uint16_t movesPerPeriod = 10;
    uint16_t perMoveLimit = 0;
    uint16_t firstMover = 0;
    uint8_t wagerKind = 0;
    int32_t wager = 0;
    uint32_t options = 0;
};

// The 111-byte rule block.
inline Bytes ruleBytes(const RuleFields& r)
{
    Bytes bytes(80, 0);
    bytes.push_back(r.mode);
    bytes.push_back(r.rule);
    bytes.push_back(r.kind);
    bytes.push_back(0);
    for (uint16_t value : {r.mainMinutes, r.byoyomiMinutes, r.movesPerPeriod, uint16_t(30), r.perMoveLimit,
                           r.firstMover, uint16_t(r.firstMover ^ 1)})
        put16(bytes, value);
    bytes.push_back(r.wagerKind);
    put16(bytes, 0xFFFF);
    put32(bytes, uint32_t(r.wager));
    put16(bytes, 0);
    put32(bytes, r.options);
    return bytes;
}

// Game 100: {table, series score x2, rule block}, 117 bytes.
inline Bytes gameStart(const RuleFields& r, uint16_t table = kMovesTable)
{
    Bytes bytes;
    put16(bytes, table);
    put16(bytes, 2);
    put16(bytes, 3);
    return bytes + ruleBytes(r);
}

struct MoveFields {
    uint16_t moved = 1;
    uint16_t next = 0;
    uint8_t x = 7;
    uint8_t y = 7;
    uint8_t colour = 1;
    uint8_t number = 1;
    uint32_t clock0 = 500000;
    uint32_t clock1 = 400000;
    uint16_t byo0 = 10;
    uint16_t byo1 = 9;
};

// Game 101, 22 bytes.
inline Bytes moveMade(const MoveFields& m, uint16_t table = kMovesTable)
{
    Bytes bytes;
    put16(bytes, table);
    put16(bytes, m.moved);
    put16(bytes, m.next);
    put32(bytes, m.clock0);
    put32(bytes, m.clock1);
    put16(bytes, m.byo0);
    put16(bytes, m.byo1);
    bytes.push_back(m.x);
    bytes.push_back(m.y);
    bytes.push_back(m.colour);
    bytes.push_back(m.number);
    return bytes;
}

// Game 119 or 130: {table, n x {x, y, colour}}.
inline Bytes moveList(std::initializer_list<std::array<uint8_t, 3>> records, uint16_t table = kMovesTable)
{
    Bytes bytes;
    put16(bytes, table);
    for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

// n alternating stones along the rows, black first.
inline Bytes stonesList(int n, uint16_t table = kMovesTable)
{
    Bytes bytes;
    put16(bytes, table);
    for (int i = 0; i < n; ++i) {
        bytes.push_back(uint8_t(i % 15));
        bytes.push_back(uint8_t(i / 15));
        bytes.push_back(uint8_t(i % 2 ? 2 : 1));
    }
    return bytes;
}

// A window of table 5 with the own user (seated at `chair`, or watching)
// and an opponent at the other chair.
struct GameWindow : Window {
    explicit GameWindow(FakeRoom& room, bool seated = true, uint16_t chair = 0) : Window(room, kMovesTable)
    {
        UserFields own;
        own.userId = kOwnId;
        own.status = 2;
        if (seated) {
            own.table = kMovesTable;
            own.chair = chair;
        } else {
            own.watched[0] = kMovesTable;
        }
        UserFields other;
        other.userId = 900;
        other.table = kMovesTable;
        other.chair = uint16_t(chair ^ 1);
        other.status = 2;
        open({own, other});
    }
    bool start(const RuleFields& r = {}) { return server(200, 100, gameStart(r)); }
    bool move(const MoveFields& m) { return server(200, 101, moveMade(m)); }
    // Game messages the window sent: "200/1 (6)" and the bodies.
    Lines sentGame(FakeRoom& room, size_t from = 0) const
    {
        Lines lines = room.sentLines();
        return Lines(lines.begin() + long(std::min(from, lines.size())), lines.end());
    }
};

} // namespace tabletest
