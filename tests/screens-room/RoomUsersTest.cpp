// The room's users: the user records pushed by the loopback game server and
// their typed tails, anonymous rooms, the user messages, the own user's data,
// the seat and watch changes carried to the table windows with the automatic
// removal requests, and the society invitations.

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CustomFaceCache.h"
#include "common/ResourceManager.h"
#include "common/UserRecordUpdates.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scene.h"
#include "session/RoomCatalogue.h"
#include "session/TableState.h"
#include "tests/screens-room/RoomUsersFixture.h"
#include "tests/server/TestServer.h"
#include "widgets/UserListControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace roomtest {
namespace {

// memcpy reads a T at any byte offset, so unaligned fields such as 28 or 225 can be checked
// against tagUserData's layout.
template <typename T>
T fieldAt(const tagUserData& user, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&user) + offset, sizeof value);
    return value;
}

// ---- against the loopback game server ----

class UsersOnline : public UsersTest {
protected:
    void TearDown() override
    {
        // The base TearDown stops the room's network thread and releases the room before the
        // server goes.
        UsersTest::TearDown();
        gameServer.stop();
    }

    // Logged on in a room of that kind: the transcript starts after the
    // logon's present query.
    void enterRoom(uint16_t kind, uint16_t tables, uint32_t options = 0)
    {
        ASSERT_TRUE(gameServer.isRunning());
        room->setGameServer(server(gameServer.port(), kind));
        room->showRoom();
        room->connectRoom();
        // Waits for the client's 1/1, then answers with the reply sequence 1/100 (eight zero
        // bytes), 2/101 and 1/102.
        ASSERT_TRUE(gameServer.waitForMessage(1, 1));
        gameServer.send(1, 100, Bytes(8, 0));
        gameServer.send(2, 101, UserWire::of(RoomConfig{tables, 2, kind, options}));
        gameServer.send(1, 102);
        ASSERT_TRUE(qptest::settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        // Waits for the client's 3/120 (the present query) so that later transcript lines are only
        // the test's own.
        ASSERT_TRUE(gameServer.waitForMessage(3, 120));
        start = gameServer.transcript().size();
    }
    Lines newLines() const
    {
        const Lines all = gameServer.transcript();
        // start is clamped to the transcript's size, so a shorter transcript yields an empty list
        // rather than an out-of-range iterator.
        return Lines(all.begin() + long(std::min(start, all.size())), all.end());
    }
    bool arrived(uint32_t userId)
    {
        // Polls until the user manager holds the id; messages are handled on the room's side, not
        // at send time.
        return qptest::settle([&] { return find(userId) != nullptr; });
    }

    TestServer gameServer;
    size_t start = 0;
};

TEST_F(UsersOnline, BothRecordsLandAtTheirPlaces)
{
    enterRoom(3, 10);
    // 2002 enters seated at table 4, chair 1.
    UserEnteredRecord entered = UserWire::entered(2002, 2, 4, 1);
    entered.faceId = 3;
    entered.customFaceVersion = 0x01020304;
    entered.countryIndex = 5;
    entered.provinceIndex = 6;
    entered.privilegeRank = 3;
    entered.extraFlag = 7;
    entered.memberLevel = 1;
    entered.societyId = 0x0A0B0C0D;
    entered.dan = 8;
    entered.titleBits = 0x11223344;
    entered.wornTitle = 9;
    entered.deviceType = 3;
    const uint16_t watched[5] = {1, 2, 0xFFFF, 0xFFFF, 5};
    std::memcpy(entered.watchedTables, watched, sizeof watched);
    // Left unread: the status-action byte at offset 224 stays 0.
    entered.statusAction = 0xEE; // not read
    entered.userValue = 0x55667788;
    gameServer.send(3, 100, UserWire::enteredBody(entered, u"棋手甲", u"五子会"));
    // One byte shorter than the 46-byte record, so no user is made.
    gameServer.send(3, 100, Bytes(45, 1)); // too short: ignored
    UserEnteredRecord girl = UserWire::entered(2004);
    girl.faceId = 7;
    gameServer.send(3, 100, UserWire::enteredBody(girl, u"棋手乙"));

    UserInfoRecord info = UserWire::info(2006);
    info.faceId = 9;
    info.customFaceVersion = 0;
    // The full record's gender is copied as given, while an entered record's gender is worked out
    // from the face.
    info.gender = 1; // carried, not computed
    info.countryIndex = 11;
    info.provinceIndex = 12;
    info.privilegeRank = 0;
    info.extraFlag = 13;
    info.memberLevel = 2;
    info.societyId = 77;
    info.societyRole = 5;
    info.dan = 6;
    for (int i = 0; i < 60; ++i) info.counters[i] = uint8_t(100 + i);
    info.titleBits = 0x01020304;
    info.wornTitle = 4;
    info.deviceType = 1;
    info.tableId = 3;
    info.chairId = 0;
    info.watchedTables[2] = 8;
    info.userStatus = 3;
    // Unread too: offset 224 stays 0.
    info.unread = 0xEE;
    info.userValue = 0xCAFE;
    // The full record is 108 bytes; the nickname (12), society (12) and a four-unit signature (14)
    // make 146.
    Bytes infoBody = UserWire::infoBody(info, u"棋手丙");
    UserWire::item(infoBody, 11, u"天元社");
    UserWire::item(infoBody, 12, u"落子无悔");
    // Cut to 107 bytes, one short of the record itself, so it is dropped.
    gameServer.send(3, 101, Bytes(infoBody.begin(), infoBody.begin() + 107)); // too short
    gameServer.send(3, 101, infoBody);
    ASSERT_TRUE(arrived(2006));

    // 70 = 46 + 12 + 12 for two three-unit items, 58 = 46 + 12, and 146 for the full record with
    // three items.
    EXPECT_EQ(newLines(),
              (Lines{"S>C 3/100 (70)", "S>C 3/100 (45)", "S>C 3/100 (58)", "S>C 3/101 (107)", "S>C 3/101 (146)"}));
    // The own user never entered here, so the three are 2002, 2004 and 2006.
    EXPECT_EQ(room->getUserManager().UserCount(), 3u) << "the short records made no user";

    ASSERT_NE(find(2002), nullptr);
    const tagUserData& a = *find(2002)->UserData();
    EXPECT_EQ(fieldAt<uint16_t>(a, 26), 3);
    EXPECT_EQ(fieldAt<uint32_t>(a, 28), 0x01020304u);
    // The entered record carries no gender; the test expects 1 for face 3 and 0 for face 7.
    EXPECT_EQ(fieldAt<uint8_t>(a, 32), 1) << "face 3 is below 6";
    EXPECT_EQ(fieldAt<uint8_t>(a, 33), 5);
    EXPECT_EQ(fieldAt<uint8_t>(a, 34), 6);
    EXPECT_EQ(fieldAt<uint8_t>(a, 99), 3);
    EXPECT_EQ(fieldAt<uint8_t>(a, 100), 7);
    EXPECT_EQ(fieldAt<uint8_t>(a, 101), 1);
    EXPECT_EQ(fieldAt<uint32_t>(a, 102), 0x0A0B0C0Du);
    EXPECT_EQ(fieldAt<uint8_t>(a, 129), 8);
    EXPECT_EQ(fieldAt<uint32_t>(a, 190), 0x11223344u);
    EXPECT_EQ(fieldAt<uint8_t>(a, 194), 9);
    EXPECT_EQ(fieldAt<uint8_t>(a, 195), 3);
    // The table and chair at 196 and 198 come from the record: 4 and 1.
    EXPECT_EQ(fieldAt<uint16_t>(a, 196), 4);
    EXPECT_EQ(fieldAt<uint16_t>(a, 198), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fieldAt<uint16_t>(a, 200 + 2 * i), watched[i]) << i;
        // Entered records carry no watched chairs, so all five start as 0xFFFF.
        EXPECT_EQ(fieldAt<uint16_t>(a, 210 + 2 * i), 0xFFFF) << "watched chairs start empty " << i;
    }
    EXPECT_EQ(fieldAt<uint8_t>(a, 223), 2);
    EXPECT_EQ(fieldAt<uint8_t>(a, 224), 0) << "byte 41 is not read";
    EXPECT_EQ(fieldAt<uint32_t>(a, 225), 0x55667788u);
    EXPECT_EQ(find(2002)->Nickname(), u"棋手甲");
    EXPECT_EQ(find(2002)->SocietyName(), u"五子会");
    EXPECT_EQ(+find(2004)->Gender(), 0) << "face 7 is a girl's";
    EXPECT_EQ(room->session().tables().getChairUser(4, 1), find(2002)) << "seated users take their chairs";

