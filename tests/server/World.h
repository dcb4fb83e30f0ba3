#pragma once
// A whole loopback world for people and tests: the login server, the plaza
// server, the five game servers of the login's list and the society chat,
// all on 127.0.0.1. It stands in for the real servers: the data is made up
// and only one player is expected at a time.
//
//   World::Options options;          // portBase 0: every server on a free port
//   World world(options);
//   world.loginPort(); world.plazaPort(); world.gamePort(2);

#include "net/PacketHeader.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/WorldOpponent.h"
#include "tests/server/WorldPeople.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestServer;

class World {
public:
    // What a long hall line is made of: "。" repeated, Chinese and Latin
    // words with spaces, or the emoticon table's codes ("#e00" .. "#e79").
    enum class LongLineKind { ideo, mixed, emoticon };
    // The most units a hall line (3/221) carries: its 15-byte head and the
    // units with their NUL fill the largest body.
    static constexpr uint16_t kLongestHallLine = uint16_t((kMaxPayloadSize - 15) / 2 - 1);

    struct Options {
        // 0: each server on a port the system chooses. Otherwise the client's
        // ports relative to 10155: login at the base, plaza +100, game
        // servers +46..+50, society chat +200.
        uint16_t portBase = 0;
        std::chrono::seconds lifetime{300};
        bool record = true; // false for long runs: messages only reach the observer
        uint32_t playerId = 1001;
        std::u16string nickname = u"新手";
        // The player's member level; 0 starts him without membership.
        uint8_t memberLevel = 2;
        WorldOpponent::Options opponent;
        // How often the rooms' people talk, come and go; 0: never (tests
        // that read a transcript whole).
        std::chrono::milliseconds lifeEvery{6000};
        // The servers' time of day when the world starts (seconds after
        // midnight); it runs on from there. The wealth rooms and the arena
        // open from 10:00 to 23:30 by it, so 14:00 finds them open.
        std::chrono::seconds timeOfDay{14 * 3600};
        // Users seated in 自由二区 besides its people, 0 to 30,000. With any,
        // that room has 65,535 tables, the crowd two to a table at the last
        // ones, and sends every table's state 3,840 to a message, as a
        // populous server may: the room entry at its heaviest.
        uint16_t crowd = 0;
        // Users with an uploaded face (version `faceVersion`, members of
        // level 2), ids 4001 on, seated in 自由二区 two to a table from its
        // first table, 0 to 24: the rows the room shows first draw their
        // faces from the face folder, or the plaza sends them (a plain
        // green picture). Their tables are taken, not to be played at.
        uint16_t faces = 0;
        uint32_t faceVersion = 1;
        // A hall line of this many units (0 to kLongestHallLine, 0: none)
        // that someone says in a free room `longLineAfter` after each entry
        // of the player, the room's chatter going on after it: the chat's
        // heaviest line.
        uint16_t longLine = 0;
        LongLineKind longLineKind = LongLineKind::ideo;
        std::chrono::milliseconds longLineAfter{8000};
        // Told of each line the room's people say to the player (the
        // life's hall lines and whisper, the long line) as it goes out, on
        // the thread that sends it: who measures the client lines them up.
        std::function<void(const char* kind, size_t units)> onChatLine;
    };
    // The arena's season when the world starts: three and a half days, so the
    // panel, which rounds down, says three days for the first half day.
    static constexpr int32_t kSeasonSeconds = 3 * 86400 + 12 * 3600;

    static constexpr uint16_t kClientLoginPort = 10155;
    static constexpr int kGameServers = 5;
    // The free-room game server among the five (自由对弈), and the first
    // wealth room, where the server pairs the players.
    static constexpr int kFreeRoom = 2;
    static constexpr int kPairingRoom = 0;
    // 自由二区, crowded when the options say so.
    static constexpr int kCrowdRoom = 3;
    static constexpr uint16_t kCrowdTables = 65535;
    static constexpr uint16_t kMostCrowd = 30000;
    static constexpr uint32_t kFirstFacedId = 4001;
    static constexpr uint16_t kMostFaced = 24;
    // The kind of a game server, as the login's list and its room say:
    // 2 wealth room, 3 free room, 5 professional room.
    static uint16_t roomKind(int index);

