#pragma once
// The plaza server's rankings (main 5) and arena state (main 11 sub 100),
// laid out byte by byte, independently of the client's records. A
// RankingWorld answers with whatever rows and figures the test gives.
//
//   auto world = RankingBehaviours::serve(server);
//   world->setRanking(4, RankingBehaviours::rows(1, 50, 77));
//   world->setArena(90000, 40000);

#include "tests/server/Bytes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TestServer;

namespace RankingBehaviours {

// One 71-byte ranking row.
Bytes row(uint16_t rank, uint32_t userId, const std::u16string& nickname, int32_t score, int32_t value,
          uint8_t dan = 3);
// Rows for ranks first..last; the row ranked ownRank (if any) is the user ownId.
Bytes rows(uint16_t first, uint16_t last, uint32_t ownId = 0, uint16_t ownRank = 0);
// 5/200: type, first, last, then the rows as given.
Bytes ranking(uint8_t type, uint32_t first, uint32_t last, const Bytes& rows);
// 5/201: seven values (types 3, 5, 6, 7, 8, 9, 10).
Bytes myRank(const std::vector<int32_t>& values);
// 11/100: season seconds left, server seconds of day, spare.
Bytes arenaState(int32_t seasonLeft, int32_t serverSeconds);

class RankingWorld {
public:
    // The reply to 5/200 of that type: ranks first..last with these rows.
    void setRanking(uint8_t type, uint32_t first, uint32_t last, const Bytes& rows);
    // The reply to 5/201; none until set.
    void setMyRank(const Bytes& body);
    void setArena(int32_t seasonLeft, int32_t serverSeconds);

    void answer(uint16_t main, uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies);

private:
    std::mutex _mutex;
    std::map<uint8_t, Bytes> _rankings;
    Bytes _myRank;
    Bytes _arena = arenaState(86400 * 3, 40000);
};

// Answers 5/200, 5/201 and 11/100 from a new world.
std::shared_ptr<RankingWorld> serve(TestServer& server);

} // namespace RankingBehaviours
