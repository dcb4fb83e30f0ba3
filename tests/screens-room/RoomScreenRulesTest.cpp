// The room screen's decisions without its widgets: table-row clicks, the
// quick-join button by room kind, and the paging of the lazily built lists.

#include "screens/room/RoomScreenRules.h"
#include "common/CClientUserItem.h"
#include "session/GameListModel.h"

#include <gtest/gtest.h>

namespace {

using room::RowClick;

TEST(RoomScreenRules, TableRowClicks)
{
    CClientUserItem own, other;
    tagGameListItem item;
    item.view.chairUsers[1] = &own;
    struct Case {
        bool panelShown, moving;
        uint8_t status;
        const IClientUserItem* ownUser;
        RowClick expected;
    };
    const Case cases[] = {
        {true, false, 1, &own, RowClick::ClosePanel}, // a shown panel only closes
        {true, true, 4, nullptr, RowClick::ClosePanel},
        {false, false, 1, &other, RowClick::Watch},
        {false, false, 3, &own, RowClick::Watch},
        {false, false, 2, &own, RowClick::Open},
        {false, false, 4, &own, RowClick::Open},
        {false, false, 4, &other, RowClick::Nothing},
        {false, false, 4, nullptr, RowClick::Nothing},
        {false, true, 1, &own, RowClick::Nothing}, // while a panel moves
    };
    for (const Case& c : cases) {
        item.displayedState.status = c.status;
        EXPECT_EQ(room::decideRowClick(c.panelShown, c.moving, &item, c.ownUser), c.expected) << int(c.status);
    }
    EXPECT_EQ(room::decideRowClick(false, false, nullptr, &own), RowClick::Nothing);
}

TEST(RoomScreenRules, QuickJoinByKind)
{
    for (uint16_t kind : {1, 2, 6}) EXPECT_EQ(room::quickJoinMode(kind, 4), -1) << kind;
    EXPECT_EQ(room::quickJoinMode(3, 3), 127);
    EXPECT_EQ(room::quickJoinMode(4, 4), 7);
    EXPECT_EQ(room::quickJoinMode(5, 5), 127);
}

class Paging : public ::testing::Test {
protected:
    void SetUp() override
    {
        pager.builtRows = [this] { return built; };
        pager.buildMore = [this](int n) {
            const int more = std::min(n, total - built);
            built += more;
            ++loads;
            return more;
        };
    }
    room::ListPager pager;
    int total = 50;
    int built = 20;
    int loads = 0;
};

TEST_F(Paging, LoadsKeepTheFormerLastRowInViewAndAreThrottled)
{
    // 20 built, 20 more: jump to 20 x 100 / 40.
    EXPECT_EQ(pager.onReachedEnd(100), 50);
    EXPECT_EQ(built, 40);
    // Within "now > last + 1": nothing, not even a build.
    EXPECT_EQ(pager.onReachedEnd(101), -1);
    EXPECT_EQ(loads, 1);
    // 10 left: 40 x 100 / 50.
    EXPECT_EQ(pager.onReachedEnd(102), 80);
    // Everything built: no jump, but the time is stored.
    EXPECT_EQ(pager.onReachedEnd(104), -1);
    EXPECT_EQ(pager.lastLoad(), 104);
    EXPECT_EQ(pager.onEndButton(), -1);
}

TEST_F(Paging, WheelAndEndButton)
{
    EXPECT_EQ(pager.onWheel(0.99f, 30), -1);
    EXPECT_EQ(pager.onWheel(-0.99f, 30), -1);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(pager.onWheel(1.0f, 30), 50); // loads 20 more
    EXPECT_EQ(pager.onEndButton(), 100); // the last 10
    EXPECT_EQ(pager.onWheel(1.0f, 90), 100); // nothing to load: +20, at most 100
    EXPECT_EQ(pager.onWheel(1.0f, 60), 80);
    EXPECT_EQ(pager.onWheel(-1.0f, 30), 10);
    EXPECT_EQ(pager.onWheel(-1.0f, 10), 0);
}

} // namespace
