/*
 * Scans the text for each "<entry" and tries to read one whole element there: its attributes, its
 * text unless it is self-closing, and the "</entry>" close. It decodes entity and character
 * references, then base64 where key64 or b64 call for it. Any malformed piece discards only that
 * element, and the scan resumes just past its "<entry", so an element begun inside a cut one still
 * gets its own try. After an element that is read, the scan resumes after its close. Results keep
 * file order, duplicate keys included.
 */
#include "engine/platform/UserDefaultSalvage.h"

#include "engine/base/Base64.h"

#include <cstdint>

namespace cocos2d {

namespace {

constexpr std::string_view kOpen = "<entry";
constexpr std::string_view kClose = "</entry";

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only ASCII letters, digits and _ - : . make a name; any other character ends it, and the element
// then fails unless blanks and '=' follow.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == ':' || c == '.';
}

void appendUtf8(std::string& out, uint32_t code)
{
    // For example, 0xE9 gives the two bytes C3 A9; callers keep code at most 0x10FFFF.
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The five named entities and character references; false on anything else.
bool decodeEntities(std::string_view raw, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        // The ';' must come within 12 characters of the '&'; a bare '&' fails the element.
        const size_t end = raw.find(';', i);
        if (end == std::string_view::npos || end - i > 12) return false;
        const std::string_view name = raw.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            // For example, "&#xE9;" reads the digits "E9" as 233 and appends é.
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) return false;
            uint32_t code = 0;
            for (char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0) return false;
                code = code * (hex ? 16 : 10) + uint32_t(digit);
                // Checked after each digit, so a long run of digits cannot overflow.
                if (code > 0x10FFFF) return false;
            }
            // NUL and surrogate halves are refused, as XML allows neither as a character.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
            appendUtf8(out, code);
        } else {
            return false;
        }
        // i moves to the ';' and the loop's ++i steps past it.
        i = end;
    }
    return true;
}

// One element starting at `at` (which holds "<entry"); false when it is not whole.
bool readEntry(std::string_view text, size_t at, SalvagedSetting& entry, size_t& next)
{
    size_t p = at + kOpen.size();
    // The next character must be a blank, '>' or '/', so "<entryX" is not taken for an entry.
    if (p >= text.size() || !(isXmlBlank(text[p]) || text[p] == '>' || text[p] == '/')) return false;
    std::string key;
    std::string key64;
    bool hasKey = false;
    bool hasKey64 = false;
    bool base64Value = false;
    bool selfClosing = false;
    for (;;) {
        while (p < text.size() && isXmlBlank(text[p])) ++p;
        if (p >= text.size()) return false;
        if (text[p] == '>') {
            ++p;
            break;
        }
        if (text[p] == '/') {
            if (p + 1 >= text.size() || text[p + 1] != '>') return false;
            p += 2;
            selfClosing = true;
            break;
        }
        const size_t nameStart = p;
        while (p < text.size() && isNameChar(text[p])) ++p;
        const std::string_view name = text.substr(nameStart, p - nameStart);
        if (name.empty()) return false;
        while (p < text.size() && isXmlBlank(text[p])) ++p;
        if (p >= text.size() || text[p] != '=') return false;
        ++p;
        while (p < text.size() && isXmlBlank(text[p])) ++p;
        if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return false;
        const char quote = text[p++];
        // The value ends at the next quote of its own kind; the other kind may appear inside it.
        const size_t valueEnd = text.find(quote, p);
        if (valueEnd == std::string_view::npos) return false;
        const std::string_view raw = text.substr(p, valueEnd - p);
        // A '<' is refused in a value, so a quote lost to a cut cannot swallow the next element's
        // tags.
        if (raw.find('<') != std::string_view::npos) return false;
        std::string value;
        if (!decodeEntities(raw, value)) return false;
        p = valueEnd + 1;
        if (name == "key") {
            key = std::move(value);
            hasKey = true;
        } else if (name == "key64") {
            key64 = std::move(value);
            hasKey64 = true;
        } else if (name == "b64") {
            // Other attribute names are read and ignored; only "true" or "1" turn b64 on.
            base64Value = value == "true" || value == "1";
        }
    }
    std::string value;
    if (!selfClosing) {
        // The text runs to the first '<', which must begin "</entry"; blanks may come before its
        // '>'.
        const size_t textEnd = text.find('<', p);
        if (textEnd == std::string_view::npos || text.substr(textEnd, kClose.size()) != kClose) return false;
        if (!decodeEntities(text.substr(p, textEnd - p), value)) return false;
        p = textEnd + kClose.size();
        while (p < text.size() && isXmlBlank(text[p])) ++p;
        if (p >= text.size() || text[p] != '>') return false;
        ++p;
    }
    // key wins over key64; an element with neither is not kept.
    if (hasKey)
        entry.key = std::move(key);
    else if (hasKey64)
        entry.key = base64::decode(key64);
    else
        return false;
    entry.value = base64Value ? base64::decode(value) : std::move(value);
    next = p;
    return true;
}

} // namespace

std::vector<SalvagedSetting> salvageSettings(std::string_view text)
{
    std::vector<SalvagedSetting> entries;
    size_t at = text.find(kOpen);
    while (at != std::string_view::npos) {
        SalvagedSetting entry;
        size_t next = at + kOpen.size();
        // next is set only on success, so a failure resumes right after this "<entry".
        if (readEntry(text, at, entry, next)) entries.push_back(std::move(entry));
        at = text.find(kOpen, next);
    }
    return entries;
}

} // namespace cocos2d
