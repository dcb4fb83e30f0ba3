// The online presents end to end: the main scene's room against the
// loopback game server, the plaza's present panel, badge and award popup.
// Transcripts list every message both ways; the room's ticks are injected.

#include "MainSceneFixture.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "common/tagGameServer.h"
#include "common/tagUserData.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "features/store/CollectionPanel.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "screens/room/RoomLayer.h"
#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"
#include "tests/server/TestServer.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace cocos2d;

namespace {

using PresentLines = std::vector<std::string>;
// One sixteen-character key is used both as DataFileKey in the settings and for encrypting the
// catalogue file, so the two must match.
const std::string kPresentKey = "0123456789abcdef";
// The same id is given to the plaza's global user and to the room's user record, so both silver
// balances can be checked.
constexpr uint32_t kPresentOwnId = 5001;
constexpr uint16_t kKnownCard = 5; // "card five", item 0x04010005

// With four remaining times and four states, the schedule is 8 + 8 + 4 + 16 = 36 bytes, the length
// the transcripts show. The waits and silver amounts are fixed and little-endian.
Bytes presentSchedule(std::initializer_list<uint16_t> remaining, std::initializer_list<uint8_t> states)
{
    Bytes bytes;
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    for (uint16_t wait : {600, 1200, 2400, 3600}) u16(wait);
    for (uint16_t left : remaining) u16(left);
    for (uint8_t state : states) bytes.push_back(state);
    for (uint32_t silver : {100u, 100u, 200u, 300u})
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(silver >> (8 * i)));
    return bytes;
}

// The result is 1 + 4 + 2 + 4 = 11 bytes: index, silver, card, flags, each little-endian.
Bytes claimResult(uint8_t index, uint32_t silver, uint16_t card, uint32_t flags)
{
    Bytes bytes{index};
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(silver >> (8 * i)));
    bytes.push_back(uint8_t(card));
    bytes.push_back(uint8_t(card >> 8));
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(flags >> (8 * i)));
    return bytes;
}

class OnlinePresents : public mainscene::MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        ASSERT_TRUE(server.isRunning());
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kPresentKey);
        // The single row gives 67174405 = 0x04010005 under MainType 4, SubType 1, SubID 5, which
        // is card five.
        const std::string text = "UniqueID,MainType,SubType,SubID,ItemName\r\n67174405,4,1,5,card five\r\n";
        size_t length = 0;
        // xxteaEncrypt returns a buffer the caller owns, which is released with std::free once it
        // has been written.
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kPresentKey, &length);
        const std::string csv = folder + "/unique_item_info.csv";
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // file is on disk before it is loaded.
        std::ofstream(csv, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
        ASSERT_TRUE(catalogue.loadUniqueItems(csv));
        // The badge's pulsing circle.
        for (const char* frame : {"circle_notice_02.png", "circle_notice_03.png"})
            qptest::addFrame(frame, 40, 40, Color4B(230, 60, 40, 255));

        // The own id and 1000 silver are set before the main scene is built, so its layers read
        // them.
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.userId = kPresentOwnId;
        own.silver = 1000;
        global->switchScene(SceneState::BuildMain);
        engine->step(2);
        game = global->getGameLayer();
        ASSERT_NE(game, nullptr);
        plaza = game->getPlazaLayer();
        room = game->getRoomLayer();
        panel = plaza->getPresentPanel();
        // The test catalogue replaces the shared instance; TearDown puts the previous one back.
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        // The room's thread is stopped before the server it talks to.
        if (room) room->connection().stopNetworkThread();
        server.stop();
        // The key is cleared so later tests don't decrypt with it.
        KeySettings::getInstance()->loadFromText("");
        MainSceneTest::TearDown();
    }

    // Into the room: the logon answered, the own user known.
    void logOn()
    {
        // The record is zero-initialised, so the address copied below stays terminated by the zero
        // units after it.
        tagGameServer record{};
        record.serverId = 7;
        record.serverKind = 3;
        record.port = server.port();
        const std::u16string address = u"127.0.0.1";
        // The address is copied as UTF-16 at two bytes a unit.
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        room->setGameServer(record);
        room->showRoom();
        room->connectRoom();
        ASSERT_TRUE(server.waitForMessage(1, 1));
        tagUserData user{};
        user.userId = kPresentOwnId;
        user.userStatus = 1;
        user.silver = 1000;
        // 0xFFFF marks no table and no chair, for the current seat and for every watched table.
        user.tableId = 0xFFFF;
        user.chairId = 0xFFFF;
        for (auto& table : user.watchedTables) table = 0xFFFF;
        // The own user item is installed before the logon answers, so the room has it once it
        // enters.
        IClientUserItem* item = room->getUserManager().AddOrUpdateUser(&user);
        room->session().setOwnUserItem(static_cast<CClientUserItem*>(item));
        // The logon is answered with eight zero bytes on 1/100, then finished with an empty 1/102.
        server.send(1, 100, Bytes(8, 0));
        server.send(1, 102);
        ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        // Once in the room, the room asks for the present schedule by itself: the first C>S 3/120
        // of every transcript.
        ASSERT_TRUE(server.waitForMessage(3, 120));
    }

    PresentLines presentLines() const
    {
        PresentLines lines;
        // Lines are kept in transcript order, in both directions, for main 3 only.
        for (const std::string& line : server.transcript())
            if (line.rfind("C>S 3/", 0) == 0 || line.rfind("S>C 3/", 0) == 0) lines.push_back(line);
        return lines;
    }

    TestServer server;
    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    GameLayer* game = nullptr;
    PlazaLayer* plaza = nullptr;
    RoomLayer* room = nullptr;
    PresentPanel* panel = nullptr;
};

