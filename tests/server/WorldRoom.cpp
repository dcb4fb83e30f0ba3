// The game servers of the loopback world: the room logon, the people and
// tables of the room, its chat, and the life that goes on in it.

#include "tests/server/World.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/PairingBehaviours.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TableTalkBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/server/WorldTables.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace worldroom {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

constexpr uint16_t kTables = 20;
constexpr uint16_t kFreeRoomKind = 3;
// Who says the long line.
constexpr uint32_t kLongLineSender = 2101;
constexpr uint16_t kNone = 0xFFFF;

struct Person {
    uint32_t id;
    const char16_t* name;
    uint8_t dan;
    uint16_t table;
    uint16_t chair;
    uint8_t status; // 1 standing, 2 seated, 4 playing
};
// Seated people sit at the busy tables (WorldTables.h).
const Person kPeople[] = {
    {2101, u"棋友小李", 4, kNone, kNone, 1},
    {2102, u"观棋不语", 2, kNone, kNone, 1},
    {2201, u"黑子", 5, 12, 0, 4},
    {2202, u"白子", 5, 12, 1, 4},
    {2203, u"落子无悔", 3, kNone, kNone, 1}, // their game at table 14 is over
    {2204, u"举棋不定", 2, kNone, kNone, 1},
    {2205, u"复盘达人", 6, 14, 0, 2},
    {2206, u"一着不慎", 1, 14, 1, 2},
};
// 3/101: the full record of a user, his figures those the plaza answers
// for him (the player's from his one record).
Bytes userRecord(const WorldPeople::OthersRecord& others, uint32_t userId, const std::u16string& nickname, uint8_t dan,
                 uint16_t table, uint16_t chair, uint8_t status)
{
    WorldPeople::Person who = others.get(userId);
    who.name = nickname;
    who.dan = dan;
    return WorldPeople::roomRecord(who, table, chair, status);
}

// 3/104: a user's place and status.
Bytes userStatus(uint32_t userId, uint16_t table, uint16_t chair, uint8_t status)
{
    Bytes bytes;
    putU32(bytes, userId);
    bytes.push_back(3);
    putU16(bytes, table);
    putU16(bytes, chair);
    for (int i = 0; i < 10; ++i) putU16(bytes, kNone);
    bytes.push_back(status);
    bytes.push_back(0);
    putU32(bytes, 0);
    return bytes;
}

void putUnits(Bytes& bytes, const std::u16string& text)
{
    for (char16_t unit : text) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
}

// 3/221: a hall line {kind, length, colour, sender, target} and its units.
Bytes hallLine(uint32_t sender, const std::u16string& text, uint32_t colour = 0)
{
    Bytes bytes;
    bytes.push_back(1);
    putU16(bytes, uint16_t(text.size() + 1));
    putU32(bytes, colour);
    putU32(bytes, sender);
    putU32(bytes, 0);
    putUnits(bytes, text);
    return bytes;
}

// 3/223: a whisper {length, word, sender, receiver} and its units.
Bytes whisperLine(uint32_t sender, uint32_t receiver, const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, uint16_t(text.size() + 1));
    putU32(bytes, 0);
    putU32(bytes, sender);
    putU32(bytes, receiver);
    putUnits(bytes, text);
    return bytes;
}

