/*
 * Reads a table, plain or XXTEA-enciphered, and splits it byte by byte with a small state machine
 * into rows of fields. parseText clears rows, header and error first, so one parser can be reused.
 * When the whole text has been scanned, setHeader copies row 0 into _header and points every row
 * at that copy. loadCSVFile and loadCSVText use a throwaway parser and turn each row, row 0
 * included, into a ValueMap keyed by row 0's fields.
 */
#include "common/CSVParser.h"

#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const kErrorBlankLine = "语法错误：有空行";
const char* const kErrorBareCarriageReturn = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
const char* const kErrorBadQuote = "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
const char* const kErrorOpenQuote = "语法错误： 引号字段未闭合";

// kRowStart is before any byte of a row, kAfterComma right after a separating comma,
// kQuoteInQuoted after a quote inside a quoted field (a closing quote or the first of a doubled
// pair), and kAfterCarriageReturn after a CR that must be followed by LF.
enum State {
    kRowStart,
    kUnquoted,
    kQuoted,
    kAfterComma,
    kQuoteInQuoted,
    kAfterCarriageReturn,
};

} // namespace

const std::string* CSVParser::Row::find(const std::string& column) const
{
    if (!header) {
        return nullptr;
    }
    // The later of two equal names wins, as in loadCSVFile.
    for (size_t j = header->size(); j-- > 0;) {
        if ((*header)[j] == column) {
            // A known name in a short row gives null rather than an earlier column: with header
            // a,b,a and fields 1,2, find("a") stops at column 2 and returns null.
            return j < fields.size() ? &fields[j] : nullptr;
        }
    }
    return nullptr;
}

bool CSVParser::readFile(const std::string& path, std::string& text, bool enciphered)
{
    auto* files = cocos2d::FileUtils::getInstance();
    text.clear();
    if (!enciphered) {
        text = files->getStringFromFile(path);
        return !text.empty();
    }
    const cocos2d::Data data = files->getDataFromFile(path);
    if (data.isNull()) {
        return false;
    }
    size_t plainLength = 0;
    unsigned char* plain = xxteaDecrypt(data.getBytes(), size_t(data.getSize()),
                                        KeySettings::getInstance()->getDataFileKey(), &plainLength);
    if (!plain) {
        return false;
    }
    // The text ends at the first zero byte, so a deciphered "id" followed by two zero bytes gives
    // the text "id".
    const void* zero = std::memchr(plain, 0, plainLength);
    const size_t textLength = zero ? size_t(static_cast<const unsigned char*>(zero) - plain) : plainLength;
    text.assign(reinterpret_cast<const char*>(plain), textLength);
    std::free(plain);
    return !text.empty();
}

bool CSVParser::parse(const std::string& path, bool enciphered)
{
    std::string text;
    // The read's result is not checked: a missing file becomes an empty text, which parseText
    // accepts, so parse returns true with no rows.
    readFile(path, text, enciphered);
    return parseText(text);
}

bool CSVParser::parseText(const std::string& text)
{
    _rows.clear();
    _header.clear();
    _error.clear();
    if (text.empty()) {
        return true;
    }

    Row row;
    std::string field;
    auto pushField = [&] {
        row.fields.push_back(std::move(field));
        field.clear();
    };
    auto pushRow = [&] {
        _rows.push_back(std::move(row));
        row = Row();
    };

    State state = kRowStart;
    for (const char c : text) {
        switch (state) {
        // A CR or LF first in a row counts as a blank line, so a text ending in CR LF CR LF fails,
        // though a lone LF inside a field is ordinary.
        case kRowStart:
            if (c == '\r' || c == '\n') {
                _error = kErrorBlankLine;
                return false;
            } else if (c == '"') {
                state = kQuoted;
            } else if (c == ',') {
                pushField();
                state = kAfterComma;
            } else {
                field += c;
                state = kUnquoted;
            }
            break;
        case kUnquoted:
            if (c == ',') {
                pushField();
                state = kAfterComma;
            } else if (c == '\r') {
                pushField();
                state = kAfterCarriageReturn;
            } else {
                field += c;
            }
            break;
        case kQuoted:
            if (c == '"') {
                state = kQuoteInQuoted;
            } else {
                field += c;
            }
            break;
        case kAfterComma:
            if (c == ',') {
                pushField();
            } else if (c == '"') {
                field.clear();
                state = kQuoted;
            } else if (c == '\r') {
                pushField();
                state = kAfterCarriageReturn;
            } else {
                field += c;
                state = kUnquoted;
            }
            break;
        // For the quoted field a""b, the first inner quote lands here, the next appends one quote
        // and returns to kQuoted, and the comma after the closing quote pushes a"b.
        case kQuoteInQuoted:
            if (c == ',') {
                pushField();
                state = kAfterComma;
            } else if (c == '\r') {
                pushField();
                state = kAfterCarriageReturn;
            } else if (c == '"') {
                field += '"';
                state = kQuoted;
            } else {
                _error = kErrorBadQuote;
                return false;
            }
            break;
        case kAfterCarriageReturn:
            if (c == '\n') {
                pushRow();
                state = kRowStart;
            } else {
                _error = kErrorBareCarriageReturn;
                return false;
            }
            break;
        }
    }

    // A last row may end without CR LF: a trailing comma still yields one empty field, so x,y,
    // gives three fields. A text ending in CR alone leaves that row's fields out of _rows.
    bool ok = true;
    switch (state) {
    case kUnquoted:
    case kQuoteInQuoted:
    case kAfterComma:
        pushField();
        pushRow();
        break;
    // The unclosed row is dropped; setHeader still runs over the rows completed before it.
    case kQuoted:
        _error = kErrorOpenQuote;
        ok = false;
        break;
    case kRowStart:
    case kAfterCarriageReturn: break;
    }
    // Reached only when the whole text was scanned; an error inside the loop returns first,
    // leaving _header empty and each kept row's header null.
    setHeader();
    return ok;
}

void CSVParser::setHeader()
{
    _header.clear();
    if (_rows.empty()) {
        return;
    }
    _header = _rows[0].fields;
    for (Row& row : _rows) {
        row.header = &_header;
    }
}

namespace {

// Names come from row 0's fields, not the header pointer, so rows kept after an in-loop error are
// still mapped.
void appendRows(const CSVParser& parser, cocos2d::ValueVector& out)
{
    const auto& rows = parser.getRows();
    if (rows.empty()) {
        return;
    }
    const std::vector<std::string>& names = rows[0].fields;
    for (const CSVParser::Row& row : rows) {
        cocos2d::ValueMap map;
        // Fields past the last column have no name to go under.
        const size_t count = row.fields.size() < names.size() ? row.fields.size() : names.size();
        for (size_t j = 0; j < count; ++j) {
            map[names[j]] = cocos2d::Value(row.fields[j]);
        }
        out.push_back(cocos2d::Value(std::move(map)));
    }
}

} // namespace

// A syntax error and its text are dropped here; the rows read before it are still appended.
void loadCSVFile(const std::string& path, cocos2d::ValueVector& out, bool enciphered)
{
    CSVParser parser;
    parser.parse(path, enciphered);
    appendRows(parser, out);
}

void loadCSVText(const std::string& text, cocos2d::ValueVector& out)
{
    CSVParser parser;
    parser.parseText(text);
    appendRows(parser, out);
}
