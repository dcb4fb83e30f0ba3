// The room session without a screen: messages fed to its entry change its
// stage and state and reach its observer by family, and the heartbeat watch
// gives the connection up after its misses.

#include "session/RoomSession.h"
#include "net/PacketHeader.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace roomsessiontest {
namespace {

using Bytes = std::vector<uint8_t>;
using qptest::le;

// Notes every call, one line each.
class NotingObserver : public IRoomSessionObserver {
public:
    // One string per callback, cleared by feed before each message, so a case sees only its own
    // calls.
    std::vector<std::string> calls;
    // onUserMessage returns this. The last check of the families test shows the routing's handled
    // flag follows it.
    bool acceptUserMessages = true;

    void onRoomMessagesStarted() override { calls.push_back("started"); }
    void onLogonRefused(const std::u16string& reason) override
    {
        // Only the reason's length is noted. "refused 2" below is the two units before the NUL.
        calls.push_back("refused " + std::to_string(reason.size()));
    }
    void onNewVersionRequired() override { calls.push_back("new version"); }
    void onLogonFinished() override { calls.push_back("finished"); }
    void onRoomConfigured(uint16_t tables, uint16_t chairs) override
    {
        calls.push_back("configured " + std::to_string(tables) + " " + std::to_string(chairs));
    }
    void onRightsChanged(uint32_t rights) override { calls.push_back("rights " + std::to_string(rights)); }
    bool onUserMessage(uint16_t sub, const uint8_t*, uint16_t) override
    {
        calls.push_back("user " + std::to_string(sub));
        return acceptUserMessages;
    }
    void onTableStatusMessage(uint16_t sub, const uint8_t*, uint16_t) override
    {
        calls.push_back("table " + std::to_string(sub));
    }
    void onBetResult(const BetResultNotice& notice) override
    {
        calls.push_back("bet " + std::to_string(notice.amount) + " " + std::to_string(notice.result));
    }
    void onMatchFlower(const uint8_t*, uint16_t) override { calls.push_back("flower"); }
    void onRecommendedGameMessage(uint16_t sub, const uint8_t*, uint16_t) override
    {
        calls.push_back("recommended " + std::to_string(sub));
    }
    void onGameMessage(uint16_t main, uint16_t sub, const uint8_t*, uint16_t) override
    {
        calls.push_back("game " + std::to_string(main) + "/" + std::to_string(sub));
    }
    void onSystemMessage(const uint8_t*, uint16_t) override { calls.push_back("system"); }
};

class RoomSessionTest : public ::testing::Test {
protected:
    NotingObserver observer;
    RoomSession session{observer};

    // The result is whether the session's routing handled the message, not whether any observer
    // call was made.
    bool feed(uint16_t main, uint16_t sub, const Bytes& body)
    {
        observer.calls.clear();
        session.onMessage(makeCommand(main, sub), body.data(), uint16_t(body.size()));
        return session.lastRouting().handled;
    }
};

TEST_F(RoomSessionTest, TheLogonMovesTheStageAndKeepsTheRights)
{
    // The success body is a 4-byte 7 and a 3-byte 9, 7 bytes, which is refused and leaves the
    // stage idle. With 9 as 4 bytes, 8 bytes, it is accepted.
    EXPECT_FALSE(feed(room::kMainLogon, room::kSubLogonSuccess, le({{7, 4}, {9, 3}})));
    EXPECT_EQ(session.stage(), RoomSession::kStageIdle);
    EXPECT_TRUE(feed(room::kMainLogon, room::kSubLogonSuccess, le({{7, 4}, {9, 4}})));
    EXPECT_EQ(session.stage(), RoomSession::kStageLogonAccepted);
    EXPECT_EQ(session.rights(), 7u);
    EXPECT_EQ(session.secondRights(), 9u);
    EXPECT_TRUE(feed(room::kMainLogon, room::kSubLogonFinished, {}));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"finished"});
    EXPECT_EQ(session.stage(), RoomSession::kStageInRoom);
    // A refusal's reason is read up to its NUL; the room is closed before the view hears of it.
    EXPECT_TRUE(feed(room::kMainLogon, room::kSubLogonFailure, le({{0, 4}, {u'n', 2}, {u'o', 2}, {0, 2}, {u'x', 2}})));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"refused 2"});
    EXPECT_EQ(session.stage(), RoomSession::kStageClosed);
}

