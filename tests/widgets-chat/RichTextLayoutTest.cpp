// The rich-text layout against a fake measurer: 10 units per UTF-16 unit of
// text, or widths that vary by character.
#include "OldRichTextCut.h"

#include "widgets/RichTextLayout.h"

#include "common/TextHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// With the views used below, a wrap width of 100 holds exactly ten units of this width.
constexpr float kUnit = 10.0f;

struct FakeItem {
    int type;
    std::string text;
    // A negative width makes makeNode return -1, the failure the layout has to skip.
    float width = 0, height = 0; // images and nodes; width < 0 = cannot be made
};

class FakeHost : public IRichLayoutHost {
public:
    std::vector<FakeItem> items;
    struct Piece {
        int item;
        std::string text;
        float width, height;
    };
    std::vector<Piece> pieces;
    std::vector<std::unique_ptr<MeasuredText>> texts;
    int dropped = 0;
    int measured = 0;
    // When varied is set, the width of a line no longer maps one-to-one to a count of units, which
    // exercises the estimate-then-settle cutting.
    bool varied = false; // widths by character, as a proportional font has them

    float unitWidth(char16_t u) const
    {
        if (!varied) return kUnit;
        if (u > 128) return 22;
        if (u == 'i' || u == 'l' || u == '.' || u == ',' || u == '!') return 5;
        if (u == 'm' || u == 'w' || u == 'M' || u == 'W') return 17;
        return u == ' ' ? 6 : 11;
    }
    float widthOf(const std::u16string& units, size_t from = 0) const
    {
        float w = 0;
        for (size_t k = from; k < units.size(); ++k) w += unitWidth(units[k]);
        return w;
    }

    FakeHost& text(const std::string& t)
    {
        items.push_back({kText, t});
        return *this;
    }
    FakeHost& newLine()
    {
        items.push_back({kNewLine, ""});
        return *this;
    }
    FakeHost& node(float w, float h)
    {
        items.push_back({kCustom, "", w, h});
        return *this;
    }
    FakeHost& image(float w, float h)
    {
        items.push_back({kImage, "", w, h});
        return *this;
    }

    int itemCount() const override { return int(items.size()); }
    int itemType(int i) const override { return items[size_t(i)].type; }
    const std::string& itemText(int i) const override { return items[size_t(i)].text; }
    // Builds suffix widths, where tails[k] is the width from unit k to the end. For "ab" on the
    // plain host this gives {20, 10, 0}. measured counts calls, so a test can check that each text
    // item is measured once.
    const MeasuredText* measureText(int i) override
    {
        ++measured;
        std::u16string units = toWideString(items[size_t(i)].text);
        std::vector<float> tails(units.size() + 1, 0.f);
        for (size_t k = units.size(); k-- > 0;) tails[k] = tails[k + 1] + unitWidth(units[k]);
        texts.push_back(std::make_unique<MeasuredText>(units, tails));
        return texts.back().get();
    }
    // Every call appends a new piece 24 high, and its handle is its index in pieces, even for a
    // text that was labelled before.
    int makeText(int i, const std::string& utf8) override
    {
        pieces.push_back({i, utf8, widthOf(toWideString(utf8)), 24});
        return int(pieces.size()) - 1;
    }
    int makeImage(int i) override { return makeNode(i); }
    int makeCustom(int i) override { return makeNode(i); }
    float pieceWidth(int h) const override { return pieces[size_t(h)].width; }
    float pieceHeight(int h) const override { return pieces[size_t(h)].height; }
    // Pieces are only counted, never erased, so handles already handed out still index pieces.
    void dropPiece(int) override { ++dropped; }

