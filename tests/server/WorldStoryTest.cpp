// The loopback world tells one story: the player's figures as the logon, the
// plaza's profile, the room's user record, the rankings, the store, the mail
// and the society answer them agree, and a game moves them together; every
// other person has one name wherever he shows; the records, tournaments,
// arena and society chat hold together. Real sockets, every server on a port
// the system chooses.

#include "common/ItemManager.h"
#include "tests/net/TestClient.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/World.h"
#include "tests/server/WorldTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

constexpr uint32_t kPlayer = 1001;
// The computer thinks a minute before each move, on the tables' clock.
constexpr std::chrono::milliseconds kThink{60000};

// The tables' clock: still unless a test moves it.
struct TablesClock {
    const TestServer::Clock::time_point start = TestServer::Clock::now();
    std::atomic<int64_t> millis{0};
    TestServer::Clock::time_point now() const { return start + std::chrono::milliseconds(millis.load()); }
};

World::Options storyWorld(const std::shared_ptr<TablesClock>& clock)
{
    World::Options options = worldtest::quietWorld();
    options.opponent.think = kThink;
    options.opponent.clock = [clock] { return clock->now(); };
    return options;
}

Bytes u32s(std::initializer_list<uint32_t> values)
{
    Bytes bytes;
    for (uint32_t value : values) putU32(bytes, value);
    return bytes;
}

uint32_t u32At(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16 |
        uint32_t(bytes.at(at + 3)) << 24;
}
uint16_t u16At(const Bytes& bytes, size_t at)
{
    return uint16_t(bytes.at(at) | bytes.at(at + 1) << 8);
}
std::u16string textAt(const Bytes& bytes, size_t at, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units && u16At(bytes, at + 2 * i) != 0; ++i)
        text.push_back(char16_t(u16At(bytes, at + 2 * i)));
    return text;
}

// What every server says of the player.
struct Figures {
    std::u16string name;
    int dan = -1;
    std::array<uint32_t, 16> counters{};
};
enum { kScore = 0, kWins = 6, kLosses = 7, kDraws = 8, kGold = 12, kSilver = 13 };

Figures countersAt(const Bytes& bytes, size_t nameAt, size_t danAt, size_t countersAt)
{
    Figures figures;
    figures.name = textAt(bytes, nameAt, 11);
    figures.dan = bytes.at(danAt);
    for (size_t i = 0; i < 16; ++i) figures.counters[i] = u32At(bytes, countersAt + 4 * i);
    return figures;
}

// The {type, bytes} items of a record's trailer from `at`.
std::map<uint16_t, Bytes> itemsFrom(const Bytes& bytes, size_t at)
{
    std::map<uint16_t, Bytes> items;
    while (at + 4 <= bytes.size()) {
        const uint16_t size = u16At(bytes, at), type = u16At(bytes, at + 2);
        if (type == 0 || at + 4 + size > bytes.size()) break;
        items[type] = Bytes(bytes.begin() + long(at + 4), bytes.begin() + long(at + 4 + size));
        at += 4 + size;
    }
    return items;
}

class WorldStory : public ::testing::Test {
protected:
    // One connection to `port`: the requests sent in order, and every message
    // delivered until `done` holds for them.
    std::vector<TestClient::Message> talk(uint16_t port, const std::vector<std::pair<uint32_t, Bytes>>& requests,
                                          const std::function<bool(const std::vector<TestClient::Message>&)>& done)
    {
        TestClient client;
        client.setPort(port);
        EXPECT_TRUE(client.connect());
        EXPECT_TRUE(client.waitForEvent("connected"));
        for (const auto& [command, body] : requests)
            client.sendRequest(uint16_t(command >> 16), uint16_t(command), body.data(), body.size());
        EXPECT_TRUE(client.pumpUntil([&] { return done(client.delivered()); }));
        return client.delivered();
    }
    // The body of the first reply (main, sub) to one request.
    Bytes ask(uint16_t port, uint16_t main, uint16_t sub, const Bytes& body, uint16_t replyMain, uint16_t replySub)
    {
        auto found = [&](const std::vector<TestClient::Message>& messages) -> const TestClient::Message* {
            for (const auto& message : messages)
                if (message.mainCommand == replyMain && message.subCommand == replySub) return &message;
            return nullptr;
        };
        const auto messages =
            talk(port, {{uint32_t(main) << 16 | sub, body}}, [&](const auto& all) { return found(all) != nullptr; });
        const TestClient::Message* reply = found(messages);
        return reply ? reply->payload : Bytes();
    }
    Bytes plaza(uint16_t main, uint16_t sub, const Bytes& body)
    {
        return ask(world.plazaPort(), main, sub, body, main, sub);
    }

    Figures fromLogon(uint8_t* memberLevel = nullptr, uint8_t* role = nullptr)
    {
        const Bytes record = ask(world.loginPort(), 1, 2, Bytes(200, 0), 1, 100);
        if (role) *role = record.at(103);
        if (memberLevel) {
            const auto items = itemsFrom(record, 171);
            *memberLevel = items.count(2) ? items.at(2).at(0) : 0;
        }
        return countersAt(record, 42, 104, 105);
    }
    Figures fromProfile(uint32_t id = kPlayer) { return countersAt(plaza(3, 355, u32s({id})), 4, 128, 129); }
    // The room's user records by id, as its logon sends them: name (item
    // 10) and figures.
    std::map<uint32_t, Figures> fromRoom()
    {
        const auto messages = talk(world.gamePort(World::kFreeRoom), {{1u << 16 | 1, {}}}, [](const auto& all) {
            for (const auto& message : all)
                if (message.mainCommand == 1 && message.subCommand == 102) return true;
            return false;
        });
        return roomUsers(messages);
    }
    static std::map<uint32_t, Figures> roomUsers(const std::vector<TestClient::Message>& messages)
    {
        std::map<uint32_t, Figures> users;
        for (const auto& message : messages) {
            if (message.mainCommand != 3 || message.subCommand != 101) continue;
            Figures figures = countersAt(message.payload, 0, 21, 22);
            const auto items = itemsFrom(message.payload, 108);
            figures.name = items.count(10) ? textAt(items.at(10), 0, 11) : u"";
            users[u32At(message.payload, 0)] = figures;
        }
        return users;
    }
    // Rows of a ranking by user id: {rank, name, dan, score, value}.
    struct Row {
        uint16_t rank;
        std::u16string name;
        int dan;
        int32_t score, value;
    };
    std::map<uint32_t, Row> ranking(uint8_t type)
    {
        Bytes request{type};
        putU32(request, 1);
        putU32(request, 50);
        const Bytes reply = plaza(5, 200, request);
        std::map<uint32_t, Row> rows;
        for (size_t at = 9; at + 71 <= reply.size(); at += 71)
            rows[u32At(reply, at + 3)] = {u16At(reply, at + 1), textAt(reply, at + 14, 11), reply.at(at + 58),
                                          int32_t(u32At(reply, at + 59)), int32_t(u32At(reply, at + 67))};
        return rows;
    }
    // The society's member rows by id: {name, role, dan}.
    std::map<uint32_t, std::tuple<std::u16string, int, int>> members()
    {
        const Bytes reply = plaza(4, 505, u32s({4242, kPlayer}));
        std::map<uint32_t, std::tuple<std::u16string, int, int>> rows;
        for (size_t at = 0; at + 70 <= reply.size(); at += 70)
            rows[u32At(reply, at)] = {textAt(reply, at + 11, 11), reply.at(at + 33), reply.at(at + 47)};
        return rows;
    }
    std::pair<uint32_t, uint32_t> balances()
    {
        const Bytes reply = ask(world.plazaPort(), 14, 101, u32s({kPlayer}), 14, 102);
        return {u32At(reply, 0), u32At(reply, 4)};
    }

