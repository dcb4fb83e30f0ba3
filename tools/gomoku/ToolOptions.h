// Command line of qp_gomoku.
#pragma once

#include <cstdint>
#include <string>

struct ToolOptions {
    enum class Command { kSelfPlay, kAnswer, kHelp };
    enum class Engine { kNone, kGomoku, kRenju };

    Command command = Command::kHelp;
    Engine engine = Engine::kNone;
    int depth = 6; // gomoku: fixed search depth
    int budgetMs = 1000; // renju: time per move
    int64_t nodes = 0; // both: engine moves per move instead of the clock (0: none)
    int games = 1;
    uint32_t seed = 1;
    int rule = 0; // 0: the engine's own rule

    // False with a message for anything it cannot use.
    static bool parse(int argc, char** argv, ToolOptions& options, std::string& error);
    static const char* usage();
};
