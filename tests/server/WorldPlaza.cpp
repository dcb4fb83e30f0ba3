// The plaza server and the society chat of the loopback world: the data
// every panel asks for, and the state purchases, claims and sign-ups change.
// The player's figures are his one record (WorldPeople), and everyone else
// is named by the same directory.

#include "tests/server/World.h"

#include "common/ItemManager.h"
#include "tests/server/AvatarBehaviours.h"
#include "tests/server/CollectionBehaviours.h"
#include "tests/server/InstituteBehaviours.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/MatchBehaviours.h"
#include "tests/server/MessageBehaviours.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/ProfileBehaviours.h"
#include "tests/server/PuzzleEventBehaviours.h"
#include "tests/server/RankingBehaviours.h"
#include "tests/server/RecordBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/server/StoreBehaviours.h"
#include "tests/server/TestServer.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace worldplaza {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;
using WorldPeople::kSociety;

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
    uint8_t currency; // 0 gold, 1 silver, 2 money
};
// Goods of all five categories, each paid in its own currency.
// The loudspeakers the bag starts with are sold too: a bag shows only goods.
const Goods kGoods[] = {
    {1, 1, 300, 0},  {2, 1, 600, 0},  {5, 1, 100, 0}, {6, 2, 50, 0},   {21, 2, 200, 1},
    {22, 2, 100, 0}, {61, 3, 120, 1}, {62, 3, 80, 1}, {26, 4, 500, 1}, {93, 5, 6, 2},
};

struct Mail {
    uint32_t id;
    uint8_t kind;
    std::u16string title;
    std::u16string sender;
    uint32_t senderId;
    std::u16string text;
    std::vector<uint32_t> items;
    std::vector<uint32_t> counts;
    bool read = false;
    bool claimed = false;
};

// What the plaza server keeps besides the player's record.
struct PlazaState {
    std::mutex mutex;
    std::map<uint16_t, uint16_t> bag{{21, 1}, {22, 1}, {61, 3}, {26, 1}};
    std::vector<Mail> mail;
    std::vector<uint32_t> friends{2101, 2102};
    std::vector<uint32_t> requests{2103};
    Bytes face; // the player's uploaded picture
    // The card collection {card id, count}, and the card the next pack opens.
    std::map<uint16_t, uint16_t> cards{{61, 2}, {62, 1}, {63, 1}, {64, 1}, {65, 1}, {71, 1}};
    uint16_t nextPackCard = 1;
    // The presents the player gave from profiles: receiver, item, count.
    std::map<uint32_t, std::map<uint16_t, uint16_t>> given;
};

// What one present (of any kind) gives: charm to its receiver, wealth to
// its giver; a gift in a room rewards its receiver alike.
constexpr uint32_t kPresentCharm = 10;
constexpr uint32_t kPresentWealth = 10;

// Item ids of the bag the world answers a use of.
constexpr uint16_t kRenameCard = 5;
constexpr uint16_t kCollectionCards = 79; // the catalogue's cards 1..79

// One tournament of the list, its detail, players and bracket.
struct Tournament {
    uint32_t id;
    uint8_t type; // 1 championship, 2 blitz, 3 arena cup, 8 custom
    uint8_t state; // 1 sign-up open, 3..10 in progress, 98 over
    std::u16string name;
    int32_t fee;
    int roundsPlayed; // of the bracket: 0..5
    std::vector<uint32_t> players; // the bracket's slots in order
    int startDays; // its start: days from today (local time) ...
    int startHour; // ... at this hour
    std::u16string about;
};

// "YYYY-MM-DD HH:00", `days` from today in local time.
std::u16string localDate(int days, int hour)
{
    const std::time_t at = std::time(nullptr) + std::time_t(days) * 86400;
    std::tm parts{};
    localtime_r(&at, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:00", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  hour);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::vector<uint32_t> range(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

std::vector<uint32_t> concat(std::vector<uint32_t> ids, const std::vector<uint32_t>& more)
{
    ids.insert(ids.end(), more.begin(), more.end());
    return ids;
}

// Three finished games of the past, each legal to its last stone: the
// result, then the moves as column and row letters.
const std::u16string kOlderGames[3][2] = {
    {u"黑胜", u"HhIhHiIiHgIgHfHjHe"},
    {u"白胜", u"HhGgIhGhJhKhIiGiGjGfHgGe"},
    {u"黑胜", u"HhIgIiGgJjKkJhFfHjDdKgGkLf"},
};

// The furthest round of each bracket slot after `roundsPlayed` rounds: round
// r is played in blocks of 2^r slots, where the two still in meet and the
// higher score goes on.
std::vector<uint8_t> bracketRounds(const std::vector<uint32_t>& slots, int roundsPlayed)
{
    std::vector<uint8_t> rounds(slots.size(), 0);
    auto score = [](uint32_t id) { return WorldPeople::person(id).counters[WorldPeople::kScore]; };
    for (int r = 1; r <= roundsPlayed && r <= 5; ++r) {
        const size_t block = size_t(1) << r;
        for (size_t first = 0; first + block <= slots.size(); first += block) {
            int best = -1;
            for (size_t i = first; i < first + block; ++i) {
                if (slots[i] == 0 || rounds[i] < r - 1) continue;
                if (best < 0 || score(slots[i]) > score(slots[size_t(best)])) best = int(i);
            }
            if (best >= 0) rounds[size_t(best)] = uint8_t(r);
        }
    }
    return rounds;
}

// The society chat's stamp of a line: the local hour and minute, as the
// client's own clock reads them, `minutesAgo` before now.
void stampChatTime(SocietyBehaviours::ChatEvent& event, int minutesAgo)
{
    const std::time_t at = std::time(nullptr) - std::time_t(minutesAgo) * 60;
    std::tm parts{};
    localtime_r(&at, &parts);
    event.hour = uint16_t(parts.tm_hour);
    event.minute = uint16_t(parts.tm_min);
}

// What every part of the plaza hands its handlers: the server, the state
// purchases and claims change, and the player's one record.
struct Plaza {
    TestServer& server;
    std::shared_ptr<PlazaState> state;
    std::shared_ptr<WorldPeople::PlayerRecord> own;
    // Everyone else, with the charm the player's presents gave them.
    std::shared_ptr<WorldPeople::OthersRecord> others;
    uint32_t player;
    // A message to every game server's room.
    std::function<void(uint16_t main, uint16_t sub, const Bytes& body)> toRooms;
    // The users of 自由二区 with an uploaded face (kFirstFacedId on) and its version.
    uint16_t faced = 0;
    uint32_t facedVersion = 0;
};

// Profiles: the player's own record and everyone else's from the directory.
// Wearing a title: the next profile shows it.
void serveProfiles(const Plaza& plaza)
{
    auto own = plaza.own;
    auto others = plaza.others;
    plaza.server.on(3, 355, Behaviour().then([own, others](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() < 4) return;
        const uint32_t userId = u32At(message.payload, 0);
        const WorldPeople::Person who = userId == own->get().id ? own->get() : others->get(userId);
        session.reply(3, 355, WorldPeople::profileRecord(who));
    }));
    plaza.server.on(3, 350, Behaviour().then([own](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != 5) return;
        const uint8_t title = message.payload[4];
        own->change([title](WorldPeople::Person& figures) { figures.wornTitle = title; });
        session.reply(3, 350, ProfileBehaviours::wornTitle(u32At(message.payload, 0), title));
    }));
    plaza.server.on(3, 400, Behaviour().then([own](ServerSession& session, const ReceivedMessage&) {
        const WorldPeople::Person figures = own->get();
        session.reply(
            3, 400,
            ProfileBehaviours::balances(figures.counters[WorldPeople::kGold], figures.counters[WorldPeople::kSilver]));
    }));
}

