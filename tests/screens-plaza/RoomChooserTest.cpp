// The room chooser on the headless engine: the four server lists, the
// online counts, the cards, and the wealth room's hours on the server's
// clock (a fake local clock; the arena state set on the arena panel).

#include "PlazaFixture.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "features/competitions/ArenaPanel.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ServerListControl.h"
#include "screens/plaza/WealthRoomHours.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/QuickMessageLayer.h"

using namespace cocos2d;
using plazatest::PlazaTest;

namespace {

// The fake local clock starts here. The pure-function test also feeds it in directly as a
// stand-alone time: with no arena state it comes back unchanged, and entryOpen rejects it.
constexpr int64_t kNow = 1'800'000'000;

class ChooserTest : public PlazaTest {
protected:
    // The clock and the requester are injected before show(true), so the arena query sent by the
    // first show is already recorded. Tests move time by changing `now`, which the injected clock
    // reads on every call.
    void openChooser()
    {
        makePlaza();
        chooser = plaza->getRoomListPanel();
        ASSERT_NE(chooser, nullptr);
        // The lambda captures `this`, not the value, so later writes to `now` (as in the loop that
        // adds one per second) are what the chooser sees.
        chooser->setClock([this] { return now; });
        chooser->setSoundPlayer([this](uint16_t sound) { sounds.push_back(sound); });
        plaza->getArenaPanel()->setRequester(&requests);
        chooser->show(true);
        engine->step(1);
    }

    // Returns the server ids of one list in displayed order, for comparing whole lists at once.
    std::vector<uint16_t> ids(int list)
    {
        std::vector<uint16_t> found;
        for (const tagGameServer& server : chooser->getServers(list)) found.push_back(server.serverId);
        return found;
    }

    // The arena state arrived `ago` seconds before now, saying `timeOfDay`.
    void serverTimeIs(uint32_t timeOfDay, int64_t ago = 7)
    {
        ArenaState state{};
        // The state is stamped `ago` seconds in the past, so the server clock has run on by `ago`
        // when read at `now`. For example, timeOfDay 83000 with ago 7 stores 82993 received at
        // now-7, and reads back as 83000.
        state.serverTimeOfDay = timeOfDay - uint32_t(ago);
        plaza->getArenaPanel()->setArenaState(state, now - ago);
    }

    // Keeps the last QuickMessageLayer among the chooser's children, or null if none is shown.
    QuickMessageLayer* toast()
    {
        QuickMessageLayer* found = nullptr;
        for (Node* child : chooser->getChildren())
            if (auto* t = dynamic_cast<QuickMessageLayer*>(child)) found = t;
        return found;
    }

