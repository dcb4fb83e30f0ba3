// The routing of every game-server message by main and sub command with the
// size rules of the subs the room handles itself, and the room-level
// messages: configuration, rights, the end of pairing hours, failed present
// claims and bet results. The room is offline: its requests are recorded.

#include "tests/screens-room/RoomFixture.h"
#include "tests/support/TestBytes.h"
#include "widgets/UserListControl.h"

#include <gtest/gtest.h>

#include <tuple>

namespace roomtest {
namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using qptest::le;
using qptest::operator+;

// Builds the 10-byte room configuration body: 16-bit table count, chairs and kind, then 32-bit
// options, all little-endian. 2/101 needs at least these 10 bytes and takes longer bodies too.
Bytes roomConfig(uint16_t tables, uint16_t chairs, uint16_t kind, uint32_t options)
{
    return le({{tables, 2}, {chairs, 2}, {kind, 2}, {options, 4}});
}

// Builds the 68-byte body of a failed present claim: 4 zero bytes, then a 32-unit UTF-16
// little-endian reason field (4 + 32 × 2 = 68). Units past 32 are dropped, so a 32-unit reason
// fills the field with no terminating zero.
Bytes claimFailure(const std::u16string& reason)
{
    Bytes bytes(68, 0);
    for (size_t i = 0; i < reason.size() && i < 32; ++i) {
        bytes[4 + 2 * i] = uint8_t(reason[i]);
        bytes[5 + 2 * i] = uint8_t(reason[i] >> 8);
    }
    return bytes;
}

// Builds the 12-byte bet result: table (2), stage (1), stake (4), signed amount stored as its
// unsigned bits (4) and result code (1). 7/101 is handled only at exactly this size.
Bytes betResult(uint16_t table, uint8_t stage, uint32_t stake, int32_t amount, uint8_t result)
{
    return le({{table, 2}, {stage, 1}, {stake, 4}, {uint32_t(amount), 4}, {result, 1}});
}

class RoomRouting : public RoomTest {
protected:
    // The room is offline, so its requests are recorded instead of sent. The host's calls are
    // cleared after showRoom so that every test starts without the setup's calls.
    void SetUp() override
    {
        RoomTest::SetUp();
        room->offline = true;
        room->setGameServer(server(1, 1));
        room->showRoom();
        host.calls.clear();
    }
    // Packs main into the low and sub into the high 16 bits of the command, e.g. 2/101 becomes
    // 0x00650002. It sends a zero-filled body, or nullptr when the size is 0. onMessage is
    // expected to return true even for unhandled messages. The answer comes from the session's
    // record of the last routing.
    bool route(uint16_t main, uint16_t sub, size_t size)
    {
        const Bytes body(size, 0);
        EXPECT_TRUE(room->onMessage(uint32_t(main) | (uint32_t(sub) << 16), body.empty() ? nullptr : body.data(),
                                    uint16_t(size)));
        return room->session().lastRouting().handled;
    }
};

struct RouteCase {
    uint16_t main, sub;
    size_t size;
    bool handled;
};

TEST_F(RoomRouting, OneTableOfMainsSubsAndSizes)
{
    // Some subs must match one size exactly: 1/100 is 8, 1/200 is 10, 3/123 is 68, 7/100 is 10,
    // 7/101 is 12 and 8/331 is 60. 2/101 needs at least 10 bytes and 2/105 at least 4. 1/210, 3/14
    // and 1000/1 take any size. Unknown subs of known mains, main 9 and unknown mains are not
    // handled.
    const RouteCase cases[] = {
        {1, 100, 8, true},   {1, 100, 7, false},   {1, 100, 9, false},       {1, 200, 10, true},  {1, 200, 9, false},
        {1, 200, 11, false}, {1, 210, 0, true},    {1, 210, 5, true},        {1, 102, 3, true},   {1, 101, 3, false},
        {1, 7, 0, false},    {2, 101, 10, true},   {2, 101, 9, false},       {2, 101, 12, true},  {2, 105, 4, true},
        {2, 105, 3, false},  {2, 105, 6, true},    {2, 1, 10, false},        {3, 123, 68, true},  {3, 123, 67, false},
        {3, 123, 69, false}, {3, 14, 0, true},     {3, 14, 7, true},         {7, 100, 10, true},  {7, 100, 9, false},
        {7, 100, 11, false}, {7, 101, 12, true},   {7, 101, 11, false},      {7, 101, 13, false}, {7, 5, 12, false},
        {8, 331, 60, true},  {8, 331, 59, false},  {8, 331, 61, false},      {8, 330, 60, false}, {1000, 1, 12, true},
        {1000, 1, 0, true},  {1000, 2, 12, false}, {9, 1, 10, false},        {9, 101, 12, false}, {5, 1, 4, false},
        {0, 1, 4, false},    {300, 1, 4, false},   {65535, 65535, 0, false}, {4, 100, 17, true},  {10, 1, 73, true},
        {100, 5, 2, true},   {200, 1, 40, true},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub) + " (" + std::to_string(c.size) + ")");
        // Both zero-filled 2/101 bodies (10 and 12 bytes) reach initTables with 0 tables and 0
        // chairs. That is why "initTables 0 0" appears twice among the hooks.
        EXPECT_EQ(route(c.main, c.sub, c.size), c.handled);
    }
    // What reached the room's other handlers, recorded in order.
    EXPECT_EQ(room->hooks,
              (Lines{"initTables 0 0", "initTables 0 0", "flower 331 (60)", "system 1 (12)", "system 1 (0)",
                     "table 100 (17)", "recommended 1 (73)", "game 100 5 (2)", "game 200 1 (40)"}));
}

