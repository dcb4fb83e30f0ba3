// The room's seating decisions without a screen: the verdicts of watching,
// sitting, standing up, the table password, quick join, table clicks and
// invitations in their check order, and the reading of the server's refusal
// and invitation bodies. No verdict sends anything.

#include "common/CClientUserItem.h"
#include "common/IUserRelationLookup.h"
#include "net/PacketHeader.h"
#include "session/RoomSession.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace roomseatingtest {
namespace {

using Bytes = std::vector<uint8_t>;
using qptest::le;
using qptest::operator+;
using room::SeatNotice;
using room::SeatStep;
using room::SeatVerdict;

constexpr uint32_t kOwnId = 1001;

class QuietObserver : public IRoomSessionObserver {
public:
    void onRoomMessagesStarted() override {}
    void onLogonRefused(const std::u16string&) override {}
    void onNewVersionRequired() override {}
    void onLogonFinished() override {}
    void onRoomConfigured(uint16_t, uint16_t) override {}
    void onRightsChanged(uint32_t) override {}
    bool onUserMessage(uint16_t, const uint8_t*, uint16_t) override { return true; }
    void onTableStatusMessage(uint16_t, const uint8_t*, uint16_t) override {}
    void onBetResult(const BetResultNotice&) override {}
    void onMatchFlower(const uint8_t*, uint16_t) override {}
    void onRecommendedGameMessage(uint16_t, const uint8_t*, uint16_t) override {}
    void onGameMessage(uint16_t, uint16_t, const uint8_t*, uint16_t) override {}
    void onSystemMessage(const uint8_t*, uint16_t) override {}
};

class Blacklist : public IUserRelationLookup {
public:
    bool isFriend(uint32_t) const override { return false; }
    bool isBlacklisted(uint32_t userId) const override { return ids.count(userId) != 0; }
    std::set<uint32_t> ids;
};

// In a room of 8 idle two-chair tables with the own user sitting nowhere;
// every request that would go out is noted.
class SeatingModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lookup is set through the class rather than an instance, so TearDown sets it back to
        // nullptr, and no later test reads this fixture's blacklist after the fixture is gone.
        CClientUserItem::setRelationLookup(&blacklist);
        // Each request the session would send is noted as "main/sub" and its body is dropped. The
        // cases only check that nothing was noted.
        session.requestOutlet = [this](uint16_t main, uint16_t sub, const void*, size_t) {
            requests.push_back(std::to_string(main) + "/" + std::to_string(sub));
        };
        // Room kind 3, no options, server kind 3. Tests that need another kind or an option call
        // configure again over this room.
        configure(3, 0, 3);
        session.setStage(RoomSession::kStageInRoom);
        own = addUser(kOwnId, u"我");
        session.setOwnUserItem(own);
    }
    void TearDown() override { CClientUserItem::setRelationLookup(nullptr); }

    // The room's kind and options (2/101), the server's kind, and the tables.
    void configure(uint16_t kind, uint32_t options, uint16_t serverKind)
    {
        tagGameServer server{};
        server.serverKind = serverKind;
        session.setGameServer(server);
        // The config body is the (value, byte width) pairs written little-endian: 8 tables (2
        // bytes), 2 chairs (2), the kind (2) and the options (4), 2+2+2+4 = 10 bytes.
        const Bytes config = le({{8, 2}, {2, 2}, {kind, 2}, {options, 4}});
        session.onMessage(makeCommand(room::kMainConfig, room::kSubRoomConfig), config.data(), uint16_t(config.size()));
        // The tables are built again after the config message. Every status is then set to 4, the
        // value the cases reset to for a table that is neither playing nor over.
        session.tables().initTables(8, 2, kind);
        for (uint16_t table = 0; table < 8; ++table) state(table).status = 4;
    }
    CClientUserItem* addUser(uint32_t id, const std::u16string& nickname)
    {
        tagUserData record;
        // Zeroing the whole record leaves every unnamed field at 0 and supplies the UTF-16 NUL
        // after the nickname, as long as the nickname is shorter than the field.
        std::memset(&record, 0, sizeof record);
        record.userId = id;
        // User status 1 is the value each case resets to. Status 4 is what the cases use for a
        // player in a game.
        record.userStatus = 1;
        record.tableId = kInvalidTableId;
        record.chairId = kInvalidChairId;
        // Both the watched tables and the watched chairs are set to kInvalidTableId, so all five
        // watch slots start empty.
        for (int i = 0; i < 5; ++i) record.watchedTables[i] = record.watchedChairs[i] = kInvalidTableId;
        // The nickname is copied as two bytes per char16_t. Nothing else is written, so the NUL
        // comes from the memset above.
        std::memcpy(record.nickname, nickname.data(), nickname.size() * 2);
        return static_cast<CClientUserItem*>(session.users().AddOrUpdateUser(&record));
    }
    void seat(CClientUserItem* user, uint16_t table, uint16_t chair)
    {
        // Both the table's chair and the user's own record are set, because the seating checks may
        // read the seat from either side.
        session.tables().setChairUser(table, chair, user);
        user->UserData()->tableId = table;
        user->UserData()->chairId = chair;
    }
    // The block is dereferenced without a check, so this helper is only used for tables 0 to 7.
    // Writes through the reference change the session's own table state.
    TableStatusBlock& state(uint16_t table) { return *session.tables().getTableState(table); }
    RoomSeatingModel& seating() { return session.seating(); }

    static void expectVerdict(const SeatVerdict& verdict, SeatStep step, SeatNotice notice = SeatNotice::None,
                              const std::u16string& text = u"")
    {
        // The enums are compared as int so that a failure prints numbers.
        EXPECT_EQ(int(verdict.step), int(step));
        EXPECT_EQ(int(verdict.notice), int(notice));
        EXPECT_EQ(verdict.text, text);
    }

    QuietObserver observer;
    // The observer is declared before the session, so it is built before the session and destroyed
    // after it.
    RoomSession session{observer};
    Blacklist blacklist;
    CClientUserItem* own = nullptr;
    std::vector<std::string> requests;
};