    RoomListPanel* chooser = nullptr;
    plazatest::RecordingRequester requests;
    int64_t now = kNow;
    std::vector<uint16_t> sounds;
};

TEST_F(ChooserTest, ListsTakeKindsTwoToFiveInSortOrderOneToHundred)
{
    struct Row {
        uint16_t id, kind, order;
    };
    // Global list order matters for equal sort orders.
    const Row rows[] = {{1, 2, 5},   {2, 2, 2}, {3, 5, 100}, {4, 6, 1}, {5, 3, 0},
                        {6, 3, 101}, {7, 4, 7}, {8, 2, 5},   {9, 3, 3}, {10, 1, 1}};
    for (const Row& r : rows) host.addServer(r.id, r.kind, r.order);
    openChooser();

    EXPECT_EQ(ids(0), (std::vector<uint16_t>{2, 1, 8})) << "2 before 5; equal orders keep the list order";
    EXPECT_EQ(ids(1), (std::vector<uint16_t>{9})) << "orders 0 and 101 are not listed";
    EXPECT_EQ(ids(2), (std::vector<uint16_t>{7}));
    EXPECT_EQ(ids(3), (std::vector<uint16_t>{3}));
    // The list control holds as many rows as the server vector.
    EXPECT_EQ(chooser->getServerList(0)->getItems().size(), 3u);

    // Refilled at every show, not appended to.
    chooser->show(false);
    chooser->show(true);
    // The same three ids after a second show, so the lists are rebuilt rather than doubled.
    EXPECT_EQ(ids(0), (std::vector<uint16_t>{2, 1, 8}));
}

TEST_F(ChooserTest, AnOnlineCountChangesOnlyTheFirstRowOfThatServer)
{
    // The fourth argument is the online count each row starts with.
    host.addServer(1, 3, 1, 10);
    host.addServer(7, 3, 2, 10);
    host.addServer(7, 4, 1, 10); // the same id listed again under another kind
    openChooser();
    // Id 7 sits at row 1 of list 1 and row 0 of list 2. Only the list-1 entry changes. The unknown
    // id 42 touches nothing.
    chooser->updateOnlineCount(7, 321);
    chooser->updateOnlineCount(42, 5); // no such server
    EXPECT_EQ(chooser->getServers(1)[0].onlineCount, 10u);
    EXPECT_EQ(chooser->getServers(1)[1].onlineCount, 321u);
    EXPECT_EQ(chooser->getServers(2)[0].onlineCount, 10u) << "the search stops at the first";
    // The row's "OnlineCount" label shows the new number as text.
    auto* count = static_cast<Label*>(chooser->getServerList(1)->getItem(1)->getChildByName("OnlineCount"));
    EXPECT_EQ(count->getString(), "321");
}

TEST_F(ChooserTest, RowPicturesAlternateFromTheFirstRowOfEveryRefresh)
{
    host.addServer(1, 3, 1);
    host.addServer(2, 3, 2);
    host.addServer(3, 3, 3);
    openChooser();
    auto picture = [&](int row) {
        auto* button = static_cast<ui::Button*>(chooser->getServerList(1)->getItem(row)->getChildByName("Button"));
        return button->getRendererNormal()->getSpriteFrame();
    };
    SpriteFrame* first = SpriteFrameCache::getInstance()->getSpriteFrameByName("scale9_button1.png");
    SpriteFrame* second = SpriteFrameCache::getInstance()->getSpriteFrameByName("scale9_button2.png");
    // The second pass checks that an odd row count does not carry the alternation over: row 0
    // takes the first picture again.
    for (int refresh = 0; refresh < 2; ++refresh) {
        EXPECT_EQ(picture(0), first);
        EXPECT_EQ(picture(1), second);
        EXPECT_EQ(picture(2), first);
        chooser->refreshServerLists(); // three rows before: an odd count
    }
}

TEST_F(ChooserTest, ListsAndCountsWaitForThePanelToBeBuilt)
{
    host.addServer(1, 3, 1);
    makePlaza();
    RoomListPanel* rooms = plaza->getRoomListPanel();
    // The panel was never shown, so these calls must return without building lists or crashing.
    rooms->refreshServerLists();
    rooms->updateOnlineCount(1, 99);
    EXPECT_EQ(rooms->getServerList(1), nullptr);
    EXPECT_TRUE(rooms->getServers(1).empty());
}

TEST_F(ChooserTest, ARoomCardTurnsToItsListAndBackTheWealthCardNever)
{
    host.addServer(1, 4, 1, 3, u"四人一");
    openChooser();
    wait(0.8f); // the cards grow in
    // Card 2 holds list 2, the kind-4 servers.
    ui::Button* card = chooser->getCard(2);
    clickNode(card);
    EXPECT_EQ(chooser->getCardState(2), RoomListPanel::kBackShown);
    wait(0.7f);
    EXPECT_FALSE(chooser->getFrontFace(2)->isVisible());
    EXPECT_TRUE(chooser->getBackFace(2)->isVisible());
    // After 0.7 s the flip is finished and the back face sits at full width.
    EXPECT_FLOAT_EQ(chooser->getBackFace(2)->getScaleX(), 1.0f);

    // The list takes touches on its rows; the card's foot (its back button) turns it back.
    clickAt(card, Vec2(130.5f, 23));
    EXPECT_EQ(chooser->getCardState(2), RoomListPanel::kFrontShown);
    wait(0.7f);
    EXPECT_TRUE(chooser->getFrontFace(2)->isVisible());
    EXPECT_FALSE(chooser->getBackFace(2)->isVisible());

    // Two clicks on card 0 without an arena state leave it face up. Each click still plays sound
    // 8, which gives four sounds in all.
    clickNode(chooser->getCard(0));
    clickNode(chooser->getCard(0));
    wait(0.7f);
    EXPECT_EQ(chooser->getCardState(0), RoomListPanel::kFrontShown);
    EXPECT_FALSE(chooser->getBackFace(0)->isVisible());
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8, 8, 8, 8})) << "the wealth room is closed without a state";
}

