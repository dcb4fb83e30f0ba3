// Random text as the society level table and the exchange rules table.
// Byte 0 picks the society's level, byte 1 its honour, member count and
// fund scale; the rest is the CSV text. Whatever the table holds, no row
// outside it is read and every percentage stays defined.

#include "common/CSVParser.h"
#include "features/society/SocietyTables.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace cocos2d;

namespace {

// The rows as loadCSVFile gives them: element 0 the header, then one map per row.
ValueVector levelFuzzRows(const std::string& text)
{
    CSVParser parser;
    parser.parseText(text);
    ValueVector rows;
    if (parser.getRows().empty()) return rows;
    parser.setHeader();
    for (const CSVParser::Row& row : parser.getRows()) {
        ValueMap map;
        for (size_t i = 0; i < row.fields.size() && i < parser.getHeader().size(); ++i)
            map[parser.getHeader()[i]] = Value(row.fields[i]);
        rows.push_back(Value(std::move(map)));
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint8_t level = data[0];
    const uint32_t scale = uint32_t(data[1]) * 16843009u; // 0 .. 0xFFFFFFFF
    const ValueVector rows = levelFuzzRows(std::string(reinterpret_cast<const char*>(data + 2), size - 2));

    SocietyLevelTable table;
    societyLevelsFromRows(rows, table);
    tagSocietyInfo info{};
    info.societyId = 1;
    info.level = level;
    info.honour = scale;
    info.memberCount = uint16_t(scale);
    info.fund = scale / 3;
    SocietyUpgradeDisplay shown;
    if (societyUpgradeDisplay(info, table, shown) && shown.honorPercent < 0) __builtin_trap();
    for (uint8_t role : {0, 5}) societyUpgradeCheck(role, &info, table);
    exchangeRuleItems(rows);
    return 0;
}
