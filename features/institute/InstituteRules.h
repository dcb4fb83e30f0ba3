#pragma once
// The institute's rules that need no widgets: which reply sizes are taken,
// how the collective games are ordered and drawn, the variation rows of a
// proposal summary, the vote bars and the experience level-up.

#include "features/institute/InstituteRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace institute {

constexpr int kInstituteCount = 12;
constexpr int kLevelCount = 25;
constexpr int kBoardSize = 15;
constexpr uint16_t kPassCell = 255;

// Whether a main-10 / main-16 reply of that size belongs to the institute.
bool journeyReplyFits(uint16_t sub, uint16_t size);
bool sectReplyFits(uint16_t sub, uint16_t size);

// "59:59", "1:00:00"; empty for 0 or a game that is not running.
std::string timeLeftText(uint16_t seconds, bool running);

// What a game row shows for its state.
struct GameRowPictures {
    std::string stone[2]; // side 0 (black), side 1 (white)
    std::string badge;
    std::string corner;
};
GameRowPictures gameRowPictures(uint8_t state, uint8_t sideToMove);
bool gameIsRunning(uint8_t state);
// The play button stands in the own sect's running game on the own side's turn.
bool showsPlayButton(bool ownGame, uint8_t state, uint8_t sideToMove, int ownSide);

// The order the game list shows: own games first, each pass in the server's
// order; a record with a sect 0 ends the list.
struct OrderedGame {
    tagInstituteGameItem game;
    bool ownGame;
    int ownSide;
};
std::vector<OrderedGame> orderGames(const std::vector<tagInstituteGameItem>& games, uint32_t ownSectId);

// The summary's cells are y * 15 + x, while boards and records count x * 15 + y.
// False for a pass.
bool summaryCellToPoint(uint16_t cell, uint8_t& x, uint8_t& y);
// "A15" for the top-left point; empty off the board.
std::string pointText(uint8_t x, uint8_t y);
// The rows of a summary: one per proposal with votes, then "其他" after a
// full top five; no row for a total of 0 or less.
std::vector<tagVariationInfo> variationRows(const tagVariationSummary& summary);
// "50.0%".
std::string shareText(float share);

// The vote bar, votes * 100 / max in 64 bits, 0..100.
int candidateBarPercent(uint32_t votes, uint32_t maxVotes);

// The election window's countdown for the seconds left in the cycle: the
// caption of the phase and its time ("15:06:40", or "1天" from a day on).
struct ElectionCountdown {
    std::string caption;
    std::string time;
    bool shown = false; // false once nothing is left
};
ElectionCountdown electionCountdown(int64_t secondsLeft);

// Whether gaining that experience raises the player's level (compared as 16-bit numbers).
bool experienceLevelsUp(uint32_t experience, uint32_t gain);

} // namespace institute