// Friends, friend requests (accepted or refused once), received presents.
void serveFriends(const Plaza& plaza)
{
    auto state = plaza.state;
    const uint32_t player = plaza.player;
    auto relation = [player](uint32_t other, uint8_t kind, bool theyAsked) {
        const WorldPeople::Person who = WorldPeople::person(other);
        return ProfileBehaviours::relation(theyAsked ? other : player, theyAsked ? player : other, kind, who.name,
                                           who.face, who.faceVersion, who.memberLevel);
    };
    plaza.server.on(17, 100, Behaviour().then([state, relation](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        std::vector<Bytes> rows;
        for (uint32_t id : state->friends) rows.push_back(relation(id, 3, false));
        session.reply(17, 100, joined(rows));
    }));
    plaza.server.on(17, 101, Behaviour().then([state, relation](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        std::vector<Bytes> rows;
        for (uint32_t id : state->requests) rows.push_back(relation(id, 2, true));
        session.reply(17, 101, joined(rows));
    }));
    auto answerRequest = [state, relation](bool accept) {
        return Behaviour().then([state, relation, accept](ServerSession& session, const ReceivedMessage& message) {
            if (message.payload.size() != 8) return;
            const uint32_t other = u32At(message.payload, 4);
            std::lock_guard<std::mutex> lock(state->mutex);
            const auto asked = std::find(state->requests.begin(), state->requests.end(), other);
            if (asked == state->requests.end()) return;
            state->requests.erase(asked);
            if (accept) {
                state->friends.push_back(other);
                return session.reply(17, 103, relation(other, 3, true));
            }
            session.reply(17, 104, Bytes(message.payload.begin(), message.payload.end()));
        });
    };
    plaza.server.on(17, 103, answerRequest(true));
    plaza.server.on(17, 104, answerRequest(false));

    // The presents the player received: two flowers from 棋友小李 and one
    // from someone who keeps his name to himself; the others have those the
    // player gave them.
    auto own = plaza.own;
    auto present = [own](uint16_t item, uint16_t count, uint32_t giver, bool named) {
        const WorldPeople::Person who = giver == own->get().id ? own->get() : WorldPeople::person(giver);
        Bytes record;
        putU32(record, 0);
        putU16(record, item);
        putU16(record, count);
        putU32(record, giver);
        putText(record, who.name, 11);
        putU16(record, who.face);
        putU32(record, who.faceVersion);
        record.push_back(who.memberLevel);
        putText(record, named ? who.societyName : std::u16string(), 11);
        return record;
    };
    plaza.server.on(
        17, 110, Behaviour().then([state, player, present](ServerSession& session, const ReceivedMessage& message) {
            if (message.payload.size() != 8) return;
            const uint32_t shown = u32At(message.payload, 4);
            if (shown == player) {
                constexpr uint16_t kFlower = 61, kAnonymous = 65;
                return session.reply(17, 110,
                                     joined({present(kFlower, 2, 2101, true), present(kAnonymous, 1, 2203, false)}));
            }
            std::vector<Bytes> rows;
            std::lock_guard<std::mutex> lock(state->mutex);
            const auto given = state->given.find(shown);
            if (given != state->given.end())
                for (const auto& [item, count] : given->second) rows.push_back(present(item, count, player, true));
            session.reply(17, 110, joined(rows));
        }));
}

// The store: goods of every category, the bag and the balances; a
// purchase costs its price and fills the bag.
void serveStore(const Plaza& plaza)
{
    auto state = plaza.state;
    auto own = plaza.own;
    plaza.server.on(14, 100, Behaviour().then([](ServerSession& session, const ReceivedMessage&) {
        std::vector<Bytes> records;
        for (const Goods& goods : kGoods)
            records.push_back(StoreBehaviours::goods(goods.item, goods.category, goods.price, goods.currency));
        session.reply(14, 100, StoreBehaviours::goodsList(records));
    }));
    plaza.server.on(14, 101, Behaviour().then([state, own](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const WorldPeople::Person figures = own->get();
        session.reply(14, 101, StoreBehaviours::bag({state->bag.begin(), state->bag.end()}));
        session.reply(
            14, 102,
            StoreBehaviours::balances(figures.counters[WorldPeople::kGold], figures.counters[WorldPeople::kSilver]));
    }));
    plaza.server.on(14, 103, Behaviour().then([state, own](ServerSession& session, const ReceivedMessage& message) {
        const uint16_t item = u16At(message.payload, 0), count = u16At(message.payload, 2);
        const Goods* goods = nullptr;
        for (const Goods& candidate : kGoods)
            if (candidate.item == item && candidate.currency < 2) goods = &candidate;
        if (!goods || count == 0 || count > 99) return;
        std::lock_guard<std::mutex> lock(state->mutex);
        bool paid = false;
        own->change([&](WorldPeople::Person& figures) {
            uint32_t& purse = figures.counters[goods->currency == 0 ? WorldPeople::kGold : WorldPeople::kSilver];
            const uint32_t cost = goods->price * count;
            if (cost > purse) return;
            purse -= cost;
            paid = true;
        });
        if (!paid) return;
        state->bag[item] = uint16_t(std::min(60000, state->bag[item] + count));
        session.reply(14, 105, StoreBehaviours::bought(item, count, goods->price, goods->currency));
    }));
    // Using: a member card makes him a member of its level (or keeps his
    // higher one) for its days, the record card clears his games, a card
    // pack opens one to three cards into the collection. Other items have
    // no use here.
    plaza.server.on(14, 104, Behaviour().then([state, own](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != 12) return;
        uint16_t item = u16At(message.payload, 0), count = u16At(message.payload, 2);
        std::lock_guard<std::mutex> lock(state->mutex);
        const auto owned = state->bag.find(item);
        const bool usable = (item >= 1 && item <= 4) || item == 6 || item == 7 || (item >= 26 && item <= 28);
        if (item >= 6) count = 1;
        if (!usable || count == 0 || owned == state->bag.end() || owned->second < count) return session.reply(14, 108);
        owned->second = uint16_t(owned->second - count);
        if (owned->second == 0) state->bag.erase(owned);
        std::array<uint16_t, 5> cards{};
        for (int i = 0; item >= 26 && i <= item - 26; ++i) {
            cards[size_t(i)] = state->nextPackCard;
            ++state->cards[state->nextPackCard];
            state->nextPackCard = uint16_t(state->nextPackCard % kCollectionCards + 1);
        }
        WorldPeople::Person now;
        own->change([&](WorldPeople::Person& figures) {
            uint32_t* counters = figures.counters;
            if (item <= 4) {
                figures.memberLevel = std::max<uint8_t>(figures.memberLevel, uint8_t(item == 4 ? 1 : item));
                figures.memberDays = uint16_t(std::min(60000, figures.memberDays + (item == 4 ? 3 : 30) * count));
            } else if (item == 6) {
                counters[WorldPeople::kWins] = counters[WorldPeople::kLosses] = counters[WorldPeople::kDraws] = 0;
            } else if (item == 7) {
                counters[WorldPeople::kGuessWins] = counters[WorldPeople::kGuessLosses] = 0;
                counters[WorldPeople::kGuessIncome] = 0;
            }
            now = figures;
        });
        session.reply(14, 106, StoreBehaviours::used(item, count, 0, 0, now.memberLevel, now.memberDays, cards));
    }));
}

