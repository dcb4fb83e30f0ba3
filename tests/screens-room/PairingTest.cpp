// Automatic pairing against the loopback game server: the preference keys
// and labels, the wealth room's stakes, the start's checks, the request and
// its cancel, the popup's ends, the player counter, and the whole road from
// the start button to the seat the server gives, as a transcript.

#include "common/RoomTableRecords.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "net/PacketHeader.h"
#include "screens/room/PairingRules.h"
#include "screens/room/RatedGamePanel.h"
#include "session/RoomPairingModel.h"
#include "tests/screens-room/SeatingFixture.h"
#include "tests/server/PairingBehaviours.h"
#include "tests/server/TableBehaviours.h"

#include <gtest/gtest.h>

#include <climits>

namespace seatingtest {
namespace {

const std::string kNoSilver = "您的银两不足！";
const std::string kPlayingNow = "您正在游戏中！";
const std::string kClosedHours = "现在不是开放时段，暂停匹配对手！";

std::string pairRequest(uint8_t rule, uint8_t stake)
{
    return request(3, 12, Bytes{rule, stake});
}

class Pairing : public SeatingTest {
protected:
    // A new room configuration of that kind (the pairing view is built on
    // the first of kind 1 or 2).
    void configure(uint16_t kind)
    {
        const Bytes config = le({{0, 2}, {2, 2}, {kind, 2}, {0, 4}});
        room->onMessage(makeCommand(2, 101), config.data(), uint16_t(config.size()));
    }
    // A key set to a value, or removed for -1.
    static void storeKey(const char* key, int value)
    {
        if (value < 0)
            cocos2d::UserDefault::getInstance()->deleteValueForKey(key);
        else
            cocos2d::UserDefault::getInstance()->setIntegerForKey(key, value);
    }
    static int storedKey(const char* key) { return cocos2d::UserDefault::getInstance()->getIntegerForKey(key, -1); }
    Lines requestsSince(size_t before) const
    {
        return Lines(room->requests.begin() + long(before), room->requests.end());
    }
    RatedGamePanel* popup() const { return room->pairingView().getRatedGamePanel(); }
    // The popup back to idle and hidden, as the server's seat leaves it.
    void idle()
    {
        popup()->endPairing();
        popup()->show(false);
    }
};

TEST_F(Pairing, KeysLabelsAndTheRequestByRoomKind)
{
    enterRoom(1, 0);
    ASSERT_NE(room->pairingView().getRuleLabel(), nullptr);
    struct Case {
        uint16_t kind;
        int rule, wager; // -1: missing
        std::string sent;
        int storedRule, storedWager;
        std::string ruleText, stakeText;
        float ruleY, stakeY;
    };
    const Case cases[] = {
        {1, -1, -1, pairRequest(1, 0), 1, 1, "只玩无禁规则", "每局注额100银两", 80, 10000},
        {2, 0, 0, pairRequest(1, 1), 1, 1, "只玩无禁规则", "每局注额100银两", 100, 60},
        {2, 3, 2, pairRequest(3, 2), 3, 2, "无禁有禁都玩", "每局注额500银两", 100, 60},
        {1, 2, 3, pairRequest(2, 0), 2, 3, "只玩有禁规则", "每局注额2000银两", 80, 10000},
        // Out of range: the labels keep their texts, the values go as stored.
        {2, 4, 4, pairRequest(4, 4), 4, 4, "只玩有禁规则", "每局注额2000银两", 100, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.rule) + " " + std::to_string(c.wager));
        storeKey("FavoriteRule", c.rule);
        storeKey("FavoriteWager", c.wager);
        configure(c.kind);
        const size_t before = room->requests.size();
        room->pairingView().requestAutoPair();
        EXPECT_EQ(requestsSince(before), Lines{c.sent});
        EXPECT_EQ(storedKey("FavoriteRule"), c.storedRule);
        EXPECT_EQ(storedKey("FavoriteWager"), c.storedWager);
        EXPECT_EQ(room->pairingView().getRuleLabel()->getString(), c.ruleText);
        EXPECT_EQ(room->pairingView().getStakeLabel()->getString(), c.stakeText);
        EXPECT_EQ(room->pairingView().getRuleLabel()->getPositionY(), c.ruleY);
        EXPECT_EQ(room->pairingView().getStakeLabel()->getPositionY(), c.stakeY);
    }
    // Other kinds send nothing and leave the labels where they are.
    for (uint16_t kind = 3; kind <= 7; ++kind) {
        configure(kind);
        const size_t before = room->requests.size();
        room->pairingView().requestAutoPair();
        EXPECT_TRUE(requestsSince(before).empty()) << kind;
    }
    EXPECT_EQ(room->pairingView().getStakeLabel()->getPositionY(), 60);
    expectWireMatchesRequests();
}

TEST_F(Pairing, TheWealthRoomChecksTheStakeAgainstTheSilver)
{
    enterRoom(2, 0);
    storeKey("FavoriteRule", 1);
    const struct {
        int wager;
        uint32_t silver;
        bool paired;
    } cases[] = {
        {-1, 99, false}, {0, 100, true},   {1, 99, false},  {2, 499, false},
        {2, 500, true},  {3, 1999, false}, {3, 2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wager) + " " + std::to_string(c.silver));
        storeKey("FavoriteWager", c.wager);
        userInfo.user().silver = c.silver;
        idle();
        clearToasts();
        const size_t before = room->requests.size();
        room->pairingView().onPairingStartPressed();
        EXPECT_EQ(toasts(), c.paired ? Lines{} : Lines{kNoSilver});
        EXPECT_EQ(requestsSince(before).size(), c.paired ? 1u : 0u);
        EXPECT_EQ(popup()->isVisible(), c.paired);
    }
    // The arena has no stake: no silver is needed.
    configure(1);
    userInfo.user().silver = 0;
    idle();
    room->pairingView().onPairingStartPressed();
    EXPECT_TRUE(popup()->isPairing());
    expectWireMatchesRequests();
}