TEST_F(OnlinePresents, TheQueryAfterLogonFillsTheScheduleAndThePresentsButtonLeavesThePanelOpen)
{
    logOn();
    // Until the first schedule reply arrives, the logon's query is marked pending.
    EXPECT_TRUE(room->session().presents().isFirstPresentReplyPending());
    server.send(3, 120, presentSchedule({500, 1200, 2400, 3600}, {1, 1, 1, 1}));
    ASSERT_TRUE(settle([&] { return panel->getCountdown(0) == 500; }));
    EXPECT_FALSE(panel->isVisible()) << "the logon's own query leaves the panel hidden";
    EXPECT_FALSE(room->session().presents().isFirstPresentReplyPending());
    // 500 seconds are shown as minutes and seconds: 8:20.
    EXPECT_EQ(panel->getCountdownLabel()->getString(), "8:20");

    // The badge on the room menu, then the presents button.
    plaza->setPlazaUiShown(true);
    plaza->setOnlinePresentNoticeFlag(true);
    ASSERT_EQ(plaza->map().getOnlinePresentBadgeNode()->getChildrenCount(), 1u);
    ui::Button* presents = nullptr;
    // The presents button is found by its tag among the room menu buttons, whatever its position.
    for (int i = 0; i < PlazaLayer::kRoomMenuCount; ++i)
        if (plaza->map().getRoomMenuButton(i)->getTag() == PlazaLayer::kPresentsButton)
            presents = plaza->map().getRoomMenuButton(i);
    ASSERT_NE(presents, nullptr);
    // Pressing it clears the badge and sends a second schedule query.
    plaza->onMenuButton(presents, ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(plaza->map().getOnlinePresentBadgeNode()->getChildrenCount(), 0u);
    ASSERT_TRUE(server.waitForMessage(3, 120, 2));

    // 35 and 37 bytes are not the schedule; 36 are.
    server.send(3, 120, Bytes(35, 0));
    server.send(3, 120, Bytes(37, 0));
    server.send(3, 120, presentSchedule({0, 1200, 2400, 3600}, {3, 1, 1, 1}));
    // Present 0 has state 3, the state a claim leaves, so the current present moves on to 1.
    ASSERT_TRUE(settle([&] { return panel->getCurrentPresent() == 1; }));
    EXPECT_EQ(panel->getCountdown(1), 1200);
    EXPECT_TRUE(panel->isVisible()) << "a query the player asked for leaves it open";
    EXPECT_EQ(presentLines(),
              (PresentLines{"C>S 3/120 (0)", "S>C 3/120 (36)", "C>S 3/120 (0)", "S>C 3/120 (35)", "S>C 3/120 (37)",
                            "S>C 3/120 (36)"}));
}

TEST_F(OnlinePresents, AClaimCreditsTheSilverAndShowsTheDoubledReward)
{
    logOn();
    server.send(3, 120, presentSchedule({0, 1200, 2400, 3600}, {1, 1, 1, 1}));
    ASSERT_TRUE(settle([&] { return panel->getCountdown(0) == 0; }));
    panel->show(true);
    // The room's tick: the present is ready while the room shows.
    room->onTimer(1.0f);
    EXPECT_EQ(plaza->map().getOnlinePresentBadgeNode()->getChildrenCount(), 1u);
    ASSERT_TRUE(panel->getClaimButton()->isVisible());

    panel->onButton(panel->getClaimButton(), ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(server.waitForMessage(3, 121));
    // The claim request is a single byte, the index of present 0.
    EXPECT_EQ(server.received(3, 121)[0].payload, Bytes{0});
    // The claim result has index 0, 150 silver, no card and flags 1.
    server.send(3, 122, claimResult(0, 150, 0, 1));
    ASSERT_TRUE(settle([&] { return panel->getCurrentPresent() == 1; }));
    EXPECT_EQ(+panel->getSchedule().state[0], 3);
    EXPECT_FALSE(panel->isVisible());
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    ASSERT_EQ(award->getAwardItems().size(), 1u);
    EXPECT_EQ(award->getAwardItems()[0].count->getString(), "+150");
    const Vector<Node*>& marks = award->getAwardItems()[0].button->getChildren();
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [](Node* mark) {
        return mark->getPosition() == Vec2(100, 100);
    })) << "flags 1: the double-reward mark";
    // 1000 + 150 = 1150, credited both to the plaza's user and to the room's own user.
    EXPECT_EQ(+global->globalUserInfo.user().silver, 1150);
    EXPECT_EQ(+room->getOwnUserItem()->UserData()->silver, 1150);
    // The lengths are 0, 36, 1 and 11 bytes, and the claim has no new schedule query after it.
    EXPECT_EQ(presentLines(), (PresentLines{"C>S 3/120 (0)", "S>C 3/120 (36)", "C>S 3/121 (1)", "S>C 3/122 (11)"}));
}

