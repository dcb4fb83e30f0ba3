// Runs qp_gomoku as a user would: a board on standard input, the answer on
// standard output, refusals on standard error with a non-zero status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Status is -1 when the pipe could not be opened or the process did not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Returns the whole file as text; an unopened file yields an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The board goes to stdin through tool_board.txt and stderr goes to tool_err.txt, both in the
// working directory. Every call reuses these names, so runs must not overlap. Arguments are pasted
// unquoted into a shell command after the program path from QP_GOMOKU_TOOL.
ToolRun runTool(const std::string& arguments, const std::string& board = "")
{
    // The file is written even for an empty board, so the redirection always finds it and an empty
    // board reaches the tool as empty input.
    std::ofstream("tool_board.txt") << board;
    const std::string command = std::string(QP_GOMOKU_TOOL) + " " + arguments + " < tool_board.txt 2> tool_err.txt";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // On popen failure the run reports status -1 with no output, which fails every status check.
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    // A run killed by a signal maps to -1, so it never matches the 0 or 2 the tests expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose has waited for the child, so all of its output is
    // in the file.
    run.err = slurp("tool_err.txt");
    return run;
}

// 15 rows: the given rows from y = 5 on, the rest empty.
std::string board(std::initializer_list<const char*> rows)
{
    std::string text;
    int y = 0;
    for (; y < 5; ++y) text += "...............\n";
    for (const char* row : rows) text += std::string(row) + "\n", ++y;
    for (; y < 15; ++y) text += "...............\n";
    return text;
}

// Black to move with four in a row open at (4, 7) and (9, 7).
const std::string kBlackWinsInOne =
    board({"...............", "...............", ".....xxxx......", "...............", "..o.o.o.o......"});
// White to move, four in a column with (10, 4) and (10, 9) open; black's
// stones are scattered.
const std::string kWhiteWinsInOne = board(
    {"..........o....", "..x.......o....", "..........o....", "....x.....o..x.", "...............", "......x.....x.."});

TEST(GomokuTool, TakesTheImmediateWin)
{
    for (const char* engine : {"--engine gomoku --depth 4", "--engine renju --seconds 0.05"}) {
        ToolRun black = runTool(std::string("answer ") + engine, kBlackWinsInOne);
        EXPECT_EQ(black.status, 0) << engine << "\n" << black.err;
        // rfind with position 0 is a prefix test: the answer line must start with the colour and
        // one of the two winning points.
        EXPECT_TRUE(black.out.rfind("black (4, 7) ", 0) == 0 || black.out.rfind("black (9, 7) ", 0) == 0)
            << engine << ": " << black.out;
        EXPECT_NE(black.out.find(" five\n"), std::string::npos) << black.out;

        ToolRun white = runTool(std::string("answer ") + engine, kWhiteWinsInOne);
        EXPECT_EQ(white.status, 0) << engine << "\n" << white.err;
        EXPECT_TRUE(white.out.rfind("white (10, 4) ", 0) == 0 || white.out.rfind("white (10, 9) ", 0) == 0)
            << engine << ": " << white.out;
    }
    // Only the renju engine is checked for depth and node counts in its answer.
    ToolRun renju = runTool("answer --engine renju --seconds 0.05", kBlackWinsInOne);
    EXPECT_NE(renju.out.find(" depth "), std::string::npos) << renju.out;
    EXPECT_NE(renju.out.find(" nodes "), std::string::npos) << renju.out;
}

TEST(GomokuTool, SelfPlayFinishesGames)
{
    ToolRun gomoku = runTool("selfplay --engine gomoku --depth 2 --games 2 --seed 3");
    EXPECT_EQ(gomoku.status, 0) << gomoku.err;
    EXPECT_NE(gomoku.out.find("2 games: "), std::string::npos) << gomoku.out;
    ToolRun renju = runTool("selfplay --engine renju --nodes 5000 --games 1 --seed 3");
    EXPECT_EQ(renju.status, 0) << renju.err;
    EXPECT_NE(renju.out.find("1 games: "), std::string::npos) << renju.out;
}

