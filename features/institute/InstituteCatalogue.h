#pragma once
// The institute's messages on the plaza connection: the journey (main 10)
// and the sects (main 16). A request and its reply share the sub. The puzzle
// match's own subs of main 10 are in PuzzleMatchRecords.h.

#include <cstdint>

namespace institutemain {
enum : uint16_t { kJourney = 10, kSect = 16 };
}

// Main 10.
namespace JourneySub {
enum : uint16_t {
    Info = 500,
    Progress = 510,
    OpenLevel = 511,
    LevelResult = 512,
    AddAttempts = 513,
};
}

// Main 16.
namespace SectSub {
enum : uint16_t {
    Status = 100,
    Info = 101,
    Join = 102,
    Quit = 103,
    Election = 104,
    Candidacy = 105,
    Vote = 106,
    GameCountdown = 109, // from the server
    GameList = 110,
    GameMoves = 111,
    ProposalStatus = 112,
    MyProposal = 113,
    Variations = 114,
    Proposal = 115,
    ClaimReward = 118,
    Failure = 141, // from the server
};
}
