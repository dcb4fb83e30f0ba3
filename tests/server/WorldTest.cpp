// The loopback world's servers over real sockets: the computer opponent's
// rules for moves and requests, and the plaza's state that purchases and
// claims change. Every server on a port the system chooses.

#include "tests/server/World.h"
#include "tests/net/TestClient.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/server/WorldTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Bytes words(std::initializer_list<uint16_t> values)
{
    Bytes bytes;
    for (uint16_t value : values) LoginBehaviours::putU16(bytes, value);
    return bytes;
}

class WorldServers : public ::testing::Test {
protected:
    void connectTo(uint16_t port) { worldtest::connectClient(client, port); }
    void send(uint16_t main, uint16_t sub, const Bytes& body = {}) { worldtest::sendTo(client, main, sub, body); }
    // The table list's rows (4/100 to 4/105) follow the seats and games;
    // these tests read the rest of the conversation.
    static bool tableRow(const TestClient::Message& message)
    {
        return message.mainCommand == 4 && message.subCommand >= 100 && message.subCommand <= 105;
    }
    // The messages delivered from `from` on, once there are `count` of them,
    // as "main/sub" lines.
    Lines answers(size_t from, size_t count)
    {
        auto lines = [&] {
            Lines read;
            const auto all = client.delivered();
            for (size_t i = from; i < all.size(); ++i)
                if (!tableRow(all[i]))
                    read.push_back(std::to_string(all[i].mainCommand) + "/" + std::to_string(all[i].subCommand));
            return read;
        };
        // A deadline, not a speed: his first search builds the engine's tables,
        // which takes seconds on a busy machine under the sanitizers.
        client.pumpUntil([&] { return lines().size() >= count; });
        return lines();
    }
    Bytes lastBody() const
    {
        const auto all = client.delivered();
        for (auto message = all.rbegin(); message != all.rend(); ++message)
            if (!tableRow(*message)) return message->payload;
        return {};
    }
    size_t seen() const { return client.delivered().size(); }

    // A seat at the free room's table `table`, chair `chair`, and the game started.
    void startGame(uint16_t table, uint16_t chair)
    {
        connectTo(world.gamePort(World::kFreeRoom));
        Bytes sit = words({table, chair});
        sit.resize(71, 0);
        send(3, 4, sit);
        EXPECT_EQ(answers(0, 2), (Lines{"3/101", "3/104"})) << "he enters seated, then the player's seat";
        size_t from = seen();
        send(100, 1, words({table}));
        EXPECT_EQ(answers(from, 2), (Lines{"100/100", "100/101"}));
        from = seen();
        send(100, 2, words({table, 0}));
        // He opens as black at the right chair, except where the player opens.
        const bool heOpens = chair == 1 && WorldOpponent::ruleOfTable(table) != 2;
        const size_t start = heOpens ? 4 : 3;
        const Lines started = answers(from, start);
        ASSERT_GE(started.size(), 3u);
        EXPECT_EQ(Lines(started.begin(), started.begin() + 3), (Lines{"3/104", "3/104", "200/100"}));
        EXPECT_EQ(started.size(), start);
        if (heOpens) {
            EXPECT_EQ(started.back(), "200/101") << "black moves first";
        }
    }
    // The player's move; the echo and his answer (or the end).
    Lines play(uint8_t x, uint8_t y, uint8_t colour, uint8_t number, size_t expected = 2)
    {
        const size_t from = seen();
        Bytes move = words({0});
        for (uint8_t value : {x, y, colour, number}) move.push_back(value);
        send(200, 1, move);
        return answers(from, expected);
    }

    World world{worldtest::quietWorld()};
    TestClient client; // declared last: its thread ends before the servers go
};