    explicit World(const Options& options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool isRunning() const;
    void stop();
    // An outage: every server ends and its port refuses connections until
    // comeBack starts them again on the same ports, served afresh. False
    // when a port could not be taken again.
    void goDown();
    bool comeBack();

    TestServer& login() { return *_login; }
    TestServer& plaza() { return *_plaza; }
    TestServer& game(int index) { return *_games[size_t(index)]; }
    TestServer& chat() { return *_chat; }
    uint16_t loginPort() const;
    uint16_t plazaPort() const;
    uint16_t gamePort(int index) const;
    uint16_t chatPort() const;
    const std::shared_ptr<WorldOpponent::Games>& games(int index) const { return _opponents[size_t(index)]; }
    // The rooms' next event, as the life thread sends it to every game
    // server's connections: hall lines, a whisper to the player, someone
    // coming or going, a game at a table ending and a new one starting.
    void liveOnce();

    // The games played against the computer, in the player's online records.
    struct PlayedGame {
        uint32_t id = 0;
        std::u16string black, white, date, result, moves;
    };
    std::vector<PlayedGame> playedGames() const;
    // The long line's text: `units` units of that kind, cut where they end.
    static std::u16string longLineText(size_t units, LongLineKind kind);
    // The life steps taken so far.
    size_t lifeStepsDone() const;
    // The time between life steps, what the moves one step brings took (a
    // world that does not live on takes the default's).
    uint32_t lifeStepMillis() const;
    // The player's figures as every server answers them now.
    WorldPeople::Person player() const { return _player->get(); }
    // The servers' seconds of the day now.
    int32_t timeOfDay() const;
    // The online presents of a room visit: seconds each waits, one after the
    // other from the room logon, and their silver before the player's bonus.
    static constexpr uint16_t kPresentWaits[4] = {600, 1200, 2400, 3600};
    static constexpr uint32_t kPresentSilver[4] = {100, 100, 200, 300};

private:
    struct Ports {
        uint16_t login = 0, plaza = 0, chat = 0;
        std::array<uint16_t, kGameServers> games{};
    };
    void open(const Ports& ports);
    void serveLogin();
    void servePlaza();
    void serveRoom(int index);
    // The plaza's arena state: the season and the servers' time of day.
    void serveClock();
    void live();
    // Someone in room `index` says the long line.
    void sayLongLine(int index);
    // A message to every game server's connections; what it puts on the
    // banner takes the banner's time.
    void toRooms(uint16_t main, uint16_t sub, const Bytes& body);
    // The banner over the client's screen shows one notice at a time: what
    // the world puts on it holds it until it has scrolled by (on the tables'
    // clock), and the life's notices wait their turn on the servers until
    // then, so each shows as it comes.
    enum class LifeNotice { room, wealthOpening, welcome, loudspeaker };
    void bannerTakes(size_t units, int passes);
    void noticeDue(LifeNotice notice);
    void announceNextNotice();
    // The tables' clock the world keeps (the opponent's, which tests move).
    std::chrono::steady_clock::time_point worldNow() const;
    // A game against the computer ended in room `index` and the player's
    // record counted it: the room hears his new score.
    void playerFinished(int index);

    Options _options;
    std::shared_ptr<WorldPeople::PlayerRecord> _player;
    std::shared_ptr<WorldPeople::OthersRecord> _others = std::make_shared<WorldPeople::OthersRecord>();
    std::unique_ptr<TestServer> _login;
    std::unique_ptr<TestServer> _plaza;
    std::array<std::unique_ptr<TestServer>, kGameServers> _games;
    std::array<std::shared_ptr<WorldOpponent::Games>, kGameServers> _opponents;
    std::unique_ptr<TestServer> _chat;
    // One of an item taken from the player's bag, which the plaza keeps;
    // false when he has none.
    std::function<bool(uint16_t item)> _useFromBag;
    Ports _ports; // as first taken
    // The ports held while the world is down, so that it comes back on them.
    std::vector<std::unique_ptr<ClosedPort>> _held;
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();

    mutable std::mutex _recordsMutex;
    std::vector<PlayedGame> _played;

    std::mutex _bannerMutex;
    std::chrono::steady_clock::time_point _bannerFree{};
    std::vector<LifeNotice> _noticesDue;

    mutable std::mutex _lifeMutex;
    std::condition_variable _lifeWake;
    bool _lifeStopping = false;
    size_t _lifeStep = 0;
    // The long lines the life thread says when due, and their rooms.
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> _longLinesDue;
    std::thread _life;
};