TEST_F(ChooserTest, ChoosingAServerHidesThePanelAndEntersIt)
{
    host.addServer(11, 3, 2, 40, u"自由二");
    host.addServer(12, 3, 1, 30, u"自由一");
    openChooser();
    wait(0.8f);
    clickNode(chooser->getCard(1));
    wait(0.7f);
    ServerListControl* list = chooser->getServerList(1);
    ASSERT_EQ(list->getItems().size(), 2u);
    // Server 12 has the lower order, so it is row 0 and row 1 is server 11.
    clickNode(list->getItem(1));
    EXPECT_FALSE(chooser->isVisible());
    ASSERT_EQ(host.room.entered.size(), 1u);
    EXPECT_EQ(host.room.entered[0].serverId, 11);
    EXPECT_EQ(host.room.entered[0].port, 20011);
    EXPECT_EQ(host.room.entered[0].pendingTable, IGameRoom::kNoTable);
}

// The wealth room's label, countdown and entry on the server's clock.
TEST_F(ChooserTest, WealthRoomHoursFollowTheServerClock)
{
    host.addServer(31, 3, 1);
    host.addServer(21, 2, 9);
    // The wealth card enters server 21 even though 22 sorts first. The wealth card therefore does
    // not follow the sorted list 0.
    host.addServer(22, 2, 1); // lower order, but the first kind-2 server of the list is 21
    openChooser();
    struct Case {
        uint32_t serverTime;
        const char* label; // null: not checked
        const char* countdown;
        bool enters;
    };
    // At 83000 the countdown is 39400 s, and 83000 + 39400 = 122400, which is 36000 on the next
    // day. The label turns at 82800, but entry stays open until 84600: 83000 and 84599 enter,
    // 84600 does not.
    const Case cases[] = {
        {83000, "闭馆中", "10:56:40", true},  {84599, nullptr, nullptr, true},     {84600, nullptr, nullptr, false},
        {35999, "闭馆中", "00:00:01", false}, {36000, "开放中", "13:00:00", true}, {82799, "开放中", "00:00:01", true},
    };
    // Each case starts clean: panel shown, no entries, no sounds. onTimer(1) recomputes the labels
    // at once instead of waiting a second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverTime);
        chooser->show(true);
        host.room.entered.clear();
        host.room.shown = false;
        sounds.clear();
        serverTimeIs(c.serverTime);
        chooser->onTimer(1);
        if (c.label) {
            EXPECT_EQ(chooser->getOpeningLabel()->getString(), c.label);
        }
        if (c.countdown) {
            EXPECT_EQ(chooser->getCountdownLabel()->getString(), c.countdown);
        }
        // The click waits for the cards to finish growing in.
        wait(0.8f);
        clickNode(chooser->getCard(RoomListPanel::kWealthCard));
        if (c.enters) {
            ASSERT_EQ(host.room.entered.size(), 1u);
            EXPECT_EQ(host.room.entered[0].serverId, 21);
            EXPECT_EQ(host.room.entered[0].pendingTable, IGameRoom::kNoTable);
            // An entry plays the click sound 8 and then 42. It also leaves the plaza with no
            // current panel.
            EXPECT_EQ(sounds, (std::vector<uint16_t>{8, 42}));
            EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::None);
        } else {
            EXPECT_TRUE(host.room.entered.empty());
            // A refusal plays only the click sound and shows a toast for 0.5 s at z-order 1000,
            // and the panel stays up.
            EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
            ASSERT_NE(toast(), nullptr);
            EXPECT_EQ(toast()->getLabel()->getString(), "财富场暂未开放！");
            EXPECT_FLOAT_EQ(toast()->getDisplaySeconds(), 0.5f);
            EXPECT_EQ(toast()->getLocalZOrder(), 1000);
            EXPECT_TRUE(chooser->isVisible());
        }
    }
}

