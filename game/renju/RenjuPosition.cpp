/*
 * Keeps a 15 by 15 board with squares numbered x + 16y, together with pattern state per colour:
 * stone bitmasks per line, a code per square and direction, the four codes packed per square, a
 * point type per square, counts per type and a bitset of squares of type four or higher. makeMove
 * and undoMove change one square and call refreshLines, which recomputes only the runs touching
 * that square that are free of the other colour. recomputeFromStones rebuilds everything from the
 * board, and clear copies that rebuild's empty-board result. isForbidden tests black's forbidden
 * points by playing the move and taking it back.
 */
#include "game/renju/RenjuPosition.h"

#include <cassert>
#include <cstring>

namespace renju {

namespace {

// For each direction and square, this records where its line starts, how long the line is, the
// square's place on it and the line's number; it is built once, on first use.
struct LineGeometry {
    uint8_t start[kDirections][256];
    uint8_t length[kDirections][256];
    uint8_t index[kDirections][256]; // place of the square on its line
    uint8_t line[kDirections][256]; // which line of its direction
    LineGeometry()
    {
        std::memset(start, kNoSquare, sizeof start);
        std::memset(length, 0, sizeof length);
        for (int dir = 0; dir < kDirections; ++dir)
            for (int square = 0; square < 256; ++square) {
                if (!validSquare(square)) continue;
                int first = square;
                // Walks back to the line's first square, then forward to count the line and find
                // the place; example: x 3, y 5 in direction 3 starts at x 0, y 2, with place 3 and
                // length 13.
                for (int back = RenjuPosition::neighbour(first, dir, -1); back != kNoSquare;
                     back = RenjuPosition::neighbour(first, dir, -1))
                    first = back;
                int count = 1, place = 0;
                for (int next = RenjuPosition::neighbour(first, dir, 1); next != kNoSquare;
                     next = RenjuPosition::neighbour(next, dir, 1)) {
                    if (next == square) place = count;
                    ++count;
                }
                index[dir][square] = static_cast<uint8_t>(place);
                start[dir][square] = static_cast<uint8_t>(first);
                length[dir][square] = static_cast<uint8_t>(count);
            }
        // Lines numbered by what is constant along them: y, x, x + y, x - y + 14.
        for (int square = 0; square < 256; ++square) {
            if (!validSquare(square)) continue;
            const int x = square & 15, y = square >> 4;
            line[0][square] = static_cast<uint8_t>(y);
            line[1][square] = static_cast<uint8_t>(x);
            line[2][square] = static_cast<uint8_t>(x + y);
            // x - y runs from -14 to 14; adding 14 gives 0 to 28, the same range as x + y.
            line[3][square] = static_cast<uint8_t>(x - y + 14);
        }
    }
};

const LineGeometry& geometry()
{
    static const LineGeometry lines;
    return lines;
}

// Evaluation weights by point type, [colour][type].
const int kWeight[2][kTypeCount] = {
    {0, 0, 0, 0, 1, 5, 15, 10, 10, 15, 0, 10, 10, 10, 10, 20, 0, 0},
    {0, 0, 0, 0, 1, 5, 15, -10, 10, 15, 0, 10, -10, -10, -10, 20, -10, 0},
};

} // namespace

RenjuPosition::RenjuPosition(const RenjuPatterns& patterns) : _patterns(&patterns)
{
    clear();
}

// This constructor rebuilds instead of calling clear(), because clear's static empty position is
// built through it, and clear would re-enter that static's initialisation.
RenjuPosition::RenjuPosition(const RenjuPatterns& patterns, FromStonesTag) : _patterns(&patterns)
{
    clearStones();
    recomputeFromStones();
}

int RenjuPosition::neighbour(int square, int dir, int sign)
{
    // Direction 0 goes along x, 1 along y, 2 toward lower x and higher y, and 3 toward higher x
    // and higher y.
    static const int dx[kDirections] = {1, 0, -1, 1};
    static const int dy[kDirections] = {0, 1, 1, 1};
    int x = (square & 15) + sign * dx[dir];
    int y = (square >> 4) + sign * dy[dir];
    if (x < 0 || x > 14 || y < 0 || y > 14) return kNoSquare;
    return x + 16 * y;
}

void RenjuPosition::setStoneBits(int square, int colour)
{
    const LineGeometry& lines = geometry();
    // XOR toggles the bit, so the same call sets it in makeMove and clears it in undoMove.
    for (int dir = 0; dir < kDirections; ++dir)
        _lineStones[colour][dir][lines.line[dir][square]] ^= static_cast<uint16_t>(1u << lines.index[dir][square]);
}

void RenjuPosition::clearStones()
{
    std::memset(_lineStones, 0, sizeof _lineStones);
    std::memset(_board, kEmpty, sizeof _board);
    std::memset(_stack, 0, sizeof _stack);
    _ply = 0;
    _five[kWhite] = _five[kBlack] = kNoSquare;
    _key1 = _key2 = 0;
}

void RenjuPosition::clear()
{
    clearStones();
    // Built once, on the first clear, with the first caller's patterns; later clears copy its
    // codes, types, counts and fours instead of recomputing them.
    static const RenjuPosition empty(*_patterns, FromStonesTag{});
    std::memcpy(_codes, empty._codes, sizeof _codes);
    std::memcpy(_packed, empty._packed, sizeof _packed);
    std::memcpy(_types, empty._types, sizeof _types);
    std::memcpy(_counts, empty._counts, sizeof _counts);
    std::memcpy(_fours, empty._fours, sizeof _fours);
}

// Every line of the board from scratch; keys are left alone.
void RenjuPosition::recomputeFromStones()
{
    std::memset(_codes, 0, sizeof _codes);
    std::memset(_packed, 0, sizeof _packed);
    std::memset(_types, 0, sizeof _types);
    std::memset(_counts, 0, sizeof _counts);
    std::memset(_fours, 0, sizeof _fours);
    std::memset(_lineStones, 0, sizeof _lineStones);
    for (int square = 0; square < 240; ++square)
        if (validSquare(square) && _board[square] != kEmpty) setStoneBits(square, _board[square]);
    // The counts start with all 225 squares at type 0, which matches the zeroed types.
    _counts[kWhite][0] = _counts[kBlack][0] = 225;
    const LineGeometry& lines = geometry();
    for (int dir = 0; dir < kDirections; ++dir)
        for (int square = 0; square < 240; ++square)
            if (validSquare(square) && lines.start[dir][square] == square)
                for (int colour = 0; colour < 2; ++colour) refreshLine(colour, dir, square, lines.length[dir][square]);
}

bool RenjuPosition::load(const uint8_t* moves, int count)
{
    clear();
    // The board is cleared before the count is checked, so a rejected list leaves an empty board;
    // a bad move leaves the earlier moves made.
    if (count < 0 || count > 225) return false;
    for (int i = 0; i < count; ++i) {
        if (!validSquare(moves[i]) || _board[moves[i]] != kEmpty) return false;
        makeMove(moves[i], i % 2 == 0 ? kBlack : kWhite);
    }
    return true;
}

void RenjuPosition::makeMove(int square, int colour)
{
    assert(validSquare(square) && _board[square] == kEmpty);
    assert(colour == kBlack || colour == kWhite);
    ++_movesMade;
    _board[square] = static_cast<uint8_t>(colour);
    _key1 ^= _patterns->keyOne(colour, square);
    _key2 ^= _patterns->keyTwo(colour, square);
    _stack[_ply++] = static_cast<uint8_t>(square);
    // The line bits must change before refreshLines, which reads them.
    setStoneBits(square, colour);
    refreshLines(square);
}

void RenjuPosition::undoMove()
{
    assert(_ply > 0);
    int square = _stack[--_ply];
    // The colour is read from the board before the square is emptied; XOR-ing the same keys and
    // toggling the same bits undoes makeMove.
    int colour = _board[square];
    _board[square] = kEmpty;
    _key1 ^= _patterns->keyOne(colour, square);
    _key2 ^= _patterns->keyTwo(colour, square);
    setStoneBits(square, colour);
    refreshLines(square);
}

// The single place where the pattern state follows a changed square: for
// each colour and direction, the runs that the square belongs to or bounds.
void RenjuPosition::refreshLines(int square)
{
    const LineGeometry& lines = geometry();
    for (int dir = 0; dir < kDirections; ++dir) {
        const int length = lines.length[dir][square];
        // Lines shorter than five can hold no five-square window, so their codes stay 0.
        if (length < RenjuPatterns::kMinRun) continue;
        const int start = lines.start[dir][square], place = lines.index[dir][square], line = lines.line[dir][square];
        for (int colour = 0; colour < 2; ++colour) {
            const int blocker = colour == kBlack ? kWhite : kBlack;
            const unsigned own = _lineStones[colour][dir][line];
            const unsigned blocking = _lineStones[blocker][dir][line];
            // The runs free of the other colour reaching up to the square.
            const unsigned below = blocking & ((1u << place) - 1);
            const unsigned above = blocking >> (place + 1);
            // low is one past the nearest other-colour stone below the square, and high is one
            // short of the nearest above; example: length 15, place 6, other stones at 2 and 10
            // give the run 3 to 9. clz and ctz are guarded because they are undefined on 0.
            const int low = below ? 32 - __builtin_clz(below) : 0;
            const int high = above ? place + __builtin_ctz(above) : length - 1;
            // An other-colour stone on the square splits the run, so each side is redone alone; a
            // side may be empty when first > last.
            if (blocking >> place & 1u) {
                setCode(colour, dir, square, 0);
                refreshRun(colour, dir, start, low, place - 1, own);
                refreshRun(colour, dir, start, place + 1, high, own);
            } else {
                refreshRun(colour, dir, start, low, high, own);
            }
        }
    }
#ifdef RENJU_CHECK_INCREMENTAL
    assert(matchesFullRecompute());
#endif
}

// Codes of the squares first..last of a line, a run free of the other colour;
// `own` holds the colour's stones on the line, bit i for place i.
void RenjuPosition::refreshRun(int colour, int dir, int start, int first, int last, unsigned own)
{
    const int step = kStep[dir];
    const int run = last - first + 1;
    if (run <= 0) return;
    // No table exists below kMinRun, and no window fits in such a run, so every code is 0.
    if (run < RenjuPatterns::kMinRun) {
        for (int k = first; k <= last; ++k) setCode(colour, dir, start + k * step, 0);
        return;
    }
    // Moves the run's first square to bit 0; example: first 3 and run 7 give (own >> 3) & 0x7F.
    const unsigned mask = (own >> first) & ((1u << run) - 1);
    const uint8_t* codes = _patterns->runCodes(colour, run, mask);
    int square = start + first * step;
    for (int k = 0; k < run; ++k, square += step) setCode(colour, dir, square, codes[k]);
}

// Reads the board rather than the line bitmasks, splits the whole line into maximal runs between
// other-colour stones, and codes each run as refreshRun does.
void RenjuPosition::refreshLine(int colour, int dir, int start, int length)
{
    const int step = kStep[dir];
    const int blocker = colour == kBlack ? kWhite : kBlack;
    int i = 0;
    while (i < length) {
        int square = start + i * step;
        if (_board[square] == blocker) {
            setCode(colour, dir, square, 0);
            ++i;
            continue;
        }
        int end = i;
        unsigned mask = 0;
        while (end < length && _board[start + end * step] != blocker) {
            if (_board[start + end * step] == colour) mask |= 1u << (end - i);
            ++end;
        }
        int run = end - i;
        if (run < RenjuPatterns::kMinRun) {
            for (int k = i; k < end; ++k) setCode(colour, dir, start + k * step, 0);
        } else {
            const uint8_t* codes = _patterns->runCodes(colour, run, mask);
            for (int k = 0; k < run; ++k) setCode(colour, dir, start + (i + k) * step, codes[k]);
        }
        i = end;
    }
}

void RenjuPosition::changeCode(int colour, int dir, int square, uint8_t value)
{
    uint8_t& code = _codes[colour][dir][square];
    code = value;
    uint16_t& packed = _packed[colour][square];
    packed = static_cast<uint16_t>((packed & ~(15u << (dir * 4))) | (unsigned(value) << (dir * 4)));
    uint8_t type = _patterns->pointType(colour, packed);
    uint8_t& old = _types[colour][square];
    if (type == old) return;
    // A square's bit flips only when its type crosses kTypeFour, which keeps the bitset in step
    // with the types.
    if ((old >= kTypeFour) != (type >= kTypeFour)) _fours[colour][square >> 6] ^= uint64_t{1} << (square & 63);
    --_counts[colour][old];
    ++_counts[colour][type];
    old = type;
    // Holds the latest five, which may go stale; fiveSquare checks it.
    if (type == kTypeFive) _five[colour] = static_cast<uint8_t>(square);
}

int RenjuPosition::fiveSquare(int colour)
{
    if (_counts[colour][kTypeFive] == 0) return kNoSquare;
    // The cached square is used only while its type is still five; otherwise the squares of type
    // four or higher are scanned.
    if (_five[colour] != kNoSquare && _types[colour][_five[colour]] == kTypeFive) return _five[colour];
    int found = kNoSquare;
    forEachFourSquare(colour, [&](int square) {
        if (_types[colour][square] != kTypeFive) return true;
        found = square;
        return false;
    });
    if (found != kNoSquare) _five[colour] = static_cast<uint8_t>(found);
    return found;
}

bool RenjuPosition::isForbidden(int square)
{
    int type = _types[kBlack][square];
    // Double four and overline are forbidden outright; only the double-three types need the deeper
    // test.
    if (type == kTypeDoubleFour || type == kTypeOverline) return true;
    if (type != kTypeDoubleThree && type != kTypeFourDoubleThree) return false;
    bool three[kDirections];
    for (int dir = 0; dir < kDirections; ++dir) three[dir] = _codes[kBlack][dir][square] == 4;
    // The position changes during the call and is restored by undoMove.
    makeMove(square, kBlack);
    int real = 0;
    for (int dir = 0; dir < kDirections && real < 2; ++dir)
        if (three[dir] && hasRealOpenThree(square, dir)) ++real;
    undoMove();
    return real >= 2;
}

// With black on the square: can this direction still become a straight four
// through an allowed square?
bool RenjuPosition::hasRealOpenThree(int square, int dir)
{
    for (int sign = -1; sign <= 1; sign += 2) {
        // Walks past black stones to the first other square. That square must be empty, have one
        // more board square past it, carry black's code 7 in this direction, and be playable.
        int beyond = neighbour(square, dir, sign);
        while (beyond != kNoSquare && _board[beyond] == kBlack) beyond = neighbour(beyond, dir, sign);
        if (beyond == kNoSquare || _board[beyond] != kEmpty) continue;
        if (neighbour(beyond, dir, sign) == kNoSquare) continue;
        if (_codes[kBlack][dir][beyond] != 7) continue;
        if (extensionAllowed(beyond)) return true;
    }
    return false;
}

// A straight-four point that also makes a five elsewhere does not make the
// row a three: the rules count only fours made without a five.
bool RenjuPosition::extensionAllowed(int square)
{
    int type = _types[kBlack][square];
    if (type == kTypeDoubleFour || type == kTypeOverline || type == kTypeFive) return false;
    if (type == kTypeDoubleThree || type == kTypeFourDoubleThree) return !isForbidden(square);
    return true;
}

int RenjuPosition::evaluate(int colour) const
{
    int other = 1 - colour;
    int sum = 0;
    // Only types 4 to 16 are weighed: this colour's weight times its count, minus the other
    // colour's.
    for (int type = 4; type <= kTypeOverline; ++type)
        sum += kWeight[colour][type] * _counts[colour][type] - kWeight[other][type] * _counts[other][type];
    // Example: a sum of 45 gives 4; -30 gives 1, as division truncates toward zero; -300 gives
    // -13, clamped to -10.
    int score = sum / 20 + 2;
    return score < -10 ? -10 : score > 10 ? 10 : score;
}

bool RenjuPosition::matchesFullRecompute() const
{
    RenjuPosition fresh(*_patterns, FromStonesTag{});
    uint32_t key1 = 0, key2 = 0;
    for (int square = 0; square < 240; ++square)
        if (_board[square] != kEmpty) {
            fresh._board[square] = _board[square];
            key1 ^= _patterns->keyOne(_board[square], square);
            key2 ^= _patterns->keyTwo(_board[square], square);
        }
    fresh.recomputeFromStones();
    // _packed and the cached five squares are not compared.
    return key1 == _key1 && key2 == _key2 && std::memcmp(fresh._codes, _codes, sizeof _codes) == 0 &&
        std::memcmp(fresh._types, _types, sizeof _types) == 0 &&
        std::memcmp(fresh._counts, _counts, sizeof _counts) == 0 &&
        std::memcmp(fresh._fours, _fours, sizeof _fours) == 0 &&
        std::memcmp(fresh._lineStones, _lineStones, sizeof _lineStones) == 0;
}

} // namespace renju