TEST_F(Pairing, TheStartsChecksInOrder)
{
    enterRoom(1, 0);
    CClientUserItem* partner = addUser(2002, u"对手", 5, 1, 2);
    CClientUserItem* elsewhere = addUser(2003, u"路人", 6, 0, 2);

    // Playing: a toast, nothing else.
    own->UserData()->userStatus = 4;
    room->startAutoPair();
    EXPECT_EQ(toasts(), Lines{kPlayingNow});
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(room->requests.empty());
    clearToasts();

    // Seated at table 5 with its window open: the window closes (standing
    // up) before the pairing starts.
    own->UserData()->userStatus = 2;
    seat(own, 5, 0);
    room->tableWindows().openTable(5);
    ASSERT_NE(window(5), nullptr);
    room->startAutoPair();
    EXPECT_EQ(room->tableWindows().findTable(5), nullptr);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(popup()->isPairing());
    EXPECT_EQ(room->requests, (Lines{standUp(5, 0, 1), pairRequest(1, 0)}));

    // Seated without a window: the request forgets the table's other
    // players directly in their records; a player at another table keeps
    // his seat.
    seat(partner, 5, 1);
    seat(elsewhere, 6, 0);
    elsewhere->UserData()->userStatus = 2;
    room->pairingView().requestAutoPair();
    EXPECT_EQ(+partner->UserData()->userStatus, 1);
    EXPECT_EQ(+partner->UserData()->tableId, kInvalidTableId);
    EXPECT_EQ(+partner->UserData()->chairId, kInvalidChairId);
    EXPECT_EQ(+elsewhere->UserData()->tableId, 6);
    EXPECT_EQ(+elsewhere->UserData()->userStatus, 2);

    // A seat request waiting for its answer: the start does nothing more.
    idle();
    seat(own, kInvalidTableId, kInvalidChairId);
    own->UserData()->userStatus = 1;
    ASSERT_TRUE(room->lookOnTable(7, 0));
    const size_t before = room->requests.size();
    room->startAutoPair();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(requestsSince(before), Lines{});
    expectWireMatchesRequests();
}

