#include "tests/server/World.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace worldservers {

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
    Ports ports;
    ports.login = options.portBase;
    ports.plaza = offsetPort(options.portBase, 100);
    for (int i = 0; i < kGameServers; ++i) ports.games[size_t(i)] = offsetPort(options.portBase, 46 + i);
    ports.chat = offsetPort(options.portBase, 200);
    open(ports);
}

void World::open(const Ports& ports)
{
    _login = start(ports.login, _options);
    _plaza = start(ports.plaza, _options);
    for (int i = 0; i < kGameServers; ++i) _games[size_t(i)] = start(ports.games[size_t(i)], _options);
    _chat = start(ports.chat, _options);
    if (!isRunning()) return;
    _ports.login = _login->port();
    _ports.plaza = _plaza->port();
    for (int i = 0; i < kGameServers; ++i) _ports.games[size_t(i)] = _games[size_t(i)]->port();
    _ports.chat = _chat->port();
    serveLogin();
    servePlaza();
    for (int i = 0; i < kGameServers; ++i) serveRoom(i);
    if (_options.lifeEvery.count() > 0) {
        _lifeStopping = false;
        _life = std::thread([this] { live(); });
    }
}

World::~World()
{
    stop();
}

bool World::isRunning() const
{
    bool running = _login && _login->isRunning() && _plaza && _plaza->isRunning() && _chat && _chat->isRunning();
    for (const auto& game : _games) running = running && game && game->isRunning();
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
    for (auto& game : _games)
        if (game) game->stop();
    if (_chat) _chat->stop();
    if (_plaza) _plaza->stop();
    if (_login) _login->stop();
}

void World::goDown()
{
    stop();
    // A stopped server still listens; gone, its port refuses.
    for (auto& game : _games) game.reset();
    _chat.reset();
    _plaza.reset();
    _login.reset();
}

bool World::comeBack()
{
    open(_ports);
    return isRunning();
}

std::vector<World::PlayedGame> World::playedGames() const
{
    std::lock_guard<std::mutex> lock(_recordsMutex);
    return _played;
}

uint16_t World::loginPort() const
{
    return _ports.login;
}
uint16_t World::plazaPort() const
{
    return _ports.plaza;
}
uint16_t World::gamePort(int index) const
{
    return _ports.games[size_t(index)];
}
uint16_t World::chatPort() const
{
    return _ports.chat;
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
