#pragma once
// Chat rules the room and the tables share.

#include <string>

namespace chatrules {

// A member emoticon code: "#0" followed by 40 .. 79.
inline bool containsMemberEmoticon(const std::u16string& text)
{
    for (size_t at = text.find(u"#0"); at != std::u16string::npos; at = text.find(u"#0", at + 1)) {
        if (at + 4 > text.size()) continue;
        const char16_t tens = text[at + 2], ones = text[at + 3];
        if (tens < u'4' || tens > u'7' || ones < u'0' || ones > u'9') continue;
        return true;
    }
    return false;
}

} // namespace chatrules