    // What the logon, the profile, the room and the rankings say of the player agree.
    void expectOneRecord(const std::string& when)
    {
        SCOPED_TRACE(when);
        const Figures logon = fromLogon();
        const Figures profile = fromProfile();
        const auto room = fromRoom();
        ASSERT_EQ(room.count(kPlayer), 1u);
        const Figures& own = room.at(kPlayer);
        EXPECT_EQ(profile.name, logon.name);
        EXPECT_EQ(own.name, logon.name);
        EXPECT_EQ(profile.dan, logon.dan);
        EXPECT_EQ(own.dan, logon.dan);
        EXPECT_EQ(profile.counters, logon.counters);
        EXPECT_EQ(own.counters, logon.counters);
        const auto scores = ranking(0);
        ASSERT_EQ(scores.count(kPlayer), 1u) << "the player is among the fifty";
        const Row& row = scores.at(kPlayer);
        EXPECT_EQ(row.name, logon.name);
        EXPECT_EQ(row.dan, logon.dan);
        EXPECT_EQ(uint32_t(row.score), logon.counters[kScore]);
        for (const auto& [id, other] : scores) {
            if (other.rank < row.rank) {
                EXPECT_GE(other.score, row.score) << other.rank;
            }
        }
        const auto [gold, silver] = balances();
        EXPECT_EQ(gold, logon.counters[kGold]);
        EXPECT_EQ(silver, logon.counters[kSilver]);
        EXPECT_EQ(ranking(5).at(kPlayer).value, int32_t(logon.counters[kSilver]));
        const Bytes mine = plaza(5, 201, u32s({kPlayer}));
        ASSERT_EQ(mine.size(), 28u);
        EXPECT_EQ(u32At(mine, 4), logon.counters[kSilver]) << "我的数据 of the silver ranking";
    }

    std::shared_ptr<TablesClock> tables = std::make_shared<TablesClock>();
    World world{storyWorld(tables)};
};

TEST_F(WorldStory, EveryServerTellsThePlayersFiguresAlikeAndAGameMovesThemTogether)
{
    uint8_t memberLevel = 0, role = 0xFF;
    const Figures start = fromLogon(&memberLevel, &role);
    EXPECT_GE(memberLevel, 2) << "a member of the level that may upload an avatar";
    expectOneRecord("at logon");
    const auto society = members();
    ASSERT_EQ(society.count(kPlayer), 1u);
    EXPECT_EQ(std::get<0>(society.at(kPlayer)), start.name);
    EXPECT_EQ(std::get<1>(society.at(kPlayer)), role);
    EXPECT_EQ(std::get<2>(society.at(kPlayer)), start.dan);

    // The welcome mail's attachment: the catalogue's flowers and silver.
    const Bytes content = plaza(7, 111, u32s({1, kPlayer}));
    ASSERT_EQ(content.size(), 319u);
    EXPECT_EQ(u32At(content, 86), 0x0503003Du) << "鲜花";
    EXPECT_EQ(u32At(content, 90), ItemManager::kSilver);
    EXPECT_EQ(u32At(content, 102), 2u);
    EXPECT_EQ(u32At(content, 106), 3000u);
    const auto bagFlowers = [&] {
        const Bytes bag = ask(world.plazaPort(), 14, 101, u32s({kPlayer}), 14, 101);
        for (size_t at = 0; at + 4 <= bag.size(); at += 4)
            if (u16At(bag, at) == 61) return u16At(bag, at + 2);
        return uint16_t(0);
    };
    const uint16_t flowers = bagFlowers();
    EXPECT_EQ(plaza(7, 113, u32s({1, kPlayer})).size(), 36u);
    EXPECT_EQ(bagFlowers(), flowers + 2);
    EXPECT_EQ(fromLogon().counters[kSilver], start.counters[kSilver] + 3000);
    expectOneRecord("after the claim");

    // A game lost by resignation: the room hears the new score at once.
    const auto game = talk(world.gamePort(World::kFreeRoom),
                           {{3u << 16 | 4,
                             [] {
                                 Bytes sit(71, 0);
                                 return sit;
                             }()},
                            {100u << 16 | 2, Bytes(4, 0)},
                            {200u << 16 | 17, Bytes(2, 0)}},
                           [](const auto& all) {
                               for (const auto& message : all)
                                   if (message.mainCommand == 3 && message.subCommand == 103) return true;
                               return false;
                           });
    Bytes score;
    for (const auto& message : game)
        if (message.mainCommand == 3 && message.subCommand == 103) score = message.payload;
    ASSERT_EQ(score.size(), 61u);
    EXPECT_EQ(u32At(score, 0), kPlayer);
    const Figures after = fromLogon();
    EXPECT_EQ(after.counters[kLosses], start.counters[kLosses] + 1);
    EXPECT_EQ(after.counters[kWins], start.counters[kWins]);
    EXPECT_LT(after.counters[kScore], start.counters[kScore]) << "a loss costs points";
    EXPECT_EQ(u32At(score, 5), after.counters[kScore]) << "the score block after the id and the dan";
    EXPECT_EQ(u32At(score, 41), after.counters[kLosses]);
    expectOneRecord("after a lost game");
}

// Each good is paid in its own currency (0 gold, 1 silver), by its price:
// a gold-priced one leaves the silver alone and a silver-priced one the gold,
// as the purchase's echo, the balances, the profile and the silver ranking tell.
TEST_F(WorldStory, EachGoodIsPaidInItsOwnCurrencyByItsPrice)
{
    struct Offer {
        uint16_t item;
        uint32_t price;
        uint8_t currency;
    };
    std::vector<Offer> offers;
    const Bytes list = plaza(14, 100, {});
    ASSERT_FALSE(list.empty());
    ASSERT_EQ(list.size(), 1 + 11u * list[0]);
    for (size_t at = 1; at + 11 <= list.size(); at += 11)
        offers.push_back({u16At(list, at), u32At(list, at + 6), list[at + 10]});
    for (const uint8_t currency : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(currency == 0 ? "gold" : "silver");
        const Offer* offer = nullptr;
        for (const Offer& candidate : offers)
            if (candidate.currency == currency && (!offer || candidate.price < offer->price)) offer = &candidate;
        ASSERT_NE(offer, nullptr) << "goods of that currency";
        const Figures before = fromLogon();
        Bytes buy;
        putU16(buy, offer->item);
        putU16(buy, 1);
        putU32(buy, kPlayer);
        buy.resize(13, 0);
        const Bytes bought = ask(world.plazaPort(), 14, 103, buy, 14, 105);
        ASSERT_EQ(bought.size(), 9u);
        EXPECT_EQ(u32At(bought, 4), offer->price);
        EXPECT_EQ(bought[8], currency);
        const Figures after = fromLogon();
        EXPECT_EQ(after.counters[kGold], before.counters[kGold] - (currency == 0 ? offer->price : 0));
        EXPECT_EQ(after.counters[kSilver], before.counters[kSilver] - (currency == 1 ? offer->price : 0));
        expectOneRecord("after the purchase");
    }
}