    // The full record fills the same layout plus the society role at 128 and 60 counter bytes at
    // 130 to 189.
    const tagUserData& c = *find(2006)->UserData();
    EXPECT_EQ(fieldAt<uint16_t>(c, 26), 9);
    EXPECT_EQ(fieldAt<uint8_t>(c, 32), 1);
    EXPECT_EQ(fieldAt<uint8_t>(c, 33), 11);
    EXPECT_EQ(fieldAt<uint8_t>(c, 34), 12);
    EXPECT_EQ(fieldAt<uint8_t>(c, 100), 13);
    EXPECT_EQ(fieldAt<uint8_t>(c, 101), 2);
    EXPECT_EQ(fieldAt<uint32_t>(c, 102), 77u);
    EXPECT_EQ(fieldAt<uint8_t>(c, 128), 5);
    EXPECT_EQ(fieldAt<uint8_t>(c, 129), 6);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(fieldAt<uint8_t>(c, 130 + size_t(i)), 100 + i) << i;
    EXPECT_EQ(fieldAt<uint32_t>(c, 190), 0x01020304u);
    EXPECT_EQ(fieldAt<uint8_t>(c, 194), 4);
    EXPECT_EQ(fieldAt<uint8_t>(c, 195), 1);
    EXPECT_EQ(fieldAt<uint16_t>(c, 196), 3);
    EXPECT_EQ(fieldAt<uint16_t>(c, 198), 0);
    EXPECT_EQ(fieldAt<uint16_t>(c, 204), 8);
    EXPECT_EQ(fieldAt<uint16_t>(c, 210), 0xFFFF);
    EXPECT_EQ(fieldAt<uint8_t>(c, 223), 3);
    EXPECT_EQ(fieldAt<uint8_t>(c, 224), 0);
    EXPECT_EQ(fieldAt<uint32_t>(c, 225), 0xCAFEu);
    EXPECT_EQ(find(2006)->Nickname(), u"棋手丙");
    EXPECT_EQ(find(2006)->SocietyName(), u"天元社");
    EXPECT_EQ(find(2006)->Signature(), u"落子无悔");
}

TEST_F(UsersOnline, TailItemsAreTakenSkippedTerminatedAndAnOverrunEndsTheTail)
{
    enterRoom(3, 10);
    // eleven is 11 units, or 22 bytes; twelve is 24 bytes. thirtyTwo is 64 bytes and thirtyThree
    // is 66.
    const std::u16string eleven = u"一二三四五六七八九十甲", twelve = eleven + u"乙";
    const std::u16string thirtyTwo(32, u'签'), thirtyThree(33, u'签');
    struct Case {
        const char* name;
        std::function<void(Bytes&)> tail;
        std::u16string nick, society, signature;
    };
    // Items are sent without a terminator. An item that fits its field exactly loses its last unit
    // to the terminator, and one larger than the field is skipped whole; an item whose size runs
    // past the body ends the reading, keeping what was read before.
    const Case cases[] = {
        {"a nickname of 22 bytes is taken and ends at its 11th unit",
         [&](Bytes& b) { UserWire::item(b, 10, eleven, false); }, eleven.substr(0, 10), u"", u""},
        {"a nickname of 24 bytes is skipped, the next item read",
         [&](Bytes& b) {
             UserWire::item(b, 10, twelve, false);
             UserWire::item(b, 11, u"社");
         },
         u"", u"社", u""},
        {"a signature of 64 bytes is taken and ends at its 32nd unit",
         [&](Bytes& b) { UserWire::item(b, 12, thirtyTwo, false); }, u"", u"", thirtyTwo.substr(0, 31)},
        {"a signature of 66 bytes is skipped", [&](Bytes& b) { UserWire::item(b, 12, thirtyThree, false); }, u"", u"",
         u""},
        {"other types are skipped",
         [&](Bytes& b) {
             UserWire::item(b, 13, u"别的");
             UserWire::item(b, 10, u"名");
         },
         u"名", u"", u""},
        {"an item running past the end ends the tail",
         [&](Bytes& b) {
             UserWire::item(b, 10, u"名");
             const uint16_t header[2] = {40, 11};
             UserWire::put(b, header, sizeof header);
             b.insert(b.end(), {0x61, 0, 0x62, 0});
         },
         u"名", u"", u""},
    };
    // Users 3001 to 3006, one per case, each with an empty nickname.
    uint32_t id = 3001;
    for (const Case& c : cases) {
        Bytes body = UserWire::infoBody(UserWire::info(id++), u"");
        c.tail(body);
        gameServer.send(3, 101, body);
    }
    // Waits for the last id sent; the checks below then expect every earlier case to be present.
    ASSERT_TRUE(arrived(id - 1));
    id = 3001;
    for (const Case& c : cases) {
        IClientUserItem* item = find(id++);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->Nickname(), c.nick) << c.name;
        EXPECT_EQ(item->SocietyName(), c.society) << c.name;
        EXPECT_EQ(item->Signature(), c.signature) << c.name;
    }
}

