// Seats and watched tables end to end: the real room, logged on to the
// loopback game server over the client's own network thread, opens real
// table windows (its host's factory makes them as the main scene does),
// feeds them, carries what they send and closes them when the server moves
// the player or a window refuses a table message. The tests read as the
// server's transcript, top to bottom.

#include "tests/online-play/OnlineTableFixture.h"

#include "common/CClientUserItem.h"
#include "common/ITableRoom.h"
#include "engine/2d/Label.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "tests/server/TableBehaviours.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using onlinetable::Lines;
using onlinetable::userEntered;

constexpr uint32_t kPlayerId = 1001;

class OnlineSeating : public onlinetable::OnlineTableTest {
protected:
    OnlineSeating() : OnlineTableTest("qp-online-seating") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            prepare(kPlayerId,
                    {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_text_bg1.png", "scale9_bg3.png",
                     "popup_menu_bg.png", "std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png",
                     "std_button_no_selected.png", "room_tag_normal.png", "room_tag_checked.png"}));
        TableBehaviours::seatClient(server, kPlayerId);
        TableBehaviours::acceptGameOption(server);
        ASSERT_NO_FATAL_FAILURE(createRoom(false));
    }

    // Logged on to a room of ten two-chair tables, the player standing in
    // it; the transcript starts after his arrival.
    void enterRoom()
    {
        ASSERT_NO_FATAL_FAILURE(logOn(u"新手一区"));
        server.send(3, 100, userEntered(kPlayerId, u"我自己"));
        ASSERT_TRUE(settle([&] { return room->getOwnUserItem() != nullptr; }));
        startTranscript();
    }

    // What the client sent from that line of the transcript on: the server's
    // answers may come between its messages or after both.
    Lines sentFrom(size_t line) const
    {
        Lines sent;
        const Lines all = transcript();
        for (size_t i = line; i < all.size(); ++i)
            if (all[i].rfind("C>S", 0) == 0) sent.push_back(all[i]);
        return sent;
    }
    const tagUserData& player() const { return *room->getOwnUserItem()->UserData(); }
    bool watching(uint16_t table) const
    {
        for (uint16_t watched : player().watchedTables)
            if (watched == table) return true;
        return false;
    }

    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (cocos2d::Node* child : room->getChildren())
            if (auto* toast = dynamic_cast<QuickMessageLayer*>(child)) texts.push_back(toast->getLabel()->getString());
        return texts;
    }

    static Bytes gameOption(uint16_t table) { return onlinetable::le({{table, 2}, {1, 1}, {0x01002B00, 4}, {0, 4}}); }
};

// The seat and one watched table: each window announces itself once and
// the server answers with its game status and rules.
const Lines kSeatedAndWatching = {
    "C>S 3/4 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)",
    "C>S 3/2 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)",
};

TEST_F(OnlineSeating, ASeatOpensAWindowThreeWatchedTablesAreTheMostAndStandingUpClosesIt)
{
    enterRoom();
    server.send(3, 100, userEntered(2002, u"对手", 0, 1, 2));
    ASSERT_TRUE(settle([&] { return room->getUserManager().FindUserById(2002) != nullptr; }));
    // Sit at table 0, chair 0: the server seats the player (status 2) and
    // the window opens, fed the table information, its users and the end of
    // them, and announces itself once.
    sitAndWait(0, 0);
    TableLayer* seat = window(0);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->windowNode()->getParent(), room);
    EXPECT_EQ(room->tableWindows().getActiveTable(), seat);
    const TableModel& model = seat->model();
    EXPECT_EQ(model.title(), u"第1桌 ");
    EXPECT_EQ(+model.tableInfo().ownTableId, 0);
    EXPECT_EQ(+model.tableInfo().ownChairId, 0);
    EXPECT_EQ(+model.tableInfo().ownUserId, kPlayerId);
    ASSERT_NE(model.ownUser(), nullptr);
    EXPECT_EQ(model.ownUser()->Nickname(), u"我自己");
    IClientUserItem* opponent = seat->model().userManager().ChairUser(1);
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->Nickname(), u"对手");
    EXPECT_TRUE(model.gameOptionSent());
    EXPECT_FALSE(seat->isLookerOn());
    EXPECT_EQ(seat->getMyChairId(), 0);

    // Watch three tables; a fourth is refused before anything goes out.
    for (uint16_t table : {1, 2, 3}) watchAndWait(table);
    EXPECT_EQ(windowCount(), 4u);
    for (uint16_t table : {1, 2, 3}) {
        SCOPED_TRACE(table);
        ASSERT_NE(window(table), nullptr);
        EXPECT_TRUE(window(table)->isLookerOn());
        ASSERT_NE(window(table)->model().ownUser(), nullptr);
        EXPECT_TRUE(window(table)->model().gameOptionSent());
    }
    EXPECT_FALSE(room->lookOnTable(4, 0));
    EXPECT_EQ(toasts(), (Lines{"您旁观的对局太多了，请关闭部分后再次尝试！"}));
    EXPECT_EQ(room->tableWindows().findTable(4), nullptr);

    // Stand up, as the window asks its room: the server stands the player
    // (status 1) and the seat's window closes; the watched ones stay.
    ASSERT_NE(model.room(), nullptr);
    ASSERT_TRUE(model.room()->standUp(0, 0));
    ASSERT_TRUE(settle([&] { return room->tableWindows().findTable(0) == nullptr; }));
    EXPECT_EQ(seat->getParent(), nullptr);
    EXPECT_EQ(windowCount(), 3u);
    EXPECT_EQ(room->tableWindows().getTableTabs().size(), 3u);

    Lines expected = {"S>C 3/100 (56)", "C>S 3/4 (71)",    "S>C 3/104 (35)",
                      "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)"};
    for (int table = 1; table <= 3; ++table)
        expected.insert(expected.end(),
                        {"C>S 3/2 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)"});
    expected.insert(expected.end(), {"C>S 3/5 (5)", "S>C 3/104 (35)"});
    ASSERT_TRUE(transcriptReaches(expected.size()));
    EXPECT_EQ(transcript(), expected);

    // Each window announced itself once with {table id, 1, 0x01002B00, 0};
    // the stand-up is the window's own {table, chair, 0}.
    const auto options = server.received(100, 1);
    ASSERT_EQ(options.size(), 4u);
    for (uint16_t table = 0; table < 4; ++table) EXPECT_EQ(options[table].payload, gameOption(table));
    ASSERT_EQ(server.received(3, 5).size(), 1u);
    EXPECT_EQ(server.received(3, 5)[0].payload, (Bytes{0, 0, 0, 0, 0}));
    EXPECT_EQ(+player().tableId, 0xFFFF);
}

