// How chat texts become items, and the bubble arithmetic.
#include "widgets/CExpressionManager.h"
#include "widgets/ChatBubble.h"
#include "widgets/ChatTextPieces.h"

#include <gtest/gtest.h>

namespace {

// Emoticon i has the code "e<i>x".
struct Table {
    CExpressionManager m;
    Table()
    {
        std::string file;
        for (int i = 0; i < 45; ++i) file += "NB0001e" + std::to_string(i) + "x\r\n";
        m.loadFromData(file.data(), file.size());
    }
};

// Builds one string for a list of pieces so a whole split can be checked in one comparison. Pieces
// are joined by "|", a new line shows as "NL", and a text run is quoted and gets "L<tag>" when it
// is a link. An emoticon shows as its image name, "@", and the first three characters of its
// scale: std::to_string(0.7f) gives "0.700000", which is cut to "0.7".
std::string describe(const std::vector<ChatPiece>& pieces)
{
    std::string out;
    for (const ChatPiece& p : pieces) {
        if (!out.empty()) out += "|";
        if (p.kind == ChatPiece::NEWLINE) out += "NL";
        if (p.kind == ChatPiece::EMOTICON)
            out += ChatTextPieces::emoticonImage(p.emoticonId) + "@" +
                std::to_string(ChatTextPieces::emoticonScale(p.emoticonId)).substr(0, 3);
        if (p.kind == ChatPiece::TEXT) {
            // Narrows each UTF-16 unit to one char, so only the ASCII texts used here read back
            // correctly.
            out += "'" + std::string(p.text.begin(), p.text.end()) + "'";
            if (p.link) out += "L" + std::to_string(p.linkTag);
        }
    }
    return out;
}

// A line feed ends the current run and adds a NEWLINE piece. A run after the last line feed is
// always kept, even when empty, so "\n" gives NL|'' and "" gives one empty run. Only the first run
// carries the link tag: "ab\ncd" gives 'ab'L7 but a plain 'cd'.
TEST(ChatPieces, LineFeedsSplitTextAndEndLinks)
{
    struct Case {
        std::u16string text;
        bool link;
        const char* expected;
    } cases[] = {
        {u"plain", false, "'plain'"}, {u"ab\ncd", true, "'ab'L7|NL|'cd'"},
        {u"\n", false, "NL|''"},      {u"a\n\nb", false, "'a'|NL|NL|'b'"},
        {u"", false, "''"},
    };
    for (const Case& c : cases) {
        std::vector<ChatPiece> pieces;
        // Tag 7 is passed only for linked texts; plain texts get -1.
        ChatTextPieces::splitLines(c.text, c.link, c.link ? 7 : -1, pieces);
        EXPECT_EQ(describe(pieces), c.expected);
    }
}

// Each "#e<i>x" with i below 45 becomes an emoticon piece, and the text around it stays in text
// runs. A code the table lacks (e45x) or a lone trailing "#" stays in the text. No empty run is
// made before an emoticon at the very start, but after a line feed an empty run comes before it.
TEST(ChatPieces, EmoticonCodesBecomePictures)
{
    Table t;
    struct Case {
        std::u16string text;
        const char* expected;
    } cases[] = {
        {u"abc#e5x", "'abc'|005.gif@0.7"},
        {u"abc#e45x", "'abc#e45x'"}, // no emoticon 45
        {u"#e44x", "044.gif@1.0"},
        {u"hi#", "'hi#'"},
        {u"#zz#e0x#e1xend", "'#zz'|000.gif@0.7|001.gif@0.7|'end'"},
        {u"a\n#e2x", "'a'|NL|''|002.gif@0.7"}, // the empty run lays out as nothing
    };
    for (const Case& c : cases) {
        std::vector<ChatPiece> pieces;
        ChatTextPieces::splitEmoticons(c.text, t.m, pieces);
        EXPECT_EQ(describe(pieces), c.expected);
    }
    // measureEmoticons gives the correction the fuzzer adds to estimateUnits for the emoticon
    // codes in a text. It is compared within 1e-6.
    EXPECT_NEAR(ChatTextPieces::measureEmoticons(u"#e1x #e44x #e2x", t.m), 0.013912916 - 2 * 0.45565224, 1e-6);
}

// Width grows with the text up to 355 in a 422-wide view, then rows are added: 15 characters still
// fit one row (355x58), 20 need two (110), and 31 need three (162), so each extra row adds 52. An
// empty text gets the same one-unit bubble as "a" (34x58). A 10-wide view still gives a 33-wide
// bubble.
TEST(ChatPieces, BubbleSizes)
{
    struct Case {
        std::u16string text;
        float view;
        int w, h;
    } cases[] = {
        {std::u16string(10, u'\u4e2d'), 422, 240, 58},
        {std::u16string(20, u'\u4e2d'), 422, 355, 110},
        {std::u16string(15, u'\u4e2d'), 422, 355, 58},
        {std::u16string(31, u'\u4e2d'), 422, 355, 162},
        {u"a", 422, 34, 58},
        {u"", 422, 34, 58},
        {u"a", 10, 33, 58}, // too narrow a view still has one character per row
    };
    for (const Case& c : cases) {
        ChatBubbleSize s = ChatBubble::size(ChatBubble::units(ChatTextPieces::estimateUnits(c.text)), c.view);
        EXPECT_EQ(s.width, c.w) << c.text.size();
        EXPECT_EQ(s.height, c.h) << c.text.size();
    }
    // units rounds any fraction up: 0.54 gives 1, and 10 + 30/23 ≈ 11.30 gives 12.
    EXPECT_EQ(ChatBubble::units(0.54f), 1);
    EXPECT_EQ(ChatBubble::units(10.0f + 30.0f / 23.0f), 12);
}

} // namespace