TEST_F(UsersOnline, ABlacklistedUserSittingDownAtTheOwnTableIsAskedAwayOnTheWire)
{
    enterRoom(3, 10);
    // 2002 is blacklisted before he sits down.
    relations.ignored = {2002};
    // The own user sits at table 3, chair 0, so table 3 is the own table.
    gameServer.send(3, 100, UserWire::enteredBody(UserWire::entered(kOwnUserId, 2, 3, 0), u"本人"));
    gameServer.send(3, 100, UserWire::enteredBody(UserWire::entered(2002), u"黑名单"));
    ASSERT_TRUE(arrived(2002));
    // 2002 sits at chair 1 of the own table.
    gameServer.send(3, 104, UserWire::statusBody(2002, UserWire::block(3, 1, 2)));
    ASSERT_TRUE(qptest::settle([&] { return room->session().tables().getChairUser(3, 1) != nullptr; }));
    ASSERT_TRUE(gameServer.waitForMessage(3, 8));
    // The client's 12-byte 3/8 is the removal request sent back in reply.
    EXPECT_EQ(newLines(), (Lines{"S>C 3/100 (56)", "S>C 3/100 (58)", "S>C 3/104 (35)", "C>S 3/8 (12)"}));
    const TableRemovalRequest expected{3, 1, kOwnUserId, 2002};
    EXPECT_EQ(gameServer.received(3, 8).at(0).payload, UserWire::of(expected));
    // The request only asks the server: 2002 keeps his chair until it acts.
    EXPECT_EQ(room->session().tables().getChairUser(3, 1), find(2002));
}

// The server takes the player out of the room (status 0 for him) and the
// next user to arrive is given his idle item: that user is not the player.
TEST_F(UsersOnline, AnArrivalAfterThePlayersRemovalIsNotThePlayer)
{
    enterRoom(3, 10);
    gameServer.send(3, 100, UserWire::enteredBody(UserWire::entered(kOwnUserId, 2, 3, 0), u"本人"));
    ASSERT_TRUE(arrived(kOwnUserId));
    const uint32_t gold = userInfo.user().gold;
    room->events.clear();
    // Status 0 with no seat removes the player from the room.
    gameServer.send(3, 104, UserWire::statusBody(kOwnUserId, UserWire::block(0xFFFF, 0xFFFF, 0)));
    // 2002 arrives seated at table 5, chair 1, in the item that was the player's.
    gameServer.send(3, 100, UserWire::enteredBody(UserWire::entered(2002, 2, 5, 1), u"别人"));
    ASSERT_TRUE(arrived(2002));
    UserScoreUpdate score{2002, scoreOf(*find(2002)->UserData())};
    score.score.gold += 500;
    gameServer.send(3, 103, UserWire::of(score));
    ASSERT_TRUE(qptest::settle([&] { return find(2002)->Gold() == score.score.gold; }));

    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    EXPECT_EQ(find(kOwnUserId), nullptr);
    // The 500 gold goes only to 2002; the player's mirrored gold must not move.
    EXPECT_EQ(userInfo.user().gold, gold) << "another user's gold is not the player's";
    EXPECT_EQ(room->session().ownTableId(), kInvalidTableId);
    // The own window 3 hears him leave as "t-1 c-1 s0", then the pending seat is cleared.
    EXPECT_EQ(room->events, (Lines{"w3 4/102 u" + std::to_string(kOwnUserId) + " t-1 c-1 s0 a0", "pending cleared"}))
        << "his window hears him leave, then the windows go";
}

