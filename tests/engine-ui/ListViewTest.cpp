// List views: stacking, relayout, and selection under taps and drags.

#include "UiFixture.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using uitest::UiTest;

namespace {

// Ten 60-high rows make 600 of content in a 300-high view, so the list has to scroll.
const int kRows = 10;
const float kRowHeight = 60;

class ListViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The view spans world x 100..500 and y 100..400. Bouncing lets a drag carry the content
        // past its ends.
        list = ListView::create();
        list->setContentSize(Size(400, 300));
        list->setPosition(Vec2(100, 100));
        list->setBounceEnabled(true);
        // Selection events are logged as "START"/"END" with the current selected index. Scroll
        // events are kept as integers in scrollEvents, apart from the text log.
        list->addEventListener([this](Ref*, ListView::EventType type) {
            log(std::string(type == ListView::EventType::ON_SELECTED_ITEM_START ? "START " : "END ") +
                std::to_string(list->getCurSelectedIndex()));
        });
        list->addEventListener([this](Ref*, ScrollView::EventType type) { scrollEvents.push_back(int(type)); });
        for (int i = 0; i < kRows; ++i) list->pushBackCustomItem(makeRow(i));
        scene->addChild(list);
        engine->step();
    }

    // A 400 x 60 row holding a 100 x 40 button on its right.
    Layout* makeRow(int index)
    {
        // Row i's button logs with the row's index, so the test can tell which row heard a touch.
        Layout* row = Layout::create();
        row->setContentSize(Size(400, kRowHeight));
        Button* button =
            Button::create(frame("row_btn.png", 100, 40, Color4B::BLUE), "", "", Widget::TextureResType::PLIST);
        button->setName("Button");
        // At (300,30) in the 400 x 60 row, the button sits on the row's right side and on its
        // vertical middle.
        button->setPosition(Vec2(300, 30));
        button->addTouchEventListener([this, index](Ref*, Widget::TouchEventType type) {
            log("button " + std::to_string(index) + " " + uitest::touchName(int(type)));
        });
        row->addChild(button);
        return row;
    }

    // World centre of row i's button, and a bare spot of the row, while the list is at the top.
    static Vec2 buttonOf(int row) { return Vec2(400, 400 - kRowHeight * row - 30); }
    // With the list at the top, row i's top is at world y 400 - 60i and its middle 30 below that.
    // So row 1's button is at (400,310), since the list starts at x 100 and the button at 300
    // inside it. The bare spot at x 150 lies left of the button.
    static Vec2 bareSpotOf(int row) { return Vec2(150, 400 - kRowHeight * row - 30); }

    ListView* list = nullptr;
    std::vector<int> scrollEvents;
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithoutMargin)
{
    EXPECT_EQ(list->getInnerContainerSize(), Size(400, kRows * kRowHeight));
    for (int i = 0; i < kRows; ++i) {
        // Items stack downwards from the top with no gap: item 0 is at y 540 and item 9 at y 0.
        EXPECT_EQ(list->getItem(i)->getPosition(), Vec2(0, kRowHeight * (kRows - 1 - i))) << i;
    }
    // 300 - 600 = -300 puts the container's top at the top of the view.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 300 - kRows * kRowHeight)) << "starts at the top";
    EXPECT_EQ(list->getItemsMargin(), 0);
}

TEST_F(ListViewTest, TapOnARowButtonSelectsBeforeTheButtonHearsIt)
{
    engine->click(buttonOf(1));
    // The list hears each phase before the button does: START comes before the button's BEGAN, and
    // END before its ENDED.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"START 1", "button 1 BEGAN", "END 1", "button 1 ENDED"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
}

TEST_F(ListViewTest, TapOnABareRowAreaSelectsTheRow)
{
    for (bool rowTakesTouches : {false, true}) {
        // Whether or not the row itself takes touches, a tap on its bare area must select it
        // exactly once.
        list->getItem(2)->setTouchEnabled(rowTakesTouches);
        engine->click(bareSpotOf(2));
        EXPECT_EQ(takeEvents(), (std::vector<std::string>{"START 2", "END 2"})) << rowTakesTouches;
        EXPECT_EQ(list->getCurSelectedIndex(), 2);
    }
}

