#pragma once
// The rules of automatic pairing that need no screen: the wealth room's
// stakes, the player counter and where the preference labels go.

#include <cstdint>

namespace room {

// Silver per game of a "FavoriteWager" value: 1 (and a missing key or 0)
// 100, 2 500, 3 2000; 0 for values outside the table.
uint32_t wagerStake(int wager);
// The counter beside the start button: online + 2 .. online + 6, whatever
// the random source gives (negative values included).
uint32_t pairingPlayerCount(uint32_t online, int randomValue);
// The label heights by room kind: the arena (1) shows no stake, so its stake
// label goes off the screen; false for other kinds (places unchanged).
bool pairingLabelHeights(uint16_t roomKind, float& ruleY, float& stakeY);

} // namespace room