std::u16string unitsFrom(const Bytes& bytes, size_t at)
{
    std::u16string text;
    for (size_t i = at; i + 1 < bytes.size() && text.size() < 63; i += 2) {
        const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// Who sits two to a table plays there; one alone waits at an idle table,
// which is his: a seat there is refused.
constexpr uint8_t kTablePlaying = 1, kTableIdle = 4;
constexpr uint8_t kUserSeated = 2, kUserPlaying = 4;
uint8_t tableStatusOf(uint16_t users)
{
    return users == 2 ? kTablePlaying : kTableIdle;
}
uint8_t userStatusAt(uint32_t seated, uint32_t index)
{
    return index / 2 * 2 + 1 < seated ? kUserPlaying : kUserSeated;
}

// The crowd of a crowded room: seated two to a table from the last table
// down, each under the name his id gives him.
constexpr uint32_t kFirstCrowdId = 30000;
uint16_t crowdTable(uint32_t index)
{
    return uint16_t(World::kCrowdTables - 1 - index / 2);
}
std::vector<Bytes> crowdRecords(uint16_t crowd)
{
    std::vector<Bytes> records;
    for (uint32_t i = 0; i < crowd; ++i) {
        WorldPeople::Person who = WorldPeople::person(kFirstCrowdId + i);
        records.push_back(WorldPeople::roomRecord(who, crowdTable(i), uint16_t(i % 2), userStatusAt(crowd, i)));
    }
    return records;
}

// Every table's state of a crowded room, 3,840 to a 4/101 (65,280 bytes):
// the first tables' as in every room, the crowd's tables as they sit, and
// the others empty, in every mode, their games over or none.
std::vector<Bytes> crowdStates(uint16_t crowd)
{
    constexpr uint16_t kStatesPerMessage = 3840;
    constexpr uint8_t kTableOver = 3;
    const Bytes first = WorldTables::tableStates(kTables);
    const uint32_t firstSeated = World::kCrowdTables - (uint32_t(crowd) + 1) / 2;
    std::vector<Bytes> messages;
    Bytes states;
    for (uint32_t table = 0; table < World::kCrowdTables; ++table) {
        if (table < kTables) {
            states.insert(states.end(), first.begin() + table * 17, first.begin() + (table + 1) * 17);
        } else {
            const bool seated = table >= firstSeated;
            // The last table's pair first, the one alone (an odd crowd) at the first seated table.
            const uint16_t users = !seated ? 0 : table == firstSeated && crowd % 2 == 1 ? 1 : 2;
            putU16(states, uint16_t(table));
            states.push_back(uint8_t(seated ? 6 : table % 8));
            states.push_back(0);
            states.push_back(seated ? tableStatusOf(users) : (table / 8) % 2 == 0 ? kTableOver : kTableIdle);
            states.push_back(0);
            putU16(states, users);
            states.insert(states.end(), 9, 0);
        }
        if (states.size() == kStatesPerMessage * 17u) {
            messages.push_back(std::move(states));
            states.clear();
        }
    }
    if (!states.empty()) messages.push_back(std::move(states));
    return messages;
}

// The users with uploaded faces, seated two to a table from the first table.
std::vector<Bytes> facedRecords(uint16_t faced, uint32_t version)
{
    std::vector<Bytes> records;
    for (uint32_t i = 0; i < faced; ++i) {
        WorldPeople::Person who = WorldPeople::person(World::kFirstFacedId + i);
        who.faceVersion = version;
        who.memberLevel = 2;
        records.push_back(WorldPeople::roomRecord(who, uint16_t(i / 2), uint16_t(i % 2), userStatusAt(faced, i)));
    }
    return records;
}

// Their tables as they sit, in the first message of the table states.
void seatFaced(std::vector<Bytes>& states, uint16_t faced)
{
    for (uint16_t table = 0; table < (faced + 1) / 2; ++table) {
        const uint16_t users = uint16_t(std::min(2, faced - 2 * table));
        const Bytes one = WorldOpponent::tableStatus(table, tableStatusOf(users), users);
        std::copy(one.begin(), one.end(), states.front().begin() + table * one.size());
    }
}

uint32_t roomU32At(const Bytes& bytes, size_t at)
{
    if (at + 4 > bytes.size()) return 0;
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
        uint32_t(bytes[at + 3]) << 24;
}

// What the life says on the banners.
constexpr const char16_t* kRoomNotice = u"文明下棋，快乐对弈。";
constexpr const char16_t* kLoudspeakerLine = u"今晚八点黑白社约战，欢迎观战！";
constexpr const char16_t* kWelcome = u"欢迎来到青枰弈苑！";
constexpr const char16_t* kWealthOpening = u"财富场已经开启了！"; // the plaza's notice 3
constexpr uint32_t kLoudspeakerSender = 2101;

// How long the client's banner takes for a notice of `units` characters
// passed `passes` times: each character at most a full-width one of its
// 24-point font, the text scrolled through its 600-wide window and 50 more
// at 60 a second, with a frame's grace a pass and the second its timer may
// wait to start it.
std::chrono::milliseconds bannerTime(size_t units, int passes)
{
    const int64_t pass = (int64_t(units) * 24 + 650) * 1000 / 60 + 100;
    return std::chrono::milliseconds(pass * passes + 1500);
}

// The characters of a fixed field of `units` UTF-16 units.
size_t fieldUnits(const Bytes& bytes, size_t at, size_t units)
{
    size_t count = 0;
    while (count < units && at + 2 * count + 1 < bytes.size() && (bytes[at + 2 * count] | bytes[at + 2 * count + 1]))
        ++count;
    return count;
}

size_t digits(uint32_t value)
{
    return std::to_string(value).size();
}

// What a room message puts on the client's banner, in characters, with
// the words the client sets around its names; 0 for nothing.
size_t bannerUnits(uint16_t main, uint16_t sub, const Bytes& body, const std::u16string& senderName)
{
    if (main == 1000 && sub == 1 && body.size() >= 12 && (body[0] & 1) != 0)
        return fieldUnits(body, 12, (body.size() - 12) / 2); // the system message's text
    if (main == 3 && sub == 1305 && body.size() == 138 && body[0] == 22)
        return senderName.size() + 6 + fieldUnits(body, 10, 64); // "…用大喇叭说：…"
    if (main == 3 && sub == 1310 && body.size() == 60) // a gift: its two names, the count and 25 words at most
        return fieldUnits(body, 16, 11) + fieldUnits(body, 38, 11) + digits(uint32_t(body[10] | body[11] << 8)) + 25;
    if (main == 8 && sub == 331 && body.size() == 60) // flowers for a bracket player
        return fieldUnits(body, 14, 11) + fieldUnits(body, 36, 11) + digits(uint32_t(body[58] | body[59] << 8)) + 22;
    return 0;
}

// Whether someone of the room's life is in the room after `stepsDone`
// steps: the passer-by comes with step 2 and leaves with step 6 of eight.
constexpr uint32_t kPasserBy = 2301;
bool passerByIn(size_t stepsDone)
{
    const size_t step = stepsDone % 8;
    return step >= 2 && step <= 5;
}

// 3/101 for a user's details: the room's people where they sit, the live
// game's players playing while it runs; empty for someone not in the room.
Bytes detailsOf(const WorldPeople::OthersRecord& others, uint32_t userId, size_t stepsDone)
{
    for (const Person& person : kPeople) {
        if (person.id != userId) continue;
        uint8_t status = person.status;
        if (person.table == WorldTables::kLiveTable) status = WorldTables::liveRunning(stepsDone) ? 4 : 2;
        return userRecord(others, person.id, person.name, person.dan, person.table, person.chair, status);
    }
    if (userId == kPasserBy && passerByIn(stepsDone))
        return userRecord(others, kPasserBy, u"路过的棋手", 2, kNone, kNone, 1);
    return {};
}

// A recommended game of a pairing room (10/1, 10/2): its two players in
// chair order, as their records show them; no stake is played for.
Bytes recommended(uint16_t table, const WorldPeople::Person& first, const WorldPeople::Person& second)
{
    PairingBehaviours::RecommendedGameFields fields;
    fields.tableId = table;
    const WorldPeople::Person* players[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        fields.userIds[i] = players[i]->id;
        fields.nicknames[i] = players[i]->name;
        fields.dans[i] = players[i]->dan;
        fields.faceIds[i] = players[i]->face;
        fields.memberLevels[i] = players[i]->memberLevel;
        fields.faceVersions[i] = players[i]->faceVersion;
    }
    fields.betStage = 2; // betting closed
    return PairingBehaviours::recommendedGame(fields);
}
// The game the room's life plays at table 13, as its list shows it.
Bytes liveRecommended()
{
    WorldPeople::Person players[2];
    for (const Person& person : kPeople)
        if (person.table == WorldTables::kLiveTable && person.chair < 2) {
            players[person.chair] = WorldPeople::person(person.id);
            players[person.chair].name = person.name;
            players[person.chair].dan = person.dan;
        }
    return recommended(WorldTables::kLiveTable, players[0], players[1]);
}

// 3/1305 as the room carries it: {kind, sender, unread word, 64 units}.
Bytes loudspeakerLine(uint16_t kind, uint32_t sender, const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, kind);
    putU32(bytes, sender);
    putU32(bytes, 0);
    for (size_t i = 0; i < 64; ++i) putU16(bytes, i < text.size() && i < 63 ? uint16_t(text[i]) : 0);
    return bytes;
}

// The online presents of each connection: since when the current one waits
// and how many are claimed.
struct Presents {
    struct Visit {
        std::chrono::steady_clock::time_point since;
        uint8_t claimed = 0;
    };
    std::mutex mutex;
    std::map<int, Visit> visits;
};

// The seconds present `index` still waits.
uint16_t presentLeft(const Presents::Visit& visit, size_t index, std::chrono::steady_clock::time_point now)
{
    if (index < visit.claimed) return 0;
    if (index > visit.claimed) return World::kPresentWaits[index];
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - visit.since).count();
    return uint16_t(std::max<int64_t>(0, int64_t(World::kPresentWaits[index]) - std::max<int64_t>(0, waited)));
}