// The collection: the cards the player has, packs opened included.
void serveCollection(const Plaza& plaza)
{
    auto state = plaza.state;
    plaza.server.on(12, 400, Behaviour().then([state](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        session.reply(12, 400, CollectionBehaviours::cardList({state->cards.begin(), state->cards.end()}));
        session.reply(12, 401, CollectionBehaviours::setStates({{2, 1}}));
    }));
}

// A new game name, paid with a rename card from the bag: the player's one
// record carries it to every server (profile, rooms, rankings, society, chat).
void serveRename(const Plaza& plaza)
{
    auto state = plaza.state;
    auto own = plaza.own;
    plaza.server.on(3, 304, Behaviour().then([state, own](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != 26) return;
        std::u16string name;
        for (size_t i = 0; i < 11 && u16At(message.payload, 4 + 2 * i) != 0; ++i)
            name.push_back(char16_t(u16At(message.payload, 4 + 2 * i)));
        const WorldPeople::Person figures = own->get();
        if (u32At(message.payload, 0) != figures.id) return;
        const char16_t* refusal = nullptr;
        if (name.size() < 2 || name.size() > 10 || name.find(u' ') != std::u16string::npos)
            refusal = u"游戏名2~10个字，不能包含空格";
        else if (name == figures.name || WorldPeople::nameTaken(name))
            refusal = u"该游戏名已被使用";
        std::lock_guard<std::mutex> lock(state->mutex);
        const auto cards = state->bag.find(kRenameCard);
        if (!refusal && (cards == state->bag.end() || cards->second == 0)) refusal = u"您没有改名卡";
        if (refusal) return session.reply(3, 901, ProfileBehaviours::changeRefused(refusal));
        if (--cards->second == 0) state->bag.erase(cards);
        own->change([&name](WorldPeople::Person& player) { player.name = name; });
        session.reply(3, 900, ProfileBehaviours::changeDone(0, u""));
    }));
}

// The avatar: a stock face or an uploaded picture becomes the player's.
// A custom face asked for: the player's uploaded picture, or a faced user's
// plain one; nobody else has one.
void serveAvatar(const Plaza& plaza)
{
    auto state = plaza.state;
    auto own = plaza.own;
    const uint16_t faced = plaza.faced;
    const uint32_t facedVersion = plaza.facedVersion;
    plaza.server.on(avatar::kMain, avatar::kStockFace,
                    Behaviour().then([own](ServerSession& session, const ReceivedMessage& message) {
                        if (message.payload.size() != avatar::kStockFaceSize) return;
                        const uint16_t face = u16At(message.payload, 0);
                        own->change([face](WorldPeople::Person& figures) {
                            figures.face = face;
                            figures.faceVersion = 0;
                        });
                        session.reply(avatar::kMain, avatar::kFaceChanged, avatar::faceChanged(face, 0));
                    }));
    plaza.server.on(avatar::kMain, avatar::kCustomFaceUpload,
                    Behaviour().then([own, state](ServerSession& session, const ReceivedMessage& message) {
                        if (*avatar::uploadFault(message.payload) != '\0') return;
                        // Members of level 2 and above upload, as the client asks.
                        if (own->get().memberLevel < 2)
                            return session.reply(3, 901,
                                                 ProfileBehaviours::changeRefused(u"成为黄金会员可以上传自定义头像。"));
                        const uint32_t length = u32At(message.payload, 5);
                        uint32_t version = 0;
                        own->change([&version](WorldPeople::Person& figures) { version = ++figures.faceVersion; });
                        {
                            std::lock_guard<std::mutex> lock(state->mutex);
                            const auto image = message.payload.begin() + long(avatar::kUploadHeaderSize);
                            state->face.assign(image, image + long(length));
                        }
                        session.reply(avatar::kMain, avatar::kFaceChanged, avatar::faceChanged(0, version));
                    }));
    plaza.server.on(
        3, 310,
        Behaviour().then([own, state, faced, facedVersion](ServerSession& session, const ReceivedMessage& message) {
            if (message.payload.size() != 4) return;
            const uint32_t userId = u32At(message.payload, 0);
            if (userId >= World::kFirstFacedId && userId < World::kFirstFacedId + faced) {
                return session.reply(
                    3, 310,
                    PlazaBehaviours::customFace(userId, facedVersion, PlazaBehaviours::solidPng(96, 0, 160, 0)));
            }
            const WorldPeople::Person figures = own->get();
            std::lock_guard<std::mutex> lock(state->mutex);
            if (userId != figures.id || figures.faceVersion == 0 || state->face.empty())
                return session.reply(3, 311, message.payload);
            Bytes reply;
            putU32(reply, userId);
            putU32(reply, figures.faceVersion);
            putU32(reply, uint32_t(state->face.size()));
            reply.insert(reply.end(), state->face.begin(), state->face.end());
            session.reply(3, 310, reply);
        }));
}

// Mail: three messages, the list, a message, and its attachment claimed
// once, credited by the catalogue's ids: gold and silver to the purse,
// items to the bag; a player's message sent (an answer, or one to a friend)
// is taken.
void serveMail(const Plaza& plaza)
{
    auto state = plaza.state;
    auto own = plaza.own;
    constexpr uint32_t kFlower = 0x0503003D; // the catalogue's 鲜花, item 61 of the bag
    state->mail = {
        {1,
         0,
         u"欢迎来到青枰",
         u"系统",
         0,
         u"送你一份见面礼，请在附件中领取。",
         {kFlower, ItemManager::kSilver},
         {2, 3000}},
        {2, 2, u"下盘棋吧", u"棋友小李", 2101, u"今晚八点自由对弈见。", {}, {}},
        {3, 3, u"棋社通知", WorldPeople::kSocietyName, 0, u"周六集训，准时到场。", {}, {}},
    };
    plaza.server.on(7, 110, Behaviour().then([state](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        std::vector<Bytes> rows;
        for (const Mail& mail : state->mail)
            rows.push_back(MessageBehaviours::row(mail.id, mail.kind, mail.read ? 1 : 0, mail.title, mail.senderId));
        session.reply(7, 110, MessageBehaviours::list(rows));
    }));
    plaza.server.on(7, 111, Behaviour().then([state](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(state->mutex);
        for (Mail& mail : state->mail)
            if (mail.id == u32At(message.payload, 0)) {
                mail.read = true;
                session.reply(7, 111,
                              MessageBehaviours::content(mail.id, mail.sender, mail.items, mail.counts,
                                                         mail.claimed ? 1 : 0, mail.text));
            }
    }));
    plaza.server.on(7, 112, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        // Kind 2 (a player's message), receiver, sender, 0, 100 units of text.
        if (message.payload.size() != 213 || message.payload[0] != 2) return;
        session.reply(7, 112);
    }));
    plaza.server.on(7, 113, Behaviour().then([state, own](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(state->mutex);
        for (Mail& mail : state->mail)
            if (mail.id == u32At(message.payload, 0) && !mail.claimed && !mail.items.empty()) {
                mail.claimed = true;
                for (size_t i = 0; i < mail.items.size(); ++i) {
                    const uint32_t id = mail.items[i], count = mail.counts[i];
                    if (id == ItemManager::kGold || id == ItemManager::kSilver)
                        own->change([id, count](WorldPeople::Person& figures) {
                            figures.counters[id == ItemManager::kGold ? WorldPeople::kGold : WorldPeople::kSilver] +=
                                count;
                        });
                    else if (id >> 24 == 5)
                        state->bag[uint16_t(id)] =
                            uint16_t(std::min<uint32_t>(60000, state->bag[uint16_t(id)] + count));
                }
                session.reply(7, 113, MessageBehaviours::claimResult(mail.items, mail.counts));
            }
    }));
}

