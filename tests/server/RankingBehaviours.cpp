/*
 * Lays out ranking and arena bodies for tests and serves them from a RankingWorld whose figures
 * the test sets under a mutex. serve registers 5/200, 5/201 and 11/100. Each request goes to
 * answer, which picks the stored body by command and appends at most one reply.
 */
#include "tests/server/RankingBehaviours.h"

#include "tests/server/Behaviour.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace RankingBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

Bytes row(uint16_t rank, uint32_t userId, const std::u16string& nickname, int32_t score, int32_t value, uint8_t dan)
{
    // A leading zero byte opens the row, then the rank and the user id. The u16 after them is rank
    // % 8 and a later byte is rank % 3, so neighbouring ranks get differing values.
    Bytes bytes{0};
    putU16(bytes, rank);
    putU32(bytes, userId);
    putU16(bytes, uint16_t(rank % 8));
    putU32(bytes, 0);
    bytes.push_back(uint8_t(rank % 3));
    putText(bytes, nickname, 11);
    putText(bytes, u"棋友会", 11);
    bytes.push_back(dan);
    putU32(bytes, uint32_t(score));
    putU32(bytes, 0);
    putU32(bytes, uint32_t(value));
    return bytes;
}

Bytes rows(uint16_t first, uint16_t last, uint32_t ownId, uint16_t ownRank)
{
    Bytes bytes;
    for (uint16_t rank = first; rank <= last; ++rank) {
        const bool own = ownId != 0 && rank == ownRank;
        // Other rows are named from a fixed prefix plus a letter taken from the rank, wrapping
        // every 26: rank 1 gives B, rank 26 gives A and rank 27 gives B again.
        const std::u16string name = own ? u"棋手" : u"选手" + std::u16string(1, char16_t(u'A' + rank % 26));
        const Bytes one =
            row(rank, own ? ownId : 1000u + rank, name, 3000 - rank, 600 - 12 * rank, uint8_t(1 + rank % 9));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

Bytes ranking(uint8_t type, uint32_t first, uint32_t last, const Bytes& rows)
{
    Bytes bytes{type};
    putU32(bytes, first);
    putU32(bytes, last);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

Bytes myRank(const std::vector<int32_t>& values)
{
    Bytes bytes;
    // Missing values are sent as 0 and any beyond the seventh are dropped, so the body is always
    // 28 bytes.
    for (size_t i = 0; i < 7; ++i) putU32(bytes, uint32_t(i < values.size() ? values[i] : 0));
    return bytes;
}

Bytes arenaState(int32_t seasonLeft, int32_t serverSeconds)
{
    Bytes bytes;
    putU32(bytes, uint32_t(seasonLeft));
    putU32(bytes, uint32_t(serverSeconds));
    putU16(bytes, 0);
    return bytes;
}

void RankingWorld::setRanking(uint8_t type, uint32_t first, uint32_t last, const Bytes& rows)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _rankings[type] = ranking(type, first, last, rows);
}

void RankingWorld::setMyRank(const Bytes& body)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _myRank = body;
}

void RankingWorld::setArena(int32_t seasonLeft, int32_t serverSeconds)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _arena = arenaState(seasonLeft, serverSeconds);
}

void RankingWorld::answer(uint16_t main, uint16_t sub, const Bytes& body,
                          std::vector<std::pair<uint16_t, Bytes>>& replies)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (main == 11 && sub == 100) {
        replies.emplace_back(100, _arena);
    } else if (main == 5 && sub == 200 && !body.empty()) {
        const auto found = _rankings.find(body[0]);
        // A type without rows: the header alone, which keeps the list on show.
        replies.emplace_back(200, found != _rankings.end() ? found->second : ranking(body[0], 1, 50, {}));
    } else if (main == 5 && sub == 201 && !_myRank.empty()) {
        // No 5/201 reply is sent until setMyRank has given a non-empty body.
        replies.emplace_back(201, _myRank);
    }
}

std::shared_ptr<RankingWorld> serve(TestServer& server)
{
    auto world = std::make_shared<RankingWorld>();
    const std::pair<uint16_t, uint16_t> handled[] = {{5, 200}, {5, 201}, {11, 100}};
    for (const auto& [main, sub] : handled) {
        // This is a plain copy of main, since a C++17 lambda cannot capture a structured binding.
        // The sub comes from the received message.
        const uint16_t command = main;
        server.on(main, sub, Behaviour().then([world, command](ServerSession& session, const ReceivedMessage& message) {
            std::vector<std::pair<uint16_t, Bytes>> replies;
            world->answer(command, message.subCommand, message.payload, replies);
            for (const auto& reply : replies) session.reply(command, reply.first, reply.second);
        }));
    }
    return world;
}

} // namespace RankingBehaviours