TEST_F(OnlinePresents, ClaimResultsWithBadIndexesAndUnknownCards)
{
    logOn();
    // All four presents are ready, so any index 0 to 3 can be claimed.
    server.send(3, 120, presentSchedule({0, 0, 0, 0}, {1, 1, 1, 1}));
    ASSERT_TRUE(settle([&] { return panel->getCountdown(0) == 0; }));
    AwardPanel* award = plaza->getAwardPanel();
    CollectionPanel* collection = plaza->getCollectionPanel();

    server.send(3, 122, claimResult(4, 150, kKnownCard, 0));
    // Nothing is expected to happen, so the test waits a fixed time instead of for a condition.
    settleFor(std::chrono::milliseconds(300));
    EXPECT_EQ(panel->getCurrentPresent(), 0u) << "index 4 is ignored";
    EXPECT_FALSE(award->isVisible());
    EXPECT_EQ(+global->globalUserInfo.user().silver, 1000);

    // With zero silver, the award lists only the card.
    server.send(3, 122, claimResult(0, 0, kKnownCard, 0));
    ASSERT_TRUE(settle([&] { return panel->getCurrentPresent() == 1; }));
    EXPECT_EQ(collection->getCardCount(kKnownCard), 1u);
    ASSERT_EQ(award->getAwardItems().size(), 1u) << "the known card is listed";

    award->show(false);
    // The award from index 0 is closed so the next result's popup can be seen to show.
    server.send(3, 122, claimResult(1, 100, 9999, 0));
    ASSERT_TRUE(settle([&] { return panel->getCurrentPresent() == 2; }));
    EXPECT_EQ(collection->getCardCount(9999), 1u) << "recorded all the same";
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardItems().size(), 1u) << "only the silver";
    // Only index 1's 100 silver was credited to the starting 1000; the other two results brought
    // none.
    EXPECT_EQ(+global->globalUserInfo.user().silver, 1100);
}

TEST_F(OnlinePresents, AFailedClaimHidesThePanelAndAsksAgain)
{
    logOn();
    server.send(3, 120, presentSchedule({0, 1200, 2400, 3600}, {1, 1, 1, 1}));
    ASSERT_TRUE(settle([&] { return panel->getCountdown(0) == 0; }));
    panel->show(true);
    // The failure payload is four zero bytes, then the UTF-16 text, padded with zeros to 68 bytes
    // in all.
    Bytes failure(4, 0);
    for (char16_t unit : std::u16string(u"领取失败")) {
        failure.push_back(uint8_t(unit));
        failure.push_back(uint8_t(unit >> 8));
    }
    failure.resize(68, 0);
    server.send(3, 123, failure);
    // A failed claim sends a fresh schedule query, the second since logon.
    ASSERT_TRUE(settle([&] { return server.received(3, 120).size() == 2; }));
    EXPECT_FALSE(panel->isVisible());
    bool popupShown = false;
    // The failure text is shown in a popup among the game layer's content children.
    for (Node* child : game->getContentNode()->getChildren())
        if (auto* popup = dynamic_cast<PopupLayer*>(child))
            popupShown = popupShown || popup->getContentLabel()->getString() == "领取失败";
    EXPECT_TRUE(popupShown);
}

TEST_F(OnlinePresents, TheRoomsNoticesReachThePlazaBannerWithTheirTypesAndCounts)
{
    // Notices are pushed through the plaza's screen interface, with no room or server involved.
    IPlazaScreen& host = *game->plazaRoles().screen;
    host.pushScrollNotice(1, u"甲用大喇叭说：来下棋", 1);
    host.pushScrollNotice(5, u"乙送给丙 3 个玉如意", 1);
    ScrollNoticeLayer* banner = plaza->getScrollNoticeLayer();
    EXPECT_TRUE(banner->isVisible());
    // Notices stay in the order they were pushed, each with its type, text and count.
    const auto pending = banner->pendingNotices();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].type, 1);
    EXPECT_EQ(pending[0].text, "甲用大喇叭说：来下棋");
    EXPECT_EQ(pending[0].count, 1);
    EXPECT_EQ(pending[1].type, 5);
}

} // namespace