// What the world announces it keeps: a level opened for the price the
// question names costs that much silver on every server, and a society's
// trophies read the same on its card and in the society ranking.
TEST_F(WorldStory, APriceAnnouncedIsTakenAndASocietyHasOneTrophyCount)
{
    const Figures before = fromLogon();
    Bytes open = u32s({kPlayer});
    open.push_back(3); // the chapter he has reached
    open.push_back(12); // its next level
    const Bytes opened = ask(world.plazaPort(), 10, 511, open, 10, 511);
    ASSERT_EQ(opened.size(), 7u);
    ASSERT_EQ(opened[0], 0) << "opened";
    const uint32_t price = u32At(opened, 3);
    EXPECT_EQ(price, 100u);
    const Figures after = fromLogon();
    EXPECT_EQ(after.counters[kSilver], before.counters[kSilver] - price);
    EXPECT_EQ(after.counters[kGold], before.counters[kGold]);
    expectOneRecord("after a level is opened");

    const Bytes ranks = plaza(4, 502, u32s({kPlayer}));
    ASSERT_EQ(ranks.size() % 47, 0u);
    ASSERT_FALSE(ranks.empty());
    for (size_t at = 0; at + 47 <= ranks.size(); at += 47) {
        const uint32_t id = u32At(ranks, at + 2);
        const Bytes card = plaza(4, 501, u32s({id}));
        ASSERT_EQ(card.size(), 167u);
        EXPECT_EQ(u32At(card, 147), u32At(ranks, at + 39)) << "society " << id << ": the card and the ranking";
    }
}

// A title worn on the room connection, as the client wears it while the room
// is shown, is worn: the room tells it back, and the next room logon and the
// profile show it, as after a title worn through the plaza.
TEST_F(WorldStory, ATitleWornInTheRoomIsWornEverywhere)
{
    struct Wear {
        uint16_t port, sub;
        uint8_t title;
    } wears[] = {{world.gamePort(World::kFreeRoom), 105, 3}, {world.plazaPort(), 350, 2}};
    for (const Wear& wear : wears) {
        SCOPED_TRACE(wear.sub);
        Bytes request = u32s({kPlayer});
        request.push_back(wear.title);
        const Bytes told = ask(wear.port, 3, wear.sub, request, 3, wear.sub);
        ASSERT_FALSE(told.empty()) << "answered";
        EXPECT_EQ(u32At(told, 0), kPlayer);
        EXPECT_EQ(told.back(), wear.title);
        const auto messages = talk(world.gamePort(World::kFreeRoom), {{1u << 16 | 1, {}}}, [](const auto& all) {
            for (const auto& message : all)
                if (message.mainCommand == 1 && message.subCommand == 102) return true;
            return false;
        });
        bool listed = false;
        for (const auto& message : messages)
            if (message.mainCommand == 3 && message.subCommand == 101 && u32At(message.payload, 0) == kPlayer) {
                listed = true;
                EXPECT_EQ(message.payload.at(86), wear.title) << "the room's record";
            }
        EXPECT_TRUE(listed);
        EXPECT_EQ(plaza(3, 355, u32s({kPlayer})).at(193), wear.title) << "the profile";
    }
}

TEST_F(WorldStory, TheMembersUploadedAvatarIsHisOnEveryServer)
{
    // {own id, member level, image size}, a whole JPEG picture, zeros to 65,033 bytes.
    Bytes upload = u32s({kPlayer});
    upload.push_back(1);
    const Bytes picture = {0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9};
    putU32(upload, uint32_t(picture.size()));
    upload.insert(upload.end(), picture.begin(), picture.end());
    upload.resize(65033, 0);
    const Bytes changed = ask(world.plazaPort(), 3, 202, upload, 3, 200);
    ASSERT_EQ(changed.size(), 6u);
    const uint32_t version = u32At(changed, 2);
    EXPECT_GE(version, 1u);
    EXPECT_EQ(u32At(ask(world.loginPort(), 1, 2, Bytes(200, 0), 1, 100), 6), version);
    EXPECT_EQ(u32At(plaza(3, 355, u32s({kPlayer})), 28), version);
    const Bytes face = plaza(3, 310, u32s({kPlayer}));
    ASSERT_EQ(face.size(), 12 + picture.size());
    EXPECT_EQ(u32At(face, 4), version);
    EXPECT_EQ(Bytes(face.begin() + 12, face.end()), picture);
    EXPECT_EQ(ask(world.plazaPort(), 3, 310, u32s({2101}), 3, 311), u32s({2101})) << "nobody else has one";
}

// The replay of a record: every stone on an empty point of the board, the
// colours alternating from black, no five before the last stone, and the
// last stone making five for the side the result names.
std::string replayFault(const std::u16string& result, const std::u16string& moves)
{
    if (moves.size() % 2 != 0 || moves.empty()) return "an odd or empty move text";
    int board[15][15] = {};
    auto five = [&](int x, int y, int colour) {
        static const int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : kDirections) {
            int count = 1;
            for (int sign : {1, -1})
                for (int step = 1; step < 5; ++step) {
                    const int px = x + sign * step * d[0], py = y + sign * step * d[1];
                    if (px < 0 || py < 0 || px >= 15 || py >= 15 || board[px][py] != colour) break;
                    ++count;
                }
            if (count >= 5) return true;
        }
        return false;
    };
    const size_t count = moves.size() / 2;
    for (size_t k = 0; k < count; ++k) {
        const int x = moves[2 * k] - u'A', y = moves[2 * k + 1] - u'a', colour = k % 2 == 0 ? 1 : 2;
        if (x < 0 || y < 0 || x >= 15 || y >= 15) return "move " + std::to_string(k + 1) + " is off the board";
        if (board[x][y] != 0) return "move " + std::to_string(k + 1) + " is on a stone";
        board[x][y] = colour;
        const bool made = five(x, y, colour);
        if (made && k + 1 < count) return "five before the last move";
        if (k + 1 == count) {
            if (!made) return "the game is not finished";
            if (result != (colour == 1 ? u"黑胜" : u"白胜")) return "the result names the other side";
        }
    }
    return "";
}

TEST_F(WorldStory, TheOlderRecordsAreLegalFinishedGames)
{
    Bytes query = u32s({kPlayer});
    query.push_back(0);
    putU32(query, kPlayer);
    const Bytes list = plaza(6, 101, query);
    ASSERT_EQ(list.size(), 3u * 139);
    for (size_t at = 0; at < list.size(); at += 139) {
        const uint32_t id = u32At(list, at + 2);
        const Bytes record = plaza(6, 104, u32s({id, id}));
        ASSERT_GE(record.size(), 375u + 920);
        EXPECT_EQ(replayFault(textAt(record, 119, 128), textAt(record, 375, 460)), "") << "record " << id;
    }
}

