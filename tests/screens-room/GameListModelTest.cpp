// The table list as a model, without drawing: creating the tables by room
// kind, updating entries and building rows lazily, the order of the rows,
// the finders, empty chairs, touches and what a row shows per chair. A
// recording view stands in for the row widgets.

#include "session/GameListModel.h"
#include "common/CClientUserItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class RecordingView : public IGameListView {
public:
    void buildRow(tagGameListItem& item) override { calls.push_back("build " + std::to_string(item.tableId)); }
    void refreshRow(tagGameListItem& item) override { calls.push_back("refresh " + std::to_string(item.tableId)); }
    void relayoutRows() override { calls.push_back("relayout"); }
    void removeAllRows() override { calls.push_back("remove all"); }
    std::vector<std::string> calls;
};

CClientUserItem makeUser(uint32_t id, const std::u16string& name = u"", uint8_t member = 0, uint8_t dan = 0,
                         uint8_t rank = 0)
{
    CClientUserItem user;
    tagUserData& data = *user.UserData();
    data.userId = id;
    std::memcpy(data.nickname, name.data(), std::min<size_t>(name.size(), 10) * 2);
    data.memberLevel = member;
    data.dan = dan;
    data.privilegeRank = rank;
    return user;
}

TableStatusBlock stateOf(uint8_t mode, uint8_t status = 1)
{
    TableStatusBlock block{};
    block.mode = mode;
    block.status = status;
    return block;
}

std::vector<uint16_t> order(GameListModel& list)
{
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < list.size(); ++i) ids.push_back(list.at(i).tableId);
    return ids;
}

TEST(GameListModel, InitTablesByRoomKind)
{
    // Kind 3 with 40 tables: the last 32 are match-only, in entries and views.
    GameListModel list;
    list.initTables(40, 2, 3);
    ASSERT_EQ(list.size(), 40u);
    for (uint16_t id = 0; id < 40; ++id) {
        const uint8_t expected = id >= 8 ? 1 : 0;
        EXPECT_EQ(list.findItem(id)->displayedState.matchOnly, expected) << id;
        EXPECT_EQ(list.findTableView(id)->state.matchOnly, expected) << id;
        EXPECT_EQ(list.findItem(id)->displayedState.mode, 127);
        EXPECT_EQ(list.findItem(id)->displayedState.status, 4);
        EXPECT_EQ(list.findItem(id)->displayedState.byte3, 4);
    }
    EXPECT_EQ(list.builtRows(), 20);
    // 32 tables or kind 4 (not 3 or 5): none match-only.
    list.initTables(32, 2, 5);
    EXPECT_EQ(list.findItem(31)->displayedState.matchOnly, 0);

    // Kind 4: entries in mode 7, views keep 127 and the configured chairs
    // (at most the four slots).
    list.initTables(3, 4, 4);
    EXPECT_EQ(list.findItem(1)->displayedState.mode, 7);
    EXPECT_EQ(list.findTableView(1)->state.mode, 127);
    EXPECT_EQ(list.findTableView(1)->chairCount, 4);
    list.initTables(3, 6, 3);
    EXPECT_EQ(list.findTableView(0)->chairCount, 4);
    uint16_t first = 0;
    EXPECT_EQ(list.getEmptyChairs(0, first), 4);

    // Kinds 1 and 2: no tables, every finder answers null.
    list.initTables(0, 2, 1);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.findItem(0), nullptr);
    EXPECT_EQ(list.findTableView(0), nullptr);
    EXPECT_EQ(list.getTableState(0), nullptr);
    EXPECT_EQ(list.itemAtRow(0), nullptr);
    EXPECT_EQ(list.getChairUser(0, 0), nullptr);
    EXPECT_EQ(list.getEmptyChairs(0, first), 0);
    EXPECT_EQ(first, GameListModel::kNoChair);
}

