/*
 * Picks a move for one root call and answers VCF queries on the shared engine's position. root
 * claims the engine's busy flag, loads the move list and calls run, which takes a five or the
 * block of one, then a VCF win, then deepens alpha-beta passes through rootAlphaBeta and node. vcf
 * and tryFour search continuous fours and fill a DefenceSet with the squares that stop a found
 * win; node and rootAlphaBeta then limit their candidates to those squares or answer with
 * fourThreat and threatScan. Results go to the engine's search and VCF tables, keyed by the
 * position's two keys, and _abort (set through outOfTime) keeps interrupted results out of them.
 */
#include "game/renju/RenjuSearch.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "game/renju/RenjuAI.h"

namespace renju {

namespace {

// Scores run from kLoss to kWin, the range of evaluate; kUnknown lies outside it and marks a VCF
// whose node budget ran out.
constexpr int kWin = 10;
constexpr int kLoss = -10;
constexpr int kUnknown = -120;
// Each tryFour call spends one unit of _vcfBudget, which is reset to this before every top-level
// vcf call.
constexpr int kVcfNodes = 10000;

// A move of this type by side wins at once: five, a straight four, or
// (for white, who has no forbidden moves) a double four.
bool winsOutright(int side, int type)
{
    return type == kTypeFive || type == kTypeStraightFour || (side == kWhite && type == kTypeDoubleFour);
}

// The four types that still need a reply: a straight four or a double four is handled by
// winsOutright instead.
bool isPlainFour(int type)
{
    return type == kTypeFour || type == kTypeFourTwo || type == kTypeFourThree || type == kTypeFourDoubleThree;
}

int clampScore(int value)
{
    // Anything beyond ±9 folds to kWin or kLoss, so kUnknown (-120) coming back from a nested vcf
    // becomes -10 here.
    return value > 9 ? kWin : value < -9 ? kLoss : value;
}

// Runs the engine's busy flag for one root call; cleared on every way out.
class BusyGuard {
public:
    // The guard remembers whether it took the flag, so a caller that failed to claim it never
    // clears another search's flag.
    explicit BusyGuard(RenjuEngine& engine) : _engine(engine), owned_(engine.tryBeginSearch()) {}
    ~BusyGuard()
    {
        if (owned_) _engine.endSearch();
    }
    bool owned() const { return owned_; }

private:
    RenjuEngine& _engine;
    bool owned_;
};

} // namespace

void DefenceSet::clear()
{
    std::memset(mark, 0, sizeof mark);
}

int32_t RenjuSearch::nowMs()
{
    using namespace std::chrono;
    // Keeping only the low 32 bits wraps after about 49.7 days; elapsedSince subtracts as
    // unsigned, so a start read before the wrap still gives the right difference.
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

// The move counter at start lets budgetUsed charge only the moves this search makes.
RenjuSearch::RenjuSearch(RenjuEngine& engine, RenjuAI& owner)
    : _engine(engine), _pos(engine.position()), _owner(owner), _movesAtStart(engine.position().movesMade())
{
}

int64_t RenjuSearch::budgetUsed() const
{
    // The budget is counted in moves made on the position (search nodes and judgement probes),
    // converted by the owner.
    return _owner.budgetUsed(_pos.movesMade() - _movesAtStart);
}

int RenjuSearch::root(RenjuAI& owner, const uint8_t* moves, int count, int& remembered)
{
    // The count is reset first, so every early return reports zero nodes and leaves `remembered`
    // untouched.
    owner._nodeCount = 0;
    RenjuEngine* engine = RenjuEngine::shared();
    if (!engine) return kNoSquare;
    BusyGuard busy(*engine);
    if (!busy.owned()) return kNoSquare;
    if (!engine->loadForSearch(moves, count)) return kNoSquare;
    RenjuSearch search(*engine, owner);
    const int64_t before = search._movesAtStart;
    int answer = search.run(count, remembered);
    int64_t made = engine->position().movesMade() - before;
    // The moves made are clamped into the 32-bit counter.
    owner._nodeCount = static_cast<int32_t>(std::min<int64_t>(made, INT32_MAX));
    return answer;
}

int RenjuSearch::findVcf(RenjuEngine& engine, RenjuAI& owner, int colour, int& move)
{
    owner._searchStart = nowMs();
    RenjuSearch search(engine, owner);
    search._vcfBudget = kVcfNodes;
    move = kNoSquare;
    return search.vcf(colour, nullptr, &move);
}

int RenjuSearch::run(int count, int& remembered)
{
    // Black opens on the empty board at the centre, squareOf(7, 7) = 119.
    if (count == 0) return squareOf(7, 7);
    // 225 is 15 × 15 squares, so the board is full.
    if (count >= 225) return kNoSquare;
    const int side = count % 2 == 0 ? kBlack : kWhite;
    const int other = 1 - side;
    // The side's own fives come first, since winning beats blocking; after them any square where
    // the opponent would make five is taken.
    for (int colour : {side, other})
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y) {
                const int square = squareOf(x, y);
                if (_pos.type(colour, square) != kTypeFive) continue;
                // Black may not block on a forbidden point: the game is lost
                // either way, and a legal move at least is no foul.
                if (colour == other && side == kBlack && _pos.isForbidden(square)) continue;
                return square;
            }
    _vcfBudget = kVcfNodes;
    int move = kNoSquare;
    // validSquare rejects the kNoSquare that a VCF leaves when no move was written.
    if (vcf(side, nullptr, &move) == kWin && validSquare(move)) return move;

    bool won = false;
    int previousDeepest = -1;
    // The first alpha-beta pass runs however late it is: without it there is no move.
    // Cut short already (by the clock, the stop flag or the root VCF), a first
    // pass still runs: it falls back on the best-ordered candidate.
    while (!won && _fullWidth <= _owner._depth && _stamp <= _owner._depth && (!_abort || remembered == kNoSquare) &&
           (remembered == kNoSquare || 4 * budgetUsed() <= _owner.budgetLimit()) && _nodes < INT32_MAX) {
        // _deepest is reset so each pass measures only its own reach.
        _deepest = 0;
        won = rootAlphaBeta(side, remembered) >= kWin;
        _engine.markSearched();
        // With no gain in depth, _stamp rises and _fullWidth is pushed to at least _stamp + 3;
        // otherwise _fullWidth grows by one. From 6 and 2, the first pass always gains
        // (previousDeepest is -1), giving 7; a stalled second pass then gives stamp 3 and width
        // max(7, 6) = 7.
        if (_deepest <= previousDeepest) {
            ++_stamp;
            _fullWidth = std::max(_fullWidth, _stamp + 3);
        } else {
            ++_fullWidth;
        }
        previousDeepest = _deepest;
    }
    return remembered;
}

int RenjuSearch::rootAlphaBeta(int side, int& remembered)
{
    const int other = 1 - side;
    DefenceSet defence;
    defence.clear();
    _vcfBudget = kVcfNodes;
    // Out of time already, the threat is unknown: the candidates still give a move.
    const bool threatened = vcf(other, &defence, nullptr) == kWin && !_abort;
    uint8_t candidates[256];
    // Under threat only the marked defence squares and the side's own fours are candidates.
    const int count = threatened ? collect(side, Mode::kDefence, &defence, candidates)
                                 : collect(side, Mode::kNormal, nullptr, candidates);
    // With no candidate, the first empty legal square in history order is chosen, and the pass
    // reports a loss.
    if (count == 0) {
        // Nothing worth searching: any legal square beats passing.
        for (int sq = _engine.history().first(side); !_engine.history().atEnd(sq);
             sq = _engine.history().next(side, sq))
            if (_pos.stone(sq) == kEmpty && !(side == kBlack && _pos.isForbidden(sq))) {
                remembered = sq;
                break;
            }
        return kLoss;
    }
    int best = kLoss;
    int bestMove = kNoSquare;
    for (int i = 0; i < count && !_abort; ++i) {
        const int square = candidates[i];
        int value;
        // An unmarked candidate under threat is one of the side's own fours, so it is searched as
        // a counter-threat in the window best..kWin.
        if (threatened && !defence.mark[side][square]) {
            value = fourThreat(side, square, best, kWin, _fullWidth, defence, 0);
        } else {
            _pos.makeMove(square, side);
            // Negamax: the child's window is the negated (best, kWin) and it searches one ply
            // less.
            value = -node(other, kLoss, -best, _fullWidth - 1, 1);
            _pos.undoMove();
        }
        if (_abort) break; // an interrupted subtree says nothing
        // The bestMove test keeps the first searched candidate even when every value is kLoss.
        if (value > best || bestMove == kNoSquare) {
            best = value;
            bestMove = square;
        }
        if (best >= kWin || _owner.stopRequested()) break;
    }
    // A cut-short iteration only replaces the earlier answer with a found win;
    // cut short before any answer, the best-ordered candidate stands in.
    if (bestMove != kNoSquare && (!_abort || remembered == kNoSquare || best >= kWin)) remembered = bestMove;
    // If no candidate was searched at all, the best-ordered one is still answered.
    if (remembered == kNoSquare) remembered = candidates[0];
    return best;
}

int RenjuSearch::collect(int side, Mode mode, const DefenceSet* defence, uint8_t* out)
{
    const int other = 1 - side;
    RenjuHistory& history = _engine.history();
    // Squares come in history order. The strict pass takes squares where either side's type is at
    // least 4 or both are at least 2; when it finds none, the loose pass takes any square where
    // either side's type is at least 2.
    auto gather = [&](bool strict) {
        int n = 0;
        for (int sq = history.first(side); !history.atEnd(sq); sq = history.next(side, sq)) {
            if (_pos.stone(sq) != kEmpty) continue;
            const int own = _pos.type(side, sq), theirs = _pos.type(other, sq);
            bool take;
            if (mode == Mode::kDefence)
                take = defence->mark[side][sq] || own >= kTypeFour;
            else if (strict)
                take = own >= 4 || theirs >= 4 || (own >= 2 && theirs >= 2);
            else
                take = own >= 2 || theirs >= 2;
            // Forbidden points are dropped for black in every mode.
            if (take && side == kBlack && _pos.isForbidden(sq)) take = false;
            if (take) out[n++] = static_cast<uint8_t>(sq);
        }
        return n;
    };
    // In defence mode only the marked squares and own fours count, so the strict pass is skipped.
    if (mode == Mode::kDefence) return gather(false);
    int n = gather(true);
    return n > 0 ? n : gather(false);
}

// The stop flag ends a search as quickly as running out of time does.
bool RenjuSearch::outOfTime()
{
    if (_abort || _owner.stopRequested()) return true;
    // The stop flag and _abort are checked on every call, the budget only on every 32nd.
    if ((++_clockTick & 31) != 0) return false;
    return budgetUsed() >= _owner.budgetLimit();
}

// A type that lets the side continue with a four at the square.
bool RenjuSearch::fourType(int side, int square, int type)
{
    if (!isPlainFour(type)) return false;
    // A four combined with two threes is refused to black only when the judgement forbids the
    // square.
    return !(type == kTypeFourDoubleThree && side == kBlack && _pos.isForbidden(square));
}

// Black may not take this square, so a four pointing at it cannot be blocked.
bool RenjuSearch::blackCannotBlock(int blocker, int square)
{
    if (blocker != kBlack) return false;
    const int type = _pos.type(kBlack, square);
    // Double fours and overlines are refused to black without a judgement; the three-based types
    // go to isForbidden.
    if (type == kTypeDoubleFour || type == kTypeOverline) return true;
    return (type == kTypeDoubleThree || type == kTypeFourDoubleThree) && _pos.isForbidden(square);
}

int RenjuSearch::vcf(int side, DefenceSet* defence, int* move)
{
    if (outOfTime()) {
        _abort = true;
        return kLoss;
    }
    // The slot is chosen by keyOne and checked against keyTwo; the cache is not used at ply 0.
    VcfEntry& entry = _engine.vcfSlot(side, _pos.keyOne());
    if (entry.key == _pos.keyTwo() && _pos.ply() > 0) {
        if (entry.result != kWin) return entry.result;
        const int stored = entry.move;
        // A cached win is reused only while its move is still empty and still a four or better for
        // the side; its defence marks are then rebuilt from that move. Otherwise a fresh search
        // follows.
        if (validSquare(stored) && _pos.stone(stored) == kEmpty && _pos.type(side, stored) >= kTypeFour) {
            if (move) *move = stored;
            if (defence) {
                const int type = _pos.type(side, stored);
                if (winsOutright(side, type))
                    markWin(side, stored, *defence);
                else
                    tryFour(side, stored, defence);
            }
            return kWin;
        }
    }
    int win = kNoSquare;
    uint8_t lists[3][225];
    int sizes[3] = {0, 0, 0};
    // An outright win ends the walk at once. The remaining fours are sorted into four-three (and a
    // legal four-double-three), four-two and plain four lists, which are tried in that order.
    _pos.forEachFourSquare(side, [&](int sq) {
        const int type = _pos.type(side, sq);
        if (winsOutright(side, type)) {
            win = sq;
            if (defence) markWin(side, sq, *defence);
            return false;
        }
        if (type == kTypeFourThree || (type == kTypeFourDoubleThree && fourType(side, sq, type))) {
            lists[0][sizes[0]++] = static_cast<uint8_t>(sq);
        } else if (type == kTypeFourTwo) {
            lists[1][sizes[1]++] = static_cast<uint8_t>(sq);
        } else if (type == kTypeFour) {
            lists[2][sizes[2]++] = static_cast<uint8_t>(sq);
        }
        return true;
    });
    // With no four to play, the static evaluation is the score and nothing is cached.
    if (win == kNoSquare && sizes[0] + sizes[1] + sizes[2] == 0) return _pos.evaluate(side);
    int best = kLoss;
    for (int list = 0; list < 3 && win == kNoSquare; ++list)
        for (int i = 0; i < sizes[list]; ++i) {
            const int value = tryFour(side, lists[list][i], defence);
            // An exhausted budget goes up as kUnknown at once and is not cached.
            if (value == kUnknown) return kUnknown;
            if (value > 9) {
                win = lists[list][i];
                break;
            }
            best = std::max(best, value);
        }
    if (win != kNoSquare) {
        // The move is stored as a square byte next to the verifying key.
        if (!_abort) entry = VcfEntry{_pos.keyTwo(), kWin, static_cast<uint8_t>(win), 0};
        if (move) *move = win;
        return kWin;
    }
    // If the budget reached zero during this scan, best may be incomplete, so kUnknown is returned
    // and nothing is stored.
    if (_vcfBudget <= 0) return kUnknown;
    if (!_abort) entry = VcfEntry{_pos.keyTwo(), static_cast<int8_t>(best), 0, 0};
    return best;
}

int RenjuSearch::tryFour(int side, int square, DefenceSet* defence)
{
    if (outOfTime()) {
        _abort = true;
        return kUnknown;
    }
    if (_vcfBudget <= 0) return kUnknown;
    --_vcfBudget;
    const int other = 1 - side;
    // If the opponent already has a five square elsewhere, a four here does not stop it.
    if (_pos.typeCount(other, kTypeFive) > 0 && _pos.type(other, square) != kTypeFive) return kLoss;
    const int type = _pos.type(side, square);
    if (winsOutright(side, type)) {
        if (defence) markWin(side, square, *defence);
        return kWin;
    }
    if (!fourType(side, square, type)) return kLoss;
    uint8_t codes[kDirections];
    // The line codes are saved before the move, because markFour needs them as they stood.
    for (int dir = 0; dir < kDirections; ++dir) codes[dir] = static_cast<uint8_t>(_pos.code(side, dir, square));
    _pos.makeMove(square, side);
    // After the four, the square that completes five is the one the opponent must take.
    const int block = _pos.fiveSquare(side);
    int value = kLoss;
    if (block != kNoSquare) {
        const int blockType = _pos.type(other, block);
        // The opponent is black and may not take the block: the four wins.
        if (blackCannotBlock(other, block)) {
            value = kWin;
        } else if (winsOutright(other, blockType)) {
            value = kLoss;
        } else if (isPlainFour(blockType)) {
            _pos.makeMove(block, other);
            const int counter = _pos.fiveSquare(other);
            value = counter == kNoSquare ? kLoss : tryFour(side, counter, defence);
            _pos.undoMove();
        } else {
            _pos.makeMove(block, other);
            value = vcf(side, defence, nullptr);
            _pos.undoMove();
        }
    }
    // A kUnknown from the nested vcf ends up here as kLoss.
    value = clampScore(value);
    // Defence marks are added only for a four that wins.
    if (value == kWin && defence) markFour(side, square, codes, *defence);
    _pos.undoMove();
    return value;
}

int RenjuSearch::fourThreat(int side, int square, int alpha, int beta, int depth, DefenceSet& defence, int ply)
{
    const int other = 1 - side;
    const int type = _pos.type(side, square);
    // Like tryFour but inside the alpha-beta window: a four that does not work returns alpha, and
    // the result is clamped into [alpha, beta].
    if (winsOutright(side, type)) return kWin;
    if (!fourType(side, square, type)) return alpha;
    _pos.makeMove(square, side);
    const int block = _pos.fiveSquare(side);
    int value = alpha;
    if (block != kNoSquare) {
        const int blockType = _pos.type(other, block);
        if (blackCannotBlock(other, block)) {
            value = kWin;
        } else if (winsOutright(other, blockType)) {
            value = alpha;
        } else {
            _pos.makeMove(block, other);
            // If either the four or the block touches a marked defence square, the position after
            // both moves gets a full node search for the same side, two plies deeper.
            if (defence.mark[side][square] || defence.mark[other][block]) {
                value = node(side, alpha, beta, depth, ply + 2);
            } else if (isPlainFour(blockType)) {
                const int counter = _pos.fiveSquare(other);
                // A block that makes a counter-four forces the attacker onto that five square.
                value = counter == kNoSquare ? alpha : fourThreat(side, counter, alpha, beta, depth, defence, ply + 2);
            } else {
                // Otherwise the attacker goes on looking for further fours.
                value = threatScan(side, alpha, beta, depth, defence, ply + 2);
            }
            _pos.undoMove();
        }
    }
    _pos.undoMove();
    return value >= beta ? beta : std::max(alpha, value);
}

int RenjuSearch::threatScan(int side, int alpha, int beta, int depth, DefenceSet& defence, int ply)
{
    // Chains of fours branch widely: the clock is watched here too.
    if (outOfTime()) {
        _abort = true;
        return alpha;
    }
    int cached;
    // threatScan shares the node table, keyed by the current position.
    if (probe(depth, alpha, beta, cached)) return cached;
    int best = alpha;
    bool cut = false;
    // Each four is tried and taken back, so the set of squares stays as it was.
    _pos.forEachFourSquare(side, [&](int sq) {
        const int type = _pos.type(side, sq);
        const bool threat = winsOutright(side, type) || fourType(side, sq, type);
        if (!threat) return true;
        const int value = fourThreat(side, sq, best, beta, depth, defence, ply);
        if (_abort) return false;
        if (value >= beta) {
            cut = true;
            return false;
        }
        best = std::max(best, value);
        return true;
    });
    if (_abort) return best;
    if (cut) {
        store(depth, beta, kLower);
        return beta;
    }
    // Only fours were tried: what they reached is a lower bound, nothing more.
    if (best > alpha) store(depth, best, kLower);
    return best;
}

int RenjuSearch::node(int side, int alpha, int beta, int depth, int ply)
{
    if (outOfTime()) {
        _abort = true;
        return alpha;
    }
    ++_nodes;
    _deepest = std::max(_deepest, ply);
    int cached;
    if (probe(depth, alpha, beta, cached)) return cached;
    const int other = 1 - side;
    // The side to move has a five square, which wins at once.
    if (_pos.fiveSquare(side) != kNoSquare) return kWin;

    DefenceSet defence;
    Mode mode = Mode::kNormal;
    uint8_t candidates[256];
    int count;
    bool otherWins;
    const int theirFive = _pos.fiveSquare(other);
    // The opponent threatens five: the block is the only move, and forced mode does not use up
    // depth.
    if (theirFive != kNoSquare) {
        mode = Mode::kForced;
        candidates[0] = static_cast<uint8_t>(theirFive);
        count = 1;
        otherWins = true;
    } else {
        _vcfBudget = kVcfNodes;
        if (vcf(side, nullptr, nullptr) == kWin) {
            // The win is stored at depth 127 so that any later probe, whatever its depth, accepts
            // it.
            if (!_abort) store(127, kWin, kExact); // a forced win holds at any depth
            return _abort ? alpha : kWin;
        }
        if (_abort) return alpha;
        defence.clear();
        _vcfBudget = kVcfNodes;
        // The opponent's VCF marks the defence squares and switches to defence mode.
        otherWins = vcf(other, &defence, nullptr) == kWin;
        if (_abort) return alpha;
        if (otherWins) mode = Mode::kDefence;
        count = collect(side, mode, &defence, candidates);
        // No candidate can stop the opponent's VCF: a loss.
        if (count == 0 && otherWins) {
            store(depth, kLoss, kExact);
            return kLoss;
        }
    }
    const int remaining = mode == Mode::kForced ? depth : depth - 1;
    // With _fullWidth 7 and _stamp 2, a plain node with 5 plies remaining is already a leaf; at
    // _stamp 3 the limit drops to 4, so a larger stamp searches the plain candidates deeper.
    const bool leaf = count == 0 ||
        (mode == Mode::kDefence      ? remaining <= 3
             : mode == Mode::kForced ? remaining <= 0
                                     : remaining <= _fullWidth - _stamp);
    if (leaf) {
        // A leaf loses 3 when the opponent has a VCF or a five threat, and is floored at kLoss.
        int value = _pos.evaluate(side) - (otherWins ? 3 : 0);
        value = std::max(value, kLoss);
        store(remaining, value, kExact);
        return value;
    }
    int bestMove = kNoSquare;
    bool raised = false;
    for (int i = 0; i < count; ++i) {
        const int square = candidates[i];
        int value;
        // In defence mode an unmarked candidate is an own four, answered by fourThreat.
        if (mode == Mode::kDefence && !defence.mark[side][square]) {
            value = fourThreat(side, square, alpha, beta, depth, defence, ply);
        } else {
            _pos.makeMove(square, side);
            value = -node(other, -beta, -alpha, remaining, ply + 1);
            _pos.undoMove();
        }
        if (_abort) return alpha;
        // A beta cut is stored as a lower bound, and the history table rewards the move by the
        // remaining depth.
        if (value >= beta) {
            store(remaining, beta, kLower);
            _engine.history().reward(side, square, remaining);
            return beta;
        }
        if (value > alpha) {
            alpha = value;
            bestMove = square;
            raised = true;
        }
        if (_owner.stopRequested()) break;
    }
    // The bound is exact only when some move raised alpha; otherwise alpha is only an upper bound.
    store(remaining, alpha, raised ? kExact : kUpper);
    if (bestMove != kNoSquare) _engine.history().reward(side, bestMove, remaining);
    return alpha;
}

bool RenjuSearch::probe(int depth, int alpha, int beta, int& value)
{
    const SearchEntry& entry = _engine.searchSlot(_pos.keyOne());
    // An entry counts only if the second key matches, its depth is at least the one asked for, and
    // its stamp is no older than the current one.
    if (entry.key != _pos.keyTwo() || entry.depth < depth || entry.stamp < _stamp) return false;
    if (entry.bound == kExact) {
        value = entry.value;
        return true;
    }
    if (entry.bound == kUpper && entry.value <= alpha) {
        value = alpha;
        return true;
    }
    if (entry.bound == kLower && entry.value >= beta) {
        value = beta;
        return true;
    }
    return false;
}

void RenjuSearch::store(int depth, int value, Bound bound)
{
    // Results from an interrupted search are never stored. The depth is clamped to a signed byte
    // and the stamp cut to an unsigned byte.
    if (_abort) return;
    _engine.searchSlot(_pos.keyOne()) =
        SearchEntry{_pos.keyTwo(), static_cast<int8_t>(std::clamp(depth, -128, 127)), static_cast<uint8_t>(_stamp),
                    static_cast<int8_t>(value), static_cast<uint8_t>(bound)};
}

// ---- defence marks -------------------------------------------------------

void RenjuSearch::markWin(int side, int square, DefenceSet& defence)
{
    // A straight four or a white double four needs a scan of the lines; any other win is a single
    // five square, which the opponent can take only at that square.
    const int type = _pos.type(side, square);
    if (type == kTypeStraightFour)
        markStraightFour(side, square, defence);
    else if (type == kTypeDoubleFour && side == kWhite)
        markWhiteDoubleFour(square, defence);
    else
        defence.mark[1 - side][square] = 1;
}

namespace {
int lineStart(int square, int dir)
{
    // Walks back along the direction to the first square on the board in that line.
    for (int back = RenjuPosition::neighbour(square, dir, -1); back != kNoSquare;
         back = RenjuPosition::neighbour(square, dir, -1))
        square = back;
    return square;
}
} // namespace

void RenjuSearch::markStraightFour(int side, int square, DefenceSet& defence)
{
    const int other = 1 - side;
    defence.mark[other][square] = 1;
    int dir = 0;
    while (dir < kDirections && _pos.code(side, dir, square) != 7) ++dir;
    if (dir == kDirections) return;
    uint8_t codes[kDirections];
    for (int d = 0; d < kDirections; ++d) codes[d] = static_cast<uint8_t>(_pos.code(side, d, square));
    const int first = lineStart(square, dir);
    int twin = kNoSquare;
    // A second straight-four square on the same line, if any, must also be stopped.
    for (int sq = first; sq != kNoSquare && twin == kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1))
        if (sq != square && _pos.type(side, sq) == kTypeStraightFour) twin = sq;
    // Each empty square of the line is tried as an opponent stone, and it is marked when neither
    // the square nor its twin gives a straight four afterwards.
    for (int sq = first; sq != kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1)) {
        if (sq == square || _pos.stone(sq) != kEmpty) continue;
        _pos.makeMove(sq, other);
        const bool stops = _pos.type(side, square) != kTypeStraightFour &&
            (twin == kNoSquare || _pos.type(side, twin) != kTypeStraightFour);
        _pos.undoMove();
        if (stops) defence.mark[other][sq] = 1;
    }
    if (side == kBlack) markBlackAttack(square, codes, true, defence);
}