TEST_F(WorldStory, EveryoneHasOneNameWhereverHeShows)
{
    std::map<uint32_t, std::u16string> named;
    auto sameName = [&](uint32_t id, const std::u16string& name, const char* where) {
        if (!named.count(id)) named[id] = fromProfile(id).name;
        EXPECT_EQ(name, named[id]) << "user " << id << " in " << where;
    };
    // Friends, and the request apart from them.
    const Bytes friends = plaza(17, 100, u32s({kPlayer}));
    ASSERT_EQ(friends.size(), 2u * 38);
    for (size_t at = 0; at < friends.size(); at += 38) {
        EXPECT_EQ(friends[at + 8], 3) << "a friend";
        sameName(u32At(friends, at + 4), textAt(friends, at + 9, 11), "the friends list");
    }
    const Bytes requests = plaza(17, 101, u32s({kPlayer}));
    ASSERT_EQ(requests.size(), 38u);
    EXPECT_EQ(requests[8], 2) << "a request";
    sameName(u32At(requests, 0), textAt(requests, 9, 11), "the requests");
    EXPECT_EQ(named[2101], u"棋友小李");

    for (const auto& [id, user] : fromRoom())
        if (id != kPlayer) sameName(id, user.name, "the room");
    for (const auto& [id, row] : ranking(0))
        if (id != kPlayer) sameName(id, row.name, "the rankings");

    // The society: one head, who heads its record; the others by their roles.
    const auto rows = members();
    int heads = 0;
    std::u16string head;
    for (const auto& [id, row] : rows) {
        if (id != kPlayer) sameName(id, std::get<0>(row), "the society");
        const int role = std::get<1>(row);
        EXPECT_TRUE(role == 0 || role == 1 || role == 4 || role == 5) << role;
        if (role == 5) ++heads, head = std::get<0>(row);
    }
    EXPECT_EQ(heads, 1);
    const Bytes society = plaza(4, 501, u32s({4242}));
    ASSERT_EQ(society.size(), 167u);
    EXPECT_EQ(textAt(society, 35, 11), head);
    EXPECT_EQ(u16At(society, 29), rows.size()) << "the member count";
}

// A sect election's candidates are people of the world: each row has the
// name, face, member level, dan and society his profile shows, the player's
// own too once he has joined the sect and stood.
TEST_F(WorldStory, AnElectionsCandidatesAreThePeopleTheirProfilesShow)
{
    const auto messages = talk(
        world.plazaPort(),
        {{16u << 16 | 102, u32s({1, kPlayer})}, {16u << 16 | 105, u32s({1, kPlayer})}, {16u << 16 | 104, u32s({1})}},
        [](const auto& all) {
            for (const auto& message : all)
                if (message.mainCommand == 16 && message.subCommand == 104) return true;
            return false;
        });
    Bytes list;
    for (const auto& message : messages)
        if (message.mainCommand == 16 && message.subCommand == 104) list = message.payload;
    ASSERT_EQ(list.size(), 3u * 67) << "two candidates and the player";
    std::vector<uint32_t> ids;
    for (size_t at = 0; at < list.size(); at += 67) {
        const uint32_t id = u32At(list, at + 6);
        ids.push_back(id);
        const Bytes profile = plaza(3, 355, u32s({id}));
        ASSERT_GE(profile.size(), 129u);
        SCOPED_TRACE("user " + std::to_string(id));
        EXPECT_EQ(textAt(list, at + 17, 11), textAt(profile, 4, 11)) << "name";
        EXPECT_EQ(u16At(list, at + 10), u16At(profile, 26)) << "face";
        EXPECT_EQ(u32At(list, at + 12), u32At(profile, 28)) << "face version";
        EXPECT_EQ(list[at + 16], profile[101]) << "member level";
        EXPECT_EQ(textAt(list, at + 39, 11), textAt(profile, 106, 11)) << "society";
        EXPECT_EQ(list[at + 61], profile[128]) << "dan";
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{2101, 2102, kPlayer})) << "by their votes";
}

// The collective games: each game's move text holds as many moves as its
// row says (else the client takes the list for stale and asks again), the
// list comes with the open move's time, and a member's proposal and claimed
// reward are remembered.
TEST_F(WorldStory, TheCollectiveGamesAgreeWithTheirMovesAndRememberAProposalAndAClaim)
{
    auto reply = [](const std::vector<TestClient::Message>& messages, uint16_t sub) -> const Bytes* {
        for (const auto& message : messages)
            if (message.mainCommand == 16 && message.subCommand == sub) return &message.payload;
        return nullptr;
    };
    const auto listed =
        talk(world.plazaPort(), {{16u << 16 | 110, {}}}, [&](const auto& all) { return reply(all, 109) != nullptr; });
    ASSERT_NE(reply(listed, 110), nullptr);
    const Bytes list = *reply(listed, 110);
    ASSERT_EQ(list.size(), 3u * 25);
    EXPECT_EQ(*reply(listed, 109), (Bytes{0, 0x18, 0x15})) << "5400 seconds";
    for (size_t at = 0; at < list.size(); at += 25) {
        const uint32_t game = u32At(list, at);
        const Bytes moves = plaza(16, 111, u32s({game}));
        EXPECT_EQ(moves.size() / 4, list[at + 16]) << "game " << game;
        if (list[at + 13] == 4) EXPECT_EQ(list[at + 15], list[at + 16] % 2) << "the side to move of game " << game;
    }

    // The player joins 华山 (3), proposes in game 1 twice on its move and
    // claims game 2's reward twice: each is rewarded once, into his purse.
    const uint32_t silver = fromLogon().counters[kSilver];
    Bytes proposal = u32s({1, kPlayer, 3});
    proposal.insert(proposal.end(), {8, 6, 9, 0});
    const auto told = talk(world.plazaPort(),
                           {{16u << 16 | 102, u32s({3, kPlayer})},
                            {16u << 16 | 115, proposal},
                            {16u << 16 | 115, proposal},
                            {16u << 16 | 112, u32s({1, kPlayer})},
                            {16u << 16 | 118, u32s({2, 7, kPlayer})},
                            {16u << 16 | 118, u32s({2, 7, kPlayer})},
                            {16u << 16 | 112, u32s({2, kPlayer})}},
                           [&](const auto& all) {
                               int statuses = 0;
                               for (const auto& message : all)
                                   if (message.mainCommand == 16 && message.subCommand == 112) ++statuses;
                               return statuses == 2;
                           });
    std::vector<std::string> lines;
    std::vector<Bytes> statuses;
    for (const auto& message : told) {
        lines.push_back(std::to_string(message.mainCommand) + "/" + std::to_string(message.subCommand));
        if (message.subCommand == 112) statuses.push_back(message.payload);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"16/102", "16/115", "16/141", "16/112", "16/118", "16/141", "16/112"}));
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].at(13), 8) << "the move of his proposal";
    EXPECT_EQ(statuses[1].at(14), 1) << "game 2's reward claimed";
    EXPECT_EQ(fromLogon().counters[kSilver], silver + 5 + 100) << "the proposal's and the claim's silver";
}

// The computer who sits down opposite is a person of the world: his seat
// record has the name, dan and figures his profile shows.
TEST_F(WorldStory, TheComputerOppositeHasTheRecordHisProfileShows)
{
    Bytes sit = u32s({0}); // table 0, chair 0
    sit.resize(71, 0);
    const uint32_t him = WorldOpponent::opponentId(0);
    const auto seated = talk(world.gamePort(World::kFreeRoom), {{3u << 16 | 4, sit}},
                             [&](const auto& all) { return roomUsers(all).count(him) == 1; });
    const auto users = roomUsers(seated);
    ASSERT_EQ(users.count(him), 1u);
    const Figures& seat = users.at(him);
    const Figures profile = fromProfile(him);
    EXPECT_EQ(seat.name, WorldOpponent::opponentName(0));
    EXPECT_EQ(seat.name, profile.name);
    EXPECT_EQ(seat.dan, profile.dan);
    EXPECT_EQ(seat.counters, profile.counters);
    EXPECT_NE(seat.counters[kWins] + seat.counters[kLosses], 0u) << "games behind him";
}

