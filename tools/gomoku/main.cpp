// qp_gomoku: plays a computer opponent against itself, or answers a position
// read from standard input. See ToolOptions::usage().
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/rules/BoardDefs.h"
#include "tools/gomoku/BoardText.h"
#include "tools/gomoku/GomokuPlayer.h"
#include "tools/gomoku/RenjuPlayer.h"
#include "tools/gomoku/ToolOptions.h"

namespace {

// Exit codes: 0 when a move was found or help was shown, 1 when the engine gives no usable move,
// and 2 for bad options or bad input. selfPlay returns 1 if any game stopped without a move.
constexpr int kExitNoMove = 1;
constexpr int kExitBadInput = 2;

using Verdict = EnginePlayer::Verdict;

// Prints the message to standard error with the tool's prefix and returns the bad-input exit code,
// so a caller can return its result directly.
int refuse(const std::string& message)
{
    std::fprintf(stderr, "qp_gomoku: %s\n", message.c_str());
    return kExitBadInput;
}

// Every engine value other than kGomoku, kNone included, gets a RenjuPlayer. Gomoku takes the
// fixed depth and renju takes the time budget; both take the node limit.
std::unique_ptr<EnginePlayer> makePlayer(const ToolOptions& options)
{
    if (options.engine == ToolOptions::Engine::kGomoku)
        return std::make_unique<GomokuPlayer>(options.depth, options.nodes);
    return std::make_unique<RenjuPlayer>(options.budgetMs, options.nodes);
}

// Move numbers count from 0, so even numbers are black's: move 0 is black and move 3 is white.
const char* colourName(int moveNumber)
{
    return moveNumber % 2 == 0 ? "black" : "white";
}

// Builds one report line such as "black (7, 8) 120 ms depth 6 nodes 5000 five". The depth part
// appears only when the engine reports a depth.
std::string describe(int moveNumber, const EnginePlayer::Thought& thought, Verdict verdict)
{
    std::string text = std::string(colourName(moveNumber)) + " (" + std::to_string(thought.x) + ", " +
        std::to_string(thought.y) + ") " + std::to_string(thought.ms) + " ms";
    if (thought.hasDepth) text += " depth " + std::to_string(thought.depth);
    text += " nodes " + std::to_string(thought.nodes);
    if (verdict == Verdict::kFive) text += " five";
    if (verdict == Verdict::kForbidden) text += " forbidden";
    return text;
}

// The engine's move must be an empty point of the board.
bool legal(const EnginePlayer::Thought& thought, const bool (&occupied)[15][15])
{
    // onBoard is checked first, so the occupied lookup never indexes outside the 15×15 array.
    return onBoard(thought.x, thought.y) && !occupied[thought.x][thought.y];
}

// Reads a board from standard input, replays its stones into a fresh engine, asks for one move,
// and prints that move with its verdict.
int answer(const ToolOptions& options)
{
    BoardText board;
    std::string error;
    if (!BoardText::read(std::cin, board, error)) return refuse(error);
    auto player = makePlayer(options);
    // Both engines only need the stones: black and white alternate, each
    // colour's stones in any order.
    std::vector<std::pair<int, int>> stones[2];
    bool occupied[15][15] = {};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            if (board.at(x, y) != BoardText::kEmpty) {
                stones[board.at(x, y) == BoardText::kBlack ? 0 : 1].emplace_back(x, y);
                occupied[x][y] = true;
            }
    // Replays the stones in alternating order starting with black, pairing the i-th black stone
    // with the i-th white stone.
    for (size_t i = 0; i < stones[0].size(); ++i) {
        player->play(stones[0][i].first, stones[0][i].second);
        if (i < stones[1].size()) player->play(stones[1][i].first, stones[1][i].second);
    }
    // The stone count is the number of the move to make. With equal counts black is to move; with
    // one more black stone, white is.
    const int moveNumber = board.blackCount() + board.whiteCount();
    EnginePlayer::Thought thought;
    // A move onto an occupied or off-board point is treated the same as no move at all.
    if (!player->think(thought) || !legal(thought, occupied)) {
        std::printf("%s has no move\n", colourName(moveNumber));
        return kExitNoMove;
    }
    // play is called for its verdict, so the report can say whether the move made five or landed
    // on a forbidden point.
    const Verdict verdict = player->play(thought.x, thought.y);
    std::printf("%s\n", describe(moveNumber, thought, verdict).c_str());
    return 0;
}

// Plays options.games games with one engine taking both sides, tallies the outcomes, and prints a
// summary line.
int selfPlay(const ToolOptions& options)
{
    auto player = makePlayer(options);
    // Seeded from the options, so the same seed reproduces the same openings.
    std::mt19937 rng(options.seed);
    int blackWins = 0, whiteWins = 0, draws = 0, unfinished = 0;
    for (int game = 1; game <= options.games; ++game) {
        // reset clears the engine between games. occupied is this function's own copy of the
        // board, used only to check the engine's moves.
        player->reset();
        bool occupied[15][15] = {};
        int moves = 0;
        // Three random stones near the centre make the games differ.
        for (; moves < 3; ++moves) {
            int x, y;
            do {
                // Each opening stone lies in the 5×5 square from 5 to 9 on both axes. A taken
                // point is redrawn, and the loop always ends because at most two of the 25 points
                // are filled.
                x = 5 + static_cast<int>(rng() % 5);
                y = 5 + static_cast<int>(rng() % 5);
            } while (occupied[x][y]);
            occupied[x][y] = true;
            player->play(x, y);
            std::printf("game %d move %d %s (%d, %d) opening\n", game, moves + 1, colourName(moves), x, y);
        }
        for (;; ++moves) {
            // 225 is 15×15: once every point is filled, the game counts as a draw.
            if (moves == 225) {
                std::printf("game %d: drawn, the board is full\n", game);
                ++draws;
                break;
            }
            EnginePlayer::Thought thought;
            if (!player->think(thought) || !legal(thought, occupied)) {
                std::printf("game %d: %s has no move after %d moves\n", game, colourName(moves), moves);
                ++unfinished;
                break;
            }
            // Marked before play so the next legality check sees this stone.
            occupied[thought.x][thought.y] = true;
            const Verdict verdict = player->play(thought.x, thought.y);
            std::printf("game %d move %d %s\n", game, moves + 1, describe(moves, thought, verdict).c_str());
            // Flushed after every move so progress shows during long games.
            std::fflush(stdout);
            if (verdict == Verdict::kFive) {
                std::printf("game %d: %s wins by five after %d moves\n", game, colourName(moves), moves + 1);
                // The mover's parity decides the winner: a five on an even move number is black's.
                ++(moves % 2 == 0 ? blackWins : whiteWins);
                break;
            }
            // A forbidden verdict is always counted as a win for white.
            if (verdict == Verdict::kForbidden) {
                std::printf("game %d: white wins, black played a forbidden point after %d moves\n", game, moves + 1);
                ++whiteWins;
                break;
            }
        }
    }
    std::printf("%d games: black won %d, white won %d, drawn %d, no move %d\n", options.games, blackWins, whiteWins,
                draws, unfinished);
    // One game that stopped with no move makes the whole run exit with kExitNoMove, even if the
    // other games finished.
    return unfinished > 0 ? kExitNoMove : 0;
}

} // namespace

// On a parse failure, the error and the usage go to standard error. Help prints the usage to
// standard output and exits with 0.
int main(int argc, char** argv)
{
    ToolOptions options;
    std::string error;
    if (!ToolOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "qp_gomoku: %s\n%s", error.c_str(), ToolOptions::usage());
        return kExitBadInput;
    }
    switch (options.command) {
    case ToolOptions::Command::kHelp: std::fputs(ToolOptions::usage(), stdout); return 0;
    case ToolOptions::Command::kAnswer: return answer(options);
    case ToolOptions::Command::kSelfPlay: return selfPlay(options);
    }
    // Reached only if command holds a value outside the three enumerators.
    return 0;
}