// A room holding more users than a 16-bit index reaches: the table's player
// and watcher listed past the 65,536th are handed to its window when it
// opens, and the room forgets their seats when the table is left and when a
// pairing starts.
TEST_F(Pairing, UsersListedPastSixtyFiveThousandAreReached)
{
    enterRoom(1, 0);
    constexpr uint32_t kCrowd = 66000;
    for (uint32_t i = 0; i < kCrowd; ++i) addUser(100000 + i, u"路人");
    CClientUserItem* partner = addUser(3001, u"对手", 5, 1, 2);
    CClientUserItem* watcher = addUser(3002, u"看客", kInvalidTableId, kInvalidChairId, 3);
    watcher->UserData()->watchedTables[0] = 5;
    ASSERT_EQ(room->getUserManager().UserCount(), kCrowd + 3);
    ASSERT_EQ(room->getUserManager().UserAt(kCrowd + 1), partner);

    own->UserData()->userStatus = 2;
    seat(own, 5, 0);
    seat(partner, 5, 1);
    room->tableWindows().openTable(5);
    ASSERT_NE(window(5), nullptr);
    std::vector<uint32_t> handed;
    for (const RecordingWindow::Message& message : window(5)->messages) {
        if (message.main != tablemsg::kMainUserRecord || message.body.size() < sizeof(TableUserRecordHead)) continue;
        TableUserRecordHead head;
        std::memcpy(&head, message.body.data(), sizeof head);
        const uint32_t userId = head.user.userId; // packed: no reference into it
        handed.push_back(userId);
    }
    EXPECT_EQ(handed, (std::vector<uint32_t>{kOwnUserId, 3001, 3002})) << "players first, then the audience";

    room->closeTable(5);
    EXPECT_EQ(+partner->UserData()->tableId, kInvalidTableId);
    EXPECT_EQ(+watcher->UserData()->watchedTables[0], kInvalidTableId);

    seat(own, 5, 0);
    seat(partner, 5, 1);
    partner->UserData()->userStatus = 2;
    room->pairingView().requestAutoPair();
    EXPECT_EQ(+partner->UserData()->tableId, kInvalidTableId);
    EXPECT_EQ(+partner->UserData()->userStatus, 1);
}

TEST_F(Pairing, CancelAndTheEndsOfAPairing)
{
    enterRoom(1, 0);
    room->startAutoPair();
    ASSERT_TRUE(popup()->isPairing());

    // Cancelled by its main button: hidden, 3/13 without a body.
    popup()->onMainButton();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(room->requests, (Lines{pairRequest(1, 0), request(3, 13, {})}));

    // While playing the cancel hides the popup but sends nothing.
    room->startAutoPair();
    own->UserData()->userStatus = 4;
    popup()->onMainButton();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(room->requests.size(), 3u);
    own->UserData()->userStatus = 1;

    // A table's start action shows the popup as it is: idle, asking nothing.
    ITableRoom* asTable = room;
    asTable->showRatedGamePanel();
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_FALSE(popup()->isPairing());
    EXPECT_EQ(room->requests.size(), 3u);
    idle();

    // Closed pairing hours.
    room->startAutoPair();
    server.send(3, 14);
    ASSERT_TRUE(settle([&] { return !popup()->isVisible(); }));
    EXPECT_FALSE(popup()->isPairing());
    EXPECT_FALSE(popup()->getStoneGroup()->isVisible());
    EXPECT_EQ(toasts(), Lines{kClosedHours});
    expectWireMatchesRequests();
}

