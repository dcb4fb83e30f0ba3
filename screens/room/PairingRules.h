#pragma once
// The rules of automatic pairing that need no screen: the wealth room's
// stakes, the player counter, where the preference labels and the
// recommended games' cards go.

#include <cstddef>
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

// The recommended-games view: its inner area grows past 600 so that every
// card of a long whole list can be scrolled to; card i sits in two columns
// (x 260 or 780) in rows 120 apart from the top.
float recommendedInnerHeight(size_t cards);
float recommendedCardX(size_t index);
float recommendedCardY(size_t index, size_t cards);

} // namespace room