TEST_F(RoomRouting, RoomConfigStoresKindAndOptionsAndPassesTheTablesOn)
{
    // Nine bytes is one short of a configuration, so the kind keeps its initial 0 and no hook
    // runs.
    deliver(2, 101, Bytes(9, 1));
    EXPECT_EQ(room->session().roomKind(), 0);
    EXPECT_TRUE(room->hooks.empty()) << "9 bytes are ignored";

    // Kind 3: the table count and the chairs go on; the table list shows.
    deliver(2, 101, roomConfig(30, 2, 3, RoomLayer::kOptionAnonymous));
    EXPECT_EQ(room->session().roomKind(), 3);
    EXPECT_EQ(room->session().roomOptions(), RoomLayer::kOptionAnonymous);
    EXPECT_EQ(room->userListView().getUserList()->getRoomOptions(), RoomLayer::kOptionAnonymous)
        << "the list keeps its copy";
    EXPECT_EQ(room->hooks, Lines{"initTables 30 2"});
    EXPECT_TRUE(room->tableListView().isTableListShown());
    EXPECT_TRUE(room->tableListView().isQuickJoinShown());
    EXPECT_FALSE(room->pairingView().isPairingAreaShown());

    // Kind 6: no quick-join button.
    room->hooks.clear();
    // The two trailing bytes are ignored, since 12 bytes is above the 10-byte minimum.
    deliver(2, 101, roomConfig(12, 4, 6, 0) + Bytes{9, 9});
    EXPECT_EQ(room->hooks, Lines{"initTables 12 4"});
    EXPECT_FALSE(room->tableListView().isQuickJoinShown());

    // Kinds 1 and 2: no tables whatever the count says; the pairing area is
    // built once and its counter shows online + 2 + random % 5.
    room->hooks.clear();
    // In kind 1 the 50 tables are passed on as 0, but the chair count still passes on.
    deliver(2, 101, roomConfig(50, 2, 1, RoomLayer::kOptionNoHallChat));
    EXPECT_EQ(room->hooks, (Lines{"clearRecommendedGames", "buildPairingArea", "initTables 0 2"}));
    EXPECT_EQ(room->session().pairing().waitingCount(), 40u + 2 + 3);
    EXPECT_FALSE(room->tableListView().isTableListShown());
    EXPECT_FALSE(room->tableListView().isQuickJoinShown());
    EXPECT_TRUE(room->pairingView().isPairingAreaShown());
    room->hooks.clear();
    // With random fixed at 9, 9 % 5 = 4, so the counter is 40 + 2 + 4 = 46. buildPairingArea does
    // not run again because the area already exists.
    room->random = [] { return 9; };
    deliver(2, 101, roomConfig(50, 2, 2, 0));
    EXPECT_EQ(room->hooks, (Lines{"clearRecommendedGames", "initTables 0 2"}));
    EXPECT_EQ(room->session().pairing().waitingCount(), 40u + 2 + 4);

    // Shown again, the kind decides the areas.
    room->show(false);
    room->show(true);
    EXPECT_FALSE(room->tableListView().isTableListShown());
    EXPECT_TRUE(room->pairingView().isPairingAreaShown());
}

