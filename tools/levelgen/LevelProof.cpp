/*
 * Implements the level position and the forced-win search and check. LevelPosition keeps a 15×15
 * cell array and a CForbiddenPointFinder in step through put: line-length tests read the cells,
 * while renju exact-five and forbidden tests ask the finder. findShortestWin deepens a recursive
 * search one black move at a time, so the first line it finds is a shortest one. checkProof
 * replays a proof separately from the search, and proofLine and parseProofFile convert proofs to
 * and from text.
 */
#include "tools/levelgen/LevelProof.h"

#include <sstream>

namespace levelgen {

namespace {

// The four line directions: horizontal, vertical and the two diagonals. Each is walked both ways,
// so four steps cover all eight directions.
const int kLineSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

bool insideLevelBoard(int x, int y)
{
    return x >= 0 && x < 15 && y >= 0 && y < 15;
}

// Maps cell codes 1 and 2 to the finder's colour values, and anything else to empty.
int finderValue(int colour)
{
    return colour == 1 ? CForbiddenPointFinder::kBlack : colour == 2 ? CForbiddenPointFinder::kWhite : 0;
}

// A black four needs three more black stones within four points along a line.
bool nearBlackLine(const LevelPosition& p, int x, int y)
{
    // Prunes the search. A point is tried only if some direction has at least three black stones
    // among the eight points within distance four of it. For example, black at distances 1, 2 and
    // 4 along a row qualifies.
    for (const auto& s : kLineSteps) {
        int blacks = 0;
        for (int k = -4; k <= 4; ++k) {
            if (k == 0) continue;
            const int i = x + k * s[0], j = y + k * s[1];
            if (insideLevelBoard(i, j) && p.at(i, j) == 1) ++blacks;
        }
        if (blacks >= 3) return true;
    }
    return false;
}

// Depth-first search for a proof. It holds a reference to the caller's position, which it changes
// and restores, and it builds the line in place.
struct WinSearch {
    LevelPosition& p;
    Rules rules;
    Proof line;

    // Black to move; neither side threatens five.
    bool search(int depth)
    {
        // Tries every empty point near black that black may play. After the move, two or more five
        // points mean a win now; exactly one means white must block there.
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y) {
                if (p.at(x, y) != 0 || !nearBlackLine(p, x, y) || !p.blackMayPlay(x, y, rules)) continue;
                p.put(x, y, 1);
                const std::vector<Point> threats = p.fivePoints(1, rules);
                bool won = false;
                if (threats.size() >= 2) {
                    line.push_back({x, y});
                    won = true;
                } else if (threats.size() == 1 && depth > 1) {
                    const Point block = threats[0];
                    p.put(block.x, block.y, 2);
                    if (p.fivePoints(2, rules).empty()) {
                        line.push_back({x, y});
                        line.push_back(block);
                        won = search(depth - 1);
                        // On failure, the two pushed points are dropped, so line holds only the
                        // winning prefix. Both stones are cleared before returning either way, so
                        // the position is unchanged on return.
                        if (!won) line.resize(line.size() - 2);
                    }
                    p.clear(block.x, block.y);
                }
                p.clear(x, y);
                // Returns on the first win without trying other points. Because findShortestWin
                // raises the depth one step at a time, that win is a shortest one.
                if (won) return true;
            }
        return false;
    }
};

} // namespace

LevelPosition::LevelPosition()
{
    for (auto& column : _cells)
        for (uint8_t& c : column) c = 0;
    // The finder is cleared so that it matches the all-zero cells.
    _finder.Clear();
}

void LevelPosition::put(int x, int y, int colour)
{
    // Keeps the stone count: +1 when a stone lands on an empty cell, −1 when a stone is cleared,
    // and 0 when a stone replaces a stone or empty is written over empty.
    _stones += (colour != 0) - (_cells[x][y] != 0);
    _cells[x][y] = uint8_t(colour);
    _finder.SetCell(x, y, finderValue(colour));
}

int LevelPosition::count(int colour) const
{
    int n = 0;
    for (const auto& column : _cells)
        for (uint8_t c : column) n += c == colour;
    return n;
}