// Rankings: the ranked people and the player, ordered by each ranking's
// value; the player's own values are his record's.
void serveRankings(const Plaza& plaza)
{
    auto own = plaza.own;
    auto others = plaza.others;
    RankingBehaviours::serve(plaza.server);
    plaza.server.on(5, 200, Behaviour().then([own, others](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.empty() || message.payload[0] > 10) return;
        const uint8_t type = message.payload[0];
        session.reply(
            5, 200, RankingBehaviours::ranking(type, 1, 50, WorldPeople::rankingRows(type, own->get(), others.get())));
    }));
    plaza.server.on(5, 201, Behaviour().then([own](ServerSession& session, const ReceivedMessage&) {
        session.reply(5, 201, RankingBehaviours::myRank(WorldPeople::myRankValues(own->get())));
    }));
    // The arena state, with the servers' time of day, is World::serveClock's.
}

// Online records of the player's games, and one of them to replay.
// The games played here come first, then three older ones. Another
// player's records are the games of these he played: free for a member,
// 200 silver otherwise, and nothing when none is found.
constexpr uint32_t kOthersRecordsCharge = 200;

struct RecordRow {
    uint32_t id;
    std::u16string black, white, date;
};

std::vector<RecordRow> recordRows(const World& world, const std::u16string& nickname)
{
    std::vector<RecordRow> rows;
    const std::vector<World::PlayedGame> games = world.playedGames();
    for (auto game = games.rbegin(); game != games.rend(); ++game)
        rows.push_back({game->id, game->black, game->white, game->date});
    rows.push_back({31, nickname, WorldOpponent::opponentName(0), u"2026-12-01 20:15"});
    rows.push_back({32, u"棋友小李", nickname, u"2026-12-02 21:00"});
    rows.push_back({33, nickname, u"观棋不语", u"2026-12-05 19:30"});
    return rows;
}

void serveRecords(const Plaza& plaza, const World& world)
{
    const World* played = &world;
    auto own = plaza.own;
    plaza.server.on(6, 101, Behaviour().then([played, own](ServerSession& session, const ReceivedMessage& message) {
        const WorldPeople::Person figures = own->get();
        // {own id, member level, asked id}; the player's own records without one.
        const uint32_t asked = message.payload.size() == 9 ? u32At(message.payload, 5) : figures.id;
        const std::u16string name = asked == figures.id ? figures.name : WorldPeople::person(asked).name;
        std::vector<Bytes> rows;
        for (const RecordRow& row : recordRows(*played, figures.name))
            if (asked == figures.id || row.black == name || row.white == name)
                rows.push_back(RecordBehaviours::row(row.id, row.black, row.white, row.date, row.id));
        if (asked == figures.id) return session.reply(6, 101, RecordBehaviours::list(rows));
        if (rows.empty()) return session.reply(6, 103, RecordBehaviours::queryResult(0, 0));
        uint32_t charge = 0;
        if (figures.memberLevel == 0) {
            bool paid = false;
            own->change([&](WorldPeople::Person& player) {
                if (player.counters[WorldPeople::kSilver] < kOthersRecordsCharge) return;
                player.counters[WorldPeople::kSilver] -= kOthersRecordsCharge;
                paid = true;
            });
            if (!paid) return session.reply(6, 106, RecordBehaviours::failure(u"银两不足"));
            charge = kOthersRecordsCharge;
        }
        session.reply(6, 101, RecordBehaviours::list(rows));
        session.reply(6, 103, RecordBehaviours::queryResult(1, charge));
    }));
    plaza.server.on(6, 104, Behaviour().then([played](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t id = u32At(message.payload, 0);
        for (const World::PlayedGame& game : played->playedGames())
            if (game.id == id) return session.reply(6, 104, RecordBehaviours::record(game.result, game.moves));
        if (id >= 31 && id <= 33)
            session.reply(6, 104, RecordBehaviours::record(kOlderGames[id - 31][0], kOlderGames[id - 31][1]));
    }));
}

// The collective games between sects: one of 华山 (3) against 长白 (5)
// with 华山 to move, one 华山 has won against 岭南 (8), and one of 蜀山 (2)
// against 东林 (6) with 东林 to move. A player who joins 华山 proposes in
// the first and claims the second's reward.
void addCollectiveGames(InstituteBehaviours::InstituteWorld& institute)
{
    namespace ib = InstituteBehaviours;
    ib::GameState open;
    open.moves = u"HhIiIgGiHiHgJhGh";
    open.record = ib::game(1, 3, 5, 4, 0, uint8_t(open.moves.size() / 2), 26, 31);
    open.summary = ib::summary(1, 0, 30, {14, 9, 7}, {6 + 15 * 7, 9 + 15 * 9, 5 + 15 * 5});
    ib::GameState won;
    won.moves = u"HhHiIhIiGhGiJhFhKh"; // black's five on the eighth row
    won.record = ib::game(2, 3, 8, 0, 0, uint8_t(won.moves.size() / 2), 26, 19);
    ib::GameState turn;
    turn.moves = u"HhIhGiHjGgJhGh";
    turn.record = ib::game(3, 2, 6, 4, 1, uint8_t(turn.moves.size() / 2), 12, 17);
    for (const ib::GameState& game : {open, won, turn}) institute.addGame(game);
    institute.setGameCountdown(5400);
}

// The institute's journey and sects, with an election under way and the
// collective games.
void serveInstitute(const Plaza& plaza)
{
    auto institute = InstituteBehaviours::serve(plaza.server);
    InstituteBehaviours::PlayerState scholar;
    scholar.lastUnlocked = 3;
    scholar.levelsPassed = 12;
    scholar.dan = 3;
    institute->setPlayer(plaza.player, scholar);
    // The candidates are the people their profiles show.
    auto own = plaza.own;
    const uint32_t player = plaza.player;
    institute->setPeople([own, player](uint32_t userId) {
        const WorldPeople::Person who = userId == player ? own->get() : WorldPeople::person(userId);
        InstituteBehaviours::Profile profile;
        profile.nickname = who.name;
        profile.face = who.face;
        profile.faceVersion = who.faceVersion;
        profile.memberLevel = who.memberLevel;
        profile.dan = who.dan;
        profile.society = who.societyName;
        return profile;
    });
    institute->setElection(1, 1, 2 * 86400);
    institute->addCandidate(1, 2101, u"棋友小李", 42);
    institute->addCandidate(1, 2102, u"观棋不语", 17);
    addCollectiveGames(*institute);
    // Opening a level costs what the question names, from the one record.
    institute->setOpenCharge([own, player](uint32_t userId, uint32_t silver) {
        if (userId != player) return false;
        bool paid = false;
        own->change([&](WorldPeople::Person& figures) {
            if (figures.counters[WorldPeople::kSilver] < silver) return;
            figures.counters[WorldPeople::kSilver] -= silver;
            paid = true;
        });
        return paid;
    });
    // What its replies reward goes into the one record, as the client adds it.
    institute->setRewardPay([own, player](uint32_t userId, uint32_t silver, uint32_t experience) {
        if (userId != player) return;
        own->change([&](WorldPeople::Person& figures) {
            figures.counters[WorldPeople::kSilver] += silver;
            figures.counters[WorldPeople::kExperience] += experience;
        });
    });
}

