/*
 * A gomoku engine for a 15 x 15 board held inside a bordered grid, where every cell keeps, per
 * direction, the four points on each side as one byte per player. Tables built once from all
 * pattern pairs turn those bytes into line codes, move-ordering values, stone values and a threat
 * class per cell. makeMove updates only the 33 cells a stone changes, keeps class counters and
 * stone totals current and saves those cells first, so undoMove restores them by copy. search runs
 * alpha-beta, deepening under a clock or node limit or to a fixed depth, uses the class counters
 * for forced wins and losses, an additive hash table for move order and reuse, and candidate lists
 * derived from the parent's instead of rescanned.
 */
#include "game/gomoku/GomokuAI.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// Row-major grid: a row of the box is contiguous for the scans. Steps along
// x, y, the diagonal (x+1, y+1) and the anti-diagonal (x+1, y-1).
constexpr int kDirectionStep[4] = {1, GomokuAI::kGridSize, GomokuAI::kGridSize + 1, 1 - GomokuAI::kGridSize};
// Scores at or beyond plus or minus 25000 are mate scores; they move one step toward zero per ply
// on the way up, so quicker wins score higher.
constexpr int kMateBound = 25000;
constexpr int kEvalLimit = 20000; // keeps positional scores clear of the mate range
// Bounds every move list; generateMoves checks at compile time that it exceeds the 226 entries a
// full board plus the table move can need.
constexpr int kMaxMoves = 512;

// Nine points of a line, index 4 the examined cell: 0 empty, 1 own, 2 opponent or off board.
struct Line {
    int p[9];
};

int pointIndex(int bit)
{
    // Pattern bits 0..3 are the points 4..1 steps below the cell and bits 4..7 the points 1..4
    // above; index 4, the centre, is skipped, so bit 3 maps to 3 and bit 4 to 5.
    return bit < 4 ? bit : bit + 1;
}

Line makeLine(uint8_t own, uint8_t opponent)
{
    Line line{};
    for (int bit = 0; bit < 8; ++bit) {
        const int mask = 1 << bit;
        // Opponent wins over own, so an off-board point, set in both players' bytes, reads as 2;
        // the centre is the stone this player is taken to place.
        line.p[pointIndex(bit)] = (opponent & mask) ? 2 : (own & mask) ? 1 : 0;
    }
    line.p[4] = 1;
    return line;
}

int runThroughCentre(const Line& line)
{
    int run = 1;
    // Counts the centre and the unbroken own points touching it on both sides, stopping at the
    // first point that is not own.
    for (int i = 3; i >= 0 && line.p[i] == 1; --i) ++run;
    for (int i = 5; i <= 8 && line.p[i] == 1; ++i) ++run;
    return run;
}

int encode(const Line& line)
{
    // The eight points around the centre as a base-3 number, 0..6560, used as the memo index; the
    // centre is always 1 and is left out.
    int key = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 4) key = key * 3 + line.p[i];
    return key;
}

int computeCode(Line& line, int8_t* memo)
{
    const int key = encode(line);
    // -1 marks an unset entry; the recursion below fills entries for lines with more own stones
    // before the line that asked for them.
    if (memo[key] >= 0) return memo[key];
    int code;
    // Code 9: the stone at the centre completes five or more.
    if (runThroughCentre(line) >= 5) {
        code = 9;
    } else {
        int fives = 0;
        // Counts the empty points that, once filled, give five through the centre: two such points
        // give code 8, one gives 7.
        for (int i = 0; i < 9; ++i) {
            if (line.p[i] != 0) continue;
            line.p[i] = 1;
            if (runThroughCentre(line) >= 5) ++fives;
            line.p[i] = 0;
        }
        if (fives >= 2) {
            code = 8;
        } else if (fives == 1) {
            code = 7;
        } else {
            int best = 0;
            for (int i = 0; i < 9; ++i) {
                if (line.p[i] != 0) continue;
                line.p[i] = 1;
                // Otherwise the code is two below the best code one more own stone can reach: a
                // line that can become 8 is 6, one that can become 7 is 5, and a best below 3
                // gives 0. Each recursion fills one more point, so it ends.
                best = std::max(best, computeCode(line, memo));
                line.p[i] = 0;
            }
            code = best >= 3 ? best - 2 : 0;
        }
    }
    memo[key] = static_cast<int8_t>(code);
    return code;
}

// Counts the five-point windows through the centre holding no opponent point, by own stones.
void freeWindows(const Line& line, int counts[6])
{
    std::fill(counts, counts + 6, 0);
    // The five windows start 4 to 0 steps below the centre, so each contains it; the centre counts
    // as own, so counts[0] stays 0.
    for (int start = 0; start <= 4; ++start) {
        int own = 0;
        bool free = true;
        for (int i = start; i < start + 5; ++i) {
            if (line.p[i] == 2)
                free = false;
            else if (line.p[i] == 1)
                ++own;
        }
        if (free) ++counts[own];
    }
}

// Ordering values that depart from the general rule (own X, opponent O, off board #).
struct OrderingException {
    const char* line;
    int value;
};
// Each string lists the nine points from 4 below to 4 above with '+' at the centre; fillTables
// turns it into the own and opponent bytes and overwrites that ordering entry.
constexpr OrderingException kOrderingExceptions[] = {
    {"X..X+.XO.", 5},  {"X..X+.XOO", 5},  {"O...+..XO", 15}, {"#...+..XO", 15}, {"OX.X+..X.", 6}, {"OX.X+..XO", 5},
    {"#X.X+..X.", 6},  {"#X.X+..XO", 5},  {".X..+X.XO", 6},  {"OX..+X.XO", 5},  {"#X..+X.XO", 5}, {".OX.+X..X", 5},
    {"OOX.+X..X", 5},  {"XOX.+X..X", 5},  {"#OX.+X..X", 5},  {"##X.+X..X", 5},  {"X..X+.XOX", 5}, {"X..X+.XO#", 5},
    {"O...+..X#", 15}, {"#...+..X#", 15}, {"OX.X+..X#", 5},  {"#X.X+..X#", 5},  {".X..+X.X#", 6}, {"OX..+X.X#", 5},
    {"#X..+X.X#", 5},  {"X..X+.X##", 5},
};

// Codes below 4 make no class; merged, the four codes of a cell fit 12 bits.
inline unsigned classCode(unsigned code)
{
    // Codes 4..9 become 1..6 and fit 3 bits; classifyCell only looks at codes 4 and up, so
    // dropping the lower codes never changes a class.
    return code > 3 ? code - 3 : 0;
}
inline unsigned classKey(const int codes[4])
{
    unsigned key = 0;
    // Direction d's class code sits at bits 3d..3d+2: codes {9, 7, 0, 4} give 6 | 4 << 3 | 0 << 6
    // | 1 << 9 = 550.
    for (int d = 0; d < 4; ++d) key |= classCode(static_cast<unsigned>(codes[d])) << (3 * d);
    return key;
}

struct Tables {
    // Indexed own byte * 256 + opponent byte: the code of the own stone placed at the centre of
    // that line.
    uint8_t lineCode[65536];
    // Indexed by the four codes as decimal digits, direction 0 in the thousands.
    uint8_t classOf[10000];
    uint8_t ordering[65536]; // 0, 4..8 or 15: bytes keep the table in cache
    // Per pattern pair (player 0's byte | player 1's byte << 8), laid out as
    // the cell keeps them: code of player 0, code of player 1 << 8, their
    // ordering sum << 16 and their class codes << 24 (3 bits each), so that
    // one load serves a cell's line.
    uint32_t lineInfo[65536];
    uint16_t stoneInfo[65536]; // stone value of player 0 | of player 1 << 8
    uint8_t classOfKey[4096]; // class by the four class codes, 3 bits each: fits the first cache level
    // The index of the line's tuple of free-window counts; stoneWeight gives its value.
    uint8_t stoneIndex[65536];
    int32_t stoneWeight[256];
    int tupleCount;
    // By (dy + 15) * 32 + dx + 15: 0 where a move at distance (dx, dy)
    // changes the cell (its own cell and four points along each line).
    uint8_t keptAfterMove[32 * 32];
    // Random 30-bit numbers per player and grid cell, indexed player * 1024 + y * 32 + x: slot
    // steps and the two hash keys.
    uint32_t slotNumber[2048];
    uint32_t key1Number[2048];
    uint32_t key2Number[2048];
};

Tables g_tables;
std::once_flag g_tablesBuilt;

