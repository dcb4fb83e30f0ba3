// The window's framing of what it sends, its announcement and readiness,
// its seat and look-on, and its game fields from construction to reset.

#include "tests/screens-table/TableFixture.h"

#include "common/IClientUserItem.h"

#include <cstring>

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// Every test here uses table id 0x0102, so the id appears in sent bodies as the little-endian
// bytes 0x02, 0x01.
class Framing : public ::testing::Test {
protected:
    FakeRoom room;
    Window window{room, 0x0102};
};

// Each send goes to the room as main 1 sub 1, whatever its class. Only classes 100 and 200 get the
// two table-id bytes after the {main, sub} header. The game command 30 goes out as class 200 with
// no data.
TEST_F(Framing, TableClassesCarryTheTableIdOthersDoNot)
{
    const uint8_t data[3] = {7, 8, 9};
    EXPECT_TRUE(window.model.sendGameCommand(30));
    EXPECT_TRUE(window.model.sendTableMessage(100, 10, data, 3));
    EXPECT_TRUE(window.model.sendTableMessage(3, 42, data, 0));
    EXPECT_TRUE(window.model.sendTableMessage(4, 105, data, 3));

    ASSERT_EQ(room.sent.size(), 4u);
    for (const SentMessage& message : room.sent) {
        EXPECT_EQ(message.main, 1);
        EXPECT_EQ(message.sub, 1);
    }
    // {main, sub}, then the table id for 100 and 200: Resync is the id alone.
    EXPECT_EQ(room.sent[0].body, (Bytes{200, 0, 30, 0, 0x02, 0x01}));
    EXPECT_EQ(room.sent[1].body, (Bytes{100, 0, 10, 0, 0x02, 0x01, 7, 8, 9}));
    // A header-only packet.
    EXPECT_EQ(room.sent[2].body, (Bytes{3, 0, 42, 0}));
    EXPECT_EQ(room.sent[3].body, (Bytes{4, 0, 105, 0, 7, 8, 9}));
}

// The data limit is 65272 bytes, so a full packet is 4 header bytes plus 2 id bytes plus 65272,
// which is 65278. A refused send puts nothing on the room, and a model with no room refuses even
// an empty send.
TEST_F(Framing, TheLongestDataPassesOneByteMoreIsRefused)
{
    const Bytes data(65273, 0x5A);
    EXPECT_FALSE(window.model.sendTableMessage(200, 4, data.data(), 65273));
    EXPECT_TRUE(room.sent.empty());
    EXPECT_TRUE(window.model.sendTableMessage(200, 4, data.data(), 65272));
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].body.size(), 4u + 2u + 65272u);

    Window roomless(room, 1);
    roomless.model.setRoom(nullptr);
    EXPECT_FALSE(roomless.model.sendTableMessage(200, 30, nullptr, 0));
}

// Without the own user item, a ready is refused and nothing goes out. In each sent line the count
// is the two table-id bytes plus the data: 113 rules bytes give 115, and no data gives 2. The
// clear drops what openSeated itself sent.
TEST_F(Framing, ReadyNeedsTheOwnUserItem)
{
    EXPECT_FALSE(window.model.sendReady(nullptr, 0));
    EXPECT_TRUE(room.sent.empty());
    window.openSeated();
    room.sent.clear();
    const Bytes rules(113, 1);
    EXPECT_TRUE(window.model.sendReady(rules.data(), rules.size()));
    EXPECT_TRUE(window.model.sendReady(nullptr, 0));
    EXPECT_EQ(room.sentLines(), (Lines{"100/2 (115)", "100/2 (2)"}));
}

// The table info (3/102) alone sends nothing. The end of the user list (3/104) sends the one 100/1
// announcement and sets gameOptionSent.
TEST_F(Framing, TheEndOfTheUsersAnnouncesTheWindow)
{
    ASSERT_TRUE(window.room(3, 102, tableInfo(kOwnId)));
    EXPECT_FALSE(window.model.gameOptionSent());
    EXPECT_TRUE(room.sent.empty());
    ASSERT_TRUE(window.room(3, 104, {}));
    EXPECT_TRUE(window.model.gameOptionSent());
    ASSERT_EQ(room.sent.size(), 1u);
    // {table id, 1, 0x01002B00, 0}
    EXPECT_EQ(room.sent[0].body, (Bytes{100, 0, 1, 0, 0x02, 0x01, 1, 0x00, 0x2B, 0x00, 0x01, 0, 0, 0, 0}));
}

