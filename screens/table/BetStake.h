#pragma once
// One stake as the table hands it to its betting panel, whichever message
// carried it, and the stage and option codes they share.

#include <cstdint>
#include <string>

// BetStage: the stage byte of the table and of its panel.
enum BetStage : uint8_t {
    kBetFirstStage = 0, // moves 0 to 15
    kBetSecondStage = 1, // moves 16 to 30
    kBetSecondClosed = 2,
    kBetFinished = 3,
    kBetNoBetting = 4, // not opened, or cancelled with the stakes returned
};

// BetOption: what a stake is on, seen from the left side; 3 in the panel
// means nothing chosen.
enum BetOption : uint8_t { kBetLeftWins = 0, kBetLeftLoses = 1, kBetDraw = 2, kBetNoOption = 3 };

struct BetStake {
    uint32_t userId = 0; // 0: the message names the bettor by nickname only
    std::u16string nickname;
    uint8_t stage = 0;
    uint8_t option = 0;
    int32_t amount = 0;
    int64_t totals[3] = {}; // the stage's totals of options 0..2
};