TEST_F(RoomRouting, RightsReachTheWatchedWindowsOnly)
{
    CClientUserItem* own = addOwnUser(2, 3);
    ASSERT_NE(own, nullptr);
    own->UserData()->watchedTables[1] = 5;
    own->UserData()->watchedTables[3] = 8;
    // The two rights flags combine to 9. Each set watched-table entry of the own user gets one
    // forwarded 3/107 carrying 9, and no other window does.
    deliver(2, 105, le({{RoomLayer::kRightNoSit | RoomLayer::kRightNoHallChat, 4}}));
    EXPECT_EQ(room->session().rights(), 9u);
    EXPECT_EQ(room->hooks, (Lines{"window 5 3/107 9", "window 8 3/107 9"}));
}

TEST_F(RoomRouting, PairingHoursClosedStopsPairingWithAToast)
{
    // An empty 3/14 stops pairing and shows a toast.
    deliver(3, 14, {});
    EXPECT_FALSE(room->session().pairing().isPairing());
    EXPECT_EQ(toasts(), Lines{"现在不是开放时段，暂停匹配对手！"});
}

TEST_F(RoomRouting, AFailedPresentClaimHidesThePanelAndAsksAgain)
{
    // An empty reason shows no popup. The panel still hides and 3/120 is asked for again with an
    // empty body.
    deliver(3, 123, claimFailure(u""));
    EXPECT_TRUE(host.popups.empty());
    EXPECT_EQ(host.presentPanelHides, 1);
    EXPECT_EQ(room->requests, Lines{"3/120 (0)"});

    const std::u16string full(32, u'满'); // fills the field: bounded by it
    deliver(3, 123, claimFailure(full));
    ASSERT_EQ(host.popupTexts(), Lines{"消息|" + toUtf8String(full)});
    // Claim-failure popups close themselves after 30 seconds.
    EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 30u);
    EXPECT_EQ(host.presentPanelHides, 2);
    EXPECT_EQ(room->requests.size(), 2u);
}

TEST_F(RoomRouting, BetLookupsAndMainNineChangeNothing)
{
    addOwnUser(1);
    deliver(2, 101, roomConfig(8, 2, 3, 2));
    room->hooks.clear();
    const auto snapshot = [&] {
        return std::make_tuple(room->getStage(), room->session().rights(), room->session().roomKind(),
                               room->session().roomOptions(), room->isVisible(), room->getUserManager().UserCount(),
                               room->session().pairing().waitingCount());
    };
    const auto before = snapshot();
    // A bet lookup for the own user must not touch any stored state or any host call.
    deliver(7, 100, le({{kOwnUserId, 4}, {0, 4}, {0, 2}}));
    // Main 9 is unhandled for every sub tried here, even with 12 bytes of 0xFF.
    for (uint16_t sub : {1, 100, 101, 105, 210}) deliver(9, sub, Bytes(12, 0xFF));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(room->hooks.empty());
    EXPECT_TRUE(room->requests.empty());
    EXPECT_TRUE(host.popups.empty());
    EXPECT_TRUE(host.calls.empty());
}

struct BetCase {
    uint8_t result;
    uint32_t stake;
    int32_t amount;
    std::string popup; // "" none
    int awardType; // 0 none
    IRoomHost::AwardItems items;
};

