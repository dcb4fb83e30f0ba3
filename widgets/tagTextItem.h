#pragma once
// One row of a text list: help, rule and introduction pages fill these from
// their tables (Type, TitleColor, ContentColor, Title, Content, HyperLink).

#include "engine/base/Value.h"

#include <cstdint>
#include <string>

struct tagTextItem {
    enum Type : uint8_t { kHeading = 0, kSection = 1, kTitledParagraph = 2, kParagraph = 3 }; // others: empty row

    uint8_t type = kParagraph;
    uint8_t titleColor = 0; // colour index, see TextListControl::colorOf
    uint8_t contentColor = 0;
    std::string title; // UTF-8
    std::string content; // UTF-8
    std::string hyperlink; // carried along, not shown
};

// A row of such a table (a missing column reads 0 or empty).
tagTextItem textItemFromRow(const cocos2d::ValueMap& row);