// Each case gets a fresh room and window, so no case sees another's sends. The server's 100/2
// request body is filler of any length. Seats with status 1 or 2 answer with a 100/2 that carries
// only the table id. Statuses 3 and 4 send nothing.
TEST_F(Framing, AReadyRequestOfAnySizeIsAnsweredOnlyBelowStatusThree)
{
    struct Case {
        uint8_t status;
        size_t size;
        bool answered;
    };
    for (const Case c : {Case{2, 0, true}, Case{2, 9, true}, Case{1, 2, true}, Case{3, 0, false}, Case{4, 5, false}}) {
        FakeRoom seatRoom;
        Window seated(seatRoom, 0x0102);
        seated.openSeated(0, c.status);
        seatRoom.sent.clear();
        EXPECT_TRUE(seated.server(100, 2, Bytes(c.size, 0xEE)));
        const Bytes ready{100, 0, 2, 0, 0x02, 0x01};
        EXPECT_EQ(seatRoom.sent.size(), c.answered ? 1u : 0u) << +c.status;
        if (c.answered && seatRoom.sent.size() == 1) {
            EXPECT_EQ(seatRoom.sent[0].body, ready) << +c.status;
        }
    }
    // Without the own user item nothing is sent.
    EXPECT_TRUE(window.server(100, 2, {}));
    EXPECT_TRUE(room.sent.empty());
}

// The room's activation is asked for only when the view reports itself hidden. The first call, on
// a shown view, leaves the count at 0.
TEST_F(Framing, ActivateOnlyAHiddenWindow)
{
    window.model.activateIfHidden();
    EXPECT_EQ(room.activations, 0);
    window.view.shown = false;
    window.model.activateIfHidden();
    EXPECT_EQ(room.activations, 1);
}

class Seat : public ::testing::Test {
protected:
    FakeRoom room;
};

// If the own table is the window's table 5, the chair is the own chair 2 and the user is not a
// looker-on. Otherwise the chair comes from the first watched slot whose table is 5; slot n gives
// 10+n and counts as looking on. With no match, or no own user, the result is 0xFFFF and
// looker-on.
TEST_F(Seat, MyChairIsTheOwnSeatOrTheWatchedSlotOfThisTable)
{
    struct Case {
        const char* what;
        uint16_t ownTable;
        int watchedSlot; // -1: none
        uint16_t want;
        bool lookerOn;
    };
    const Case cases[] = {
        {"own seat", 5, -1, 2, false},      {"watched slot 0", 9, 0, 10, true}, {"watched slot 1", 9, 1, 11, true},
        {"watched slot 2", 9, 2, 12, true}, {"watched slot 3", 9, 3, 13, true}, {"watched slot 4", 9, 4, 14, true},
        {"neither", 9, -1, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        Window window(room, 5);
        UserFields own;
        own.userId = kOwnId;
        own.table = c.ownTable;
        own.chair = 2;
        own.status = 2;
        window.open({own});
        IClientUserItem* item = window.model.ownUser();
        ASSERT_NE(item, nullptr) << c.what;
        // The table's records carry no watched chairs; the slots are set here.
        tagUserData& data = *item->UserData();
        // Non-chosen slots get tables 20+slot, never 5, so only the case's slot can match.
        for (int slot = 0; slot < 5; ++slot) {
            data.watchedTables[slot] = uint16_t(slot == c.watchedSlot ? 5 : 20 + slot);
            data.watchedChairs[slot] = uint16_t(10 + slot);
        }
        EXPECT_EQ(window.model.getMyChairId(), c.want) << c.what;
        EXPECT_EQ(window.model.isLookerOn(), c.lookerOn) << c.what;
    }

    Window nobody(room, 5);
    EXPECT_EQ(nobody.model.getMyChairId(), 0xFFFF);
    EXPECT_TRUE(nobody.model.isLookerOn());
}

// The unary plus widens uint8_t fields, so gtest prints failures as numbers rather than
// characters. The rule block must match newWindowDefaultBlock byte for byte, including padding.
void expectGameDefaults(const TestModel& model)
{
    EXPECT_EQ(+model._gameState, 4);
    EXPECT_EQ(+model._blackSide, 0xFFFF);
    EXPECT_EQ(+model._turnChair, 0xFFFF);
    EXPECT_EQ(+model._opening.limit(), 0);
    EXPECT_EQ(+model.clocks().clockStamp(), 0u);
    EXPECT_EQ(+model._opening.step(), 0);
    EXPECT_EQ(+model._nextColour, 1);
    EXPECT_EQ(+model._placementMode, 0);
    EXPECT_EQ(+model.bets().betStage(), 4);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(+model.clocks().sideClock(side), 0);
        EXPECT_EQ(+model.clocks().moveClock(side), 0);
        EXPECT_EQ(+model.clocks().timePhase(side), 1);
        EXPECT_EQ(+model._opening.state(side), 3);
        EXPECT_EQ(+model.clocks().reconnectFlag(side), 0);
        EXPECT_EQ(+model.clocks().reconnectSeconds(side), 300u);
        for (int option = 0; option < 3; ++option) EXPECT_EQ(model.bets().stakeTotal(side, option), 0);
    }
    const TableRuleBlock fresh = newWindowDefaultBlock();
    EXPECT_EQ(std::memcmp(&model._rules, &fresh, sizeof fresh), 0);
    EXPECT_EQ(+model._rules.rule, 0);
}