TEST_F(WorldServers, TheOpponentAnswersMovesGrantsThreeUndosOfOwnMovesAndRefusesAnEarlyDraw)
{
    startGame(0, 0);
    EXPECT_EQ(play(7, 7, 1, 1), (Lines{"200/101", "200/101"}));
    // His move: chair 1, white, move 2, the player next.
    const Bytes answer = lastBody();
    ASSERT_EQ(answer.size(), 22u);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 6), words({0, 1, 0}));
    EXPECT_EQ(+answer[20], 2) << "white";
    EXPECT_EQ(+answer[21], 2) << "the second move";
    const uint8_t hisX = answer[18], hisY = answer[19];

    // A move on his stone, or out of turn, gets nothing.
    size_t from = seen();
    Bytes onHisStone = words({0});
    for (uint8_t value : {hisX, hisY, uint8_t(1), uint8_t(3)}) onHisStone.push_back(value);
    send(200, 1, onHisStone);
    send(200, 14, words({0})); // the draw question comes back first only when answered
    EXPECT_EQ(answers(from, 1), (Lines{"200/116"})) << "the occupied point was not answered; the draw refused";

    auto undo = [&](uint8_t move) {
        const size_t before = seen();
        send(200, 12, Bytes{0, 0, move});
        const Lines answer = answers(before, 1);
        return answer.empty() ? std::string() : answer[0];
    };
    EXPECT_EQ(undo(2), "200/113") << "his own move is not the player's to take back";
    // Three undos a game: each takes the player's move and his answer back.
    for (int granted = 0; granted < 3; ++granted) {
        EXPECT_EQ(undo(1), "200/114") << granted;
        const Bytes done = lastBody();
        ASSERT_EQ(done.size(), 20u);
        EXPECT_EQ(Bytes(done.end() - 6, done.end()), words({0, 0, 2})) << "player to move, two taken";
        EXPECT_EQ(play(7, 7, 1, 1), (Lines{"200/101", "200/101"})) << granted;
    }
    EXPECT_EQ(undo(1), "200/113") << "the fourth";

    // Resigning: he wins by resignation (reason 6).
    from = seen();
    send(200, 17, words({0}));
    EXPECT_EQ(answers(from, 4), (Lines{"200/118", "3/104", "3/104", "3/103"}))
        << "the end, both seated again, then the player's new score";
    const Bytes end = client.delivered()[from].payload;
    EXPECT_EQ(Bytes(end.begin(), end.begin() + 4), words({0, 1}));
    EXPECT_EQ(+end[end.size() - 6], 6) << "the reason";
    EXPECT_EQ(WorldOpponent::view(world.games(World::kFreeRoom), 1).winner, 1);
}

TEST_F(WorldServers, SeatedAtTheRightChairThePlayerIsWhiteAndTheComputerOpensOnARenjuTable)
{
    startGame(2, 1);
    const auto seen = WorldOpponent::view(world.games(World::kFreeRoom), 1);
    ASSERT_EQ(seen.moves.size(), 1u);
    EXPECT_EQ(seen.moves[0][2], 1) << "his black stone";
    EXPECT_EQ(WorldOpponent::ruleOfTable(2), 31);
    EXPECT_EQ(+WorldOpponent::tableBlock(2, 600000)[81], 31);
}

