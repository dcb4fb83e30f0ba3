// The room's table windows against the loopback game server, with windows
// that record what the room tells them: what a new window is fed and in
// which order, the delivery of server table messages, what a window may
// send through the room, closing windows, the tab bar, rights updates,
// leaving the room with windows open and the voice notifications.

#include "common/RoomTableRecords.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "screens/room/SeatingRules.h"
#include "tests/screens-room/SeatingFixture.h"
#include "tests/support/ScreenAssertions.h"

#include <gtest/gtest.h>

#include <functional>

namespace seatingtest {
namespace {

// Fixture for the table-window tests; `watch` and `logOf` add to it a direct way to mark a user as
// a watcher and a filter over the windows' shared log.
class TableWindows : public SeatingTest {
protected:
    // Writes the watched table and chair straight into the user's data record at `slot`, with no
    // message to the server. The room then treats the user as watching that table, for example
    // when it routes table messages or leaves tables.
    void watch(CClientUserItem* user, int slot, uint16_t table, uint16_t chair = 0)
    {
        user->UserData()->watchedTables[slot] = table;
        user->UserData()->watchedChairs[slot] = chair;
    }
    // The log lines of one kind ("1/2"), any window.
    Lines logOf(const std::string& what) const
    {
        // Matches ": " plus the kind, so "1/2" finds "5: 1/2 (8)" for any table's window but not
        // "11/2". The window's table comes before the colon.
        Lines lines;
        for (const std::string& line : host.windowLog)
            if (line.find(": " + what) != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(TableWindows, ANewWindowGetsItsTableUsersThenTheEndOfUsers)
{
    // All 32 units are used and there is no terminator, so the title and the info record must
    // carry the name without relying on a NUL.
    serverName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 units, no NUL
    enterRoom(3, 40, 0x00010041, 0x11);
    // Bytes 1 to 111 make each position distinct, so the memcmp below catches any shift or
    // truncation of the rule block on its way to the window.
    Bytes rules(111);
    for (size_t i = 0; i < rules.size(); ++i) rules[i] = uint8_t(i + 1);
    server.send(4, 150, rules);
    // The first two bytes, 1 and 2, read little-endian give 0x0201. That shows the rule block has
    // been stored.
    ASSERT_TRUE(settle([&] { return room->session().ruleBlock().tableName[0] == 0x0201; }));
    // The manager's order: the own user, a watcher, a player, players of
    // another table.
    seat(own, 5, 1);
    CClientUserItem* watcher = addUser(2003, u"观众");
    watch(watcher, 2, 5);
    seat(addUser(2002, u"对手"), 5, 0);
    // A blacklisted player shows as relation 2 in its user record; see the `relations` array
    // below.
    blacklist.ids.insert(2002);
    // The players and watcher of table 6 must not reach the window of table 5.
    seat(addUser(2004, u"别桌"), 6, 0);
    watch(addUser(2005, u"别桌观众"), 0, 6);

    ITableWindow* opened = room->tableWindows().openTable(5);
    RecordingWindow* w = window(5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(opened, w);
    // The head, then the nickname item {size, type, units and NUL}.
    const auto record = [](size_t units) { return "4/100 (" + std::to_string(47 + 4 + (units + 1) * 2) + ")"; };
    // Table 5 is titled 第6桌, one more than its id. Next come the rules, the 100-byte table info,
    // the three users (players before the watcher) and the empty end-of-users message.
    const Lines expected = {"title 第6桌 |ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
                            "rules",
                            "3/102 (100)",
                            record(3),
                            record(2),
                            record(2),
                            "3/104 (0)"};
    EXPECT_EQ(w->events(), expected);
    EXPECT_EQ(std::memcmp(&w->rules, rules.data(), rules.size()), 0);

    // The table information, field by field.
    Bytes name;
    // The server name goes in as 32 little-endian units, which is 64 bytes with no terminator. The
    // 8 zero bytes after it bring the record to 28 + 64 + 8 = 100 bytes.
    for (char16_t unit : serverName) name = name + le({{unit, 2}});
    // 0x11 and 0x00010041 are the values passed to `enterRoom` above, and they come back in this
    // record.
    const Bytes info = le({{5, 2},
                           {1, 2},
                           {kOwnUserId, 4},
                           {0x11, 4},
                           {0x55667788, 4},
                           {0xC3D4, 2},
                           {7, 2},
                           {3, 2},
                           {0, 2},
                           {0x00010041, 4}}) +
        name + Bytes(8, 0);
    // At least five messages are expected: the info, three users and the end of users.
    ASSERT_GE(w->messages.size(), 5u);
    EXPECT_EQ(hex(w->messages[0].body), hex(info));
    // Players in the manager's order, then the audience; relation first.
    const uint32_t ids[] = {kOwnUserId, 2002, 2003};
    const uint8_t relations[] = {0, 2, 0};
    for (int i = 0; i < 3; ++i) {
        // Index 1 + i skips the info message. In each user record, byte 0 is the relation and
        // bytes 1 to 4 are the user id.
        const Bytes& record = w->messages[size_t(1 + i)].body;
        uint32_t id = 0;
        std::memcpy(&id, record.data() + 1, 4);
        EXPECT_EQ(id, ids[i]);
        EXPECT_EQ(record[0], relations[i]);
    }

    // Shown in front, with its tab; the plaza's side controls go.
    EXPECT_EQ(room->tableWindows().getActiveTable(), w);
    EXPECT_EQ(w->getParent(), room);
    EXPECT_EQ(w->getLocalZOrder(), 4);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(room->tableWindows().getTableTabs().size(), 1u);
    EXPECT_EQ(room->tableWindows().getTableTabs()[0]->getTitleText(), "第6桌 ");
    // The tab of the window in front is disabled; the room tab behaves the same way in TheTabBar.
    EXPECT_FALSE(room->tableWindows().getTableTabs()[0]->isEnabled());
    EXPECT_EQ(host.calls.back(), "plaza ui hidden");

    // Opened again: only brought to front.
    const size_t fed = w->messages.size();
    EXPECT_EQ(room->tableWindows().openTable(5), w);
    EXPECT_EQ(w->messages.size(), fed);
    EXPECT_EQ(host.windows.size(), 1u);
}

TEST_F(TableWindows, NoWindowWithoutALoggedInPlayerOrAFactory)
{
    enterRoom(3, 40);
    // With no window factory, openTable returns null. A user id of 0 below stands for no logged-in
    // player.
    host.windowsAvailable = false;
    EXPECT_EQ(room->tableWindows().openTable(1), nullptr);
    EXPECT_TRUE(room->tableWindows().getTableWindows().empty());
    host.windowsAvailable = true;
    userInfo.user().userId = 0;
    EXPECT_EQ(room->tableWindows().openTable(1), nullptr);
    EXPECT_TRUE(host.windows.empty());
    // A hidden room shows itself for a new window.
    userInfo.user().userId = kOwnUserId;
    // Hiding the room first shows that opening a window makes the room visible again.
    room->show(false);
    ASSERT_NE(room->tableWindows().openTable(1), nullptr);
    EXPECT_TRUE(room->isVisible());
}

TEST_F(TableWindows, ServerTableMessagesReachEachWindowOnce)
{
    enterRoom(3, 40);
    seat(own, 5, 0);
    // Watched 2, 9, then the own table and 2 again (servers should not).
    watch(own, 0, 2);
    watch(own, 1, 9);
    watch(own, 2, 5);
    watch(own, 4, 2);
    watch(own, 3, 11); // no window: nothing
    for (uint16_t table : {9, 2, 7, 5}) room->tableWindows().openTable(table);
    host.windowLog.clear();

    const Bytes body = le({{5, 2}, {0x0A0B, 2}});
    server.send(200, 1, body);
    ASSERT_TRUE(settle([&] { return logOf("1/2").size() >= 3; }));
    // The message reaches the own table first, then the watched tables in slot order. Table 5 in
    // slot 2 and the second 2 are not repeated. The 8 bytes are the 4-byte body with class 200 and
    // sub 1 put in front (see the next check).
    EXPECT_EQ(logOf("1/2"), (Lines{"5: 1/2 (8)", "2: 1/2 (8)", "9: 1/2 (8)"}));
    EXPECT_EQ(hex(window(5)->messages.back().body), hex(le({{200, 2}, {1, 2}}) + body));

    // The longest body passes, one byte more is dropped, and so is
    // everything while the own user is unknown.
    host.windowLog.clear();
    // The first argument packs main 100 in the low 16 bits and a sub in the high 16 bits. Only the
    // body of exactly kMaxTableBody bytes produces log lines, one per window.
    const Bytes longest(room::kMaxTableBody, 0x5A);
    room->onMessage(100 | (3u << 16), longest.data(), uint16_t(longest.size()));
    const Bytes tooLong(room::kMaxTableBody + 1, 0x5A);
    room->onMessage(100 | (3u << 16), tooLong.data(), uint16_t(tooLong.size()));
    // The own user is restored at once, so later steps and teardown see the room as before.
    room->session().setOwnUserItem(nullptr);
    room->onMessage(100 | (4u << 16), body.data(), uint16_t(body.size()));
    room->session().setOwnUserItem(own);
    EXPECT_EQ(logOf("1/2"), (Lines{"5: 1/2 (65276)", "2: 1/2 (65276)", "9: 1/2 (65276)"}));
}

TEST_F(TableWindows, AWindowSendsOnlyTableMessagesAndKicks)
{
    enterRoom(3, 40);
    seat(own, 5, 0);
    seat(addUser(2002, u"对手"), 5, 1);
    RecordingWindow* w = dynamic_cast<RecordingWindow*>(room->tableWindows().openTable(5));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(room->isTableOpen(5));
    EXPECT_FALSE(room->isTableOpen(6));
    // The room as the window holds it: its two ways out.
    ITableRoom& live = *room;
    using Send = std::function<bool()>;
    // Each case sends for table 5. An empty Bytes becomes a null pointer with size 0, which counts
    // as a header-only message.
    const auto message = [&](uint16_t tableClass, uint16_t sub, Bytes data) -> Send {
        return [&live, w, tableClass, sub, data] {
            return live.sendTableMessage(
                w, TableOutMessage{tableClass, sub, 5, data.empty() ? nullptr : data.data(), data.size()});
        };
    };
    const auto kick = [&](uint32_t userId, uint16_t tableId) -> Send {
        return [&live, w, userId, tableId] { return live.askUserToLeave(w, userId, tableId); };
    };
    // Both framed as on the wire.
    const auto wire = [&](uint16_t main, uint16_t sub, Bytes body) -> Send {
        // Goes through the room's wire entry. There, main 1 sub 1 carries a class and sub at the
        // start of its body, and main 4 sub 105 carries a kick.
        return [this, w, main, sub, body] { return room->sendFromTable(w, main, sub, body.data(), body.size()); };
    };
    // The table-driven cases show the rules. Only classes 100 and 200 pass, with table id 5 put in
    // front of the data. A kick sends 3/10 with id and table, but nothing for a user who is not
    // there. Wire bodies need at least 4 header bytes, and a kick needs 8. Other wire mains return
    // true and send nothing.
    const struct {
        const char* name;
        Send send;
        bool result;
        Lines requests;
    } cases[] = {
        {"3 bytes said, none given",
         [&] {
             return live.sendTableMessage(w, TableOutMessage{100, 7, 5, nullptr, 3});
         },
         false,
         {}},
        {"a header only", message(100, 7, {}), true, {request(100, 7, le({{5, 2}}))}},
        {"a game message", message(200, 1, le({{0x0707, 2}})), true, {request(200, 1, le({{5, 2}, {0x0707, 2}}))}},
        {"a room command", message(3, 4, le({{5, 2}})), false, {}},
        {"a logon command, header only", message(1, 1, {}), false, {}},
        {"any other class", message(2, 2, Bytes{1, 2, 3}), false, {}},
        {"a kick", kick(2002, 5), true, {request(3, 10, le({{2002, 4}, {5, 2}}))}},
        {"a kick of a stranger", kick(9999, 5), true, {}},
        {"wire: 3 bytes", wire(1, 1, Bytes{100, 0, 7}), false, {}},
        {"wire: a header only", wire(1, 1, le({{100, 2}, {7, 2}})), true, {request(100, 7, {})}},
        {"wire: a game message",
         wire(1, 1, le({{200, 2}, {1, 2}, {5, 2}, {0x0707, 2}})),
         true,
         {request(200, 1, le({{5, 2}, {0x0707, 2}}))}},
        {"wire: a room command", wire(1, 1, le({{3, 2}, {4, 2}, {5, 2}})), false, {}},
        {"wire: a kick",
         wire(4, 105, le({{2002, 4}, {5, 2}, {0, 2}})),
         true,
         {request(3, 10, le({{2002, 4}, {5, 2}}))}},
        {"wire: a kick of 7 bytes", wire(4, 105, le({{2002, 4}, {5, 2}, {0, 1}})), false, {}},
        {"wire: anything else", wire(2, 2, Bytes{1, 2, 3}), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the requests added by this case are compared, so the cases can run in sequence.
        const size_t before = room->requests.size();
        EXPECT_EQ(c.send(), c.result);
        EXPECT_EQ(Lines(room->requests.begin() + long(before), room->requests.end()), c.requests);
    }
    // Through the window's own framing.
    EXPECT_TRUE(w->sendTableMessage(200, 2, le({{0x0303, 2}}).data(), 2));
    EXPECT_FALSE(w->sendTableMessage(3, 9, nullptr, 0));
    EXPECT_EQ(room->requests.back(), request(200, 2, le({{5, 2}, {0x0303, 2}})));
    // Checks that what the server received matches the room's recorded requests.
    expectWireMatchesRequests();
}

TEST_F(TableWindows, ClosingWindows)
{
    enterRoom(3, 40);
    seat(own, 5, 1);
    watch(own, 1, 2, 3);
    room->tableWindows().openTable(5);
    room->tableWindows().openTable(2);
    ASSERT_EQ(room->tableWindows().getActiveTable(), window(2));
    // 0xFFFF names no open window, so both windows stay.
    room->closeTable(0xFFFF);
    EXPECT_EQ(room->tableWindows().getTableWindows().size(), 2u);

    // A watched window: left with its chair; the own seat comes back.
    room->closeTable(2);
    EXPECT_EQ(room->requests, Lines{leaveTable(2, 3)});
    EXPECT_EQ(room->tableWindows().getActiveTable(), window(5));
    EXPECT_TRUE(window(5)->isVisible());
    EXPECT_EQ(room->tableWindows().getTableWindows().size(), 1u);
    EXPECT_EQ(room->tableWindows().getTableTabs().size(), 1u);
    EXPECT_EQ(host.calls.back(), "plaza ui hidden");
    // host.windows[1] is the table 2 window, the second one opened; closing it detaches it from
    // the room.
    EXPECT_EQ(host.windows[1]->getParent(), nullptr);

    // The last one: stood up, back in the hall.
    room->closeTable(5);
    EXPECT_EQ(room->requests, (Lines{leaveTable(2, 3), standUp(5, 1, 1)}));
    EXPECT_TRUE(room->tableWindows().getTableWindows().empty());
    EXPECT_TRUE(room->tableWindows().getTableTabs().empty());
    EXPECT_EQ(room->tableWindows().getActiveTable(), nullptr);
    EXPECT_FALSE(room->tableWindows().getRoomTab()->isEnabled());
    EXPECT_TRUE(room->tableListView().isTableListShown());
    EXPECT_EQ(host.calls.back(), "plaza ui shown");
    expectWireMatchesRequests();

    // Without the own user nothing happens.
    room->tableWindows().openTable(7);
    // Without the own user, closeTable does nothing, so the table 7 window stays.
    room->session().setOwnUserItem(nullptr);
    room->closeTable(7);
    EXPECT_EQ(room->tableWindows().getTableWindows().size(), 1u);
}

TEST_F(TableWindows, APairingRoomForgetsTheOtherPlayersSeatsOnClosing)
{
    // A room of kind 1 with no tables, in which closing goes back to the pairing area rather than
    // the table list.
    enterRoom(1, 0);
    seat(own, 3, 0);
    CClientUserItem* other = addUser(2002, u"对手", 3, 1, 2);
    watch(other, 0, 4);
    room->tableWindows().openTable(3);
    room->closeTable(3);
    // Closing clears the other player's seat and its watch slots locally, while the own record
    // keeps table 3 until the server answers.
    EXPECT_EQ(+other->UserData()->userStatus, 1);
    EXPECT_EQ(+other->UserData()->tableId, kInvalidTableId);
    EXPECT_EQ(+other->UserData()->watchedTables[0], kInvalidTableId);
    EXPECT_EQ(+own->UserData()->tableId, 3) << "the own record waits for the server";
    EXPECT_TRUE(room->pairingView().isPairingAreaShown());
    EXPECT_FALSE(room->tableListView().isTableListShown());
}

TEST_F(TableWindows, TheTabBar)
{
    // The room is placed in a shown scene so layout, hit tests, clicks and the screenshot work on
    // it.
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(room);
    engine->show(scene);
    enterRoom(3, 40);
    for (uint16_t table : {0, 1, 2}) {
        watch(own, table, table);
        room->tableWindows().openTable(table);
    }
    engine->step(2);
    const auto ys = [&] {
        std::vector<float> heights;
        for (cocos2d::ui::Button* tab : room->tableWindows().getTableTabs()) heights.push_back(tab->getPositionY());
        return heights;
    };
    const auto xs = [&] {
        std::vector<float> lefts{room->tableWindows().getRoomTab()->getPositionX()};
        for (cocos2d::ui::Button* tab : room->tableWindows().getTableTabs()) lefts.push_back(tab->getPositionX());
        return lefts;
    };
    // After layout the tabs sit 76 apart, counting down from y 640, with the room tab above them.
    EXPECT_EQ(ys(), (std::vector<float>{640, 564, 488})) << "76 apart after a layout";
    EXPECT_EQ(xs(), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, room->tableWindows().getTableTabs()[1], cocos2d::Vec2(20, 564 - 20)));
    engine->screenshot("room_table_tabs");

    // Hiding moves every tab, the room tab included, to x -100. Sliding back in spaces the tabs 80
    // apart instead of 76.
    room->setTableTabsShown(false);
    EXPECT_EQ(xs(), (std::vector<float>{-100, -100, -100, -100}));
    room->setTableTabsShown(true);
    EXPECT_EQ(ys(), (std::vector<float>{640, 560, 480})) << "80 apart after sliding in";
    EXPECT_EQ(room->tableWindows().getRoomTab()->getPosition(), cocos2d::Vec2(0, 720));

    // A side panel slides the bar away.
    room->showSidePanel(1);
    // Side panel 1 hides the bar at once. Panel 0 brings it back after the 15 frames of the slide.
    EXPECT_EQ(xs(), (std::vector<float>{-100, -100, -100, -100}));
    engine->step(15);
    room->showSidePanel(0);
    engine->step(15);
    EXPECT_EQ(xs(), (std::vector<float>{0, 0, 0, 0}));

    // A tab brings its window to front; the room tab shows the hall.
    cocos2d::ui::Button* first = room->tableWindows().getTableTabs()[0];
    // The centre of the first tab in world space is clicked, so the test goes through the engine's
    // touch path.
    const cocos2d::Vec2 at = first->convertToWorldSpace(
        cocos2d::Vec2(first->getContentSize().width / 2, first->getContentSize().height / 2));
    EXPECT_EQ(at, cocos2d::Vec2(20, 620));
    engine->click(at);
    engine->step(2);
    EXPECT_EQ(room->tableWindows().getActiveTable(), window(0));
    EXPECT_FALSE(room->tableWindows().getTableTabs()[0]->isEnabled());
    EXPECT_TRUE(room->tableWindows().getRoomTab()->isEnabled());
    // The room tab hides every window and shows the hall; the room tab itself is then disabled.
    room->tableWindows().onRoomTabPressed();
    EXPECT_EQ(room->tableWindows().getActiveTable(), nullptr);
    EXPECT_FALSE(window(0)->isVisible());
    EXPECT_FALSE(room->tableWindows().getRoomTab()->isEnabled());
    EXPECT_EQ(host.calls.back(), "plaza ui shown");
    // The count is 8: 3 from the openings, 2 from the click and 3 from the room tab.
    EXPECT_EQ(logOf("hideSlidePanels").size(), 3u + 2u + 3u)
        << "the hidden windows at each opening and tab, and all at the room tab";
    // Detaches the room from the scene this test made.
    room->removeFromParent();
}

TEST_F(TableWindows, RightsReachTheWatchedWindowsOnly)
{
    enterRoom(3, 40);
    seat(own, 3, 0);
    watch(own, 0, 5);
    watch(own, 1, 8);
    for (uint16_t table : {3, 5, 8}) room->tableWindows().openTable(table);
    host.windowLog.clear();
    // The rights update goes out as 3/107 with the 4-byte value only to the watched tables 5 and
    // 8. Table 3, the own seat, gets nothing.
    server.send(2, 105, le({{0x42, 4}}));
    ASSERT_TRUE(settle([&] { return logOf("3/107").size() >= 2; }));
    EXPECT_EQ(logOf("3/107"), (Lines{"5: 3/107 (4)", "8: 3/107 (4)"}));
    EXPECT_EQ(hex(window(8)->messages.back().body), "42000000");
}

TEST_F(TableWindows, LeavingTheRoomStandsUpAndLeavesEveryTable)
{
    enterRoom(3, 40);
    seat(own, 4, 1);
    watch(own, 0, 1, 1);
    watch(own, 1, 2, 1);
    for (uint16_t table : {4, 1, 2}) room->tableWindows().openTable(table);
    room->leaveRoom();
    // Leaving stands up from the own seat first, then leaves each watched table in slot order.
    // Every window is closed and detached.
    EXPECT_EQ(room->requests, (Lines{standUp(4, 1, 1), leaveTable(1, 0), leaveTable(2, 0)}));
    EXPECT_TRUE(room->tableWindows().getTableWindows().empty());
    for (RecordingWindow* w : host.windows) EXPECT_EQ(w->getParent(), nullptr);
    expectWireMatchesRequests();
}

TEST_F(TableWindows, VoiceNotifications)
{
    enterRoom(3, 40);
    seat(own, 5, 1);
    RecordingWindow* w = dynamic_cast<RecordingWindow*>(room->tableWindows().openTable(5));
    ASSERT_NE(w, nullptr);
    // Roles 1, 2 and 3 are listener, guest and anchor; role 7 is encoded as a listener. Joined and
    // role changes sent for table 8, which has no window, send nothing, and a role change to
    // anchor sends nothing.
    const struct {
        const char* name;
        std::function<void()> call;
        Bytes data; // empty: nothing sent
    } cases[] = {
        {"joined as listener", [&] { room->notifyVoiceJoined(5, 1, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {0xFFFF, 2}, {1, 1}, {0, 1}, {0xFFFF, 2}})},
        {"joined as guest", [&] { room->notifyVoiceJoined(5, 2, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {0xFFFF, 2}, {2, 1}, {9, 1}, {3, 2}})},
        {"joined as anchor", [&] { room->notifyVoiceJoined(5, 3, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {1, 2}, {3, 1}, {9, 1}, {0xFFFF, 2}})},
        {"joined with an unknown role", [&] { room->notifyVoiceJoined(5, 7, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {0xFFFF, 2}, {1, 1}, {0, 1}, {0xFFFF, 2}})},
        {"role listener", [&] { room->notifyVoiceRoleChanged(5, 1, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {1, 1}, {0xFFFF, 2}, {0, 1}})},
        {"role guest", [&] { room->notifyVoiceRoleChanged(5, 2, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {2, 1}, {3, 2}, {9, 1}})},
        {"role anchor", [&] { room->notifyVoiceRoleChanged(5, 3, 9, 3); }, {}},
        {"quit as anchor", [&] { room->notifyVoiceQuit(5, 3, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {1, 2}, {3, 1}, {9, 1}})},
        {"quit as guest", [&] { room->notifyVoiceQuit(5, 2, 9, 3); },
         le({{5, 2}, {kOwnUserId, 4}, {0xFFFF, 2}, {2, 1}, {9, 1}})},
        {"joined without a window", [&] { room->notifyVoiceJoined(8, 2, 9, 3); }, {}},
        {"role without a window", [&] { room->notifyVoiceRoleChanged(8, 2, 9, 3); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = w->sent.size();
        c.call();
        // An empty expected body means the window's sent list must not grow.
        if (c.data.empty()) {
            EXPECT_EQ(w->sent.size(), before);
            continue;
        }
        ASSERT_EQ(w->sent.size(), before + 1);
        EXPECT_EQ(hex(w->sent.back().body), hex(c.data));
        EXPECT_EQ(w->sent.back().main, 100);
    }
    // With no window the room says it itself, framed as a window would.
    const size_t before = room->requests.size();
    // With no window for table 8, the room sends 100/131 itself. Table 8 appears twice, once from
    // the framing and once in the body, as a window would send it.
    room->notifyVoiceQuit(8, 1, 9, 3);
    EXPECT_EQ(room->requests.back(),
              request(100, 131, le({{8, 2}, {8, 2}, {kOwnUserId, 4}, {0xFFFF, 2}, {1, 1}, {0, 1}})));
    EXPECT_EQ(room->requests.size(), before + 1);
    // There are 8 sent messages, one for each case above with a body.
    EXPECT_EQ(w->sent.size(), 8u);
    expectWireMatchesRequests();

    // The table's voice seats reach its window.
    Bytes seats = le({{5, 2}});
    // Message 4/160 is the table id followed by 41 seat bytes; the window receives only the 41
    // bytes.
    for (uint8_t i = 0; i < 41; ++i) seats.push_back(i);
    server.send(4, 160, seats);
    ASSERT_TRUE(settle([&] { return !w->voice.empty(); }));
    EXPECT_EQ(hex(w->voice), hex(Bytes(seats.begin() + 2, seats.end())));
}

} // namespace
} // namespace seatingtest
