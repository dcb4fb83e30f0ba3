#pragma once
// Journey levels as the generator and their checks see them: a preset
// position with black to move, and a forced win of continuous fours that
// black plays against any defence.
//
// A proof is the line black, white, black, ..., black. After each black move
// but the last, black threatens five on exactly one point, and that point is
// the white stone that follows (any other white reply loses to that five).
// The last black move threatens five on two points or more. White never
// threatens five anywhere in the line, so no white reply can win first.

#include "game/rules/CForbiddenPointFinder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

enum class Rules { kFree, kRenju };

struct Point {
    int x;
    int y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// After every black move that does not win, the game holds at most this many
// stones and passes.
constexpr int kStoneLimit = 100;

class LevelPosition {
public:
    LevelPosition();

    // 0 empty, 1 black, 2 white.
    int at(int x, int y) const { return _cells[x][y]; }
    void put(int x, int y, int colour);
    void clear(int x, int y) { put(x, y, 0); }
    int passes = 0;
    int stones() const { return _stones; }
    int count(int colour) const;

    // Whether colour at the empty cell (x, y) makes five under the rules:
    // five or more, but exactly five for black under renju.
    bool makesFive(int x, int y, int colour, Rules rules) const;
    std::vector<Point> fivePoints(int colour, Rules rules) const;
    // Renju: black may not play a double three, double four or overline,
    // unless the move makes five at once. Free-style: every empty cell.
    bool blackMayPlay(int x, int y, Rules rules) const;
    // A preset may hold no black line of five or more and no black stone that
    // stands on a forbidden point of the others.
    bool hasBlackFiveOrForbiddenShape() const;

    // Records of the level container: black and white stones alternating,
    // then the passes in pairs (black, white).
    std::vector<uint8_t> containerBytes() const;
    // The container as the records reader takes it; nullopt when a record
    // cannot stand or the counts are not those of black to move.
    static std::optional<LevelPosition> fromRecords(const std::vector<uint8_t>& records);

private:
    int lineLength(int x, int y, int dx, int dy, int colour) const;

    uint8_t _cells[15][15];
    int _stones = 0;
    // Our renju judge, kept in step with the cells.
    mutable CForbiddenPointFinder _finder;
};

using Proof = std::vector<Point>;

// The shortest proof of at most maxBlackMoves black moves, if any.
std::optional<Proof> findShortestWin(const LevelPosition& start, Rules rules, int maxBlackMoves);

// Replays a proof move by move against the rules; "" when it holds, else the fault.
std::string checkProof(const LevelPosition& start, Rules rules, const Proof& proof);

// "free 7 7 8 8 ..." / "renju ..." lines of a proof file.
std::string proofLine(Rules rules, const Proof& proof);
// Both proofs of a proof file's text; false when a line is malformed or missing.
bool parseProofFile(const std::string& text, Proof& freeProof, Proof& renjuProof);

// Number of black moves of a proof.
inline int blackMoves(const Proof& proof)
{
    return int(proof.size() + 1) / 2;
}

} // namespace levelgen