// The guide's lectures, one of each state, given by people of the world.
void serveLectures(const Plaza& plaza)
{
    using PlazaBehaviours::lecture;
    plaza.server.on(13, 383,
                    Behaviour().reply(13, 383,
                                      joined({lecture(1, u"复盘达人", u"开局要点：花月与浦月", u"今晚 20:00 开讲",
                                                      u"新手入门，欢迎旁听"),
                                              lecture(0, u"黑子", u"连续冲四的杀法", u"周六 19:30 开讲", u"进阶"),
                                              lecture(2, u"复盘达人", u"禁手的攻防", u"上周日已结束", u"可查看棋谱"),
                                              lecture(3, u"黑子", u"残局精讲", u"因故取消", u"另行通知")})));
}

// The puzzle event 妙手解谜: announced for 20:30 and not open yet, so the
// panel shows its start time.
void servePuzzleEvent(const Plaza& plaza)
{
    auto event = PuzzleEventBehaviours::serve(plaza.server);
    event->setStart(20, 30);
    event->setStatus(1);
}

// The tournaments and what their handlers share; the mutex also keeps the
// guesses' stakes.
struct Tournaments {
    std::mutex mutex;
    std::vector<Tournament> list;
    Tournament* find(uint32_t id)
    {
        for (Tournament& tournament : list)
            if (tournament.id == id) return &tournament;
        return nullptr;
    }
};

Bytes tournamentDetail(const Tournament& tournament)
{
    Bytes record =
        MatchBehaviours::detail(tournament.id, tournament.type, tournament.state, tournament.fee, tournament.name);
    MatchBehaviours::putU16At(record, 10, uint16_t(tournament.players.size()));
    std::fill(record.begin() + 102, record.end(), 0);
    MatchBehaviours::putTextAt(record, 102, localDate(tournament.startDays, tournament.startHour), 32);
    MatchBehaviours::putTextAt(record, 166, tournament.about, 80);
    return record;
}

// Tournaments, each with its own name, players and bracket: 青枰之巅 is
// over with its champion, 快棋赛 has played its first round, 周末快棋 and
// 自创赛 take sign-ups (the fee comes off the player's silver).
std::shared_ptr<Tournaments> serveTournaments(const Plaza& plaza)
{
    auto own = plaza.own;
    const uint32_t player = plaza.player;
    auto tournaments = std::make_shared<Tournaments>();
    tournaments->list = {
        {1, 1, 98, u"青枰之巅", 100, 5,
         concat({player, 2101, 2102, 2201, 2202, 2203, 2204, 2205, 2206, 2301}, range(3001, 22)), -3, 19,
         u"年度冠军赛，三十二强淘汰，已决出冠军。"},
        {2, 2, 4, u"快棋赛", 0, 1, concat({2103, 2201, 2204}, range(3023, 29)), 0, 0, u"今日快棋赛，首轮已经赛完。"},
        {3, 3, 1, u"周末快棋", 50, 0, {2101, 2205, 3040}, 2, 20, u"周末的快棋赛，欢迎报名。"},
        {8, 8, 1, u"自创赛", 200, 0, {2102, 2203}, 1, 21, u"棋友小李发起的自创赛。"},
    };
    auto playerRecord = [own](uint32_t id) {
        const WorldPeople::Person who = id == own->get().id ? own->get() : WorldPeople::person(id);
        Bytes record = MatchBehaviours::player(who.id, who.name, who.face, who.memberLevel, 0, who.faceVersion);
        std::fill(record.begin() + 26, record.begin() + 48, 0);
        MatchBehaviours::putTextAt(record, 26, who.societyName, 11);
        record[52] = who.dan;
        return record;
    };
    plaza.server.on(9, 311, Behaviour().then([tournaments](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(tournaments->mutex);
        std::vector<Bytes> rows;
        for (const Tournament& tournament : tournaments->list) {
            Bytes row = MatchBehaviours::listRow(tournament.id, tournament.type, tournament.state, tournament.name,
                                                 uint16_t(tournament.players.size()));
            std::fill(row.begin() + 45, row.begin() + 109, 0);
            MatchBehaviours::putTextAt(row, 45, localDate(tournament.startDays, tournament.startHour), 32);
            rows.push_back(row);
        }
        session.reply(9, 311, joined(rows));
    }));
    plaza.server.on(9, 312, Behaviour().then([tournaments](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(tournaments->mutex);
        if (const Tournament* tournament = tournaments->find(u32At(message.payload, 0)))
            session.reply(9, 312, tournamentDetail(*tournament));
    }));
    plaza.server.on(
        9, 313, Behaviour().then([tournaments, playerRecord](ServerSession& session, const ReceivedMessage& message) {
            std::lock_guard<std::mutex> lock(tournaments->mutex);
            const Tournament* tournament = tournaments->find(u32At(message.payload, 0));
            if (!tournament) return;
            std::vector<Bytes> records;
            for (uint32_t id : tournament->players) records.push_back(playerRecord(id));
            session.reply(9, 313, MatchBehaviours::players(tournament->id, records));
            // A knockout's bracket is current: the client asks for it.
            if (tournament->type <= 2) {
                Bytes changed;
                putU32(changed, tournament->id);
                session.reply(9, 321, changed);
            }
        }));
    plaza.server.on(9, 317, Behaviour().then([tournaments](ServerSession& session, const ReceivedMessage& message) {
        std::lock_guard<std::mutex> lock(tournaments->mutex);
        const Tournament* tournament = tournaments->find(u32At(message.payload, 0));
        if (!tournament || tournament->type > 2) return;
        const std::vector<uint8_t> rounds = bracketRounds(tournament->players, tournament->roundsPlayed);
        std::vector<MatchBehaviours::SlotEntry> slots;
        for (size_t i = 0; i < tournament->players.size() && i < 32; ++i)
            slots.push_back({int(i), tournament->players[i], rounds[i]});
        session.reply(9, 317, MatchBehaviours::bracket(tournament->id, slots));
    }));
    plaza.server.on(
        9, 314, Behaviour().then([tournaments, own](ServerSession& session, const ReceivedMessage& message) {
            if (message.payload.size() != 23) return;
            std::lock_guard<std::mutex> lock(tournaments->mutex);
            Tournament* tournament = tournaments->find(u32At(message.payload, 0));
            if (!tournament) return;
            const uint32_t id = own->get().id;
            if (tournament->state != 1) return session.reply(9, 360, MatchBehaviours::failure(u"报名已截止"));
            if (std::find(tournament->players.begin(), tournament->players.end(), id) != tournament->players.end())
                return session.reply(9, 360, MatchBehaviours::failure(u"您已经报名了"));
            bool paid = false;
            own->change([&](WorldPeople::Person& figures) {
                uint32_t& silver = figures.counters[WorldPeople::kSilver];
                if (uint32_t(tournament->fee) > silver) return;
                silver -= uint32_t(tournament->fee);
                paid = true;
            });
            if (!paid) return session.reply(9, 360, MatchBehaviours::failure(u"银两不足"));
            tournament->players.push_back(id);
            session.reply(9, 314, MatchBehaviours::signedUp(tournament->id, tournament->fee));
        }));
    return tournaments;
}

