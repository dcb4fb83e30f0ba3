#include "game/renju/RenjuSearch.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "game/renju/RenjuAI.h"

namespace renju {

namespace {

constexpr int kWin = 10;
constexpr int kLoss = -10;
constexpr int kUnknown = -120;
constexpr int kVcfNodes = 10000;

// A move of this type by side wins at once: five, a straight four, or
// (for white, who has no forbidden moves) a double four.
bool winsOutright(int side, int type) {
    return type == kTypeFive || type == kTypeStraightFour || (side == kWhite && type == kTypeDoubleFour);
}

bool isPlainFour(int type) {
    return type == kTypeFour || type == kTypeFourTwo || type == kTypeFourThree || type == kTypeFourDoubleThree;
}

int clampScore(int value) { return value > 9 ? kWin : value < -9 ? kLoss : value; }

// Runs the engine's busy flag for one root call; cleared on every way out.
class BusyGuard {
public:
    explicit BusyGuard(RenjuEngine& engine) : engine_(engine), owned_(engine.tryBeginSearch()) {}
    ~BusyGuard() {
        if (owned_) engine_.endSearch();
    }
    bool owned() const { return owned_; }

private:
    RenjuEngine& engine_;
    bool owned_;
};

}  // namespace

void DefenceSet::clear() { std::memset(mark, 0, sizeof mark); }

int32_t RenjuSearch::nowMs() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

RenjuSearch::RenjuSearch(RenjuEngine& engine, RenjuAI& owner)
    : engine_(engine), pos_(engine.position()), owner_(owner), movesAtStart_(engine.position().movesMade()) {}

int64_t RenjuSearch::budgetUsed() const { return owner_.budgetUsed(pos_.movesMade() - movesAtStart_); }

int RenjuSearch::root(RenjuAI& owner, const uint8_t* moves, int count, int& remembered) {
    owner.nodeCount_ = 0;
    RenjuEngine* engine = RenjuEngine::shared();
    if (!engine) return kNoSquare;
    BusyGuard busy(*engine);
    if (!busy.owned()) return kNoSquare;
    if (!engine->loadForSearch(moves, count)) return kNoSquare;
    RenjuSearch search(*engine, owner);
    const int64_t before = search.movesAtStart_;
    int answer = search.run(count, remembered);
    int64_t made = engine->position().movesMade() - before;
    owner.nodeCount_ = static_cast<int32_t>(std::min<int64_t>(made, INT32_MAX));
    return answer;
}

int RenjuSearch::findVcf(RenjuEngine& engine, RenjuAI& owner, int colour, int& move) {
    owner.searchStart_ = nowMs();
    RenjuSearch search(engine, owner);
    search.vcfBudget_ = kVcfNodes;
    move = kNoSquare;
    return search.vcf(colour, nullptr, &move);
}

int RenjuSearch::run(int count, int& remembered) {
    if (count == 0) return squareOf(7, 7);
    if (count >= 225) return kNoSquare;
    const int side = count % 2 == 0 ? kBlack : kWhite;
    const int other = 1 - side;
    for (int colour : {side, other})
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y) {
                const int square = squareOf(x, y);
                if (pos_.type(colour, square) != kTypeFive) continue;
                // Black may not block on a forbidden point: the game is lost
                // either way, and a legal move at least is no foul.
                if (colour == other && side == kBlack && pos_.isForbidden(square)) continue;
                return square;
            }
    vcfBudget_ = kVcfNodes;
    int move = kNoSquare;
    if (vcf(side, nullptr, &move) == kWin && validSquare(move)) return move;

    bool won = false;
    int previousDeepest = -1;
    // The first alpha-beta pass runs however late it is: without it there is no move.
    // Cut short already (by the clock, the stop flag or the root VCF), a first
    // pass still runs: it falls back on the best-ordered candidate.
    while (!won && fullWidth_ <= owner_.depth_ && stamp_ <= owner_.depth_ && (!abort_ || remembered == kNoSquare) &&
           (remembered == kNoSquare || 4 * budgetUsed() <= owner_.budgetLimit()) && nodes_ < INT32_MAX) {
        deepest_ = 0;
        won = rootAlphaBeta(side, remembered) >= kWin;
        engine_.markSearched();
        if (deepest_ <= previousDeepest) {
            ++stamp_;
            fullWidth_ = std::max(fullWidth_, stamp_ + 3);
        } else {
            ++fullWidth_;
        }
        previousDeepest = deepest_;
    }
    return remembered;
}