TEST_F(WorldStory, EachTournamentHasItsOwnNameAndABracketOfItsPlayers)
{
    const Bytes list = plaza(9, 311, u32s({10, kPlayer}));
    ASSERT_EQ(list.size() % 141, 0u);
    int brackets = 0;
    for (size_t at = 0; at < list.size(); at += 141) {
        const uint32_t id = u32At(list, at);
        const std::u16string name = textAt(list, at + 19, 13);
        SCOPED_TRACE(std::to_string(id));
        const Bytes detail = plaza(9, 312, u32s({id, kPlayer}));
        ASSERT_EQ(detail.size(), 326u);
        EXPECT_EQ(textAt(detail, 54, 13), name);
        const Bytes players = plaza(9, 313, u32s({id, kPlayer}));
        ASSERT_EQ((players.size() - 4) % 62, 0u);
        EXPECT_EQ(u16At(detail, 10), (players.size() - 4) / 62) << "the detail counts its players";
        std::map<uint32_t, std::u16string> entrants;
        for (size_t p = 4; p < players.size(); p += 62) entrants[u32At(players, p)] = textAt(players, p + 4, 11);
        for (const auto& [user, nick] : entrants)
            EXPECT_EQ(nick, user == kPlayer ? fromLogon().name : fromProfile(user).name);
        if (list[at + 4] > 2) continue;
        // A knockout of 32: its players come with word that its bracket is
        // current; every slot a player of the tournament; each round halves
        // those still in, up to the tournament's progress.
        ++brackets;
        EXPECT_EQ(ask(world.plazaPort(), 9, 313, u32s({id, kPlayer}), 9, 321), u32s({id}));
        const Bytes bracket = plaza(9, 317, u32s({id, kPlayer}));
        ASSERT_EQ(bracket.size(), 228u);
        std::array<int, 6> reached{};
        for (size_t slot = 0; slot < 32; ++slot) {
            const uint32_t user = u32At(bracket, 4 + 7 * slot);
            EXPECT_EQ(entrants.count(user), 1u) << "slot " << slot;
            for (int r = 0; r <= bracket[4 + 7 * slot + 6] && r < 6; ++r) ++reached[size_t(r)];
        }
        EXPECT_EQ(reached[0], 32);
        for (int r = 1; r < 6; ++r)
            EXPECT_TRUE(reached[size_t(r)] == 0 || reached[size_t(r)] == 32 >> r) << "round " << r;
    }
    EXPECT_EQ(brackets, 2);

    // A sign-up and a stake cost the player's own silver, as the logon tells it.
    const uint32_t silver = fromLogon().counters[kSilver];
    Bytes signUp = u32s({8, kPlayer});
    signUp.resize(23, 0);
    EXPECT_EQ(plaza(9, 314, signUp), (Bytes{8, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0})) << "自创赛's fee";
    EXPECT_EQ(ask(world.plazaPort(), 9, 314, signUp, 9, 360).empty(), false) << "signed up once";
    const Bytes entrants = plaza(9, 313, u32s({8, kPlayer}));
    EXPECT_EQ(u32At(entrants, entrants.size() - 62), kPlayer);
    Bytes stake = u32s({1, kPlayer, 0});
    stake.push_back(1);
    putU32(stake, 500);
    EXPECT_EQ(ask(world.plazaPort(), 15, 103, stake, 15, 110).size(), 9u);
    EXPECT_EQ(fromLogon().counters[kSilver], silver - 200 - 500);
    expectOneRecord("after a sign-up and a stake");
}

// The servers' time of day, as the arena state tells it (the wealth rooms
// and the arena open by it from 10:00): open hours by default, the hour
// the world is started at otherwise. No arena server is listed to enter.
TEST_F(WorldStory, TheServersTimeOfDayIsTheWorldsAndNoArenaServerIsListed)
{
    const Bytes state = plaza(11, 100, u32s({kPlayer}));
    ASSERT_EQ(state.size(), 10u);
    const uint32_t seconds = u32At(state, 4);
    EXPECT_TRUE(seconds >= 36000 && seconds < 82800) << "open hours: " << seconds;
    EXPECT_LE(u32At(state, 0), uint32_t(World::kSeasonSeconds));
    EXPECT_GT(u32At(state, 0), uint32_t(World::kSeasonSeconds) - 60) << "the season's three days";
    const auto list = talk(world.loginPort(), {{2u << 16 | 1, {}}}, [](const auto& all) {
        for (const auto& message : all)
            if (message.mainCommand == 2 && message.subCommand == 104) return true;
        return false;
    });
    for (const auto& message : list) {
        if (message.mainCommand != 2 || message.subCommand != 104) continue;
        for (size_t at = 0; at + 148 <= message.payload.size(); at += 148) {
            EXPECT_NE(u16At(message.payload, at + 8), 1) << "an arena server";
        }
    }

    World::Options early = worldtest::quietWorld();
    early.timeOfDay = std::chrono::hours(6);
    World closed(early);
    ASSERT_TRUE(closed.isRunning());
    const uint32_t before = u32At(ask(closed.plazaPort(), 11, 100, u32s({kPlayer}), 11, 100), 4);
    EXPECT_GE(before, 6u * 3600);
    EXPECT_LT(before, 6u * 3600 + 60) << "before the 10:00 opening";
}

TEST_F(WorldStory, TheSocietyChatStampsThePlayersLineWithTheTimeAndEveryLineWithItsSendersRole)
{
    Bytes line = u32s({kPlayer, 4242});
    putU16(line, 1);
    putU16(line, 0x597d); // 好
    const auto messages = talk(world.chatPort(), {{30u << 16 | 100, Bytes(60, 0)}, {30u << 16 | 103, line}},
                               [](const auto& all) { return all.size() >= 2; });
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    ASSERT_EQ(messages.size(), 2u);
    const Bytes& history = messages[0].payload;
    const auto roles = members();
    for (size_t at = 0; at + 57 <= history.size(); at += 57 + 2 * size_t(u16At(history, at + 55))) {
        const uint32_t sender = u32At(history, at + 9);
        ASSERT_EQ(roles.count(sender), 1u);
        EXPECT_EQ(history[at + 17], std::get<1>(roles.at(sender))) << sender;
    }
    const Bytes& own = messages[1].payload;
    ASSERT_EQ(own.size(), 59u);
    EXPECT_EQ(u32At(own, 9), kPlayer);
    const int minutes = u16At(own, 5) * 60 + u16At(own, 7);
    const int nowMinutes = parts.tm_hour * 60 + parts.tm_min;
    EXPECT_LE((nowMinutes - minutes + 1440) % 1440, 1) << "stamped with the local time it was said";
    EXPECT_EQ(own[17], std::get<1>(roles.at(kPlayer)));
}

} // namespace