uint64_t splitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void fillTables()
{
    Tables& t = g_tables;
    // The memo is static and reset here; call_once runs fillTables a single time.
    static int8_t memo[6561];
    std::fill(memo, memo + 6561, int8_t(-1));

    std::vector<int> tupleKeys;
    for (int own = 0; own < 256; ++own) {
        for (int opp = 0; opp < 256; ++opp) {
            const int index = own * 256 + opp;
            Line line = makeLine(static_cast<uint8_t>(own), static_cast<uint8_t>(opp));
            const int code = computeCode(line, memo);
            t.lineCode[index] = static_cast<uint8_t>(code);

            int counts[6];
            freeWindows(line, counts);
            // Ordering is 15 for codes 6 and up; below that, free windows with two own stones
            // count 1 and with three count 2, and a total under 4 gives 0.
            int order = 15;
            if (code < 6) {
                const int v = counts[2] + 2 * counts[3];
                order = v >= 4 ? v : 0;
            }
            t.ordering[index] = static_cast<uint8_t>(order);

            // The counts of free windows holding 1..5 own stones, 4 bits each, identify a tuple;
            // each new tuple takes the next index and a weight of 3, 7, 11, 15 or 19 per window.
            // At most five windows with counts summing to at most 5 give at most 252 tuples, so
            // the index fits a byte, and the largest weight, 5 * 19 = 95, fits the byte stoneInfo
            // keeps.
            const int tupleKey = counts[1] | counts[2] << 4 | counts[3] << 8 | counts[4] << 12 | counts[5] << 16;
            auto found = std::find(tupleKeys.begin(), tupleKeys.end(), tupleKey);
            if (found == tupleKeys.end()) {
                tupleKeys.push_back(tupleKey);
                found = tupleKeys.end() - 1;
                t.stoneWeight[tupleKeys.size() - 1] =
                    3 * counts[1] + 7 * counts[2] + 11 * counts[3] + 15 * counts[4] + 19 * counts[5];
            }
            t.stoneIndex[index] = static_cast<uint8_t>(found - tupleKeys.begin());
        }
    }
    t.tupleCount = static_cast<int>(tupleKeys.size());

    for (const auto& exception : kOrderingExceptions) {
        int own = 0, opp = 0;
        // Character i maps to bit i below the centre and bit i - 1 above it, the inverse of
        // pointIndex; '#' sets both bytes, as off-board points do in the grid's patterns.
        for (int i = 0; i < 9; ++i) {
            if (i == 4) continue;
            const int mask = 1 << (i < 4 ? i : i - 1);
            const char c = exception.line[i];
            if (c == 'X' || c == '#') own |= mask;
            if (c == 'O' || c == '#') opp |= mask;
        }
        t.ordering[own * 256 + opp] = static_cast<uint8_t>(exception.value);
    }

    for (int p0 = 0; p0 < 256; ++p0) {
        for (int p1 = 0; p1 < 256; ++p1) {
            // p0 and p1 are the two players' bytes as a cell stores them; own0 reads the line as
            // player 0, own1 as player 1.
            const int own0 = p0 * 256 + p1, own1 = p1 * 256 + p0;
            const int value0 = t.stoneWeight[t.stoneIndex[own0]], value1 = t.stoneWeight[t.stoneIndex[own1]];
            assert(value0 < 256 && value1 < 256);
            // Bits 24..29 hold the two class codes, player 0 in the low three bits, laid out for
            // classBits to move into a cell's classKeys.
            t.lineInfo[p0 | p1 << 8] = static_cast<uint32_t>(t.lineCode[own0] | t.lineCode[own1] << 8) |
                static_cast<uint32_t>(t.ordering[own0] + t.ordering[own1]) << 16 |
                (classCode(t.lineCode[own0]) | classCode(t.lineCode[own1]) << 3) << 24;
            t.stoneInfo[p0 | p1 << 8] = static_cast<uint16_t>(value0 | value1 << 8);
        }
    }

    // Every combination of four codes 0..9 is classified; combinations differing only in codes
    // below 4 share a classOfKey entry and write the same class there, since classifyCell ignores
    // those codes.
    for (int i = 0; i < 10000; ++i) {
        const int codes[4] = {i / 1000, i / 100 % 10, i / 10 % 10, i % 10};
        t.classOf[i] = static_cast<uint8_t>(GomokuAI::classifyCell(codes));
        t.classOfKey[classKey(codes)] = t.classOf[i];
    }

    for (int dy = -15; dy <= 16; ++dy) {
        for (int dx = -15; dx <= 16; ++dx) {
            // Zero marks the places a move at offset (dx, dy) changes: on one of its four lines
            // and at most 4 steps away, itself included; offsets run -15..16, so any two places on
            // the 15 x 15 board fit the 32 x 32 table.
            const bool onLine = dx == 0 || dy == 0 || dx == dy || dx == -dy;
            const bool reached = onLine && std::abs(dx) <= 4 && std::abs(dy) <= 4;
            t.keptAfterMove[(dy + 15) * 32 + dx + 15] = reached ? 0 : 1;
        }
    }

    // A fixed seed gives the same numbers in every run.
    uint64_t seed = 0x5EED0F60u;
    for (int i = 0; i < 2048; ++i) {
        t.slotNumber[i] = static_cast<uint32_t>(splitMix(seed)) & 0x3FFFFFFFu;
        t.key1Number[i] = static_cast<uint32_t>(splitMix(seed)) & 0x3FFFFFFFu;
        t.key2Number[i] = static_cast<uint32_t>(splitMix(seed)) & 0x3FFFFFFFu;
    }
}

inline int codeOf(const GomokuAI::Cell& cell, int d, int p)
{
    // Player p's byte goes first: the code of p playing at this cell in direction d.
    return g_tables.lineCode[cell.pattern[d][p] * 256 + cell.pattern[d][1 - p]];
}

inline unsigned load16(const uint8_t* bytes)
{
    uint16_t value;
    // memcpy reads the two bytes regardless of alignment and without type-punning a pointer.
    std::memcpy(&value, bytes, 2);
    return value;
}

inline void store16(uint8_t* bytes, unsigned value)
{
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(bytes, &v, 2);
}

inline unsigned classKeyOf(const GomokuAI::Cell& cell, int p)
{
    // Player p's four class codes, the 12 bits from bit 12p.
    return cell.classKeys >> (12 * p) & 0xFFFu;
}

// Class codes of both players in one line, placed for the direction.
inline uint32_t classBits(uint32_t info, int direction)
{
    const uint32_t codes = info >> 24;
    // Player 0's code goes to bits 3d and player 1's to 12 + 3d: direction 2 puts them at bits 6
    // and 18, the bits that 0x7007 << 6 clears.
    return ((codes & 7u) | (codes >> 3) << 12) << (3 * direction);
}

// Little-endian: the two pattern bytes of a direction read as one index.
inline unsigned patternKey(const GomokuAI::Cell& cell, int d)
{
    return load16(cell.pattern[d]);
}