// The verdict texts are compared whole, so a change to any message in the model must be made here
// too.
const std::u16string kTooManyWindows = u"您旁观的对局太多了，请关闭部分后再次尝试！";
const std::u16string kTooManyWatched = u"您旁观了太多的游戏，请先退出一些！";
const std::u16string kStillPlaying = u"您正在游戏中，暂时不能离开，请先结束当前游戏！";
const std::u16string kTablePlaying = u"此游戏桌已经开始游戏了，暂时不能加入！";
const std::u16string kNoFreeTable = u"抱歉，暂无可加入的游戏桌，请稍后再试！";
const std::u16string kTableFull = u"此游戏桌已经没有空位置了！";

TEST_F(SeatingModelTest, WatchingSittingAndStandingChecksInOrder)
{
    // setup may be nullptr. verdict is called after setup and after requests are cleared, so only
    // what the verdict itself sends is counted.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<SeatVerdict()> verdict;
        SeatStep step;
        SeatNotice notice;
        std::u16string text;
    };
    // A second user is needed for the blacklist case. While a case does not seat him, he sits at
    // no table's chair.
    CClientUserItem* other = addUser(2002, u"乙");
    const auto look = [this](uint16_t table, int windows) {
        // The chair passed is 0. windows is the number of game windows the caller reports as
        // already open.
        return [this, table, windows] { return seating().lookOnVerdict(table, 0, windows); };
    };
    const auto sit = [this](uint16_t table, uint16_t chair, bool chosen) {
        // chosen separates a chair the player clicked from one picked for him. The locked-table
        // cases below show that only a chosen chair asks for the password.
        return [this, table, chair, chosen] { return seating().sitDownVerdict(table, chair, chosen); };
    };
    const Case cases[] = {
        // Watching.
        {"the own table opens its window even outside the room",
         [&] {
             // The own user is seated at table 2 and the room is then closed. The OpenWindow
             // verdict shows the own-table check comes before the stage check.
             seat(own, 2, 0);
             session.setStage(RoomSession::kStageClosed);
         },
         look(2, 0), SeatStep::OpenWindow, SeatNotice::None, u""},
        {"a table past the list", nullptr, look(8, 0), SeatStep::Refused, SeatNotice::None, u""},
        {"outside the room", [&] { session.setStage(RoomSession::kStageLogonSent); }, look(2, 0), SeatStep::Refused,
         SeatNotice::None, u""},
        {"three windows before five slots",
         [&] {
             // i % 3 gives 0,1,2,0,1, so the slots hold tables 3,4,5,3,4. All five are used, yet
             // the three open windows give the windows text, so the window count is checked before
             // the slots.
             for (int i = 0; i < 5; ++i) own->UserData()->watchedTables[i] = uint16_t(3 + i % 3);
         },
         look(2, 3), SeatStep::Refused, SeatNotice::Toast, kTooManyWindows},
        {"five slots",
         [&] {
             // Every slot is taken but only two windows are open, so the refusal falls through to
             // the slot check and its text.
             for (int i = 0; i < 5; ++i) own->UserData()->watchedTables[i] = 7;
         },
         look(2, 2), SeatStep::Refused, SeatNotice::Toast, kTooManyWatched},
        {"a locked table asks rank 2",
         [&] {
             // With the table locked, rank 2 is asked for the password while rank 3 in the next
             // case is sent straight through.
             state(2).locked = 1;
             own->UserData()->privilegeRank = 2;
         },
         look(2, 0), SeatStep::AskPassword, SeatNotice::None, u""},
        {"but not rank 3",
         [&] {
             state(2).locked = 1;
             own->UserData()->privilegeRank = 3;
         },
         look(2, 0), SeatStep::Send, SeatNotice::None, u""},
        // Sitting.
        {"the same chair number pending at another table", [&] { seating().sendSitDown(5, 1, true, u""); },
         sit(2, 1, true), SeatStep::Refused, SeatNotice::None, u""},
        {"playing before the seat check",
         [&] {
             // The user is in a game and the table is also playing. The toast about the user's own
             // game shows that check precedes the table's status check.
             own->UserData()->userStatus = 4;
             state(2).status = 1;
         },
         sit(2, 1, true), SeatStep::Refused, SeatNotice::Toast, kStillPlaying},
        {"a table playing fails the seat check", [&] { state(2).status = 1; }, sit(2, 1, true), SeatStep::Refused,
         SeatNotice::MessageBox, kTablePlaying},
        {"a blacklisted player at the table",
         [&] {
             // The player already in chair 0 is blacklisted, and the refusal text carries his
             // nickname between the brackets.
             seat(other, 2, 0);
             blacklist.ids.insert(2002);
         },
         sit(2, 1, true), SeatStep::Refused, SeatNotice::MessageBox, u"此桌有您黑名单中的玩家[ 乙 ]就坐！"},
        {"a locked table the player chose", [&] { state(2).locked = 1; }, sit(2, 1, true), SeatStep::AskPassword,
         SeatNotice::None, u""},
        {"a locked table chosen for him", [&] { state(2).locked = 1; }, sit(2, 1, false), SeatStep::Send,
         SeatNotice::None, u""},
        {"chair 4 is no real seat: neither checked nor asked",
         [&] {
             // The table is both locked and playing, yet chair 4 of a two-chair table gets Send:
             // the seat and password checks only apply to a chair within the table.
             state(2).locked = 1;
             state(2).status = 1;
         },
         sit(2, 4, true), SeatStep::Send, SeatNotice::None, u""},
        // Standing up and the table password.
        {"standing up while playing",
         [&] {
             // Seated and in a game: standing up is refused with a message box, not the toast the
             // sit-down check uses.
             seat(own, 2, 0);
             own->UserData()->userStatus = 4;
         },
         [&] { return seating().standUpVerdict(2, 0); }, SeatStep::Refused, SeatNotice::MessageBox, kStillPlaying},
        {"standing up from the seat still pending", [&] { seating().sendSitDown(2, 0, true, u""); },
         [&] { return seating().standUpVerdict(2, 0); }, SeatStep::Refused, SeatNotice::None, u""},
        {"mode 5 takes no password", [&] { state(2).mode = 5; }, [&] { return seating().tablePasswordVerdict(2); },
         SeatStep::NothingAsked, SeatNotice::None, u""},
        {"mode 1 asks", [&] { state(2).mode = 1; }, [&] { return seating().tablePasswordVerdict(2); },
         SeatStep::AskPassword, SeatNotice::None, u""},
        {"no such table", nullptr, [&] { return seating().tablePasswordVerdict(8); }, SeatStep::Refused,
         SeatNotice::None, u""},
    };
    // All cases share one fixture, so each starts by putting back the stage, pending sit-downs,
    // the own user's table, watch slots, status and rank, every table block and chair, and the
    // blacklist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.setStage(RoomSession::kStageInRoom);
        // A sitDown sent by an earlier case's setup would otherwise stay pending and refuse later
        // sits and stand-ups.
        seating().clearPending();
        own->UserData()->tableId = kInvalidTableId;
        for (int i = 0; i < 5; ++i) own->UserData()->watchedTables[i] = kInvalidTableId;
        own->UserData()->userStatus = 1;
        own->UserData()->privilegeRank = 0;
        for (uint16_t table = 0; table < 8; ++table) {
            // Assigning a fresh block also clears locked and mode from the previous case before
            // the status is set back to 4.
            state(table) = TableStatusBlock{};
            state(table).status = 4;
            for (uint16_t chair = 0; chair < 2; ++chair) session.tables().setChairUser(table, chair, nullptr);
        }
        blacklist.ids.clear();
        if (c.setup) c.setup();
        // Setups such as sendSitDown do send a request, so the list is cleared only after setup
        // has run.
        requests.clear();
        expectVerdict(c.verdict(), c.step, c.notice, c.text);
        EXPECT_TRUE(requests.empty()) << "a verdict sends nothing";
    }
}