// A game pays the player what its end announces to his chair, and his one
// record keeps exactly that: a game lost, drawn and won at one seat, each
// followed by what the logon, the profile, the room, the rankings, 我的数据
// and the balances say. The computer thinks a minute of the tables' clock;
// meanwhile the room answers its heartbeat at once, and his time running
// out while he thinks loses him the game.
TEST_F(WorldStory, AGamePaysWhatItsEndAnnouncesAndTheRecordKeepsIt)
{
    TestClient client;
    worldtest::connectClient(client, world.gamePort(World::kFreeRoom));
    auto send = [&](uint16_t main, uint16_t sub, const Bytes& body) { worldtest::sendTo(client, main, sub, body); };
    auto awaited = [&](size_t from, uint16_t main, uint16_t sub) -> std::optional<Bytes> {
        std::optional<Bytes> found;
        client.pumpUntil([&] {
            const auto all = client.delivered();
            for (size_t i = from; i < all.size() && !found; ++i)
                if (all[i].mainCommand == main && all[i].subCommand == sub) found = all[i].payload;
            return found.has_value();
        });
        return found;
    };
    auto count = [&](size_t from, uint16_t main, uint16_t sub) {
        size_t n = 0;
        const auto all = client.delivered();
        for (size_t i = from; i < all.size(); ++i) n += all[i].mainCommand == main && all[i].subCommand == sub;
        return n;
    };
    // While he thinks: the heartbeat is answered, and he has not answered yet.
    auto heartbeatWhileHeThinks = [&](size_t from) {
        const size_t asked = client.delivered().size();
        send(1, 210, {});
        EXPECT_TRUE(awaited(asked, 1, 210)) << "the heartbeat answered";
        EXPECT_EQ(count(from, 200, 101), 1u) << "the player's own move alone";
        EXPECT_EQ(count(from, 200, 118), 0u);
    };
    Bytes sit = u32s({0}); // table 0, chair 0: the player plays black
    sit.resize(71, 0);
    send(3, 4, sit);
    ASSERT_TRUE(awaited(0, 4, 100));
    // The table's own clocks; or sudden death, one minute each, where his
    // first wait uses all of his.
    const Bytes ready = u32s({0});
    Bytes suddenMinute = ready;
    Bytes block = WorldOpponent::tableBlock(0, 60000, 0);
    block[82] = 0;
    suddenMinute.insert(suddenMinute.end(), block.begin(), block.end());

    const struct {
        const char* name;
        int outcome; // 1 won, 0 drawn, -1 lost
        uint8_t reason;
        int32_t trophies, silver;
    } cases[] = {
        {"lost by resigning", -1, 6, -10, 0},
        {"drawn by two passes", 0, 2, 0, 0},
        {"won on his time", 1, 5, 10, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures before = fromLogon();
        size_t from = client.delivered().size();
        send(100, 2, c.outcome > 0 ? suddenMinute : ready);
        ASSERT_TRUE(awaited(from, 200, 100)) << "the game starts";
        from = client.delivered().size();
        if (c.outcome < 0) {
            send(200, 17, u32s({0}));
        } else {
            // A pass (colour 3) or a stone; he thinks, the table's clock stands.
            Bytes move = {0, 0, 7, 7, uint8_t(c.outcome == 0 ? 3 : 1), 1};
            send(200, 1, move);
            ASSERT_TRUE(awaited(from, 200, 101));
            heartbeatWhileHeThinks(from);
            tables->millis += kThink.count();
        }
        const std::optional<Bytes> end = awaited(from, 200, 118);
        ASSERT_TRUE(end);
        ASSERT_EQ(end->size(), 115u);
        EXPECT_EQ(end->at(109), c.reason);
        const auto i32At = [&](size_t at) { return int32_t(u32At(*end, at)); };
        EXPECT_EQ(i32At(20), c.trophies) << "the player's trophies";
        EXPECT_EQ(i32At(52), c.silver) << "the player's silver";
        EXPECT_EQ(i32At(24), 0) << "the computer's figures do not move";
        EXPECT_EQ(i32At(56), 0);
        if (c.outcome == 0) {
            EXPECT_EQ(count(from, 200, 101), 2u) << "his pass answers";
        }
        const Figures after = fromLogon();
        EXPECT_EQ(int64_t(after.counters[kScore]) - before.counters[kScore], c.trophies);
        EXPECT_EQ(int64_t(after.counters[kSilver]) - before.counters[kSilver], c.silver);
        EXPECT_EQ(after.counters[kWins] - before.counters[kWins], c.outcome > 0 ? 1u : 0u);
        EXPECT_EQ(after.counters[kLosses] - before.counters[kLosses], c.outcome < 0 ? 1u : 0u);
        EXPECT_EQ(after.counters[kDraws] - before.counters[kDraws], c.outcome == 0 ? 1u : 0u);
        expectOneRecord(c.name);
    }
}

// The bag's uses as the store sends them: a card pack opens into the
// collection, a member card keeps the higher level and adds its days, an
// item without a use is refused and stays in the bag.
TEST_F(WorldStory, UsingABagItemDoesWhatItSaysAndTakesItFromTheBag)
{
    auto bagCount = [&](uint16_t item) {
        const Bytes bag = ask(world.plazaPort(), 14, 101, u32s({kPlayer}), 14, 101);
        for (size_t at = 0; at + 4 <= bag.size(); at += 4)
            if (u16At(bag, at) == item) return u16At(bag, at + 2);
        return uint16_t(0);
    };
    auto cards = [&] {
        std::map<uint16_t, uint16_t> held;
        const Bytes list = plaza(12, 400, u32s({kPlayer}));
        for (size_t at = 0; at + 4 <= list.size(); at += 4) held[u16At(list, at)] = u16At(list, at + 2);
        return held;
    };
    auto use = [&](uint16_t item, uint16_t count) {
        Bytes body;
        putU16(body, item);
        putU16(body, count);
        putU32(body, kPlayer);
        putU32(body, 0);
        const auto replies = talk(world.plazaPort(), {{14u << 16 | 104, body}}, [](const auto& all) {
            for (const auto& message : all)
                if (message.mainCommand == 14 && (message.subCommand == 106 || message.subCommand == 108)) return true;
            return false;
        });
        return replies.empty() ? TestClient::Message{} : replies.back();
    };

    // The pack in the bag at the start: one card, a new one, into the collection.
    ASSERT_EQ(bagCount(26), 1u);
    const auto before = cards();
    const TestClient::Message opened = use(26, 1);
    ASSERT_EQ(opened.subCommand, 106);
    ASSERT_EQ(opened.payload.size(), 25u);
    const uint16_t card = u16At(opened.payload, 15);
    EXPECT_NE(card, 0u);
    EXPECT_EQ(u16At(opened.payload, 17), 0u) << "one card from the small pack";
    EXPECT_EQ(cards()[card], before.count(card) ? before.at(card) + 1 : 1);
    EXPECT_EQ(bagCount(26), 0u);
    EXPECT_EQ(use(26, 1).subCommand, 108) << "none left";

    // A first-level card bought with gold and used: he stays at level 2, thirty days more.
    Bytes buy;
    putU16(buy, 1);
    putU16(buy, 1);
    putU32(buy, kPlayer);
    buy.resize(13, 0);
    ASSERT_EQ(ask(world.plazaPort(), 14, 103, buy, 14, 105).size(), 9u);
    const TestClient::Message member = use(1, 1);
    ASSERT_EQ(member.subCommand, 106);
    EXPECT_EQ(member.payload.at(12), 2) << "the higher level stays";
    EXPECT_EQ(u16At(member.payload, 13), 60u);
    uint8_t level = 0;
    fromLogon(&level);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(bagCount(1), 0u);

    // Flowers have no use: refused, still in the bag.
    const uint16_t flowers = bagCount(61);
    EXPECT_EQ(use(61, 1).subCommand, 108);
    EXPECT_EQ(bagCount(61), flowers);
}

// A rename paid with a rename card from the store: refused without a card,
// for a name someone else has or one too short, each time leaving name and
// card; then the new name is the player's on the logon, the profile, the
// room, the rankings, the society and its chat.
TEST_F(WorldStory, ARenameCardGivesTheNewNameEverywhere)
{
    auto rename = [&](const std::u16string& name) {
        Bytes body = u32s({kPlayer});
        for (size_t i = 0; i < 11; ++i) putU16(body, i < name.size() ? uint16_t(name[i]) : 0);
        const auto replies = talk(world.plazaPort(), {{3u << 16 | 304, body}}, [](const auto& all) {
            for (const auto& message : all)
                if (message.mainCommand == 3 && (message.subCommand == 900 || message.subCommand == 901)) return true;
            return false;
        });
        return replies.empty() ? uint16_t(0) : replies.back().subCommand;
    };
    const std::u16string old = fromLogon().name;
    EXPECT_EQ(rename(u"棋坛新秀"), 901) << "no rename card";
    Bytes buy;
    putU16(buy, 5);
    putU16(buy, 1);
    putU32(buy, kPlayer);
    buy.resize(13, 0);
    const uint32_t gold = fromLogon().counters[kGold];
    ASSERT_EQ(ask(world.plazaPort(), 14, 103, buy, 14, 105).size(), 9u);
    EXPECT_EQ(fromLogon().counters[kGold], gold - 100) << "the card's price";
    EXPECT_EQ(rename(u"棋友小李"), 901) << "someone else's name";
    EXPECT_EQ(rename(u"棋"), 901) << "too short";
    EXPECT_EQ(fromLogon().name, old);
    EXPECT_EQ(rename(u"棋坛新秀"), 900);
    EXPECT_EQ(rename(u"棋坛老将"), 901) << "the card is used";

    EXPECT_EQ(fromLogon().name, u"棋坛新秀");
    expectOneRecord("after the rename");
    EXPECT_EQ(std::get<0>(members().at(kPlayer)), u"棋坛新秀");
    Bytes line = u32s({kPlayer, 4242});
    putU16(line, 2);
    putU16(line, u'好');
    putU16(line, u'呀');
    const Bytes said = ask(world.chatPort(), 30, 103, line, 30, 103);
    Bytes name;
    for (char16_t unit : std::u16string(u"棋坛新秀")) putU16(name, uint16_t(unit));
    EXPECT_NE(std::search(said.begin(), said.end(), name.begin(), name.end()), said.end()) << "the chat names him so";
}

// In a wealth room the pairing finds the computer after his thinking time
// on the tables' clock; the room answers meanwhile, and a pairing cancelled
// before then seats nobody.
TEST_F(WorldStory, APairingWaitsForTheTablesClockAndACancelledOneSeatsNobody)
{
    TestClient client;
    worldtest::connectClient(client, world.gamePort(World::kPairingRoom));
    auto seated = [&] {
        for (const auto& message : client.delivered())
            if (message.mainCommand == 3 && message.subCommand == 101) return true;
        return false;
    };
    // The heartbeat's answer: everything sent before it has come.
    auto heartbeat = [&] {
        const size_t before = client.delivered().size();
        worldtest::sendTo(client, 1, 210);
        return client.pumpUntil([&] { return client.delivered().size() > before; });
    };
    const Bytes freeStyle = {1, 0};
    worldtest::sendTo(client, 3, 12, freeStyle);
    ASSERT_TRUE(heartbeat());
    EXPECT_FALSE(seated()) << "not found yet";
    worldtest::sendTo(client, 3, 13);
    // The cancel taken before the clock runs on: the ticker may play at once.
    ASSERT_TRUE(heartbeat());
    tables->millis += kThink.count();
    ASSERT_TRUE(heartbeat());
    EXPECT_FALSE(seated()) << "cancelled";

    worldtest::sendTo(client, 3, 12, freeStyle);
    ASSERT_TRUE(heartbeat());
    EXPECT_FALSE(seated());
    tables->millis += kThink.count();
    EXPECT_TRUE(client.pumpUntil(seated)) << "found once the tables' clock has run";
}

namespace {

// A client of one of the world's servers (logged on to a room); `have`
// waits for a message (main, sub) from `from` on and gives its body.
class RoomVisit {
public:
    // A room's connection, logged on.
    explicit RoomVisit(uint16_t port)
    {
        worldtest::connectClient(client, port);
        worldtest::sendTo(client, 1, 1);
        logged = have(1, 102).has_value();
    }
    // The plaza's: no logon, and the arena state is the echo.
    struct Plaza {};
    RoomVisit(uint16_t port, Plaza) : _echo{11, 100} { worldtest::connectClient(client, port); }
    std::optional<Bytes> have(uint16_t main, uint16_t sub, size_t from = 0)
    {
        std::optional<Bytes> body;
        client.pumpUntil([&] {
            const auto all = client.delivered();
            for (size_t i = from; i < all.size(); ++i)
                if (all[i].mainCommand == main && all[i].subCommand == sub) return (body = all[i].payload), true;
            return false;
        });
        return body;
    }
    // Without waiting: what has come from `from` on.
    std::optional<Bytes> seen(uint16_t main, uint16_t sub, size_t from = 0)
    {
        const auto all = client.delivered();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].mainCommand == main && all[i].subCommand == sub) return all[i].payload;
        return std::nullopt;
    }
    // Everything sent before it has come once the heartbeat is answered.
    size_t settled()
    {
        const size_t before = client.delivered().size();
        worldtest::sendTo(client, _echo.first, _echo.second);
        have(_echo.first, _echo.second, before);
        return client.delivered().size();
    }
    size_t count(uint16_t main, uint16_t sub)
    {
        size_t n = 0;
        for (const auto& message : client.delivered()) n += message.mainCommand == main && message.subCommand == sub;
        return n;
    }
    TestClient client;
    bool logged = false;

private:
    std::pair<uint16_t, uint16_t> _echo{1, 210}; // the heartbeat
};