    // Placed texts per line, oldest first (lines told apart by y).
    std::vector<std::vector<std::string>> lines(const RichTextLayout::Result& r) const
    {
        // Ordered by y from the highest down. The newest line sits lowest, so the oldest comes
        // first; pieces sharing a line keep their placement order.
        std::map<float, std::vector<std::string>, std::greater<float>> byY;
        for (const auto& p : r.placed) byY[p.y].push_back(pieces[size_t(p.handle)].text);
        std::vector<std::vector<std::string>> out;
        for (auto& [y, texts] : byY) out.push_back(texts);
        return out;
    }

private:
    // Images and custom nodes share this path. Every piece made here has the text "node", which is
    // what lines() reports for it.
    int makeNode(int i)
    {
        const FakeItem& item = items[size_t(i)];
        if (item.width < 0) return -1;
        pieces.push_back({i, "node", item.width, item.height});
        return int(pieces.size()) - 1;
    }
};

using Lines = std::vector<std::vector<std::string>>;

// Turns the handle lines of oldcut::lines into texts, so they can be compared with
// FakeHost::lines.
Lines textsOf(const FakeHost& host, const std::vector<std::vector<int>>& lines)
{
    // Empty lines left out, as FakeHost::lines sees only placed pieces.
    Lines out;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        out.emplace_back();
        for (int handle : line) out.back().push_back(host.pieces[size_t(handle)].text);
    }
    return out;
}

TEST(RichTextLayout, CutsTextByTheWidthEstimateAndMovesRunsThatDoNotFit)
{
    // View 182 wide: lines of 100 = 10 units.
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        Lines expected;
    } cases[] = {
        {"fits", {"abcde"}, {{"abcde"}}},
        {"exact fit", {"abcdefghij"}, {{"abcdefghij"}}},
        {"long text, many lines", {"abcdefghijklmnopqrstuvwxy"}, {{"abcdefghij"}, {"klmnopqrst"}, {"uvwxy"}}},
        {"second run cut after the first", {"abcdefgh", "1234"}, {{"abcdefgh", "12"}, {"34"}}},
        {"wide units", {"一二三四五六七八九十甲乙"}, {{"一二三四五六七八九十"}, {"甲乙"}}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        for (const auto& t : c.texts) host.text(t);
        RichTextLayout layout(182, 300);
        EXPECT_EQ(host.lines(layout.run(host)), c.expected) << c.name;
    }
}