int LevelPosition::lineLength(int x, int y, int dx, int dy, int colour) const
{
    int length = 1;
    // Counts the run through (x, y) in both directions, counting (x, y) itself whatever it holds.
    for (int i = x + dx, j = y + dy; insideLevelBoard(i, j) && _cells[i][j] == colour; i += dx, j += dy) ++length;
    for (int i = x - dx, j = y - dy; insideLevelBoard(i, j) && _cells[i][j] == colour; i -= dx, j -= dy) ++length;
    return length;
}

bool LevelPosition::makesFive(int x, int y, int colour, Rules rules) const
{
    // For renju black, exactness is tested by the finder. Every other case accepts a run of five
    // or more.
    if (_cells[x][y] != 0) return false;
    // Renju black: the judge's own exact-five test.
    if (colour == 1 && rules == Rules::kRenju) return _finder.IsFive(x, y, CForbiddenPointFinder::kBlack);
    for (const auto& s : kLineSteps)
        if (lineLength(x, y, s[0], s[1], colour) >= 5) return true;
    return false;
}

std::vector<Point> LevelPosition::fivePoints(int colour, Rules rules) const
{
    std::vector<Point> points;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            if (makesFive(x, y, colour, rules)) points.push_back({x, y});
    return points;
}

bool LevelPosition::blackMayPlay(int x, int y, Rules rules) const
{
    if (_cells[x][y] != 0) return false;
    // Under renju, a move that makes five is allowed even on a forbidden shape; otherwise
    // overline, double four and double three are each refused.
    if (rules == Rules::kFree || makesFive(x, y, 1, rules)) return true;
    return !_finder.IsOverline(x, y) && !_finder.IsDoubleFour(x, y) && !_finder.IsDoubleThree(x, y);
}

bool LevelPosition::hasBlackFiveOrForbiddenShape() const
{
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y) {
            if (_cells[x][y] != 1) continue;
            for (const auto& s : kLineSteps)
                if (lineLength(x, y, s[0], s[1], 1) >= 5) return true;
            // Each black stone is lifted off and its point tested as a black move, then put back.
            // The const_cast lets this const check do that; the cells and the finder end as they
            // began.
            LevelPosition& self = const_cast<LevelPosition&>(*this);
            self.put(x, y, 0);
            const bool forbidden = !blackMayPlay(x, y, Rules::kRenju);
            self.put(x, y, 1);
            if (forbidden) return true;
        }
    return false;
}

// Records are three bytes each: x, y and kind. Black and white stones alternate while both last,
// and the passes follow as kinds 3 and 4 in turn.
std::vector<uint8_t> LevelPosition::containerBytes() const
{
    std::vector<Point> black, white;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            if (_cells[x][y] == 1)
                black.push_back({x, y});
            else if (_cells[x][y] == 2)
                white.push_back({x, y});
    std::vector<uint8_t> records;
    for (size_t i = 0; i < black.size() || i < white.size(); ++i) {
        if (i < black.size()) records.insert(records.end(), {uint8_t(black[i].x), uint8_t(black[i].y), 1});
        if (i < white.size()) records.insert(records.end(), {uint8_t(white[i].x), uint8_t(white[i].y), 2});
    }
    for (int i = 0; i < passes; ++i) records.insert(records.end(), {0, 0, uint8_t(3 + i % 2)});
    const size_t r = records.size();
    // An eight-byte header precedes the records. It holds the record byte count little-endian in
    // bytes 2 and 3, and the rest is zero. For example, 20 stones give 60 bytes, so bytes 2 and 3
    // are 60 and 0.
    std::vector<uint8_t> bytes(8 + r, 0);
    bytes[2] = uint8_t(r & 0xFF);
    bytes[3] = uint8_t(r >> 8);
    for (size_t i = 0; i < r; ++i) bytes[8 + i] = records[i];
    return bytes;
}

