/*
 * Pure helpers for the pairing screens. They give the stake for a wager setting, the shown player
 * counter, label heights per room kind, and a two-column card grid.
 */
#include "screens/room/PairingRules.h"

#include <algorithm>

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
    // The random value is converted to unsigned before the modulo. So 7 gives 7 % 5 = 2 and online
    // + 4, while -1 becomes 4294967295, which gives 0 and online + 2.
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

float recommendedInnerHeight(size_t cards)
{
    // With 11 cards there are 6 rows, so the height is 720 and card 10 sits at y 720 - 60 - 5 *
    // 120 = 60. With 3 cards the height stays at 600 and card 2 sits at 420.
    const size_t rows = (cards + 1) / 2;
    return std::max(600.0f, 120.0f * float(rows));
}

float recommendedCardX(size_t index)
{
    return index % 2 == 0 ? 260.0f : 780.0f;
}

float recommendedCardY(size_t index, size_t cards)
{
    return recommendedInnerHeight(cards) - 60.0f - float(index / 2) * 120.0f;
}

} // namespace room
