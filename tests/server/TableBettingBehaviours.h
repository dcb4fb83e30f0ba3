#pragma once
// The game server's half of spectator betting, for tests: the stage
// messages, the stake list and one new stake laid out byte by byte
// (independently of the client's records), the server's books that take a
// stake request and tell every connection, and the room's bet-result notice.
//
//   auto books = TableBettingBehaviours::takeStakes(server, 0, {{1001, u"我自己"}});
//   // 200/40 {table, user, stage, option, amount} -> 200/146 to every connection

#include "tests/server/Bytes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TestServer;

namespace TableBettingBehaviours {

// Game 140 to 144: the table id alone.
Bytes stageMessage(uint16_t table);

struct Stake {
    std::u16string nickname; // at most 11 units; 11 leave no NUL
    uint8_t stage = 0;
    uint8_t option = 0;
    int32_t amount = 0;
};
// Game 145: {table, n x {nickname[11], stage, option, i32 stake}}.
Bytes stakeList(uint16_t table, const std::vector<Stake>& stakes);
// Game 146: {table, u32 bettor, nickname[11], stage, option, i32 stake,
// the stage's three totals}.
Bytes newStake(uint16_t table, uint32_t bettor, const Stake& stake, const int32_t totals[3]);
// Room 7/101: {table, stage, u32 stake, i32 amount, result 104 won, 105
// lost, 106 returned}.
Bytes betResult(uint16_t table, uint8_t stage, uint32_t stake, int32_t amount, uint8_t result);

// The server's books of one table.
struct Books {
    std::mutex mutex;
    uint16_t table = 0;
    int32_t totals[2][3] = {};
    std::map<uint32_t, std::u16string> nicknames; // user id -> nickname
    // Adds a stake and returns its 146.
    Bytes add(uint32_t bettor, const Stake& stake);
};
// 200/40 of 12 bytes -> 200/146 with the stage's new totals, on every
// connection.
std::shared_ptr<Books> takeStakes(TestServer& server, uint16_t table, std::map<uint32_t, std::u16string> nicknames);

} // namespace TableBettingBehaviours
