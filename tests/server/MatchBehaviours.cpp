/*
 * Builds tournament and guessing reply bodies at fixed offsets and registers TestServer handlers
 * for them. The fixed-size builders zero-fill a vector and write fields in with the put*At
 * helpers. The answer functions register replies that ignore the request, while answerSignUp,
 * acceptStakes and echoFlowers copy fields out of it. serveSignUpsStakesAndFlowers adds handlers
 * that read and update a PlayerState held by shared_ptr. A test can therefore preset silver, fees,
 * passwords and bracket players, then inspect what changed after the exchange.
 */
#include "tests/server/MatchBehaviours.h"

#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace MatchBehaviours {

Bytes signedUp(uint32_t matchId, int32_t fee)
{
    // Bytes 4..7 stay zero, and a negative fee is stored as its two's-complement bits.
    Bytes body(12, 0);
    putU32At(body, 0, matchId);
    putU32At(body, 8, uint32_t(fee));
    return body;
}

Bytes reward(uint8_t place, uint32_t silver, uint32_t arenaPoints)
{
    Bytes body(9, 0);
    body[0] = place;
    putU32At(body, 1, silver);
    putU32At(body, 5, arenaPoints);
    return body;
}

Bytes stakeAccepted(uint32_t guessId, int32_t stake, uint8_t side)
{
    Bytes body(9, 0);
    putU32At(body, 0, guessId);
    putU32At(body, 4, uint32_t(stake));
    body[8] = side;
    return body;
}

Bytes winnings(uint32_t guessId, int32_t paid)
{
    Bytes body(8, 0);
    putU32At(body, 0, guessId);
    putU32At(body, 4, uint32_t(paid));
    return body;
}

void answerList(TestServer& server, const std::vector<Bytes>& rows)
{
    Bytes body;
    for (const Bytes& row : rows) body.insert(body.end(), row.begin(), row.end());
    server.on(9, 311, Behaviour().reply(9, 311, body));
}

void answerMatch(TestServer& server, const Bytes& detailRecord, const std::vector<Bytes>& playerRecords,
                 const Bytes& guessRecords, const Bytes& betRecords)
{
    // The match id is the detail's first four bytes read little-endian, so detailRecord needs at
    // least four bytes.
    const uint32_t matchId = uint32_t(detailRecord[0]) | uint32_t(detailRecord[1]) << 8 |
        uint32_t(detailRecord[2]) << 16 | uint32_t(detailRecord[3]) << 24;
    server.on(9, 312, Behaviour().reply(9, 312, detailRecord));
    server.on(9, 313, Behaviour().reply(9, 313, players(matchId, playerRecords)));
    // One 15/101 request yields both the guesses and the bets, in that order.
    server.on(15, 101, Behaviour().reply(15, 101, guessRecords).reply(15, 102, betRecords));
}

void answerSignUp(TestServer& server, int32_t fee)
{
    server.on(9, 314, Behaviour().then([fee](ServerSession& session, const ReceivedMessage& message) {
        Bytes body = signedUp(0, fee);
        // Copies the requested match id (the first four payload bytes) over the zero id. A shorter
        // payload leaves the remaining bytes zero.
        for (size_t i = 0; i < 4 && i < message.payload.size(); ++i) body[i] = message.payload[i];
        session.reply(9, 314, body);
    }));
}

void answerBracket(TestServer& server, const Bytes& bracketRecord)
{
    server.on(9, 317, Behaviour().reply(9, 317, bracketRecord));
}

void answerReward(TestServer& server, uint8_t place, uint32_t silver, uint32_t arenaPoints)
{
    server.on(9, 340, Behaviour().reply(9, 341, reward(place, silver, arenaPoints)));
}

void echoFlowers(TestServer& server)
{
    server.on(9, 343, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        session.reply(9, 344, message.payload);
    }));
}

void acceptStakes(TestServer& server)
{
    server.on(15, 103, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        // Requests that are not 17 bytes get no reply. The payload holds the guess id at 0, the
        // side at 12 and the stake at 13..16, and these are rearranged into id, stake, side.
        if (message.payload.size() != 17) return;
        Bytes body(9, 0);
        for (size_t i = 0; i < 4; ++i) body[i] = message.payload[i];
        for (size_t i = 0; i < 4; ++i) body[4 + i] = message.payload[13 + i];
        body[8] = message.payload[12];
        session.reply(15, 110, body);
    }));
}

namespace {

uint32_t readU32At(const Bytes& bytes, size_t at)
{
    // Reads little-endian. Every caller checks the payload size first, so at+3 stays in range.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
        uint32_t(bytes[at + 3]) << 24;
}

} // namespace

void serveSignUpsStakesAndFlowers(TestServer& server, const std::shared_ptr<PlayerState>& state)
{
    // The shared_ptr is captured by value, so each handler keeps the state alive and the test sees
    // every change.
    server.on(9, 314, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        // The request is 23 bytes: the match id at 0, a flag at 8, and up to seven password units
        // at 9..22.
        if (body.size() != 23) return;
        const uint32_t matchId = readU32At(body, 0);
        const auto password = state->passwords.find(matchId);
        if (password != state->passwords.end()) {
            std::u16string sent;
            for (size_t i = 0; i < 7; ++i) {
                const char16_t unit = char16_t(body[9 + 2 * i] | body[10 + 2 * i] << 8);
                // Reading stops at the first NUL unit, so a password shorter than seven units is
                // compared without its padding.
                if (unit == 0) break;
                sent.push_back(unit);
            }
            // This runs only when the match has a password. The flag must then be 1 and the units
            // must equal the password exactly.
            if (body[8] != 1 || sent != password->second) {
                session.reply(9, 360, failure(u"报名密码错误"));
                return;
            }
        }
        const auto fee = state->fees.find(matchId);
        // Matches without a fee entry are free.
        const int32_t charged = fee == state->fees.end() ? 0 : fee->second;
        // With silver 100, a fee of 150 fails and a fee of 100 passes, leaving 0. Non-positive
        // fees skip the check and are never deducted, though the reply still reports them.
        if (charged > 0 && uint32_t(charged) > state->silver) {
            session.reply(9, 360, failure(u"银两不足"));
            return;
        }
        if (charged > 0) state->silver -= uint32_t(charged);
        // The id is appended on every success, so signing up twice records it twice.
        state->signedUpTo.push_back(matchId);
        session.reply(9, 314, signedUp(matchId, charged));
    }));
    server.on(15, 103, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() != 17) return;
        const uint32_t guessId = readU32At(body, 0);
        // insert reports false for an id already staked, so only the first stake per guess
        // succeeds. Malformed requests return before insert and are not recorded.
        if (!state->staked.insert(guessId).second) {
            session.reply(15, 120, failure(u"已经竞猜过了"));
            return;
        }
        session.reply(15, 110, stakeAccepted(guessId, int32_t(readU32At(body, 13)), body[12]));
    }));
    server.on(9, 343, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() != 16) return;
        // The receiver id sits at offset 10, and on success the whole 16-byte request is echoed
        // back.
        if (state->bracketPlayers.count(readU32At(body, 10)) == 0) {
            session.reply(9, 360, failure(u"该选手不在对阵表中"));
            return;
        }
        session.reply(9, 344, body);
    }));
}

} // namespace MatchBehaviours