std::optional<LevelPosition> LevelPosition::fromRecords(const std::vector<uint8_t>& records)
{
    LevelPosition p;
    int blackPasses = 0, whitePasses = 0;
    // One or two trailing bytes after the last whole record are ignored.
    for (size_t i = 0; i + 3 <= records.size(); i += 3) {
        const int x = records[i], y = records[i + 1], kind = records[i + 2];
        if (kind == 3 || kind == 4) {
            (kind == 3 ? blackPasses : whitePasses) += 1;
            continue;
        }
        // Unknown kinds, off-board points and repeated points each reject the whole container.
        if ((kind != 1 && kind != 2) || !insideLevelBoard(x, y) || p.at(x, y) != 0) return std::nullopt;
        p.put(x, y, kind);
    }
    // Equal stone counts and equal pass counts are what black to move means here.
    if (p.count(1) != p.count(2) || blackPasses != whitePasses) return std::nullopt;
    p.passes = blackPasses + whitePasses;
    return p;
}

std::optional<Proof> findShortestWin(const LevelPosition& start, Rules rules, int maxBlackMoves)
{
    LevelPosition p = start;
    // A start where either side can already make five is not a position this search handles.
    if (!p.fivePoints(1, rules).empty() || !p.fivePoints(2, rules).empty()) return std::nullopt;
    // Each depth restarts the search from scratch, so the first depth that succeeds gives the
    // fewest black moves.
    for (int depth = 1; depth <= maxBlackMoves; ++depth) {
        WinSearch search{p, rules, {}};
        if (search.search(depth)) return search.line;
    }
    return std::nullopt;
}

std::string checkProof(const LevelPosition& start, Rules rules, const Proof& proof)
{
    // A proof has odd length: black, white, ..., black.
    if (proof.empty() || proof.size() % 2 == 0) return "a proof ends with a black move";
    LevelPosition p = start;
    if (p.count(1) != p.count(2) || p.passes % 2 != 0) return "black is not to move";
    if (!p.fivePoints(2, rules).empty()) return "white threatens five in the preset";
    for (size_t i = 0; i < proof.size(); i += 2) {
        const Point m = proof[i];
        const std::string at = "move " + std::to_string(i + 1) + ": ";
        if (!insideLevelBoard(m.x, m.y) || p.at(m.x, m.y) != 0) return at + "not an empty point";
        if (!p.blackMayPlay(m.x, m.y, rules)) return at + "a forbidden point";
        if (p.makesFive(m.x, m.y, 1, rules)) return at + "five before the end of the proof";
        p.put(m.x, m.y, 1);
        // The limit counts preset stones, proof stones and passes, and it is checked after each
        // black move.
        if (p.stones() + p.passes > kStoneLimit) return at + "over the stone limit";
        const std::vector<Point> threats = p.fivePoints(1, rules);
        if (!p.fivePoints(2, rules).empty()) return at + "white threatens five";
        const bool last = i + 1 == proof.size();
        // The last black move must leave two or more five points, so no single white stone can
        // block them all.
        if (last) return threats.size() >= 2 ? "" : at + "the last move threatens five only once";
        if (threats.size() != 1) return at + "not one threat of five";
        const Point block = proof[i + 1];
        // White's stone must sit on the one threat point, since any other reply loses at once.
        if (!(threats[0] == block)) return at + "white's stone is not on the threat";
        p.put(block.x, block.y, 2);
        if (!p.fivePoints(2, rules).empty()) return at + "white's block threatens five";
    }
    return "";
}

std::string proofLine(Rules rules, const Proof& proof)
{
    std::string line = rules == Rules::kFree ? "free" : "renju";
    for (const Point& m : proof) line += " " + std::to_string(m.x) + " " + std::to_string(m.y);
    return line;
}

// Each line is "name x y x y ...". Blank lines are skipped, a later line with the same name
// replaces an earlier one, and both names must appear.
bool parseProofFile(const std::string& text, Proof& freeProof, Proof& renjuProof)
{
    std::istringstream lines(text);
    std::string line;
    bool haveFree = false, haveRenju = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        if (!(fields >> name)) continue;
        Proof proof;
        int x, y;
        while (fields >> x >> y) proof.push_back({x, y});
        // A non-numeric token stops the reads before the end of the line and is refused, as is a
        // name with no points after it.
        if (!fields.eof() || proof.empty()) return false;
        if (name == "free") {
            freeProof = proof;
            haveFree = true;
        } else if (name == "renju") {
            renjuProof = proof;
            haveRenju = true;
        } else {
            return false;
        }
    }
    return haveFree && haveRenju;
}

} // namespace levelgen