TEST_F(WorldServers, APurchaseCostsItsPriceAndFillsTheBagAndAnAttachmentIsClaimedOnce)
{
    connectTo(world.plazaPort());
    Bytes own;
    LoginBehaviours::putU32(own, 1001);
    send(14, 101, own);
    EXPECT_EQ(answers(0, 2), (Lines{"14/101", "14/102"}));
    // Two of item 61 at 120 silver each; then two member cards at 300 gold, more than the gold.
    Bytes buy = words({61, 2});
    LoginBehaviours::putU32(buy, 1001);
    buy.resize(13, 0);
    send(14, 103, buy);
    EXPECT_EQ(answers(2, 1), (Lines{"14/105"}));
    Bytes tooMany = words({1, 2});
    LoginBehaviours::putU32(tooMany, 1001);
    tooMany.resize(13, 0);
    send(14, 103, tooMany);
    send(14, 101, own);
    EXPECT_EQ(answers(3, 2), (Lines{"14/101", "14/102"})) << "nothing for the purchase beyond the purse";
    const auto delivered = client.delivered();
    ASSERT_GE(delivered.size(), 5u);
    // Bag {21: 1, 22: 1, 26: 1, 61: 3 + 2}; 20000 - 240 silver, gold untouched.
    EXPECT_EQ(delivered[3].payload, (Bytes{21, 0, 1, 0, 22, 0, 1, 0, 26, 0, 1, 0, 61, 0, 5, 0}));
    Bytes purse;
    LoginBehaviours::putU32(purse, 500);
    LoginBehaviours::putU32(purse, 19760);
    EXPECT_EQ(delivered[4].payload, purse);

    // The welcome mail's attachment: 2 flowers and 3000 silver, once.
    Bytes claim;
    LoginBehaviours::putU32(claim, 1);
    LoginBehaviours::putU32(claim, 1001);
    send(7, 113, claim);
    EXPECT_EQ(answers(5, 1), (Lines{"7/113"}));
    send(7, 113, claim);
    send(3, 400, own);
    EXPECT_EQ(answers(6, 1), (Lines{"3/400"})) << "a second claim gets nothing";
    Bytes after;
    LoginBehaviours::putU32(after, 500);
    LoginBehaviours::putU32(after, 22760);
    EXPECT_EQ(client.delivered().back().payload, after);
}

TEST_F(WorldServers, AWornTitleShowsInTheNextProfileAndLeavingAndJoiningChangeTheSocietyAnswer)
{
    connectTo(world.plazaPort());
    Bytes own;
    LoginBehaviours::putU32(own, 1001);
    Bytes wear = own;
    wear.push_back(3);
    send(3, 350, wear);
    send(3, 355, own);
    EXPECT_EQ(answers(0, 2), (Lines{"3/350", "3/355"}));
    EXPECT_EQ(client.delivered()[0].payload, wear);
    EXPECT_EQ(+client.delivered()[1].payload.back(), 3) << "the worn title";

    auto societyOf = [](const Bytes& reply) {
        return reply.size() < 4 ? 0u : uint32_t(reply[0] | reply[1] << 8 | reply[2] << 16 | uint32_t(reply[3]) << 24);
    };
    send(4, 500, own);
    EXPECT_EQ(answers(2, 1), (Lines{"4/500"}));
    EXPECT_EQ(societyOf(lastBody()), 4242u);
    Bytes quit;
    LoginBehaviours::putU32(quit, 4242);
    LoginBehaviours::putU32(quit, 1001);
    send(4, 541, quit);
    send(4, 541, quit); // not a member any more: nothing
    send(4, 500, own);
    EXPECT_EQ(answers(3, 2), (Lines{"4/541", "4/500"}));
    EXPECT_EQ(societyOf(lastBody()), 0u);
    send(4, 538, quit); // the society's id, then the player's
    EXPECT_EQ(answers(5, 1), (Lines{"4/500"}));
    EXPECT_EQ(societyOf(lastBody()), 4242u);
}

TEST_F(WorldServers, TheFriendsQueryListsFriendsOnlyAndTheRequestComesWithTheRequestsQuery)
{
    connectTo(world.plazaPort());
    Bytes own;
    LoginBehaviours::putU32(own, 1001);
    send(17, 100, own);
    send(17, 101, own);
    EXPECT_EQ(answers(0, 2), (Lines{"17/100", "17/101"}));
    // 38-byte records; the relation kind at byte 8 (3 a friend, 1 or 2 a request).
    auto kinds = [](const Bytes& body) {
        std::vector<int> found;
        for (size_t at = 0; at + 38 <= body.size(); at += 38) found.push_back(body[at + 8]);
        return found;
    };
    const auto delivered = client.delivered();
    EXPECT_EQ(kinds(delivered[0].payload), (std::vector<int>{3, 3}));
    EXPECT_EQ(delivered[0].payload.size(), 2 * 38u);
    EXPECT_EQ(kinds(delivered[1].payload), (std::vector<int>{2}));
    EXPECT_EQ(delivered[1].payload.size(), 38u);
}

