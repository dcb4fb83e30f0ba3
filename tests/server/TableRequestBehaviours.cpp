/*
 * Installs the scripted opponent's answers to the client's requests on a running TableGame, and
 * builds the request and outcome frames. Each handler locks the game's mutex and replies only to
 * the asking session. The undo handler trims game->moves and the add-time handler raises a clock,
 * so later handlers see those changes. The Answers are copied into the handlers when they are
 * installed, so later changes to the caller's struct have no effect.
 */
#include "tests/server/TableRequestBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

#include <mutex>

namespace TableRequestBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;
using TableBehaviours::TableGame;

namespace {

uint8_t requestByteAt(const Bytes& bytes, size_t offset)
{
    // A missing byte reads as zero, which the undo handler refuses and the add-time handler takes
    // as zero minutes.
    return offset < bytes.size() ? bytes[offset] : 0;
}

Bytes requestTableId(uint16_t table)
{
    Bytes bytes;
    putU16(bytes, table);
    return bytes;
}

} // namespace

Bytes undoRequest(uint16_t table, uint16_t chair, uint8_t move)
{
    // undoRequest is chairRequest followed by one byte, the move number.
    Bytes bytes = chairRequest(table, chair);
    bytes.push_back(move);
    return bytes;
}

Bytes chairRequest(uint16_t table, uint16_t chair)
{
    Bytes bytes;
    putU16(bytes, table);
    putU16(bytes, chair);
    return bytes;
}

Bytes undoDone(uint16_t table, const uint32_t clocks[2], uint16_t requester, uint16_t turn, uint16_t taken)
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, clocks[0]);
    putU32(bytes, clocks[1]);
    // Four zero bytes fill the place between the clocks and the requester.
    putU32(bytes, 0);
    putU16(bytes, requester);
    putU16(bytes, turn);
    putU16(bytes, taken);
    return bytes;
}

Bytes timeAdded(uint16_t table, const uint32_t clocks[2], uint16_t giver, uint16_t receiver, uint8_t minutes)
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, clocks[0]);
    putU32(bytes, clocks[1]);
    putU16(bytes, giver);
    putU16(bytes, receiver);
    bytes.push_back(minutes);
    return bytes;
}

void answerRequests(TestServer& server, const std::shared_ptr<TableGame>& game, const Answers& answers)
{
    server.on(200, 14, Behaviour().then([game, answers](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(game->mutex);
        // A refused draw replies 116 with only the table id.
        if (!answers.draw) return session.reply(200, 116, requestTableId(game->table));
        TableBehaviours::GameEndFields end;
        // Only the reason is set; the other end fields keep the GameEndFields defaults.
        end.reason = 2;
        session.reply(200, 118, TableBehaviours::gameEnd(game->table, end));
    }));
    server.on(200, 12, Behaviour().then([game, answers](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(game->mutex);
        const uint8_t move = requestByteAt(message.payload, 2);
        // The undo is refused when the opponent says no, when the move is 0, or when the move is
        // past the recorded moves; the refusal is {table, 2}.
        if (!answers.undo || move == 0 || move > game->moves.size()) {
            Bytes refused = requestTableId(game->table);
            refused.push_back(2);
            return session.reply(200, 113, refused);
        }
        // Back to before the asked move: the asker is to move again.
        const uint16_t taken = uint16_t(game->moves.size() - (move - 1u));
        game->moves.resize(move - 1u);
        // The client's chair is sent both as the requester and as the chair to move next.
        session.reply(200, 114, undoDone(game->table, game->clocks, game->clientChair, game->clientChair, taken));
    }));
    server.on(200, 22, Behaviour().then([game, answers](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(game->mutex);
        if (!answers.cancel) return session.reply(200, 121, requestTableId(game->table));
        Bytes done = requestTableId(game->table);
        // The cancel frame is the table id followed by a zero u16.
        putU16(done, 0);
        session.reply(200, 122, done);
    }));
    server.on(200, 11, Behaviour().then([game](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(game->mutex);
        const uint8_t minutes = requestByteAt(message.payload, 2);
        const uint16_t giver = game->clientChair;
        const uint16_t receiver = uint16_t(giver ^ 1);
        // The minutes are added in milliseconds to the opponent's clock, and `& 1` keeps the index
        // at 0 or 1. The reply carries both clocks after the change.
        game->clocks[receiver & 1] += uint32_t(minutes) * 60000u;
        session.reply(200, 111, timeAdded(game->table, game->clocks, giver, receiver, minutes));
    }));
    server.on(200, 17, Behaviour().then([game](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(game->mutex);
        TableBehaviours::GameEndFields end;
        // A resignation makes the opponent the winner.
        end.winner = uint16_t(game->clientChair ^ 1);
        end.reason = 6;
        session.reply(200, 118, TableBehaviours::gameEnd(game->table, end));
    }));
    // The client's answers to the opponent's requests get no reply.
    for (uint16_t sub : {13, 15, 23})
        server.on(200, sub, Behaviour().then([](ServerSession&, const ReceivedMessage&) {}));
}

} // namespace TableRequestBehaviours