TEST(GameListModel, UpdatesKeepTheMatchMarkAndBuildAndResortAsModesChange)
{
    RecordingView view;
    GameListModel list;
    list.setView(&view);
    list.initTables(40, 2, 3);
    ASSERT_EQ(view.calls.size(), 21u); // the old rows removed, rows 0..19 built
    EXPECT_EQ(view.calls[1], "build 0");
    EXPECT_EQ(view.calls[20], "build 19");

    // The match-only mark survives a state without it.
    TableStatusBlock state = stateOf(6);
    list.applyTableState(30, &state);
    EXPECT_EQ(list.findItem(30)->displayedState.matchOnly, 1);
    EXPECT_EQ(list.findItem(30)->displayedState.mode, 6);
    EXPECT_FALSE(list.findItem(30)->rowBuilt); // another mode than 3 or 4
    EXPECT_EQ(list.findTableView(30)->chairCount, 2);

    // An unbuilt row turning to match builds nothing off screen: the
    // resort due next promotes it to the top, with its row.
    view.calls.clear();
    state = stateOf(3);
    list.applyTableState(25, &state);
    EXPECT_FALSE(list.findItem(25)->rowBuilt);
    EXPECT_EQ(list.builtRows(), 20);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(list.isResortPending());
    list.resort();
    EXPECT_EQ(list.itemAtRow(0)->tableId, 25);
    EXPECT_TRUE(list.findItem(25)->rowBuilt);
    EXPECT_EQ(list.findItem(25), list.itemAtRow(0)); // found where it moved
    EXPECT_EQ(list.findItem(30), list.itemAtRow(1));
    EXPECT_EQ(list.findItem(0), list.itemAtRow(2));

    // Built rows: 6 -> 3 marks for resorting, 3 -> 6 does not; both lay out.
    struct Case {
        uint8_t from, to;
        bool resort;
    };
    for (const Case& c : {Case{6, 3, true}, Case{3, 6, false}, Case{127, 4, true}, Case{6, 6, false}}) {
        list.resort();
        state = stateOf(c.from);
        list.applyTableState(2, &state);
        list.resort();
        view.calls.clear();
        state = stateOf(c.to);
        list.applyTableState(2, &state);
        EXPECT_EQ(list.isResortPending(), c.resort) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(view.calls.back(), c.from == c.to ? "refresh 2" : "relayout");
    }

    // Unknown tables and null blocks change nothing.
    view.calls.clear();
    list.applyTableState(40, &state);
    list.applyTableState(3, nullptr);
    EXPECT_TRUE(view.calls.empty());
}

TEST(GameListModel, OrderingCases)
{
    CClientUserItem member = makeUser(5, u"会员", 1);
    CClientUserItem plain = makeUser(6, u"普通");
    struct Table {
        uint16_t id;
        uint8_t mode;
        IClientUserItem* chair0;
        IClientUserItem* chair1;
    };
    struct Case {
        const char* name;
        std::vector<Table> tables;
        std::vector<uint16_t> sorted;
    };
    const Case cases[] = {
        {"idle tables keep their order", {{3, 127, nullptr, nullptr}, {7, 127, nullptr, nullptr}}, {3, 7}},
        {"quiz before free", {{0, 6, nullptr, nullptr}, {1, 2, nullptr, nullptr}}, {1, 0}},
        {"lecture with a member player first", {{0, 4, &plain, nullptr}, {1, 4, nullptr, &member}}, {1, 0}},
        {"member lecture before free", {{0, 6, nullptr, nullptr}, {1, 4, &member, nullptr}}, {1, 0}},
        {"match before member lecture", {{0, 4, &member, nullptr}, {1, 3, nullptr, nullptr}}, {1, 0}},
        {"plain lecture after member lecture, before scoring",
         {{0, 5, nullptr, nullptr}, {1, 4, nullptr, nullptr}, {2, 4, &member, nullptr}},
         {2, 1, 0}},
        {"live, puzzle, quiz, match in mode order, none last",
         {{0, 127, nullptr, nullptr},
          {1, 3, nullptr, nullptr},
          {2, 0, nullptr, nullptr},
          {3, 7, nullptr, nullptr},
          {4, 1, nullptr, nullptr}},
         {2, 4, 1, 3, 0}},
    };
    for (const Case& c : cases) {
        GameListModel list;
        list.initTables(8, 2, 3);
        for (const Table& t : c.tables) {
            tagGameListItem shown;
            shown.tableId = t.id;
            shown.displayedState = stateOf(t.mode);
            shown.displayedUsers[0] = t.chair0;
            shown.displayedUsers[1] = t.chair1;
            list.updateTableItem(shown);
        }
        list.resort();
        std::vector<uint16_t> sorted; // the case's tables among the idle others
        for (uint16_t id : order(list))
            if (std::any_of(c.tables.begin(), c.tables.end(), [&](const Table& t) { return t.id == id; }))
                sorted.push_back(id);
        EXPECT_EQ(sorted, c.sorted) << c.name;
    }
}