TEST_F(WorldServers, OnAThreeStoneTableThePlayerOpensAndTheOpeningStonesCannotBeTakenBack)
{
    startGame(1, 1); // the right chair: he still opens (the block names him first)
    EXPECT_TRUE(WorldOpponent::view(world.games(World::kFreeRoom), 1).moves.empty());
    size_t from = seen();
    send(200, 3, Bytes{1, 0, 7, 8, 9, 7, 8, 6, 2});
    EXPECT_EQ(answers(from, 2), (Lines{"200/103", "200/101"})) << "the echo, then his fourth";
    from = seen();
    send(200, 1, Bytes{1, 0, 3, 3, 1, 5}); // a move where the offers belong: nothing
    send(200, 4, Bytes{1, 0, 0, 0, 1, 0});
    EXPECT_EQ(answers(from, 2), (Lines{"200/104", "200/105"}));
    const Bytes chosen = lastBody();
    ASSERT_EQ(chosen.size(), 22u);
    EXPECT_EQ(Bytes(chosen.begin(), chosen.begin() + 6), words({1, 0, 1})) << "his, the player next";
    EXPECT_EQ(Bytes(chosen.begin() + 18, chosen.begin() + 20), (Bytes{0, 0})) << "the farther offer";
    const auto game = WorldOpponent::view(world.games(World::kFreeRoom), 1);
    ASSERT_EQ(game.moves.size(), 6u);
    EXPECT_EQ(game.moves[0][2], 1) << "the player is black";
    EXPECT_EQ(game.moves[5][2], 2);
    from = seen();
    send(200, 12, Bytes{1, 0, 5});
    EXPECT_EQ(answers(from, 1), (Lines{"200/113"})) << "the chosen fifth stays";
}

TEST_F(WorldServers, TheSocietyChatSendsItsHistoryAndReturnsThePlayersLine)
{
    connectTo(world.chatPort());
    send(30, 100, Bytes(60, 0));
    EXPECT_EQ(answers(0, 1), (Lines{"30/102"}));
    Bytes line;
    LoginBehaviours::putU32(line, 1001);
    LoginBehaviours::putU32(line, 4242);
    LoginBehaviours::putU16(line, 2);
    const Bytes units = {0x7d, 0x59, 0x7d, 0x59}; // 好好
    line.insert(line.end(), units.begin(), units.end());
    send(30, 103, Bytes(line.begin(), line.end() - 2)); // one unit short: nothing
    send(30, 103, line);
    EXPECT_EQ(answers(1, 1), (Lines{"30/103"}));
    const Bytes event = lastBody();
    EXPECT_NE(std::search(event.begin(), event.end(), units.begin(), units.end()), event.end());
}

TEST_F(WorldServers, ASeatAtABusyTableIsRefusedWithTheReason)
{
    connectTo(world.gamePort(World::kFreeRoom));
    Bytes sit = words({12, 0});
    sit.resize(71, 0);
    send(3, 4, sit);
    EXPECT_EQ(answers(0, 1), (Lines{"3/115"}));
    Bytes refusal(4, 0);
    for (char16_t unit : std::u16string(u"座位已有人")) LoginBehaviours::putU16(refusal, uint16_t(unit));
    LoginBehaviours::putU16(refusal, 0);
    EXPECT_EQ(lastBody(), refusal);
    EXPECT_EQ(WorldOpponent::view(world.games(World::kFreeRoom), 1).table, 0xFFFF) << "no game";
}