// A node budget makes answers repeatable; the nodes printed are those of the
// whole search (every iteration), never more than the budget allows.
TEST(GomokuTool, NodeBudgetGivesRepeatableAnswersAndTotalNodes)
{
    const std::string middle = board({"...............", "......x........", ".....ox........", "......o.x......"});
    for (const char* engine : {"--engine gomoku --depth 8 --nodes 20000", "--engine renju --nodes 20000"}) {
        ToolRun first = runTool(std::string("answer ") + engine, middle);
        ToolRun second = runTool(std::string("answer ") + engine, middle);
        ASSERT_EQ(first.status, 0) << engine << "\n" << first.err;
        // Cuts from the first ") " up to " ms", removing the elapsed time so that two runs can be
        // compared. If either marker is missing, the text is compared whole.
        auto withoutTime = [](const std::string& out) {
            const size_t close = out.find(") "), ms = out.find(" ms");
            return close == std::string::npos || ms == std::string::npos ? out : out.substr(0, close) + out.substr(ms);
        };
        EXPECT_EQ(withoutTime(first.out), withoutTime(second.out)) << engine;
        const size_t at = first.out.find(" nodes ");
        ASSERT_NE(at, std::string::npos) << first.out;
        // The node count is read just after " nodes ", which is 7 characters. The upper bound
        // 21000 allows a small overrun of the 20000 budget.
        const long long nodes = std::atoll(first.out.c_str() + at + 7);
        EXPECT_GT(nodes, 1000) << engine << ": " << first.out;
        EXPECT_LE(nodes, 21000) << engine << ": " << first.out;
    }
}

TEST(GomokuTool, RefusesBadInputWithAMessage)
{
    std::string badCharacter = kBlackWinsInOne;
    // Index 3 falls in the first row, so a '.' becomes 'a'.
    badCharacter[3] = 'a';
    std::string fiveOnBoard =
        board({"...............", "...............", ".....xxxxx.....", "...............", "..o.o.o.o.o...."});
    // Every bad input must end with status 2, name its fault on stderr and print nothing on
    // stdout. substr(16) drops the first 15-cell row and its newline, leaving 14 rows. The given
    // row is the sixth line, hence "row 6". Two white stones with no black trip "black moves
    // first".
    const struct {
        const char* arguments;
        std::string board;
        const char* message;
    } cases[] = {
        {"answer --engine gomoku", badCharacter, "unexpected character"},
        {"answer --engine gomoku", kBlackWinsInOne.substr(16), "expected 15 rows"},
        {"answer --engine gomoku", kBlackWinsInOne + "...............\n", "more than 15 rows"},
        {"answer --engine gomoku", board({"..xx.........."}), "row 6 has 14 cells"},
        {"answer --engine renju", board({"..oo.........."}), "row 6 has 14 cells"},
        {"answer --engine renju", board({"..oo..........."}), "black moves first"},
        {"answer --engine renju", fiveOnBoard, "already over"},
        {"answer --engine chess", kBlackWinsInOne, "--engine takes gomoku or renju"},
        {"answer --engine renju --depth 3", kBlackWinsInOne, "--depth is for the gomoku engine"},
        {"answer --engine gomoku --rule 31", kBlackWinsInOne, "rules 6 and 7"},
        {"answer --engine gomoku --depth 0", kBlackWinsInOne, "--depth takes"},
        {"answer --engine renju --seconds soon", kBlackWinsInOne, "--seconds takes"},
        {"selfplay --engine gomoku --games", "", "--games needs a value"},
        {"replay --engine gomoku", "", "unknown command"},
    };
    for (const auto& c : cases) {
        ToolRun run = runTool(c.arguments, c.board);
        EXPECT_EQ(run.status, 2) << c.arguments << " / " << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

} // namespace