// 3/120: {waits, remaining, states (3 claimed), silver}.
Bytes presentState(const Presents::Visit& visit, std::chrono::steady_clock::time_point now)
{
    Bytes bytes;
    for (uint16_t wait : World::kPresentWaits) putU16(bytes, wait);
    for (size_t i = 0; i < 4; ++i) putU16(bytes, presentLeft(visit, i, now));
    for (size_t i = 0; i < 4; ++i) bytes.push_back(i < visit.claimed ? 3 : 1);
    for (uint32_t silver : World::kPresentSilver) putU32(bytes, silver);
    return bytes;
}

// What a present pays the player: its silver once for his level (half, and
// a twentieth more per level, at most all of it), and once or twice more
// for a membership.
uint32_t presentPay(uint32_t silver, const WorldPeople::Person& player)
{
    const double experience = player.counters[WorldPeople::kExperience];
    const int level = std::max(1, int((std::sqrt(experience * 0.01 * 8 + 1) + 1) / 2));
    const double forLevel = std::min(1.0, 0.5 + 0.05 * level);
    const double forMember = player.memberLevel >= 2 ? 2.0 : player.memberLevel == 1 ? 1.0 : 0.0;
    return uint32_t(silver * forMember) + uint32_t(silver * forLevel);
}

} // namespace worldroom

