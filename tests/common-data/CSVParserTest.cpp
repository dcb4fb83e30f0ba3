/*
 * Checks the CSV parser at three levels: `parseText` on a table of inputs, comparing rows and the
 * exact error text; the header and `find` lookups built after a complete parse; and `loadCSVFile`
 * turning a file into a `ValueVector` of `ValueMap`s, plain or XXTEA-enciphered. The `CSVFiles`
 * fixture installs the test key in the `KeySettings` singleton before each test and reloads the
 * key file afterwards. Without that reload, a later test could read its data files with the test
 * key. Files are written under `csv_files` in the working directory.
 */
#include "common/CSVParser.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The expected error messages are compared byte for byte with `getError()`, so any change to the
// parser's wording must be copied here.
const std::string kBlankLine = "语法错误：有空行";
const std::string kBareCarriageReturn = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
const std::string kBadQuote = "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
const std::string kOpenQuote = "语法错误： 引号字段未闭合";

// The key of the enciphered fixture (made by make_xxtea_fixtures.py).
const std::string kTestKey = "00112233445566778899aabbccddeeff";

// Keeps only each row's fields, so parse results can be compared with a plain nested vector.
Rows rowsOf(const CSVParser& parser)
{
    Rows rows;
    for (const CSVParser::Row& row : parser.getRows()) {
        rows.push_back(row.fields);
    }
    return rows;
}

class CSVFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key has to be in place before any enciphered read; the same key enciphers the files
        // that `writeEnciphered` produces.
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kTestKey);
        _dir = std::filesystem::absolute("csv_files");
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { KeySettings::getInstance()->loadFromFile(KeySettings::kFileName); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string writeEnciphered(const std::string& name, const std::string& text)
    {
        size_t length = 0;
        // The cipher buffer is copied into `bytes` and released with `std::free` before the file
        // is written.
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kTestKey, &length);
        const std::string bytes(reinterpret_cast<const char*>(cipher), length);
        std::free(cipher);
        return write(name, bytes);
    }

    static std::string fixture(const std::string& name)
    {
        // Without `QP_SOURCE_DIR`, fixtures are looked up relative to the current directory.
        const char* source = std::getenv("QP_SOURCE_DIR");
        return std::string(source ? source : ".") + "/tests/common-data/fixtures/" + name;
    }

    std::filesystem::path _dir;
};

} // namespace

TEST(CSVParser, StateMachineTable)
{
    struct Case {
        std::string text;
        Rows rows;
        std::string error;
    };
    // Each case gives input text, the rows expected and the error expected; an empty error means
    // the parse must succeed.
    const Case cases[] = {
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, ""},
        {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, ""},
        {"a,b\r\n", {{"a", "b"}}, ""},
        // Quoted comma, CR LF and doubled quote.
        {"a\r\n\"x,\r\ny\"\"z\"\r\n", {{"a"}, {"x,\r\ny\"z"}}, ""},
        {"a,b\r\n\"q\",\"\"\"\"\r\n", {{"a", "b"}, {"q", "\""}}, ""},
        {"a,b\r\n,\r\n", {{"a", "b"}, {"", ""}}, ""},
        {",\r\n", {{"", ""}}, ""},
        {"a,b,c\r\n1,,3,\r\n", {{"a", "b", "c"}, {"1", "", "3", ""}}, ""},
        {"a,\"\"\r\n", {{"a", ""}}, ""},
        {"a,b\r\nx,\"y\"", {{"a", "b"}, {"x", "y"}}, ""},
        {"a,b\r\nx,", {{"a", "b"}, {"x", ""}}, ""},
        // A lone LF and a quote inside an unquoted field are ordinary bytes.
        {"a\nb\nc", {{"a\nb\nc"}}, ""},
        {"a\"b,c\r\n", {{"a\"b", "c"}}, ""},
        // Non-ASCII bytes, a byte-order mark included, are kept as they are.
        {"\xEF\xBB\xBF名,值\r\n甲,乙\r\n", {{"\xEF\xBB\xBF名", "值"}, {"甲", "乙"}}, ""},
        {std::string("a,b\r\nx\0y,2\r\n", 12), {{"a", "b"}, {std::string("x\0y", 3), "2"}}, ""},
        // Errors keep the rows completed before them.
        {"a\r\n1\r\n\r\n2\r\n", {{"a"}, {"1"}}, kBlankLine},
        {"\r\n", {}, kBlankLine},
        {"\n", {}, kBlankLine},
        {"a,b\r\n1\r2\r\n", {{"a", "b"}}, kBareCarriageReturn},
        {"a\r\n\"x\"y\r\n", {{"a"}}, kBadQuote},
        {"a\r\n\"open,\r\n", {{"a"}}, kOpenQuote},
        // A row still waiting for its LF at the end is dropped quietly.
        {"a,b\r\n1,2\r", {{"a", "b"}}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSVParser parser;
        // `parseText` must return true exactly when no error text is set.
        EXPECT_EQ(parser.parseText(c.text), c.error.empty());
        EXPECT_EQ(rowsOf(parser), c.rows);
        EXPECT_EQ(parser.getError(), c.error);
    }
}

