// The recommended games of the pairing rooms and the server's system
// messages, from the loopback game server: the list's cap, whole lists,
// counts and removals with the cards they leave on the screen, a card's
// touch, and the system message's flags and sizes with their effects in
// order.

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "net/PacketHeader.h"
#include "screens/room/RecommendedGameList.h"
#include "tests/screens-room/SeatingFixture.h"
#include "tests/server/PairingBehaviours.h"

#include <gtest/gtest.h>

namespace seatingtest {
namespace {

using PairingBehaviours::recommendedCounts;
using PairingBehaviours::recommendedGame;
using PairingBehaviours::systemMessage;
using Entry = room::RecommendedGameList::Entry;

PairingBehaviours::RecommendedGameFields game(uint16_t table, uint16_t watchers = 3)
{
    PairingBehaviours::RecommendedGameFields fields;
    fields.tableId = table;
    fields.userIds[0] = 3000 + table;
    fields.userIds[1] = 4000 + table;
    fields.nicknames[0] = u"黑方" + std::u16string(1, char16_t(u'A' + table % 26));
    fields.nicknames[1] = u"白方";
    fields.faceIds[0] = 1;
    fields.faceIds[1] = 2;
    fields.watchers = watchers;
    return fields;
}

Bytes dropLast(Bytes bytes, size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class RecommendedGames : public SeatingTest {
protected:
    void SetUp() override
    {
        SeatingTest::SetUp();
        for (const char* frame : {"room_recommend_game.png", "avatar_none.png", "avatar_boy_1.png", "avatar_boy_2.png",
                                  "avatar_girl_1.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(180, 160, 120, 255));
    }

private:
    uint16_t _marker = 0;

protected:
    room::RecommendedGameList& list() { return room->pairingView().getRecommendedGames(); }
    std::vector<uint16_t> tables()
    {
        std::vector<uint16_t> ids;
        for (const Entry& entry : list().entries()) ids.push_back(entry.record.tableId);
        return ids;
    }
    // Waits until the server's messages so far have reached the room: a
    // message of the ignored main 9 sent last has been routed.
    void sync()
    {
        const uint16_t marker = ++_marker;
        server.send(9, marker);
        ASSERT_TRUE(settle([&] {
            const RoomLayer::Routing& last = room->session().lastRouting();
            return last.mainCommand == 9 && last.subCommand == marker;
        }));
    }
    std::string text(cocos2d::Node* card, const char* name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(card->getChildByName(name));
        return label ? label->getString() : "<none>";
    }
    static bool shows(cocos2d::Node* card, const char* avatar, const std::string& frame)
    {
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(card->getChildByName(avatar));
        return sprite &&
            sprite->getSpriteFrame() == cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
};

TEST_F(RecommendedGames, SinglesKeepTheTenNewestAndAnUpdateKeepsItsCard)
{
    enterRoom(1, 0);
    server.send(10, 1, recommendedGame(game(0)));
    sync();
    ASSERT_EQ(list().size(), 1u);
    cocos2d::Node* first = list().entries()[0].card;
    ASSERT_NE(first, nullptr);
    first->retain();
    EXPECT_EQ(first->getParent(), room->pairingView().getRecommendedView()->getInnerContainer());
    EXPECT_EQ(text(first, "Player0"), "黑方A");
    EXPECT_EQ(text(first, "Table"), "1");
    EXPECT_EQ(text(first, "Users"), "3");
    EXPECT_EQ(text(first, "BetStatus"), "竞猜第一阶段");

    for (uint16_t table = 1; table < 10; ++table) server.send(10, 1, recommendedGame(game(table)));
    sync();
    EXPECT_EQ(list().size(), 10u);
    EXPECT_EQ(first->getParent(), room->pairingView().getRecommendedView()->getInnerContainer());
    // The eleventh: the first card goes.
    server.send(10, 1, recommendedGame(game(10)));
    sync();
    EXPECT_EQ(tables(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    // Two columns, rows 120 apart from the top.
    const std::vector<Entry> entries = list().entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].card->getPositionX(), i % 2 ? 780 : 260) << i;
        EXPECT_EQ(entries[i].card->getPositionY(), 540 - float(i / 2) * 120) << i;
    }

    // An update of table 5 keeps its card and its place; the card shows the
    // new faces only at the next avatar refresh.
    cocos2d::Node* card5 = entries[4].card;
    EXPECT_TRUE(shows(card5, "Avatar0", "avatar_boy_1.png"));
    PairingBehaviours::RecommendedGameFields changed = game(5, 9);
    changed.faceIds[0] = 7;
    server.send(10, 1, recommendedGame(changed));
    sync();
    EXPECT_EQ(tables(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(list().entries()[4].card, card5);
    EXPECT_EQ(+list().entries()[4].record.watchers, 9);
    EXPECT_TRUE(shows(card5, "Avatar0", "avatar_boy_1.png"));
    room->onCustomFaceChanged(kOwnUserId, 0); // a face arrived: every card's avatars again
    EXPECT_TRUE(shows(card5, "Avatar0", "avatar_girl_1.png"));
}

TEST_F(RecommendedGames, WholeListsCountsRemovalsAndRefusedSizes)
{
    enterRoom(2, 0);
    std::vector<Bytes> twelve;
    for (uint16_t table = 20; table < 32; ++table) twelve.push_back(recommendedGame(game(table)));
    // A full nickname of 11 units has no NUL: it ends with the field.
    PairingBehaviours::RecommendedGameFields longName = game(31);
    longName.nicknames[1] = u"十一个字的名字真的很长";
    twelve.back() = recommendedGame(longName);
    server.send(10, 2, concat(twelve));
    sync();
    ASSERT_EQ(list().size(), 12u);
    EXPECT_EQ(text(list().entries()[11].card, "Player1"), "十一个字的名字真的很长");

    // Every card lies inside the scrolled area: the last row at the bottom.
    cocos2d::ui::ScrollView* view = room->pairingView().getRecommendedView();
    EXPECT_EQ(view->getInnerContainerSize().height, 720);
    for (const Entry& entry : list().entries()) {
        const float half = entry.card->getContentSize().height * entry.card->getScaleY() / 2;
        EXPECT_GE(entry.card->getPositionY() - half, 0) << entry.record.tableId;
        EXPECT_LE(entry.card->getPositionY() + half, 720) << entry.record.tableId;
    }
    EXPECT_EQ(list().entries()[11].card->getPositionY(), 60);

    // Counts: listed tables take them, an unlisted one changes nothing.
    cocos2d::Node* card20 = list().entries()[0].card;
    cocos2d::Node* card21 = list().entries()[1].card;
    server.send(10, 3,
                concat({recommendedCounts(20, 0, 1), recommendedCounts(99, 5, 2), recommendedCounts(21, 12, 2)}));
    sync();
    EXPECT_EQ(text(card20, "Users"), "");
    EXPECT_EQ(text(card20, "BetStatus"), "竞猜第二阶段");
    EXPECT_EQ(text(card21, "Users"), "12");
    EXPECT_EQ(text(card21, "BetStatus"), "竞猜截止投注");
    Entry unlisted;
    EXPECT_FALSE(list().find(99, unlisted));
    server.send(10, 3, recommendedCounts(21, 4, 7));
    sync();
    EXPECT_EQ(text(card21, "BetStatus"), "");

    // Refused sizes change nothing: 7 bytes of counts (its first five would
    // fit table 20), a record one byte short or long, a removal of 3 bytes.
    server.send(10, 3, recommendedCounts(20, 8, 0) + Bytes{0, 0});
    server.send(10, 1, Bytes(72, 0));
    server.send(10, 2, recommendedGame(game(40)) + Bytes{0});
    server.send(10, 4, Bytes{20, 0, 0});
    server.send(10, 9, le({{20, 2}}));
    sync();
    EXPECT_EQ(text(card20, "Users"), "");
    EXPECT_EQ(list().size(), 12u);

    // A removal: the card leaves the screen and the rest move up; the view
    // shrinks back to its 600 units.
    card20->retain();
    server.send(10, 4, le({{20, 2}}));
    sync();
    EXPECT_EQ(list().size(), 11u);
    EXPECT_EQ(card20->getParent(), nullptr);
    card20->release();
    EXPECT_EQ(list().entries()[0].card, card21);
    EXPECT_EQ(card21->getPositionX(), 260);
    EXPECT_EQ(view->getInnerContainerSize().height, 720); // still six rows
    server.send(10, 4, le({{21, 2}}));
    sync();
    EXPECT_EQ(view->getInnerContainerSize().height, 600);

    // A new configuration of the pairing room empties the list.
    const Bytes config = le({{0, 2}, {2, 2}, {2, 2}, {0, 4}});
    room->onMessage(makeCommand(2, 101), config.data(), uint16_t(config.size()));
    EXPECT_EQ(list().size(), 0u);
    EXPECT_TRUE(view->getInnerContainer()->getChildren().empty());
}

TEST_F(RecommendedGames, ACardTouchWatchesOrBringsTheOpenWindowToFront)
{
    enterRoom(1, 0);
    server.send(10, 2, concat({recommendedGame(game(3)), recommendedGame(game(4))}));
    sync();
    room->pairingView().onRecommendedCardTouched(3);
    EXPECT_EQ(room->requests, Lines{lookOn(3, 0)});

    room->seatingView().clearPendingSeat();
    room->tableWindows().openTable(4);
    room->tableWindows().onRoomTabPressed();
    ASSERT_EQ(room->tableWindows().getActiveTable(), nullptr);
    room->pairingView().onRecommendedCardTouched(4);
    EXPECT_EQ(room->tableWindows().getActiveTable(), window(4));
    EXPECT_EQ(room->requests.size(), 1u);
    expectWireMatchesRequests();
}

// ---- system messages ----

class SystemMessages : public RecommendedGames {
protected:
    void SetUp() override
    {
        RecommendedGames::SetUp();
        room->order = &order;
        host.order = &order;
    }
    Lines order;
};

TEST_F(SystemMessages, FlagsAndSizes)
{
    enterRoom(3, 10);
    seat(own, 4, 0);
    own->UserData()->userStatus = 2;
    room->tableWindows().openTable(4);
    room->tableWindows().onRoomTabPressed();
    room->requests.clear();
    const struct {
        const char* name;
        Bytes body;
        Lines order;
        Lines notices;
        Lines popups;
        bool windowOpen;
    } cases[] = {
        {"12 bytes, no text", systemMessage(0x0003, 4, u"", 0, 0), {}, {}, {}, true},
        {"counts larger than the text", dropLast(systemMessage(0x0003, 4, u"停服", 3), 2), {}, {}, {}, true},
        {"a byte too many", systemMessage(0x0003, 4, u"停服") + Bytes{0}, {}, {}, {}, true},
        {"hall, marquee and popup",
         systemMessage(0x0003, 4, u"今晚八点维护"),
         {"line 今晚八点维护", "notice", "popup"},
         {"0 今晚八点维护 1"},
         {"消息|今晚八点维护"},
         true},
        {"text split over both counts",
         systemMessage(0x0001, 4, u"两段文字", 3, 2),
         {"line 两段文字", "notice"},
         {"0 两段文字 1"},
         {},
         true},
        {"close the table's window", systemMessage(0x0200, 4, u"x"), {"closeTable 4"}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!room->tableWindows().findTable(4)) room->tableWindows().openTable(4);
        order.clear();
        host.notices.clear();
        host.clearPopups();
        room->onMessage(makeCommand(1000, 1), c.body.data(), uint16_t(c.body.size()));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(host.notices, c.notices);
        EXPECT_EQ(popups(), c.popups);
        EXPECT_EQ(room->tableWindows().findTable(4) != nullptr, c.windowOpen);
        EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    }
    // Only the window's stand-up went out.
    EXPECT_EQ(room->requests, Lines{standUp(4, 0, 1)});
    expectWireMatchesRequests();
}

TEST_F(SystemMessages, CloseKeepsTheRoomShownWhileLeaveLeavesEvenWhilePlaying)
{
    enterRoom(3, 10);
    seat(own, 4, 0);
    room->tableWindows().openTable(4);
    room->requests.clear();
    // 0x0400 alone: the window goes, the connection closes in order, the
    // room stays on the screen at stage 5 with no popup.
    server.send(1000, 1, systemMessage(0x0400, 4, u"连接关闭"));
    ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageClosed; }));
    EXPECT_EQ(order, Lines{"closeTable 4"});
    EXPECT_EQ(room->tableWindows().findTable(4), nullptr);
    EXPECT_TRUE(server.waitForSessionClosed(1));
    EXPECT_TRUE(room->isVisible());
    room->onTimer(1.0f);
    EXPECT_TRUE(host.popups.empty());
    EXPECT_TRUE(room->isVisible());
}

TEST_F(SystemMessages, LeaveComesLastAndHappensWhilePlaying)
{
    enterRoom(3, 10);
    seat(own, 4, 0);
    own->UserData()->userStatus = 4;
    room->tableWindows().openTable(4);
    order.clear();
    server.send(1000, 1, systemMessage(0x0303, 4, u"您被请出房间"));
    ASSERT_TRUE(settle([&] { return !room->isVisible(); }));
    EXPECT_EQ(order, (Lines{"closeTable 4", "line 您被请出房间", "notice", "closeTable 4", "popup", "left"}));
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    EXPECT_TRUE(server.waitForSessionClosed(1));
}

} // namespace
} // namespace seatingtest