using namespace worldroom;

void World::serveRoom(int index)
{
    TestServer& server = *_games[size_t(index)];
    const bool crowded = index == kCrowdRoom && _options.crowd > 0;
    Bytes config;
    putU16(config, crowded ? kCrowdTables : kTables);
    putU16(config, 2);
    putU16(config, roomKind(index));
    putU32(config, 0);
    // The room logon: the room, its people (the player first), every
    // table's state and the busy tables' last games, then the end of it. The
    // people come before the states: a row shows who sat at a table when
    // its state was applied.
    const uint32_t player = _options.playerId;
    const uint16_t crowd = crowded ? std::min(_options.crowd, kMostCrowd) : 0;
    const uint16_t faced = index == kCrowdRoom ? std::min(_options.faces, kMostFaced) : 0;
    std::vector<Bytes> tableStates =
        crowded ? crowdStates(crowd) : std::vector<Bytes>{WorldTables::tableStates(kTables)};
    seatFaced(tableStates, faced);
    const auto states = std::make_shared<const std::vector<Bytes>>(std::move(tableStates));
    std::vector<Bytes> seated = facedRecords(faced, _options.faceVersion);
    const std::vector<Bytes> crowdSeated = crowdRecords(crowd);
    seated.insert(seated.end(), crowdSeated.begin(), crowdSeated.end());
    const auto seatedUsers = std::make_shared<const std::vector<Bytes>>(std::move(seated));
    auto own = _player;
    auto others = _others;
    const bool pairing = roomKind(index) == 2;
    auto presents = std::make_shared<Presents>();
    server.on(1, 1, Behaviour().then([=](ServerSession& session, const ReceivedMessage&) {
        {
            std::lock_guard<std::mutex> lock(presents->mutex);
            presents->visits[session.id()] = Presents::Visit{worldNow(), 0};
        }
        session.reply(1, 100, Bytes(8, 0));
        session.reply(2, 101, config);
        session.reply(3, 101, WorldPeople::roomRecord(own->get(), kNone, kNone, 1));
        for (const Person& person : kPeople)
            session.reply(
                3, 101,
                userRecord(*others, person.id, person.name, person.dan, person.table, person.chair, person.status));
        for (const Bytes& user : *seatedUsers) session.reply(3, 101, user);
        for (const Bytes& message : *states) session.reply(4, 101, message);
        session.reply(4, 103, WorldTables::gameInfos());
        // A pairing room lists the games being played in it instead.
        if (pairing && WorldTables::liveRunning(lifeStepsDone())) session.reply(10, 2, liveRecommended());
        session.reply(1, 102);
        if (roomKind(index) == kFreeRoomKind && _options.longLine > 0) {
            {
                std::lock_guard<std::mutex> lock(_lifeMutex);
                _longLinesDue.emplace_back(std::chrono::steady_clock::now() + _options.longLineAfter, index);
            }
            _lifeWake.notify_all();
        }
    }));
    // The online presents: the state on asking, and a claim of the one due.
    server.on(3, 120, Behaviour().then([=](ServerSession& session, const ReceivedMessage&) {
        std::lock_guard<std::mutex> lock(presents->mutex);
        const auto visit = presents->visits.find(session.id());
        if (visit != presents->visits.end()) session.reply(3, 120, presentState(visit->second, worldNow()));
    }));
    server.on(3, 121, Behaviour().then([=](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != 1) return;
        const size_t index = message.payload[0];
        std::lock_guard<std::mutex> lock(presents->mutex);
        const auto visit = presents->visits.find(session.id());
        if (visit == presents->visits.end()) return;
        const auto now = worldNow();
        if (index != visit->second.claimed || index >= 4 || presentLeft(visit->second, index, now) > 0) {
            Bytes refusal(4, 0);
            for (size_t i = 0; i < 32; ++i) {
                const std::u16string reason = u"礼物还不能领取！";
                putU16(refusal, i < reason.size() ? uint16_t(reason[i]) : 0);
            }
            return session.reply(3, 123, refusal);
        }
        uint32_t pay = 0;
        own->change([&](WorldPeople::Person& player) {
            pay = presentPay(kPresentSilver[index], player);
            player.counters[WorldPeople::kSilver] += pay;
        });
        visit->second.claimed = uint8_t(index + 1);
        visit->second.since = now;
        Bytes result{uint8_t(index)};
        putU32(result, pay);
        putU16(result, 0); // no collection card
        putU32(result, 0);
        session.reply(3, 122, result);
    }));
    // A loudspeaker from the bag: the room hears it from the player.
    server.on(3, 1305, Behaviour().then([this, index, player](ServerSession&, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() != 138 || roomU32At(body, 0) != player) return;
        const uint16_t kind = uint16_t(body[4] | body[5] << 8);
        if ((kind != 21 && kind != 22) || !_useFromBag || !_useFromBag(kind)) return;
        // A small one to this room, a big one to every room.
        const Bytes line = loudspeakerLine(kind, player, unitsFrom(body, 10));
        if (kind == 22) return toRooms(3, 1305, line);
        _games[size_t(index)]->sendToAll(3, 1305, line);
    }));
    server.on(1, 210, Behaviour().reply(1, 210));
    // The player's hall line goes out to the room; a whisper is answered.
    server.on(3, 221, Behaviour().then([player](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() < 13) return;
        session.reply(3, 221, hallLine(player, unitsFrom(body, 11), roomU32At(body, 3)));
    }));
    // A title worn while the room is shown is worn here as the plaza wears
    // it: the one record changes and the room hears {user, titles, worn}.
    server.on(3, 105, Behaviour().then([own, player](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& body = message.payload;
        if (body.size() != 5 || roomU32At(body, 0) != player) return;
        const uint8_t title = body[4];
        own->change([title](WorldPeople::Person& figures) { figures.wornTitle = title; });
        Bytes update;
        putU32(update, player);
        putU32(update, own->get().counters[WorldPeople::kTitles]);
        update.push_back(title);
        session.reply(3, 105, update);
    }));
    server.on(3, 223, Behaviour().then([player](ServerSession& session, const ReceivedMessage& message) {
        const uint32_t receiver = roomU32At(message.payload, 6);
        for (const Person& person : kPeople)
            if (person.id == receiver) session.reply(3, 223, whisperLine(receiver, player, u"好呀，等我这盘下完。"));
    }));
    // At his table: his lines come back to it, and the voice seats he takes
    // and leaves are the table's.
    TableTalkBehaviours::echoChat(server, player);
    TableTalkBehaviours::serveVoiceSeats(server);
    WorldOpponent::Options opponent = _options.opponent;
    for (const WorldTables::Busy& busy : WorldTables::kBusy) opponent.takenTables.push_back(busy.table);
    // The faced members' tables, and the one alone's of an odd crowd.
    for (uint16_t table = 0; table < (faced + 1) / 2; ++table) opponent.takenTables.push_back(table);
    if (crowd % 2 == 1) opponent.takenTables.push_back(crowdTable(crowd - 1u));
    opponent.player = _player;
    // Details of the room's people; a pairing room lists the player's game
    // while it runs.
    opponent.roomRecord = [this](uint32_t userId) { return detailsOf(*_others, userId, lifeStepsDone()); };
    if (pairing)
        opponent.onGameState = [own](ServerSession& session, const WorldOpponent::GameView& game) {
            if (!game.running) return session.reply(10, 4, Bytes{uint8_t(game.table), uint8_t(game.table >> 8)});
            WorldPeople::Person him = WorldPeople::person(WorldOpponent::opponentId(game.table));
            him.name = WorldOpponent::opponentName(game.table);
            him.dan = WorldOpponent::kOpponentDan;
            const WorldPeople::Person player = own->get();
            session.reply(10, 1,
                          game.clientChair == 0 ? recommended(game.table, player, him)
                                                : recommended(game.table, him, player));
        };
    opponent.watchable = WorldTables::watchable;
    const uint32_t mainMillis = opponent.mainMillis;
    const uint32_t stepMillis = lifeStepMillis();
    opponent.showWatched = [this, mainMillis, stepMillis](ServerSession& session, uint16_t table, bool movesOnly) {
        WorldTables::show(session, table, lifeStepsDone(), mainMillis, stepMillis, movesOnly);
    };
    // A finished game goes into the player's online records.
    opponent.onGameEnd = [this, index](const WorldOpponent::GameView& game) {
        playerFinished(index);
        // Under the name he has now: a renamed player's games since.
        const std::u16string nickname = _player->get().name;
        PlayedGame played;
        const bool playerBlack = game.blackChair == game.clientChair;
        played.black = playerBlack ? nickname : WorldOpponent::opponentName(game.table);
        played.white = playerBlack ? WorldOpponent::opponentName(game.table) : nickname;
        played.result = game.winner > 1 ? u"和棋" : uint16_t(game.winner) == game.blackChair ? u"黑胜" : u"白胜";
        played.moves = WorldOpponent::recordMoves(game);
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &parts);
        for (const char* c = date; *c; ++c) played.date.push_back(char16_t(*c));
        std::lock_guard<std::mutex> lock(_recordsMutex);
        played.id = uint32_t(1000 + _played.size());
        _played.push_back(played);
    };
    _opponents[size_t(index)] = WorldOpponent::serve(server, player, opponent);
}