TEST_F(WorldServers, TheHallCarriesThePlayersLineAndAWhisperToSomeoneThereIsAnswered)
{
    connectTo(world.gamePort(World::kFreeRoom));
    // {kind, units with the NUL, colour, four zero bytes, units}: "你好".
    const Bytes hello = {0x60, 0x4f, 0x7d, 0x59, 0, 0};
    Bytes line = {1, 3, 0, 0x11, 0x22, 0x33, 0, 0, 0, 0, 0};
    line.insert(line.end(), hello.begin(), hello.end());
    send(3, 221, line);
    EXPECT_EQ(answers(0, 1), (Lines{"3/221"}));
    Bytes expected = {1, 3, 0, 0x11, 0x22, 0x33, 0};
    LoginBehaviours::putU32(expected, 1001);
    LoginBehaviours::putU32(expected, 0);
    expected.insert(expected.end(), hello.begin(), hello.end());
    EXPECT_EQ(lastBody(), expected) << "from the player, to everyone";

    // {units, word, receiver, units}: to someone in the room, then to no one.
    auto whisper = [&](uint32_t receiver) {
        Bytes body = words({3});
        LoginBehaviours::putU32(body, 0);
        LoginBehaviours::putU32(body, receiver);
        body.insert(body.end(), hello.begin(), hello.end());
        return body;
    };
    send(3, 223, whisper(424242));
    send(3, 223, whisper(2101));
    EXPECT_EQ(answers(1, 1), (Lines{"3/223"}));
    const Bytes answer = lastBody();
    ASSERT_GE(answer.size(), 14u);
    EXPECT_EQ(Bytes(answer.begin() + 6, answer.begin() + 14), (Bytes{0x35, 0x08, 0, 0, 0xe9, 0x03, 0, 0}))
        << "from him to the player";
}

// The room's life goes on while a client has connected and not spoken yet:
// its broadcasts wait for his first packet, whose key they go under, and
// the connection is not ended by lines it could not read.
TEST_F(WorldServers, TheRoomsLifeSkipsAConnectionThatHasNotSpokenYet)
{
    connectTo(world.gamePort(World::kFreeRoom));
    TestServer& room = world.game(World::kFreeRoom);
    ASSERT_TRUE(room.waitForSessions(1));
    world.liveOnce(); // a hall line to every room
    std::promise<void> broadcast;
    room.act([&](ServerSession&) { broadcast.set_value(); }); // runs after what was posted before it
    ASSERT_EQ(broadcast.get_future().wait_for(qptest::kAnswerCeiling), std::future_status::ready);
    send(1, 1);
    ASSERT_TRUE(client.pumpUntil([&] {
        for (const TestClient::Message& message : client.delivered())
            if (message.mainCommand == 1 && message.subCommand == 102) return true;
        return !client.events().empty() && client.events().back() != "connected";
    }));
    EXPECT_EQ(client.events(), (Lines{"connected"})) << "still connected";
    EXPECT_EQ(room.transcriptCount("S>C 3/221"), 0u) << "the hall line went to no one";
}

TEST_F(WorldServers, AFinishedGameIsInThePlayersOnlineRecordsWithItsMoves)
{
    startGame(0, 0);
    play(7, 7, 1, 1);
    const uint8_t hisX = lastBody()[18], hisY = lastBody()[19];
    size_t from = seen();
    send(200, 17, words({0}));
    EXPECT_EQ(answers(from, 4), (Lines{"200/118", "3/104", "3/104", "3/103"}));
    const auto played = world.playedGames();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].black, u"新手");
    EXPECT_EQ(played[0].white, WorldOpponent::opponentName(0));
    EXPECT_EQ(played[0].result, u"白胜");
    EXPECT_EQ(played[0].moves, (std::u16string{u'H', u'h', char16_t(u'A' + hisX), char16_t(u'a' + hisY)}));

    TestClient plaza;
    plaza.setPort(world.plazaPort());
    ASSERT_TRUE(plaza.connect());
    ASSERT_TRUE(plaza.waitForEvent("connected"));
    Bytes query;
    LoginBehaviours::putU32(query, 1001);
    query.push_back(0);
    LoginBehaviours::putU32(query, 1001);
    plaza.sendRequest(6, 101, query.data(), query.size());
    Bytes pair;
    LoginBehaviours::putU32(pair, played[0].id);
    LoginBehaviours::putU32(pair, played[0].id);
    plaza.sendRequest(6, 104, pair.data(), pair.size());
    ASSERT_TRUE(plaza.pumpUntil([&] { return plaza.delivered().size() >= 2; }));
    const auto answers = plaza.delivered();
    ASSERT_EQ(answers[0].subCommand, 101);
    ASSERT_EQ(answers[0].payload.size(), 4u * 139) << "the game played, then the three others";
    EXPECT_EQ(Bytes(answers[0].payload.begin() + 2, answers[0].payload.begin() + 6), (Bytes{0xe8, 0x03, 0, 0}));
    ASSERT_EQ(answers[1].subCommand, 104);
    const Bytes& record = answers[1].payload;
    ASSERT_GE(record.size(), 375u + 8);
    EXPECT_EQ(Bytes(record.begin() + 375, record.begin() + 379), (Bytes{'H', 0, 'h', 0})) << "the first move";
}

} // namespace