TEST(GameListModel, OrderingIsAStrictWeakOrderIndependentOfInputOrder)
{
    CClientUserItem member = makeUser(5, u"", 2);
    std::mt19937 random(28);
    const uint8_t modes[] = {0, 1, 2, 3, 4, 4, 4, 5, 6, 7, 127};
    std::vector<tagGameListItem> items(60);
    for (uint16_t i = 0; i < items.size(); ++i) {
        items[i].tableId = i;
        items[i].displayedState = stateOf(modes[random() % std::size(modes)]);
        if (random() % 2) items[i].displayedUsers[random() % 2] = &member;
    }
    const auto before = GameListModel::tableOrderBefore;
    for (const auto& a : items) {
        EXPECT_FALSE(before(a, a));
        for (const auto& b : items) {
            if (before(a, b)) {
                EXPECT_FALSE(before(b, a));
            }
            for (const auto& c : items)
                if (before(a, b) && before(b, c)) {
                    ASSERT_TRUE(before(a, c));
                }
        }
    }
    // The same tables, applied in two orders, sort alike.
    std::vector<uint16_t> first;
    for (int round = 0; round < 3; ++round) {
        GameListModel list;
        list.initTables(uint16_t(items.size()), 2, 3);
        std::vector<size_t> indices(items.size());
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = i;
        std::shuffle(indices.begin(), indices.end(), random);
        for (size_t i : indices) list.updateTableItem(items[i]);
        list.resort(); // twice: the input order is now shuffled by the first
        list.resort();
        if (round == 0)
            first = order(list);
        else
            EXPECT_EQ(order(list), first);
    }
}

// The largest room: its tables come in one allocation, and a resort
// compares only the entries whose key changed, yet orders the list as a
// sort of every entry does, and every table is found where it went.
TEST(GameListModel, ALargeRoomIsMadeInOneGoAndResortsOnlyWhatChanged)
{
    CClientUserItem member = makeUser(5, u"", 1);
    GameListModel list;
    list.initTables(65535, 2, 3);
    EXPECT_EQ(list.entryAllocations(), 1u);
    EXPECT_EQ(list.findItem(65534)->tableId, 65534);
    // Entries are written when first reached, from the far end too.
    EXPECT_EQ(list.findTableView(65503)->state.matchOnly, 1);
    EXPECT_EQ(list.getTableState(65502)->matchOnly, 0);
    EXPECT_EQ(list.at(65503).displayedState.matchOnly, 1);
    EXPECT_EQ(list.at(40000).view.tableId, 40000);

    std::mt19937 random(7);
    const uint8_t modes[] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 127};
    for (int changes : {1, 5, 40, 0, 300}) {
        for (int i = 0; i < changes; ++i) {
            tagGameListItem shown;
            shown.tableId = uint16_t(random() % 65535);
            shown.displayedState = stateOf(modes[random() % std::size(modes)]);
            if (random() % 2) shown.displayedUsers[random() % 2] = &member;
            list.updateTableItem(shown);
        }
        // A change back to what was sorted moves nothing.
        tagGameListItem same = list.at(100);
        list.updateTableItem(same);
        list.resort();
        // A sort of k among n: about k log k + k log n comparisons.
        EXPECT_LE(list.lastResortComparisons(), size_t(changes) * 40) << changes << " changes";

        std::vector<tagGameListItem*> expected;
        for (size_t i = 0; i < list.size(); ++i) expected.push_back(&list.at(i));
        std::sort(expected.begin(), expected.end(),
                  [](auto* left, auto* right) { return GameListModel::tableOrderBefore(*left, *right); });
        for (size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(&list.at(i), expected[i]) << changes << " changes, at " << i;
            ASSERT_EQ(list.findItem(list.at(i).tableId), &list.at(i)) << i;
        }
        EXPECT_EQ(list.itemAtRow(19), &list.at(19));
        EXPECT_EQ(list.itemAtRow(20), nullptr);
    }
}

// The order a sort of every entry gives.
std::vector<uint16_t> sortedOrder(GameListModel& list)
{
    std::vector<tagGameListItem*> entries;
    for (size_t i = 0; i < list.size(); ++i) entries.push_back(&list.at(i));
    std::stable_sort(entries.begin(), entries.end(),
                     [](auto* left, auto* right) { return GameListModel::tableOrderBefore(*left, *right); });
    std::vector<uint16_t> ids;
    for (const tagGameListItem* entry : entries) ids.push_back(entry->tableId);
    return ids;
}

