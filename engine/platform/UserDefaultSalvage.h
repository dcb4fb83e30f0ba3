#pragma once
// Reads what can still be read from a settings file that no longer parses
// (cut short by a full disk or a crash of an older writer, or damaged in the
// middle): every <entry> element that is whole, in file order, with its key
// and value decoded as the store wrote them. A damaged element is skipped and
// reading goes on at the next one.

#include <string>
#include <string_view>
#include <vector>

namespace cocos2d {

struct SalvagedSetting {
    std::string key;
    std::string value;
};

std::vector<SalvagedSetting> salvageSettings(std::string_view text);

} // namespace cocos2d
