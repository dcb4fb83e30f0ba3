// Seating and watching against the loopback game server: the check order of
// watching, sitting, standing up, the table password, quick join and the
// table-list clicks as tables of cases, the server's refusal of a seat and
// game invitations. Every request the room sends is checked byte for byte
// on the server's side.

#include "screens/room/SeatingRules.h"
#include "tests/screens-room/SeatingFixture.h"

#include <gtest/gtest.h>

namespace seatingtest {
namespace {

// These strings are compared exactly with toasts() and popups(). kEnterPassword carries "edit:"
// because popups() reports text entries that way.
const std::string kTooManyWindows = "您旁观的对局太多了，请关闭部分后再次尝试！";
const std::string kTooManyWatched = "您旁观了太多的游戏，请先退出一些！";
const std::string kNoWatchRight = "抱歉，您暂时没有旁观游戏的权限！";
const std::string kEnterPassword = "edit:该桌已设置进入密码，请输入密码。";
const std::string kMatchOnly = "此桌为比赛专用！";
const std::string kPlaying = "您正在游戏中，暂时不能离开，请先结束当前游戏！";
const std::string kNoSitRight = "抱歉，您暂时没有加入游戏的权限！";
const std::string kNoFreeTable = "抱歉，暂无可加入的游戏桌，请稍后再试！";

// One check of a table: the setup, the call, and what the player sees and
// the server gets.
struct CheckCase {
    // The three lists are exact and ordered. They cover only what appears during call, since
    // runCases clears toasts and popups and marks the request count after setup.
    const char* name;
    std::function<void()> setup;
    std::function<bool()> call;
    bool result;
    Lines toasts;
    Lines popups;
    Lines requests;
};

class Seating : public SeatingTest {
protected:
    // Back to a player in the room, sitting and watching nowhere, with all
    // rights, before an idle room of unlocked tables.
    void reset()
    {
        // reset starts by closing every window and clearing any pending seat. The onMessage call
        // sends the same message setRights sends, with rights 0.
        room->tableWindows().closeTableWindows(false);
        room->seatingView().clearPendingSeat();
        room->onMessage(2 | (105u << 16), le({{0, 4}}).data(), 4);
        tagUserData& user = *own->UserData();
        user.userStatus = 1;
        user.tableId = kInvalidTableId;
        user.chairId = kInvalidChairId;
        user.privilegeRank = 0;
        // Five watch slots; the chair slots are also set to kInvalidTableId.
        for (int i = 0; i < 5; ++i) user.watchedTables[i] = user.watchedChairs[i] = kInvalidTableId;
        GameListModel& list = room->session().tables();
        for (uint16_t table = 0; table < list.tableCount(); ++table) {
            // Status 4 is the state the cases treat as idle. Only chairs 0 to 3 of each table are
            // emptied.
            state(table).status = 4;
            state(table).locked = 0;
            for (uint16_t chair = 0; chair < 4; ++chair) list.setChairUser(table, chair, nullptr);
        }
        blacklist.ids.clear();
        clearToasts();
        host.clearPopups();
    }

    void runCases(const std::vector<CheckCase>& cases)
    {
        // Toasts and popups are cleared again after setup, and before is taken after it, so a
        // setup that itself watches or sits does not count against the case. The final wire check
        // still includes the setup's requests.
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(c.name);
            reset();
            if (c.setup) c.setup();
            const size_t before = room->requests.size();
            clearToasts();
            host.clearPopups();
            EXPECT_EQ(c.call(), c.result);
            EXPECT_EQ(toasts(), c.toasts);
            EXPECT_EQ(popups(), c.popups);
            // The iterator offset is converted to a signed type.
            EXPECT_EQ(Lines(room->requests.begin() + long(before), room->requests.end()), c.requests);
        }
        expectWireMatchesRequests();
    }

