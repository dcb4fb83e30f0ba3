/*
 * Tests the word filter: how a semicolon-separated word list is read from raw bytes, how text is
 * checked for listed words, and how matches are masked with asterisks. Every filter is built
 * through filterOf, so each test goes through the same byte-level entry point, addWordsFromFile.
 */
#include "common/WordFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Passes the string's full byte size rather than stopping at a C string end, so an embedded zero
// byte reaches the filter and the filter's own stop rule is what gets tested.
WordFilter filterOf(const std::string& file)
{
    WordFilter filter;
    filter.addWordsFromFile(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    return filter;
}

} // namespace

TEST(WordFilter, FileParsing)
{
    struct Case {
        std::string file;
        std::vector<std::u16string> words;
    };
    // A word counts only when a ';' ends it: "tail" and "no separator" are dropped, and empty
    // entries between separators add nothing.
    const Case cases[] = {
        {"bad;worse;tail", {u"bad", u"worse"}},
        {"a;bc;d;", {u"a", u"bc", u"d"}},
        {";;a;;;b;", {u"a", u"b"}},
        {"", {}},
        {"no separator", {}},
        {"脏话;坏词;", {u"脏话", u"坏词"}},
        {std::string("one;two\0three;", 14), {u"one"}}, // stops at the first zero byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filterOf(c.file).getWords(), c.words) << c.file;
    }
}

TEST(WordFilter, MalformedUtf8NeverReadsPastTheBuffer)
{
    // A cut multi-byte sequence before ';' and at the very end.
    const std::string file = "ok;\xE5\xA5;\xE5";
    const WordFilter filter = filterOf(file);
    // Asserted first so that the index below cannot read an empty vector.
    ASSERT_FALSE(filter.getWords().empty());
    EXPECT_EQ(filter.getWords()[0], u"ok");
    WordFilter none;
    // A null buffer with a nonzero size must give no words rather than a read.
    none.addWordsFromFile(nullptr, 10);
    EXPECT_TRUE(none.getWords().empty());
}

TEST(WordFilter, CleanCheck)
{
    WordFilter empty;
    EXPECT_TRUE(empty.isTextClean(u"anything at all"));

    const WordFilter filter = filterOf("bad;坏词;");
    EXPECT_FALSE(filter.isTextClean(u"a bad day"));
    EXPECT_FALSE(filter.isTextClean(u"xbadx"));
    EXPECT_FALSE(filter.isTextClean(u"这是坏词吗"));
    EXPECT_TRUE(filter.isTextClean(u"a BAD day")) << "case-sensitive";
    EXPECT_TRUE(filter.isTextClean(u""));
}

TEST(WordFilter, Masking)
{
    struct Case {
        std::string words;
        std::u16string text;
        std::u16string masked;
        bool clean;
    };
    // Matches are found left to right and do not overlap. For "aaa" the first "aa" masks positions
    // 0 and 1, leaving "**a". For "abc", "ab" is masked first, so "bc" no longer matches.
    const Case cases[] = {
        {"bad;", u"a bad day", u"a *** day", false},
        {"bad;", u"badbad", u"******", false},
        {"ab;bc;", u"abc", u"**c", false},
        {"坏词;", u"有坏词", u"有**", false},
        {"bad;", u"Bad", u"Bad", true},
        {"", u"text", u"text", true},
        {"aa;", u"aaa", u"**a", false},
        {"***;**;x;", u"*** x", u"*** *", false}, // asterisk words cannot loop
    };
    for (const Case& c : cases) {
        const WordFilter filter = filterOf(c.words);
        std::u16string text = c.text;
        // The return value is the clean flag: false whenever some listed word was found.
        EXPECT_EQ(filter.maskFilteredWords(text), c.clean) << c.words;
        EXPECT_EQ(text, c.masked) << c.words;
    }
}