void World::live()
{
    using Clock = std::chrono::steady_clock;
    const bool living = _options.lifeEvery.count() > 0;
    Clock::time_point nextStep = Clock::now() + _options.lifeEvery;
    std::unique_lock<std::mutex> lock(_lifeMutex);
    while (!_lifeStopping) {
        // Until the next step or a long line due before it.
        bool waking = living;
        Clock::time_point wake = nextStep;
        for (const auto& due : _longLinesDue)
            if (!waking || due.first < wake) waking = true, wake = due.first;
        if (waking)
            _lifeWake.wait_until(lock, wake);
        else
            _lifeWake.wait(lock);
        if (_lifeStopping) break;
        const Clock::time_point now = Clock::now();
        std::vector<int> rooms;
        for (auto due = _longLinesDue.begin(); due != _longLinesDue.end();)
            if (due->first <= now)
                rooms.push_back(due->second), due = _longLinesDue.erase(due);
            else
                ++due;
        const bool stepDue = living && now >= nextStep;
        lock.unlock();
        for (int room : rooms) sayLongLine(room);
        if (stepDue) {
            liveOnce();
            nextStep = Clock::now() + _options.lifeEvery;
        }
        lock.lock();
    }
}

std::u16string World::longLineText(size_t units, LongLineKind kind)
{
    std::u16string text;
    text.reserve(units + 8);
    switch (kind) {
    case LongLineKind::ideo: text.assign(units, u'。'); break;
    case LongLineKind::mixed: {
        static const char16_t* const kWords[] = {u"五子棋", u"gomoku", u"黑先",  u"opening", u"连五",
                                                 u"five",   u"禁手",   u"renju", u"好棋！",  u"nice move,"};
        for (size_t word = 0; text.size() < units; ++word) {
            if (!text.empty()) text += u' ';
            text += kWords[word % std::size(kWords)];
        }
        break;
    }
    case LongLineKind::emoticon: {
        constexpr int kEmoticons = 80;
        for (int id = 0; text.size() < units; id = (id + 1) % kEmoticons) {
            text += u"#e";
            text += char16_t(u'0' + id / 10);
            text += char16_t(u'0' + id % 10);
        }
        break;
    }
    }
    text.resize(units);
    return text;
}

