/*
 * Generates the journey chapters. A fixed-seed random draw scatters preset stones near the centre,
 * and each candidate is kept only if it passes every test: neither side has a point making five, a
 * forced win of continuous fours exists in both free-style and renju within the chapter's move
 * range, and both proofs pass checkProof. Accepted levels are sorted by difficulty and turned into
 * container bytes, proof text and one CSV table per chapter. Everything is returned keyed by
 * relative path, so the caller only writes files.
 */
#include "tools/levelgen/LevelGenerator.h"

#include "features/institute/JourneyPath.h"
#include "tools/levelgen/LevelProof.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace levelgen {

namespace {

// One row of the chapter plan: how many stones of each colour, how far from the centre they may
// lie, and the range of black moves a level's shortest win must fall in.
struct ChapterPlan {
    int stonesEach; // preset stones of each colour
    int halfBox; // stones lie within this distance of the centre
    int shortest; // free-style shortest win, in black moves: shortest..longest
    int longest;
};

// Longer forced wins and fuller boards chapter by chapter.
ChapterPlan planOf(int chapter)
{
    static const ChapterPlan plans[kChapters] = {
        {8, 3, 2, 2},  {9, 3, 2, 3},  {10, 4, 3, 3}, {10, 4, 3, 4}, {11, 4, 3, 4}, {12, 4, 4, 4},
        {12, 5, 4, 5}, {13, 5, 4, 5}, {14, 5, 5, 5}, {14, 5, 5, 6}, {15, 6, 5, 6}, {16, 6, 6, 6},
    };
    // chapter counts from 1. generateChapter checks the range 1..kChapters before any call.
    return plans[chapter - 1];
}

struct GeneratedLevel {
    LevelPosition position;
    Proof freeProof;
    Proof renjuProof;
};

// The generator's own draw, the same with every standard library: raw 32-bit words.
struct LevelRandom {
    std::mt19937 words;
    explicit LevelRandom(uint32_t seed) : words(seed) {}
    // Takes a raw word modulo n, giving 0..n-1; n must be positive.
    int below(int n) { return int(words() % uint32_t(n)); }
};

bool makeLevel(LevelRandom& random, int chapter, GeneratedLevel& level)
{
    const ChapterPlan plan = planOf(chapter);
    LevelPosition p;
    for (int colour : {1, 2})
        for (int placed = 0; placed < plan.stonesEach;) {
            // With halfBox 3 the coordinates run from 4 to 10, a 7×7 square around (7, 7). A draw
            // that hits a taken point is retried without counting.
            const int x = 7 - plan.halfBox + random.below(2 * plan.halfBox + 1);
            const int y = 7 - plan.halfBox + random.below(2 * plan.halfBox + 1);
            if (p.at(x, y) != 0) continue;
            p.put(x, y, colour);
            ++placed;
        }
    // Some levels carry a pair of passes; black still moves first.
    p.passes = random.below(5) == 0 ? 2 : 0;
    // The cheap shape and five tests run before the win searches, which are the costly part.
    if (p.hasBlackFiveOrForbiddenShape()) return false;
    // A preset where either side already has a point making five under either rule is rejected,
    // because the proofs need black to move with no five threat on the board.
    for (Rules rules : {Rules::kFree, Rules::kRenju})
        if (!p.fivePoints(1, rules).empty() || !p.fivePoints(2, rules).empty()) return false;
    const auto freeWin = findShortestWin(p, Rules::kFree, plan.longest);
    // The free-style win is searched up to plan.longest black moves, and a win shorter than
    // plan.shortest is too easy. For example, plan {10, 4, 3, 4} rejects a two-move win.
    if (!freeWin || blackMoves(*freeWin) < plan.shortest) return false;
    // Renju gets one more black move than free-style, since the renju restrictions can lengthen
    // black's win.
    const auto renjuWin = findShortestWin(p, Rules::kRenju, plan.longest + 1);
    if (!renjuWin || blackMoves(*renjuWin) < plan.shortest) return false;
    // Each found proof is replayed by checkProof before the level is kept.
    if (!checkProof(p, Rules::kFree, *freeWin).empty() || !checkProof(p, Rules::kRenju, *renjuWin).empty())
        return false;
    level = {p, *freeWin, *renjuWin};
    return true;
}

// One name head per level within a chapter. It is joined with the chapter's tail to form the level
// name.
const char* const kNameHeads[kLevelsPerChapter] = {"松", "竹", "梅", "兰", "菊", "云", "风", "月", "山",
                                                   "水", "星", "雪", "石", "泉", "林", "花", "溪", "桥",
                                                   "亭", "江", "湖", "峰", "岭", "谷", "海"};
const char* const kNameTails[kChapters] = {"间初弈", "下问路", "前小试", "畔观局", "边对弈", "中论道",
                                           "上争先", "外布阵", "里求胜", "头斗智", "后决战", "顶封神"};
const char* const kOpponents[kChapters] = {"棋童", "书生", "樵夫", "渔翁", "琴师", "剑客",
                                           "隐士", "道长", "将军", "国手", "棋圣", "棋仙"};

// Zero-padded level number for file names; for example, 7 gives "007".
std::string threeDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

std::string oneDecimal(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

} // namespace

// Two black moves or fewer give one star and six or more give five. For example, a four-move win
// gives three stars.
int starsOf(int blackMoveCount)
{
    return std::clamp(blackMoveCount - 1, 1, 5);
}

std::map<std::string, std::string> generateChapter(int chapter)
{
    std::map<std::string, std::string> files;
    if (chapter < 1 || chapter > kChapters) return files;
    // Each chapter has its own fixed seed, so any chapter can be generated alone and yields the
    // same bytes each time.
    LevelRandom random(0x5eed0000u + uint32_t(chapter));
    std::vector<GeneratedLevel> levels;
    // Draws until 25 levels pass, with no limit on attempts.
    while (int(levels.size()) < kLevelsPerChapter) {
        GeneratedLevel level;
        if (makeLevel(random, chapter, level)) levels.push_back(level);
    }
    // Easier first within the chapter.
    std::stable_sort(levels.begin(), levels.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
        // Levels are ordered by the total black moves of both proofs. The stable sort keeps ties
        // in the order they were drawn, so the output stays deterministic.
        return blackMoves(a.freeProof) + blackMoves(a.renjuProof) < blackMoves(b.freeProof) + blackMoves(b.renjuProof);
    });
    const std::string c = std::to_string(chapter);
    // Chapters 1–4 get a time limit of 120 and 3 undos, and chapters 5–8 get 90 and 2. After that
    // the time limit is 60, with 1 undo through chapter 11 and 0 in chapter 12. The AI level is 1,
    // 2 and 3 for chapters 1–4, 5–8 and 9–12.
    const int timeLimit = chapter <= 4 ? 120 : chapter <= 8 ? 90 : 60;
    const int undoLimit = chapter <= 4 ? 3 : chapter <= 8 ? 2 : chapter <= 11 ? 1 : 0;
    const int aiLevel = 1 + (chapter - 1) / 4;
    std::string table = "ID,Type,Difficulty,DifficultyFM,Forbidden,WinningSide,TimeLimit,UndoLimit,"
                        "PositionX,PositionY,AILevel,Name,Opponent\n";
    for (int i = 0; i < kLevelsPerChapter; ++i) {
        const GeneratedLevel& level = levels[size_t(i)];
        const std::string base = "puzzle/chapter" + c + "/chapter" + c + "_puzzle_" + threeDigits(i + 1);
        // The .cm file carries the container bytes inside a std::string, which can hold arbitrary
        // bytes.
        const std::vector<uint8_t> bytes = level.position.containerBytes();
        files[base + ".cm"] = std::string(bytes.begin(), bytes.end());
        files[base + ".proof"] =
            proofLine(Rules::kFree, level.freeProof) + "\n" + proofLine(Rules::kRenju, level.renjuProof) + "\n";
        // The row ID is chapter×100 plus the level number, so chapter 3 level 7 is 307. Difficulty
        // holds the free-style stars, DifficultyFM the renju stars, and the flag position comes
        // from the level's index on the journey path.
        table += std::to_string(chapter * 100 + i + 1) + ",1," + std::to_string(starsOf(blackMoves(level.freeProof))) +
            "," + std::to_string(starsOf(blackMoves(level.renjuProof))) + ",1,1," + std::to_string(timeLimit) + "," +
            std::to_string(undoLimit) + "," + oneDecimal(institute::journeyFlagX(i)) + "," +
            oneDecimal(institute::journeyFlagY(i)) + "," + std::to_string(aiLevel) + "," + kNameHeads[i] +
            kNameTails[chapter - 1] + "," + kOpponents[chapter - 1] + "\n";
    }
    files["puzzle" + c + ".csv"] = table;
    return files;
}

} // namespace levelgen