TEST(RichTextLayout, TheCutKeepsPunctuationWithItsWord)
{
    // View 182 wide: lines of 10 units; every cut below falls after 10.
    struct Case {
        const char* name;
        const char* text;
        Lines expected;
    } cases[] = {
        {"a stop takes the character before it", "一二三四五六七八九十。甲", {{"一二三四五六七八九"}, {"十。甲"}}},
        {"a mark after a mark", "一二三四五六七八九。」甲", {{"一二三四五六七八"}, {"九。」甲"}}},
        {"an opening bracket goes down", "一二三四五六七八九「十」", {{"一二三四五六七八九"}, {"「十」"}}},
        {"Latin is cut as before", "abcdefghij.lmnopqrstuvwxy", {{"abcdefghij"}, {".lmnopqrst"}, {"uvwxy"}}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.text(c.text);
        RichTextLayout layout(182, 300);
        EXPECT_EQ(host.lines(layout.run(host)), c.expected) << c.name;
    }
}

TEST(RichTextLayout, FirstUnitNotFittingMovesTheWholeRun)
{
    FakeHost host;
    // The node leaves 5 of the 100, less than one unit, so the cut index is 0 and all of "xyz"
    // moves down without leaving an empty head piece.
    host.node(95, 40).text("xyz");
    RichTextLayout layout(182, 300);
    EXPECT_EQ(host.lines(layout.run(host)), (Lines{{"node"}, {"xyz"}}));
}

TEST(RichTextLayout, UnitWiderThanTheLineTerminates)
{
    // 85 wide: 3 units of space; a unit of 10 never fits a line of 3.
    FakeHost host;
    host.text("abc").text("一二");
    RichTextLayout layout(85, 300);
    RichTextLayout::Result r = layout.run(host);
    // Every line gets one unit even though it overflows, because a line with nothing on it must
    // take at least one unit for the loop to make progress.
    EXPECT_EQ(host.lines(r), (Lines{{"a"}, {"b"}, {"c"}, {"一"}, {"二"}}));
}

TEST(RichTextLayout, NeverCutsInsideASurrogatePair)
{
    FakeHost host;
    host.text("abcdefghi\xF0\x9F\x98\x80z"); // 9 + a pair + 1 = 12 units
    RichTextLayout layout(182, 300);
    Lines lines = host.lines(layout.run(host));
    // The pair is units 9 and 10, so a cut after ten units would split it. The cut moves back to
    // 9, and the whole pair goes down with "z".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"abcdefghi"}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"\xF0\x9F\x98\x80z"}));
}

TEST(RichTextLayout, LineHeightsAndPositionsFromTheBottom)
{
    FakeHost host;
    host.text("top").newLine().newLine().node(30, 60).text("x");
    RichTextLayout layout(422, 300);
    RichTextLayout::Result r = layout.run(host);
    // Total 52 + 52 + 62 = 166, smaller than the view's 300. The second 52 is the empty line made
    // by the two newLine items.
    EXPECT_EQ(r.lineHeights, (std::vector<float>{52, 52, 62}));
    EXPECT_FLOAT_EQ(r.totalHeight, 166);
    ASSERT_EQ(r.placed.size(), 3u);
    // Newest line centred 35 above the bottom; x from 70 onwards.
    EXPECT_FLOAT_EQ(r.placed[1].y, 35);
    EXPECT_FLOAT_EQ(r.placed[1].x, 70);
    // The node starts at x 70 and is 30 wide, so "x" starts at 100.
    EXPECT_FLOAT_EQ(r.placed[2].x, 100);
    EXPECT_EQ(r.placed[2].tag, 10 * 2 + 1);
    // The oldest line sits above the newest (62) and the empty middle line (52).
    EXPECT_FLOAT_EQ(r.placed[0].y, 35 + 62 + 52);
    // Few lines: the content is as high as the view.
    EXPECT_FLOAT_EQ(r.innerHeight, 300);
    EXPECT_FLOAT_EQ(r.innerWidth, 352);
}

TEST(RichTextLayout, NodesAreNeverSplitAndFailedImagesAddNothing)
{
    FakeHost host;
    // 60 + 60 passes 100, so the second node starts line two. The failed image adds no piece, so
    // three are placed.
    host.node(60, 20).image(-1, 0).node(60, 20).image(30, 30);
    RichTextLayout layout(182, 300);
    RichTextLayout::Result r = layout.run(host);
    EXPECT_EQ(host.lines(r).size(), 2u);
    EXPECT_EQ(r.placed.size(), 3u);
}

TEST(RichTextLayout, KeepsTheNewest200Lines)
{
    FakeHost host;
    for (int i = 0; i < 250; ++i) host.text("line" + std::to_string(i)).newLine();
    RichTextLayout layout(422, 300);
    RichTextLayout::Result r = layout.run(host);
    ASSERT_EQ(r.lineHeights.size(), 200u);
    Lines lines = host.lines(r);
    // 251 lines (the last one empty); the newest 200 start at line 51.
    EXPECT_EQ(lines.front(), (std::vector<std::string>{"line51"}));
    // 200 lines of 52 are far higher than the view, so the inner height is theirs and not the
    // view's 300.
    EXPECT_FLOAT_EQ(r.innerHeight, 200 * 52);
}

TEST(RichTextLayout, CutsOrdinaryLinesWhereOnePerLineLabelsCutThem)
{
    // Every text after a node of each width, in views of each width, against
    // the wrap that measured a label of the whole rest for every line.
    const char* texts[] = {
        "大家好，一起下一盘吧！",
        "今天下棋 good game 再来一盘 ok 今天下棋 good game 再来一盘 ok 今天下棋 good game",
        "well played, I will wait for you in room 7 at the table by the window tonight!",
        "一二三四五六七八九十。「甲乙丙丁」，戊己庚辛壬癸。子丑寅卯辰巳午未申酉戌亥。",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "a\xF0\x9F\x98\x80"
        "b\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
        "cdefghij\xF0\x9F\x98\x80"
        "klmnopq\xF0\x9F\x98\x80"
        "rs",
        "cut off at a broken byte: \xF0\x9F here",
        "。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。。",
        "谁先来？我等你们很久了…… OK!! 好的，马上就到，稍等一下。Please wait a moment.",
    };
    // 9 texts × 4 views × 3 leads = 108 comparisons. The two hosts are built identically, so their
    // handles line up.
    int compared = 0;
    for (const char* text : texts)
        for (float view : {120.0f, 182.0f, 250.0f, 422.0f})
            for (float lead : {0.0f, 40.0f, 95.0f}) {
                FakeHost now, before;
                for (FakeHost* host : {&now, &before}) {
                    host->varied = true;
                    if (lead > 0) host->node(lead, 30);
                    host->text(text).text("尾 tail");
                }
                RichTextLayout layout(view, 300);
                RichTextLayout::Result r = layout.run(now);
                // oldcut::lines labels the whole rest of the text for every cut. Matching it shows
                // that one measurement per text item cuts at the same places.
                const auto reference = oldcut::lines(before, view);
                EXPECT_EQ(now.lines(r), textsOf(before, reference)) << text << " in " << view << " after " << lead;
                EXPECT_EQ(r.lineHeights.size(), reference.size()) << text << " in " << view << " after " << lead;
                ++compared;
            }
    EXPECT_EQ(compared, 108);
}

TEST(RichTextLayout, ALongRunIsMeasuredOnceAndLabelledOnlyOnTheKeptLines)
{
    // 20,000 units in lines of 10: 2,000 lines, of which the newest 200 stay.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += char('a' + i % 26);
    FakeHost host;
    host.text(text);
    RichTextLayout layout(182, 300);
    RichTextLayout::Result r = layout.run(host);
    // A single measureText call for the whole run. The 200 pieces show that labels were made only
    // for the kept lines, not for the 1,800 dropped ones.
    EXPECT_EQ(host.measured, 1);
    ASSERT_EQ(r.lineHeights.size(), 200u);
    EXPECT_EQ(host.pieces.size(), 200u);
    // The kept lines hold the last 2,000 units, every one of them, in order.
    std::string shown;
    for (const auto& line : host.lines(r)) {
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].size(), 10u);
        shown += line[0];
    }
    EXPECT_EQ(shown, text.substr(18000));
}