TEST_F(SeatingModelTest, QuickJoinAsksForAnyModeAndMovesTheCursorOnlyToASeatFound)
{
    CClientUserItem* a = addUser(2002, u"甲");
    // The hint is set to four-player first, so the check below shows quickJoinVerdict resets it
    // even when it then refuses.
    seating().setTableModeHint(RoomSeatingModel::kFourPlayerTableMode);
    session.setStage(RoomSession::kStageLogonSent);
    expectVerdict(seating().quickJoinVerdict(), SeatStep::Refused);
    EXPECT_EQ(seating().tableModeHint(), RoomSeatingModel::kAnyTableMode) << "asked for before any check";
    session.setStage(RoomSession::kStageInRoom);

    // From the last table the search wraps to table 0 and prefers a partly
    // taken table to the empty ones before it.
    seat(a, 4, 0);
    // From cursor 7 the search wraps to 0. Tables 0 to 3 are empty, yet table 4, with chair 0
    // taken by a, wins with its free chair 1, and the cursor moves to 4.
    seating().setQuickJoinCursor(7);
    SeatVerdict verdict = seating().quickJoinVerdict();
    expectVerdict(verdict, SeatStep::Send);
    EXPECT_EQ(verdict.seat.tableId, 4);
    EXPECT_EQ(verdict.seat.chairId, 1);
    EXPECT_EQ(seating().quickJoinCursor(), 4);

    // Nothing free: a toast, the cursor stays.
    for (uint16_t table = 0; table < 8; ++table) state(table).status = 1;
    // With every table at status 1 no seat is found, and the cursor keeps the 4 from the last
    // success.
    expectVerdict(seating().quickJoinVerdict(), SeatStep::Refused, SeatNotice::Toast, kNoFreeTable);
    EXPECT_EQ(seating().quickJoinCursor(), 4);

    // An anonymous room leaves the seat to the server.
    configure(3, RoomSeatingModel::kOptionAnonymous, 3);
    // The anonymous option is set by configure, and the server is left to pick the seat with no
    // search.
    expectVerdict(seating().quickJoinVerdict(), SeatStep::ServerPicks);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SeatingModelTest, ATableClickAsksForTheServersTableModeOnlyWhenItSits)
{
    // Room kind 4 with server kind 4. The first case expects the four-player hint when a chair
    // click sits down.
    configure(4, 0, 4);
    struct Case {
        const char* name;
        std::function<void()> setup;
        uint16_t table, chair;
        SeatStep step;
        uint8_t hint;
    };
    // A hint of 0 in a case means the click left the hint alone, since the loop sets it to 0
    // before each case.
    const Case cases[] = {
        {"a chair of a four-player server", nullptr, 2, 1, SeatStep::Send, RoomSeatingModel::kFourPlayerTableMode},
        {"a chair of a table over is watched", [&] { state(2).status = 3; }, 2, 1, SeatStep::Watch, 0},
        {"the own table opens its window", [&] { seat(own, 2, 0); }, 2, 1, SeatStep::OpenWindow, 0},
        {"an idle table itself", nullptr, 2, room::kNoSeat, SeatStep::Refused, 0},
        {"an analysing table itself is watched", [&] { state(2).status = 2; }, 2, room::kNoSeat, SeatStep::Watch, 0},
        {"no such table", nullptr, 9, 1, SeatStep::Refused, 0},
    };
    // Only table 2's status and chair 0 are put back, as those are all that the setups change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state(2).status = 4;
        session.tables().setChairUser(2, 0, nullptr);
        seating().setTableModeHint(0);
        if (c.setup) c.setup();
        const SeatVerdict verdict = seating().tableClickVerdict(c.table, c.chair);
        expectVerdict(verdict, c.step);
        EXPECT_EQ(seating().tableModeHint(), c.hint);
        // The chair is only checked for Send, since the other steps carry no seat to sit in.
        if (c.step == SeatStep::Send) {
            EXPECT_EQ(verdict.seat.chairId, c.chair);
        }
    }

    // A match venue seats its players itself.
    configure(6, 0, 3);
    // The hint is still 0 afterwards, so the match-venue refusal comes before any hint is set.
    seating().setTableModeHint(0);
    expectVerdict(seating().tableClickVerdict(2, 1), SeatStep::Refused, SeatNotice::Toast,
                  u"青枰赛场房间由系统为比赛选手安排座位！");
    EXPECT_EQ(seating().tableModeHint(), 0);
}