int64_t nowMs()
{
    using namespace std::chrono;
    // A steady clock, so changes to the wall clock cannot stretch or shrink the budget.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The tables are identical for every engine; they are built once so that a
// new engine never rewrites them under a search running elsewhere.
void GomokuAI::buildTables()
{
    std::call_once(g_tablesBuilt, fillTables);
}

int GomokuAI::lineCode(uint8_t own, uint8_t opponent)
{
    // Each static lookup builds the tables first, so it can be used before any engine exists.
    buildTables();
    return g_tables.lineCode[own * 256 + opponent];
}

int GomokuAI::orderingValue(uint8_t own, uint8_t opponent)
{
    buildTables();
    return g_tables.ordering[own * 256 + opponent];
}

int GomokuAI::stoneValue(uint8_t own, uint8_t opponent)
{
    buildTables();
    return g_tables.stoneWeight[g_tables.stoneIndex[own * 256 + opponent]];
}

int GomokuAI::stoneTupleCount()
{
    buildTables();
    return g_tables.tupleCount;
}

int GomokuAI::classifyCell(const int codes[4])
{
    int count[10] = {};
    // count tallies directions by code and only codes 4..9 decide: any 9 gives 8; an 8 or two 7s
    // give 7; a single 7 gives 6 with a 6, 5 with a 5 or 4, else 4; two 6s give 3; one 6 gives 2
    // with a 5 or 4, else 1.
    for (int d = 0; d < 4; ++d) ++count[codes[d]];
    if (count[9] > 0) return 8;
    if (count[8] > 0 || count[7] >= 2) return 7;
    if (count[7] == 1) {
        if (count[6] > 0) return 6;
        if (count[5] > 0 || count[4] > 0) return 5;
        return 4;
    }
    if (count[6] >= 2) return 3;
    if (count[6] == 1) return (count[5] > 0 || count[4] > 0) ? 2 : 1;
    return 0;
}

// One saved state per entry of the move stack and one candidate list per ply up to kMaxPly; deeper
// plies share the last list.
GomokuAI::GomokuAI() : _saved(new SavedState[kStackSize]), _candidates(new Candidates[kMaxPly + 1])
{
    buildTables();
    std::memset(_grid, 0, sizeof(_grid));
    std::memset(_classCount, 0, sizeof(_classCount));
    std::memset(_moveStack, 0, sizeof(_moveStack));
    std::memset(_cellStack, 0, sizeof(_cellStack));
    std::memset(_boxMinStack, 0, sizeof(_boxMinStack));
    std::memset(_boxMaxStack, 0, sizeof(_boxMaxStack));
    std::memset(_slotStep, 0, sizeof(_slotStep));
    // Minimum above maximum is the empty box: box scans visit no row until a stone is placed.
    _box = {99, 99, 0, 0};
}

GomokuAI::~GomokuAI() = default;

void GomokuAI::init()
{
    _width = 15;
    _height = 15;
    // last is the grid coordinate of the board's last row and column; cells outside kBorder..last
    // are off board.
    const int last = kBorder + _width - 1;
    for (int gx = 0; gx < kGridSize; ++gx) {
        for (int gy = 0; gy < kGridSize; ++gy) {
            Cell& cell = _grid[gridIndex(gx, gy)];
            std::memset(&cell, 0, sizeof(cell));
            const bool board = gx >= kBorder && gx <= last && gy >= kBorder && gy <= last;
            cell.state = board ? kEmpty : kOffBoard;
        }
    }
    for (int gx = kBorder; gx <= last; ++gx) {
        for (int gy = kBorder; gy <= last; ++gy) {
            const int index = gridIndex(gx, gy);
            Cell& cell = _grid[index];
            for (int d = 0; d < 4; ++d) {
                // An off-board point within four steps is set in both players' bytes: k steps
                // below sets bit 4 - k, k steps above sets bit 3 + k.
                for (int k = 1; k <= 4; ++k) {
                    if (_grid[index - k * kDirectionStep[d]].state == kOffBoard) {
                        cell.pattern[d][0] |= 1 << (4 - k);
                        cell.pattern[d][1] |= 1 << (4 - k);
                    }
                    if (_grid[index + k * kDirectionStep[d]].state == kOffBoard) {
                        cell.pattern[d][0] |= 1 << (3 + k);
                        cell.pattern[d][1] |= 1 << (3 + k);
                    }
                }
            }
            // With the patterns in place, the tables give each board cell its codes, orders and
            // both classes.
            for (int d = 0; d < 4; ++d) refreshDirection(cell, d);
            for (int p = 0; p < 2; ++p) cell.cls[p] = g_tables.classOfKey[classKeyOf(cell, p)];
        }
    }
    // Counters start at zero, and from here only makeMove and updateNeighbour change them.
    std::memset(_classCount, 0, sizeof(_classCount));
    _stoneTotal[0] = _stoneTotal[1] = 0;
    _box = {99, 99, 0, 0};
    _moveCount = 0;
    _side = 0;
    _other = 1;
    // With _used at 0 the next growTable zeroes the entries it will use, so entries from an
    // earlier game are not read.
    _used = 0;
    // A fresh hash start makes node counts independent of earlier games.
    _slot = 0;
    _key1 = 0;
    _key2 = 0;
}

inline void GomokuAI::refreshDirection(Cell& cell, int direction)
{
    // Low 16 bits hold both players' codes, bits 16..23 the ordering sum and bits 24..29 the class
    // codes.
    const uint32_t info = g_tables.lineInfo[patternKey(cell, direction)];
    const uint8_t order = static_cast<uint8_t>(info >> 16);
    // orderSum is a running total: the direction's old order is taken out before the new one goes
    // in.
    cell.orderSum = static_cast<uint16_t>(cell.orderSum - cell.order[direction] + order);
    cell.order[direction] = order;
    store16(cell.code[direction], info);
    cell.classKeys = (cell.classKeys & ~(0x7007u << (3 * direction))) | classBits(info, direction);
}

__attribute__((always_inline)) inline void GomokuAI::updateNeighbour(Cell& cell, int direction, unsigned mask)
{
    // XOR sets the new stone's single bit, which was clear because that point was empty.
    const unsigned before = patternKey(cell, direction);
    const unsigned key = before ^ mask;
    store16(cell.pattern[direction], key);
    const unsigned state = cell.state;
    if (state == kEmpty) {
        const uint32_t info = g_tables.lineInfo[key];
        const uint8_t order = static_cast<uint8_t>(info >> 16);
        cell.orderSum = static_cast<uint16_t>(cell.orderSum - cell.order[direction] + order);
        cell.order[direction] = order;
        store16(cell.code[direction], info);
        // Codes below 4 change often and make no class.
        const uint32_t keys = (cell.classKeys & ~(0x7007u << (3 * direction))) | classBits(info, direction);
        // Unchanged class keys mean neither player's class can change, so the counters stay as
        // they are.
        if (keys == cell.classKeys) return;
        cell.classKeys = keys;
        for (int p = 0; p < 2; ++p) {
            const int cls = g_tables.classOfKey[keys >> (12 * p) & 0xFFFu];
            if (cls != cell.cls[p]) {
                // The cell's old class loses one in the counter and its new class gains one, so
                // each counter keeps the number of empty cells of that class.
                --_classCount[p][cell.cls[p]];
                ++_classCount[p][cls];
                cell.cls[p] = static_cast<uint8_t>(cls);
            }
        }
    } else if (state != kOffBoard) {
        // A stone's value depends on its line: the old entry's value for its colour comes out of
        // the total and the new entry's goes in.
        const int shift = 8 * static_cast<int>(state);
        _stoneTotal[state] += static_cast<int>(g_tables.stoneInfo[key] >> shift & 0xFFu) -
            static_cast<int>(g_tables.stoneInfo[before] >> shift & 0xFFu);
    }
}

void GomokuAI::updateLine(int index, int direction, int player)
{
    const int step = kDirectionStep[direction];
    const int shift = 8 * player;
    for (int k = 1; k <= 4; ++k) {
        // Seen from the cell k steps below, the new stone is its point k above, bit 3 + k: 16 << 0
        // is bit 4 for k = 1. Shifting by 8 * player selects the mover's byte of the 16-bit key.
        updateNeighbour(_grid[index - k * step], direction, (16u << (k - 1)) << shift); // we are at its step +k
        updateNeighbour(_grid[index + k * step], direction, (8u >> (k - 1)) << shift); // we are at its step -k
    }
}

int GomokuAI::stoneValueOf(const Cell& cell) const
{
    // The shift uses cell.state, so the cell must hold a stone of player 0 or 1.
    const int shift = 8 * cell.state;
    int value = 0;
    for (int d = 0; d < 4; ++d) value += static_cast<int>(g_tables.stoneInfo[patternKey(cell, d)] >> shift & 0xFFu);
    return value;
}

// The cell of a move and the 32 cells along its four lines: all that the move changes.
template <typename Visit>
inline void GomokuAI::forEachChangedCell(int index, Visit visit)
{
    // Visit 0 is the move's own cell and visits 1..32 alternate below and above along each
    // direction, the order saved.cells is filled and restored in.
    visit(0, index);
    int n = 1;
    for (int d = 0; d < 4; ++d) {
        const int step = kDirectionStep[d];
        for (int k = 1; k <= 4; ++k) {
            visit(n++, index - k * step);
            visit(n++, index + k * step);
        }
    }
}

void GomokuAI::makeMove(int gx, int gy)
{
    assert(_moveCount < kStackSize);
    assert(gx >= kBorder && gx < kBorder + _width && gy >= kBorder && gy < kBorder + _height);
    const int s = _side;
    const int index = gridIndex(gx, gy);
    Cell& cell = _grid[index];
    assert(cell.state == kEmpty);

    ++_nodeCount;
    ++_movesMade;
    SavedState& saved = _saved[_moveCount];
    // Everything the move can change is saved before any change: counters, stone totals and the 33
    // cells with their near and far counts.
    std::memcpy(saved.classCount, _classCount, sizeof(_classCount));
    saved.stoneTotal[0] = _stoneTotal[0];
    saved.stoneTotal[1] = _stoneTotal[1];
    forEachChangedCell(index,
                       [&](int n, int cellIndex) { std::memcpy(&saved.cells[n], &_grid[cellIndex], sizeof(Cell)); });
    // The cell stops being empty, so both of its classes leave the counters; cls stays in the cell
    // but is no longer counted.
    --_classCount[0][cell.cls[0]];
    --_classCount[1][cell.cls[1]];
    cell.state = static_cast<uint8_t>(s);
    // The new stone's own value comes from its existing patterns; its neighbours' values change
    // through updateLine.
    _stoneTotal[s] += stoneValueOf(cell);
    _cellStack[_moveCount] = index;
    _moveStack[_moveCount] = static_cast<uint16_t>(gx | gy << 8);
    _boxMinStack[_moveCount] = static_cast<uint16_t>(_box.minX | _box.minY << 8);
    _boxMaxStack[_moveCount] = static_cast<uint16_t>(_box.maxX | _box.maxY << 8);
    ++_moveCount;

    // The box grows to two cells around each stone and is clamped to the board: a stone at grid x
    // = kBorder leaves minX at kBorder.
    if (gx - 2 < _box.minX) _box.minX = static_cast<uint8_t>(std::max(gx - 2, kBorder));
    if (gy - 2 < _box.minY) _box.minY = static_cast<uint8_t>(std::max(gy - 2, kBorder));
    if (gx + 2 > _box.maxX) _box.maxX = static_cast<uint8_t>(std::min(gx + 2, _width + kBorder - 1));
    if (gy + 2 > _box.maxY) _box.maxY = static_cast<uint8_t>(std::min(gy + 2, _height + kBorder - 1));

    // The table entry of the new position is fetched while the lines update.
    const int i = s * 1024 + gy * 32 + gx;
    // i packs player, row and column, 32 columns a row and 1024 cells a player, so both grid
    // coordinates stay below 32; the slot moves only once a table exists.
    if (_used > 0) {
        _slot = nextSlot(_slot, i);
        __builtin_prefetch(&_table[_slot]);
    }
    // The keys are sums, so any order of the same stones gives the same keys, and undoMove
    // subtracts the same numbers.
    _key1 += g_tables.key1Number[i];
    _key2 += g_tables.key2Number[i];

    // The lines are updated first, then the proximity counts; the moved cell's own near and far
    // counts stay as they were.
    for (int d = 0; d < 4; ++d) updateLine(index, d, s);
    for (int d = 0; d < 4; ++d) {
        const int step = kDirectionStep[d];
        // Cells one step along a line count as near and two steps as far, and candidate tests need
        // either; all of them are among the 33 saved cells, so undo needs no matching decrements.
        ++_grid[index - step].nearCount;
        ++_grid[index + step].nearCount;
        ++_grid[index - 2 * step].farCount;
        ++_grid[index + 2 * step].farCount;
    }
    std::swap(_side, _other);
#ifdef GOMOKU_CHECK_INCREMENTAL
    assert(matchesFullRecompute());
#endif
}

void GomokuAI::undoMove()
{
    // With no move made there is nothing to take back.
    if (_moveCount == 0) return;
    --_moveCount;
    const int index = _cellStack[_moveCount];
    const int gx = _moveStack[_moveCount] & 0xFF;
    const int gy = _moveStack[_moveCount] >> 8;
    _box.minX = static_cast<uint8_t>(_boxMinStack[_moveCount] & 0xFF);
    _box.minY = static_cast<uint8_t>(_boxMinStack[_moveCount] >> 8);
    _box.maxX = static_cast<uint8_t>(_boxMaxStack[_moveCount] & 0xFF);
    _box.maxY = static_cast<uint8_t>(_boxMaxStack[_moveCount] >> 8);

    const SavedState& saved = _saved[_moveCount];
    std::memcpy(_classCount, saved.classCount, sizeof(_classCount));
    _stoneTotal[0] = saved.stoneTotal[0];
    _stoneTotal[1] = saved.stoneTotal[1];
    // Copying the saved cells back returns the moved cell to empty and restores every pattern,
    // code, class and count the move touched.
    forEachChangedCell(index,
                       [&](int n, int cellIndex) { std::memcpy(&_grid[cellIndex], &saved.cells[n], sizeof(Cell)); });

    // The sides swap back first, so i names the player who made the move, as it did in makeMove.
    std::swap(_side, _other);
    const int s = _side;
    const int i = s * 1024 + gy * 32 + gx;
    if (_used > 0) {
        // The inverse of nextSlot: _slot is below _used, which only grows.
        _slot = _slot >= _slotStep[i] ? _slot - _slotStep[i] : _slot + _used - _slotStep[i];
    }
    _key1 -= g_tables.key1Number[i];
    _key2 -= g_tables.key2Number[i];
#ifdef GOMOKU_CHECK_INCREMENTAL
    assert(matchesFullRecompute());
#endif
}

bool GomokuAI::matchesFullRecompute() const
{
    // Rebuilds every incremental value from the stones alone and compares: hash sums, near and far
    // counts, patterns, stone totals and, for empty cells, orders, codes and classes.
    int classCount[2][kClasses] = {};
    uint8_t nearCount[kGridSize * kGridSize] = {};
    uint8_t farCount[kGridSize * kGridSize] = {};
    uint32_t key1 = 0, key2 = 0;
    int stones = 0;
    int stoneTotal[2] = {0, 0};
    for (int index = 0; index < kGridSize * kGridSize; ++index) {
        const int state = _grid[index].state;
        if (state != kPlayer0 && state != kPlayer1) continue;
        ++stones;
        const int gx = index % kGridSize, gy = index / kGridSize;
        const int i = state * 1024 + gy * 32 + gx;
        key1 += g_tables.key1Number[i];
        key2 += g_tables.key2Number[i];
        for (int d = 0; d < 4; ++d) {
            const int step = kDirectionStep[d];
            ++nearCount[index - step];
            ++nearCount[index + step];
            ++farCount[index - 2 * step];
            ++farCount[index + 2 * step];
        }
    }
    // Each move places one stone, so the number of stones must equal _moveCount.
    if (stones != _moveCount || key1 != _key1 || key2 != _key2) return false;
    for (int gx = kBorder; gx < kBorder + _width; ++gx) {
        for (int gy = kBorder; gy < kBorder + _height; ++gy) {
            const int index = gridIndex(gx, gy);
            const Cell& cell = _grid[index];
            if (cell.nearCount != nearCount[index] || cell.farCount != farCount[index]) return false;
            for (int d = 0; d < 4; ++d) {
                uint8_t pattern[2] = {0, 0};
                for (int k = 1; k <= 4; ++k) {
                    const int lower = _grid[index - k * kDirectionStep[d]].state;
                    const int upper = _grid[index + k * kDirectionStep[d]].state;
                    for (int p = 0; p < 2; ++p) {
                        // Off-board points go into both players' bytes, as in init.
                        if (lower == kOffBoard || lower == p) pattern[p] |= static_cast<uint8_t>(1 << (4 - k));
                        if (upper == kOffBoard || upper == p) pattern[p] |= static_cast<uint8_t>(1 << (3 + k));
                    }
                }
                if (cell.pattern[d][0] != pattern[0] || cell.pattern[d][1] != pattern[1]) return false;
                // A stone adds its value for each direction, read with its own colour's byte
                // first.
                if (cell.state < 2) stoneTotal[cell.state] += stoneValue(pattern[cell.state], pattern[1 - cell.state]);
            }
            if (cell.state != kEmpty) continue;
            int orderSum = 0;
            for (int d = 0; d < 4; ++d) {
                const int order = g_tables.ordering[cell.pattern[d][0] * 256 + cell.pattern[d][1]] +
                    g_tables.ordering[cell.pattern[d][1] * 256 + cell.pattern[d][0]];
                if (cell.order[d] != order) return false;
                orderSum += order;
            }
            if (cell.orderSum != orderSum) return false;
            for (int p = 0; p < 2; ++p) {
                int codes[4];
                for (int d = 0; d < 4; ++d) {
                    codes[d] = codeOf(cell, d, p);
                    if (cell.code[d][p] != codes[d]) return false;
                }
                const int cls = classifyCell(codes);
                if (cell.cls[p] != cls || classKeyOf(cell, p) != classKey(codes)) return false;
                ++classCount[p][cls];
            }
        }
    }
    if (stoneTotal[0] != _stoneTotal[0] || stoneTotal[1] != _stoneTotal[1]) return false;
    // Class 0 is not kept exact.
    for (int p = 0; p < 2; ++p)
        for (int c = 1; c < kClasses; ++c)
            if (classCount[p][c] != _classCount[p][c]) return false;
    return true;
}

int GomokuAI::placeStone(int x, int y)
{
    // On an unused table this sizes it to two entries, so slots are followed from the first stone
    // on; search enlarges it later.
    growTable(1);
    makeMove(x + kBorder, y + kBorder);
    // makeMove has swapped the sides, so _other is the player who just placed the stone.
    return _other;
}

void GomokuAI::growTable(uint32_t requested)
{
    if (_used >= requested) return;
    // The storage is allocated at full capacity whenever _capacity lies outside kTableCapacity / 2
    // .. kTableCapacity.
    if (_capacity < kTableCapacity / 2 || _capacity > kTableCapacity) {
        _table.reset(new TableEntry[kTableCapacity]);
        _capacity = kTableCapacity;
    }
    if (_used < _capacity) {
        // Twice the request, capped at capacity: growTable(50000) uses up to 100000 entries.
        // Entries are zeroed and slot steps recomputed modulo the new size, so entries written
        // under the old size are gone.
        _used = static_cast<uint32_t>(std::min<uint64_t>(2ull * requested, _capacity));
        std::memset(_table.get(), 0, sizeof(TableEntry) * _used);
        for (int i = 0; i < 2048; ++i) _slotStep[i] = g_tables.slotNumber[i] % _used;
    }
}

bool GomokuAI::firstCellOfClass(int player, int cls, int& gx, int& gy) const
{
    // Row by row from the box's lowest y, so the cell found is the first in scan order, the same
    // order candidate ranks use among equal scores.
    for (int y = _box.minY; y <= _box.maxY; ++y) {
        for (int x = _box.minX; x <= _box.maxX; ++x) {
            const Cell& cell = _grid[gridIndex(x, y)];
            if (cell.state == kEmpty && (cell.nearCount || cell.farCount) && cell.cls[player] == cls) {
                gx = x;
                gy = y;
                return true;
            }
        }
    }
    return false;
}

// With a single cell of the class, a cell of the class on the last move's
// lines is the one the box scan would find; that is where a new one appears.
bool GomokuAI::onlyCellOfClass(int player, int cls, int& gx, int& gy) const
{
    assert(_classCount[player][cls] == 1);
    if (_moveCount > 0) {
        const int index = _cellStack[_moveCount - 1];
        for (int d = 0; d < 4; ++d) {
            const int step = kDirectionStep[d];
            for (int k = -4; k <= 4; ++k) {
                const Cell& cell = _grid[index + k * step];
                if (k == 0 || cell.state != kEmpty || cell.cls[player] != cls || !(cell.nearCount || cell.farCount))
                    continue;
                const int cellIndex = index + k * step;
                gx = cellIndex % kGridSize;
                gy = cellIndex / kGridSize;
                return true;
            }
        }
    }
    return firstCellOfClass(player, cls, gx, gy);
}

int64_t GomokuAI::elapsedMs() const
{
    return nowMs() - _searchStart;
}

int GomokuAI::timeBudgetMs() const
{
    // The turn limit or a seventh of the time left, whichever is smaller, less 30: a limit of 5000
    // with 14000 left gives 1970 ms.
    return std::min(_turnLimitMs, _timeLeftMs / 7) - 30;
}

int GomokuAI::checkThreats()
{
    const int s = _side, o = _other;
    const int* mine = _classCount[s];
    const int* theirs = _classCount[o];
    // Positive means the side to move wins, negative that it loses, and the size grows with the
    // plies needed; 0 means nothing forced. A class 8 cell is a five for the side to move now.
    if (mine[8] > 0) return 1;
    // Two opponent five points cannot both be blocked.
    if (theirs[8] >= 2) return -2;
    if (theirs[8] == 1) {
        int gx, gy;
        if (!onlyCellOfClass(o, 8, gx, gy)) return 0;
        // A lone opponent five point must be blocked: the result is the opponent's outcome after
        // the block, negated and one ply longer. If no such cell is found among empty cells near
        // stones, the result is 0.
        const int r = -threatsAfter(gx, gy);
        return r > 0 ? r + 1 : r < 0 ? r - 1 : 0;
    }
    // With no opponent five point left, class 7 gives two five points at once: a win on the side's
    // next move.
    if (mine[7] > 0) return 3;
    // Opponent classes 4..7 can answer with a five point of their own, which rules out the slower
    // wins below.
    const bool theirFours = theirs[7] > 0 || theirs[6] > 0 || theirs[5] > 0 || theirs[4] > 0;
    if (mine[6] > 0) {
        if (!theirFours) return 5;
        // Each class 6 cell is tried: if the opponent is forced to lose after it, the side to move
        // wins one ply later.
        for (int y = _box.minY; y <= _box.maxY; ++y) {
            for (int x = _box.minX; x <= _box.maxX; ++x) {
                const Cell& cell = _grid[gridIndex(x, y)];
                if (cell.state != kEmpty || !(cell.nearCount || cell.farCount) || cell.cls[s] != 6) continue;
                if (getStopFlag() != 0) return 0;
                const int r = -threatsAfter(x, y);
                if (r > 0) return r + 1;
            }
        }
    }
    if (mine[3] > 0 && !theirFours) return 5;
    return 0;
}

// checkThreats after the side to move plays at (gx, gy), from a probe when
// the answer needs no further moves. The move counts as made either way.
int GomokuAI::threatsAfter(int gx, int gy)
{
    LeafProbe probe;
    probeMove(gridIndex(gx, gy), probe);
    // After the move the opponent is to move, so the two players' counters swap roles in
    // threatsOf.
    const int threat = threatsOf(probe.classCount[_other], probe.classCount[_side]);
    if (threat != 0x7FFF) {
#ifdef GOMOKU_CHECK_INCREMENTAL
        makeMove(gx, gy);
        assert(checkThreats() == threat);
        undoMove();
#else
        // Counted as the full path's makeMove would count it, so node limits and statistics agree
        // either way.
        ++_nodeCount;
        ++_movesMade;
#endif
        return threat;
    }
    makeMove(gx, gy);
    const int r = checkThreats();
    undoMove();
    return r;
}

int GomokuAI::scoreCell(const Cell& cell)
{
    // A cell with an adjacent stone scores one above its orders alone; candidates need a score
    // above 1.
    return cell.orderSum + (cell.nearCount ? 1 : 0);
}

int GomokuAI::collectBoxMoves(MoveRecord* moves, int minScore, bool threatsOnly)
{
    int count = 0;
    for (int y = _box.minY; y <= _box.maxY; ++y) {
        for (int x = _box.minX; x <= _box.maxX; ++x) {
            const Cell& cell = _grid[gridIndex(x, y)];
            if (cell.state != kEmpty || !(cell.nearCount || cell.farCount)) continue;
            if (threatsOnly && cell.cls[0] < 4 && cell.cls[1] < 4) continue;
            // A negative minScore takes every empty cell near a stone with score 0; otherwise only
            // scores above minScore pass. The list stops growing at kMaxMoves.
            const int score = minScore < 0 ? 0 : scoreCell(cell);
            if (minScore >= 0 && score <= minScore) continue;
            if (count < kMaxMoves) moves[count++] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), score};
        }
    }
    return count;
}