TEST_F(RoomRouting, BetResults)
{
    // Table 3 and stage 1 show one-based as 第4桌 and 第2阶段. A win awards stake + net, so 100 + 90 =
    // 190 silver with award type 1. A zero win still awards type 1, but with no items. A loss
    // awards nothing. A refund of 30 awards type 2. Code 107 shows nothing.
    const BetCase cases[] = {
        {104, 100, 90, "恭喜|您在[第4桌]游戏[第2阶段]竞猜中获胜,净收益[90银两].", 1, {{RoomLayer::kSilverItemId, 190}}},
        {104, 0, 0, "恭喜|您在[第4桌]游戏[第2阶段]竞猜中获胜,净收益[0银两].", 1, {}},
        {105, 50, 0, "提示|很遗憾,您在[第4桌]游戏[第2阶段]竞猜中没有猜中.", 0, {}},
        {106,
         0,
         30,
         "提示|[第4桌]游戏[第2阶段]竞猜中没有任何玩家猜中结果,系统退还您的[30银两].",
         2,
         {{RoomLayer::kSilverItemId, 30}}},
        {107, 10, 10, "", 0, {}},
    };
    for (const BetCase& c : cases) {
        SCOPED_TRACE(int(c.result));
        host.clearPopups();
        host.awards.clear();
        room->systemLines.clear();
        deliver(7, 101, betResult(3, 1, c.stake, c.amount, c.result));
        if (c.popup.empty()) {
            EXPECT_TRUE(host.popups.empty());
            EXPECT_TRUE(room->systemLines.empty());
        } else {
            ASSERT_EQ(host.popupTexts(), Lines{c.popup});
            // Bet popups never close themselves, unlike the 30 seconds of claim failures.
            EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 0u);
            ASSERT_EQ(room->systemLines.size(), 1u);
            // The system line repeats the popup's text after its "title|" prefix.
            EXPECT_EQ("|" + toUtf8String(room->systemLines[0]), c.popup.substr(c.popup.find('|')));
        }
        if (c.awardType == 0) {
            EXPECT_TRUE(host.awards.empty());
        } else {
            ASSERT_EQ(host.awards.size(), 1u);
            EXPECT_EQ(host.awards[0].type, uint32_t(c.awardType));
            EXPECT_EQ(host.awards[0].items, c.items);
        }
    }
}

} // namespace
} // namespace roomtest

namespace roomtest {
namespace {

TEST_F(RoomRouting, LogonFinishedAndTheTimerInsideTheRoom)
{
    // Back after a reconnection, still seated: the own table opens again.
    CClientUserItem* own = addOwnUser(2, 3);
    ASSERT_NE(own, nullptr);
    // Kind 1 makes the timer below keep the pairing counter.
    deliver(2, 101, roomConfig(0, 2, 1, 0));
    room->hooks.clear();
    // Logon finished (1/102, no body) puts the room in its room stage. It reopens the table the
    // own user was added at and asks for 3/120.
    deliver(1, 102, {});
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_EQ(room->hooks, Lines{"openTable 3"});
    EXPECT_EQ(room->getRoomTitle(), u"竞技场");
    EXPECT_EQ(room->requests, Lines{"3/120 (0)"});

    // Kinds 1 and 2: every 60 ticks the online count comes from the server
    // list and the waiting count shows online + 2 + random % 5.
    host.online[7] = 100;
    // At tick 59 the counter is still 0. The logon reset the pairing state, and only the 60-tick
    // step refreshes it.
    tickAt(59);
    EXPECT_EQ(room->session().pairing().waitingCount(), 0u) << "the logon reset the pairing state";
    tickAt(60);
    EXPECT_EQ(uint32_t{room->getGameServer().onlineCount}, 100u); // by value: the field is packed
    // The online count, 100, gives a counter of 100 + 2 + 3.
    EXPECT_EQ(room->session().pairing().waitingCount(), 100u + 2 + 3);
    EXPECT_EQ(room->requests, (Lines{"3/120 (0)", "1/210 (0)"})) << "the heartbeat of tick 59";

    // Another account logged in meanwhile: the next tick leaves the room.
    own->UserData()->userStatus = 1;
    userInfo.user().userId = 4242;
    tickAt(61);
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
}

} // namespace
} // namespace roomtest