// The online presents as the room keeps them: the state on asking, a claim
// refused before its time and paid once the tables' clock has run, into the
// record every server reads.
TEST_F(WorldStory, APresentIsPaidOnceItsTimeHasRunAndTheRecordKeepsIt)
{
    const uint32_t silverBefore = fromLogon().counters[kSilver];
    RoomVisit room(world.gamePort(World::kFreeRoom));
    ASSERT_TRUE(room.logged);
    auto state = [&] {
        const size_t from = room.settled();
        worldtest::sendTo(room.client, 3, 120);
        return room.have(3, 120, from).value_or(Bytes{});
    };
    auto claim = [&](uint8_t index) {
        const size_t from = room.settled();
        worldtest::sendTo(room.client, 3, 121, Bytes{index});
        room.settled();
        const auto paid = room.seen(3, 122, from);
        EXPECT_EQ(room.seen(3, 123, from).has_value(), !paid.has_value());
        return paid;
    };
    Bytes fresh = state();
    ASSERT_EQ(fresh.size(), 36u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(u16At(fresh, 2 * i), World::kPresentWaits[i]);
        EXPECT_EQ(u16At(fresh, 8 + 2 * i), World::kPresentWaits[i]) << "nothing has run yet";
        EXPECT_EQ(fresh[16 + i], 1);
        EXPECT_EQ(u32At(fresh, 20 + 4 * i), World::kPresentSilver[i]);
    }
    EXPECT_FALSE(claim(0)) << "before its time";

    tables->millis += 600 * 1000;
    const Bytes due = state();
    ASSERT_EQ(due.size(), 36u);
    EXPECT_EQ(u16At(due, 8), 0);
    EXPECT_EQ(u16At(due, 10), World::kPresentWaits[1]) << "the next waits from the claim";
    const auto paid = claim(0);
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->size(), 11u);
    EXPECT_EQ(paid->at(0), 0);
    // A gold member at level 5 (1250 experience): twice the silver, and
    // three quarters of it for his level.
    EXPECT_EQ(u32At(*paid, 1), 2 * 100u + 75u);
    EXPECT_EQ(fromLogon().counters[kSilver], silverBefore + 275);
    EXPECT_FALSE(claim(0)) << "once";
    EXPECT_EQ(state().at(16), 3) << "claimed";
}