TEST_F(ListViewTest, HorizontalListStacksFromTheLeft)
{
    ListView* strip = ListView::create();
    strip->setDirection(ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(Size(250, 80));
    for (int i = 0; i < 3; ++i) {
        Layout* cell = Layout::create();
        cell->setContentSize(Size(100, 40));
        strip->pushBackCustomItem(cell);
    }
    scene->addChild(strip);
    engine->step();
    // Three 100-wide cells make 300 of content in a 250-wide strip.
    EXPECT_EQ(strip->getInnerContainerSize(), Size(300, 80));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(strip->getItem(i)->getPosition().x, 100.f * float(i));
    // With the default gravity, a 40-high cell in an 80-high strip is centred at (80 - 40) / 2 =
    // 20. Under CENTER_HORIZONTAL it goes to 80 - 40 = 40, the top.
    EXPECT_EQ(strip->getItem(0)->getPosition().y, 20) << "default gravity centres across";
    strip->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    engine->step();
    EXPECT_EQ(strip->getItem(0)->getPosition().y, 40) << "no vertical gravity: top";
    EXPECT_EQ(strip->getInnerContainerPosition().x, 0) << "starts at the left";
}

TEST_F(ListViewTest, DragOnARowScrollsCancelsItsButtonAndDoesNotSelect)
{
    const struct {
        const char* name;
        Vec2 start;
        std::vector<std::string> expected;
    } cases[] = {
        {"on the button",
         buttonOf(1),
         {"START 1", "button 1 BEGAN", "button 1 MOVED", "button 1 MOVED", "button 1 MOVED", "button 1 MOVED",
          "button 1 MOVED", "button 1 CANCELED"}},
        {"on the bare row", bareSpotOf(1), {"START 1"}},
    };
    for (const auto& c : cases) {
        // Jumping to the top before each case gives the drag the same starting scroll, and the
        // content must rise by more than 80 of the 100 dragged.
        list->jumpToTop();
        Vec2 before = list->getInnerContainerPosition();
        // A drag that starts on the button reports five moves and then a cancel, never ENDED. On
        // either start point the list reports START and never END, so nothing is selected.
        drag(c.start, c.start + Vec2(0, 100));
        EXPECT_EQ(takeEvents(), c.expected) << c.name;
        EXPECT_GT(list->getInnerContainerPosition().y, before.y + 80) << c.name;
    }
}

TEST_F(ListViewTest, SmallJitterOnAButtonIsStillATap)
{
    engine->press(buttonOf(3));
    // A jitter of (2,3) is small enough that the touch still counts as a tap, so both the
    // selection and the button's ENDED arrive.
    engine->moveTo(buttonOf(3) + Vec2(2, 3));
    engine->release(buttonOf(3) + Vec2(2, 3));
    auto log = takeEvents();
    EXPECT_EQ(log.front(), "START 3");
    EXPECT_EQ(log.back(), "button 3 ENDED");
    EXPECT_NE(std::find(log.begin(), log.end(), "END 3"), log.end());
}

TEST_F(ListViewTest, RowsRelayoutWhenOneChangesSize)
{
    // Row 0 grows from 60 to 100, so the content becomes 640. Row 1 stays at 60 × 8 = 480, and row
    // 0, sitting on top of it, goes to 540.
    list->getItem(0)->setContentSize(Size(400, 100));
    engine->step();
    EXPECT_EQ(list->getInnerContainerSize().height, kRows * kRowHeight + 40);
    EXPECT_EQ(list->getItem(1)->getPosition().y, kRowHeight * (kRows - 2));
    EXPECT_EQ(list->getItem(0)->getPosition().y, kRowHeight * (kRows - 1));
}

// Idle frames look at no item's size; a change of one does lay out again,
// be it a size, a scale or an item taken out behind the list's back.
TEST_F(ListViewTest, OnlyAChangedItemMakesTheListLookAtSizes)
{
    engine->step();
    // The counter of item size checks must not move over idle frames.
    const unsigned long long before = list->getItemSizeChecks();
    engine->step(5);
    EXPECT_EQ(list->getItemSizeChecks(), before);

    // A y scale of 2 makes item 9 count as 120 high, so the content is 660 and item 0 sits at 600.
    list->getItem(9)->setScale(1, 2);
    engine->step();
    EXPECT_EQ(list->getInnerContainerSize().height, (kRows + 1) * kRowHeight);
    EXPECT_EQ(list->getItem(0)->getPosition().y, kRowHeight * kRows);
    // The item is taken out without going through the list. The list must still notice: 9 items
    // remain, 8 × 60 + 120 = 600 high, so the new item 0 is at 540.
    list->getItem(0)->removeFromParent();
    engine->step();
    EXPECT_EQ(list->getItems().size(), size_t(kRows - 1));
    EXPECT_EQ(list->getItem(0)->getPosition().y, kRowHeight * (kRows - 1));

    const unsigned long long settled = list->getItemSizeChecks();
    engine->step(5);
    EXPECT_EQ(list->getItemSizeChecks(), settled);
}

TEST_F(ListViewTest, InsertRemoveAndIndexes)
{
    Layout* first = makeRow(99);
    // Inserting at index 0 makes 11 rows, and after a step the new row sits on top at 600.
    list->insertCustomItem(first, 0);
    EXPECT_EQ(list->getIndex(first), 0);
    EXPECT_EQ(list->getItems().size(), size_t(kRows + 1));
    engine->step();
    EXPECT_EQ(first->getPosition().y, kRowHeight * kRows);

    // Once removed, the row is no longer found and its index is -1. After removing the last item
    // as well, 9 remain, and both an index past the end and -1 give null.
    list->removeItem(0);
    EXPECT_EQ(list->getIndex(first), -1);
    list->removeLastItem();
    EXPECT_EQ(list->getItems().size(), size_t(kRows - 1));
    EXPECT_EQ(list->getItem(kRows), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0);
    // An empty list keeps its container at the 400 x 300 view size.
    EXPECT_EQ(list->getInnerContainerSize(), Size(400, 300)) << "never smaller than the view";
}

TEST_F(ListViewTest, MarginsAndGravity)
{
    list->setItemsMargin(10);
    Layout* narrow = Layout::create();
    narrow->setContentSize(Size(100, 20));
    list->pushBackCustomItem(narrow);
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    engine->step();
    // Eleven items have ten gaps of 10: 600 + 20 + 100 = 720. The 100-wide row is centred across
    // 400 at x 150, and as the last item it sits at y 0.
    EXPECT_EQ(list->getInnerContainerSize().height, kRows * kRowHeight + 20 + 10 * kRows);
    EXPECT_EQ(narrow->getPosition(), Vec2(150, 0));
}

TEST_F(ListViewTest, JumpToBottomAfterPushingLaysOutFirst)
{
    list->pushBackCustomItem(makeRow(10));
    // The jump right after the push must see the new row: 11 × 60 = 660 high, with the container
    // at 0.
    list->jumpToBottom();
    EXPECT_EQ(list->getInnerContainerPosition().y, 0);
    EXPECT_EQ(list->getInnerContainerSize().height, (kRows + 1) * kRowHeight);
}

} // namespace