void World::sayLongLine(int index)
{
    const std::u16string text = longLineText(_options.longLine, _options.longLineKind);
    if (_options.onChatLine) _options.onChatLine("long", text.size());
    _games[size_t(index)]->sendToAll(3, 221, hallLine(kLongLineSender, text));
}

void World::liveOnce()
{
    size_t step = 0;
    {
        std::lock_guard<std::mutex> lock(_lifeMutex);
        step = _lifeStep++ % 8;
    }
    auto toRoom = [this](uint16_t main, uint16_t sub, const Bytes& body) {
        for (auto& game : _games) game->sendToAll(main, sub, body);
    };
    auto sayHall = [&](uint32_t sender, const std::u16string& text) {
        if (_options.onChatLine) _options.onChatLine("hall", text.size());
        toRoom(3, 221, hallLine(sender, text));
    };
    auto whisper = [&](uint32_t sender, const std::u16string& text) {
        if (_options.onChatLine) _options.onChatLine("whisper", text.size());
        toRoom(3, 223, whisperLine(sender, _options.playerId, text));
    };
    // The game at table 13 goes on, ends and starts again; the pairing
    // rooms' lists drop it and take it up again.
    const size_t done = lifeStepsDone();
    for (const WorldTables::Message& message : WorldTables::life(done, _options.opponent.mainMillis, lifeStepMillis()))
        toRoom(message.main, message.sub, message.body);
    const bool running = WorldTables::liveRunning(done);
    if (running != WorldTables::liveRunning(done - 1))
        for (int i = 0; i < kGameServers; ++i) {
            if (roomKind(i) != 2) continue;
            if (running)
                _games[size_t(i)]->sendToAll(10, 1, liveRecommended());
            else
                _games[size_t(i)]->sendToAll(10, 4, Bytes{uint8_t(WorldTables::kLiveTable), 0});
        }
    switch (step) {
    case 0: sayHall(2101, u"有人下一盘吗？"); break;
    case 1: toRoom(3, 101, userRecord(*_others, kPasserBy, u"路过的棋手", 2, kNone, kNone, 1)); break;
    case 2: whisper(2101, u"你好，一起下棋吗？"); break;
    case 3: sayHall(2102, u"观棋不语真君子"); break;
    case 4:
        // The rooms' notice in the hall and on the banner, and the wealth
        // rooms' opening on the plaza's banner.
        noticeDue(LifeNotice::room);
        noticeDue(LifeNotice::wealthOpening);
        break;
    case 5: toRoom(3, 104, userStatus(kPasserBy, kNone, kNone, 0)); break; // he leaves
    case 6:
        // A free-text notice on the plaza's banner, and a big loudspeaker.
        noticeDue(LifeNotice::welcome);
        noticeDue(LifeNotice::loudspeaker);
        break;
    case 7: sayHall(2201, u"刚才那盘真险！"); break;
    }
    announceNextNotice();
}

