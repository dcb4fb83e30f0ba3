/*
 * Extends the opening helper into the server side of a whole game: playOpening registers the
 * opening and move behaviours and returns the shared game state, and this code sets both clocks
 * and adds handlers for Ready, the end of main time and a granted undo. Each handler locks the
 * game's mutex before touching the table, clocks or move list, because behaviours run on the
 * server thread while the test holds the returned pointer.
 */
#include "tests/server/TableWholeGameBehaviours.h"

#include "tests/server/ServerSession.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TestServer.h"

#include <mutex>

namespace TableWholeGameBehaviours {

using TableOpeningBehaviours::OpeningGame;

std::shared_ptr<OpeningGame> playWholeGame(TestServer& server, const Bytes& block, uint16_t clientChair,
                                           uint32_t userId, const std::vector<TableOpeningBehaviours::Step>& script,
                                           const GameClocks& clocks)
{
    auto game = TableOpeningBehaviours::playOpening(server, block, clientChair, script);
    {
        std::lock_guard<std::mutex> lock(game->mutex);
        // Both sides start with the same main time; the lock is taken because the opening's
        // behaviours already share this state with the server thread.
        game->clocks[0] = game->clocks[1] = clocks.mainMillis;
    }
    // Ready: the player is ready (status 3), then the game starts.
    server.on(100, 2, Behaviour().then([game, block, userId](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(game->mutex);
        // The table number is the first two payload bytes, little-endian: bytes 05 01 give 0x0105
        // = 261. A payload shorter than two bytes gives table 0.
        game->table = message.payload.size() >= 2 ? uint16_t(message.payload[0] | message.payload[1] << 8) : 0;
        TableBehaviours::UserStatusFields status;
        status.userId = userId;
        status.table = game->table;
        status.chair = game->clientChair;
        status.status = 3;
        session.reply(3, 104, TableBehaviours::userStatus(status));
        session.reply(200, 100, TableBehaviours::gameStart(game->table, block));
        countAnswered(session, game);
    }));
    // The reporter's main time is over: his byo-yomi begins.
    server.on(200, 16, Behaviour().then([game, clocks](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(game->mutex);
        // The side is the chair's low bit, so chairs 0 and 2 are side 0 and chairs 1 and 3 are
        // side 1; only that side's clock and move count switch to byo-yomi.
        const int side = game->clientChair & 1;
        game->clocks[side] = clocks.byoyomiMillis;
        game->byoyomiMoves[side] = clocks.byoyomiMoves;
        // Phase 2 marks the reporting side and 1 the other, so side 1 gives {1, 2}.
        const uint8_t phases[2] = {uint8_t(side == 0 ? 2 : 1), uint8_t(side == 1 ? 2 : 1)};
        session.reply(200, 125,
                      TableBehaviours::byoyomiStarted(game->table, game->clocks[0], game->clocks[1],
                                                      game->byoyomiMoves[0], game->byoyomiMoves[1], phases[0],
                                                      phases[1]));
    }));
    // The opponent grants the undo: back to before the asked move.
    server.on(200, 12, Behaviour().then([game](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(game->mutex);
        const uint8_t move = message.payload.size() >= 3 ? message.payload[2] : 0;
        // The third payload byte is the 1-based move to go back before; 0 or a move past the
        // recorded ones is ignored without a reply.
        if (move == 0 || move > game->moves.size()) return;
        // Counts the moves dropped: with 7 moves recorded and move 5 asked, taken is 3 and moves 1
        // to 4 remain.
        const uint16_t taken = uint16_t(game->moves.size() - (move - 1u));
        game->moves.resize(move - 1u);
        session.reply(
            200, 114,
            TableRequestBehaviours::undoDone(game->table, game->clocks, game->clientChair, game->clientChair, taken));
    }));
    // An empty behaviour makes these commands handled, and they get no reply.
    for (uint16_t sub : {13, 15, 18})
        server.on(200, sub, Behaviour().then([](ServerSession&, const ReceivedMessage&) {}));
    return game;
}

} // namespace TableWholeGameBehaviours