int RenjuSearch::rootAlphaBeta(int side, int& remembered) {
    const int other = 1 - side;
    DefenceSet defence;
    defence.clear();
    vcfBudget_ = kVcfNodes;
    // Out of time already, the threat is unknown: the candidates still give a move.
    const bool threatened = vcf(other, &defence, nullptr) == kWin && !abort_;
    uint8_t candidates[256];
    const int count = threatened ? collect(side, Mode::kDefence, &defence, candidates)
                                 : collect(side, Mode::kNormal, nullptr, candidates);
    if (count == 0) {
        // Nothing worth searching: any legal square beats passing.
        for (int sq = engine_.history().first(side); !engine_.history().atEnd(sq);
             sq = engine_.history().next(side, sq))
            if (pos_.stone(sq) == kEmpty && !(side == kBlack && pos_.isForbidden(sq))) {
                remembered = sq;
                break;
            }
        return kLoss;
    }
    int best = kLoss;
    int bestMove = kNoSquare;
    for (int i = 0; i < count && !abort_; ++i) {
        const int square = candidates[i];
        int value;
        if (threatened && !defence.mark[side][square]) {
            value = fourThreat(side, square, best, kWin, fullWidth_, defence, 0);
        } else {
            pos_.makeMove(square, side);
            value = -node(other, kLoss, -best, fullWidth_ - 1, 1);
            pos_.undoMove();
        }
        if (abort_) break;  // an interrupted subtree says nothing
        if (value > best || bestMove == kNoSquare) {
            best = value;
            bestMove = square;
        }
        if (best >= kWin || owner_.stopRequested()) break;
    }
    // A cut-short iteration only replaces the earlier answer with a found win;
    // cut short before any answer, the best-ordered candidate stands in.
    if (bestMove != kNoSquare && (!abort_ || remembered == kNoSquare || best >= kWin)) remembered = bestMove;
    if (remembered == kNoSquare) remembered = candidates[0];
    return best;
}

int RenjuSearch::collect(int side, Mode mode, const DefenceSet* defence, uint8_t* out) {
    const int other = 1 - side;
    RenjuHistory& history = engine_.history();
    auto gather = [&](bool strict) {
        int n = 0;
        for (int sq = history.first(side); !history.atEnd(sq); sq = history.next(side, sq)) {
            if (pos_.stone(sq) != kEmpty) continue;
            const int own = pos_.type(side, sq), theirs = pos_.type(other, sq);
            bool take;
            if (mode == Mode::kDefence)
                take = defence->mark[side][sq] || own >= kTypeFour;
            else if (strict)
                take = own >= 4 || theirs >= 4 || (own >= 2 && theirs >= 2);
            else
                take = own >= 2 || theirs >= 2;
            if (take && side == kBlack && pos_.isForbidden(sq)) take = false;
            if (take) out[n++] = static_cast<uint8_t>(sq);
        }
        return n;
    };
    if (mode == Mode::kDefence) return gather(false);
    int n = gather(true);
    return n > 0 ? n : gather(false);
}

// The stop flag ends a search as quickly as running out of time does.
bool RenjuSearch::outOfTime() {
    if (abort_ || owner_.stopRequested()) return true;
    if ((++clockTick_ & 31) != 0) return false;
    return budgetUsed() >= owner_.budgetLimit();
}

// A type that lets the side continue with a four at the square.
bool RenjuSearch::fourType(int side, int square, int type) {
    if (!isPlainFour(type)) return false;
    return !(type == kTypeFourDoubleThree && side == kBlack && pos_.isForbidden(square));
}

// Black may not take this square, so a four pointing at it cannot be blocked.
bool RenjuSearch::blackCannotBlock(int blocker, int square) {
    if (blocker != kBlack) return false;
    const int type = pos_.type(kBlack, square);
    if (type == kTypeDoubleFour || type == kTypeOverline) return true;
    return (type == kTypeDoubleThree || type == kTypeFourDoubleThree) && pos_.isForbidden(square);
}