// The guesses on the tournaments: a stake, once per guess, comes off the
// player's silver.
void serveGuesses(const Plaza& plaza, const std::shared_ptr<Tournaments>& tournaments)
{
    auto own = plaza.own;
    plaza.server.on(15, 101,
                    Behaviour().reply(15, 101, MatchBehaviours::guesses(1)).reply(15, 102, MatchBehaviours::bets({})));
    auto staked = std::make_shared<std::set<uint32_t>>();
    plaza.server.on(
        15, 103, Behaviour().then([tournaments, staked, own](ServerSession& session, const ReceivedMessage& message) {
            const Bytes& body = message.payload;
            if (body.size() != 17) return;
            const uint32_t guess = u32At(body, 0), stake = u32At(body, 13);
            std::lock_guard<std::mutex> lock(tournaments->mutex);
            if (staked->count(guess)) return session.reply(15, 120, MatchBehaviours::failure(u"已经竞猜过了"));
            bool paid = false;
            own->change([&](WorldPeople::Person& figures) {
                uint32_t& silver = figures.counters[WorldPeople::kSilver];
                if (stake == 0 || stake > silver) return;
                silver -= stake;
                paid = true;
            });
            if (!paid) return session.reply(15, 120, MatchBehaviours::failure(u"银两不足"));
            staked->insert(guess);
            session.reply(15, 110, MatchBehaviours::stakeAccepted(guess, int32_t(stake), body[12]));
        }));
}

// Flowers for a bracket's player come out of the player's bag.
void serveFlowers(const Plaza& plaza, const std::shared_ptr<Tournaments>& tournaments)
{
    auto state = plaza.state;
    auto own = plaza.own;
    auto toRooms = plaza.toRooms;
    plaza.server.on(
        9, 343,
        Behaviour().then([tournaments, state, own, toRooms](ServerSession& session, const ReceivedMessage& message) {
            const Bytes& body = message.payload;
            if (body.size() != 16) return;
            const uint32_t receiver = u32At(body, 10);
            const uint16_t count = u16At(body, 14);
            bool listed = false;
            {
                std::lock_guard<std::mutex> lock(tournaments->mutex);
                for (const Tournament& tournament : tournaments->list)
                    if (tournament.type <= 2 &&
                        std::find(tournament.players.begin(), tournament.players.end(), receiver) !=
                            tournament.players.end())
                        listed = true;
            }
            if (!listed) return session.reply(9, 360, MatchBehaviours::failure(u"该选手不在对阵表中"));
            std::lock_guard<std::mutex> lock(state->mutex);
            if (count == 0 || state->bag[61] < count)
                return session.reply(9, 360, MatchBehaviours::failure(u"鲜花不足"));
            state->bag[61] = uint16_t(state->bag[61] - count);
            session.reply(9, 344, body);
            // The rooms hear of it: {14 unread bytes, giver, player, count}.
            Bytes notice(14, 0);
            putText(notice, own->get().name, 11);
            putText(notice, WorldPeople::person(receiver).name, 11);
            putU16(notice, count);
            toRooms(8, 331, notice);
        }));
}

// The societies' trophies, one figure for the card and the ranking alike,
// and where a society record keeps them.
constexpr int32_t kSocietyCups = 30, kOtherSocietyCups = 21;
constexpr size_t kSocietyCupsAt = 147;
constexpr size_t kSocietyLogoAt = 143;
// The other society of the world, and each society's logo as its ranking row has it.
constexpr uint32_t kOtherSociety = 601;
constexpr const char16_t* kOtherSocietyName = u"远方";
uint32_t societyLogo(uint32_t id)
{
    return id % 28;
}

// The society 黑白社: its head 棋友小李, a vice-president, an elite and
// members, the player among them while he is one. Joining and leaving
// change his record and the answer to the next 4/500.
void serveSociety(const Plaza& plaza)
{
    auto own = plaza.own;
    auto societyRecord = [own](uint32_t id) {
        if (id != kSociety) {
            Bytes record = SocietyBehaviours::society(id, u"远方");
            MatchBehaviours::putU32At(record, kSocietyCupsAt, uint32_t(kOtherSocietyCups));
            MatchBehaviours::putU32At(record, kSocietyLogoAt, societyLogo(id));
            return record;
        }
        Bytes record = SocietyBehaviours::society(kSociety, WorldPeople::kSocietyName);
        MatchBehaviours::putU32At(record, kSocietyCupsAt, uint32_t(kSocietyCups));
        MatchBehaviours::putU32At(record, kSocietyLogoAt, societyLogo(kSociety));
        const std::vector<WorldPeople::Person> members = WorldPeople::societyMembers();
        const bool inIt = own->get().societyId == kSociety;
        MatchBehaviours::putU16At(record, 29, uint16_t(members.size() + (inIt ? 1 : 0)));
        std::fill(record.begin() + 35, record.begin() + 57, 0);
        MatchBehaviours::putTextAt(record, 35, members.front().name, 11);
        return record;
    };
    auto mySociety = [own, societyRecord] {
        const WorldPeople::Person figures = own->get();
        if (figures.societyId != kSociety) return SocietyBehaviours::mySociety(0, u"", 0);
        Bytes reply =
            SocietyBehaviours::mySociety(kSociety, WorldPeople::kSocietyName, figures.societyRole, 0, u"周六集训");
        const Bytes record = societyRecord(kSociety);
        std::copy(record.begin(), record.end(), reply.begin());
        return reply;
    };
    plaza.server.on(4, 500, Behaviour().then([mySociety](ServerSession& session, const ReceivedMessage&) {
        session.reply(4, 500, mySociety());
    }));
    plaza.server.on(4, 501, Behaviour().then([societyRecord](ServerSession& session, const ReceivedMessage& message) {
        session.reply(4, 501, societyRecord(u32At(message.payload, 0)));
    }));
    plaza.server.on(4, 538, Behaviour().then([own, mySociety](ServerSession& session, const ReceivedMessage& message) {
        if (own->get().societyId == kSociety || u32At(message.payload, 0) != kSociety) return;
        own->change([](WorldPeople::Person& figures) {
            figures.societyId = kSociety;
            figures.societyName = WorldPeople::kSocietyName;
            figures.societyRole = 0;
        });
        session.reply(4, 500, mySociety());
    }));
    plaza.server.on(4, 541, Behaviour().then([own](ServerSession& session, const ReceivedMessage&) {
        if (own->get().societyId != kSociety) return;
        own->change([](WorldPeople::Person& figures) {
            figures.societyId = 0;
            figures.societyName.clear();
            figures.societyRole = 0;
        });
        session.reply(4, 541);
    }));
    plaza.server.on(4, 505, Behaviour().then([own](ServerSession& session, const ReceivedMessage&) {
        std::vector<Bytes> rows;
        for (const WorldPeople::Person& member : WorldPeople::societyMembers())
            rows.push_back(WorldPeople::memberRow(member));
        const WorldPeople::Person figures = own->get();
        if (figures.societyId == kSociety) rows.push_back(WorldPeople::memberRow(figures));
        session.reply(4, 505, joined(rows));
        session.reply(4, 506);
    }));
    const std::u16string head = WorldPeople::societyMembers().front().name;
    plaza.server.on(4, 508,
                    Behaviour().reply(4, 508,
                                      joined({SocietyBehaviours::fundRow(0, head, 3000, u"捐献"),
                                              SocietyBehaviours::fundRow(1, head, -1000, u"招募")})));
    plaza.server.on(4, 502,
                    Behaviour().reply(
                        4, 502,
                        joined({SocietyBehaviours::rankRow(1, kSociety, WorldPeople::kSocietyName, kSocietyCups),
                                SocietyBehaviours::rankRow(2, kOtherSociety, kOtherSocietyName, kOtherSocietyCups)})));
    // Names by id, for the exchange list and the challenge.
    plaza.server.on(4, 509, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t id = u32At(message.payload, 0);
        if (id != kSociety && id != kOtherSociety) return;
        Bytes name;
        putU32(name, id);
        putText(name, id == kSociety ? WorldPeople::kSocietyName : kOtherSocietyName, 11);
        session.reply(4, 509, name);
    }));
    // The recruit board: the other society looks for players.
    plaza.server.on(
        4, 504,
        Behaviour().reply(
            4, 504, SocietyBehaviours::recruitRow(kOtherSociety, kOtherSocietyName, 30, u"欢迎爱好五子棋的朋友加入")));
    // A search by a keyword of up to 11 units: the societies whose name holds it.
    plaza.server.on(4, 510, Behaviour().then([own](ServerSession& session, const ReceivedMessage& message) {
        std::u16string keyword;
        for (size_t i = 0; i < 11 && u16At(message.payload, 2 * i) != 0; ++i)
            keyword.push_back(char16_t(u16At(message.payload, 2 * i)));
        if (keyword.empty()) return;
        const uint16_t members =
            uint16_t(WorldPeople::societyMembers().size() + (own->get().societyId == kSociety ? 1 : 0));
        Bytes rows;
        if (std::u16string(WorldPeople::kSocietyName).find(keyword) != std::u16string::npos) {
            const Bytes row = SocietyBehaviours::searchRow(kSociety, WorldPeople::kSocietyName, members);
            rows.insert(rows.end(), row.begin(), row.end());
        }
        if (std::u16string(kOtherSocietyName).find(keyword) != std::u16string::npos) {
            const Bytes row = SocietyBehaviours::searchRow(kOtherSociety, kOtherSocietyName, 30);
            rows.insert(rows.end(), row.begin(), row.end());
        }
        if (rows.empty()) return session.reply(4, 512);
        session.reply(4, 511, rows);
    }));
    // One player asks to join, with his dan.
    plaza.server.on(4, 507, Behaviour().then([](ServerSession& session, const ReceivedMessage&) {
        const WorldPeople::Person applicant = WorldPeople::person(2103);
        Bytes row = SocietyBehaviours::application(applicant.id, applicant.name);
        row[26] = applicant.dan;
        session.reply(4, 507, row);
    }));
}

