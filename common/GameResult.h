#pragma once
// How a game ended for the player at this screen. The values are the award
// popup's types for a win, a loss and a draw.

enum class GameResult : int {
    Won = 4,
    Lost = 5,
    Draw = 6,
};