int RenjuSearch::vcf(int side, DefenceSet* defence, int* move) {
    if (outOfTime()) {
        abort_ = true;
        return kLoss;
    }
    VcfEntry& entry = engine_.vcfSlot(side, pos_.keyOne());
    if (entry.key == pos_.keyTwo() && pos_.ply() > 0) {
        if (entry.result != kWin) return entry.result;
        const int stored = entry.move;
        if (validSquare(stored) && pos_.stone(stored) == kEmpty && pos_.type(side, stored) >= kTypeFour) {
            if (move) *move = stored;
            if (defence) {
                const int type = pos_.type(side, stored);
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
    pos_.forEachFourSquare(side, [&](int sq) {
        const int type = pos_.type(side, sq);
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
    if (win == kNoSquare && sizes[0] + sizes[1] + sizes[2] == 0) return pos_.evaluate(side);
    int best = kLoss;
    for (int list = 0; list < 3 && win == kNoSquare; ++list)
        for (int i = 0; i < sizes[list]; ++i) {
            const int value = tryFour(side, lists[list][i], defence);
            if (value == kUnknown) return kUnknown;
            if (value > 9) {
                win = lists[list][i];
                break;
            }
            best = std::max(best, value);
        }
    if (win != kNoSquare) {
        if (!abort_) entry = VcfEntry{pos_.keyTwo(), kWin, static_cast<uint8_t>(win), 0};
        if (move) *move = win;
        return kWin;
    }
    if (vcfBudget_ <= 0) return kUnknown;
    if (!abort_) entry = VcfEntry{pos_.keyTwo(), static_cast<int8_t>(best), 0, 0};
    return best;
}

int RenjuSearch::tryFour(int side, int square, DefenceSet* defence) {
    if (outOfTime()) {
        abort_ = true;
        return kUnknown;
    }
    if (vcfBudget_ <= 0) return kUnknown;
    --vcfBudget_;
    const int other = 1 - side;
    if (pos_.typeCount(other, kTypeFive) > 0 && pos_.type(other, square) != kTypeFive) return kLoss;
    const int type = pos_.type(side, square);
    if (winsOutright(side, type)) {
        if (defence) markWin(side, square, *defence);
        return kWin;
    }
    if (!fourType(side, square, type)) return kLoss;
    uint8_t codes[kDirections];
    for (int dir = 0; dir < kDirections; ++dir) codes[dir] = static_cast<uint8_t>(pos_.code(side, dir, square));
    pos_.makeMove(square, side);
    const int block = pos_.fiveSquare(side);
    int value = kLoss;
    if (block != kNoSquare) {
        const int blockType = pos_.type(other, block);
        if (blackCannotBlock(other, block)) {
            value = kWin;
        } else if (winsOutright(other, blockType)) {
            value = kLoss;
        } else if (isPlainFour(blockType)) {
            pos_.makeMove(block, other);
            const int counter = pos_.fiveSquare(other);
            value = counter == kNoSquare ? kLoss : tryFour(side, counter, defence);
            pos_.undoMove();
        } else {
            pos_.makeMove(block, other);
            value = vcf(side, defence, nullptr);
            pos_.undoMove();
        }
    }
    value = clampScore(value);
    if (value == kWin && defence) markFour(side, square, codes, *defence);
    pos_.undoMove();
    return value;
}

int RenjuSearch::fourThreat(int side, int square, int alpha, int beta, int depth, DefenceSet& defence, int ply) {
    const int other = 1 - side;
    const int type = pos_.type(side, square);
    if (winsOutright(side, type)) return kWin;
    if (!fourType(side, square, type)) return alpha;
    pos_.makeMove(square, side);
    const int block = pos_.fiveSquare(side);
    int value = alpha;
    if (block != kNoSquare) {
        const int blockType = pos_.type(other, block);
        if (blackCannotBlock(other, block)) {
            value = kWin;
        } else if (winsOutright(other, blockType)) {
            value = alpha;
        } else {
            pos_.makeMove(block, other);
            if (defence.mark[side][square] || defence.mark[other][block]) {
                value = node(side, alpha, beta, depth, ply + 2);
            } else if (isPlainFour(blockType)) {
                const int counter = pos_.fiveSquare(other);
                value = counter == kNoSquare ? alpha
                                             : fourThreat(side, counter, alpha, beta, depth, defence, ply + 2);
            } else {
                value = threatScan(side, alpha, beta, depth, defence, ply + 2);
            }
            pos_.undoMove();
        }
    }
    pos_.undoMove();
    return value >= beta ? beta : std::max(alpha, value);
}

int RenjuSearch::threatScan(int side, int alpha, int beta, int depth, DefenceSet& defence, int ply) {
    // Chains of fours branch widely: the clock is watched here too.
    if (outOfTime()) {
        abort_ = true;
        return alpha;
    }
    int cached;
    if (probe(depth, alpha, beta, cached)) return cached;
    int best = alpha;
    bool cut = false;
    // Each four is tried and taken back, so the set of squares stays as it was.
    pos_.forEachFourSquare(side, [&](int sq) {
        const int type = pos_.type(side, sq);
        const bool threat = winsOutright(side, type) || fourType(side, sq, type);
        if (!threat) return true;
        const int value = fourThreat(side, sq, best, beta, depth, defence, ply);
        if (abort_) return false;
        if (value >= beta) {
            cut = true;
            return false;
        }
        best = std::max(best, value);
        return true;
    });
    if (abort_) return best;
    if (cut) {
        store(depth, beta, kLower);
        return beta;
    }
    // Only fours were tried: what they reached is a lower bound, nothing more.
    if (best > alpha) store(depth, best, kLower);
    return best;
}

int RenjuSearch::node(int side, int alpha, int beta, int depth, int ply) {
    if (outOfTime()) {
        abort_ = true;
        return alpha;
    }
    ++nodes_;
    deepest_ = std::max(deepest_, ply);
    int cached;
    if (probe(depth, alpha, beta, cached)) return cached;
    const int other = 1 - side;
    if (pos_.fiveSquare(side) != kNoSquare) return kWin;

    DefenceSet defence;
    Mode mode = Mode::kNormal;
    uint8_t candidates[256];
    int count;
    bool otherWins;
    const int theirFive = pos_.fiveSquare(other);
    if (theirFive != kNoSquare) {
        mode = Mode::kForced;
        candidates[0] = static_cast<uint8_t>(theirFive);
        count = 1;
        otherWins = true;
    } else {
        vcfBudget_ = kVcfNodes;
        if (vcf(side, nullptr, nullptr) == kWin) {
            if (!abort_) store(127, kWin, kExact);  // a forced win holds at any depth
            return abort_ ? alpha : kWin;
        }
        if (abort_) return alpha;
        defence.clear();
        vcfBudget_ = kVcfNodes;
        otherWins = vcf(other, &defence, nullptr) == kWin;
        if (abort_) return alpha;
        if (otherWins) mode = Mode::kDefence;
        count = collect(side, mode, &defence, candidates);
        if (count == 0 && otherWins) {
            store(depth, kLoss, kExact);
            return kLoss;
        }
    }
    const int remaining = mode == Mode::kForced ? depth : depth - 1;
    const bool leaf = count == 0 || (mode == Mode::kDefence   ? remaining <= 3
                                     : mode == Mode::kForced ? remaining <= 0
                                                             : remaining <= fullWidth_ - stamp_);
    if (leaf) {
        int value = pos_.evaluate(side) - (otherWins ? 3 : 0);
        value = std::max(value, kLoss);
        store(remaining, value, kExact);
        return value;
    }
    int bestMove = kNoSquare;
    bool raised = false;
    for (int i = 0; i < count; ++i) {
        const int square = candidates[i];
        int value;
        if (mode == Mode::kDefence && !defence.mark[side][square]) {
            value = fourThreat(side, square, alpha, beta, depth, defence, ply);
        } else {
            pos_.makeMove(square, side);
            value = -node(other, -beta, -alpha, remaining, ply + 1);
            pos_.undoMove();
        }
        if (abort_) return alpha;
        if (value >= beta) {
            store(remaining, beta, kLower);
            engine_.history().reward(side, square, remaining);
            return beta;
        }
        if (value > alpha) {
            alpha = value;
            bestMove = square;
            raised = true;
        }
        if (owner_.stopRequested()) break;
    }
    store(remaining, alpha, raised ? kExact : kUpper);
    if (bestMove != kNoSquare) engine_.history().reward(side, bestMove, remaining);
    return alpha;
}

bool RenjuSearch::probe(int depth, int alpha, int beta, int& value) {
    const SearchEntry& entry = engine_.searchSlot(pos_.keyOne());
    if (entry.key != pos_.keyTwo() || entry.depth < depth || entry.stamp < stamp_) return false;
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

void RenjuSearch::store(int depth, int value, Bound bound) {
    if (abort_) return;
    engine_.searchSlot(pos_.keyOne()) =
        SearchEntry{pos_.keyTwo(), static_cast<int8_t>(std::clamp(depth, -128, 127)),
                    static_cast<uint8_t>(stamp_), static_cast<int8_t>(value), static_cast<uint8_t>(bound)};
}

// ---- defence marks -------------------------------------------------------

void RenjuSearch::markWin(int side, int square, DefenceSet& defence) {
    const int type = pos_.type(side, square);
    if (type == kTypeStraightFour)
        markStraightFour(side, square, defence);
    else if (type == kTypeDoubleFour && side == kWhite)
        markWhiteDoubleFour(square, defence);
    else
        defence.mark[1 - side][square] = 1;
}

namespace {
int lineStart(int square, int dir) {
    for (int back = RenjuPosition::neighbour(square, dir, -1); back != kNoSquare;
         back = RenjuPosition::neighbour(square, dir, -1))
        square = back;
    return square;
}
}  // namespace

void RenjuSearch::markStraightFour(int side, int square, DefenceSet& defence) {
    const int other = 1 - side;
    defence.mark[other][square] = 1;
    int dir = 0;
    while (dir < kDirections && pos_.code(side, dir, square) != 7) ++dir;
    if (dir == kDirections) return;
    uint8_t codes[kDirections];
    for (int d = 0; d < kDirections; ++d) codes[d] = static_cast<uint8_t>(pos_.code(side, d, square));
    const int first = lineStart(square, dir);
    int twin = kNoSquare;
    for (int sq = first; sq != kNoSquare && twin == kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1))
        if (sq != square && pos_.type(side, sq) == kTypeStraightFour) twin = sq;
    for (int sq = first; sq != kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1)) {
        if (sq == square || pos_.stone(sq) != kEmpty) continue;
        pos_.makeMove(sq, other);
        const bool stops = pos_.type(side, square) != kTypeStraightFour &&
                           (twin == kNoSquare || pos_.type(side, twin) != kTypeStraightFour);
        pos_.undoMove();
        if (stops) defence.mark[other][sq] = 1;
    }
    if (side == kBlack) markBlackAttack(square, codes, true, defence);
}

void RenjuSearch::markWhiteDoubleFour(int square, DefenceSet& defence) {
    defence.mark[kBlack][square] = 1;
    pos_.makeMove(square, kWhite);
    for (int dir = 0; dir < kDirections; ++dir)
        for (int sq = lineStart(square, dir); sq != kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1))
            if (pos_.type(kWhite, sq) == kTypeFive) defence.mark[kBlack][sq] = 1;
    pos_.undoMove();
}

// The four at `square` is on the board.
void RenjuSearch::markFour(int side, int square, const uint8_t codesBefore[4], DefenceSet& defence) {
    defence.mark[1 - side][square] = 1;
    if (side != kBlack) return;
    for (int dir = 0; dir < kDirections; ++dir) {
        if (codesBefore[dir] != 5 && codesBefore[dir] != 6) continue;
        for (int sq = lineStart(square, dir); sq != kNoSquare; sq = RenjuPosition::neighbour(sq, dir, 1))
            if (pos_.stone(sq) == kEmpty && pos_.code(kBlack, dir, sq) == 8) {
                defence.mark[kWhite][sq] = 1;
                break;
            }
    }
    pos_.undoMove();
    markBlackAttack(square, codesBefore, false, defence);
    pos_.makeMove(square, kBlack);
}

// Black's own plane: squares that matter to the attack once `square` is played.
void RenjuSearch::markBlackAttack(int square, const uint8_t codes[4], bool straight, DefenceSet& defence) {
    pos_.makeMove(square, kBlack);
    bool hasThree = false;
    for (int dir = 0; dir < kDirections; ++dir) hasThree = hasThree || codes[dir] == 4;
    for (int dir = 0; dir < kDirections; ++dir) {
        if (codes[dir] == 3 || codes[dir] == 4) {
            markAlong(square, dir, kTypeFour, kTypeFive, defence);
        } else if (straight && codes[dir] == 2 && hasThree) {
            markAlong(square, dir, 5, 5, defence);
        } else if (!straight && (codes[dir] == 5 || codes[dir] == 6)) {
            int five = kNoSquare;
            for (int sq = lineStart(square, dir); sq != kNoSquare && five == kNoSquare;
                 sq = RenjuPosition::neighbour(sq, dir, 1))
                if (pos_.stone(sq) == kEmpty && pos_.code(kBlack, dir, sq) == 8) five = sq;
            if (five == kNoSquare) continue;
            pos_.makeMove(five, kBlack);
            markAlong(square, dir, kTypeOverline, kTypeOverline, defence);
            pos_.undoMove();
        }
    }
    pos_.undoMove();
}

// Walks from the square towards both ends, stopping before a white stone and
// leaving the two end squares of the line unexamined.
void RenjuSearch::markAlong(int square, int dir, int minType, int maxType, DefenceSet& defence) {
    for (int sign = -1; sign <= 1; sign += 2)
        for (int sq = RenjuPosition::neighbour(square, dir, sign); sq != kNoSquare;
             sq = RenjuPosition::neighbour(sq, dir, sign)) {
            if (pos_.stone(sq) == kWhite || RenjuPosition::neighbour(sq, dir, sign) == kNoSquare) break;
            const int type = pos_.type(kBlack, sq);
            if (pos_.stone(sq) == kEmpty && type >= minType && type <= maxType) defence.mark[kBlack][sq] = 1;
        }
}

}  // namespace renju
