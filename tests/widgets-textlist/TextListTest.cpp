// The text list: colour table, row heights (with a stand-in measurer and with
// real wrapping), fresh starts, and a picture of every row type and colour.

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UILayout.h"
#include "tests/widgets/WidgetFixture.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace cocos2d;

tagTextItem item(uint8_t type, const std::string& title, const std::string& content, uint8_t titleColor = 0,
                 uint8_t contentColor = 0)
{
    tagTextItem record;
    record.type = type;
    record.title = title;
    record.content = content;
    record.titleColor = titleColor;
    record.contentColor = contentColor;
    return record;
}

// Indexes 8 and 255 give the same colour as index 0, which shows that any index past 7 falls back
// to the body colour.
TEST(TextListColours, TableWithEveryOtherIndexInTheBodyColour)
{
    const std::vector<std::pair<int, Color4B>> table = {
        {0, Color4B(108, 49, 10, 255)},   {1, Color4B(141, 93, 44, 255)}, {2, Color4B(255, 0, 0, 255)},
        {3, Color4B(25, 165, 6, 255)},    {4, Color4B(0, 0, 255, 255)},   {5, Color4B(255, 255, 0, 255)},
        {6, Color4B(255, 127, 0, 255)},   {7, Color4B(0, 255, 255, 255)}, {8, Color4B(108, 49, 10, 255)},
        {255, Color4B(108, 49, 10, 255)},
    };
    for (const auto& [index, colour] : table) EXPECT_EQ(TextListControl::colorOf(uint8_t(index)), colour) << index;
}

class TextList : public widgettest::WidgetTest {
protected:
    void SetUp() override
    {
        widgettest::WidgetTest::SetUp();
        widgettest::addFrame("scale9_text_bg4.png", 40, 40, Color4B(214, 170, 110, 255));
        widgettest::addFrame("text_list_title.png", 40, 32, Color4B(236, 196, 120, 255));
        widgettest::addFrame("star1.png", 30, 30, Color4B(250, 200, 40, 255));
        list = TextListControl::create();
        ASSERT_NE(list, nullptr);
        scene->addChild(list);
    }

    // Row heights are read from the widgets in getItems, not from the records.
    float rowHeight(int row) { return list->getItems().at(size_t(row))->getContentSize().height; }

    TextListControl* list = nullptr;
};

TEST_F(TextList, RowHeightsFollowTypeAndWrappedContent)
{
    std::vector<float> wrapWidths;
    list->rowWidth = 400;
    list->setTextMeasurer([&](const std::string&, float fontSize, float wrapWidth) {
        EXPECT_EQ(fontSize, 20);
        wrapWidths.push_back(wrapWidth);
        return 57.f;
    });
    const struct {
        uint8_t type;
        float height;
    } cases[] = {{0, 68}, {1, 57 + 52}, {2, 57 + 52}, {3, 57 + 20}, {7, 20}, {255, 20}};
    for (const auto& c : cases) list->addItem(item(c.type, "标题", "正文"));
    ASSERT_EQ(list->getItems().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rowHeight(int(i)), cases[i].height) << "type " << int(cases[i].type);
        EXPECT_EQ(list->getItems().at(i)->getContentSize().width, 400);
    }
    // The wrap width is rowWidth 400 less 40. Types 0, 7 and 255 never call the measurer.
    EXPECT_EQ(wrapWidths, (std::vector<float>{360, 360, 360})); // types 1..3 only
    EXPECT_TRUE(list->getItems().at(4)->getChildren().empty()); // type 7: nothing drawn
}

TEST_F(TextList, LongParagraphWrapsAtRowWidthLess40)
{
    list->rowWidth = 340;
    std::string text;
    // Twelve ten-character sentences, about 120 units, far wider than one line at font 20.
    for (int i = 0; i < 12; ++i) text += "五子棋连珠规则说明。";
    list->addItem(item(3, "", text, 0, 3));
    auto* row = list->getItems().at(0);
    ASSERT_EQ(row->getChildren().size(), 1u);
    auto* content = dynamic_cast<Label*>(row->getChildren().at(0));
    ASSERT_NE(content, nullptr);
    const float c = content->getContentSize().height;
    // 340 less 40 gives 300, with half a unit of slack for rounding in the label's width.
    EXPECT_LE(content->getContentSize().width, 300.5f);
    EXPECT_GT(c, 3 * 20.f); // several lines
    EXPECT_FLOAT_EQ(rowHeight(0), c + 20);
    // The row is the content height plus 20, and the label sits 20 in from the left with 10 to
    // spare above it.
    EXPECT_EQ(content->getPosition(), Vec2(20, c + 10));
    EXPECT_EQ(content->getTextColor(), TextListControl::colorOf(3));
}

