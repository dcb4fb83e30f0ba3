/*
 * Turns one table row, a map from column name to value, into a text-list item by reading each
 * named column. A missing column is left at 0 or empty.
 */
#include "widgets/tagTextItem.h"

namespace {

const cocos2d::Value* textTableCell(const cocos2d::ValueMap& row, const char* column)
{
    const auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
}

uint8_t textTableByte(const cocos2d::ValueMap& row, const char* column)
{
    const cocos2d::Value* cell = textTableCell(row, column);
    // The integer is cut to a byte, so a cell holding 300 stores 44.
    return cell ? uint8_t(cell->asInt()) : 0;
}

std::string textTableText(const cocos2d::ValueMap& row, const char* column)
{
    const cocos2d::Value* cell = textTableCell(row, column);
    return cell ? cell->asString() : std::string();
}

} // namespace

tagTextItem textItemFromRow(const cocos2d::ValueMap& row)
{
    tagTextItem item;
    // A missing Type column gives 0, a heading, in place of the struct's default paragraph.
    item.type = textTableByte(row, "Type");
    item.titleColor = textTableByte(row, "TitleColor");
    item.contentColor = textTableByte(row, "ContentColor");
    item.title = textTableText(row, "Title");
    item.content = textTableText(row, "Content");
    item.hyperlink = textTableText(row, "HyperLink");
    return item;
}
