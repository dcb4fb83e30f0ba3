#pragma once
// Where a wrapped line may end, as Chinese typesetting has it: a line never
// begins with closing punctuation (。，、！？）」… and the like) and never ends
// with an opening bracket (（「《…). Every wrapper of text asks here, so the
// label layout and the chat's own cutting break alike.

#include <cstddef>
#include <string>

namespace cocos2d {

class LineBreakRules {
public:
    // How far back a break is moved at most, in break opportunities: enough
    // for a mark after a mark ("。」") without dragging whole phrases along.
    static constexpr int kMaxCarry = 4;

    // CJK characters break before and after themselves; other runs only at spaces.
    static bool breaksAnywhere(char32_t ch);
    // A break may fall between these two characters as far as the script goes.
    static bool mayBreakBetween(char32_t before, char32_t after);
    // A line ending with before and the next beginning with after breaks the
    // punctuation rule. ASCII marks count only beside CJK text, so Latin
    // wraps as it always did.
    static bool keepsTogether(char32_t before, char32_t after);

    // The break to take instead of the one before text[at]: moved back over
    // whole words until the rule holds, but only within the current line (it
    // stays after text[first], the line's first character) and never across
    // a space or control character. at itself when no such break is near.
    static size_t settle(const std::u32string& text, size_t first, size_t at);
    static size_t settle(const std::u16string& text, size_t first, size_t at);
};

} // namespace cocos2d
