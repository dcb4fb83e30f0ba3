// The plaza server and the society chat of the loopback world: the data
// every panel asks for, and the state purchases, claims and sign-ups change.

#include "tests/server/World.h"

#include "tests/server/CollectionBehaviours.h"
#include "tests/server/InstituteBehaviours.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/MatchBehaviours.h"
#include "tests/server/MessageBehaviours.h"
#include "tests/server/ProfileBehaviours.h"
#include "tests/server/RankingBehaviours.h"
#include "tests/server/RecordBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/server/StoreBehaviours.h"
#include "tests/server/TestServer.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace worldplaza {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

constexpr uint32_t kSociety = 4242;

uint32_t u32At(const Bytes& bytes, size_t at)
{
    if (at + 4 > bytes.size()) return 0;
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
        uint32_t(bytes[at + 3]) << 24;
}
uint16_t u16At(const Bytes& bytes, size_t at)
{
    return at + 2 <= bytes.size() ? uint16_t(bytes[at] | bytes[at + 1] << 8) : 0;
}

Bytes joined(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Goods {
    uint16_t item;
    uint8_t category;
    uint32_t price;
    uint8_t currency; // 0 silver, 1 gold, 2 money
};
// Goods of all five categories.
const Goods kGoods[] = {
    {1, 1, 300, 0},  {2, 1, 600, 0}, {5, 1, 100, 0}, {6, 2, 50, 0},
    {61, 3, 120, 1}, {62, 3, 80, 1}, {23, 4, 10, 1}, {93, 5, 6, 2},
};

struct Mail {
    uint32_t id;
    uint8_t kind;
    std::u16string title;
    std::u16string sender;
    std::u16string text;
    std::vector<uint32_t> items;
    std::vector<uint32_t> counts;
    bool read = false;
    bool claimed = false;
};

// What the plaza server keeps of the player.
struct PlazaState {
    std::mutex mutex;
    uint32_t gold = 500;
    uint32_t silver = 20000;
    std::map<uint16_t, uint16_t> bag{{61, 3}, {23, 1}};
    std::vector<Mail> mail;
    uint8_t wornTitle = 1;
    bool member = true; // of the society 黑白社
};

} // namespace worldplaza

using namespace worldplaza;

