/*
 * Parses and validates the qp_gomoku command line into a ToolOptions. parse reads the command word
 * and then option-value pairs, converting each value with parseInteger or parseSeconds against
 * that option's range. Only after every option is read does it check how the options combine with
 * the engine and the command. Unset options keep the defaults of a fresh ToolOptions, except the
 * rule, where 0 means unset and is filled in from the engine.
 */
#include "tools/gomoku/ToolOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/rules/BoardDefs.h"

namespace {

// Accepts base-10 text only, with nothing after the digits. Empty text, overflow (errno set) and
// values outside [low, high] all fail and leave value untouched.
bool parseInteger(const char* text, long long low, long long high, long long& value)
{
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// Seconds become whole milliseconds by rounding; for example, 2.5 gives 2500 and 3600 gives
// 3600000. The range test is written as !(in range) so that NaN also fails.
bool parseSeconds(const char* text, int& budgetMs)
{
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(seconds >= 0.001 && seconds <= 3600.0)) return false;
    budgetMs = static_cast<int>(std::lround(seconds * 1000.0));
    return true;
}

} // namespace

const char* ToolOptions::usage()
{
    return "usage:\n"
           "  qp_gomoku selfplay --engine gomoku [--depth N] [--nodes M] [--games G] [--seed S]\n"
           "  qp_gomoku selfplay --engine renju [--seconds S|--nodes M] [--games G] [--seed S]\n"
           "  qp_gomoku answer --engine gomoku|renju [--depth N|--seconds S] [--nodes M] [--rule 6|7|31] < board.txt\n"
           "The board is 15 rows of 15 cells: x black, o white, . empty; the side to move\n"
           "follows from the counts. Moves print as (x, y): x the column from the left,\n"
           "y the row from the top, both 0..14. --depth 1..50 (default 6) is the gomoku\n"
           "engine's search depth, --seconds (default 1, fractions allowed) the renju\n"
           "engine's time per move; --nodes caps either engine at M engine moves per move\n"
           "instead of the clock (the same answers on any machine); self-play games open\n"
           "with three random stones from --seed. Exit status: 0 done, 1 the engine found\n"
           "no move, 2 bad input.\n";
}

bool ToolOptions::parse(int argc, char** argv, ToolOptions& options, std::string& error)
{
    // Resetting first keeps no option from an earlier call after a failed parse.
    options = ToolOptions();
    if (argc < 2) {
        error = "no command given";
        return false;
    }
    const std::string command = argv[1];
    // Help needs no engine and skips every other check.
    if (command == "--help" || command == "-h" || command == "help") {
        options.command = Command::kHelp;
        return true;
    }
    if (command == "selfplay") {
        options.command = Command::kSelfPlay;
    } else if (command == "answer") {
        options.command = Command::kAnswer;
    } else {
        error = "unknown command '" + command + "' (selfplay or answer)";
        return false;
    }
    bool depthGiven = false, secondsGiven = false, gamesGiven = false, seedGiven = false;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        // --help after the command also wins, provided no earlier option has already failed.
        if (name == "--help" || name == "-h") {
            options.command = Command::kHelp;
            return true;
        }
        // Every option takes a value, so unknown names and dangling options are both rejected
        // before any value is read.
        if (name != "--engine" && name != "--depth" && name != "--seconds" && name != "--games" && name != "--seed" &&
            name != "--rule" && name != "--nodes") {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        // A repeated option overwrites the earlier value.
        long long number = 0;
        if (name == "--engine") {
            if (std::strcmp(value, "gomoku") == 0) {
                options.engine = Engine::kGomoku;
            } else if (std::strcmp(value, "renju") == 0) {
                options.engine = Engine::kRenju;
            } else {
                error = "--engine takes gomoku or renju";
                return false;
            }
        } else if (name == "--depth") {
            if (!parseInteger(value, 1, 50, number)) {
                error = "--depth takes a whole number from 1 to 50";
                return false;
            }
            options.depth = static_cast<int>(number);
            depthGiven = true;
        } else if (name == "--seconds") {
            if (!parseSeconds(value, options.budgetMs)) {
                error = "--seconds takes a number from 0.001 to 3600";
                return false;
            }
            secondsGiven = true;
        } else if (name == "--nodes") {
            // --nodes is valid for both engines, so it sets no flag for the cross-checks below.
            if (!parseInteger(value, 1, 1000000000000LL, number)) {
                error = "--nodes takes a whole number from 1 to 10^12";
                return false;
            }
            options.nodes = number;
        } else if (name == "--games") {
            if (!parseInteger(value, 1, 100000, number)) {
                error = "--games takes a whole number from 1 to 100000";
                return false;
            }
            options.games = static_cast<int>(number);
            gamesGiven = true;
        } else if (name == "--seed") {
            if (!parseInteger(value, 0, UINT32_MAX, number)) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
            seedGiven = true;
        } else {
            // Parsed as 0..99 first, then narrowed to the three named rules.
            if (!parseInteger(value, 0, 99, number) ||
                (number != kRuleFreeStyle && number != kRuleFreeStyleSwap && number != kRuleRenju)) {
                error = "--rule takes 6, 7 or 31";
                return false;
            }
            options.rule = static_cast<int>(number);
        }
    }
    // These cross-checks run after all options are read, so options may come in any order.
    if (options.engine == Engine::kNone) {
        error = "--engine gomoku or --engine renju is required";
        return false;
    }
    const bool gomoku = options.engine == Engine::kGomoku;
    if (gomoku && secondsGiven) {
        error = "--seconds is for the renju engine; the gomoku engine takes --depth";
        return false;
    }
    if (!gomoku && depthGiven) {
        error = "--depth is for the gomoku engine; the renju engine takes --seconds";
        return false;
    }
    if (options.command == Command::kAnswer && (gamesGiven || seedGiven)) {
        error = "--games and --seed are for selfplay";
        return false;
    }
    if (options.command == Command::kSelfPlay && options.rule != 0) {
        error = "--rule is for answer; self-play uses the engine's own rule";
        return false;
    }
    // A rule of 0 means none was given, so it defaults by engine and must then match it; for
    // example, --engine gomoku --rule 31 fails at the next check.
    if (options.rule == 0) options.rule = gomoku ? kRuleFreeStyle : kRuleRenju;
    if (gomoku && options.rule == kRuleRenju) {
        error = "the gomoku engine plays rules 6 and 7; use --engine renju for rule 31";
        return false;
    }
    if (!gomoku && options.rule != kRuleRenju) {
        error = "the renju engine plays rule 31; use --engine gomoku for rules 6 and 7";
        return false;
    }
    return true;
}