// Items wholly outside the view are culled; a scroll, an insertion and a
// list that does not clip each show the right ones.
TEST_F(ListViewTest, OnlyItemsInViewAreVisited)
{
    // The lambda collects the indexes of the items that are not culled, in order.
    auto shown = [](ListView* view) {
        std::vector<int> rows;
        for (int i = 0; i < int(view->getItems().size()); ++i)
            if (!view->getItem(i)->isCulled()) rows.push_back(i);
        return rows;
    };
    // At the top, counting from the content's top, the view covers 0..300: rows 0..4. Row 5 only
    // touches the edge at 300 and stays culled.
    EXPECT_EQ(shown(list), (std::vector<int>{0, 1, 2, 3, 4}));
    list->jumpToPercentVertical(50); // the view spans 150..450 of 600
    engine->step();
    // Across 150..450, rows 2 (120..180) through 7 (420..480) overlap the view.
    EXPECT_EQ(shown(list), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    list->insertCustomItem(makeRow(10), 0);
    engine->step();
    EXPECT_EQ(shown(list), (std::vector<int>{2, 3, 4, 5, 6, 7})) << "the view keeps its distance from the top";
    list->setClippingEnabled(false);
    engine->step();
    EXPECT_EQ(shown(list).size(), list->getItems().size());
    list->setClippingEnabled(true);
    list->jumpToBottom();
    engine->step();
    // At the bottom of 660, the view covers 360..660: rows 6..10. Row 5 ends exactly at 360 and
    // stays culled.
    EXPECT_EQ(shown(list), (std::vector<int>{6, 7, 8, 9, 10}));

    ListView* strip = ListView::create();
    strip->setDirection(ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(Size(250, 80));
    for (int i = 0; i < 5; ++i) {
        Layout* cell = Layout::create();
        cell->setContentSize(Size(100, 40));
        strip->pushBackCustomItem(cell);
    }
    scene->addChild(strip);
    engine->step();
    // A 250-wide view over five 100-wide cells shows cells 0..2; at the right end it covers
    // 250..500, so cells 2..4.
    EXPECT_EQ(shown(strip), (std::vector<int>{0, 1, 2}));
    strip->jumpToRight();
    engine->step();
    EXPECT_EQ(shown(strip), (std::vector<int>{2, 3, 4}));
}

// A frame over a long list looks at the rows in view, not at every row it
// culls: an idle room of 65,535 tables costs what one of 20 does.
TEST_F(ListViewTest, AFrameStepsOverTheRowsInViewAlone)
{
    // Rows are added until the list holds 3000; these extra rows carry no buttons.
    for (int i = kRows; i < 3000; ++i) {
        Layout* row = Layout::create();
        row->setContentSize(Size(400, kRowHeight));
        list->pushBackCustomItem(row);
    }
    for (float percent : {0.f, 50.f, 100.f}) {
        list->jumpToPercentVertical(percent);
        engine->step();
        // The step after each jump settles the layout; only the next, idle step is measured.
        const unsigned long long before = Node::childrenStepped();
        engine->step();
        EXPECT_LT(Node::childrenStepped() - before, 100u) << "at " << percent << "%";
    }
}
