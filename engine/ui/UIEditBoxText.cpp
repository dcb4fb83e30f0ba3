/*
 * Holds the edited text as code points, so the caret, the length limit and deletions all count
 * characters; UTF-8 is used only on the way in and out. setText and insert both decode their
 * input, but only insert passes it through filter and the rules, and each leaves the caret after
 * what it added. The composition stays apart from the text and is joined to it only in display.
 */
#include "engine/ui/UIEditBoxText.h"

#include <algorithm>

namespace cocos2d {
namespace ui {

std::u32string EditBoxText::decode(const std::string& utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int extra;
        char32_t cp;
        // Leads C0 and C1 could only start overlong two-byte forms, so the two-byte range begins
        // at C2, and F4 is the highest lead that can stay within U+10FFFF.
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            ++i; // stray continuation byte or invalid lead
            continue;
        }
        // A lead needs all its continuation bytes before the end: for "\xE2\x82" (n = 2, extra =
        // 2) the lead is dropped here, and the next byte is then dropped as a stray continuation.
        if (i + size_t(extra) >= n) {
            ++i; // cut short at the end
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(utf8[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // possible lead of its own.
        if (!ok) {
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        // Example: E0 80 80 builds cp = 0, which fits in one byte, so it is overlong and dropped;
        // three-byte forms can also give surrogates, which are dropped too.
        bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        out.push_back(cp);
    }
    return out;
}

std::string EditBoxText::encode(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

void EditBoxText::setText(const std::string& utf8)
{
    _text = decode(utf8);
    _caret = _text.size();
    clearComposition();
}

std::string EditBoxText::getText() const
{
    return encode(_text);
}

std::u32string EditBoxText::filter(const std::string& utf8) const
{
    std::u32string taken;
    // With maxLength 5 and 3 characters present, room is 2, and only the first two accepted input
    // characters are taken; a text already at or past the limit takes none.
    size_t room = std::u32string::npos;
    if (_rules.maxLength >= 0)
        room = _text.size() >= size_t(_rules.maxLength) ? 0 : size_t(_rules.maxLength) - _text.size();
    for (char32_t cp : decode(utf8)) {
        if (taken.size() >= room) break;
        // A newline passes only in a multi-line box outside digit mode; the checks below drop
        // every other control character.
        if (cp == U'\n' && !_rules.singleLine && !_rules.digitsOnly) {
            taken.push_back(cp);
            continue;
        }
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
        if (_rules.digitsOnly) {
            bool digit = cp >= U'0' && cp <= U'9';
            bool point = _rules.allowDecimalPoint && cp == U'.';
            if (!digit && !point) continue;
        }
        taken.push_back(cp);
    }
    return taken;
}

size_t EditBoxText::insert(const std::string& utf8)
{
    std::u32string taken = filter(utf8);
    _text.insert(_caret, taken);
    _caret += taken.size();
    return taken.size();
}

bool EditBoxText::backspace()
{
    if (_caret == 0) return false;
    // The caret moves left first, and then the character now under it, the one before the old
    // caret, is erased.
    _text.erase(--_caret, 1);
    return true;
}

bool EditBoxText::deleteForward()
{
    if (_caret >= _text.size()) return false;
    _text.erase(_caret, 1);
    return true;
}

void EditBoxText::moveLeft()
{
    if (_caret > 0) --_caret;
}

void EditBoxText::moveRight()
{
    if (_caret < _text.size()) ++_caret;
}

void EditBoxText::setComposition(const std::string& utf8, int cursor)
{
    _composition = decode(utf8);
    // Control characters never show inside a composition.
    _composition.erase(
        std::remove_if(_composition.begin(), _composition.end(), [](char32_t c) { return c < 0x20 || c == 0x7F; }),
        _composition.end());
    // A negative cursor puts the IME cursor at the end of the composition, and a larger one is
    // clamped to its length.
    _compositionCursor = cursor < 0 ? _composition.size() : std::min(size_t(cursor), _composition.size());
}

std::u32string EditBoxText::display(char32_t mask) const
{
    std::u32string shown = _text;
    shown.insert(_caret, _composition);
    if (mask) std::fill(shown.begin(), shown.end(), mask);
    return shown;
}

} // namespace ui
} // namespace cocos2d