void World::toRooms(uint16_t main, uint16_t sub, const Bytes& body)
{
    const uint32_t sender = main == 3 && sub == 1305 ? roomU32At(body, 2) : 0;
    const std::u16string senderName = sender == 0 ? u""
        : sender == _options.playerId             ? _player->get().name
                                                  : _others->get(sender).name;
    if (const size_t units = bannerUnits(main, sub, body, senderName)) bannerTakes(units, 1);
    for (auto& game : _games)
        if (game) game->sendToAll(main, sub, body);
}

void World::bannerTakes(size_t units, int passes)
{
    std::lock_guard<std::mutex> lock(_bannerMutex);
    _bannerFree = std::max(_bannerFree, worldNow()) + bannerTime(units, passes);
}

void World::noticeDue(LifeNotice notice)
{
    std::lock_guard<std::mutex> lock(_bannerMutex);
    // One of each waits: the banner shows less than the life has to say.
    if (std::find(_noticesDue.begin(), _noticesDue.end(), notice) == _noticesDue.end()) _noticesDue.push_back(notice);
}

// The next notice due, once the banner has scrolled what it was given.
void World::announceNextNotice()
{
    LifeNotice notice;
    {
        std::lock_guard<std::mutex> lock(_bannerMutex);
        if (_noticesDue.empty() || worldNow() < _bannerFree) return;
        notice = _noticesDue.front();
        _noticesDue.erase(_noticesDue.begin());
    }
    // The plaza's notices pass twice.
    constexpr int kPlazaPasses = 2;
    switch (notice) {
    case LifeNotice::room: toRooms(1000, 1, PairingBehaviours::systemMessage(0x0001, kNone, kRoomNotice)); break;
    case LifeNotice::wealthOpening:
        // In their hours only.
        if (timeOfDay() < 10 * 3600 || timeOfDay() >= 23 * 3600 + 1800) return announceNextNotice();
        bannerTakes(std::u16string(kWealthOpening).size(), kPlazaPasses);
        _plaza->sendToAll(2, 11, Bytes{3, 0, 0});
        break;
    case LifeNotice::welcome:
        bannerTakes(std::u16string(kWelcome).size(), kPlazaPasses);
        _plaza->sendToAll(2, 10, PlazaBehaviours::notice(kWelcome));
        break;
    case LifeNotice::loudspeaker: toRooms(3, 1305, loudspeakerLine(22, kLoudspeakerSender, kLoudspeakerLine)); break;
    }
}

std::chrono::steady_clock::time_point World::worldNow() const
{
    return _options.opponent.clock ? _options.opponent.clock() : std::chrono::steady_clock::now();
}

uint32_t World::lifeStepMillis() const
{
    return _options.lifeEvery.count() > 0 ? uint32_t(_options.lifeEvery.count()) : 6000u;
}

size_t World::lifeStepsDone() const
{
    std::lock_guard<std::mutex> lock(_lifeMutex);
    return _lifeStep;
}