// What the rooms answer and announce: a user's details where he is, a
// loudspeaker from the bag, a gift and flowers given on the plaza.
TEST_F(WorldStory, TheRoomsAnswerDetailsAndCarryLoudspeakersGiftsAndFlowers)
{
    RoomVisit room(world.gamePort(World::kFreeRoom));
    ASSERT_TRUE(room.logged);
    auto details = [&](uint32_t id) {
        const size_t from = room.settled();
        worldtest::sendTo(room.client, 3, 20, u32s({id}));
        room.settled();
        return room.seen(3, 101, from);
    };
    const auto him = details(2101);
    ASSERT_TRUE(him);
    EXPECT_EQ(u32At(*him, 0), 2101u);
    EXPECT_EQ(u16At(*him, 88), 0xFFFF) << "standing";
    EXPECT_EQ(textAt(itemsFrom(*him, 108).at(10), 0, 11), u"棋友小李");
    const auto playing = details(2201);
    ASSERT_TRUE(playing);
    EXPECT_EQ(u16At(*playing, 88), 12);
    EXPECT_EQ(playing->at(102), 4) << "the live game runs";
    EXPECT_FALSE(details(2301)) << "the passer-by is not in yet";
    const auto own = details(kPlayer);
    ASSERT_TRUE(own);
    EXPECT_EQ(u16At(*own, 88), 0xFFFF);

    // His one small loudspeaker: the room hears it; then he has none.
    Bytes shout = u32s({kPlayer});
    putU16(shout, 21);
    putU32(shout, 0);
    for (size_t i = 0; i < 64; ++i) putU16(shout, i < 2 ? uint16_t(u"你好"[i]) : 0);
    size_t from = room.settled();
    worldtest::sendTo(room.client, 3, 1305, shout);
    const auto line = room.have(3, 1305, from);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->size(), 138u);
    EXPECT_EQ(u16At(*line, 0), 21);
    EXPECT_EQ(u32At(*line, 2), kPlayer);
    EXPECT_EQ(textAt(*line, 10, 64), u"你好");
    worldtest::sendTo(room.client, 3, 1305, shout);
    room.settled();
    EXPECT_EQ(room.count(3, 1305), 1u) << "none left in the bag";

    // A flower given to 棋友小李 from the bag, and one to a bracket player.
    Bytes gift = u32s({kPlayer, 2101});
    putU16(gift, 61);
    putU16(gift, 1);
    from = room.settled();
    TestClient plazaClient;
    worldtest::connectClient(plazaClient, world.plazaPort());
    worldtest::sendTo(plazaClient, 17, 112, gift);
    const auto notice = room.have(3, 1310, from);
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->size(), 60u);
    EXPECT_EQ(u32At(*notice, 4), 2101u);
    EXPECT_EQ(u16At(*notice, 8), 61);
    EXPECT_EQ(u16At(*notice, 10), 1);
    EXPECT_EQ(textAt(*notice, 16, 11), fromLogon().name);
    EXPECT_EQ(textAt(*notice, 38, 11), u"棋友小李");
    Bytes flowers = u32s({2});
    putU16(flowers, 0);
    for (uint32_t id : {kPlayer, 2201u}) putU32(flowers, id);
    putU16(flowers, 1);
    worldtest::sendTo(plazaClient, 9, 343, flowers);
    const auto cheered = room.have(8, 331, from);
    ASSERT_TRUE(cheered);
    ASSERT_EQ(cheered->size(), 60u);
    EXPECT_EQ(textAt(*cheered, 36, 11), u"黑子");
    EXPECT_EQ(u16At(*cheered, 58), 1);
}

// A pairing room lists the games played in it: the live game at logon, the
// player's own from its start to its end, and the live game's end and new
// start as the room's life plays them; the plaza and the rooms hear the
// life's notices.
TEST_F(WorldStory, APairingRoomListsItsGamesAndTheLifeSpeaksOnTheBanners)
{
    RoomVisit plazaSide(world.plazaPort(), RoomVisit::Plaza{});
    RoomVisit room(world.gamePort(World::kPairingRoom));
    ASSERT_TRUE(room.logged);
    const auto listed = room.have(10, 2);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 73u);
    EXPECT_EQ(u16At(*listed, 0), 12);
    EXPECT_EQ(textAt(*listed, 10, 11), u"黑子");

    size_t from = room.settled();
    worldtest::sendTo(room.client, 3, 12, Bytes{1, 0});
    room.settled();
    tables->millis += kThink.count();
    uint16_t table = 0xFFFF;
    room.client.pumpUntil([&] {
        const auto all = room.client.delivered();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].mainCommand == 3 && all[i].subCommand == 104 && u32At(all[i].payload, 0) == kPlayer)
                table = u16At(all[i].payload, 5);
        return table != 0xFFFF;
    });
    ASSERT_NE(table, 0xFFFF) << "paired";
    from = room.settled();
    Bytes ready;
    putU16(ready, table);
    putU16(ready, 0);
    worldtest::sendTo(room.client, 100, 2, ready);
    const auto own = room.have(10, 1, from);
    ASSERT_TRUE(own);
    EXPECT_EQ(u16At(*own, 0), table);
    EXPECT_EQ(u32At(*own, 2), kPlayer) << "at the left chair";
    EXPECT_EQ(u32At(*own, 6), 9000u + table);
    from = room.settled();
    worldtest::sendTo(room.client, 200, 17, ready);
    const auto gone = room.have(10, 4, from);
    ASSERT_TRUE(gone);
    EXPECT_EQ(u16At(*gone, 0), table);

    // Four rounds of the life, a step's time apart on the tables' clock:
    // its notices come one at a time (the banner shows one), each kind in
    // its turn.
    from = room.settled();
    const size_t plazaFrom = plazaSide.settled();
    const std::pair<RoomVisit*, std::pair<uint16_t, uint16_t>> kinds[] = {
        {&room, {1000, 1}}, {&room, {3, 1305}}, {&plazaSide, {2, 11}}, {&plazaSide, {2, 10}}};
    std::set<std::pair<uint16_t, uint16_t>> heard;
    for (int step = 0; step < 32; ++step) {
        const size_t roomAt = room.settled(), plazaAt = plazaSide.settled();
        tables->millis += world.lifeStepMillis();
        world.liveOnce();
        room.settled();
        plazaSide.settled();
        int notices = 0;
        for (const auto& [visit, kind] : kinds)
            if (visit->seen(kind.first, kind.second, visit == &room ? roomAt : plazaAt)) {
                ++notices;
                heard.insert(kind);
            }
        EXPECT_LE(notices, 1) << "step " << step;
    }
    EXPECT_EQ(heard.size(), 4u) << "the rooms' notice, the loudspeaker, the wealth rooms' opening, the welcome";
    const auto ended = room.have(10, 4, from);
    ASSERT_TRUE(ended);
    EXPECT_EQ(u16At(*ended, 0), 12);
    EXPECT_TRUE(room.have(10, 1, from)) << "the next game";
    const auto notice = room.have(1000, 1, from);
    ASSERT_TRUE(notice);
    EXPECT_EQ(u16At(*notice, 0), 0x0001) << "to the hall and the banner";
    EXPECT_EQ(plazaSide.have(2, 11, plazaFrom).value_or(Bytes{}), (Bytes{3, 0, 0})) << "财富场已经开启了！";
}

} // namespace