namespace {

// A candidate as one number: its score above its place in scan order (row by
// row), so that best first, scan order among equals, is plain descending order.
inline uint32_t candidateRank(int x, int y, int score)
{
    // (3, 2) with score 5 gives 5 << 16 | 0xFFFF - 0x0203 = 0x5FDFC. A higher score always ranks
    // higher, and among equal scores a smaller row, then column, does. Candidates score at least
    // 2, so no rank is 0, the value that ends lists.
    return static_cast<uint32_t>(score) << 16 | (0xFFFFu - static_cast<uint32_t>(y << 8 | x));
}

inline unsigned candidatePlace(uint32_t rank)
{
    return 0xFFFFu - (rank & 0xFFFFu);
}

inline GomokuAI::MoveRecord candidateMove(uint32_t rank)
{
    const unsigned place = candidatePlace(rank);
    return {static_cast<uint8_t>(place & 0xFF), static_cast<uint8_t>(place >> 8), static_cast<int>(rank >> 16)};
}

} // namespace

void GomokuAI::scanCandidates(Candidates& out) const
{
    // Every cell of the box is written and the count moves only for the
    // wanted ones: which cells qualify is too irregular to branch on.
    int count = 0;
    for (int y = _box.minY; y <= _box.maxY; ++y) {
        for (int x = _box.minX; x <= _box.maxX; ++x) {
            const Cell& cell = _grid[gridIndex(x, y)];
            const int score = scoreCell(cell);
            out.ranks[count] = candidateRank(x, y, score);
            const bool wanted = (cell.state == kEmpty) & ((cell.nearCount | cell.farCount) != 0) & (score > 1);
            count += wanted ? 1 : 0;
        }
    }
    // Sorting the wanted prefix in descending rank gives best first and scan order among equal
    // scores.
    std::sort(out.ranks, out.ranks + count, std::greater<uint32_t>());
    out.count = count;
}