void RenjuSearch::markWhiteDoubleFour(int square, DefenceSet& defence)
{
    // With white's double four on the board, every white five square on its four lines is marked,
    // as well as the square itself.
    defence.mark[kBlack][square] = 1;
    _pos.makeMove(square, kWhite);
    for (int dir = 0; dir < kDirections; ++dir)
        for (int sq = lineStart(square, dir); sq != kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1))
            if (_pos.type(kWhite, sq) == kTypeFive) defence.mark[kBlack][sq] = 1;
    _pos.undoMove();
}

// The four at `square` is on the board.
void RenjuSearch::markFour(int side, int square, const uint8_t codesBefore[4], DefenceSet& defence)
{
    // Precondition: the last move on the position is this four, and the call leaves it on the
    // board.
    defence.mark[1 - side][square] = 1;
    if (side != kBlack) return;
    for (int dir = 0; dir < kDirections; ++dir) {
        // For black, only lines whose code before the four was 5 or 6 are scanned, and the first
        // empty square with black code 8 on each is marked for white.
        if (codesBefore[dir] != 5 && codesBefore[dir] != 6) continue;
        for (int sq = lineStart(square, dir); sq != kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1))
            if (_pos.stone(sq) == kEmpty && _pos.code(kBlack, dir, sq) == 8) {
                defence.mark[kWhite][sq] = 1;
                break;
            }
    }
    // The four is taken back so that markBlackAttack, which plays the square itself, starts from
    // the position before it, and it is replayed afterwards.
    _pos.undoMove();
    markBlackAttack(square, codesBefore, false, defence);
    _pos.makeMove(square, kBlack);
}