    void watchSlots(std::initializer_list<uint16_t> tables)
    {
        // Fills slots from 0 in the order given, each with chair 0.
        int slot = 0;
        for (uint16_t table : tables) {
            own->UserData()->watchedTables[slot] = table;
            own->UserData()->watchedChairs[slot++] = 0;
        }
    }
    // Rights are a bit set: the cases use bit 0 (value 1) and bit 1 (value 2).
    void setRights(uint32_t rights) { room->onMessage(2 | (105u << 16), le({{rights, 4}}).data(), 4); }
};

TEST_F(Seating, OutsideTheRoomNothingIsAsked)
{
    // Without enterRoom the room never reaches the in-room stage. Each call is refused without a
    // toast, and quickJoin sends nothing.
    own = addUser(kOwnUserId, u"我自己");
    EXPECT_FALSE(room->lookOnTable(1, 0));
    EXPECT_FALSE(room->seatingView().sitDown(1, 0, true));
    EXPECT_FALSE(room->standUp(1, 0));
    room->seatingView().quickJoin(127);
    EXPECT_TRUE(room->requests.empty());
    EXPECT_TRUE(toasts().empty());
}

// A kind-3 room of 40 tables: tables 8 to 39 are match-only.
TEST_F(Seating, WatchingChecksInOrder)
{
    // The cases follow the room's check order. An own seat or a watched table opens its window
    // without a request, and a repeated pending watch is refused silently. The window limit is hit
    // before the watched-slot limit, and bit 1 of rights blocks watching while bit 0 does not. A
    // locked table prompts unless the privilege rank is 3; rank 2 still gets the prompt. Table 40
    // of a 40-table room and 0xFFFF are refused silently.
    enterRoom(3, 40);
    const std::vector<CheckCase> cases = {
        {"the own seat opens its window",
         [&] { seat(own, 5, 1); },
         [&] { return room->lookOnTable(5, 0); },
         true,
         {},
         {},
         {}},
        {"a watched table opens its window",
         [&] { watchSlots({7}); },
         [&] { return room->lookOnTable(7, 0); },
         true,
         {},
         {},
         {}},
        {"the same table and chair pending",
         [&] { room->lookOnTable(4, 1); },
         [&] { return room->lookOnTable(4, 1); },
         false,
         {},
         {},
         {}},
        {"a fourth window",
         [&] {
             watchSlots({1, 2, 3});
             // Three windows are already open, so a watch that would open a fourth is refused.
             for (uint16_t t : {1, 2, 3}) room->tableWindows().openTable(t);
         },
         [&] { return room->lookOnTable(6, 0); },
         false,
         {kTooManyWindows},
         {},
         {}},
        {"five watched slots, fewer windows",
         [&] {
             watchSlots({1, 2, 3, 4, 5});
         },
         [&] { return room->lookOnTable(6, 0); },
         false,
         {kTooManyWatched},
         {},
         {}},
        {"rights bit 1",
         [&] { setRights(2); },
         [&] { return room->lookOnTable(6, 0); },
         false,
         {kNoWatchRight},
         {},
         {}},
        {"rights bit 0 does not stop watching",
         [&] { setRights(1); },
         [&] { return room->lookOnTable(6, 0); },
         true,
         {},
         {},
         {lookOn(6, 0)}},
        {"a locked table asks for the password",
         [&] { state(6).locked = 1; },
         [&] { return room->lookOnTable(6, 0); },
         true,
         {},
         {kEnterPassword},
         {}},
        {"an administrator of level 3 is not asked",
         [&] {
             state(6).locked = 1;
             own->UserData()->privilegeRank = 3;
         },
         [&] { return room->lookOnTable(6, 0); },
         true,
         {},
         {},
         {lookOn(6, 0)}},
        {"level 2 is asked",
         [&] {
             state(6).locked = 1;
             own->UserData()->privilegeRank = 2;
         },
         [&] { return room->lookOnTable(6, 0); },
         true,
         {},
         {kEnterPassword},
         {}},
        {"a table the room does not have", nullptr, [&] { return room->lookOnTable(40, 0); }, false, {}, {}, {}},
        {"no table", nullptr, [&] { return room->lookOnTable(0xFFFF, 0); }, false, {}, {}, {}},
        {"a plain watch", nullptr, [&] { return room->lookOnTable(6, 1); }, true, {}, {}, {lookOn(6, 1)}},
    };
    runCases(cases);
    // The last case's watch is left pending, since runCases does not reset after its final case.
    EXPECT_EQ(room->session().seating().pendingTable(), 6);
    EXPECT_EQ(room->session().seating().pendingChair(), 1);
}

TEST_F(Seating, APasswordEnteredGoesWithTheRequest)
{
    enterRoom(3, 40);
    // Clears the pending seat and the popups between steps, so each new prompt is popup 0 and no
    // earlier seat blocks the next call.
    const auto fresh = [&] {
        room->seatingView().clearPendingSeat();
        host.clearPopups();
    };
    state(6).locked = 1;
    ASSERT_TRUE(room->lookOnTable(6, 0));
    EXPECT_TRUE(room->requests.empty()) << "nothing before the password";
    // A password with non-ASCII units goes into the field as UTF-16 units.
    answer(0, PopupLayer::kResultOk, "秘密pw");
    fresh();
    state(2).locked = 1;
    ASSERT_TRUE(room->seatingView().sitDown(2, 1, true));
    answer(0, PopupLayer::kResultOk, "abc");
    // Cancelled, or answered once the room is hidden: nothing goes out.
    fresh();
    state(3).locked = 1;
    ASSERT_TRUE(room->seatingView().sitDown(3, 1, true));
    answer(0, PopupLayer::kResultCancel, "xyz");
    fresh();
    ASSERT_TRUE(room->lookOnTable(3, 0));
    // The prompt is answered only after the room is hidden.
    room->show(false);
    answer(0, PopupLayer::kResultOk, "late");
    // Only the two prompts answered with OK while the room was shown produce requests. sitDown(…,
    // true) sends chosen byte 1.
    EXPECT_EQ(room->requests, (Lines{lookOn(6, 0, u"秘密pw"), sitDown(2, 1, 1, u"abc")}));
    expectWireMatchesRequests();
}

TEST_F(Seating, SittingChecksInOrder)
{
    enterRoom(3, 40);
    CClientUserItem* black = addUser(2002, u"黑名单");
    CClientUserItem* other = addUser(2003, u"路人");
    // In these cases a pending seat blocks a new one if either the table or the chair number
    // matches. A match-only table and a playing user each get a toast, and bit 0 of rights blocks
    // sitting. A blacklisted neighbour gets a popup unless the privilege rank is at least 1, and a
    // locked table prompts only when the player chose the seat.
    const std::vector<CheckCase> cases = {
        {"the same table pending",
         [&] { room->seatingView().sitDown(3, 0, true); },
         [&] { return room->seatingView().sitDown(3, 1, true); },
         false,
         {},
         {},
         {}},
        {"the same chair number pending at another table",
         [&] { room->seatingView().sitDown(3, 0, true); },
         [&] { return room->seatingView().sitDown(6, 0, true); },
         false,
         {},
         {},
         {}},
        {"a match-only table",
         nullptr,
         [&] { return room->seatingView().sitDown(39, 0, true); },
         false,
         {kMatchOnly},
         {},
         {}},
        {"playing",
         [&] { own->UserData()->userStatus = 4; },
         [&] { return room->seatingView().sitDown(6, 0, true); },
         false,
         {kPlaying},
         {},
         {}},
        {"rights bit 0",
         [&] { setRights(1); },
         [&] { return room->seatingView().sitDown(6, 0, true); },
         false,
         {kNoSitRight},
         {},
         {}},
        {"already seated there",
         [&] { seat(own, 6, 0); },
         [&] { return room->seatingView().sitDown(6, 1, true); },
         false,
         {},
         {},
         {}},
        {"the table plays",
         [&] { state(6).status = 1; },
         [&] { return room->seatingView().sitDown(6, 1, true); },
         false,
         {},
         {"消息|此游戏桌已经开始游戏了，暂时不能加入！"},
         {}},
        {"a blacklisted player sits there",
         [&] {
             seat(black, 6, 0);
             blacklist.ids.insert(2002);
         },
         [&] { return room->seatingView().sitDown(6, 1, true); },
         false,
         {},
         {"消息|此桌有您黑名单中的玩家[ 黑名单 ]就坐！"},
         {}},
        {"an administrator sits beside him",
         [&] {
             seat(black, 6, 0);
             blacklist.ids.insert(2002);
             own->UserData()->privilegeRank = 1;
         },
         [&] { return room->seatingView().sitDown(6, 1, true); },
         true,
         {},
         {},
         {sitDown(6, 1, 1)}},
        {"another player sits there",
         [&] { seat(other, 6, 0); },
         [&] { return room->seatingView().sitDown(6, 1, true); },
         true,
         {},
         {},
         {sitDown(6, 1, 1)}},
        {"a locked table chosen by the player asks",
         [&] { state(6).locked = 1; },
         [&] { return room->seatingView().sitDown(6, 1, true); },
         true,
         {},
         {kEnterPassword},
         {}},
        {"a locked table chosen for him does not",
         [&] { state(6).locked = 1; },
         [&] { return room->seatingView().sitDown(6, 1, false); },
         true,
         {},
         {},
         {sitDown(6, 1, 0)}},
        {"a plain seat",
         nullptr,
         [&] { return room->seatingView().sitDown(5, 1, true); },
         true,
         {},
         {},
         {sitDown(5, 1, 1)}},
    };
    // The last case, a plain seat at 5/1, leaves the player shown on that chair.
    runCases(cases);
    // The list shows the player on the chair he asked for; a request for
    // another table and chair number moves him there.
    EXPECT_EQ(room->session().tables().getChairUser(5, 1), own);
    // Both the table and the chair number differ from the pending 5/1, so this request is allowed
    // and moves him.
    ASSERT_TRUE(room->seatingView().sitDown(4, 0, true));
    EXPECT_EQ(room->session().tables().getChairUser(5, 1), nullptr);
    EXPECT_EQ(room->session().tables().getChairUser(4, 0), own);
}

TEST_F(Seating, StandingUpAndTheTablePassword)
{
    enterRoom(3, 40);
    // Modes 3 and 5 skip the table password prompt; mode 1 gets it.
    state(2).mode = 3;
    state(4).mode = 5;
    state(6).mode = 1;
    // standUp sends byRoom 0, and a seat still pending is refused silently. A playing user gets a
    // message box here, not a toast as when sitting.
    const std::vector<CheckCase> cases = {
        {"stand up", [&] { seat(own, 6, 1); }, [&] { return room->standUp(6, 1); }, true, {}, {}, {standUp(6, 1, 0)}},
        {"the seat still pending",
         [&] { room->seatingView().sitDown(6, 1, true); },
         [&] { return room->standUp(6, 1); },
         false,
         {},
         {},
         {}},
        {"playing",
         [&] {
             seat(own, 6, 1);
             own->UserData()->userStatus = 4;
         },
         [&] { return room->standUp(6, 1); },
         false,
         {},
         {"消息|" + kPlaying},
         {}},
        {"mode 3 takes no password", nullptr, [&] { return room->promptTablePassword(2); }, true, {}, {}, {}},
        {"mode 5 takes no password", nullptr, [&] { return room->promptTablePassword(4); }, true, {}, {}, {}},
        {"no such table", nullptr, [&] { return room->promptTablePassword(400); }, false, {}, {}, {}},
        {"other modes ask", nullptr, [&] { return room->promptTablePassword(6); }, true, {}, {"edit:设定本桌密码"}, {}},
    };
    runCases(cases);
    EXPECT_EQ(room->session().seating().pendingTable(), room::kNoSeat) << "standing up clears the pending seat";

    room->requests.clear();
    ASSERT_TRUE(room->promptTablePassword(6));
    // A non-empty password sends a final byte of 1; the empty one sent next sends 0.
    answer(0, PopupLayer::kResultOk, "lock");
    ASSERT_TRUE(room->promptTablePassword(6));
    answer(1, PopupLayer::kResultOk, "");
    const Bytes lock = le({{6, 2}}) + passwordField(u"lock");
    const Bytes open = le({{6, 2}}) + passwordField(u"");
    EXPECT_EQ(room->requests, (Lines{request(3, 11, lock + Bytes{1}), request(3, 11, open + Bytes{0})}));
    ASSERT_TRUE(server.waitForMessage(3, 11, 2));
    // 2 bytes of table, 66 of password and 1 flag byte make 69.
    EXPECT_EQ(server.received(3, 11)[0].payload.size(), 69u);
}

// Quick join in a kind-5 room of 8 tables (none match-only).
TEST_F(Seating, QuickJoinSearchesPartlyTakenTablesFirstAndWraps)
{
    enterRoom(5, 8);
    CClientUserItem* a = addUser(2002, u"甲");
    CClientUserItem* b = addUser(2003, u"乙");
    CClientUserItem* c = addUser(2004, u"丙");
    // quickJoin returns nothing, so the call always reports true and the checks rest on the toasts
    // and requests.
    const auto join = [&] {
        room->seatingView().quickJoin(127);
        return true;
    };
    // A partly taken table wins over an empty one, and the seat taken is its first free chair.
    // Locked tables and tables with status 1, 2 or 3 are skipped. With no free table a toast is
    // shown, a pending watch blocks the search silently, and a playing user gets a toast.
    const std::vector<CheckCase> cases = {
        {"a partly taken table before an empty one", [&] { seat(a, 3, 0); }, join, true, {}, {}, {sitDown(3, 1, 1)}},
        {"a locked partly taken table is passed over",
         [&] {
             seat(a, 3, 0);
             state(3).locked = 1;
         },
         join,
         true,
         {},
         {},
         {sitDown(0, 0, 1)}},
        {"tables playing, analysing or over are passed over",
         [&] {
             seat(a, 1, 0);
             seat(b, 2, 0);
             seat(c, 3, 0);
             state(1).status = 1;
             state(2).status = 2;
             state(3).status = 3;
         },
         join,
         true,
         {},
         {},
         {sitDown(0, 0, 1)}},
        {"nothing free",
         [&] {
             for (uint16_t t = 0; t < 8; ++t) state(t).status = 1;
         },
         join,
         true,
         {kNoFreeTable},
         {},
         {}},
        {"a seat request pending", [&] { room->lookOnTable(5, 0); }, join, true, {}, {}, {}},
        {"playing", [&] { own->UserData()->userStatus = 4; }, join, true, {kPlaying}, {}, {}},
    };
    runCases(cases);

    // The cursor stays on a table whose seat was refused; the next search
    // starts after it and, from the last table, wraps around to table 0.
    reset();
    // With bit 0 of rights set, the seat at table 7 is refused, so the cursor stays on 7.
    seat(a, 7, 0);
    setRights(1);
    room->seatingView().quickJoin(127);
    EXPECT_EQ(toasts(), Lines{kNoSitRight});
    EXPECT_EQ(room->session().seating().quickJoinCursor(), 7);
    setRights(0);
    seat(b, 1, 1);
    room->requests.clear();
    // The search starts after table 7 and wraps to table 1, which is partly taken and so is chosen
    // over the empty table 0. A request that goes out resets the cursor to -1.
    room->seatingView().quickJoin(127);
    EXPECT_EQ(room->requests, Lines{sitDown(1, 0, 1)}) << "not the empty table 0 of the second pass";
    EXPECT_EQ(room->session().seating().quickJoinCursor(), -1);
}

TEST_F(Seating, QuickJoinInAnAnonymousFourPlayerRoomLeavesTheSeatToTheServer)
{
    enterRoom(4, 8, RoomLayer::kOptionAnonymous);
    room->onQuickJoinPressed(); // the button asks for mode 7 in a four-player server
    // In an anonymous four-player room the seat is left to the server: table and chair are both
    // 0xFFFF, with chosen byte 0.
    EXPECT_EQ(room->requests, Lines{sitDown(0xFFFF, 0xFFFF, 0)});
    EXPECT_EQ(room->requestedTableMode(), 127);
    expectWireMatchesRequests();
}

TEST_F(Seating, TableListClicks)
{
    enterRoom(4, 8);
    CClientUserItem* a = addUser(2002, u"甲");
    const auto click = [&](uint16_t table, uint16_t chair) {
        // The inner lambda copies table and chair because it outlives the call to click.
        return [this, table, chair] {
            room->seatingView().onTableClicked(table, chair);
            return true;
        };
    };
    // Clicking any chair of a table with status 1, 2 or 3 watches chair 0, not the clicked one. A
    // chair of an idle table sits there. The table itself (chair 0xFFFF) of an idle table does
    // nothing, and the own chair opens the window with no request.
    const std::vector<CheckCase> cases = {
        {"a table playing is watched", [&] { state(2).status = 1; }, click(2, 1), true, {}, {}, {lookOn(2, 0)}},
        {"a table over is watched", [&] { state(2).status = 3; }, click(2, 0xFFFF), true, {}, {}, {lookOn(2, 0)}},
        {"a chair sits down", [&] { seat(a, 2, 0); }, click(2, 1), true, {}, {}, {sitDown(2, 1, 1)}},
        {"the table of an idle table does nothing", nullptr, click(2, 0xFFFF), true, {}, {}, {}},
        {"the table of an analysing table is watched",
         [&] { state(2).status = 2; },
         click(2, 0xFFFF),
         true,
         {},
         {},
         {lookOn(2, 0)}},
        {"the own chair opens the window", [&] { seat(own, 3, 1); }, click(3, 0), true, {}, {}, {}},
    };
    runCases(cases);
    // The last case's window is still open, since reset runs only before each case.
    EXPECT_NE(room->tableWindows().findTable(3), nullptr);

    reset();
    room->seatingView().onTableClicked(5, 1);
    EXPECT_EQ(room->requestedTableMode(), 7) << "a chair chosen in a four-player server";
}

TEST_F(Seating, AMatchVenueSeatsItsPlayersItself)
{
    enterRoom(6, 8);
    // In a kind-6 room a chair click gets a toast instead of a seat request.
    room->seatingView().onTableClicked(2, 1);
    EXPECT_EQ(toasts(), Lines{"青枰赛场房间由系统为比赛选手安排座位！"});
    room->seatingView().onTableClicked(2, 0xFFFF); // idle
    EXPECT_TRUE(room->requests.empty());
}

TEST_F(Seating, TheServerRefusesASeat)
{
    enterRoom(3, 40);
    ASSERT_TRUE(room->seatingView().sitDown(2, 1, true));
    ASSERT_EQ(room->session().tables().getChairUser(2, 1), own);
    // A 4-byte body is ignored, so the seat stays pending until the full refusal arrives.
    server.send(3, 115, le({{0, 4}})); // too short: kept pending
    const std::u16string text = u"座位已有人";
    Bytes refusal = le({{0, 4}});
    for (char16_t unit : text) refusal = refusal + le({{unit, 2}});
    // The refusal is 4 zero bytes, the UTF-16 text, then a zero unit. It clears the pending seat
    // and the list slot, and shows the text in a message box.
    server.send(3, 115, refusal + le({{0, 2}}));
    ASSERT_TRUE(settle([&] { return !host.popups.empty(); }));
    EXPECT_EQ(popups(), Lines{"消息|座位已有人"});
    EXPECT_EQ(room->session().seating().pendingTable(), room::kNoSeat);
    EXPECT_EQ(room->session().seating().pendingChair(), room::kNoSeat);
    EXPECT_EQ(room->session().tables().getChairUser(2, 1), nullptr);

    // Without a text: cleared, no popup.
    host.clearPopups();
    ASSERT_TRUE(room->lookOnTable(4, 0));
    // A body with only a zero byte after the first 4 clears the pending watch without a popup.
    server.send(3, 115, le({{0, 4}, {0, 1}}));
    ASSERT_TRUE(settle([&] { return room->session().seating().pendingTable() == room::kNoSeat; }));
    EXPECT_TRUE(host.popups.empty());
}

Bytes invitation(uint16_t table, uint32_t inviter, uint8_t kind = 0)
{
    // A 9-byte body: a 2-byte leading value, the table, the inviter's id, and the kind byte.
    return le({{0xBEEF, 2}, {table, 2}, {inviter, 4}, {kind, 1}});
}

TEST_F(Seating, InvitationsThatAreIgnored)
{
    enterRoom(3, 40);
    CClientUserItem* inviter = addUser(2002, u"邀请者");
    seat(inviter, 5, 0);
    addUser(2003, u"闲人");
    CClientUserItem* blocked = addUser(2004, u"黑名单");
    seat(blocked, 5, 1);
    blacklist.ids.insert(2004);
    state(6).status = 1;
    Bytes shortInvitation = invitation(5, 2002);
    shortInvitation.pop_back();
    // Each of these bodies must leave no popup, no sound and no open invitation: a wrong length,
    // an out-of-range or 0xFFFF table, a playing table, and an inviter who is unknown, seated
    // nowhere, or blacklisted.
    const struct {
        const char* name;
        Bytes body;
    } ignored[] = {
        {"8 bytes", shortInvitation},
        {"10 bytes", invitation(5, 2002) + Bytes{0}},
        {"a table id past the list", invitation(40, 2002)},
        {"table 0xFFFF", invitation(0xFFFF, 2002)},
        {"a table playing", invitation(6, 2002)},
        {"an inviter not in the room", invitation(5, 9999)},
        {"an inviter sitting nowhere", invitation(5, 2003)},
        {"a blacklisted inviter", invitation(5, 2004)},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.name);
        // Main is packed in the low 16 bits and sub in the high 16 bits, mirroring server.send(3,
        // 6, …) below.
        room->onMessage(3 | (6u << 16), c.body.data(), uint16_t(c.body.size()));
        EXPECT_TRUE(host.popups.empty());
        EXPECT_TRUE(room->sounds.empty());
        EXPECT_FALSE(RoomSeatingView::isGameInvitationOpen());
    }
    // None of them blocks the next one.
    server.send(3, 6, invitation(5, 2002, 2));
    ASSERT_TRUE(settle([&] { return !host.popups.empty(); }));
    // Kind 2 adds its label to the text. Table id 5 is shown as table 6. The invitation plays
    // sound 12 once.
    EXPECT_EQ(popups(), Lines{"消息|[ 邀请者 ]邀请您加入[ 第6桌 ]进行[ 付费指导 ]对局，是否同意？"});
    EXPECT_EQ(room->sounds, std::vector<uint16_t>{12});
    // While it is open, another is ignored.
    room->onMessage(3 | (6u << 16), invitation(5, 2002).data(), 9);
    EXPECT_EQ(host.popups.size(), 1u);
    // Declining closes the invitation and sends nothing.
    answer(0, PopupLayer::kResultNo);
    EXPECT_FALSE(RoomSeatingView::isGameInvitationOpen());
    EXPECT_TRUE(room->requests.empty());
}

