#pragma once
// The institute's two enciphered tables: the twelve institutes and the
// levels of one chapter. A missing file, or one with no data row, leaves the
// table as it was.

#include "features/institute/InstituteRecords.h"
#include "features/institute/InstituteRules.h"

#include <array>
#include <string>

namespace institute {

constexpr const char* kInstituteTable = "instituteinfo.csv";

using InstituteTable = std::array<tagInstituteInfo, kInstituteCount>;
using LevelTable = std::array<tagPuzzleInfo, kLevelCount>;

// "puzzle3.csv" for chapter 3.
std::string levelTableName(int chapter);

// Rows 1..12 into the table in file order; false when the file gave nothing.
bool loadInstituteTable(InstituteTable& table, const std::string& fileName = kInstituteTable);

// Resets all 25 levels to their defaults, then, for a chapter 1..12, reads
// up to 25 rows with that chapter and index -1 (the opener sets it). A
// missing table leaves the levels as they were; false then.
bool loadChapterLevels(LevelTable& levels, int chapter);

} // namespace institute