// The society invitation: the popup, its answer and its time-out.
TEST_F(UsersOnline, SocietyInvitationsAreAnsweredOnceEach)
{
    enterRoom(3, 10);
    SocietyInvitation invitation;
    std::memset(&invitation, 0, sizeof invitation);
    // Eleven units fill the 22-byte field with no terminator.
    const std::u16string inviter = u"一二三四五六七八九十甲"; // fills its 11 units
    std::memcpy(invitation.inviter, inviter.data(), 22);
    const std::u16string society = u"天元棋社";
    std::memcpy(invitation.society, society.data(), society.size() * 2);
    invitation.word44 = 0x11111111;
    invitation.word48 = 0x22222222;
    gameServer.send(3, 201, UserWire::of(invitation));
    // Dropped while the first is open, as is the 51-byte body; the popups are the invitation and
    // 3/203's success note.
    gameServer.send(3, 201, UserWire::of(invitation)); // while the first is open
    gameServer.send(3, 201, Bytes(51, 0));
    gameServer.send(3, 203);
    ASSERT_TRUE(qptest::settle([&] { return host.popups.size() == 2; }));
    // Waits 200 ms more so any late popup would be counted.
    qptest::settleFor(std::chrono::milliseconds(200));
    EXPECT_EQ(host.popupTexts(),
              (std::vector<std::string>{"消息|[ 一二三四五六七八九十甲 ]邀请您加入[ 天元棋社 ]棋社，是否同意？",
                                        "消息|对方接受邀请加入棋社成功!"}));
    EXPECT_TRUE(room->userListView().isSocietyInvitationOpen());

    auto* yes =
        dynamic_cast<cocos2d::MenuItem*>(host.popups[0]->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
    ASSERT_NE(yes, nullptr);
    yes->activate();
    ASSERT_TRUE(gameServer.waitForMessage(3, 202));
    EXPECT_FALSE(room->userListView().isSocietyInvitationOpen());
    // The answer carries both words from the invitation and 1 for accepted.
    const SocietyInvitationAnswer accepted{0x11111111, 0x22222222, 1};
    EXPECT_EQ(gameServer.received(3, 202).at(0).payload, UserWire::of(accepted));

    // The next one waits out its 60 seconds on screen.
    host.clearPopups();
    // Changing word44 tells the second answer apart from the first.
    invitation.word44 = 5;
    gameServer.send(3, 201, UserWire::of(invitation));
    // 3/204 with 3 bytes adds the refusal note.
    gameServer.send(3, 204, Bytes(3, 0));
    ASSERT_TRUE(qptest::settle([&] { return host.popups.size() == 2; }));
    EXPECT_EQ(host.popupTexts().at(1), "消息|很遗憾!对方不接受您的入社邀请!");
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(host.popups[0]);
    engine->show(scene);
    // Fifty-nine one-second frames are not enough for the 60-second time-out.
    engine->step(59, 1.0f);
    EXPECT_EQ(gameServer.received(3, 202).size(), 1u) << "not before its time";
    engine->step(3, 1.0f);
    ASSERT_TRUE(gameServer.waitForMessage(3, 202, 2));
    // The timed-out answer carries the new word44 and 0.
    const SocietyInvitationAnswer timedOut{5, 0x22222222, 0};
    EXPECT_EQ(gameServer.received(3, 202).at(1).payload, UserWire::of(timedOut));
    // 9 bytes: two 32-bit words and the answer byte.
    EXPECT_EQ(newLines().back(), "C>S 3/202 (9)");
}

// ---- the room's own handling, offline ----

TEST_F(UsersTest, AnonymousRoomsHidePlainUsersFromPlainViewers)
{
    // The own rank decides whether plain users' details are hidden.
    for (const uint8_t ownRank : {0, 1}) {
        SCOPED_TRACE(ownRank ? "privileged viewer" : "plain viewer");
        // Each pass starts from an empty room and no own item, so the first record of the pass is
        // the own user again.
        room->getUserManager().RemoveAllSilently();
        room->session().setOwnUserItem(nullptr);
        configure(3, 10, RoomLayer::kOptionAnonymous);
        UserEnteredRecord own = UserWire::entered(kOwnUserId);
        own.privilegeRank = ownRank;
        own.faceId = 4;
        user(100, UserWire::enteredBody(own, u"本人", u"本社"));
        UserEnteredRecord plain = UserWire::entered(2002, 2, 0, 0);
        plain.faceId = 3;
        plain.customFaceVersion = 5;
        plain.societyId = 9;
        plain.dan = 7;
        plain.countryIndex = 2;
        plain.userValue = 0x40;
        user(100, UserWire::enteredBody(plain, u"真名", u"五子会"));
        UserEnteredRecord staff = UserWire::entered(2003, 2, 1, 0);
        staff.privilegeRank = 1;
        user(100, UserWire::enteredBody(staff, u"管理员"));

        EXPECT_EQ(nickOf(kOwnUserId), u"本人");
        EXPECT_EQ(find(kOwnUserId)->SocietyName(), u"本社");
        EXPECT_EQ(nickOf(2003), u"管理员");
        EXPECT_EQ(room->session().tables().getChairUser(1, 0), find(2003));
        IClientUserItem* hidden = find(2002);
        ASSERT_NE(hidden, nullptr);
        if (ownRank == 0) {
            // A plain viewer sees plain users under a stock name, with face, upload version,
            // society and dan cleared.
            EXPECT_EQ(hidden->Nickname(), u"游戏玩家");
            EXPECT_EQ(hidden->FaceId(), 0);
            EXPECT_EQ(hidden->CustomFaceVersion(), 0u);
            EXPECT_EQ(hidden->SocietyId(), 0u);
            EXPECT_EQ(hidden->SocietyName(), u"");
            EXPECT_EQ(+hidden->Dan(), 0);
            // Country, user value and status are not masked.
            EXPECT_EQ(+hidden->CountryIndex(), 2) << "place, status and flags stay";
            EXPECT_EQ(hidden->UserValue(), 0x40u);
            EXPECT_FALSE(hidden->IsAtTable(0));
            // A hidden user is not seated at the table from his record.
            EXPECT_EQ(room->session().tables().getChairUser(0, 0), nullptr) << "not on chair 0 of table 0";
        } else {
            EXPECT_EQ(hidden->Nickname(), u"真名");
            EXPECT_EQ(hidden->SocietyName(), u"五子会");
            EXPECT_EQ(+hidden->Dan(), 7);
            EXPECT_EQ(room->session().tables().getChairUser(0, 0), hidden);
        }

        // Scores: a plain viewer gets none for plain users, staff's always.
        UserScoreUpdate score{2002, {}};
        // The same score goes to hidden 2002 and to staff 2003.
        score.score.dan = 9;
        user(103, UserWire::of(score));
        score.userId = 2003;
        user(103, UserWire::of(score));
        // A plain viewer's hidden user keeps dan 0; 2003 is staff, so his score always applies.
        EXPECT_EQ(+hidden->Dan(), ownRank ? 9 : 0);
        EXPECT_EQ(+find(2003)->Dan(), 9);
        EXPECT_TRUE(room->systemLines.empty());
    }

    // A status block places an anonymous user as anyone else.
    room->getUserManager().RemoveAllSilently();
    // Only the status message places 2002 here, even though his record was anonymous.
    room->session().setOwnUserItem(nullptr);
    user(100, UserWire::enteredBody(UserWire::entered(kOwnUserId), u"本人"));
    user(100, UserWire::enteredBody(UserWire::entered(2002, 2, 0, 0), u"真名"));
    user(104, UserWire::statusBody(2002, UserWire::block(2, 1, 2)));
    EXPECT_EQ(room->session().tables().getChairUser(2, 1), find(2002));
}

TEST_F(UsersTest, KnownUsersFriendsAndTheChoosersCountByRoomKind)
{
    relations.friends = {2002};
    // Kind 3 counts users and announces friends; kind 1 does neither.
    for (const uint16_t kind : {3, 1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        room->getUserManager().RemoveAllSilently();
        room->session().setOwnUserItem(nullptr);
        room->systemLines.clear();
        host.counts.clear();
        configure(kind, 10);
        UserEnteredRecord first = UserWire::entered(2002);
        first.dan = 4;
        user(100, UserWire::enteredBody(first, u"老朋友"));
        first.dan = 5;
        user(100, UserWire::enteredBody(first, u"新名字"));
        user(104, UserWire::statusBody(2002, UserWire::block(0xFFFF, 0xFFFF, 0)));
        if (kind == 3) {
            // In kind 3 each record is announced with the first name, and the count stays 1 until
            // status 0 brings it to 0.
            EXPECT_EQ(host.counts, (Lines{"7:1", "7:1", "7:0"}));
            EXPECT_EQ(room->systemLines,
                      (std::vector<std::u16string>{u"您的好友[老朋友]进来了！", u"您的好友[老朋友]进来了！"}))
                << "the second record did not change him";
        } else {
            EXPECT_TRUE(host.counts.empty());
            EXPECT_TRUE(room->systemLines.empty());
        }
        EXPECT_EQ(find(2002), nullptr) << "status 0 removed him";
    }
    // Kind 1: the second record updates him.
    UserEnteredRecord again = UserWire::entered(2002);
    user(100, UserWire::enteredBody(again, u"老朋友"));
    again.dan = 6;
    // The kind-1 room is still configured from the loop's last pass.
    user(100, UserWire::enteredBody(again, u"新名字"));
    EXPECT_EQ(nickOf(2002), u"新名字");
    EXPECT_EQ(+find(2002)->Dan(), 6);
}

// Faced members arriving in one backlog are looked up 64 to a group: the
// face folder is looked at once a group, not once a member, and each group's
// requests go to the plaza held together.
TEST_F(UsersTest, FacedMembersOfABacklogAreLookedUpInGroups)
{
    // 640 members in groups of 64 make 10 folder checks.
    constexpr uint32_t kFirst = 710000, kMembers = 640;
    configure(3, 20);
    struct Requester {
        explicit Requester(IPlazaRequests* plaza) { ResourceManager::getInstance()->setPlazaRequester(plaza); }
        ~Requester() { ResourceManager::getInstance()->setPlazaRequester(nullptr); }
    } requester(&host);
    // Pins the session's work clock at 0.
    room->session().workClock = [] { return int64_t(0); };
    const FaceFolderIndex& index = ResourceManager::getInstance()->faceCache().folderIndex();
    const size_t checks = index.checks();
    // The first message starts the backlog; the members come in its first frame.
    const Bytes state = UserWire::of(TableStatus{});
    // The queued messages are not handled yet; handOverMessages below passes them to the room.
    room->connection().takeInMessage(4, 100, state.data(), state.size());
    for (uint32_t id = kFirst; id < kFirst + kMembers; ++id) {
        UserEnteredRecord member = UserWire::entered(id);
        member.memberLevel = 2;
        member.customFaceVersion = 5;
        const Bytes body = UserWire::enteredBody(member, u"会员");
        room->connection().takeInMessage(3, 100, body.data(), body.size());
    }
    // One call hands over the table status, and the 640 arrivals follow in the same frame.
    ASSERT_EQ(room->connection().handOverMessages(1), 1);
    engine->step(1);
    EXPECT_EQ(room->connection().receiveQueueSize(), 0u);
    // Each member with an upload version is requested once.
    EXPECT_EQ(host.faceRequests.size(), size_t(kMembers));
    // Ten groups, ten looks at the face folder.
    EXPECT_EQ(index.checks() - checks, size_t(kMembers / 64));
}

TEST_F(UsersTest, FullRecordsReplaceSilentlyAndMayOpenTheProfile)
{
    configure(3, 10);
    relations.friends = {2002};
    user(100, UserWire::enteredBody(UserWire::entered(kOwnUserId), u"本人"));
    user(100, UserWire::enteredBody(UserWire::entered(2002, 2, 3, 1), u"旧名"));
    room->events.clear();
    room->systemLines.clear();
    host.counts.clear();

    UserInfoRecord info = UserWire::info(2002);
    info.dan = 8;
    info.tableId = 3;
    info.chairId = 1;
    info.userStatus = 2;
    // A full record for a known user changes name and dan without any window line, count or
    // announcement.
    user(101, UserWire::infoBody(info, u"新名"));
    EXPECT_EQ(nickOf(2002), u"新名");
    EXPECT_EQ(+find(2002)->Dan(), 8);
    EXPECT_TRUE(room->events.empty()) << "no window hears of it";
    EXPECT_TRUE(room->systemLines.empty());
    EXPECT_TRUE(host.counts.empty());
    EXPECT_TRUE(host.profiles.empty());

    // The flag opens the profile for the next record only and is then cleared.
    room->session().userMenus().setShowProfileOnNextRecord(true);
    user(101, UserWire::infoBody(info, u"新名"));
    EXPECT_FALSE(room->session().userMenus().isShowProfileOnNextRecord());
    room->session().userMenus().setShowProfileOnNextRecord(true);
    // The own user's record opens "own" instead of a user id.
    user(101, UserWire::infoBody(UserWire::info(kOwnUserId), u"本人"));
    EXPECT_EQ(host.profiles, (Lines{"user 2002", "own"}));

    // A user the room did not have: added, counted, announced.
    relations.friends.insert(2005);
    // An unknown user: three users now (own, 2002 and 2005), and 2005 is announced as a friend.
    user(101, UserWire::infoBody(UserWire::info(2005), u"来客"));
    EXPECT_EQ(host.counts, (Lines{"7:3"}));
    EXPECT_EQ(room->systemLines, (std::vector<std::u16string>{u"您的好友[来客]进来了！"}));
}

TEST_F(UsersTest, TheOwnUserMirrorsIntoThePlayersDataAndSmallUpdatesApply)
{
    configure(3, 10);
    tagGlobalUserData& me = userInfo.user();
    me.gold = 1000;
    me.wins = 10;
    // The room's record of the player brings gold, silver, dan and the six
    // counters; the game counters stay the plaza's.
    UserInfoRecord own = UserWire::info(kOwnUserId);
    own.dan = 4;
    // Counters 0 and 5 mirror into trophies (11) and wealth (16), counters 12 and 13 into gold
    // (700) and silver (300); wins stays 10.
    const uint32_t counters[15] = {11, 12, 13, 14, 15, 16, 20, 30, 40, 2, 1, 0, 700, 300, 0};
    std::memcpy(own.counters, counters, sizeof own.counters);
    user(101, UserWire::infoBody(own, u"本人"));
    ASSERT_EQ(room->getOwnUserItem(), find(kOwnUserId));
    EXPECT_EQ(+me.dan, 4);
    EXPECT_EQ(me.trophies, 11u);
    EXPECT_EQ(me.wealth, 16u);
    EXPECT_EQ(me.gold, 700u);
    EXPECT_EQ(me.silver, 300u);
    EXPECT_EQ(me.wins, 10u);
    const tagUserData& mine = *find(kOwnUserId)->UserData();

    UserScoreUpdate score{kOwnUserId, scoreOf(mine)};
    score.score.dan = 5;
    score.score.trophies += 3;
    score.score.arenaScore = 99;
    score.score.gold += 100;
    // Gold and silver move by the update's difference, so 700 + 100 and 300 − 7.
    score.score.silver -= 7;
    score.score.wins += 1;
    score.score.betEarnings += 2;
    score.score.experience += 50; // not mirrored
    // Read after the full record already set them, so the expectations below are relative to those
    // values.
    const uint32_t goldBefore = me.gold, silverBefore = me.silver, experienceBefore = me.experience;
    user(103, UserWire::of(score));
    EXPECT_EQ(+me.dan, 5);
    EXPECT_EQ(me.arenaScore, 99u) << "the second counter is replaced";
    EXPECT_EQ(me.trophies, 14u);
    EXPECT_EQ(me.gold, goldBefore + 100);
    EXPECT_EQ(me.silver, silverBefore - 7);
    // Wins grows by the update's +1 on top of the plaza's 10.
    EXPECT_EQ(me.wins, 11u) << "the plaza's 10 plus one";
    EXPECT_EQ(me.betEarnings, 2u);
    EXPECT_EQ(me.experience, experienceBefore);

    // The title bits 0x30 go to the item, worn title 5 to the player's data, and the own profile
    // is refreshed once.
    const UserTitleUpdate title{kOwnUserId, 0x30, 5};
    user(105, UserWire::of(title));
    EXPECT_EQ(+me.wornTitle, 5);
    EXPECT_EQ(find(kOwnUserId)->TitleBits(), 0x30u);
    EXPECT_EQ(host.ownProfileRefreshes, 1);

    user(100, UserWire::enteredBody(UserWire::entered(2002), u"别人"));
    const UserRefuseUpdate refuse{2002, 0x0F};
    user(110, UserWire::of(refuse));
    EXPECT_EQ(find(2002)->UserValue(), 0x0Fu);
    // A 9-byte body is not exactly 8 bytes, so it is ignored.
    user(110, Bytes(9, 0)); // exactly 8 or nothing
    EXPECT_EQ(find(2002)->UserValue(), 0x0Fu);
}

TEST_F(UsersTest, MessagesAboutUnknownUsersChangeNothing)
{
    configure(3, 10);
    user(100, UserWire::enteredBody(UserWire::entered(kOwnUserId, 2, 3, 0), u"本人"));
    room->events.clear();
    host.counts.clear();
    const tagUserData before = *find(kOwnUserId)->UserData();
    // Every message names 9999, whom the room does not have.
    UserScoreUpdate score{9999, scoreOf(before)};
    score.score.dan = 9;
    const std::pair<uint16_t, Bytes> messages[] = {
        {103, UserWire::of(score)},
        {104, UserWire::statusBody(9999, UserWire::block(0xFFFF, 0xFFFF, 0))},
        {104, UserWire::statusBody(9999, UserWire::block(3, 1, 2))},
        {105, UserWire::of(UserTitleUpdate{9999, 1, 1})},
        {110, UserWire::of(UserRefuseUpdate{9999, 1})},
    };
    for (const auto& [sub, body] : messages) user(sub, body);
    EXPECT_EQ(room->getUserManager().UserCount(), 1u);
    // The own record must be byte-for-byte unchanged.
    EXPECT_EQ(std::memcmp(find(kOwnUserId)->UserData(), &before, sizeof before), 0);
    EXPECT_TRUE(room->events.empty());
    EXPECT_TRUE(host.counts.empty());
    EXPECT_EQ(host.ownProfileRefreshes, 0);
    // The status block for 9999 must not seat him at table 3, chair 1.
    EXPECT_EQ(room->session().tables().getChairUser(3, 1), nullptr);
}

TEST_F(UsersTest, TheListsTakeOnlyUsersAndSeatsTheyMayShow)
{
    configure(3, 10);
    struct Arrival {
        uint32_t id;
        uint8_t rank;
        uint16_t table, chair;
        bool listed;
    };
    // Each entry gives id, rank, table, chair and whether the user list shows him.
    const Arrival arrivals[] = {
        {kOwnUserId, 0, 2, 0, true},  {2002, 4, 2, 1, true},  {2003, 5, 3, 0, false},
        {0x0FFFFFFF, 0, 3, 1, false}, {2004, 0, 10, 0, true}, {2005, 0, 4, 4, true},
    };
    for (const Arrival& a : arrivals) {
        UserEnteredRecord record = UserWire::entered(a.id, 2, a.table, a.chair);
        record.privilegeRank = a.rank;
        user(100, UserWire::enteredBody(record, u"某人"));
    }
    EXPECT_EQ(room->getUserManager().UserCount(), 6u);
    // Rank 5 and id 0x0FFFFFFF stay out of the list, while rank 4 is listed.
    EXPECT_EQ(room->userListView().getUserList()->getEntryCount(), 4)
        << "staff of rank 5 and system ids stay out of the list";
    EXPECT_EQ(room->session().tables().getChairUser(3, 0), find(2003)) << "but they sit at their tables";
    // Table 10 of ten tables and chair 4 are no seats of the list.
    int seated = 0;
    for (uint16_t table = 0; table < 10; ++table)
        for (uint16_t chair = 0; chair < 4; ++chair)
            seated += room->session().tables().getChairUser(table, chair) != nullptr;
    // Four are seated: own (2,0), 2002 (2,1), 2003 (3,0) and 0x0FFFFFFF (3,1). Table 10 and chair
    // 4 fall outside ten tables of chairs 0 to 3.
    EXPECT_EQ(seated, 4);

    // Moving to a seat off the list still frees the old one.
    user(104, UserWire::statusBody(2002, UserWire::block(2, 7, 2)));
    // Chair 7 is no seat, yet 2002's old chair 1 is freed.
    EXPECT_EQ(room->session().tables().getChairUser(2, 1), nullptr);
    // Status 0 removes 2002, so three listed entries remain.
    user(104, UserWire::statusBody(2002, UserWire::block(0xFFFF, 0xFFFF, 0)));
    EXPECT_EQ(room->userListView().getUserList()->getEntryCount(), 3);
}

// ---- seat and watch changes ----

struct SeatCase {
    const char* name;
    // Otherwise user 2002 is the one whose block changes.
    bool own; // the own user changes; else user 2002
    tagUserOldStatus before, after;
    // The own user's table and chair when he is not the one changing; 0xFFFF means standing.
    uint16_t ownTable = 0xFFFF, ownChair = 0xFFFF;
    // The own user's watched tables when he is not the one changing.
    std::array<uint16_t, 5> ownWatched{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // 1 makes 2002 a friend and 2 blacklists him, after he has arrived.
    uint8_t relation = 0;
    // Puts 2002 on the own asked-to-leave list.
    bool askedToLeave = false;
    // The own member level; level 2 makes the asked-to-leave list count as a second removal
    // request.
    uint8_t ownMember = 0;
    // The room's event lines for the status message alone.
    Lines expected;
};

tagUserOldStatus watching(std::initializer_list<std::pair<uint16_t, uint16_t>> tables, uint8_t action,
                          uint16_t table = 0xFFFF, uint16_t chair = 0xFFFF, uint8_t status = 1)
{
    // The given pairs fill the watched slots in order; the rest stay none.
    tagUserOldStatus block = UserWire::block(table, chair, status, action);
    int i = 0;
    for (const auto& [t, c] : tables) {
        block.status.watchedTables[i] = t;
        block.status.watchedChairs[i++] = c;
    }
    return block;
}

TEST_F(UsersTest, SeatAndWatchChangesReachTheirWindowsAndAskAwayUnwantedUsers)
{
    const tagUserOldStatus standing = UserWire::block(0xFFFF, 0xFFFF, 1);
    const std::array<uint16_t, 5> none{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const std::array<uint16_t, 5> watchesFiveAndSix{5, 6, 0xFFFF, 0xFFFF, 0xFFFF};
    // The cases cover every line a status message can produce: window deliveries as "wN main/sub",
    // removal requests as "3/8" or "3/9" with their fields, and the seat calls.
    const SeatCase cases[] = {
        {"own user began watching 7",
         true,
         standing,
         watching({{7, 1}}, 6),
         0xFFFF,
         0xFFFF,
         none,
         0,
         false,
         0,
         {"pending cleared", "open 7"}},
        {"another user began watching 7",
         false,
         standing,
         watching({{7, 1}}, 6),
         3,
         0,
         none,
         0,
         false,
         0,
         {"w7 4/100 u2002", "w7 4/102 u2002 t-1 c-1 s1 a6"}},
        {"a blacklisted user on the asked-to-leave list watches a member's table",
         false,
         standing,
         watching({{7, 2}}, 6),
         7,
         0,
         none,
         2,
         true,
         2,
         {"w7 4/100 u2002", "w7 4/102 u2002 t-1 c-1 s1 a6", "3/9 {7,2,1001,2002}", "3/9 {7,2,1001,2002}"}},
        {"asked away by a plain member: the list does not count",
         false,
         standing,
         watching({{7, 2}}, 6),
         7,
         0,
         none,
         2,
         true,
         1,
         {"w7 4/100 u2002", "w7 4/102 u2002 t-1 c-1 s1 a6", "3/9 {7,2,1001,2002}"}},
        {"own user stopped watching 7",
         true,
         watching({{7, 1}}, 6),
         watching({}, 7),
         0xFFFF,
         0xFFFF,
         none,
         0,
         false,
         0,
         {"w7 4/100 u1001", "w7 4/102 u1001 t-1 c-1 s1 a7", "close 7"}},
        {"another user stopped watching 7",
         false,
         watching({{7, 1}}, 6),
         watching({}, 7),
         3,
         0,
         none,
         0,
         false,
         0,
         {"w7 4/102 u2002 t-1 c-1 s1 a7"}},
        {"a blacklisted user sits down at the own table",
         false,
         standing,
         UserWire::block(3, 1, 2),
         3,
         0,
         none,
         2,
         false,
         0,
         {"3/8 {3,1,1001,2002}", "w3 4/100 u2002"}},
        {"a friend sits down at the own table",
         false,
         standing,
         UserWire::block(3, 1, 2),
         3,
         0,
         none,
         1,
         false,
         0,
         {"w3 4/100 u2002"}},
        {"own user stood up",
         true,
         UserWire::block(3, 1, 2),
         standing,
         3,
         1,
         none,
         0,
         false,
         0,
         {"w3 4/102 u1001 t3 c1 s1 a0", "close 3"}},
        {"another user stood up at the own table",
         false,
         UserWire::block(4, 0, 2),
         standing,
         4,
         1,
         none,
         0,
         false,
         0,
         {"w4 4/102 u2002 t4 c0 s1 a0"}},
        {"another user stands in place at the own table",
         false,
         UserWire::block(4, 0, 2),
         UserWire::block(4, 0, 1),
         4,
         1,
         none,
         0,
         false,
         0,
         {"w4 4/102 u2002 t4 c0 s1 a0"}},
        {"another user stands in place at a watched table",
         false,
         UserWire::block(5, 0, 2),
         UserWire::block(5, 0, 1),
         0xFFFF,
         0xFFFF,
         watchesFiveAndSix,
         0,
         false,
         0,
         {"w5 4/102 u2002 t5 c0 s1 a0"}},
        {"own user stands in place: the server stood him up already",
         true,
         UserWire::block(3, 1, 2),
         UserWire::block(3, 1, 1),
         3,
         1,
         none,
         0,
         false,
         0,
         {"w3 4/102 u1001 t3 c1 s1 a0", "close window 3"}},
        {"another user stood up at a watched table",
         false,
         UserWire::block(5, 0, 2),
         standing,
         0xFFFF,
         0xFFFF,
         watchesFiveAndSix,
         0,
         false,
         0,
         {"w5 4/102 u2002 t-1 c-1 s1 a0"}},
        {"a game starts at the own table",
         false,
         UserWire::block(3, 1, 2),
         UserWire::block(3, 1, 4),
         3,
         0,
         watchesFiveAndSix,
         0,
         false,
         0,
         {"w3 4/102 u2002 t3 c1 s4 a0"}},
        {"a game starts at a watched table for a user also watching others",
         false,
         watching({{5, 0}, {3, 0}}, 0, 5, 0, 2),
         watching({{5, 0}, {3, 0}}, 0, 5, 0, 4),
         3,
         0,
         watchesFiveAndSix,
         0,
         false,
         0,
         {"w3 4/102 u2002 t5 c0 s4 a0", "w5 4/102 u2002 t5 c0 s4 a0", "w5 4/102 u2002 t5 c0 s4 a0"}},
        {"another user takes a seat at a watched table",
         false,
         standing,
         UserWire::block(6, 1, 2),
         3,
         0,
         watchesFiveAndSix,
         0,
         false,
         0,
         {"w6 4/100 u2002"}},
        {"another user takes a seat elsewhere",
         false,
         standing,
         UserWire::block(8, 1, 2),
         3,
         0,
         watchesFiveAndSix,
         0,
         false,
         0,
         {}},
        {"own user takes a new seat",
         true,
         standing,
         UserWire::block(6, 1, 2),
         0xFFFF,
         0xFFFF,
         none,
         0,
         false,
         0,
         {"pending cleared", "open 6"}},
    };
    for (const SeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        room->getUserManager().RemoveAllSilently();
        room->session().setOwnUserItem(nullptr);
        room->session().userMenus().askedToLeaveList().clear();
        relations.ignored.clear();
        relations.friends.clear();
        // Each case starts with no users, no relations and an empty asked-to-leave list.
        configure(3, 10);

        // When the own user changes and has no watched tables of his own, his record starts from
        // the before block's watched tables.
        const bool ownWatchesFirst = c.own && c.ownWatched[0] == 0xFFFF;
        // The own user is seated (status 2) only when the case gives him a table.
        UserEnteredRecord own = UserWire::entered(kOwnUserId, c.ownTable == 0xFFFF ? 1 : 2, c.ownTable, c.ownChair);
        own.memberLevel = c.ownMember;
        // When the own user changes, his record starts at the before block's seat and status.
        if (c.own) {
            own.tableId = c.before.status.tableId;
            own.chairId = c.before.status.chairId;
            own.userStatus = c.before.status.userStatus;
        }
        for (int i = 0; i < 5; ++i)
            own.watchedTables[i] = ownWatchesFirst ? c.before.status.watchedTables[i] : c.ownWatched[size_t(i)];
        user(100, UserWire::enteredBody(own, u"本人"));
        if (!c.own) {
            UserEnteredRecord other =
                UserWire::entered(2002, c.before.status.userStatus, c.before.status.tableId, c.before.status.chairId);
            std::memcpy(other.watchedTables, c.before.status.watchedTables, sizeof other.watchedTables);
            user(100, UserWire::enteredBody(other, u"他人"));
            // Relations are set after 2002 arrives, so only the status message sees them.
            if (c.relation == 2) relations.ignored.insert(2002);
            if (c.relation == 1) relations.friends.insert(2002);
            if (c.askedToLeave) room->session().userMenus().askedToLeaveList().push_back(2002);
        }
        // Cleared before the status, so only its own lines are compared.
        room->events.clear();
        user(104, UserWire::statusBody(c.own ? kOwnUserId : 2002, c.after));
        EXPECT_EQ(room->events, c.expected);

        // The table list follows the seat; a standing user has none.
        const uint32_t id = c.own ? kOwnUserId : 2002;
        const tagUserStatus& now = c.after.status;
        const tagUserStatus& was = c.before.status;
        const bool seated = now.userStatus >= 2;
        // Watch actions 6 and 7 place no one in a chair; only seated statuses at a real table do.
        if (now.tableId != 0xFFFF && now.statusAction < 6 && seated) {
            EXPECT_EQ(room->session().tables().getChairUser(now.tableId, now.chairId), find(id));
        }
        // The old chair must be empty after a move to another seat or once the user is no longer
        // seated.
        if (was.tableId != 0xFFFF && (was.tableId != now.tableId || was.chairId != now.chairId || !seated)) {
            EXPECT_EQ(room->session().tables().getChairUser(was.tableId, was.chairId), nullptr);
        }
    }
}

TEST_F(UsersTest, UserRecordsForWindowsCarryTheirFieldsAndLeavingSendsANoneBlock)
{
    configure(3, 10);
    user(100, UserWire::enteredBody(UserWire::entered(kOwnUserId, 2, 3, 0), u"本人"));
    relations.friends = {2002};
    UserEnteredRecord other = UserWire::entered(2002);
    other.dan = 6;
    other.userValue = 0x77;
    other.deviceType = 2;
    user(100, UserWire::enteredBody(other, u"好友", u"五子会"));
    room->events.clear();
    room->windowBodies.clear();
    // The friend sits at the own table, which delivers his user record to window 3.
    user(104, UserWire::statusBody(2002, UserWire::block(3, 1, 2)));
    ASSERT_EQ(room->events, (Lines{"w3 4/100 u2002"}));
    tagUserData seen;
    uint8_t relation = 0;
    ASSERT_TRUE(readTableUserRecord(room->windowBodies[0].data(), room->windowBodies[0].size(), seen, relation));
    // The relation byte at the record's start is 1 for a friend.
    EXPECT_EQ(+relation, 1);
    EXPECT_EQ(fieldText(seen, offsetof(tagUserData, nickname), 11), u"好友");
    EXPECT_EQ(fieldText(seen, offsetof(tagUserData, societyName), 11), u"五子会");
    EXPECT_EQ(+seen.dan, 6);
    EXPECT_EQ(+seen.tableId, 3);
    EXPECT_EQ(+seen.chairId, 1);

    // Scores reach the own table and every watched one; faces and relations the own table.
    room->events.clear();
    UserScoreUpdate score{2002, scoreOf(*find(2002)->UserData())};
    score.score.dan = 7;
    user(103, UserWire::of(score));
    // The order checked below: score (4/101), face (4/104), relation (4/103).
    room->onCustomFaceChanged(2002, 12);
    const uint8_t ignored = 2;
    room->getUserManager().UpdateUserRelation(find(2002), &ignored);
    EXPECT_EQ(room->events, (Lines{"w3 4/101 u2002", "w3 4/104 u2002", "w3 4/103 u2002"}));

    // Leaving the room while seated at the own table.
    room->events.clear();
    room->windowBodies.clear();
    // Leaving with status 0 while seated at the own table.
    user(104, UserWire::statusBody(2002, UserWire::block(0xFFFF, 0xFFFF, 0)));
    ASSERT_EQ(room->events, (Lines{"w3 4/102 u2002 t-1 c-1 s0 a0"}));
    TableStatusRecord left;
    std::memcpy(&left, room->windowBodies[0].data(), sizeof left);
    // Device type and user value come from the user's last record; the seat and watch fields are
    // all none.
    EXPECT_EQ(+left.status.status.deviceType, 2);
    EXPECT_EQ(+left.status.userValue, 0x77u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(+left.status.status.watchedTables[i], 0xFFFF);
        EXPECT_EQ(+left.status.status.watchedChairs[i], 0xFFFF);
    }
    EXPECT_EQ(room->session().tables().getChairUser(3, 1), nullptr);
}

TEST_F(UsersTest, PairingRoomsRememberTheOwnSeat)
{
    // Kind 1 with no tables.
    configure(1, 0);
    user(100, UserWire::enteredBody(UserWire::entered(kOwnUserId), u"本人"));
    user(104, UserWire::statusBody(kOwnUserId, UserWire::block(6, 1, 2)));
    // The own seat's table and chair are remembered.
    EXPECT_EQ(room->session().pairing().lastTable(), 6);
    EXPECT_EQ(room->session().pairing().lastChair(), 1);
    user(104, UserWire::statusBody(kOwnUserId, UserWire::block(0xFFFF, 0xFFFF, 1)));
    room->events.clear();
    user(104, UserWire::statusBody(kOwnUserId, UserWire::block(9, 0, 2)));
    EXPECT_EQ(room->session().pairing().lastTable(), 9);
    // Sitting down again opens table 9 after clearing the pending seat.
    EXPECT_EQ(room->events, (Lines{"pending cleared", "open 9"}));
}

} // namespace
} // namespace roomtest