TEST_F(Seating, AnAcceptedInvitationSitsAtTheFirstFreeChair)
{
    enterRoom(3, 40);
    CClientUserItem* inviter = addUser(2002, u"邀请者");
    seat(inviter, 5, 0);
    // Accepting an invitation sits with chosen 0, so the locked table brings up no password
    // prompt.
    state(5).locked = 1; // no prompt: the seat was chosen for the player
    server.send(3, 6, invitation(5, 2002));
    ASSERT_TRUE(settle([&] { return !host.popups.empty(); }));
    EXPECT_EQ(popups(), Lines{"消息|[ 邀请者 ]邀请您加入[ 第6桌 ]进行对局，是否同意？"});
    EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 30u);
    answer(0, PopupLayer::kResultYes);
    // The inviter holds chair 0, so the first free chair is 1.
    EXPECT_EQ(room->requests, Lines{sitDown(5, 1, 0)});
    EXPECT_EQ(room->requestedTableMode(), 127);

    // A table filled up meanwhile.
    room->seatingView().clearPendingSeat();
    host.clearPopups();
    // With chair 1 now taken as well, accepting the same invitation gives the no-free-seat popup
    // and sends no second request.
    seat(addUser(2003, u"后来者"), 5, 1);
    room->onMessage(3 | (6u << 16), invitation(5, 2002).data(), 9);
    answer(0, PopupLayer::kResultYes);
    EXPECT_EQ(popups(),
              (Lines{"消息|[ 邀请者 ]邀请您加入[ 第6桌 ]进行对局，是否同意？", "消息|此游戏桌已经没有空位置了！"}));
    EXPECT_EQ(room->requests.size(), 1u);
    expectWireMatchesRequests();
}