TEST_F(SeatingModelTest, RefusalsAndInvitationsAreReadWithinTheirBodies)
{
    // Two UTF-16 units, 4 bytes of text.
    const Bytes text = le({{u'座', 2}, {u'满', 2}});
    const struct {
        const char* name;
        Bytes body;
        bool read;
        std::u16string text;
    } refusals[] = {
        {"4 bytes", le({{0, 4}}), false, u""},
        {"a code alone", le({{0, 4}, {0, 1}}), true, u""},
        {"up to the NUL", le({{0, 4}}) + text + le({{0, 2}, {u'x', 2}}), true, u"座满"},
        {"no NUL, an odd byte behind", le({{0, 4}}) + text + Bytes{0x41}, true, u"座满"},
    };
    // A refusal body is a 4-byte code then UTF-16 text. Four bytes are too few to read, while 5
    // bytes are enough. The text stops at the first NUL, or at the last whole unit when an odd
    // byte trails.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        // The output starts as "old", so the code-alone case shows a read overwrites it with empty
        // text rather than leaving it.
        std::u16string read = u"old";
        EXPECT_EQ(RoomSeatingModel::readSeatRefusal(c.body.data(), uint16_t(c.body.size()), read), c.read);
        if (c.read) {
            EXPECT_EQ(read, c.text);
        }
    }

    CClientUserItem* inviter = addUser(2002, u"甲");
    // The inviter is seated at table 5, the idle user nowhere, and the blacklisted user at table
    // 6, while table 3 is playing. Each invitation case below fails on exactly one of these.
    seat(inviter, 5, 0);
    CClientUserItem* idle = addUser(2003, u"乙");
    CClientUserItem* blocked = addUser(2004, u"丙");
    seat(blocked, 6, 0);
    blacklist.ids.insert(2004);
    state(3).status = 1;
    // The body is 2 zero bytes, the table (2), the inviter's id (4) and one zero byte, 9 bytes in
    // all.
    const auto invitation = [](uint16_t table, uint32_t from) { return le({{0, 2}, {table, 2}, {from, 4}, {0, 1}}); };
    GameInvitation record{};
    const Bytes nine = invitation(5, 2002);
    // Both 8 and 10 bytes are refused, so only a body of exactly 9 bytes is read.
    EXPECT_FALSE(RoomSeatingModel::readInvitation(nine.data(), 8, record));
    EXPECT_FALSE(RoomSeatingModel::readInvitation((nine + Bytes{0}).data(), 10, record));
    const struct {
        const char* name;
        uint16_t table;
        uint32_t from;
        IClientUserItem* inviter;
    } invitations[] = {
        {"a seated inviter", 5, 2002, inviter}, {"a table past the list", 8, 2002, nullptr},
        {"a table playing", 3, 2002, nullptr},  {"an inviter not in the room", 5, 9999, nullptr},
        {"sitting nowhere", 5, 2003, nullptr},  {"blacklisted", 6, 2004, nullptr},
    };
    // Each body reads, so any null inviter comes from invitingUser's own checks on table, status,
    // presence, seat and blacklist.
    for (const auto& c : invitations) {
        SCOPED_TRACE(c.name);
        const Bytes body = invitation(c.table, c.from);
        ASSERT_TRUE(RoomSeatingModel::readInvitation(body.data(), uint16_t(body.size()), record));
        EXPECT_EQ(seating().invitingUser(record), c.inviter);
    }

    // Accepted: the table's first free chair, or a message box once it is full.
    seating().setTableModeHint(0);
    // Chair 0 of table 5 holds the inviter, so the first free chair is 1, and the hint is asked
    // for any table mode.
    SeatVerdict seat5 = seating().invitationSeatVerdict(5);
    expectVerdict(seat5, SeatStep::Send);
    EXPECT_EQ(seat5.seat.chairId, 1);
    EXPECT_EQ(seating().tableModeHint(), RoomSeatingModel::kAnyTableMode);
    // Filling chair 1 leaves table 5 with no free chair. Table 9, past the list, gets the same
    // full-table message box.
    seat(idle, 5, 1);
    expectVerdict(seating().invitationSeatVerdict(5), SeatStep::Refused, SeatNotice::MessageBox, kTableFull);
    expectVerdict(seating().invitationSeatVerdict(9), SeatStep::Refused, SeatNotice::MessageBox, kTableFull);
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace roomseatingtest
