/*
 * Scripts the server side of a table's opening for tests. The Step builders lay out each sub's
 * data after the move head. openingServerMessage turns a step into its server frame and updates
 * the shared OpeningGame record, and playOpponentStep consumes the next scripted step. playOpening
 * installs handlers for Ready and for each client step; under the game's mutex they echo the
 * client, play the opponent's next step, then count the message as answered once the replies have
 * gone out. The script is used in order, one entry per turn.
 */
#include "tests/server/TableOpeningBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TestServer.h"

namespace TableOpeningBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

Step move(uint8_t x, uint8_t y, uint8_t colour)
{
    // The fourth byte is a placeholder that openingServerMessage overwrites with the move number.
    return {101, {x, y, colour, 0}};
}
Step twoStones(uint8_t x1, uint8_t y1, uint8_t colour1, uint8_t x2, uint8_t y2, uint8_t colour2)
{
    // The bytes are grouped by field: both x, then both y, then both colours, which is the order
    // openingServerMessage reads back.
    return {102, {x1, x2, y1, y2, colour1, colour2}};
}
Step threeStones(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t x3, uint8_t y3, uint8_t count)
{
    // Three x, then three y, then the count; no colours are sent, and the record gives the stones
    // black, white, black.
    return {103, {x1, x2, x3, y1, y2, y3, count}};
}
Step offers(const std::vector<std::array<uint8_t, 2>>& points)
{
    Step step{104, {}};
    // Each point adds its x and y, so n points make 2n bytes; an empty list makes an empty step.
    for (const auto& point : points) step.data.insert(step.data.end(), point.begin(), point.end());
    return step;
}
Step fifthAndSixth(uint8_t x5, uint8_t y5, uint8_t x6, uint8_t y6)
{
    return {105, {x5, y5, x6, y6}};
}
Step fourth(uint8_t x, uint8_t y, uint8_t count)
{
    return {106, {x, y, count}};
}
Step swap()
{
    return {117, {}};
}