// Four players of each society for its matches: the members by role, and
// the other society's from the ranked people.
std::vector<std::u16string> societyPlayers(uint32_t society)
{
    std::vector<std::u16string> names;
    if (society == kSociety)
        for (const WorldPeople::Person& member : WorldPeople::societyMembers()) names.push_back(member.name);
    else
        for (uint32_t id = 3001; id < 3005; ++id) names.push_back(WorldPeople::person(id).name);
    names.resize(4);
    return names;
}

// The institute challenge and the exchange matches between the two
// societies: the season's state, the institute 华山棋院 (3) where 黑白社
// challenges its resident 远方, the societies that applied, and two
// exchange matches, one on today's programme and one played.
void serveSocietyMatches(const Plaza& plaza)
{
    constexpr uint32_t kChallengedInstitute = 3;
    plaza.server.on(4, 560, Behaviour().then([](ServerSession& session, const ReceivedMessage&) {
        uint32_t first[12] = {}, second[12] = {};
        first[kChallengedInstitute - 1] = kSociety;
        second[kChallengedInstitute - 1] = kOtherSociety;
        session.reply(4, 560, SocietyBehaviours::challengeOverview(first, second, 3));
    }));
    plaza.server.on(4, 561, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t institute = u32At(message.payload, 0);
        if (institute < 1 || institute > 12) return;
        Bytes detail = SocietyBehaviours::instituteChallenge(institute, {0, 2, 4, 4}, 4);
        if (institute != kChallengedInstitute) {
            // Vacant, and no match: no sides, no records, no players.
            std::fill(detail.begin() + 13, detail.begin() + 37, 0);
            std::fill(detail.begin() + 40, detail.begin() + 220, 0);
        } else {
            MatchBehaviours::putU32At(detail, 13, kOtherSociety);
            MatchBehaviours::putU32At(detail, 17, societyLogo(kOtherSociety));
            MatchBehaviours::putU32At(detail, 21, kSociety);
            MatchBehaviours::putU32At(detail, 25, kOtherSociety);
            MatchBehaviours::putU32At(detail, 29, societyLogo(kSociety));
            MatchBehaviours::putU32At(detail, 33, societyLogo(kOtherSociety));
            const std::vector<std::u16string> left = societyPlayers(kSociety), right = societyPlayers(kOtherSociety);
            for (size_t i = 0; i < 4; ++i) {
                MatchBehaviours::putTextAt(detail, 44 + 22 * i, left[i], 11);
                MatchBehaviours::putTextAt(detail, 132 + 22 * i, right[i], 11);
            }
        }
        session.reply(4, 561, detail);
    }));
    plaza.server.on(
        4, 564,
        Behaviour().reply(
            4, 564,
            joined({SocietyBehaviours::challengeApplication(1, kChallengedInstitute, WorldPeople::kSocietyName, 860),
                    SocietyBehaviours::challengeApplication(2, kChallengedInstitute, kOtherSocietyName, 540)})));

    struct Exchange {
        uint32_t id, inviting, invited;
        uint8_t day, status;
        uint8_t results[4];
    };
    static const Exchange kExchanges[] = {
        {71, kSociety, kOtherSociety, 6, 3, {0, 4, 4, 4}},
        {72, kOtherSociety, kSociety, 4, 4, {1, 0, 2, 0}},
    };
    // The list follows the season's stage, as the page shows both.
    plaza.server.on(4, 570, Behaviour().then([](ServerSession& session, const ReceivedMessage&) {
        session.reply(4, 569, SocietyBehaviours::exchangeStage(1));
        Bytes rows;
        for (const Exchange& match : kExchanges) {
            const Bytes row = SocietyBehaviours::exchange(match.id, match.inviting, match.invited,
                                                          int32_t(societyLogo(match.inviting)),
                                                          int32_t(societyLogo(match.invited)), match.day, match.status);
            rows.insert(rows.end(), row.begin(), row.end());
        }
        session.reply(4, 570, rows);
    }));
    plaza.server.on(4, 571, Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t id = u32At(message.payload, 0);
        for (const Exchange& match : kExchanges) {
            if (match.id != id) continue;
            Bytes detail = SocietyBehaviours::exchangeMatch(match.inviting, match.invited, match.status);
            MatchBehaviours::putU32At(detail, 0, match.id);
            MatchBehaviours::putU32At(detail, 12, societyLogo(match.inviting));
            MatchBehaviours::putU32At(detail, 16, societyLogo(match.invited));
            detail[20] = match.day;
            MatchBehaviours::putU32At(detail, 28, match.status == 4 ? 5000 + match.id : 0);
            std::copy(std::begin(match.results), std::end(match.results), detail.begin() + 32);
            std::fill(detail.begin() + 40, detail.begin() + 392, 0);
            const std::vector<std::u16string> left = societyPlayers(match.inviting),
                                              right = societyPlayers(match.invited);
            for (size_t i = 0; i < 4; ++i) {
                MatchBehaviours::putTextAt(detail, 40 + 22 * i, left[i], 11);
                MatchBehaviours::putTextAt(detail, 216 + 22 * i, right[i], 11);
            }
            return session.reply(4, 571, detail);
        }
    }));
}

