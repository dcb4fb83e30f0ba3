#pragma once
// The file choosers' texts are UTF-16; D-Bus and the chooser programs take
// UTF-8.

#include "engine/base/StringUtils.h"

#include <string>

// A lone surrogate ends the text; what came before it is kept.
inline std::string chooserUtf8(const std::u16string& text)
{
    std::string out;
    cocos2d::StringUtils::UTF16ToUTF8(text, out);
    return out;
}