TEST(CSVParser, HeaderIsLinkedAfterACompleteParseOnly)
{
    CSVParser parser;
    // Three rows come back because the header line is row 0. "name" appears twice, and the short
    // row "8" has no "name" field.
    parser.parseText("id,name,name\r\n7,x,y\r\n8\r\n");
    EXPECT_EQ(parser.getHeader(), (std::vector<std::string>{"id", "name", "name"}));
    const auto& rows = parser.getRows();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_NE(rows[1].find("id"), nullptr);
    EXPECT_EQ(*rows[1].find("id"), "7");
    EXPECT_EQ(*rows[1].find("name"), "y") << "later column wins";
    EXPECT_EQ(rows[2].find("name"), nullptr) << "short row";
    EXPECT_EQ(rows[1].find("missing"), nullptr);

    // Stopped before the last byte: rows stay, header is not built.
    parser.parseText("id\r\n1\r\n\r\n");
    EXPECT_EQ(parser.getRows().size(), 2u);
    EXPECT_TRUE(parser.getHeader().empty());
    EXPECT_EQ(parser.getRows()[1].find("id"), nullptr);

    // A new parse starts afresh.
    parser.parseText("x\r\n");
    EXPECT_EQ(parser.getError(), "");
    EXPECT_EQ(rowsOf(parser), (Rows{{"x"}}));
}

TEST_F(CSVFiles, LoadPlainTableIntoValueMaps)
{
    // Header a,b,a maps to two keys. Row 1,2,3 gives a=3 (the later column) and b=2. Row 4 has
    // only a. In row 5,6,7,8 the 8 has no column, so a=7 and b=6.
    const std::string path = write("plain.csv", "a,b,a\r\n1,2,3\r\n4\r\n5,6,7,8\r\n");
    cocos2d::ValueVector table;
    loadCSVFile(path, table, false);
    ASSERT_EQ(table.size(), 4u);

    const cocos2d::ValueMap& header = table[0].asValueMap();
    EXPECT_EQ(header.size(), 2u);
    EXPECT_EQ(header.at("a").asString(), "a");
    EXPECT_EQ(header.at("b").asString(), "b");

    const cocos2d::ValueMap& row = table[1].asValueMap();
    EXPECT_EQ(row.at("a").asString(), "3") << "later column of the same name wins";
    EXPECT_EQ(row.at("b").asInt(), 2);

    const cocos2d::ValueMap& shortRow = table[2].asValueMap();
    EXPECT_EQ(shortRow.size(), 1u);
    EXPECT_EQ(shortRow.count("b"), 0u);

    // Extra fields have no column: left out, not an error.
    const cocos2d::ValueMap& longRow = table[3].asValueMap();
    EXPECT_EQ(longRow.size(), 2u);
    EXPECT_EQ(longRow.at("a").asString(), "7");
}

TEST_F(CSVFiles, LoadAppendsToTheCallersList)
{
    cocos2d::ValueVector table;
    table.push_back(cocos2d::Value("kept"));
    // One existing entry, plus the header map, plus one row, makes 3.
    loadCSVFile(write("two.csv", "a\r\n1\r\n"), table, false);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].asString(), "kept");
}

TEST_F(CSVFiles, EncipheredFixtureFromTheReferenceCipher)
{
    cocos2d::ValueVector table;
    loadCSVFile(fixture("enciphered.csv"), table, true);
    ASSERT_EQ(table.size(), 3u) << "text ends at the first zero byte";
    EXPECT_EQ(table[1].asValueMap().at("Name").asString(), "甲");
    EXPECT_EQ(table[2].asValueMap().at("Name").asString(), "b,c");
    EXPECT_EQ(table[2].asValueMap().at("Value").asInt(), 2);
}

TEST_F(CSVFiles, EncipheredTableRoundTrip)
{
    // The last row has no closing CR LF and must still count.
    const std::string path = writeEnciphered("round.csv", "k,v\r\n1,one\r\n2,two");
    CSVParser parser;
    EXPECT_TRUE(parser.parse(path, true));
    EXPECT_EQ(rowsOf(parser), (Rows{{"k", "v"}, {"1", "one"}, {"2", "two"}}));
}

TEST_F(CSVFiles, UnreadableFilesGiveAnEmptyTable)
{
    const std::string plainTable = write("plain_for_cipher.csv", "a,b\r\n1,2\r\n");
    const std::string enciphered = writeEnciphered("wrong_key_later.csv", "a,b\r\n1,2\r\n");
    struct Case {
        std::string path;
        bool enciphered;
    };
    // Each case must give an empty table, and `readFile` must fail and clear the caller's "stale"
    // text.
    const Case cases[] = {
        {(_dir / "missing.csv").string(), false},
        {(_dir / "missing.csv").string(), true},
        {write("empty.csv", ""), false},
        {write("empty_enc.csv", ""), true},
        {plainTable, true}, // not enciphered at all
        {write("cut.csv", "abc"), true}, // shorter than a length word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        cocos2d::ValueVector table;
        loadCSVFile(c.path, table, c.enciphered);
        EXPECT_TRUE(table.empty());
        std::string text = "stale";
        EXPECT_FALSE(CSVParser::readFile(c.path, text, c.enciphered));
        EXPECT_EQ(text, "");
    }

    // A key other than the one used to encipher must also leave the table empty.
    KeySettings::getInstance()->loadFromText("DataFileKey=ffffffffffffffff");
    cocos2d::ValueVector table;
    loadCSVFile(enciphered, table, true);
    EXPECT_TRUE(table.empty()) << "wrong key";
}
