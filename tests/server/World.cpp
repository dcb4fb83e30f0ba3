#include "tests/server/World.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace worldservers {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

struct GameServerEntry {
    uint16_t id;
    uint16_t kind; // the chooser's card: 2 wealth room, 3 free room, 5 professional room
    const char16_t* name;
    uint32_t online;
};
// No four-player server: its card lists none.
const GameServerEntry kServerList[World::kGameServers] = {
    {1, 2, u"财富一区", 18}, {2, 2, u"财富二区", 9},  {3, 3, u"自由对弈", 31},
    {4, 3, u"自由二区", 4},  {5, 5, u"职业一区", 12},
};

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

} // namespace worldservers

using namespace worldservers;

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
    if (options.lifeEvery.count() > 0) _life = std::thread([this] { live(); });
}

World::~World()
{
    stop();
}

uint16_t World::roomKind(int index)
{
    return kServerList[index].kind;
}

bool World::isRunning() const
{
    bool running = _login->isRunning() && _plaza->isRunning() && _chat->isRunning();
    for (const auto& game : _games) running = running && game->isRunning();
    return running;
}

void World::stop()
{
    {
        std::lock_guard<std::mutex> lock(_lifeMutex);
        _lifeStopping = true;
    }
    _lifeWake.notify_all();
    if (_life.joinable()) _life.join();
    for (auto& game : _games) game->stop();
    _chat->stop();
    _plaza->stop();
    _login->stop();
}

std::vector<World::PlayedGame> World::playedGames() const
{
    std::lock_guard<std::mutex> lock(_recordsMutex);
    return _played;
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