// ---- the rules apart from the room ----

TEST(SeatingRules, PasswordsAreMaskedInDumps)
{
    const LookOnRequest look = room::makeLookOnRequest(1, 2, u"secret");
    const SetTablePasswordRequest set = room::makeSetTablePasswordRequest(1, u"secret");
    const auto bytesOf = [](const auto& record) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        return Bytes(raw, raw + sizeof record);
    };
    // Both the watch and the sit requests mask their password alike. The first 8 hex digits (table
    // and chair) are shown, the 132 digits of the 66-byte field become '*', and the flag byte 01
    // follows.
    for (uint16_t sub : {2, 4}) {
        const std::string dump = dumpHex(3, sub, bytesOf(look), 100);
        EXPECT_EQ(dump, toHex(bytesOf(look), 100).substr(0, 8) + std::string(132, '*') + "01") << sub;
    }
    // Table 1 shows as "0100" in little-endian, then the mask and the flag.
    EXPECT_EQ(dumpHex(3, 11, bytesOf(set), 100), "0100" + std::string(132, '*') + "01");
}

TEST(SeatingRules, PasswordsAreCutTo32Units)
{
    const SitDownRequest request = room::makeSitDownRequest(1, 2, true, std::u16string(40, u'x'));
    // Unary plus promotes the units to int, so gtest prints numbers. Unit 31 is the last one
    // copied and unit 32 stays zero.
    EXPECT_EQ(+request.password[31], +u'x');
    EXPECT_EQ(+request.password[32], 0);
}

} // namespace
} // namespace seatingtest