// A new window starts on chat channel 1 with result 4, no own user and an all-zero room rule
// block. Its 41-byte voice block is zero except bytes 4..7 and 28..31, which are 0xFF.
TEST_F(Seat, ConstructionDefaults)
{
    Window window(room, 0);
    expectGameDefaults(window.model);
    EXPECT_EQ(+window.model.talk().chatChannel(), 1);
    EXPECT_EQ(+window.model.result(), 4);
    EXPECT_EQ(window.model.ownUser(), nullptr);
    EXPECT_FALSE(window.model.gameOptionSent());
    const TableRuleBlock zero{};
    EXPECT_EQ(std::memcmp(&window.model.roomRules(), &zero, sizeof zero), 0);
    const uint8_t* voice = window.model.talk().voiceBlock();
    for (int i = 0; i < 41; ++i) EXPECT_EQ(+voice[i], (i >= 4 && i < 8) || (i >= 28 && i < 32) ? 0xFF : 0) << i;
}

// Every game field is set away from its default first, including a 500 stake on option 2 for each
// side. The reset then has to clear the stakes back to zero totals. The byoyomi move counts of 7
// and 8 must survive the reset.
TEST_F(Seat, ResetPutsTheGameBackButKeepsTheByoyomiMoves)
{
    Window window(room, 0);
    TestModel& m = window.model;
    m._gameState = 1;
    m._blackSide = 1;
    m._turnChair = 0;
    m._opening.setLimit(5);
    m.clocks().setClockStamp(77);
    m._opening.setStep(2);
    m._nextColour = 2;
    m._placementMode = 3;
    m.bets().setBetStage(1);
    for (int side = 0; side < 2; ++side) {
        m.clocks().setSideClock(side, 1000);
        m.clocks().setMoveClock(side, 2000);
        m.clocks().setByoyomiMovesLeft(side, uint16_t(7 + side));
        m.clocks().setTimePhase(side, 2);
        m._opening.setState(side, 1);
        m.clocks().setReconnect(side, 1, 12);
        BetStake stake;
        stake.stage = uint8_t(side);
        stake.option = 2;
        stake.amount = 500;
        stake.totals[2] = 500;
        m.bets().book().addStake(stake);
    }
    m._rules.rule = 31;
    m._rules.mainMinutes = 90;

    m.resetGameState();
    expectGameDefaults(m);
    EXPECT_EQ(+m.clocks().byoyomiMovesLeft(0), 7);
    EXPECT_EQ(+m.clocks().byoyomiMovesLeft(1), 8);
}

// The game status body is the table id, then the state at byte 2 and the look-on flag at byte 3.
// Any nonzero look-on byte, such as 7, allows looking on. A state of 0 or 9 falls to 4. One window
// takes every case in turn, so each message has to overwrite the state left by the one before.
TEST_F(Seat, GameStatusSetsStateAndLookOn)
{
    struct Case {
        uint8_t state, lookOn;
        uint8_t wantState;
        bool wantLookOn;
    };
    // 0 (and anything outside 1..4) is no game.
    const Case cases[] = {{1, 1, 1, true},  {2, 0, 2, false}, {3, 7, 3, true},
                          {4, 0, 4, false}, {0, 1, 4, true},  {9, 0, 4, false}};
    Window window(room, 6);
    for (const Case& c : cases) {
        Bytes body = payload(6, 4);
        body[2] = c.state;
        body[3] = c.lookOn;
        EXPECT_TRUE(window.server(100, 100, body));
        EXPECT_EQ(+window.model.gameState(), c.wantState) << +c.state;
        EXPECT_EQ(window.model.lookOnAllowed(), c.wantLookOn) << +c.state;
    }
}

} // namespace
} // namespace tabletest
