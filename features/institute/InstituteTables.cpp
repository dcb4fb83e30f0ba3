/*
 * Reads the institute's CSV tables into fixed arrays. A file must exist and hold a header row plus
 * at least one data row. Each data row i+1 fills slot i by column name. Rows beyond the array size
 * are ignored, rows that are not maps leave their slot untouched, and a column missing from a row
 * leaves that field as it was. The chapter loader resets all levels first and restores them only
 * when the chapter's file cannot be read.
 */
#include "features/institute/InstituteTables.h"

#include "common/CSVParser.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace institute {

namespace {

// A table with fewer than two rows counts as missing.
bool readInstituteCsv(const std::string& fileName, cocos2d::ValueVector& rows)
{
    // Row 0 is the header, so at least two rows are needed; the callers' rows.size() - 1 relies on
    // this never being below 1.
    if (!cocos2d::FileUtils::getInstance()->isFileExist(fileName)) return false;
    loadCSVFile(fileName, rows, true);
    return rows.size() >= 2;
}

const cocos2d::Value* tableField(const cocos2d::ValueMap& row, const char* column)
{
    // Null for an absent column, which the readers below turn into keeping the field's current
    // value.
    const auto found = row.find(column);
    return found == row.end() ? nullptr : &found->second;
}

void readTableInt(const cocos2d::ValueMap& row, const char* column, int32_t& value)
{
    if (const cocos2d::Value* field = tableField(row, column)) value = field->asInt();
}

void readTableFloat(const cocos2d::ValueMap& row, const char* column, float& value)
{
    if (const cocos2d::Value* field = tableField(row, column)) value = field->asFloat();
}

void readTableText(const cocos2d::ValueMap& row, const char* column, std::string& value)
{
    if (const cocos2d::Value* field = tableField(row, column)) value = field->asString();
}

} // namespace

std::string levelTableName(int chapter)
{
    return "puzzle" + std::to_string(chapter) + ".csv";
}

bool loadInstituteTable(InstituteTable& table, const std::string& fileName)
{
    cocos2d::ValueVector rows;
    if (!readInstituteCsv(fileName, rows)) return false;
    // For example, 14 rows give 13 data rows, cut to the 12 slots. 5 rows fill slots 0..3 and
    // leave the rest as they were, since this table is not reset first.
    const size_t count = std::min(rows.size() - 1, table.size());
    for (size_t i = 0; i < count; ++i) {
        if (rows[i + 1].getType() != cocos2d::Value::Type::MAP) continue;
        const cocos2d::ValueMap& row = rows[i + 1].asValueMap();
        tagInstituteInfo& institute = table[i];
        readTableInt(row, "InstituteID", institute.instituteId);
        readTableText(row, "Name", institute.name);
        readTableText(row, "Style", institute.style);
        readTableText(row, "Info", institute.info);
    }
    return true;
}

bool loadChapterLevels(LevelTable& levels, int chapter)
{
    // Kept so that a missing file can undo the reset below. An out-of-range chapter returns false
    // with the levels already reset.
    const LevelTable before = levels;
    levels.fill(tagPuzzleInfo());
    if (chapter < 1 || chapter > kInstituteCount) return false;
    cocos2d::ValueVector rows;
    if (!readInstituteCsv(levelTableName(chapter), rows)) {
        levels = before;
        return false;
    }
    const size_t count = std::min(rows.size() - 1, levels.size());
    for (size_t i = 0; i < count; ++i) {
        if (rows[i + 1].getType() != cocos2d::Value::Type::MAP) continue;
        const cocos2d::ValueMap& row = rows[i + 1].asValueMap();
        tagPuzzleInfo& level = levels[i];
        level.chapter = chapter;
        // Every level read here is marked -1; whoever opens the level sets its real index.
        level.index = -1;
        readTableInt(row, "Type", level.type);
        readTableInt(row, "Difficulty", level.difficulty);
        readTableInt(row, "DifficultyFM", level.difficultyFM);
        readTableInt(row, "Forbidden", level.forbidden);
        readTableInt(row, "WinningSide", level.winningSide);
        readTableInt(row, "TimeLimit", level.timeLimit);
        readTableInt(row, "UndoLimit", level.undoLimit);
        readTableFloat(row, "PositionX", level.positionX);
        readTableFloat(row, "PositionY", level.positionY);
        readTableInt(row, "AILevel", level.aiLevel);
        readTableText(row, "Name", level.name);
        readTableText(row, "Opponent", level.opponent);
    }
    return true;
}

} // namespace institute
