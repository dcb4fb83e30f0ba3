#pragma once
// The game server's side of the requests between two players, for tests:
// the scripted opponent answers the client's requests as the test says and
// the server announces each outcome to the table. Built on a game that
// TableBehaviours::playGame runs (its table and its moves).
//
//   auto game = TableBehaviours::playGame(server, block, {});
//   TableRequestBehaviours::answerRequests(server, game, {true, false, true});
//   // 200/14 -> 200/118 reason 2; 200/12 {n} -> 200/113 code 2; 200/22 -> 200/122

#include "tests/server/Bytes.h"
#include "tests/server/TableBehaviours.h"

#include <cstdint>
#include <memory>

class TestServer;

namespace TableRequestBehaviours {

// What the opponent says to the client's requests.
struct Answers {
    bool draw = false; // yes: 118 reason 2; no: 116
    bool undo = false; // yes: 114 back to the asked move; no: 113 code 2
    bool cancel = false; // yes: 122; no: 121
};

// 200/14 offer draw, 200/12 {move} undo, 200/22 cancel, 200/11 {minutes}
// add time (111 with the opponent's clock raised), 200/17 resign (118
// reason 6, the opponent wins); 200/13, 200/15 and 200/23 (the client's
// answers) are taken silently.
void answerRequests(TestServer& server, const std::shared_ptr<TableBehaviours::TableGame>& game,
                    const Answers& answers);

// Game 112: the chair asks to undo back to the move.
Bytes undoRequest(uint16_t table, uint16_t chair, uint8_t move);
// Games 115 and 120: the chair offers a draw or asks to cancel.
Bytes chairRequest(uint16_t table, uint16_t chair);
// Game 114: both clocks, four unread bytes, requester, new turn, moves taken.
Bytes undoDone(uint16_t table, const uint32_t clocks[2], uint16_t requester, uint16_t turn, uint16_t taken);
// Game 111: both clocks, giver, receiver, minutes.
Bytes timeAdded(uint16_t table, const uint32_t clocks[2], uint16_t giver, uint16_t receiver, uint8_t minutes);

} // namespace TableRequestBehaviours
