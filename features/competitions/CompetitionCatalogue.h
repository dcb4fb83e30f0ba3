#pragma once
// The competitions' messages on the plaza connection: tournaments (main 9),
// the arena (main 11) and the tournament guesses (main 15). A request and
// its reply share the sub. The ranking's are in RankRecords.h.

#include <cstdint>

namespace competitionmain {
enum : uint16_t { kMatch = 9, kArena = 11, kGuess = 15 };
}

// Main 9.
namespace MatchSub {
enum : uint16_t {
    List = 311,
    Detail = 312,
    Players = 313,
    SignUp = 314,
    Quit = 316, // from the server
    Bracket = 317,
    Ignored320 = 320, // from the server
    BracketChanged = 321, // from the server
    Reward = 340,
    RewardResult = 341, // from the server
    Flower = 343,
    FlowerResult = 344, // from the server
    Failure = 360, // from the server
};
}

// Main 11.
namespace ArenaSub {
enum : uint16_t { State = 100 };
}

// Main 15.
namespace MatchGuessSub {
enum : uint16_t {
    Guesses = 101,
    Bets = 102,
    Stake = 103,
    Winnings = 104,
    StakeAccepted = 110, // from the server
    WinningsPaid = 111, // from the server
    Failure = 120, // from the server
};
}
