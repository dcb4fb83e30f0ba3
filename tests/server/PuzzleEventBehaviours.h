#pragma once
// The plaza server's puzzle event (main 10 subs 530-538), laid out byte by
// byte, independently of the client's records. PuzzleEventWorld keeps the
// event's state and each player's record, as the real server would: it hands
// out the ten puzzles on a join, remembers when, and refuses (10/538) a result
// whose score is above 100 or whose time is longer than the time since the join.
//
//   auto world = PuzzleEventBehaviours::serve(server);
//   world->setStatus(2);
//   ... the client joins, plays the ten puzzles, sends 10/534 ...
//   EXPECT_EQ(world->player(77).score, 100);

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TestServer;

namespace PuzzleEventBehaviours {

// 10/530: 21 bytes.
Bytes eventInfo(uint32_t eventId, uint8_t status, uint16_t hour, uint16_t minute, uint16_t timeLimit, uint16_t eight,
                uint16_t nine, uint16_t ten);
// 10/531: 44 bytes.
Bytes questionSet(const std::array<std::pair<uint16_t, uint16_t>, 10>& questions);
// One 28-byte 10/532 row.
Bytes rankRow(const std::u16string& nickname, uint16_t rank, uint16_t score, uint16_t seconds);
// 10/533 and 10/534: 14 bytes.
Bytes record(uint32_t eventId, uint32_t userId, uint8_t joined, uint8_t claimed, uint16_t score, uint16_t seconds);
// 10/537: 13 bytes.
Bytes award(int32_t participation, int32_t ranking);
// 10/538: a code and the text.
Bytes failure(const std::u16string& text);

struct EventPlayer {
    bool joined = false;
    std::chrono::steady_clock::time_point joinedAt;
    uint16_t score = 0;
    uint16_t seconds = 0;
    bool claimed = false;
    int resultsAccepted = 0;
    int resultsRefused = 0;
};

class PuzzleEventWorld {
public:
    uint32_t eventId = 8;

    void setStatus(uint8_t status);
    // The start time the state reply announces (9:05 unless set).
    void setStart(uint16_t hour, uint16_t minute);
    void setQuestions(const std::array<std::pair<uint16_t, uint16_t>, 10>& questions);
    void setRanking(const Bytes& rows);
    void setAward(int32_t participation, int32_t ranking);
    // Refuses the next request of that sub with a 10/538 text.
    void refuseNext(uint16_t sub, const std::u16string& text);
    EventPlayer player(uint32_t userId);
    void setPlayer(uint32_t userId, const EventPlayer& player);

    // The replies of one request; on the server thread.
    void answer(uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies);

private:
    std::mutex _mutex;
    uint8_t _status = 0;
    uint16_t _startHour = 9;
    uint16_t _startMinute = 5;
    std::array<std::pair<uint16_t, uint16_t>, 10> _questions{};
    Bytes _ranking;
    int32_t _participation = 200;
    int32_t _rankingSilver = 0;
    std::map<uint16_t, std::u16string> _refusals;
    std::map<uint32_t, EventPlayer> _players;
};

// Answers main 10 subs 530-536 from a new world.
std::shared_ptr<PuzzleEventWorld> serve(TestServer& server);

} // namespace PuzzleEventBehaviours
