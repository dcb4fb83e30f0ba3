// Text filtering and caret editing of the edit box, without drawing: what a
// commit or a paste keeps under each input mode and length limit, malformed
// UTF-8, and the IME composition that is shown but never counted.

#include "engine/ui/UIEditBoxText.h"

#include <gtest/gtest.h>

using cocos2d::ui::EditBoxText;

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A maxLength of -1 means no limit. singleLine defaults to true.
EditBoxText::Rules rules(int maxLength, bool singleLine = true, bool digits = false, bool decimal = false)
{
    EditBoxText::Rules r;
    r.maxLength = maxLength;
    r.singleLine = singleLine;
    r.digitsOnly = digits;
    r.allowDecimalPoint = decimal;
    return r;
}

struct FilterCase {
    const char* name;
    EditBoxText::Rules rules;
    std::string before;
    std::string input;
    std::string after;
};

// Each case starts from before, set with setText so the rules are not applied to it. Only the text
// inserted afterwards is filtered and cut.
TEST(EditBoxText, CommitsWhatTheRulesLetThrough)
{
    const FilterCase cases[] = {
        {"62 CJK characters fit, the 63rd is refused", rules(62), repeat("汉", 61), "字字", repeat("汉", 61) + "字"},
        {"limit counts characters, not bytes", rules(5), "你好世界", "ab", "你好世界a"},
        {"full box takes nothing", rules(3), "abc", "d", "abc"},
        {"no limit", rules(-1), "", repeat("x", 300), repeat("x", 300)},
        {"digits only drop letters", rules(11, true, true), "", "a1b2c3 ４", "123"},
        {"decimal keeps the point", rules(-1, true, true, true), "", "1.5x", "1.5"},
        {"single line removes newlines", rules(-1), "", "ab\r\ncd\n", "abcd"},
        {"multi line keeps a newline", rules(-1, false), "", "ab\r\ncd", "ab\ncd"},
        {"control characters dropped", rules(-1), "",
         "a\tb\x7f\x1b"
         "c",
         "abc"},
        {"truncated sequence dropped", rules(-1), "", "a\xC3(b\xE4\xBD", "a(b"},
        {"overlong and surrogate forms dropped", rules(-1), "",
         "\xC0\xAF"
         "x\xED\xA0\x80"
         "y\xF4\x90\x80\x80",
         "xy"},
        {"four-byte character counts once", rules(2), "", "😀😀😀", "😀😀"},
        {"digits limit applies after filtering", rules(3, true, true), "", "1a2b3c4", "123"},
    };
    for (const FilterCase& c : cases) {
        EditBoxText text;
        text.setRules(c.rules);
        text.setText(c.before);
        text.insert(c.input);
        EXPECT_EQ(text.getText(), c.after) << c.name;
    }
}

// setText keeps the text as given, without filtering or limits, and puts the caret at its end. Six
// characters give caret 6.
TEST(EditBoxText, SetTextKeepsTextAsGivenAndEmpties)
{
    EditBoxText text;
    text.setRules(rules(3, true, true));
    text.setText("abcdef");
    EXPECT_EQ(text.getText(), "abcdef");
    EXPECT_EQ(text.caret(), 6u);
    text.setText("");
    EXPECT_EQ(text.getText(), "");
    EXPECT_EQ(text.length(), 0u);
}

TEST(EditBoxText, CaretEditing)
{
    EditBoxText text;
    // "abc" leaves the caret at 3, and moveLeft takes it to 2, so backspace removes 'b'.
    text.insert("abc");
    text.moveLeft();
    EXPECT_TRUE(text.backspace()); // removes 'b'
    EXPECT_EQ(text.getText(), "ac");
    text.moveHome();
    // backspace and deleteForward return false when there is nothing to remove on their side of
    // the caret.
    EXPECT_FALSE(text.backspace());
    EXPECT_TRUE(text.deleteForward());
    EXPECT_EQ(text.getText(), "c");
    text.insert("中");
    EXPECT_EQ(text.getText(), "中c");
    text.moveEnd();
    EXPECT_FALSE(text.deleteForward());
    // The caret is counted in characters: "中c" has two, so it stays at 2.
    text.moveRight(); // past the end stays at the end
    EXPECT_EQ(text.caret(), 2u);
}

TEST(EditBoxText, CompositionIsShownButNotCounted)
{
    EditBoxText text;
    text.setRules(rules(3));
    text.insert("ab");
    text.moveLeft();
    // The composition is shown at the caret (1), and its own caret of 2 gives a display caret of 1
    // + 2 = 3.
    text.setComposition("zhong", 2);
    EXPECT_EQ(text.getText(), "ab");
    EXPECT_EQ(text.length(), 2u);
    EXPECT_EQ(EditBoxText::encode(text.display()), "azhongb");
    EXPECT_EQ(text.displayCompositionStart(), 1u);
    EXPECT_EQ(text.displayCaret(), 3u);
    // The masked display covers stored and composing characters alike: 2 + 5 = 7.
    EXPECT_EQ(EditBoxText::encode(text.display(U'*')), "*******");

    // The IME commits two characters; only one fits.
    text.clearComposition();
    // A limit of 3 with 2 stored leaves room for one character, so only 中 is kept, at the caret.
    text.insert("中文");
    EXPECT_EQ(text.getText(), "a中b");
    EXPECT_FALSE(text.isComposing());
}

} // namespace
