#pragma once
// CSV tables, plain or XXTEA-enciphered. Rows end with CR LF (the last one
// may end without); a field may be quoted, a doubled quote inside quotes is a
// quote, and a lone LF is an ordinary byte. Bytes other than comma, quote, CR
// and LF are kept as they are (the tables are UTF-8).

#include "engine/base/Value.h"

#include <string>
#include <vector>

class CSVParser {
public:
    struct Row {
        const std::vector<std::string>* header = nullptr; // the parser's column names
        std::vector<std::string> fields;

        // The field under a column name; null when the header or this row lacks it.
        const std::string* find(const std::string& column) const;
    };

    CSVParser() = default;
    CSVParser(const CSVParser&) = delete; // rows point at this parser's header
    CSVParser& operator=(const CSVParser&) = delete;

    // Reads a file through the engine's search paths. Enciphered files are
    // deciphered with the data-file key and end at their first zero byte. A
    // missing, empty or undecipherable file gives an empty text (false).
    static bool readFile(const std::string& path, std::string& text, bool enciphered);

    // Reads and parses a file; false when a syntax error stopped the parse.
    bool parse(const std::string& path, bool enciphered);
    // Parses a text; the rows completed before a syntax error are kept.
    bool parseText(const std::string& text);

    // Copies row 0's fields into the header and points every row at it.
    void setHeader();

    const std::vector<Row>& getRows() const { return _rows; }
    const std::vector<std::string>& getHeader() const { return _header; }
    // Text of the syntax error that stopped the last parse; empty when none.
    const std::string& getError() const { return _error; }

private:
    std::vector<Row> _rows;
    std::vector<std::string> _header;
    std::string _error;
};

// One ValueMap per row, keyed by row 0's fields, appended to `out`. Element 0
// is the header row mapped to itself; data start at element 1. A short row
// lacks the missing columns; of two equal column names the later one wins;
// fields beyond the header's columns are left out.
void loadCSVFile(const std::string& path, cocos2d::ValueVector& out, bool enciphered);
// The same for plain text already read.
void loadCSVText(const std::string& text, cocos2d::ValueVector& out);