// The society chat: a few lines of the last half hour and who is online.
// Every line carries its sender's role, face and the local time it was
// said. The server keeps the lines as said: a logon gets those newer than
// the newest the client has stored, oldest first, so a line comes to a
// client once.
void serveSocietyChat(TestServer& chat, const std::shared_ptr<WorldPeople::PlayerRecord>& own, uint32_t player)
{
    auto line = [](uint32_t id, const WorldPeople::Person& sender, const std::u16string& text, int minutesAgo) {
        SocietyBehaviours::ChatEvent event;
        event.id = id;
        event.sender = sender.id;
        event.society = kSociety;
        event.role = sender.societyRole;
        event.memberLevel = sender.memberLevel;
        event.face = sender.face;
        event.faceVersion = sender.faceVersion;
        event.nickname = sender.name;
        event.text = text;
        stampChatTime(event, minutesAgo);
        return SocietyBehaviours::chatEvent(event);
    };
    struct History {
        std::mutex mutex;
        std::vector<std::pair<uint32_t, Bytes>> lines; // oldest first
        uint32_t nextId = 503;
    };
    auto history = std::make_shared<History>();
    history->lines = {{501, line(501, WorldPeople::person(2101), u"大家好", 30)},
                      {502, line(502, WorldPeople::person(2102), u"周六集训别忘了", 12)}};
    // The logon's sender block (38 bytes), then the newest event id the client keeps.
    chat.on(30, 100, Behaviour().then([history](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t newest = u32At(message.payload, 38);
        Bytes batch;
        {
            std::lock_guard<std::mutex> lock(history->mutex);
            for (const auto& [id, event] : history->lines)
                if (id > newest) batch.insert(batch.end(), event.begin(), event.end());
        }
        if (!batch.empty()) session.reply(30, 102, batch);
    }));
    Bytes online;
    putU32(online, 2101);
    putU32(online, player);
    chat.on(30, 101, Behaviour().reply(30, 101, online));
    // The player's line {user, society, unit count, units} comes back to him as an event.
    chat.on(30, 103, Behaviour().then([own, line, history](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        const uint16_t units = u16At(body, 8);
        const WorldPeople::Person sender = own->get();
        if (u32At(body, 0) != sender.id || body.size() != 10 + 2u * units || units == 0) return;
        std::u16string text;
        for (uint16_t i = 0; i < units; ++i) text.push_back(char16_t(u16At(body, 10 + 2u * i)));
        Bytes event;
        {
            std::lock_guard<std::mutex> lock(history->mutex);
            const uint32_t id = history->nextId++;
            event = line(id, sender, text, 0);
            history->lines.emplace_back(id, event);
            // As much as a client's history file holds.
            if (history->lines.size() > 50) history->lines.erase(history->lines.begin());
        }
        session.reply(30, 103, event);
    }));
}

} // namespace worldplaza

using namespace worldplaza;

// A present from the bag, given from someone's profile: it leaves the bag,
// adds to his charm and to the player's wealth, and is among the presents
// his profile lists. {own id, receiver, item, count}.
void servePresents(const Plaza& plaza)
{
    auto state = plaza.state;
    auto own = plaza.own;
    auto others = plaza.others;
    const uint32_t player = plaza.player;
    plaza.server.on(17, 111, Behaviour().then([=](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() != 12 || u32At(body, 0) != player) return;
        const uint32_t receiver = u32At(body, 4);
        const uint16_t item = u16At(body, 8), count = u16At(body, 10);
        // 17/120 has the layout of a refused change.
        auto refuse = [&session](const std::u16string& text) {
            session.reply(17, 120, ProfileBehaviours::changeRefused(text));
        };
        if (item < 61 || item > 65 || count == 0 || count > 99 || receiver == player || receiver == 0)
            return refuse(u"赠送失败");
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            const auto owned = state->bag.find(item);
            if (owned == state->bag.end() || owned->second < count) return refuse(u"您的礼物不足");
            if ((owned->second = uint16_t(owned->second - count)) == 0) state->bag.erase(owned);
            uint16_t& given = state->given[receiver][item];
            given = uint16_t(std::min(60000, given + count));
        }
        const uint32_t charm = kPresentCharm * count, wealth = kPresentWealth * count;
        others->addCharm(receiver, charm);
        own->change([wealth](WorldPeople::Person& figures) { figures.counters[WorldPeople::kWealth] += wealth; });
        Bytes reply;
        putU32(reply, 0);
        putU32(reply, receiver);
        putU16(reply, item);
        putU16(reply, count);
        putU32(reply, charm);
        putU32(reply, wealth);
        session.reply(17, 111, reply);
    }));
}

// A gift from the bag to someone in a room: every room hears of it
// (3/1310 {unread, receiver, kind, count, his reward, giver, receiver}).
void serveGifts(const Plaza& plaza)
{
    auto state = plaza.state;
    auto own = plaza.own;
    auto others = plaza.others;
    auto toRooms = plaza.toRooms;
    const uint32_t player = plaza.player;
    plaza.server.on(17, 112, Behaviour().then([=](ServerSession&, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() != 12 || u32At(body, 0) != player) return;
        const uint32_t receiver = u32At(body, 4);
        const uint16_t item = u16At(body, 8), count = u16At(body, 10);
        if (item < 61 || item > 65 || count == 0) return;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            const auto owned = state->bag.find(item);
            if (owned == state->bag.end() || owned->second < count) return;
            if ((owned->second = uint16_t(owned->second - count)) == 0) state->bag.erase(owned);
        }
        const uint32_t charm = kPresentCharm * count;
        if (receiver == player)
            own->change([charm](WorldPeople::Person& figures) { figures.counters[WorldPeople::kCharm] += charm; });
        else
            others->addCharm(receiver, charm);
        Bytes notice;
        putU32(notice, 0);
        putU32(notice, receiver);
        putU16(notice, item);
        putU16(notice, count);
        putU32(notice, charm);
        putText(notice, own->get().name, 11);
        putText(notice, receiver == player ? own->get().name : WorldPeople::person(receiver).name, 11);
        toRooms(3, 1310, notice);
    }));
}

void World::servePlaza()
{
    const Plaza plaza{*_plaza,
                      std::make_shared<PlazaState>(),
                      _player,
                      _others,
                      _options.playerId,
                      [this](uint16_t main, uint16_t sub, const Bytes& body) { toRooms(main, sub, body); },
                      std::min(_options.faces, kMostFaced),
                      _options.faceVersion};
    // The rooms' loudspeakers come out of the plaza's bag.
    auto state = plaza.state;
    _useFromBag = [state](uint16_t item) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const auto owned = state->bag.find(item);
        if (owned == state->bag.end() || owned->second == 0) return false;
        if (--owned->second == 0) state->bag.erase(owned);
        return true;
    };
    serveGifts(plaza);
    servePresents(plaza);
    serveProfiles(plaza);
    serveFriends(plaza);
    serveStore(plaza);
    serveAvatar(plaza);
    serveMail(plaza);
    serveRankings(plaza);
    serveRecords(plaza, *this);
    serveInstitute(plaza);
    serveLectures(plaza);
    servePuzzleEvent(plaza);
    const std::shared_ptr<Tournaments> tournaments = serveTournaments(plaza);
    serveGuesses(plaza, tournaments);
    serveFlowers(plaza, tournaments);
    serveSociety(plaza);
    serveSocietyMatches(plaza);
    serveCollection(plaza);
    serveRename(plaza);
    serveSocietyChat(*_chat, _player, _options.playerId);
}
