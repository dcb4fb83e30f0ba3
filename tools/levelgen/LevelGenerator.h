#pragma once
// The journey's 300 levels (12 chapters of 25) as the generator makes them:
// presets with black to move and a forced win of continuous fours in
// free-style and in renju, their proofs and the chapter's level table.
// Fixed seeds: the same bytes on every run.

#include <map>
#include <string>

namespace levelgen {

constexpr int kChapters = 12;
constexpr int kLevelsPerChapter = 25;

// Stars 1..5 from the number of black moves of the shortest win.
int starsOf(int blackMoveCount);

// The files of one chapter, by path below resources/data: the 25 level
// containers ("puzzle/chapter<c>/chapter<c>_puzzle_NNN.cm"), their proofs
// (".proof") and the table ("puzzle<c>.csv").
std::map<std::string, std::string> generateChapter(int chapter);

} // namespace levelgen