// The session knows whether a pairing request is out; the popup's look is
// its own (a cancel while playing hides it and tells the server nothing).
TEST_F(Pairing, TheSessionKnowsWhetherARequestIsOut)
{
    enterRoom(1, 0);
    const RoomPairingModel& pairing = room->session().pairing();
    EXPECT_FALSE(pairing.isPairing());
    room->startAutoPair();
    EXPECT_TRUE(pairing.isPairing());
    popup()->onMainButton();
    EXPECT_FALSE(pairing.isPairing());

    room->startAutoPair();
    own->UserData()->userStatus = 4;
    popup()->onMainButton();
    EXPECT_FALSE(popup()->isPairing());
    EXPECT_TRUE(pairing.isPairing()) << "no cancel went out";
    own->UserData()->userStatus = 1;

    // Closed hours end it.
    idle();
    room->startAutoPair();
    ASSERT_TRUE(pairing.isPairing());
    server.send(3, 14);
    ASSERT_TRUE(settle([&] { return !pairing.isPairing(); }));
    expectWireMatchesRequests();
}

TEST_F(Pairing, ThePlayerCounterStaysWithinTwoToSixAboveTheOnlineCount)
{
    for (int value : {0, 1, 4, 5, 9, INT_MAX, -1, -7, INT_MIN}) {
        const uint32_t count = room::pairingPlayerCount(40, value);
        EXPECT_GE(count, 42u) << value;
        EXPECT_LE(count, 46u) << value;
    }
    // On the screen: the configuration's count, then the minute refresh
    // from the game-server list.
    room->random = [] { return -3; };
    enterRoom(1, 0);
    ASSERT_NE(room->pairingView().getPlayerCounter(), nullptr);
    const std::string first = room->pairingView().getPlayerCounter()->getString();
    EXPECT_GE(std::stoi(first), 2);
    EXPECT_LE(std::stoi(first), 6);
    host.online[7] = 300;
    room->random = [] { return 13; };
    RoomLayer::setTickCount(59);
    room->onTimer(1.0f);
    EXPECT_EQ(room->pairingView().getPlayerCounter()->getString(), "305");
}

// The road of a pairing, as the server sees it and the player does.
TEST_F(Pairing, ArenaTranscriptFromStartToTheSeat)
{
    PairingBehaviours::seatOnPairRequest(server, kOwnUserId, 12, 1);
    storeKey("FavoriteRule", 2);
    // 1. An arena room logs on: the pairing view with the counter and labels.
    enterRoom(1, 0);
    EXPECT_TRUE(room->pairingView().getPairingNode()->isVisible());
    EXPECT_FALSE(room->getTableArea()->isVisible());
    EXPECT_EQ(room->pairingView().getPlayerCounter()->getString(), "5"); // online 0 + 2 + 3
    EXPECT_EQ(room->pairingView().getRuleLabel()->getString(), "只玩有禁规则");
    EXPECT_EQ(room->pairingView().getStakeLabel()->getPositionY(), 10000);

    // 2. Start: the popup turns its stones and 3/12 {rule, 0} goes out.
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(room);
    engine->show(scene);
    cocos2d::ui::Button* start = room->pairingView().getPairingStartButton();
    engine->click(start->convertToWorldSpace(
        cocos2d::Vec2(start->getContentSize().width / 2, start->getContentSize().height / 2)));
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(popup()->isPairing());
    ASSERT_TRUE(server.waitForMessage(3, 12));
    EXPECT_EQ(room->requests, Lines{pairRequest(2, 0)});

    // 3. The server seats the player at table 12 (3/104, status 2).
    // 4. The popup closes and the window of table 12 opens.
    ASSERT_TRUE(settle([&] { return window(12) != nullptr; }));
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_FALSE(popup()->isPairing());
    EXPECT_EQ(room->tableWindows().getActiveTable(), window(12));
    EXPECT_EQ(room->session().pairing().lastTable(), 12);
    expectWireMatchesRequests();
}

} // namespace
} // namespace seatingtest