TEST_F(ChooserTest, WithoutAnArenaStateTheRoomIsClosedAndTheStateAskedForEverySecond)
{
    host.addServer(21, 2, 1);
    openChooser();
    // The first show sends exactly one arena query.
    EXPECT_EQ(requests.sent, (std::vector<std::string>{"11/100 (0)"})) << "the first show builds the arena panel";
    requests.sent.clear();
    // Local time and engine time advance together, one second per step, and each second sends
    // another query.
    for (int second = 0; second < 3; ++second) {
        now += 1;
        wait(1.0f);
    }
    EXPECT_EQ(requests.sent, (std::vector<std::string>(3, "11/100 (0)")));
    EXPECT_EQ(chooser->getOpeningLabel()->getString(), "闭馆中");
    // Taking the time as 86400, the next opening is 122400, and 122400 - 86400 = 36000 s, shown as
    // 10:00:00.
    EXPECT_EQ(chooser->getCountdownLabel()->getString(), "10:00:00") << "the time is taken as 86400";
    clickNode(chooser->getCard(RoomListPanel::kWealthCard));
    EXPECT_TRUE(host.room.entered.empty());

    // Time 50000 lies within the open hours.
    serverTimeIs(50000);
    requests.sent.clear();
    wait(2.0f);
    EXPECT_TRUE(requests.sent.empty()) << "a state stops the queries";
    EXPECT_EQ(chooser->getOpeningLabel()->getString(), "开放中");
    // Hidden: the timer does nothing.
    chooser->show(false);
    // 90000 would count as over a day and ask again, but the hidden panel keeps its old label.
    serverTimeIs(90000);
    wait(2.0f);
    EXPECT_EQ(chooser->getOpeningLabel()->getString(), "开放中");
}

TEST(WealthRoomHours, TheServerClockRunsOnFromTheStateAndTheCountdownShowsHoursUpTo23)
{
    // 40000 + (1060 - 1000) = 40060: the state's time plus the local seconds since it arrived.
    EXPECT_EQ(wealthroom::serverTimeOfDay(40000, 1000, 1060), 40060);
    EXPECT_EQ(wealthroom::serverTimeOfDay(0, 0, kNow), kNow) << "no state: the local clock itself";
    struct Case {
        int64_t left;
        const char* text;
    };
    // Hours past 23 show as 00 while minutes and seconds still count. 90061 is 25 h 1 min 1 s and
    // shows 00:01:01; 86400 shows 00:00:00.
    for (const Case& c : {Case{0, "00:00:00"}, Case{86399, "23:59:59"}, Case{86400, "00:00:00"},
                          Case{90061, "00:01:01"}, Case{36000, "10:00:00"}}) {
        EXPECT_EQ(wealthroom::countdownText(c.left), c.text) << c.left;
    }
    // The two closing times, at their edges.
    EXPECT_TRUE(wealthroom::openingState(82800 - 1).open);
    EXPECT_FALSE(wealthroom::openingState(82800).open);
    EXPECT_TRUE(wealthroom::entryOpen(84600 - 1));
    EXPECT_FALSE(wealthroom::entryOpen(84600));
    // Exactly 86400 is still accepted and targets 122400. One second more asks for the state
    // again.
    EXPECT_FALSE(wealthroom::openingState(86400).requery);
    EXPECT_EQ(wealthroom::openingState(86400).target, 122400);
    EXPECT_TRUE(wealthroom::openingState(86401).requery);
    EXPECT_FALSE(wealthroom::entryOpen(kNow)) << "capped at the day's end";
}

} // namespace
