// The list base: records by index and id, rows and selection, the scroll
// percentage, and the locked operations racing a second thread.

#include "WidgetFixture.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/ItemListControl.h"

#include <atomic>
#include <thread>

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

#pragma pack(push, 1)
// Packed so the three fields take 4 + 4 + 22 = 30 bytes with no padding. The static_assert below
// fails the build if packing is lost.
struct tagTestItem {
    uint32_t userId;
    uint32_t score;
    char16_t name[11];
};
#pragma pack(pop)
static_assert(sizeof(tagTestItem) == 30, "packed record");

class TestListControl : public ItemListControl<tagTestItem> {
public:
    static TestListControl* create()
    {
        auto* list = new TestListControl();
        list->init();
        list->autorelease();
        return list;
    }
    // Rows made here carry a button named "Button", whose enabled state shows selection. With
    // withRow false the record is added without a row widget.
    tagTestItem* add(uint32_t id, uint32_t score, bool withRow = true)
    {
        tagTestItem* item = newItem();
        item->userId = id;
        item->score = score;
        ui::Widget* row = nullptr;
        if (withRow) {
            row = ui::Layout::create();
            row->setContentSize(Size(200, 40));
            auto* button = ui::Button::create("std_button_yes.png", "", "", ui::Widget::TextureResType::PLIST);
            button->setName("Button");
            row->addChild(button);
        }
        addItem(item, row);
        return item;
    }
    // A row of the base's own make, striped as the lists' rows are.
    void addStriped(uint32_t id)
    {
        tagTestItem* item = newItem();
        item->userId = id;
        addItem(item, createRow(Size(200, 40), stripeBackground()));
    }
    ui::Widget* rowButton(int row)
    {
        // Returns nullptr for a row past either end, since getItem then gives nullptr. The
        // static_cast assumes the child found is a Widget.
        return static_cast<ui::Widget*>(getItem(row) ? getItems().at(row)->getChildByName("Button") : nullptr);
    }
};

using ListControlTest = WidgetTest;

TEST_F(ListControlTest, RecordsByIndexAndLeadingId)
{
    TestListControl* list = TestListControl::create();
    EXPECT_EQ(list->findItem(7), nullptr);
    tagTestItem* first = list->add(7, 1);
    list->add(8, 2);
    list->add(7, 3);
    // Two records share id 7, and findItem returns the first one added.
    EXPECT_EQ(list->findItem(7), first);
    EXPECT_EQ(list->findItem(9), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(2)->score, 3u);
    EXPECT_EQ(list->getRowCounter(), 3);

    // newItem zero-fills a record: userId and the last name unit are 0. A record that is never
    // added stays the caller's to delete.
    tagTestItem* fresh = TestListControl::newItem();
    EXPECT_EQ(fresh->userId, 0u);
    EXPECT_EQ(fresh->name[10], 0);
    delete fresh;

    list->clearItems();
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->getItems().size(), 0u);
    EXPECT_EQ(list->getRowCounter(), 0);
    // Clearing an empty list only resets the counters.
    list->clearItems(); // an empty list only resets
    list->add(1, 1);
    EXPECT_EQ(list->getRowCounter(), 1) << "the next row is even again";
}

TEST_F(ListControlTest, SelectionMarksOneRowAndForgetsARemovedOne)
{
    TestListControl* list = TestListControl::create();
    for (uint32_t id = 1; id <= 4; ++id) list->add(id, 0);
    EXPECT_EQ(list->getSelectedRow(), -1);
    list->selectRow(2);
    // Selecting a row disables that row's button and leaves the others enabled.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(list->rowButton(row)->isEnabled(), row != 2) << row;
    list->selectRow(4); // beyond the last row: no change
    EXPECT_EQ(list->getSelectedRow(), 2);
    EXPECT_FALSE(list->rowButton(2)->isEnabled());

    // removeItemLocked takes a userId, not a row. Id 1 is row 0, above the selection, so the
    // selection moves up from 2 to 1.
    EXPECT_TRUE(list->removeItemLocked(1)); // a row above the selection
    EXPECT_EQ(list->getSelectedRow(), 1);
    EXPECT_EQ(list->getItems().size(), 3u);
    // Id 3 is now at row 1, the selected row, so the selection is cleared. A second removal of id
    // 3 finds nothing and returns false.
    EXPECT_TRUE(list->removeItemLocked(3)); // the selected row
    EXPECT_EQ(list->getSelectedRow(), -1);
    EXPECT_FALSE(list->removeItemLocked(3));

    list->selectRow(0);
    list->clearSelection();
    EXPECT_EQ(list->getSelectedRow(), -1);
    for (int row = 0; row < 2; ++row) EXPECT_TRUE(list->rowButton(row)->isEnabled());
}