// The cells of the last move's lines that are candidates now, in no order,
// followed by a 0.
int GomokuAI::freshCandidates(uint32_t fresh[33]) const
{
    // Steps of the place (y << 8 | x) along each direction.
    constexpr int kPlaceStep[4] = {1, 256, 257, 1 - 256};
    const int index = _cellStack[_moveCount - 1];
    // The place of the cell k steps along d follows from the move's place with the matching step:
    // one step along the diagonal (x + 1, y + 1) adds 257.
    const int place = _moveStack[_moveCount - 1]; // x | y << 8
    int freshCount = 0;
    for (int d = 0; d < 4; ++d) {
        const int step = kDirectionStep[d];
        for (int k = -4; k <= 4; ++k) {
            if (k == 0) continue;
            const Cell& cell = _grid[index + k * step];
            const int score = scoreCell(cell);
            fresh[freshCount] =
                static_cast<uint32_t>(score) << 16 | (0xFFFFu - static_cast<uint32_t>(place + k * kPlaceStep[d]));
            // An unwanted cell's rank is written but then overwritten by the next cell or by the
            // final 0.
            const bool wanted = (cell.state == kEmpty) & ((cell.nearCount | cell.farCount) != 0) & (score > 1);
            freshCount += wanted ? 1 : 0;
        }
    }
    fresh[freshCount] = 0;
    return freshCount;
}

