/*
 * Parses a text bitmap-font description into BMFontData in one pass. parse rejects oversized
 * input, a binary header or any zero byte, then cuts the text at each '\n' and hands every line to
 * a Reader. The Reader splits a line into its tag and key=value fields, dispatches on the tag and
 * range-checks each number before storing it; common must come before any page or char line. After
 * the last line, finish demands the common line, a file for every page and at least one char. Any
 * failure clears out, so a false result never leaves partial data.
 */
#include "engine/2d/BMFontParser.h"

#include <cstring>
#include <string_view>

namespace cocos2d {

namespace {

// Both views point into the line being read and are only valid while that text lives.
struct Field {
    std::string_view key;
    std::string_view value;
};

bool fail(std::string* error, const std::string& reason, int lineNumber)
{
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
    return false;
}

bool isLineBlank(char c)
{
    // Counting '\r' as blank lets files with CRLF line ends parse like LF ones.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits "tag key=value key="quoted value" ..." into its tag and fields.
bool splitLine(std::string_view line, std::string_view& tag, std::vector<Field>& fields, std::string& reason)
{
    fields.clear();
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < line.size() && isLineBlank(line[pos])) ++pos;
    };
    skipBlanks();
    size_t start = pos;
    while (pos < line.size() && !isLineBlank(line[pos])) ++pos;
    tag = line.substr(start, pos - start);
    for (;;) {
        skipBlanks();
        if (pos >= line.size()) return true;
        start = pos;
        while (pos < line.size() && line[pos] != '=' && !isLineBlank(line[pos])) ++pos;
        Field field{line.substr(start, pos - start), {}};
        if (pos < line.size() && line[pos] == '=') {
            ++pos;
            if (pos < line.size() && line[pos] == '"') {
                // Quoted values have no escapes: they end at the next '"', so they may hold blanks
                // but never a quote.
                size_t close = line.find('"', pos + 1);
                if (close == std::string_view::npos) {
                    reason = "unterminated quoted value";
                    return false;
                }
                field.value = line.substr(pos + 1, close - pos - 1);
                pos = close + 1;
            } else {
                start = pos;
                while (pos < line.size() && !isLineBlank(line[pos])) ++pos;
                field.value = line.substr(start, pos - start);
            }
        }
        fields.push_back(field);
    }
}

const Field* findField(const std::vector<Field>& fields, std::string_view key)
{
    for (const Field& field : fields) {
        if (field.key == key) return &field;
    }
    return nullptr;
}

// Reads a decimal integer in [low, high]; a missing key gives `fallback`.
bool readInt(const std::vector<Field>& fields, std::string_view key, long low, long high, long fallback, long& out)
{
    // When a line repeats a key, the first field with it wins.
    const Field* field = findField(fields, key);
    if (!field) { // required keys pass a fallback outside the range
        out = fallback;
        return out >= low && out <= high;
    }
    std::string_view v = field->value;
    bool negative = !v.empty() && v[0] == '-';
    if (negative || (!v.empty() && v[0] == '+')) v.remove_prefix(1);
    // Nine digits at most keep the value under 10^9, so the sum cannot overflow a long; "+12"
    // reads as 12, while "-", "1e3" and "12px" are refused.
    if (v.empty() || v.size() > 9) return false;
    long value = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = negative ? -value : value;
    return out >= low && out <= high;
}

// Page pictures must lie beside the .fnt (or below it).
bool isSafeRelativePath(std::string_view path)
{
    // Absolute paths, backslashes and any ".." segment are refused; "a..b" and "dir/x.png" pass.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // Running to start == size still checks the piece after the last '/', and start = size + 1
    // ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

class Reader {
public:
    Reader(BMFontData& out, std::string* error) : _out(out), _error(error) {}

    bool line(std::string_view text, int number)
    {
        std::string_view tag;
        std::string reason;
        // _fields is reused by every line, so each handler reads only the current line's fields.
        if (!splitLine(text, tag, _fields, reason)) return fail(_error, reason, number);
        if (tag == "info") return info(number);
        if (tag == "common") return common(number);
        if (tag == "page") return page(number);
        if (tag == "char") return character(number);
        if (tag == "kerning") return kerning(number);
        return true; // "chars", "kernings" and unknown tags carry nothing we need
    }

    bool finish()
    {
        if (!_sawCommon) return fail(_error, "no common line", 0);
        for (size_t i = 0; i < _out.pages.size(); ++i) {
            if (_out.pages[i].empty()) return fail(_error, "page " + std::to_string(i) + " has no file", 0);
        }
        if (_out.chars.empty()) return fail(_error, "no characters", 0);
        return true;
    }

private:
    static constexpr long kMax = BMFontParser::kMaxCoordinate;

    bool info(int number)
    {
        long size = 0;
        if (!readInt(_fields, "size", -kMax, kMax, 0, size)) return fail(_error, "bad info size", number);
        // A negative size is accepted and stored as its magnitude, so -32 becomes 32.
        _out.size = int(size < 0 ? -size : size);
        return true;
    }

    bool common(int number)
    {
        // A second common line would resize pages and lose names already read, so it is refused.
        if (_sawCommon) return fail(_error, "second common line", number);
        _sawCommon = true;
        long lineHeight, base, scaleW, scaleH, pages;
        // lineHeight is required and positive; pages defaults to 1 and may reach kMaxPages, and
        // every page slot starts with an empty name for page lines to fill.
        if (!readInt(_fields, "lineHeight", 1, kMax, -1, lineHeight)) return fail(_error, "bad lineHeight", number);
        if (!readInt(_fields, "base", -kMax, kMax, 0, base)) return fail(_error, "bad base", number);
        if (!readInt(_fields, "scaleW", 0, kMax, 0, scaleW)) return fail(_error, "bad scaleW", number);
        if (!readInt(_fields, "scaleH", 0, kMax, 0, scaleH)) return fail(_error, "bad scaleH", number);
        if (!readInt(_fields, "pages", 1, BMFontParser::kMaxPages, 1, pages)) return fail(_error, "bad pages", number);
        _out.lineHeight = int(lineHeight);
        _out.base = int(base);
        _out.scaleW = int(scaleW);
        _out.scaleH = int(scaleH);
        _out.pages.assign(size_t(pages), std::string());
        return true;
    }

    bool page(int number)
    {
        if (!_sawCommon) return fail(_error, "page before common", number);
        long id;
        const Field* file = findField(_fields, "file");
        // id is required and must name one of the slots sized by common; with pages=2, ids 0 and 1
        // pass and 2 fails.
        if (!readInt(_fields, "id", 0, long(_out.pages.size()) - 1, -1, id)) return fail(_error, "bad page id", number);
        if (!file || !isSafeRelativePath(file->value)) return fail(_error, "bad page file", number);
        if (file->value.find('\0') != std::string_view::npos) return fail(_error, "bad page file", number);
        std::string& slot = _out.pages[size_t(id)];
        // A non-empty slot means this id already had a file.
        if (!slot.empty()) return fail(_error, "page id given twice", number);
        slot.assign(file->value);
        return true;
    }

    bool character(int number)
    {
        if (!_sawCommon) return fail(_error, "char before common", number);
        long id, x, y, w, h, xo, yo, adv, pg;
        // Only id is required; a missing page falls back to 0, which the range always admits since
        // pages is at least 1 after common.
        bool ok = readInt(_fields, "id", 0, 0x10FFFF, -1, id) && readInt(_fields, "x", 0, kMax, 0, x) &&
            readInt(_fields, "y", 0, kMax, 0, y) && readInt(_fields, "width", 0, kMax, 0, w) &&
            readInt(_fields, "height", 0, kMax, 0, h) && readInt(_fields, "xoffset", -kMax, kMax, 0, xo) &&
            readInt(_fields, "yoffset", -kMax, kMax, 0, yo) && readInt(_fields, "xadvance", -kMax, kMax, 0, adv) &&
            readInt(_fields, "page", 0, long(_out.pages.size()) - 1, 0, pg);
        if (!ok) return fail(_error, "bad char", number);
        // The box is checked only against a page size the file gives: with scaleW=256, x=250 and
        // width=10 reach 260 and fail.
        if ((_out.scaleW > 0 && x + w > _out.scaleW) || (_out.scaleH > 0 && y + h > _out.scaleH)) {
            return fail(_error, "char outside its page", number);
        }
        // A repeated char id replaces the earlier entry.
        _out.chars[char32_t(id)] = BMFontChar{int(x), int(y), int(w), int(h), int(xo), int(yo), int(adv), int(pg)};
        return true;
    }

    bool kerning(int number)
    {
        long first, second, amount;
        // Kerning lines need no common line; first and second are required, amount defaults to 0,
        // and a repeated pair keeps the last amount.
        bool ok = readInt(_fields, "first", 0, 0x10FFFF, -1, first) &&
            readInt(_fields, "second", 0, 0x10FFFF, -1, second) && readInt(_fields, "amount", -kMax, kMax, 0, amount);
        if (!ok) return fail(_error, "bad kerning", number);
        _out.kernings[BMFontData::kerningKey(char32_t(first), char32_t(second))] = int(amount);
        return true;
    }

    BMFontData& _out;
    std::string* _error;
    std::vector<Field> _fields;
    bool _sawCommon = false;
};

} // namespace

bool BMFontParser::parse(const char* text, size_t size, BMFontData& out, std::string* error)
{
    // Cleared first so nothing from an earlier use of out survives any return.
    out = BMFontData();
    if (!text || size == 0) return fail(error, "empty file", 0);
    if (size > kMaxFileSize) return fail(error, "file too large", 0);
    std::string_view all(text, size);
    if (all.substr(0, 3) == "BMF") return fail(error, "binary font descriptions are not supported", 0);
    if (all.find('\0') != std::string_view::npos) return fail(error, "not a text file", 0);

    Reader reader(out, error);
    size_t start = 0;
    int number = 0;
    // A trailing '\n' adds no empty last line, since start then equals the size; line numbers
    // count from 1.
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        ++number;
        if (!reader.line(all.substr(start, end - start), number)) {
            out = BMFontData();
            return false;
        }
        start = end + 1;
    }
    if (!reader.finish()) {
        out = BMFontData();
        return false;
    }
    return true;
}

} // namespace cocos2d