TEST_F(ListControlTest, BaseRowsAlternateTheirStripesAndDarkenWherePressed)
{
    const Color4B first(240, 220, 180, 255), second(220, 200, 160, 255), deep(150, 110, 60, 255);
    qptest::addSolidFrame("scale9_button1.png", 30, 30, first);
    qptest::addSolidFrame("scale9_button2.png", 30, 30, second);
    qptest::addSolidFrame("scale9_button_deep.png", 30, 30, deep);
    TestListControl* list = TestListControl::create();
    list->setContentSize(Size(200, 120));
    list->setPosition(Vec2(100, 100));
    scene->addChild(list);
    for (uint32_t id = 1; id <= 3; ++id) list->addStriped(id);
    engine->step(1);

    // Rows from the top down; each stripe spans the whole row, edge to edge.
    const Color4B stripes[3] = {first, second, first};
    for (int row = 0; row < 3; ++row) {
        // The list spans y 100 to 220, and rows are 40 high from the top, so row centres are at
        // 200, 160 and 120. The x values probe near both edges and the middle of 100 to 300.
        const float y = 220 - 20 - 40 * row;
        for (float x : {102.0f, 200.0f, 298.0f}) {
            const Color4B seen = engine->pixelAt(Vec2(x, y));
            EXPECT_EQ(seen.r, stripes[row].r) << row << " at " << x;
            EXPECT_EQ(seen.g, stripes[row].g) << row << " at " << x;
        }
    }
    // y 160 is the centre of row 1, so only that row should show the deep frame while pressed.
    engine->press(Vec2(200, 160));
    engine->step(1);
    EXPECT_EQ(engine->pixelAt(Vec2(200, 160)).r, deep.r);
    engine->release(Vec2(200, 160));
    // The base's rows carry the button the selection disables.
    list->selectRow(1);
    EXPECT_FALSE(list->rowButton(1)->isEnabled());
    EXPECT_TRUE(list->rowButton(0)->isEnabled());
}

TEST_F(ListControlTest, ScrollPercentRunsFromTopToBottom)
{
    TestListControl* list = TestListControl::create();
    list->setContentSize(Size(200, 100));
    scene->addChild(list);
    list->add(1, 0);
    engine->step(1);
    // One 40-high row in a 100-high list cannot scroll, so the percentage is 0 and not some other
    // value.
    EXPECT_EQ(list->getScrollPercent(), 0) << "content shorter than the list";

    // Ten rows of 40 make 400, higher than the list's 100, so the percentage can range over 0 to
    // 100.
    for (uint32_t id = 2; id <= 10; ++id) list->add(id, 0); // 400 high
    engine->step(1);
    list->jumpToTop();
    EXPECT_EQ(list->getScrollPercent(), 0);
    list->jumpToBottom();
    EXPECT_EQ(list->getScrollPercent(), 100);
    list->jumpToPercentVertical(50);
    EXPECT_EQ(list->getScrollPercent(), 50);
}

TEST_F(ListControlTest, LockedChangesFromASecondThreadWhileTheUiIterates)
{
    TestListControl* list = TestListControl::create();
    std::atomic<bool> done{false};
    // Each round adds ids 1–20 with score id * 2, sets odd ids to id * 3, removes ids 1, 4, 7, …
    // 19, and clears the list every third round.
    std::thread network([&] {
        for (uint32_t round = 0; round < 300; ++round) {
            for (uint32_t id = 1; id <= 20; ++id) {
                tagTestItem* item = TestListControl::newItem();
                item->userId = id;
                item->score = id * 2;
                list->addItemLocked(item);
            }
            for (uint32_t id = 1; id <= 20; id += 2) {
                list->updateItemLocked(id, [](tagTestItem& item) { item.score = item.userId * 3; });
            }
            for (uint32_t id = 1; id <= 20; id += 3) list->removeItemLocked(id);
            if (round % 3 == 2) list->clearItemsLocked();
        }
        done = true;
    });
    int passes = 0;
    bool consistent = true;
    // Keeps iterating until the writer is done, for at least 10 passes. Each record seen must have
    // an id from 1 to 20 and a score of id * 2 or id * 3.
    while (!done || passes < 10) {
        list->forEachItemLocked([&](const tagTestItem& item) {
            if (item.userId < 1 || item.userId > 20) consistent = false;
            if (item.score != item.userId * 2 && item.score != item.userId * 3) consistent = false;
        });
        ++passes;
    }
    network.join();
    EXPECT_TRUE(consistent);
    // Three rounds per clear, and the last round cleared: nothing left.
    EXPECT_EQ(list->getItemCount(), 0);
}

} // namespace
