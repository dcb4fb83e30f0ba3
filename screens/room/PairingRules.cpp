#include "screens/room/PairingRules.h"

namespace room {

uint32_t wagerStake(int wager)
{
    switch (wager) {
    case 0:
    case 1: return 100;
    case 2: return 500;
    case 3: return 2000;
    default: return 0;
    }
}

uint32_t pairingPlayerCount(uint32_t online, int randomValue)
{
    return online + 2 + uint32_t(randomValue) % 5;
}

bool pairingLabelHeights(uint16_t roomKind, float& ruleY, float& stakeY)
{
    if (roomKind == 2) {
        ruleY = 100;
        stakeY = 60;
        return true;
    }
    if (roomKind == 1) {
        ruleY = 80;
        stakeY = 10000;
        return true;
    }
    return false;
}

} // namespace room