namespace {

// The message a step makes, and the stones it puts in the record.
Bytes openingServerMessage(OpeningGame& game, uint16_t moved, uint16_t sub, Bytes data)
{
    // Chairs are 0 and 1, so xor 1 gives the other chair.
    const uint16_t other = uint16_t(moved ^ 1);
    Bytes bytes;
    putU16(bytes, game.table);
    if (sub == 117) {
        // The colours change hands; the other player moves next.
        game.blackSide = uint16_t(game.blackSide ^ 1);
        // A swap's frame has no moved chair and no data: table, clocks, byoyomi counts, the next
        // mover, then the new black side.
        for (uint32_t clock : game.clocks) putU32(bytes, clock);
        for (uint16_t moves : game.byoyomiMoves) putU16(bytes, moves);
        putU16(bytes, other);
        putU16(bytes, game.blackSide);
        return bytes;
    }
    // The move head is table 2, moved 2, other 2, two clocks 8 and two byoyomi counts 4, which
    // makes 18 bytes.
    putU16(bytes, moved);
    putU16(bytes, other);
    for (uint32_t clock : game.clocks) putU32(bytes, clock);
    for (uint16_t moves : game.byoyomiMoves) putU16(bytes, moves);
    auto record = [&](uint8_t x, uint8_t y, uint8_t colour) { game.moves.push_back({x, y, colour}); };
    switch (sub) {
    case 101:
        // Each case reads fixed indexes, so `data` must hold at least that many bytes; the caller
        // checks the length only for sub 101.
        record(data[0], data[1], data[2]);
        // After the third recorded stone, for example, the echo carries 3.
        data[3] = uint8_t(game.moves.size());
        break;
    case 102:
        record(data[0], data[2], data[4]);
        record(data[1], data[3], data[5]);
        // A two-stone step also hands the black side to the other chair.
        game.blackSide = uint16_t(game.blackSide ^ 1);
        break;
    case 103:
        record(data[0], data[3], 1);
        record(data[1], data[4], 2);
        record(data[2], data[5], 1);
        break;
    case 104:
        game.offers.clear();
        // The offers are replaced by the new pairs. An odd trailing byte is ignored here but still
        // echoed.
        for (size_t i = 0; i + 1 < data.size(); i += 2) game.offers.push_back({data[i], data[i + 1]});
        break;
    case 105:
        record(data[0], data[1], 1);
        record(data[2], data[3], 2);
        break;
    case 106: record(data[0], data[1], 2); break;
    default: break;
    }
    // The data is echoed as this switch left it, including the rewritten move number.
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

void playOpponentStep(ServerSession& session, OpeningGame& game)
{
    // Once the script runs out, no further step is sent.
    if (game.nextStep >= game.script.size()) return;
    // The index advances even for sub 0, so a turn the test plays itself still uses up its slot.
    const Step step = game.script[game.nextStep++];
    if (step.sub == 0) return; // the test plays this turn itself
    const uint16_t opponent = uint16_t(game.clientChair ^ 1);
    // The opponent is recorded as the chair other than the client's.
    session.reply(200, step.sub, openingServerMessage(game, opponent, step.sub, step.data));
}

} // namespace

void countAnswered(ServerSession& session, const std::shared_ptr<OpeningGame>& game)
{
    // Queued after the replies, so `answered` rises only once they have gone out, which gives
    // tests a point to wait on.
    session.afterActions([game] {
        std::lock_guard<std::mutex> lock(game->mutex);
        ++game->answered;
    });
}

std::shared_ptr<OpeningGame> playOpening(TestServer& server, const Bytes& block, uint16_t clientChair,
                                         const std::vector<Step>& script)
{
    auto game = std::make_shared<OpeningGame>();
    game->clientChair = clientChair;
    game->script = script;
    // The first mover is read little-endian from bytes 94 and 95 of the block; a block shorter
    // than 96 bytes gives chair 0.
    const uint16_t firstMover = uint16_t(block.size() > 95 ? block[94] | block[95] << 8 : 0);
    game->blackSide = firstMover;
    server.on(
        100, 2, Behaviour().then([game, block, firstMover](ServerSession& session, const ReceivedMessage& message) {
            std::lock_guard<std::mutex> lock(game->mutex);
            // A Ready payload shorter than two bytes leaves table 0.
            game->table = message.payload.size() >= 2 ? uint16_t(message.payload[0] | message.payload[1] << 8) : 0;
            session.reply(200, 100, TableBehaviours::gameStart(game->table, block));
            // The opponent opens only when the block names the other chair as first mover.
            if (firstMover != game->clientChair) playOpponentStep(session, *game);
            countAnswered(session, game);
        }));
    // The client's steps: the data after the table id becomes the echo.
    const std::pair<uint16_t, uint16_t> echoes[] = {{1, 101}, {2, 102}, {3, 103}, {4, 104},
                                                    {5, 105}, {6, 106}, {21, 117}};
    for (const auto& echo : echoes) {
        const uint16_t echoSub = echo.second;
        server.on(200, echo.first,
                  Behaviour().then([game, echoSub](ServerSession& session, const ReceivedMessage& message) {
                      std::lock_guard<std::mutex> lock(game->mutex);
                      // Drops the table id; a payload under two bytes leaves the data empty.
                      Bytes data(message.payload.begin() + std::min<size_t>(2, message.payload.size()),
                                 message.payload.end());
                      // Only a move's length is checked. Anything but 4 data bytes gets no echo,
                      // no opponent step and no count.
                      if (echoSub == 101 && data.size() != 4) return;
                      session.reply(200, echoSub, openingServerMessage(*game, game->clientChair, echoSub, data));
                      // Every echoed client step is followed by the opponent's next scripted step,
                      // which may be a sub 0 that sends nothing.
                      playOpponentStep(session, *game);
                      countAnswered(session, game);
                  }));
    }
    // Reports the client repeats every second until the clocks change.
    for (uint16_t sub : {16, 18}) server.on(200, sub, Behaviour().then([](ServerSession&, const ReceivedMessage&) {}));
    return game;
}

} // namespace TableOpeningBehaviours