// The long hall line someone says in a free room after each entry: whole, of
// the units asked for, its kind's text, on a real socket, and the room's
// chatter going on after it; the longest fills the largest body the framing
// carries. A wealth room's entry brings none.
TEST(WorldLongLine, AFreeRoomEntryBringsTheLongLineWholeAndTheChatterGoesOn)
{
    struct Case {
        uint16_t units;
        World::LongLineKind kind;
        std::u16string head; // its first units
    };
    const Case cases[] = {
        {World::kLongestHallLine, World::LongLineKind::ideo, u"。。。"},
        {1000, World::LongLineKind::mixed, u"五子棋 gomoku 黑先 "},
        {1001, World::LongLineKind::emoticon, u"#e00#e01#e02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        World::Options options = worldtest::quietWorld();
        options.lifeEvery = std::chrono::milliseconds(20);
        options.longLine = c.units;
        options.longLineKind = c.kind;
        options.longLineAfter = std::chrono::milliseconds(0);
        std::atomic<int> longLinesSaid{0};
        options.onChatLine = [&](const char* kind, size_t units) {
            if (std::string(kind) == "long" && units == c.units) ++longLinesSaid;
        };
        World world(options);
        // The wealth room's entry is over before the free room's: a long
        // line of its own would be said first.
        TestClient wealth;
        worldtest::connectClient(wealth, world.gamePort(World::kPairingRoom));
        worldtest::sendTo(wealth, 1, 1);
        ASSERT_TRUE(wealth.pumpUntil([&] {
            for (const TestClient::Message& message : wealth.delivered())
                if (message.mainCommand == 1 && message.subCommand == 102) return true;
            return false;
        }));
        TestClient free;
        worldtest::connectClient(free, world.gamePort(World::kFreeRoom));
        worldtest::sendTo(free, 1, 1);
        // The hall lines' sizes as they came, the long one's place.
        const size_t longSize = 15u + 2u * (c.units + 1u);
        auto hallLines = [&] {
            std::vector<Bytes> lines;
            for (const TestClient::Message& message : free.delivered())
                if (message.mainCommand == 3 && message.subCommand == 221) lines.push_back(message.payload);
            return lines;
        };
        auto longAt = [&](const std::vector<Bytes>& lines) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].size() == longSize) return i;
            return lines.size();
        };
        ASSERT_TRUE(free.pumpUntil([&] {
            const auto lines = hallLines();
            return longAt(lines) + 1 < lines.size();
        })) << "the long line and a short one after it";
        const auto lines = hallLines();
        const Bytes& line = lines[longAt(lines)];
        EXPECT_LE(line.size(), kMaxPayloadSize);
        EXPECT_EQ(line[0], 1) << "a hall line";
        EXPECT_EQ(size_t(line[1] | line[2] << 8), c.units + 1u) << "its units with the NUL";
        std::u16string text;
        for (size_t at = 15; at + 1 < line.size(); at += 2) text.push_back(char16_t(line[at] | line[at + 1] << 8));
        EXPECT_EQ(text.back(), u'\0');
        text.pop_back();
        EXPECT_EQ(text.find(u'\0'), std::u16string::npos) << "no NUL within";
        EXPECT_EQ(text.substr(0, c.head.size()), c.head);
        EXPECT_LT(lines[longAt(lines) + 1].size(), 15u + 2u * 64u) << "then the room's chatter";
        EXPECT_EQ(longLinesSaid.load(), 1) << "the free room's alone";
    }
}
