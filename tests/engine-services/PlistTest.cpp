// XML property lists: reading in file order, round trips and bad input.
#include "engine/platform/FileUtils.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

using cocos2d::FileUtils;
using cocos2d::Value;
using cocos2d::ValueMap;
using cocos2d::ValueVector;

namespace {

// Top-level keys are out of alphabetical order, so a reader that sorts would fail the order check;
// one value is empty and one is not ASCII.
const char kServerConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>zz_server</key>
  <dict>
    <key>logon_address</key><string>logon3.example.net</string>
    <key>status</key><string>normal</string>
    <key>time_to_serving</key><string></string>
  </dict>
  <key>version</key>
  <dict>
    <key>product_version</key><string>3</string>
    <key>file_name</key><string>serverconfig.conf</string>
  </dict>
  <key>aa_server</key>
  <dict>
    <key>logon_address</key><string>logon1.example.net</string>
    <key>status</key><string>stop</string>
    <key>time_to_serving</key><string>明天 08:00 开服</string>
  </dict>
</dict>
</plist>
)";

ValueMap parse(const std::string& text)
{
    return FileUtils::getInstance()->getValueMapFromData(text.data(), text.size());
}

// Collects keys in the map's iteration order, which these tests expect to match the order in the
// file.
std::vector<std::string> keysOf(const ValueMap& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(Plist, DictionaryOfDictionariesInFileOrder)
{
    ValueMap config = parse(kServerConfig);
    EXPECT_EQ(keysOf(config), (std::vector<std::string>{"zz_server", "version", "aa_server"}));
    // The inner dictionary keeps its own file order too.
    const ValueMap& first = config.at("zz_server").asValueMap();
    EXPECT_EQ(keysOf(first), (std::vector<std::string>{"logon_address", "status", "time_to_serving"}));
    EXPECT_EQ(first.at("logon_address").asString(), "logon3.example.net");
    EXPECT_EQ(first.at("time_to_serving").asString(), "");
    // A string element read back through asInt converts to the number.
    EXPECT_EQ(config.at("version").asValueMap().at("product_version").asInt(), 3);
    EXPECT_EQ(config.at("aa_server").asValueMap().at("time_to_serving").asString(), "明天 08:00 开服");
}

TEST(Plist, ScalarElements)
{
    // One entry per element kind, each checked below.
    ValueMap map = parse(R"(<plist><dict>
        <key>i</key><integer>-42</integer>
        <key>big</key><integer>123456789012</integer>
        <key>r</key><real>2.75</real>
        <key>t</key><true/>
        <key>f</key><false/>
        <key>d</key><date>2024-01-02T03:04:05Z</date>
        <key>bin</key><data>
            AAEC/w==
        </data>
        <key>arr</key><array><string>x</string><integer>1</integer><dict/></array>
        <key>spaced</key><string>  two  blanks  </string>
        <key>escaped</key><string>&lt;a&amp;b&gt;</string>
    </dict></plist>)");
    EXPECT_EQ(map.at("i"), Value(-42));
    EXPECT_EQ(map.at("big").asInt(), INT32_MAX); // clamped, not wrapped
    EXPECT_EQ(map.at("r"), Value(2.75));
    EXPECT_EQ(map.at("t"), Value(true));
    EXPECT_EQ(map.at("f"), Value(false));
    // A date is kept as its text.
    EXPECT_EQ(map.at("d").asString(), "2024-01-02T03:04:05Z");
    // The data element's content is decoded to raw bytes, surrounding whitespace ignored, and
    // returned as a string.
    EXPECT_EQ(map.at("bin").asString(), std::string("\x00\x01\x02\xff", 4));
    const ValueVector& arr = map.at("arr").asValueVector();
    ASSERT_EQ(arr.size(), 3u);
    EXPECT_EQ(arr[0].asString(), "x");
    // An empty dict inside an array still becomes a map value.
    EXPECT_EQ(arr[2].getType(), Value::Type::MAP);
    // Whitespace inside a string element is kept as is.
    EXPECT_EQ(map.at("spaced").asString(), "  two  blanks  ");
    // Entities are unescaped on read.
    EXPECT_EQ(map.at("escaped").asString(), "<a&b>");
}

TEST(Plist, WriteThenReadKeepsValuesAndOrder)
{
    TempFolder folder;
    // Keys are inserted out of sorted order, and the string holds characters that must be escaped
    // when written.
    ValueMap original;
    original["zebra"] = Value("条纹 & <stripes>");
    original["count"] = Value(7);
    original["ratio"] = Value(0.125);
    original["on"] = Value(true);
    original["list"] = Value(ValueVector{Value("a"), Value(2), Value(false)});
    ValueMap nested;
    nested["b"] = Value("2");
    nested["a"] = Value("1");
    original["nested"] = Value(nested);

    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeToFile(original, folder / "round.plist"));
    ValueMap back = files->getValueMapFromFile(folder / "round.plist");
    EXPECT_EQ(back, original);
    EXPECT_EQ(keysOf(back), keysOf(original));
    // The nested map keeps its insertion order b, a after the round trip.
    EXPECT_EQ(keysOf(back.at("nested").asValueMap()), (std::vector<std::string>{"b", "a"}));

    // Top-level arrays go through their own writer and reader.
    ValueVector array{Value("one"), Value(ValueMap{{"k", Value(1)}})};
    ASSERT_TRUE(files->writeValueVectorToFile(array, folder / "array.plist"));
    EXPECT_EQ(files->getValueVectorFromFile(folder / "array.plist"), array);
}

TEST(Plist, MalformedInputGivesAnEmptyMap)
{
    // Each input may yield nothing or one entry, but must not throw or crash.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>unterminated",
        "<plist><array><string>x</string></array></plist>", // an array where a dict is expected
        "<plist><dict><key>a</key></dict></plist>", // key without value: skipped
        "<plist></plist>",
        std::string(100, '<'),
        "<plist><dict><key>a</key><string>1</string></dict><extra/></plist>",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        ValueMap map = parse(text);
        EXPECT_TRUE(map.empty() || map.size() == 1);
    }
    // A key without a value is dropped, leaving the map empty.
    EXPECT_TRUE(parse("<plist><dict><key>a</key></dict></plist>").empty());
    EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile("/nonexistent/file.plist").empty());
}

// 400 nested dictionaries: the parser gives an empty map instead of recursing that deep.
TEST(Plist, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep = "<plist>";
    for (int i = 0; i < 400; ++i) deep += "<dict><key>k</key>";
    deep += "<string>x</string>";
    for (int i = 0; i < 400; ++i) deep += "</dict>";
    deep += "</plist>";
    EXPECT_TRUE(parse(deep).empty());
}

} // namespace