// A move changes only its own cell and the 32 cells along its lines, so a
// child's candidates are its parent's without those cells, merged with those
// of them that are candidates now: no box scan, no sort of the whole list.
void GomokuAI::deriveCandidates(const Candidates& parent, Candidates& out) const
{
    const int mx = _moveStack[_moveCount - 1] & 0xFF, my = _moveStack[_moveCount - 1] >> 8;
    // Both lists end in a 0, below every rank, so the merge needs no bounds.
    uint32_t fresh[33];
    const int freshCount = freshCandidates(fresh);
    for (int n = 1; n < freshCount; ++n) {
        const uint32_t rank = fresh[n];
        int j = n;
        // Insertion sort into descending rank; there are at most 32 entries.
        for (; j > 0 && fresh[j - 1] < rank; --j) fresh[j] = fresh[j - 1];
        fresh[j] = rank;
    }
    uint32_t kept[15 * 15 + 1];
    int keptCount = 0;
    for (int i = 0; i < parent.count; ++i) {
        const uint32_t rank = parent.ranks[i];
        const unsigned place = candidatePlace(rank);
        const int dx = static_cast<int>(place & 0xFF) - mx, dy = static_cast<int>(place >> 8) - my;
        kept[keptCount] = rank;
        // A parent rank survives only off the move's lines, where score and candidacy did not
        // change; the parent list is already in rank order, so kept stays sorted.
        keptCount += g_tables.keptAfterMove[(dy + 15) * 32 + dx + 15];
    }
    kept[keptCount] = 0;
    // Kept and fresh places never overlap, so count is exact; when one list runs out its 0 head
    // loses every comparison, and the loop stops before both reach their 0.
    const int count = keptCount + freshCount;
    int i = 0, j = 0;
    for (int n = 0; n < count; ++n) {
        // Arithmetic, not branches: which list gives the next rank is a coin toss.
        const uint32_t a = kept[i], b = fresh[j];
        const uint32_t takeKept = a > b ? 1u : 0u;
        // takeKept 1 makes the mask all ones and selects a, otherwise b.
        out.ranks[n] = b ^ ((a ^ b) & (0u - takeKept));
        i += static_cast<int>(takeKept);
        j += static_cast<int>(1u - takeKept);
    }
    out.count = count;
}

int GomokuAI::generateMoves(MoveRecord* moves, const Candidates* parent, Candidates& own)
{
    static_assert(sizeof(MoveRecord) == 8 && offsetof(MoveRecord, y) == 1 && offsetof(MoveRecord, score) == 4);
    static_assert(kMaxMoves > 15 * 15 + 1);
    if (parent)
        deriveCandidates(*parent, own);
    else
        scanCandidates(own);
#ifdef GOMOKU_CHECK_INCREMENTAL
    {
        Candidates scanned;
        scanCandidates(scanned);
        assert(scanned.count == own.count);
        assert(std::equal(own.ranks, own.ranks + own.count, scanned.ranks));
    }
#endif
    const int s = _side, o = _other;
    int count = 0;
    int tableX = -1, tableY = -1;
    // A usable table move goes first with score 10000.
    if (tableMove(tableX, tableY)) moves[count++] = {static_cast<uint8_t>(tableX), static_cast<uint8_t>(tableY), 10000};

    // The forcing cases take the first cell of a class in scan order (the
    // table move first), or every threat cell best first.
    auto keepFirstOfClass = [&](int player, int cls) {
        // When the table move is itself of the class, it alone is kept.
        if (count > 0 && _grid[gridIndex(tableX, tableY)].cls[player] == cls) {
            count = 1;
            return;
        }
        unsigned firstPlace = 0xFFFFu;
        for (int i = 0; i < own.count; ++i) {
            const unsigned place = candidatePlace(own.ranks[i]);
            // The smallest place is the first in scan order, the cell firstCellOfClass would pick.
            if (place < firstPlace && _grid[gridIndex(place & 0xFF, place >> 8)].cls[player] == cls) firstPlace = place;
        }
        if (firstPlace != 0xFFFFu) {
            const int x = firstPlace & 0xFF, y = firstPlace >> 8;
            moves[0] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), scoreCell(_grid[gridIndex(x, y)])};
            count = 1;
            return;
        }
        // No candidate of the class: every candidate follows the table move.
        count = appendCandidates(moves, count, own, tableX, tableY);
    };
    // Forced cases in order: play our five, block their five, play our class 7, or answer their
    // class 7 with every cell where either side has class 4 or more.
    if (_classCount[s][8] > 0) {
        keepFirstOfClass(s, 8);
    } else if (_classCount[o][8] > 0) {
        keepFirstOfClass(o, 8);
    } else if (_classCount[s][7] > 0) {
        keepFirstOfClass(s, 7);
    } else if (_classCount[o][7] > 0) {
        // Threat cells always score above 1, so they are all candidates.
        count = 0;
        for (int i = 0; i < own.count; ++i) {
            const MoveRecord move = candidateMove(own.ranks[i]);
            const Cell& cell = _grid[gridIndex(move.x, move.y)];
            if (cell.cls[0] >= 4 || cell.cls[1] >= 4) moves[count++] = move;
        }
#ifdef GOMOKU_CHECK_INCREMENTAL
        MoveRecord boxMoves[kMaxMoves];
        const int boxCount = collectBoxMoves(boxMoves, 0, true);
        std::stable_sort(boxMoves, boxMoves + boxCount,
                         [](const MoveRecord& a, const MoveRecord& b) { return a.score > b.score; });
        assert(boxCount == count);
        for (int i = 0; i < count; ++i)
            assert(boxMoves[i].x == moves[i].x && boxMoves[i].y == moves[i].y && boxMoves[i].score == moves[i].score);
#endif
    } else {
        // Nothing forced: the table move, then every candidate best first, without repeating it.
        count = appendCandidates(moves, count, own, tableX, tableY);
    }
    return count;
}

// The best move the table holds for this position, when its cell is empty.
bool GomokuAI::tableMove(int& x, int& y) const
{
    if (_used == 0) return false;
    const TableEntry& entry = _table[_slot];
    // bestX 0 marks an entry with no best move, as depth-0 stores leave it.
    if (entry.key1 != _key1 || entry.key2 != _key2 || entry.depth < 0 || entry.bestX == 0 ||
        _grid[gridIndex(entry.bestX, entry.bestY)].state != kEmpty)
        return false;
    x = entry.bestX;
    y = entry.bestY;
    return true;
}

// A depth-1 node with no forcing threat on the board: its moves in the
// order generateMoves would give them, merged only as far as the node goes
// (a cut-off usually comes within a few moves, and its children need no
// candidate list of their own).
void GomokuAI::startLazyMoves(const Candidates& parent, LazyMoves& lazy) const
{
    // The kept side reads the parent's ranks in place and filters them as it goes, with no copy.
    lazy.kept = parent.ranks;
    lazy.keptLeft = parent.count;
    lazy.freshCount = freshCandidates(lazy.fresh);
    nextFresh(lazy);
    lazy.mx = _moveStack[_moveCount - 1] & 0xFF;
    lazy.my = _moveStack[_moveCount - 1] >> 8;
    int x = 0, y = 0;
    lazy.tablePending = tableMove(x, y);
    // 0xFFFF is no place on the board, so with no table move nothing is skipped.
    lazy.tablePlace = lazy.tablePending ? static_cast<unsigned>(y << 8 | x) : 0xFFFFu;
}

// The fresh cells are picked best first by a scan each time: few of them
// are ever taken.
void GomokuAI::nextFresh(LazyMoves& lazy)
{
    // Starts at freshCount, the index of the trailing 0; once every fresh cell has been taken and
    // zeroed, it stays there and the fresh side reads as empty.
    int best = lazy.freshCount;
    for (int i = 0; i < lazy.freshCount; ++i)
        if (lazy.fresh[i] > lazy.fresh[best]) best = i;
    lazy.freshNext = best;
}

bool GomokuAI::nextLazyMove(LazyMoves& lazy)
{
    if (lazy.tablePending) {
        lazy.tablePending = false;
        lazy.move = {static_cast<uint8_t>(lazy.tablePlace & 0xFF), static_cast<uint8_t>(lazy.tablePlace >> 8), 10000};
        return true;
    }
    for (;;) {
        while (lazy.keptLeft > 0) {
            const unsigned place = candidatePlace(*lazy.kept);
            const int dx = static_cast<int>(place & 0xFF) - lazy.mx, dy = static_cast<int>(place >> 8) - lazy.my;
            // Parent cells on the last move's lines are skipped, as deriveCandidates drops them.
            if (g_tables.keptAfterMove[(dy + 15) * 32 + dx + 15]) break;
            ++lazy.kept;
            --lazy.keptLeft;
        }
        const uint32_t a = lazy.keptLeft > 0 ? *lazy.kept : 0, b = lazy.fresh[lazy.freshNext];
        // Both heads 0: the list is done.
        if ((a | b) == 0) return false;
        uint32_t rank;
        if (a > b) {
            rank = a;
            ++lazy.kept;
            --lazy.keptLeft;
        } else {
            rank = b;
            lazy.fresh[lazy.freshNext] = 0;
            nextFresh(lazy);
        }
        // The table move was given first, so its place is skipped when the merge reaches it.
        if (candidatePlace(rank) == lazy.tablePlace) continue;
        lazy.move = candidateMove(rank);
        return true;
    }
}

int GomokuAI::appendCandidates(MoveRecord* moves, int count, const Candidates& own, int tableX, int tableY)
{
    for (int i = 0; i < own.count; ++i) {
        const MoveRecord move = candidateMove(own.ranks[i]);
        moves[count] = move;
        // The table move's entry is written but then overwritten by the next candidate, which
        // skips it without a branch.
        count += ((move.x == tableX) & (move.y == tableY)) ? 0 : 1;
    }
    return count;
}