// A room of 65,535 tables whose states have all come in, resorted in
// frames of 2 ms on a clock that charges a microsecond for each entry the
// resort handles. No frame goes more than a step of a few hundred entries
// past its budget; until the frame that ends it, the rows, the order and
// the finders are those shown before, a scroll loads the next rows of that
// order, and the view hears nothing else; then the whole new order comes at
// once, in a frame of its own, the rows removed and 20 built, and it is a
// sort of every entry.
TEST(GameListModel, AResortOf65535TablesGoesOnInFramesAndShowsOnlyAWholeOrder)
{
    RecordingView view;
    GameListModel list;
    list.setView(&view);
    list.initTables(65535, 2, 3);
    CClientUserItem member = makeUser(5, u"", 1);
    std::mt19937 random(11);
    for (uint32_t id = 0; id < 65535; ++id) {
        tagGameListItem shown;
        shown.tableId = uint16_t(id);
        shown.displayedState = stateOf(uint8_t(random() % 8));
        if (random() % 2) shown.displayedUsers[random() % 2] = &member;
        list.updateTableItem(shown);
    }
    list.buildRows(20);
    const std::vector<uint16_t> before = order(list);
    const std::vector<uint16_t> expected = sortedOrder(list);
    ASSERT_NE(before, expected);
    view.calls.clear();

    list.startResort();
    EXPECT_FALSE(list.isResortPending());
    int frames = 0;
    size_t most = 0;
    while (list.isResorting() && frames < 10000) {
        const size_t start = list.resortWork();
        list.continueResort([&] { return list.resortWork() - start >= 2000; });
        most = std::max(most, list.resortWork() - start);
        ++frames;
        if (!list.isResorting()) {
            EXPECT_EQ(list.resortWork(), start) << "the frame that shows the order does nothing else of it";
            break;
        }
        if (frames == 50) { // the player scrolls
            ASSERT_EQ(list.buildRows(20), 20);
            ASSERT_EQ(view.calls.size(), 20u);
            EXPECT_EQ(view.calls.front(), "build " + std::to_string(before[40]));
            EXPECT_EQ(list.itemAtRow(59)->tableId, before[59]);
            view.calls.clear();
        }
        ASSERT_TRUE(view.calls.empty()) << "frame " << frames;
        ASSERT_EQ(order(list), before) << "frame " << frames;
        ASSERT_EQ(list.findItem(before[30000]), &list.at(30000));
    }
    EXPECT_FALSE(list.isResorting());
    EXPECT_LE(most, 2300u);
    EXPECT_GE(frames, 60) << "65,535 entries and more in frames of 2,000";
    EXPECT_EQ(order(list), expected);
    ASSERT_EQ(view.calls.size(), 21u);
    EXPECT_EQ(view.calls.front(), "remove all");
    for (int row = 0; row < 20; ++row) EXPECT_EQ(view.calls[size_t(row) + 1], "build " + std::to_string(expected[row]));
    EXPECT_EQ(list.builtRows(), 20);
    for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list.findItem(list.at(i).tableId), &list.at(i)) << i;
}

// What happens to the tables while a resort is under way: a state that
// changes a key is shown at once and its table ordered by the key the
// resort took (the next resort takes a later one), a table added goes
// last and is found; leaving the room drops the resort.
TEST(GameListModel, TablesChangeAndComeWhileAResortIsUnderWay)
{
    RecordingView view;
    GameListModel list;
    list.setView(&view);
    list.initTables(2000, 2, 3);
    for (uint16_t id = 0; id < 2000; ++id) {
        TableStatusBlock state = stateOf(uint8_t(id % 7 == 0 ? 3 : 6));
        list.applyTableState(id, &state);
    }
    list.startResort();
    list.continueResort([] { return true; }); // one step
    ASSERT_TRUE(list.isResorting());
    TableStatusBlock live = stateOf(0);
    list.applyTableState(1999, &live);
    EXPECT_EQ(list.findItem(1999)->displayedState.mode, 0);
    tagGameListItem added;
    added.tableId = 2000;
    added.displayedState = stateOf(1);
    list.addTable(added);
    EXPECT_EQ(list.at(2000).tableId, 2000);
    while (!list.continueResort([] { return true; })) {}
    std::vector<uint16_t> shown = order(list);
    ASSERT_EQ(shown.size(), 2001u);
    EXPECT_EQ(shown.back(), 2000);
    EXPECT_EQ(list.findItem(2000), &list.at(2000));
    // The match tables first, then the free ones; table 1999 by either key.
    shown.pop_back();
    shown.erase(std::find(shown.begin(), shown.end(), 1999));
    std::vector<uint16_t> rest;
    for (uint16_t id = 0; id < 1999; id += 7) rest.push_back(id);
    for (uint16_t id = 0; id < 1999; ++id)
        if (id % 7 != 0) rest.push_back(id);
    EXPECT_EQ(shown, rest);

    list.resort();
    EXPECT_EQ(order(list), sortedOrder(list));
    EXPECT_EQ(list.at(0).tableId, 1999);
    EXPECT_EQ(list.at(1).tableId, 2000);

    // Leaving the room mid-resort.
    for (uint16_t id = 0; id < 2000; ++id) {
        TableStatusBlock state = stateOf(uint8_t(id % 5));
        list.applyTableState(id, &state);
    }
    list.startResort();
    list.continueResort([] { return true; });
    list.clear();
    EXPECT_FALSE(list.isResorting());
    EXPECT_EQ(list.size(), 0u);
    list.initTables(30, 2, 3);
    TableStatusBlock match = stateOf(3);
    list.applyTableState(29, &match);
    list.resort();
    EXPECT_EQ(list.at(0).tableId, 29);
}

