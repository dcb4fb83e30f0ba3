/*
 * Builds four name lists from the rows of a CSV table and joins one random entry of each kind into
 * a nickname. load only checks that the file exists and hands the parsed rows to loadRows, and
 * makeNickname draws only once every list holds a name.
 */
#include "screens/login/NameLibrary.h"

#include "common/CSVParser.h"
#include "engine/platform/FileUtils.h"

namespace {

void appendCell(const cocos2d::ValueMap& row, const char* column, std::vector<std::string>& list)
{
    auto it = row.find(column);
    if (it == row.end()) return;
    std::string text = it->second.asString();
    if (!text.empty()) list.push_back(std::move(text));
}

size_t draw(const std::function<int()>& random, size_t count)
{
    const int value = random();
    // A negative value becomes -(value + 1) before the modulo, so -1 gives 0 and INT_MIN gives
    // INT_MAX without overflow; -7 with count 3 gives 6 % 3 = 0. count is never 0 here because
    // makeNickname checks isComplete first.
    return size_t(value < 0 ? -(value + 1) : value) % count;
}

} // namespace

bool NameLibrary::load(const std::string& fileName)
{
    if (!cocos2d::FileUtils::getInstance()->isFileExist(fileName)) return false;
    cocos2d::ValueVector rows;
    loadCSVFile(fileName, rows, true);
    return loadRows(rows);
}

bool NameLibrary::loadRows(const cocos2d::ValueVector& rows)
{
    // Checked before clearing, so a table with only a header keeps the lists already loaded.
    if (rows.size() < 2) return false;
    _prefixes.clear();
    _lastNames.clear();
    _boyNames.clear();
    _girlNames.clear();
    // Row 0 is the header and is skipped; rows that are not maps add nothing.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].getType() != cocos2d::Value::Type::MAP) continue;
        const cocos2d::ValueMap& row = rows[i].asValueMap();
        appendCell(row, "Prefix", _prefixes);
        appendCell(row, "LastName", _lastNames);
        appendCell(row, "BoyName", _boyNames);
        appendCell(row, "GirlName", _girlNames);
    }
    return isComplete();
}

bool NameLibrary::isComplete() const
{
    return !_prefixes.empty() && !_lastNames.empty() && !_boyNames.empty() && !_girlNames.empty();
}

std::string NameLibrary::makeNickname(int gender, const std::function<int()>& random) const
{
    if (!isComplete()) return std::string();
    // Any gender other than 1 draws from the girls' list.
    const std::vector<std::string>& given = gender == 1 ? _boyNames : _girlNames;
    const size_t p = draw(random, _prefixes.size());
    const size_t l = draw(random, _lastNames.size());
    const size_t g = draw(random, given.size());
    return _prefixes[p] + _lastNames[l] + given[g];
}
