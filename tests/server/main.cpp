// The loopback test server as a program: loads scripted behaviours from a
// file, listens on 127.0.0.1 and prints every message it receives, so that a
// person can start the client against it. Stops by itself after its lifetime.
//
//   qp_test_server script.txt

#include "tests/server/ServerScript.h"
#include "tests/server/TestServer.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <script>\n", argv[0]);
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
    while (server.isRunning() && !stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
