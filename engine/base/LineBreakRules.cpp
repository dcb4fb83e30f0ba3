/*
 * Applies the punctuation break rules using a table of code points sorted for binary search.
 * markOf finds a character's mark, keepsTogether uses the marks of both neighbours to forbid a
 * break, and mayBreakBetween gives the script-level break opportunities. settleIn starts from a
 * proposed break and walks back over those opportunities until keepsTogether no longer holds. It
 * gives up and keeps the proposed break after kMaxCarry moves, at a space or control, or at the
 * line's first character.
 */
#include "engine/base/LineBreakRules.h"

#include "engine/base/StringUtils.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace cocos2d {

namespace {

// Close and Open apply next to any character; the Ascii variants apply only when the neighbour is
// CJK (breaksAnywhere), so plain Latin text is unaffected.
enum class Mark : uint8_t {
    Close, // never begins a line
    Open, // never ends a line
    AsciiClose, // never begins a line after CJK text
    AsciiOpen, // never ends a line before CJK text
};

struct Entry {
    char32_t ch;
    Mark mark;
};

// Sorted by code point. Ellipses, dashes and interpuncts count as closing:
// Chinese setting keeps them off the start of a line like the stops.
constexpr Entry kMarks[] = {
    {U'!', Mark::AsciiClose},
    {U'(', Mark::AsciiOpen},
    {U')', Mark::AsciiClose},
    {U',', Mark::AsciiClose},
    {U'.', Mark::AsciiClose},
    {U':', Mark::AsciiClose},
    {U';', Mark::AsciiClose},
    {U'?', Mark::AsciiClose},
    {U'[', Mark::AsciiOpen},
    {U']', Mark::AsciiClose},
    {U'{', Mark::AsciiOpen},
    {U'}', Mark::AsciiClose},
    {U'\u00B7', Mark::Close}, // ·
    {U'\u2014', Mark::Close}, // —
    {U'\u2015', Mark::Close}, // ―
    {U'\u2018', Mark::Open}, // ‘
    {U'\u2019', Mark::Close}, // ’
    {U'\u201C', Mark::Open}, // “
    {U'\u201D', Mark::Close}, // ”
    {U'\u2026', Mark::Close}, // …
    {U'\u22EF', Mark::Close}, // ⋯
    {U'\u2E3A', Mark::Close}, // two-em dash
    {U'\u2E3B', Mark::Close}, // three-em dash
    {U'\u3001', Mark::Close}, // 、
    {U'\u3002', Mark::Close}, // 。
    {U'\u3008', Mark::Open},
    {U'\u3009', Mark::Close},
    {U'\u300A', Mark::Open},
    {U'\u300B', Mark::Close},
    {U'\u300C', Mark::Open},
    {U'\u300D', Mark::Close},
    {U'\u300E', Mark::Open},
    {U'\u300F', Mark::Close},
    {U'\u3010', Mark::Open},
    {U'\u3011', Mark::Close},
    {U'\u3014', Mark::Open},
    {U'\u3015', Mark::Close},
    {U'\u3016', Mark::Open},
    {U'\u3017', Mark::Close},
    {U'\u3018', Mark::Open},
    {U'\u3019', Mark::Close},
    {U'\u301A', Mark::Open},
    {U'\u301B', Mark::Close},
    {U'\u301D', Mark::Open},
    {U'\u301E', Mark::Close},
    {U'\u301F', Mark::Close},
    {U'\u30FB', Mark::Close}, // ・
    // Small forms ﹐﹑﹒﹔﹕﹖﹗.
    {U'\uFE50', Mark::Close},
    {U'\uFE51', Mark::Close},
    {U'\uFE52', Mark::Close},
    {U'\uFE54', Mark::Close},
    {U'\uFE55', Mark::Close},
    {U'\uFE56', Mark::Close},
    {U'\uFE57', Mark::Close},
    // Full-width ！（），．：；？［］｛｝｟｠ and the half-width ｡｢｣､･.
    {U'\uFF01', Mark::Close},
    {U'\uFF08', Mark::Open},
    {U'\uFF09', Mark::Close},
    {U'\uFF0C', Mark::Close},
    {U'\uFF0E', Mark::Close},
    {U'\uFF1A', Mark::Close},
    {U'\uFF1B', Mark::Close},
    {U'\uFF1F', Mark::Close},
    {U'\uFF3B', Mark::Open},
    {U'\uFF3D', Mark::Close},
    {U'\uFF5B', Mark::Open},
    {U'\uFF5D', Mark::Close},
    {U'\uFF5F', Mark::Open},
    {U'\uFF60', Mark::Close},
    {U'\uFF61', Mark::Close},
    {U'\uFF62', Mark::Open},
    {U'\uFF63', Mark::Close},
    {U'\uFF64', Mark::Close},
    {U'\uFF65', Mark::Close},
};

// Requires a strict increase at compile time, which also rejects duplicate code points, because
// lower_bound needs that order.
constexpr bool sortedByCodePoint()
{
    for (size_t i = 1; i < std::size(kMarks); ++i)
        if (kMarks[i - 1].ch >= kMarks[i].ch) return false;
    return true;
}
static_assert(sortedByCodePoint(), "the marks are looked up by binary search");

// The mark of a character, if it has one.
const Mark* markOf(char32_t ch)
{
    // Rejects anything outside the first and last table entries before searching.
    if (ch < U'!' || ch > U'\uFF65') return nullptr;
    const Entry* end = std::end(kMarks);
    const Entry* it =
        std::lower_bound(std::begin(kMarks), end, ch, [](const Entry& e, char32_t c) { return e.ch < c; });
    // lower_bound returns the first entry not below ch; it is only a match if equal, otherwise
    // there is no mark.
    return it != end && it->ch == ch ? &it->mark : nullptr;
}

bool isSpaceOrControl(char32_t ch)
{
    // Every code point below 0x20 counts as a control character; spaces are whatever StringUtils
    // recognises.
    return ch < 0x20 || StringUtils::isUnicodeSpace(ch);
}

template <class String>
size_t settleIn(const String& text, size_t first, size_t at)
{
    // At either edge of the text, or when the line has nothing before at, there is nothing to move
    // and at is returned unchanged.
    if (at == 0 || at >= text.size() || first >= at) return at;
    size_t b = at;
    // Example: "你好。" with first 0 and at 2 has 。 (Close) after 好, so they keep together. The walk
    // back stops at 1, since 你|好 may break, and 你|好 has no marks, so 1 is returned and 好 moves
    // down with 。.
    for (int carried = 0;; ++carried) {
        const char32_t before = text[b - 1];
        if (!LineBreakRules::keepsTogether(before, text[b])) return b;
        // Either limit keeps the original break rather than a partial move.
        if (carried == LineBreakRules::kMaxCarry || isSpaceOrControl(before)) return at;
        // Steps back to the previous break opportunity; inside a Latin word this skips the whole
        // word.
        do {
            --b;
        } while (b > first && !LineBreakRules::mayBreakBetween(text[b - 1], text[b]));
        // Breaking at the line's first character would leave the line empty, so the original break
        // stands.
        if (b <= first) return at;
    }
}

} // namespace