int GomokuAI::evaluate() const
{
    // From the side to move: its stone total minus the opponent's, held within 20000 either way,
    // below the mate range.
    return std::clamp(_stoneTotal[_side] - _stoneTotal[_other], -kEvalLimit, kEvalLimit);
}

void GomokuAI::storeEntry(uint32_t slot, uint32_t key1, uint32_t key2, int score, int depth, uint16_t bestMove)
{
    TableEntry& entry = _table[slot];
    entry.key1 = key1;
    entry.key2 = key2;
    entry.score = static_cast<int16_t>(score);
    entry.depth = static_cast<int16_t>(depth);
    entry.bestX = static_cast<uint8_t>(bestMove & 0xFF);
    entry.bestY = static_cast<uint8_t>(bestMove >> 8);
}

int GomokuAI::alphaBeta(int depth, bool root, int alpha, int beta, uint16_t& bestMove, const Candidates* parent)
{
    bestMove = 0;
    // The window is inclusive and a result above beta fails high as beta + 1; a window with alpha
    // above beta + 1 is answered at once.
    if (alpha > beta + 1) return beta + 1;

    tickClock();

    const int threat = checkThreats();
    if (!root) {
        // Forced results: a win in n plies scores 30000 - n and a loss 30000 - n below zero, so
        // quicker wins and slower losses score higher; threat -2 gives -29998.
        if (threat > 0) return 30000 - threat;
        if (threat < 0) return -30000 - threat;
    } else if (threat == 1) {
        int gx, gy;
        if (firstCellOfClass(_side, 8, gx, gy)) {
            bestMove = static_cast<uint16_t>(gx | gy << 8);
            return 29999;
        }
    }
    if (depth <= 0) return evaluate();

    MoveRecord moves[kMaxMoves];
    const int ply = _moveCount - _searchRootCount;
    // One candidate list per ply, reused by each node at that ply; plies past kMaxPly share the
    // last list.
    Candidates& own = _candidates[std::min(ply, kMaxPly)];
    // Past the last kept ply the children scan the box themselves.
    const Candidates* childParent = ply < kMaxPly ? &own : nullptr;
    const int* mine = _classCount[_side];
    const int* theirs = _classCount[_other];
    LazyMoves lazy;
    // Lazy only at depth 1, with a parent list and nothing forced, where generateMoves would take
    // its default branch.
    bool isLazy = depth == 1 && parent && mine[8] == 0 && theirs[8] == 0 && mine[7] == 0 && theirs[7] == 0;
    int count = 0;
    // lazy.move is always the move after the current one, so that its table
    // entry is fetched while the current one is scored.
    bool lazyAhead = false;
    if (isLazy) {
        startLazyMoves(*parent, lazy);
        lazyAhead = nextLazyMove(lazy);
        // An empty list takes the fallback below, as a generated one would.
        if (!lazyAhead) isLazy = false;
    } else {
        count = generateMoves(moves, parent, own);
    }
#ifdef GOMOKU_CHECK_INCREMENTAL
    MoveRecord expected[kMaxMoves];
    int expectedCount = count;
    if (isLazy) {
        Candidates scratch;
        expectedCount = generateMoves(expected, parent, scratch);
    }
#endif
    // A single root move, forced by a five or a block, needs no search; its score is reported as
    // 0.
    if (root && count == 1) {
        bestMove = static_cast<uint16_t>(moves[0].x | moves[0].y << 8);
        return 0;
    }
    if (!isLazy) {
        // No candidates: every empty box cell near a stone, unscored; with none of those either,
        // 0.
        if (count == 0) count = collectBoxMoves(moves, -1, false);
        if (count == 0) return 0;
    }

    // best starts just below alpha, so any move scoring alpha or more replaces it.
    int best = alpha - 1;
    for (int i = 0;; ++i) {
        MoveRecord next;
        if (isLazy) {
            if (!lazyAhead) {
#ifdef GOMOKU_CHECK_INCREMENTAL
                assert(i == expectedCount);
#endif
                break;
            }
            next = lazy.move;
#ifdef GOMOKU_CHECK_INCREMENTAL
            assert(i < expectedCount && next.x == expected[i].x && next.y == expected[i].y);
#endif
            lazyAhead = nextLazyMove(lazy);
            if (lazyAhead) prefetchEntry(lazy.move.x, lazy.move.y);
        } else {
            if (i >= count) break;
            next = moves[i];
            // At depth 1 the next move's entry is fetched early, since leafScore looks it up.
            if (depth == 1 && i + 1 < count) prefetchEntry(moves[i + 1].x, moves[i + 1].y);
        }
        const uint16_t move = static_cast<uint16_t>(next.x | next.y << 8);
        int score;
        // At depth 1 leafScore gives the child's value from a probe, without making the move,
        // whenever it can.
        if (depth == 1 && leafScore(next.x, next.y, beta, best, score)) {
            if (score > best) {
                best = score;
                bestMove = move;
            }
            if (score > beta) {
                bestMove = move;
                return beta + 1;
            }
            if (getStopFlag() != 0) break;
            continue;
        }
        makeMove(next.x, next.y);
        const TableEntry* entry = _used > 0 ? &_table[_slot] : nullptr;
        // An entry of exactly the child's depth holds a score already stored from this node's side
        // and adjusted, so it stands in for the search.
        if (entry && entry->key1 == _key1 && entry->key2 == _key2 && entry->depth == depth - 1) {
            score = entry->score;
        } else {
            int childAlpha = -beta;
            // Mate scores shift one step per ply below, so window bounds in the mate range shift
            // the same way: beta 25005 gives childAlpha -25006, and a child result of -25006
            // becomes 25006, then 25005.
            if (childAlpha <= -kMateBound) --childAlpha;
            // The child's upper bound is -1 - best, so only moves that could beat best are
            // searched precisely.
            int childBeta = -1 - best;
            if (childBeta >= kMateBound) ++childBeta;
            uint16_t childBest = 0;
            const int child = alphaBeta(depth - 1, false, childAlpha, childBeta, childBest, childParent);
            score = -child;
            if (score >= kMateBound)
                --score;
            else if (score <= -kMateBound)
                ++score;
            // Only results strictly inside the child's window are exact and stored, and none from
            // a stopped search.
            if (_used > 0 && childAlpha <= child && child <= childBeta && getStopFlag() == 0)
                storeEntry(_slot, _key1, _key2, score, depth - 1, childBest);
        }
        undoMove();
        if (score > best) {
            best = score;
            bestMove = move;
        }
        // Fail high: beta + 1 tells the parent to cut off.
        if (score > beta) {
            bestMove = move;
            return beta + 1;
        }
        // On a stop the best move found so far is returned.
        if (getStopFlag() != 0) break;
    }
    return best;
}

void GomokuAI::tickClock()
{
    if (--_nodeCountdown < 0) {
        // With a node limit the budget is checked at every node, otherwise once per 1001 nodes.
        _nodeCountdown = _nodeLimit > 0 ? 0 : 1000;
        if (budgetSpent()) {
            int expected = 0;
            // A clock stop is 2 and only replaces 0, so a stop the owner set is kept.
            _stopFlag.compare_exchange_strong(expected, 2);
        }
    }
}

// What makeMove would do to the class counters and stone totals, without
// doing it: the patterns, codes and classes of the cells stay as they are.
__attribute__((always_inline)) inline void GomokuAI::probeNeighbour(const Cell& cell, int direction, unsigned mask,
                                                                    LeafProbe& probe) const
{
    const unsigned before = patternKey(cell, direction);
    const unsigned key = before ^ mask;
    const unsigned state = cell.state;
    if (state == kEmpty) {
        const uint32_t info = g_tables.lineInfo[key];
        const uint32_t keys = (cell.classKeys & ~(0x7007u << (3 * direction))) | classBits(info, direction);
        if (keys == cell.classKeys) return;
        for (int p = 0; p < 2; ++p) {
            const int cls = g_tables.classOfKey[keys >> (12 * p) & 0xFFFu];
            if (cls != cell.cls[p]) {
                --probe.classCount[p][cell.cls[p]];
                ++probe.classCount[p][cls];
            }
        }
    } else if (state != kOffBoard) {
        const int shift = 8 * static_cast<int>(state);
        probe.stoneTotal[state] += static_cast<int>(g_tables.stoneInfo[key] >> shift & 0xFFu) -
            static_cast<int>(g_tables.stoneInfo[before] >> shift & 0xFFu);
    }
}