TEST(RichTextLayout, CutIndexFollowsTheEstimate)
{
    // The tails are empty because cutIndex uses only the estimate: 0.54 for units up to 128 and
    // 1.0 above. The index it returns is counted from `from`, so 2 from 2 is the 一 at absolute
    // index 4.
    const MeasuredText text(u"abcd\u4e00a", {});
    EXPECT_EQ(text.cutIndex(0, 0.6f), 4u); // 2.16 / 3.7 = 0.58, 3.16 / 3.7 = 0.85
    EXPECT_EQ(text.cutIndex(2, 0.5f), 2u); // from "cd一a": 1.08 / 2.62 = 0.41, 2.08 / 2.62 = 0.79
    EXPECT_EQ(text.cutIndex(4, 0.6f), 0u); // 1.0 / 1.54 = 0.65 > 0.6
    EXPECT_EQ(text.cutIndex(4, 0.7f), 1u);
    // The first unit already passes -1, so 0 here is a real cut at the start, not a refusal.
    EXPECT_EQ(text.cutIndex(0, -1.0f), 0u);
    EXPECT_EQ(text.cutIndex(0, 1.0f), 0u); // nothing passes the whole
    // From 6 there are no units, so the result is 0.
    EXPECT_EQ(text.cutIndex(6, 0.5f), 0u);
}

} // namespace
