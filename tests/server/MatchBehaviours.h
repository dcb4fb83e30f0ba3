#pragma once
// The plaza server's tournament (main 9) and guessing (main 15) messages,
// laid out byte by byte, independently of the client's records.
//
//   MatchBehaviours::answerList(server, {MatchBehaviours::listRow(5, 2, 1)});
//   MatchBehaviours::answerMatch(server, MatchBehaviours::detail(5, 2, 1), {MatchBehaviours::player(77, u"棋手")});

#include "tests/server/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TestServer;

namespace MatchBehaviours {

inline void putU16At(Bytes& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

inline void putU32At(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

inline void putU64At(Bytes& bytes, size_t at, uint64_t value)
{
    for (int i = 0; i < 8; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// At most units UTF-16 units, no terminator added.
inline void putTextAt(Bytes& bytes, size_t at, const std::u16string& text, size_t units)
{
    for (size_t i = 0; i < text.size() && i < units; ++i) putU16At(bytes, at + 2 * i, uint16_t(text[i]));
}

inline Bytes listRow(uint32_t id, uint8_t type, uint8_t state, const std::u16string& name = u"周末快棋",
                     uint16_t players = 12)
{
    Bytes row(141, 0);
    putU32At(row, 0, id);
    row[4] = type;
    row[5] = state;
    row[7] = 1;
    putU16At(row, 8, players);
    row[10] = 1;
    putU16At(row, 11, 20);
    putU16At(row, 13, 1);
    putU16At(row, 15, 5);
    putTextAt(row, 19, name, 13);
    putTextAt(row, 45, u"2026-12-20 20:00", 32);
    putTextAt(row, 109, u"比赛一厅", 16);
    return row;
}

inline Bytes detail(uint32_t id, uint8_t type, uint8_t state, int32_t fee = 0, const std::u16string& name = u"周末快棋")
{
    Bytes record(326, 0);
    putU32At(record, 0, id);
    putU16At(record, 4, 7);
    record[6] = type;
    record[7] = state;
    record[9] = 1;
    putU16At(record, 10, 16);
    putU32At(record, 16, uint32_t(fee));
    record[24] = 1;
    putU16At(record, 25, 20);
    putU16At(record, 27, 1);
    putU16At(record, 29, 5);
    putTextAt(record, 54, name, 13);
    putTextAt(record, 102, u"2026-12-20 20:00", 32);
    putTextAt(record, 166, u"每周六晚的快棋赛，欢迎报名。", 80);
    return record;
}

inline Bytes player(uint32_t userId, const std::u16string& nickname, uint16_t faceId = 1, uint8_t member = 0,
                    uint16_t flowers = 0, uint32_t faceVersion = 0)
{
    Bytes record(62, 0);
    putU32At(record, 0, userId);
    putTextAt(record, 4, nickname, 11);
    putTextAt(record, 26, u"青枰棋社", 11);
    record[52] = 3;
    putU16At(record, 53, faceId);
    putU32At(record, 55, faceVersion);
    record[59] = member;
    putU16At(record, 60, flowers);
    return record;
}

// 9/313: the match id, then the players.
inline Bytes players(uint32_t matchId, const std::vector<Bytes>& records)
{
    Bytes body(4, 0);
    putU32At(body, 0, matchId);
    for (const Bytes& record : records) body.insert(body.end(), record.begin(), record.end());
    return body;
}

// 9/317 with {slot, user id, furthest round} entries.
struct SlotEntry {
    int slot;
    uint32_t userId;
    uint8_t round;
};
inline Bytes bracket(uint32_t matchId, const std::vector<SlotEntry>& entries)
{
    Bytes body(228, 0);
    putU32At(body, 0, matchId);
    for (const SlotEntry& entry : entries) {
        putU32At(body, 4 + 7 * size_t(entry.slot), entry.userId);
        body[4 + 7 * size_t(entry.slot) + 6] = entry.round;
    }
    return body;
}

// 15/101: five guesses with ids base .. base + 4, open, the totals given.
inline Bytes guesses(uint32_t baseId, int64_t left = 0, int64_t right = 0)
{
    Bytes body(795, 0);
    for (size_t i = 0; i < 5; ++i) {
        putU32At(body, 159 * i, baseId + uint32_t(i));
        putU64At(body, 159 * i + 142, uint64_t(left));
        putU64At(body, 159 * i + 150, uint64_t(right));
    }
    return body;
}

struct BetEntry {
    uint32_t guessId;
    uint8_t side;
    int32_t stake;
};
inline Bytes bets(const std::vector<BetEntry>& entries)
{
    Bytes body(50, 0);
    for (size_t i = 0; i < entries.size() && i < 5; ++i) {
        putU32At(body, 10 * i, entries[i].guessId);
        body[10 * i + 4] = entries[i].side;
        putU32At(body, 10 * i + 5, uint32_t(entries[i].stake));
    }
    return body;
}

// 4 bytes of code, then the text's units (no terminator unless given).
inline Bytes failure(const std::u16string& text)
{
    Bytes body(4 + 2 * text.size(), 0);
    body[0] = 1;
    putTextAt(body, 4, text, text.size());
    return body;
}

// 9/314: match id, 4 unread bytes, the fee charged.
Bytes signedUp(uint32_t matchId, int32_t fee);
// 9/341: place, silver, arena points.
Bytes reward(uint8_t place, uint32_t silver, uint32_t arenaPoints);
// 15/110: guess id, stake, side.
Bytes stakeAccepted(uint32_t guessId, int32_t stake, uint8_t side);
// 15/111: guess id, amount paid out.
Bytes winnings(uint32_t guessId, int32_t paid);

// 9/311 -> 9/311 with the rows.
void answerList(TestServer& server, const std::vector<Bytes>& rows);
// 9/312 -> 9/312 with the detail, 9/313 -> 9/313 with the players of the
// detail's match, 15/101 -> 15/101 with the guesses and 15/102 with the bets.
void answerMatch(TestServer& server, const Bytes& detailRecord, const std::vector<Bytes>& playerRecords,
                 const Bytes& guessRecords = guesses(1), const Bytes& betRecords = bets({}));
// 9/314 -> 9/314 with the fee for the requested match.
void answerSignUp(TestServer& server, int32_t fee);
// 9/317 -> 9/317 with the bracket.
void answerBracket(TestServer& server, const Bytes& bracketRecord);
// 9/340 -> 9/341.
void answerReward(TestServer& server, uint8_t place, uint32_t silver, uint32_t arenaPoints);
// 9/343 -> 9/344 carrying the gift's 16 bytes back.
void echoFlowers(TestServer& server);
// 15/103 -> 15/110 with the stake and side asked for.
void acceptStakes(TestServer& server);

// What the tournament server keeps of the player: his silver, the fees and
// passwords of the tournaments, the guesses he staked on and the bracket's
// players.
struct PlayerState {
    uint32_t silver = 0;
    std::map<uint32_t, int32_t> fees;
    std::map<uint32_t, std::u16string> passwords;
    std::set<uint32_t> staked;
    std::set<uint32_t> bracketPlayers;
    std::vector<uint32_t> signedUpTo;
};
// 9/314 -> 9/314 charging the fee, or 9/360 for a wrong password or too
// little silver; 15/103 -> 15/110 once per guess, 15/120 after; 9/343 ->
// 9/344 only for a receiver in the bracket, 9/360 otherwise.
void serveSignUpsStakesAndFlowers(TestServer& server, const std::shared_ptr<PlayerState>& state);

} // namespace MatchBehaviours
