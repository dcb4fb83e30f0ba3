// The loopback test server as a program: loads scripted behaviours from a
// file, listens on 127.0.0.1 and prints every message it receives, so that a
// person can start the client against it. Stops by itself after its lifetime.
// With --world it runs the whole loopback world instead (tests/server/World.h)
// until it is stopped.
//
//   qp_test_server script.txt
//   qp_test_server --world [--port-base N] [--level 0-4] [--think 0-60000] [--name NICK] [--hours H] [--time HH:MM]
//                          [--crowd 0-30000] [--faces 0-24] [--long-line 0-32631] [--long-line-kind ideo|mixed|emoticon]
//
// With a long line, each line the room's people say to the player is printed
// as it goes out, with the monotonic clock's seconds ("chat hall 7 at
// 1234.567890"): a sampler of the client's main thread on the same machine
// lines its stretches up with them.

#include "tests/server/ServerScript.h"
#include "tests/server/TestServer.h"
#include "tests/server/World.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

// Set from the signal handler and polled by both run loops. A volatile sig_atomic_t is the type a
// handler may portably write, so the handler does nothing but set it.
volatile std::sig_atomic_t stopRequested = 0;

// Installed for SIGINT and SIGTERM in both modes. The loops notice the flag within one 100 ms
// sleep.
void requestStop(int)
{
    stopRequested = 1;
}

// UTF-8 to UTF-16 for the nickname given on the command line.
std::u16string fromUtf8(const std::string& text)
{
    std::u16string units;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the sequence length: below 0x80 is one byte, 110xxxxx two, 1110xxxx
        // three and 11110xxx four. Any other lead, or a sequence running past the end, empties the
        // whole result, and runWorld treats that as a bad name.
        const size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return {};
        // The lead keeps only its payload bits: for three bytes the mask is 0x3F >> 2 = 0x0F, and
        // for four it is 0x3F >> 3 = 0x07. Each following byte then adds its low six bits.
        uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // Beyond the basic plane a code becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(char16_t(0xD800 + (code >> 10)));
            units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(char16_t(code));
        }
        i += length;
    }
    return units;
}

bool numberArgument(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // Only a whole decimal number inside the range passes. "" fails because end stays at text, and
    // "12x" fails because end stops on the x. value is written even when the result is false.
    return end != text && *end == 0 && value >= low && value <= high;
}

// "HH:MM", 00:00 to 23:59, as seconds after midnight.
bool timeArgument(const char* text, long& seconds)
{
    int hours = 0, minutes = 0, read = 0;
    // Both fields must be read, nothing may follow, and the text must be exactly five characters.
    // So "7:30" is refused, while "07:30" gives 7 * 3600 + 30 * 60 = 27000 seconds.
    if (std::sscanf(text, "%2d:%2d%n", &hours, &minutes, &read) != 2 || text[read] != 0 || std::strlen(text) != 5)
        return false;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
    seconds = hours * 3600L + minutes * 60L;
    return true;
}

// The numbers the world's options take, as their errors and the README name them.
struct NumberOption {
    const char* flag;
    long low, high;
    const char* what;
};
// runWorld looks entries up by flag; low and high bound the value and are printed with "what" when
// it is out of range. The port base stops 200 below the top, leaving that many ports above it.
const NumberOption kNumberOptions[] = {
    {"--port-base", 1024, 65535 - 200, "a login port"},
    {"--level", 0, 4, "the opponent's strength"},
    {"--think", 0, 60000, "milliseconds"},
    {"--hours", 1, 240, "hours"},
    {"--crowd", 0, World::kMostCrowd, "users seated in the crowded room"},
    {"--faces", 0, World::kMostFaced, "users with uploaded faces seated in the crowded room"},
    {"--long-line", 0, World::kLongestHallLine, "units of the hall line said in a free room"},
};

// The long line's kind by its name, in the order of World::LongLineKind; -1 for none.
int longLineKind(const std::string& name)
{
    const char* const kKinds[] = {"ideo", "mixed", "emoticon"};
    for (int kind = 0; kind < 3; ++kind)
        if (name == kKinds[kind]) return kind;
    // An unknown name gives -1, which runWorld reports as a bad option.
    return -1;
}

const NumberOption* numberOption(const std::string& flag)
{
    for (const NumberOption& option : kNumberOptions)
        if (flag == option.flag) return &option;
    return nullptr;
}

