/*
 * Starts a set of loopback servers (login, plaza, one per game room and chat) and installs their
 * scripted behaviours around one shared player record. With a nonzero port base each server takes
 * a fixed offset from it; with base 0 each takes any free port, and the real ports are read back
 * once all are running. goDown stops and destroys every server and puts a ClosedPort on each of
 * its ports, and comeBack clears those and reopens the servers on the same ports.
 */
#include "tests/server/World.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/RankingBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

#include <algorithm>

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
    // Zero stays zero, so "any free port" carries over to every server; otherwise base 40000 with
    // offset 46 gives 40046.
    return base == 0 ? 0 : uint16_t(base + offset);
}

// The player as the options start him: a member at their level, or none.
WorldPeople::Person startingPlayer(const World::Options& options)
{
    WorldPeople::Person player = WorldPeople::newPlayer(options.playerId, options.nickname);
    player.memberLevel = options.memberLevel;
    // Level 0 means no membership, so the member days are cleared as well.
    if (options.memberLevel == 0) player.memberDays = 0;
    return player;
}

} // namespace worldservers

using namespace worldservers;

World::World(const Options& options)
    : _options(options), _player(std::make_shared<WorldPeople::PlayerRecord>(startingPlayer(options)))
{
    Ports ports;
    ports.login = options.portBase;
    ports.plaza = offsetPort(options.portBase, 100);
    // Game rooms take offsets 46, 47 and onward, one per room, between login at 0 and plaza at
    // 100.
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
    // If any server failed to start, _ports keeps its earlier values and no behaviours or life
    // thread are set up; isRunning reports the failure.
    if (!isRunning()) return;
    _ports.login = _login->port();
    _ports.plaza = _plaza->port();
    for (int i = 0; i < kGameServers; ++i) _ports.games[size_t(i)] = _games[size_t(i)]->port();
    _ports.chat = _chat->port();
    serveLogin();
    servePlaza();
    serveClock(); // over the rankings' fixed arena state
    for (int i = 0; i < kGameServers; ++i) serveRoom(i);
    // The life thread runs only when periodic life events or long lines are asked for; its stop
    // flag and due list are reset on each open, comeBack included.
    if (_options.lifeEvery.count() > 0 || _options.longLine > 0) {
        _lifeStopping = false;
        _longLinesDue.clear();
        _life = std::thread([this] { live(); });
    }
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
    bool running = _login && _login->isRunning() && _plaza && _plaza->isRunning() && _chat && _chat->isRunning();
    for (const auto& game : _games) running = running && game && game->isRunning();
    return running;
}

void World::stop()
{
    {
        // Set under _lifeMutex before _lifeWake is notified, so a waiter that checks the flag
        // under that lock cannot miss the wake.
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
    // Refusing meanwhile, as a port nothing listens on does.
    _held.clear();
    for (uint16_t port : {_ports.login, _ports.plaza, _ports.chat}) _held.push_back(std::make_unique<ClosedPort>(port));
    for (uint16_t port : _ports.games) _held.push_back(std::make_unique<ClosedPort>(port));
}

bool World::comeBack()
{
    _held.clear();
    open(_ports);
    return isRunning();
}

std::vector<World::PlayedGame> World::playedGames() const
{
    std::lock_guard<std::mutex> lock(_recordsMutex);
    return _played;
}

void World::playerFinished(int index)
{
    // Sends the player's current score as 3/103 to every connection in that room whose client has
    // spoken.
    _games[size_t(index)]->sendToAll(3, 103, WorldPeople::roomScore(_player->get()));
}

int32_t World::timeOfDay() const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - _started);
    // The configured start time plus the seconds elapsed, wrapped to one day: starting at 86000 s,
    // 500 s later gives 100.
    return int32_t((_options.timeOfDay + elapsed).count() % 86400);
}

void World::serveClock()
{
    // No arena server is listed: in its hours the arena says open, and
    // entering it finds none.
    _plaza->on(11, 100, Behaviour().then([this](ServerSession& session, const ReceivedMessage&) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - _started);
        // The season counts down from kSeasonSeconds since the world started and stays at 0 once
        // it is over.
        const int32_t seasonLeft = std::max<int32_t>(0, kSeasonSeconds - int32_t(elapsed.count()));
        session.reply(11, 100, RankingBehaviours::arenaState(seasonLeft, timeOfDay()));
    }));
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
    // Every logon and registration succeeds as the player, with his figures of now.
    auto player = _player;
    // One behaviour answers both 1/2 and 1/3; it holds the shared record, so each logon reports
    // the player's figures at that moment.
    const Behaviour logon = Behaviour().then([player](ServerSession& session, const ReceivedMessage&) {
        session.reply(1, 100, WorldPeople::logonRecord(player->get(), u"newcomer"));
        session.reply(1, 102, LoginBehaviours::logonFinished());
    });
    _login->on(1, 2, logon);
    _login->on(1, 3, logon);
    std::vector<Bytes> servers;
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (int i = 0; i < kGameServers; ++i) {
        const GameServerEntry& entry = kServerList[i];
        // gamePort(i) is the port the room actually listens on, so the list stays right when the
        // servers took any free port.
        servers.push_back(LoginBehaviours::gameServer(entry.id, gamePort(i), u"127.0.0.1", entry.name, entry.kind,
                                                      uint16_t(i + 1), entry.online));
        counts.push_back({entry.id, entry.online});
    }
    LoginBehaviours::serveServerList(*_login, servers, counts);
}