TEST(GameListModel, EmptyChairsTouchesAndChairUsers)
{
    GameListModel list;
    list.initTables(8, 2, 3);
    CClientUserItem a = makeUser(1), b = makeUser(2);
    list.setChairUser(3, 1, &a);
    uint16_t first = 0;
    EXPECT_EQ(list.getEmptyChairs(3, first), 1);
    EXPECT_EQ(first, 0);
    list.setChairUser(3, 0, &b);
    EXPECT_EQ(list.getEmptyChairs(3, first), 0);
    EXPECT_EQ(first, 0xFFFF);
    EXPECT_EQ(list.getChairUser(3, 0), &b);
    // Chairs of 4 and above never index a slot.
    list.setChairUser(3, 4, &a);
    EXPECT_EQ(list.getChairUser(3, 4), nullptr);

    const GameListModel::Touch table = GameListModel::tableTouch(5);
    EXPECT_EQ(table.tableId, 5);
    EXPECT_EQ(table.chair, 0xFFFF);
    const GameListModel::Touch chair = GameListModel::chairTouch(23);
    EXPECT_EQ(chair.tableId, 5);
    EXPECT_EQ(chair.chair, 3);
}

TEST(GameListModel, RowContentPerChair)
{
    CClientUserItem normal = makeUser(77, u"小明", 0, 5);
    CClientUserItem guest = makeUser(0x10000000, u"游客");
    CClientUserItem admin = makeUser(78, u"管理", 0, 0, 2);
    tagGameListItem item;
    item.displayedState = stateOf(6, 1);
    const std::u16string stored = u"上局黑方甲乙丙丁戊己"; // 10 units
    std::memcpy(item.displayedState.playerNames[0], stored.data(), 20);
    std::memcpy(item.displayedState.playerNames[1], u"ABCDEFGHIJKLM", 22); // 11 units, no NUL
    item.displayedState.playerDans[0] = 6;
    item.displayedState.playerDans[1] = 0;

    // Playing: names, dans and colours from the users; free chairs show a button.
    item.displayedUsers[0] = &normal;
    auto c0 = GameListModel::chairContent(item, 0);
    auto c1 = GameListModel::chairContent(item, 1);
    EXPECT_EQ(c0.name, u"小明");
    EXPECT_FALSE(c0.highlighted);
    EXPECT_EQ(c0.dan, 5);
    EXPECT_FALSE(c0.buttonShown);
    EXPECT_EQ(c1.name, u"");
    EXPECT_EQ(c1.dan, 0);
    EXPECT_TRUE(c1.buttonShown);

    // Red for a user id above 0x0FFFFFFF or a management rank.
    item.displayedUsers[0] = &guest;
    item.displayedUsers[1] = &admin;
    EXPECT_TRUE(GameListModel::chairContent(item, 0).highlighted);
    EXPECT_TRUE(GameListModel::chairContent(item, 1).highlighted);

    // Game over: names from the state (bounded), dans from the user, else
    // from the state when not 0; no chair buttons.
    item.displayedState.status = 3;
    item.displayedUsers[0] = nullptr;
    item.displayedUsers[1] = &admin;
    c0 = GameListModel::chairContent(item, 0);
    c1 = GameListModel::chairContent(item, 1);
    EXPECT_EQ(c0.name, stored);
    EXPECT_EQ(c0.dan, 6);
    EXPECT_FALSE(c0.buttonShown);
    EXPECT_EQ(c1.name, u"ABCDEFGHIJK");
    EXPECT_EQ(c1.dan, 0);
    EXPECT_FALSE(c1.buttonShown);
}

TEST(GameLevelParser, LevelNames)
{
    CGameLevelParser parser;
    EXPECT_EQ(parser.levelName(1), u"1段");
    EXPECT_EQ(parser.levelName(9), u"9段");
    EXPECT_EQ(parser.levelName(0), u"");
    EXPECT_EQ(parser.levelName(10), u"");
    CClientUserItem user = makeUser(1, u"", 0, 4);
    EXPECT_EQ(parser.levelNameOfUser(&user), u"4段");
}

} // namespace