// Starts from a 12-hour, unrecorded world at the client's login port with opponent level 1, then
// overrides these flag by flag. Any bad flag prints to stderr and returns 2 before a world is
// built.
int runWorld(int argc, char** argv)
{
    World::Options options;
    options.portBase = World::kClientLoginPort;
    options.lifetime = std::chrono::hours(12);
    options.record = false;
    options.opponent.level = 1;
    // Parsing starts at argv[2] because argv[1] is "--world". Every flag takes exactly one value,
    // so i steps over it, and a trailing flag without a value is an error.
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        long value = 0;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", flag.c_str());
            return 2;
        }
        const char* next = argv[++i];
        if (const NumberOption* number = numberOption(flag)) {
            if (!numberArgument(next, number->low, number->high, value)) {
                std::fprintf(stderr, "bad option %s %s: %s from %ld to %ld\n", flag.c_str(), next, number->what,
                             number->low, number->high);
                return 2;
            }
            // The range check has already passed, so each narrowing cast fits. The final else is
            // --hours, the only table flag not named here.
            if (flag == "--port-base")
                options.portBase = uint16_t(value);
            else if (flag == "--level")
                options.opponent.level = int(value);
            else if (flag == "--think")
                options.opponent.think = std::chrono::milliseconds(value);
            else if (flag == "--crowd")
                options.crowd = uint16_t(value);
            else if (flag == "--faces")
                options.faces = uint16_t(value);
            else if (flag == "--long-line")
                options.longLine = uint16_t(value);
            else
                options.lifetime = std::chrono::hours(value);
        } else if (flag == "--time" && timeArgument(next, value))
            options.timeOfDay = std::chrono::seconds(value);
        else if (flag == "--name" && !fromUtf8(next).empty() && fromUtf8(next).size() <= 10)
            options.nickname = fromUtf8(next);
        else if (flag == "--long-line-kind" && longLineKind(next) >= 0)
            options.longLineKind = World::LongLineKind(longLineKind(next));
        else {
            // Reached for an unknown flag, or for a --time, --name or --long-line-kind value that
            // fails its check. A name must decode to 1 to 10 UTF-16 units, so malformed UTF-8 also
            // lands here.
            std::fprintf(stderr, "bad option %s %s\n", flag.c_str(), next);
            return 2;
        }
    }
    // The hook is set only when a long line is asked for. It prints steady_clock seconds and
    // flushes each line, so a reader on a pipe sees it at once.
    if (options.longLine > 0)
        options.onChatLine = [](const char* kind, size_t units) {
            const double at =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            std::printf("chat %s %zu at %.6f\n", kind, units, at);
            std::fflush(stdout);
        };
    World world(options);
    // A world that cannot bind is not running straight after construction. Exit code 1 keeps this
    // apart from the argument errors' 2.
    if (!world.isRunning()) {
        std::fprintf(stderr, "cannot listen on %s:%u and the ports after it (is another world running?)\n",
                     TestServer::kHost, unsigned(options.portBase));
        return 1;
    }
    std::printf("world on %s: login %u, plaza %u, game servers %u-%u, society chat %u; opponent level %d\n",
                TestServer::kHost, unsigned(world.loginPort()), unsigned(world.plazaPort()),
                unsigned(world.gamePort(0)), unsigned(world.gamePort(World::kGameServers - 1)),
                unsigned(world.chatPort()), options.opponent.level);
    // Seconds after midnight: 37800 prints as 37800 / 3600 = 10 and 37800 / 60 % 60 = 30, that is
    // 10:30.
    const int32_t now = world.timeOfDay();
    std::printf("the servers' time of day: %02d:%02d (the wealth rooms and the arena open 10:00-23:30)\n",
                int(now / 3600), int(now / 60 % 60));
    std::printf("stop it with Ctrl+C\n");
    std::fflush(stdout);
    // The handlers go in only after the banner, so an interrupt during setup still ends the
    // process the default way.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    while (world.isRunning() && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached whether the world stopped on its own or a signal came; stop is called in both cases.
    world.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The --world check comes before the count test, so world mode takes any number of flags while
    // script mode needs exactly one argument.
    if (argc >= 2 && std::strcmp(argv[1], "--world") == 0) return runWorld(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <script> | --world [options]\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    ServerScript script;
    std::string error;
    if (!script.parse(file, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }

    TestServer::Options options;
    options.port = script.port();
    options.lifetime = script.lifetime();
    TestServer server(options);
    if (!server.isRunning()) {
        std::fprintf(stderr, "cannot listen on %s:%u\n", TestServer::kHost, unsigned(script.port()));
        return 1;
    }
    script.applyTo(server);
    const auto started = TestServer::Clock::now();
    // Each line shows seconds from this point, taken from the message's own receive stamp rather
    // than the time of printing.
    server.setObserver([started](const ReceivedMessage& message) {
        const double seconds = std::chrono::duration<double>(message.at - started).count();
        std::printf("%9.3f  #%d  %u/%u  %zu bytes  %s\n", seconds, message.session, unsigned(message.mainCommand),
                    unsigned(message.subCommand), message.payload.size(),
                    dumpHex(message.mainCommand, message.subCommand, message.payload, 32).c_str());
        std::fflush(stdout);
    });
    std::printf("listening on %s:%u with %zu behaviours (%zu steps), stopping after %lld s\n", TestServer::kHost,
                unsigned(server.port()), script.behaviourCount(), script.stepCount(),
                static_cast<long long>(script.lifetime().count()));
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Ends when the server stops after the script's lifetime or on SIGINT or SIGTERM. Polling
    // every 100 ms bounds how late a signal is acted on.
    while (server.isRunning() && !stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
