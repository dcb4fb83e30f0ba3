#include "tests/server/World.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

struct GameServerEntry {
    uint16_t id;
    uint16_t kind; // the chooser's list: 2 beginners, 3 free, 4 matches, 5 watching
    const char16_t* name;
    uint32_t online;
};
const GameServerEntry kServerList[World::kGameServers] = {
    {1, 2, u"新手一区", 18}, {2, 2, u"新手二区", 9},  {3, 3, u"自由对弈", 31},
    {4, 4, u"比赛大厅", 4},  {5, 5, u"观战大厅", 12},
};
constexpr uint16_t kTables = 20;

std::unique_ptr<TestServer> start(uint16_t port, const World::Options& options)
{
    TestServer::Options serverOptions;
    serverOptions.port = port;
    serverOptions.lifetime = options.lifetime;
    serverOptions.record = options.record;
    return std::make_unique<TestServer>(serverOptions);
}

uint16_t offsetPort(uint16_t base, int offset)
{
    return base == 0 ? 0 : uint16_t(base + offset);
}

// 3/100: a user standing in the room (the 46-byte record, then the nickname item).
Bytes standingUser(uint32_t userId, const std::u16string& nickname, uint8_t dan)
{
    Bytes bytes;
    putU32(bytes, userId);
    putU16(bytes, 1); // face
    putU32(bytes, 0);
    for (int i = 0; i < 5; ++i) bytes.push_back(0);
    putU32(bytes, 0);
    bytes.push_back(dan);
    putU32(bytes, 0);
    bytes.push_back(0);
    bytes.push_back(0);
    for (int i = 0; i < 7; ++i) putU16(bytes, 0xFFFF); // table, chair, five watched tables
    bytes.push_back(1);
    bytes.push_back(0);
    putU32(bytes, 0);
    putU16(bytes, uint16_t((nickname.size() + 1) * 2));
    putU16(bytes, 10);
    for (char16_t unit : nickname) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
    return bytes;
}

} // namespace

World::World(const Options& options) : _options(options)
{
    _login = start(options.portBase, options);
    _plaza = start(offsetPort(options.portBase, 100), options);
    for (int i = 0; i < kGameServers; ++i) _games[size_t(i)] = start(offsetPort(options.portBase, 46 + i), options);
    _chat = start(offsetPort(options.portBase, 200), options);
    if (!isRunning()) return;
    serveLogin();
    servePlaza();
    for (int i = 0; i < kGameServers; ++i) serveRoom(i);
}

World::~World()
{
    stop();
}

bool World::isRunning() const
{
    bool running = _login->isRunning() && _plaza->isRunning() && _chat->isRunning();
    for (const auto& game : _games) running = running && game->isRunning();
    return running;
}

void World::stop()
{
    for (auto& game : _games) game->stop();
    _chat->stop();
    _plaza->stop();
    _login->stop();
}

uint16_t World::loginPort() const
{
    return _login->port();
}
uint16_t World::plazaPort() const
{
    return _plaza->port();
}
uint16_t World::gamePort(int index) const
{
    return _games[size_t(index)]->port();
}
uint16_t World::chatPort() const
{
    return _chat->port();
}

void World::serveLogin()
{
    LoginBehaviours::acceptVersion(*_login);
    LoginBehaviours::LogonSuccessFields own;
    own.userId = _options.playerId;
    own.faceId = 1;
    own.account = u"newcomer";
    own.nickname = _options.nickname;
    own.gender = 1;
    own.dan = 3;
    own.societyId = 4242;
    own.societyName = u"黑白社";
    own.societyRole = 1;
    // trophies, arena, experience, reputation, charm, wealth, wins, losses,
    // draws, guess wins, guess losses, income, gold, silver, kept, titles
    const uint32_t counters[16] = {12, 340, 1250, 80, 66, 2500, 42, 17, 3, 5, 2, 900, 500, 20000, 0, 0x7};
    std::copy(std::begin(counters), std::end(counters), own.counters);
    own.wornTitle = 1;
    LoginBehaviours::acceptLogon(*_login, LoginBehaviours::logonSuccess(own));
    std::vector<Bytes> servers;
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (int i = 0; i < kGameServers; ++i) {
        const GameServerEntry& entry = kServerList[i];
        servers.push_back(LoginBehaviours::gameServer(entry.id, gamePort(i), u"127.0.0.1", entry.name, entry.kind,
                                                      uint16_t(i + 1), entry.online));
        counts.push_back({entry.id, entry.online});
    }
    LoginBehaviours::serveServerList(*_login, servers, counts);
}

void World::serveRoom(int index)
{
    TestServer& server = *_games[size_t(index)];
    const uint16_t kind = kServerList[index].kind;
    Bytes accepted(8, 0);
    Bytes config;
    putU16(config, kTables);
    putU16(config, 2);
    putU16(config, kind);
    putU32(config, 0);
    server.on(1, 1, Behaviour().reply(1, 100, accepted).reply(2, 101, config).reply(1, 102));
    server.on(1, 210, Behaviour().reply(1, 210));
    // The user list: the player and a few others standing in the room.
    const uint32_t player = _options.playerId;
    const std::u16string nickname = _options.nickname;
    server.on(3, 120, Behaviour().then([player, nickname](ServerSession& session, const ReceivedMessage&) {
        session.reply(3, 100, standingUser(player, nickname, 3));
        session.reply(3, 100, standingUser(2101, u"棋友小李", 4));
        session.reply(3, 100, standingUser(2102, u"观棋不语", 2));
    }));
    _opponents[size_t(index)] = WorldOpponent::serve(server, player, _options.opponent);
}