void GomokuAI::probeMove(int index, LeafProbe& probe) const
{
    const Cell& cell = _grid[index];
    const int s = _side;
    std::memcpy(probe.classCount, _classCount, sizeof(_classCount));
    probe.stoneTotal[0] = _stoneTotal[0];
    probe.stoneTotal[1] = _stoneTotal[1];
    // The moved cell leaves the counters as in makeMove, and its own stone value comes from its
    // patterns as stoneValueOf would give it.
    --probe.classCount[0][cell.cls[0]];
    --probe.classCount[1][cell.cls[1]];
    for (int d = 0; d < 4; ++d)
        probe.stoneTotal[s] += static_cast<int>(g_tables.stoneInfo[patternKey(cell, d)] >> (8 * s) & 0xFFu);
    const int shift = 8 * s;
    // Unrolled, the direction and distance shifts become constants.
#pragma GCC unroll 4
    for (int d = 0; d < 4; ++d) {
        const int step = kDirectionStep[d];
#pragma GCC unroll 4
        for (int k = 1; k <= 4; ++k) {
            // The same bit masks updateLine uses, applied to copies of the counters only.
            probeNeighbour(_grid[index - k * step], d, (16u << (k - 1)) << shift, probe);
            probeNeighbour(_grid[index + k * step], d, (8u >> (k - 1)) << shift, probe);
        }
    }
}

// checkThreats from the counters alone; 0x7FFF where it would have to play
// moves (a lone five point to block, or fours against fours).
int GomokuAI::threatsOf(const int mine[kClasses], const int theirs[kClasses])
{
    if (mine[8] > 0) return 1;
    if (theirs[8] >= 2) return -2;
    // A single five point to block: the block must be played to see what follows.
    if (theirs[8] == 1) return 0x7FFF;
    if (mine[7] > 0) return 3;
    const bool theirFours = theirs[7] > 0 || theirs[6] > 0 || theirs[5] > 0 || theirs[4] > 0;
    // Our class 6 against their fours needs each class 6 cell tried.
    if (mine[6] > 0) return theirFours ? 0x7FFF : 5;
    if (mine[3] > 0 && !theirFours) return 5;
    return 0;
}

// A move of a depth-1 node, scored as makeMove, the depth-0 child and
// undoMove would score it, but from the counters a probe gives. False, with
// nothing done, when the child's threat test has to play moves.
bool GomokuAI::leafScore(int gx, int gy, int beta, int best, int& score)
{
    const int index = gridIndex(gx, gy);
    const int i = _side * 1024 + gy * 32 + gx;
    // The child's keys and slot as makeMove would set them, so its table entry can be fetched
    // before any other work.
    const uint32_t key1 = _key1 + g_tables.key1Number[i];
    const uint32_t key2 = _key2 + g_tables.key2Number[i];
    uint32_t slot = 0;
    const TableEntry* entry = nullptr;
    if (_used > 0) {
        slot = nextSlot(_slot, i);
        entry = &_table[slot];
        __builtin_prefetch(entry);
    }
    int childAlpha = -beta;
    if (childAlpha <= -kMateBound) --childAlpha;
    int childBeta = -1 - best;
    if (childBeta >= kMateBound) ++childBeta;
    // Out of window, alphaBeta's child returns childBeta + 1 at its first test, before any threat
    // check; that result is reproduced here without a probe.
    const bool inWindow = childAlpha <= childBeta + 1;

    LeafProbe probe;
    int threat = 0;
    if (inWindow) {
        probeMove(index, probe);
        threat = threatsOf(probe.classCount[_other], probe.classCount[_side]);
    }
    const bool tableHit = entry && entry->key1 == key1 && entry->key2 == key2 && entry->depth == 0;
    // Only a table hit can stand in for a threat answer that needs moves; otherwise alphaBeta
    // plays the move.
    if (!tableHit && threat == 0x7FFF) return false;

#ifdef GOMOKU_CHECK_INCREMENTAL
    if (inWindow) {
        const int nodeCount = _nodeCount;
        const int64_t movesMade = _movesMade;
        makeMove(gx, gy);
        assert(std::memcmp(probe.classCount, _classCount, sizeof(_classCount)) == 0);
        assert(probe.stoneTotal[0] == _stoneTotal[0] && probe.stoneTotal[1] == _stoneTotal[1]);
        assert(key1 == _key1 && key2 == _key2 && slot == _slot);
        assert(threat == 0x7FFF || threat == checkThreats());
        undoMove();
        _nodeCount = nodeCount;
        _movesMade = movesMade;
    }
#endif

    // Counted as the full path's makeMove would count it.
    ++_nodeCount;
    ++_movesMade;
    if (tableHit) {
        score = entry->score;
        return true;
    }
    int child;
    if (!inWindow) {
        child = childBeta + 1;
    } else {
        // The child's own tickClock, which alphaBeta runs after its window test.
        tickClock();
        // Threat scores as in alphaBeta; otherwise the child's evaluate, the opponent to move
        // minus our total.
        if (threat > 0)
            child = 30000 - threat;
        else if (threat < 0)
            child = -30000 - threat;
        else
            child = std::clamp(probe.stoneTotal[_other] - probe.stoneTotal[_side], -kEvalLimit, kEvalLimit);
    }
    score = -child;
    if (score >= kMateBound)
        --score;
    else if (score <= -kMateBound)
        ++score;
    // A depth-0 child gives no best move, so the entry stores 0.
    if (_used > 0 && childAlpha <= child && child <= childBeta && getStopFlag() == 0)
        storeEntry(slot, key1, key2, score, 0, 0);
    return true;
}

bool GomokuAI::budgetSpent() const
{
    // A positive node limit replaces the clock.
    if (_nodeLimit > 0) return searchNodes() >= _nodeLimit;
    return elapsedMs() > timeBudgetMs();
}

bool GomokuAI::fallbackMove(int& x, int& y) const
{
    int bestScore = -1;
    for (int gy = kBorder; gy < kBorder + _height; ++gy) {
        for (int gx = kBorder; gx < kBorder + _width; ++gx) {
            const Cell& cell = _grid[gridIndex(gx, gy)];
            if (cell.state != kEmpty) continue;
            // Any empty board cell qualifies, not only those near stones, and a far stone adds
            // one; ties keep the first in row order. False only on a full board.
            const int score = scoreCell(cell) + (cell.farCount ? 1 : 0);
            if (score > bestScore) {
                bestScore = score;
                x = gx - kBorder;
                y = gy - kBorder;
            }
        }
    }
    return bestScore >= 0;
}

void GomokuAI::search(int& x, int& y, int depth)
{
    _searchStart = nowMs();
    _searchMovesBase = _movesMade;
    _searchRootCount = _moveCount;
    // Up to 100000 entries for this search, twice 50000 within capacity.
    growTable(50000);
    x = y = 255; // no cell
    // The first move takes the centre: _width / 2 = 7 on the 15-wide board.
    if (_moveCount == 0) {
        x = _width / 2;
        y = _height / 2;
        return;
    }
    _nodeCountdown = 0;
    auto answer = [&](uint16_t move) {
        if (move == 0) return;
        x = (move & 0xFF) - kBorder;
        y = (move >> 8) - kBorder;
    };
    // Whatever cut the search short, an empty point is always answered.
    auto answerSomething = [&] {
        const bool onBoard = x >= 0 && x < _width && y >= 0 && y < _height;
        if (!onBoard || _grid[gridIndex(x + kBorder, y + kBorder)].state != kEmpty) {
            x = y = 255;
            fallbackMove(x, y);
        }
    };

    if (depth > 0) {
        // The clock only guards against runaway searches here; the caller's
        // own limit comes back for later clock-limited searches.
        const int turnLimit = _turnLimitMs;
        // Only the turn limit is lifted; a seventh of the time left and any node limit still bound
        // the search.
        _turnLimitMs = 1000000;
        _nodeCount = 0;
        uint16_t move = 0;
        alphaBeta(depth, true, -32000, 32000, move, nullptr);
        answer(move);
        _turnLimitMs = turnLimit;
        endClockStop();
        answerSomething();
        return;
    }

    int previousNodes = -1;
    for (int d = 2; d <= 50; ++d) {
        const int64_t iterationStart = nowMs();
        _nodeCount = 0;
        uint16_t move = 0;
        alphaBeta(d, true, -32000, 32000, move, nullptr);
        // An iteration stopped beyond depth 4 is discarded and the previous answer stands; at
        // depths 2 to 4 its partial result is still taken.
        if (getStopFlag() != 0 && d > 4) break;
        answer(move);
        // growTable doubles this again, so the table targets four times the last iteration's
        // nodes, within capacity.
        growTable(static_cast<uint32_t>(2 * _nodeCount));
        const int64_t iterationMs = nowMs() - iterationStart;
        // The next iteration is taken to cost five times this one: with 300 ms spent, a 100 ms
        // iteration and a 1970 ms budget, 300 + 500 = 800 leaves room.
        const bool noRoom = _nodeLimit > 0 ? searchNodes() + 5 * int64_t{_nodeCount} >= _nodeLimit
                                           : elapsedMs() + 5 * iterationMs >= timeBudgetMs();
        // Equal node counts at consecutive depths end the deepening: the deeper search visited no
        // more nodes.
        if (getStopFlag() != 0 || noRoom || _nodeCount == previousNodes) break;
        previousNodes = _nodeCount;
    }
    endClockStop();
    answerSomething();
}

// A stop raised by the engine's own clock ends only this search; the owner
// reads a set flag as "game over" and must not find one it never set.
void GomokuAI::endClockStop()
{
    int expected = 2;
    _stopFlag.compare_exchange_strong(expected, 0);
}