bool LineBreakRules::breaksAnywhere(char32_t ch)
{
    // CJK characters that StringUtils also counts as spaces are excluded here and are handled as
    // spaces instead.
    return StringUtils::isCJKUnicode(ch) && !StringUtils::isUnicodeSpace(ch);
}

bool LineBreakRules::mayBreakBetween(char32_t before, char32_t after)
{
    // Spaces and controls on either side are break opportunities as well as CJK characters.
    return breaksAnywhere(before) || breaksAnywhere(after) || isSpaceOrControl(before) || isSpaceOrControl(after);
}

bool LineBreakRules::keepsTogether(char32_t before, char32_t after)
{
    // The character after is checked first. For 好 then 。 the pair keeps together because 。 is
    // Close; for a then . it does not, because . is AsciiClose and a is not CJK.
    if (const Mark* mark = markOf(after)) {
        if (*mark == Mark::Close || (*mark == Mark::AsciiClose && breaksAnywhere(before))) return true;
    }
    // Then the character before: an Open mark such as “ may never end a line, and an AsciiOpen one
    // such as ( may not end one before CJK text.
    if (const Mark* mark = markOf(before)) {
        if (*mark == Mark::Open || (*mark == Mark::AsciiOpen && breaksAnywhere(after))) return true;
    }
    return false;
}

size_t LineBreakRules::settle(const std::u32string& text, size_t first, size_t at)
{
    return settleIn(text, first, at);
}

// Reads UTF-16 code units one at a time, each widened to char32_t as it stands.
size_t LineBreakRules::settle(const std::u16string& text, size_t first, size_t at)
{
    return settleIn(text, first, at);
}

} // namespace cocos2d