// Black's own plane: squares that matter to the attack once `square` is played.
void RenjuSearch::markBlackAttack(int square, const uint8_t codes[4], bool straight, DefenceSet& defence)
{
    _pos.makeMove(square, kBlack);
    bool hasThree = false;
    // hasThree is set when any direction had code 4 before the move.
    for (int dir = 0; dir < kDirections; ++dir) hasThree = hasThree || codes[dir] == 4;
    for (int dir = 0; dir < kDirections; ++dir) {
        if (codes[dir] == 3 || codes[dir] == 4) {
            // The black squares along the line with a type from kTypeFour to kTypeFive are marked.
            markAlong(square, dir, kTypeFour, kTypeFive, defence);
        } else if (straight && codes[dir] == 2 && hasThree) {
            markAlong(square, dir, 5, 5, defence);
        } else if (!straight && (codes[dir] == 5 || codes[dir] == 6)) {
            // Only a line with a five square is scanned: that square is played, and the overline
            // squares along the line are marked.
            int five = kNoSquare;
            for (int sq = lineStart(square, dir); sq != kNoSquare && five == kNoSquare;
                 sq = RenjuPosition::neighbour(sq, dir, 1))
                if (_pos.stone(sq) == kEmpty && _pos.code(kBlack, dir, sq) == 8) five = sq;
            if (five == kNoSquare) continue;
            _pos.makeMove(five, kBlack);
            markAlong(square, dir, kTypeOverline, kTypeOverline, defence);
            _pos.undoMove();
        }
    }
    _pos.undoMove();
}

// Walks from the square towards both ends, stopping before a white stone and
// leaving the two end squares of the line unexamined.
void RenjuSearch::markAlong(int square, int dir, int minType, int maxType, DefenceSet& defence)
{
    for (int sign = -1; sign <= 1; sign += 2)
        for (int sq = RenjuPosition::neighbour(square, dir, sign); sq != kNoSquare;
             sq = RenjuPosition::neighbour(sq, dir, sign)) {
            if (_pos.stone(sq) == kWhite || RenjuPosition::neighbour(sq, dir, sign) == kNoSquare) break;
            const int type = _pos.type(kBlack, sq);
            // Only black's plane is marked, for types in the inclusive range minType..maxType.
            if (_pos.stone(sq) == kEmpty && type >= minType && type <= maxType) defence.mark[kBlack][sq] = 1;
        }
}

} // namespace renju