TEST_F(OnlineSeating, AMessageOutsideTheCatalogueClosesBothWindowsAndLeavesBothTables)
{
    enterRoom();
    sitAndWait(0, 1);
    watchAndWait(3);
    ASSERT_TRUE(transcriptReaches(kSeatedAndWatching.size()));
    EXPECT_EQ(transcript(), kSeatedAndWatching);
    EXPECT_EQ(server.received(100, 1)[0].payload, gameOption(0));
    EXPECT_EQ(server.received(100, 1)[1].payload, gameOption(3));

    // Game 200/150 is in no catalogue: both windows refuse it and close,
    // standing up from the seat and leaving the watched table; the server's
    // answers then close nothing more.
    server.send(200, 150, TableBehaviours::tablePayload(0, 22));
    ASSERT_TRUE(settle([&] { return windowCount() == 0 && player().tableId == 0xFFFF && !watching(3); }));
    const Lines lines = transcript();
    ASSERT_EQ(lines.size(), kSeatedAndWatching.size() + 5);
    EXPECT_EQ(lines[kSeatedAndWatching.size()], "S>C 200/150 (22)");
    EXPECT_EQ(sentFrom(kSeatedAndWatching.size()), (Lines{"C>S 3/5 (5)", "C>S 3/3 (4)"}));
    EXPECT_EQ(server.received(3, 5)[0].payload, (Bytes{0, 0, 1, 0, 1}));
    EXPECT_EQ(server.received(3, 3)[0].payload, (Bytes{3, 0, 0, 0}));
    EXPECT_TRUE(host.windows.size() == 2 && !host.windows[0]->getParent() && !host.windows[1]->getParent());
    // Back in the hall, with the plaza's side controls.
    EXPECT_TRUE(room->tableWindows().getTableTabs().empty());
    EXPECT_EQ(room->tableWindows().getActiveTable(), nullptr);
    EXPECT_TRUE(host.plazaUiShown);
}

TEST_F(OnlineSeating, AMisfitClosesTheWindowsItNames)
{
    enterRoom();
    // A move one byte short for table 0: the size comes before the table,
    // so both windows close.
    sitAndWait(0, 1);
    watchAndWait(3);
    size_t from = transcript().size();
    server.send(200, 101, TableBehaviours::misfit(200, 101, 0, -1));
    ASSERT_TRUE(settle([&] { return windowCount() == 0 && player().tableId == 0xFFFF && !watching(3); }));
    ASSERT_EQ(transcript().size(), from + 5);
    EXPECT_EQ(transcript()[from], "S>C 200/101 (21)");
    EXPECT_EQ(sentFrom(from), (Lines{"C>S 3/5 (5)", "C>S 3/3 (4)"}));

    // Seated and watching again, a chat line of table 3 with a wrong size
    // (17 + 2 * 3 units is 23, not 24): table 0's window looks at the table
    // first and keeps it; table 3's window alone closes.
    sitAndWait(0, 1);
    watchAndWait(3);
    Bytes chat = TableBehaviours::tablePayload(3, 24);
    chat[3] = 3;
    from = transcript().size();
    server.send(100, 10, chat);
    ASSERT_TRUE(settle([&] { return windowCount() == 1 && !watching(3); }));
    // A message after it shows the seat's window still takes its table's.
    server.send(100, 100, TableBehaviours::gameStatus(0, 4, 0));
    ASSERT_TRUE(settle([&] { return window(0) && !window(0)->model().lookOnAllowed(); }));
    const Lines lines = transcript();
    EXPECT_EQ(Lines(lines.begin() + long(from), lines.end()),
              (Lines{"S>C 100/10 (24)", "C>S 3/3 (4)", "S>C 3/104 (35)", "S>C 100/100 (4)"}));
    EXPECT_EQ(+player().tableId, 0);
    ASSERT_NE(window(0), nullptr);
    EXPECT_FALSE(window(0)->isLookerOn());
}

} // namespace