TEST_F(TextList, HeadingPlateIs40WiderThanItsTitleAndCentred)
{
    list->rowWidth = 640;
    list->addItem(item(0, "游戏规则", "ignored", 2));
    auto* row = list->getItems().at(0);
    ASSERT_EQ(row->getChildren().size(), 2u); // plate, then title
    auto* plate = dynamic_cast<ui::Scale9Sprite*>(row->getChildren().at(0));
    auto* title = dynamic_cast<Label*>(row->getChildren().at(1));
    ASSERT_TRUE(plate && title);
    EXPECT_FLOAT_EQ(plate->getContentSize().width, title->getContentSize().width + 40);
    EXPECT_FLOAT_EQ(plate->getContentSize().height, 48);
    // The row is 640 wide, so 320 centres plate and title. The row's height comes from type 0's
    // fixed value.
    EXPECT_EQ(plate->getPosition(), Vec2(320, 39));
    EXPECT_EQ(title->getPosition(), Vec2(320, 39));
    EXPECT_EQ(title->getTextColor(), TextListControl::colorOf(2));
}

TEST_F(TextList, RemoveAllThenAddStartsAFreshList)
{
    list->setTextMeasurer([](const std::string&, float, float) { return 24.f; });
    for (uint8_t type : {0, 1, 2, 3}) list->addItem(item(type, "t", "c"));
    list->removeAll();
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_TRUE(list->getItems().empty());
    // The row counter is back to 0 as well, so the next row starts the alternation afresh.
    EXPECT_EQ(list->getRowCounter(), 0);

    list->addItem(item(2, "新的", "内容"));
    ASSERT_EQ(list->getItemCount(), 1);
    EXPECT_EQ(list->getItem(0)->title, "新的");
    EXPECT_EQ(list->getRowCounter(), 1);
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_FLOAT_EQ(rowHeight(0), 24 + 52);
}

TEST_F(TextList, RecordIsCopiedWithItsHyperlink)
{
    tagTextItem record = item(2, "规则", "内容");
    record.hyperlink = "http://example.invalid/rules";
    list->addItem(record);
    // addItem keeps its own copy, so changing the local record afterwards leaves the list's title
    // as it was.
    record.title = "changed";
    EXPECT_EQ(list->getItem(0)->title, "规则");
    EXPECT_EQ(list->getItem(0)->hyperlink, "http://example.invalid/rules");
    // Only one record exists, so index 1 is out of range and gives nullptr.
    EXPECT_EQ(list->getItem(1), nullptr);
}

TEST_F(TextList, PictureOfEveryRowTypeAndColour)
{
    scene->addChild(LayerColor::create(Color4B(250, 240, 215, 255)), -1);
    // Two lists side by side, so every row fits on one screen.
    auto placeList = [&](TextListControl* target, float x) {
        target->rowWidth = 600;
        target->setContentSize(Size(600, 700));
        target->setPosition(Vec2(x, 10));
    };
    // Rows 600 wide in two lists at x 20 and 660, each 600 wide.
    placeList(list, 20);
    auto* right = TextListControl::create();
    scene->addChild(right);
    placeList(right, 660);

    list->addItem(item(0, "五子棋规则", "", 0));
    list->addItem(item(1, "基本规则", "黑先白后，轮流落子，先在横、竖、斜方向连成五子者胜。", 1, 0));
    for (uint8_t colour = 0; colour <= 8; ++colour) {
        const std::string name = "颜色 " + std::to_string(colour);
        (colour < 5 ? list : right)->addItem(item(2, name, name + " 的正文：禁手只对黑棋有效。", colour, colour));
    }
    list->addItem(item(7, "", "", 0, 0));
    list->addItem(
        item(3, "", "三三、四四与长连是黑棋的禁手；白棋没有禁手，长连也算胜。空行之后的段落换行显示。", 0, 3));
    // Colour 200 is out of the table, so this text is drawn in the body colour.
    right->addItem(item(3, "", "（颜色 200：按正文颜色显示）", 0, 200));
    engine->step(2);
    // Only checks that a picture was taken. The rows themselves are judged by eye.
    EXPECT_FALSE(engine->screenshot("text_list_rows").empty());
}

} // namespace