void World::servePlaza()
{
    TestServer& plaza = *_plaza;
    auto state = std::make_shared<PlazaState>();
    state->mail = {
        {1, 0, u"欢迎来到青枰", u"系统", u"送你一份见面礼，请在附件中领取。", {61, 2u << 16}, {2, 3000}},
        {2, 2, u"下盘棋吧", u"棋友小李", u"今晚八点自由对弈见。", {}, {}},
        {3, 3, u"棋社通知", u"黑白社", u"周六集训，准时到场。", {}, {}},
    };

    // Profiles: the player's own and those of the other people of the world.
    const uint32_t player = _options.playerId;
    const std::u16string nickname = _options.nickname;
    plaza.on(3, 355,
             Behaviour().then([player, nickname, state](ServerSession& session, const ReceivedMessage& message) {
                 if (message.payload.size() < 4) return;
                 const uint32_t userId = u32At(message.payload, 0);
                 ProfileBehaviours::Profile profile;
                 profile.userId = userId;
                 profile.face = 1;
                 if (userId == player) {
                     std::lock_guard<std::mutex> lock(state->mutex);
                     profile.name = nickname;
                     profile.signature = u"每天一盘棋";
                     profile.memberLevel = 1;
                     profile.dan = 3;
                     profile.societyId = kSociety;
                     profile.societyName = u"黑白社";
                     const uint32_t counters[16] = {12, 340, 1250, 80, 66, 2500, 42, 17, 3, 5, 2, 900, 0, 0, 0, 0x7};
                     std::copy(std::begin(counters), std::end(counters), profile.counters);
                     profile.counters[12] = state->gold;
                     profile.counters[13] = state->silver;
                     profile.wornTitle = state->wornTitle;
                     if (!state->member) {
                         profile.societyId = 0;
                         profile.societyName.clear();
                     }
                 } else {
                     profile.name = u"棋友" + std::u16string(1, char16_t(u'0' + userId % 10));
                     profile.signature = u"以棋会友";
                     profile.dan = uint8_t(1 + userId % 6);
                     const uint32_t counters[16] = {3, 120, 800, 20, 12, 900, 25, 20, 1, 0, 0, 100, 50, 3000, 0, 0x1};
                     std::copy(std::begin(counters), std::end(counters), profile.counters);
                 }
                 session.reply(3, 355, ProfileBehaviours::publicProfile(profile));
             }));
    // Two friends; a friend request comes with the requests' own query.
    plaza.on(17, 100, Behaviour().then([player](ServerSession& session, const ReceivedMessage&) {
        session.reply(17, 100,
                      joined({ProfileBehaviours::relation(player, 2101, 3, u"棋友小李", 2),
                              ProfileBehaviours::relation(player, 2102, 3, u"观棋不语", 3)}));
    }));
    plaza.on(17, 101, Behaviour().then([player](ServerSession& session, const ReceivedMessage&) {
        session.reply(17, 101, ProfileBehaviours::relation(2103, player, 2, u"新来的", 4));
    }));

    // The store: goods of every category, the bag and the balances; a
    // purchase costs its price and fills the bag.
    plaza.on(14, 100, Behaviour().then([](ServerSession& session, const ReceivedMessage&) {
        std::vector<Bytes> records;
        for (const Goods& goods : kGoods)
            records.push_back(StoreBehaviours::goods(goods.item, goods.category, goods.price, goods.currency));
        session.reply(14, 100, StoreBehaviours::goodsList(records));
    }));
    plaza.on(14, 101, Behaviour().then([state](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        session.reply(14, 101, StoreBehaviours::bag({state->bag.begin(), state->bag.end()}));
        session.reply(14, 102, StoreBehaviours::balances(state->gold, state->silver));
    }));
    plaza.on(14, 103, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        const uint16_t item = u16At(message.payload, 0), count = u16At(message.payload, 2);
        const Goods* goods = nullptr;
        for (const Goods& candidate : kGoods)
            if (candidate.item == item && candidate.currency < 2) goods = &candidate;
        if (!goods || count == 0 || count > 99) return;
        std::lock_guard<std::mutex> lock(state->mutex);
        uint32_t& purse = goods->currency == 1 ? state->gold : state->silver;
        const uint32_t cost = goods->price * count;
        if (cost > purse) return;
        purse -= cost;
        state->bag[item] = uint16_t(std::min(60000, state->bag[item] + count));
        session.reply(14, 105, StoreBehaviours::bought(item, count, goods->price, goods->currency));
    }));
    // Wearing a title: the next profile shows it.
    plaza.on(3, 350, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != 5) return;
        std::lock_guard<std::mutex> lock(state->mutex);
        state->wornTitle = message.payload[4];
        session.reply(3, 350, ProfileBehaviours::wornTitle(u32At(message.payload, 0), state->wornTitle));
    }));
    plaza.on(3, 400, Behaviour().then([state](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        session.reply(3, 400, ProfileBehaviours::balances(state->gold, state->silver));
    }));

    // Mail: the list, a message, and its attachment claimed once.
    plaza.on(7, 110, Behaviour().then([state](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        std::vector<Bytes> rows;
        for (const Mail& mail : state->mail)
            rows.push_back(MessageBehaviours::row(mail.id, mail.kind, mail.read ? 1 : 0, mail.title, 0));
        session.reply(7, 110, MessageBehaviours::list(rows));
    }));
    plaza.on(7, 111, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(state->mutex);
        for (Mail& mail : state->mail)
            if (mail.id == u32At(message.payload, 0)) {
                mail.read = true;
                session.reply(7, 111,
                              MessageBehaviours::content(mail.id, mail.sender, mail.items, mail.counts,
                                                         mail.claimed ? 1 : 0, mail.text));
            }
    }));
    plaza.on(7, 113, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(state->mutex);
        for (Mail& mail : state->mail)
            if (mail.id == u32At(message.payload, 0) && !mail.claimed && !mail.items.empty()) {
                mail.claimed = true;
                for (size_t i = 0; i < mail.items.size(); ++i) {
                    const uint32_t id = mail.items[i];
                    if ((id >> 16 & 0xFF) == 1)
                        state->gold += mail.counts[i];
                    else if ((id >> 16 & 0xFF) == 2)
                        state->silver += mail.counts[i];
                    else
                        state->bag[uint16_t(id)] = uint16_t(state->bag[uint16_t(id)] + mail.counts[i]);
                }
                session.reply(7, 113, MessageBehaviours::claimResult(mail.items, mail.counts));
            }
    }));

    // Rankings (and the arena's state with them): the player 7th of 50.
    auto rankings = RankingBehaviours::serve(plaza);
    for (uint8_t type = 0; type <= 10; ++type)
        rankings->setRanking(type, 1, 50, RankingBehaviours::rows(1, 50, player, 7));
    rankings->setMyRank({7, 12, 30, 45, 9, 100, 3});
    rankings->setArena(3 * 86400, 20 * 3600);

    // Online records of the player's games, and one of them to replay.
    // The games played here come first.
    plaza.on(6, 101, Behaviour().then([this, nickname](ServerSession& session, const ReceivedMessage&) {
        std::vector<Bytes> rows;
        const std::vector<PlayedGame> played = playedGames();
        for (auto game = played.rbegin(); game != played.rend(); ++game)
            rows.push_back(RecordBehaviours::row(game->id, game->black, game->white, game->date, game->id));
        rows.push_back(RecordBehaviours::row(31, nickname, u"电脑棋手1", u"2026-12-01 20:15", 310));
        rows.push_back(RecordBehaviours::row(32, u"棋友小李", nickname, u"2026-12-02 21:00", 320));
        rows.push_back(RecordBehaviours::row(33, nickname, u"观棋不语", u"2026-12-05 19:30", 330));
        session.reply(6, 101, RecordBehaviours::list(rows));
    }));
    plaza.on(6, 104, Behaviour().then([this](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t id = u32At(message.payload, 0);
        for (const PlayedGame& game : playedGames())
            if (game.id == id) return session.reply(6, 104, RecordBehaviours::record(game.result, game.moves));
        session.reply(6, 104, RecordBehaviours::record(u"黑胜 5A=H10,J9;", u"HhPxIiJjKk"));
    }));

    // The institute's journey and sects, with an election under way.
    auto institute = InstituteBehaviours::serve(plaza);
    InstituteBehaviours::PlayerState scholar;
    scholar.lastUnlocked = 3;
    scholar.levelsPassed = 12;
    scholar.dan = 3;
    institute->setPlayer(player, scholar);
    institute->setElection(1, 1, 2 * 86400);
    institute->addCandidate(1, 2101, u"棋友小李", 42);
    institute->addCandidate(1, 2102, u"观棋不语", 17);

    // Tournaments: the list, a detail with players, sign-ups, bets and a bracket.
    MatchBehaviours::answerList(
        plaza,
        {MatchBehaviours::listRow(1, 1, 3, u"青枰之巅"), MatchBehaviours::listRow(2, 2, 1, u"快棋赛"),
         MatchBehaviours::listRow(3, 3, 1, u"周末快棋"), MatchBehaviours::listRow(8, 8, 1, u"自创赛")});
    MatchBehaviours::answerMatch(plaza, MatchBehaviours::detail(1, 1, 3, 100, u"青枰之巅"),
                                 {MatchBehaviours::player(2101, u"棋友小李"),
                                  MatchBehaviours::player(2102, u"观棋不语"), MatchBehaviours::player(player, nickname),
                                  MatchBehaviours::player(2103, u"新来的")});
    MatchBehaviours::answerBracket(
        plaza, MatchBehaviours::bracket(1, {{0, 2101, 2}, {1, 2102, 1}, {2, player, 2}, {3, 2103, 1}}));
    auto entrant = std::make_shared<MatchBehaviours::PlayerState>();
    entrant->silver = 20000;
    entrant->bracketPlayers = {2101, 2102, player, 2103};
    MatchBehaviours::serveSignUpsStakesAndFlowers(plaza, entrant);

    // The society: the player's, its members and its fund.
    // Joining and leaving change the answer to the next 4/500.
    auto mySociety = [state] {
        return state->member ? SocietyBehaviours::mySociety(kSociety, u"黑白社", 1, 0, u"周六集训")
                             : SocietyBehaviours::mySociety(0, u"", 0);
    };
    plaza.on(4, 500, Behaviour().then([state, mySociety](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        session.reply(4, 500, mySociety());
    }));
    plaza.on(4, 501, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t id = u32At(message.payload, 0);
        session.reply(4, 501, SocietyBehaviours::society(id, id == kSociety ? u"黑白社" : u"远方"));
    }));
    plaza.on(4, 538, Behaviour().then([state, mySociety](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->member || u32At(message.payload, 0) != kSociety) return;
        state->member = true;
        session.reply(4, 500, mySociety());
    }));
    plaza.on(4, 541, Behaviour().then([state](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->member) return;
        state->member = false;
        session.reply(4, 541);
    }));
    plaza.on(4, 505,
             Behaviour()
                 .reply(4, 505,
                        joined({SocietyBehaviours::member(2101, u"棋友小李", 5),
                                SocietyBehaviours::member(player, nickname, 1),
                                SocietyBehaviours::member(2102, u"观棋不语", 0, 3)}))
                 .reply(4, 506));
    plaza.on(4, 508,
             Behaviour().reply(4, 508,
                               joined({SocietyBehaviours::fundRow(0, u"棋友小李", 3000, u"捐献"),
                                       SocietyBehaviours::fundRow(1, u"棋友小李", -1000, u"招募")})));
    plaza.on(4, 502,
             Behaviour().reply(4, 502,
                               joined({SocietyBehaviours::rankRow(1, kSociety, u"黑白社", 30),
                                       SocietyBehaviours::rankRow(2, 601, u"远方", 21)})));

    // The card collection.
    CollectionBehaviours::answerCollection(plaza, {{61, 2}, {62, 1}, {63, 1}, {64, 1}, {65, 1}, {71, 1}}, {{2, 1}});

    // The society chat: a few lines of history and who is online.
    auto line = [](uint32_t id, uint32_t sender, const std::u16string& name, const std::u16string& text) {
        SocietyBehaviours::ChatEvent event;
        event.id = id;
        event.sender = sender;
        event.society = kSociety;
        event.nickname = name;
        event.text = text;
        return SocietyBehaviours::chatEvent(event);
    };
    _chat->on(30, 100,
              Behaviour().reply(
                  30, 102,
                  joined({line(501, 2101, u"棋友小李", u"大家好"), line(502, 2102, u"观棋不语", u"周六集训别忘了")})));
    Bytes online;
    putU32(online, 2101);
    putU32(online, player);
    _chat->on(30, 101, Behaviour().reply(30, 101, online));
    // The player's line {user, society, unit count, units} comes back to him as an event.
    auto nextEvent = std::make_shared<uint32_t>(503);
    _chat->on(
        30, 103,
        Behaviour().then([player, nickname, line, nextEvent](ServerSession& session, const ReceivedMessage& message) {
            const Bytes& body = message.payload;
            const uint16_t units = u16At(body, 8);
            if (u32At(body, 0) != player || body.size() != 10 + 2u * units || units == 0) return;
            std::u16string text;
            for (uint16_t i = 0; i < units; ++i) text.push_back(char16_t(u16At(body, 10 + 2u * i)));
            session.reply(30, 103, line((*nextEvent)++, player, nickname, text));
        }));
}