TEST_F(RoomSessionTest, FamiliesReachTheObserverUnderTheirSizeRules)
{
    struct Case {
        uint16_t main, sub;
        Bytes body;
        bool handled;
        std::string call; // empty: none
    };
    // 30 tables, 2 chairs, kind 3 and options 0x80 in 2+2+2+4 = 10 bytes. The 9-byte body after it
    // is refused and reaches no observer.
    const Bytes config = le({{30, 2}, {2, 2}, {3, 2}, {0x80, 4}});
    // 2+1+4+4+1 = 12 bytes. The observer is expected to get amount 250 and result 104, while 11
    // bytes are refused.
    const Bytes bet = le({{5, 2}, {1, 1}, {100, 4}, {250, 4}, {room::kBetWon, 1}});
    const Case cases[] = {
        {room::kMainConfig, room::kSubRoomConfig, config, true, "configured 30 2"},
        {room::kMainConfig, room::kSubRoomConfig, Bytes(9, 0), false, ""},
        {room::kMainConfig, room::kSubRightsUpdate, le({{3, 4}}), true, "rights 3"},
        {room::kMainBet, room::kSubBetResult, bet, true, "bet 250 104"},
        {room::kMainBet, room::kSubBetResult, Bytes(11, 0), false, ""},
        {room::kMainMatch, room::kSubMatchFlower, Bytes(60, 0), true, "flower"},
        {room::kMainMatch, room::kSubMatchFlower, Bytes(59, 0), false, ""},
        {room::kMainUser, room::kSubHallChat, Bytes(4, 0), true, "user 221"},
        {room::kMainTableStatus, room::kSubTableStatus, {}, true, "table 100"},
        {room::kMainRecommended, room::kSubRecommendedAll, {}, true, "recommended 2"},
        {room::kMainGame, 101, {}, true, "game 200/101"},
        {room::kMainSystem, room::kSubSystemMessage, {}, true, "system"},
        {room::kMainSystem, 2, {}, false, ""},
        {room::kMainIgnored, 1, {}, false, ""},
        {555, 1, {}, false, ""},
    };
    // All cases run on one session, so the config and rights they apply are what the checks after
    // the loop read.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub) + " size " + std::to_string(c.body.size()));
        EXPECT_EQ(feed(c.main, c.sub, c.body), c.handled);
        EXPECT_EQ(observer.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    }
    EXPECT_EQ(session.roomKind(), 3);
    EXPECT_EQ(session.roomOptions(), 0x80u);
    EXPECT_EQ(session.rights(), 3u);
    // The view's answer about main 3 is the routing's.
    observer.acceptUserMessages = false;
    // Even a whisper of main 3 is reported unhandled once the observer refuses it.
    EXPECT_FALSE(feed(room::kMainUser, room::kSubWhisper, {}));
}

TEST_F(RoomSessionTest, TheRuleBlockIsKeptOnlyAtItsSize)
{
    Bytes block(sizeof(TableRuleBlock), 0);
    block[offsetof(TableRuleBlock, gameMode)] = 5;
    // One byte short of the block's size changes nothing. Only the exact size sets gameMode to 5.
    session.applyTableStatus(room::kSubRoomRuleBlock, block.data(), uint16_t(block.size() - 1));
    EXPECT_EQ(session.ruleBlock().gameMode, 0);
    session.applyTableStatus(room::kSubRoomRuleBlock, block.data(), uint16_t(block.size()));
    EXPECT_EQ(session.ruleBlock().gameMode, 5);
    session.clearRuleBlock();
    EXPECT_EQ(session.ruleBlock().gameMode, 0);
}

TEST_F(RoomSessionTest, AnUnansweredHeartbeatClosesTheRoomAfterItsMisses)
{
    // The heartbeat checks below run with the session in the room.
    session.setStage(RoomSession::kStageInRoom);
    // A heartbeat on each tick that is 59 modulo 60; ten misses are borne.
    EXPECT_FALSE(session.heartbeatDue(59, false)) << "nobody seated";
    EXPECT_FALSE(session.heartbeatDue(60, true)) << "not its tick";
    EXPECT_FALSE(session.heartbeatDue(29, true)) << "half a period";
    // Tick 59 with someone seated is due. Each of the ten watches after it returns true as a miss
    // that is borne.
    ASSERT_TRUE(session.heartbeatDue(59, true));
    for (int miss = 0; miss < 10; ++miss) ASSERT_TRUE(session.watchHeartbeat());
    // The answer comes in time: the count starts over.
    feed(room::kMainLogon, room::kSubHeartbeat, {});
    EXPECT_TRUE(session.watchHeartbeat());
    EXPECT_EQ(session.heartbeatMisses(), 0);
    // The next due tick is 59 + 60 = 119.
    ASSERT_TRUE(session.heartbeatDue(119, true));
    for (int miss = 0; miss < 10; ++miss) ASSERT_TRUE(session.watchHeartbeat());
    // The eleventh miss returns false and closes the room. The connection end reads None
    // afterwards.
    EXPECT_FALSE(session.watchHeartbeat());
    EXPECT_EQ(session.stage(), RoomSession::kStageClosed);
    EXPECT_EQ(session.takeConnectionEnd(), RoomSession::ConnectionEnd::None);
}

} // namespace
} // namespace roomsessiontest
