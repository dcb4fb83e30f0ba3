/*
 * Runs an outside chooser program (zenity first, then kdialog) to answer an open request without
 * blocking the UI thread. spawn() starts the program with its standard output and error on two
 * non-blocking pipes. poll(), scheduled every frame or called by the owner, drains both pipes and
 * reaps the child with WNOHANG. When the child ends, either the next program is tried from
 * _running + 1, or finish() answers with the printed path if it names an existing regular file.
 * _child, the two pipe ends and _answer form the state of one pending request; finish() always
 * clears them before it calls the answer.
 */
#include "platform/ProgramOpenFileChooser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "platform/ChooserText.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the child gets this process's environment, which holds the display
// settings it needs.
extern char** environ;

namespace {

const char* kOpenChooserSchedule = "program-open-file";

// Tried in this order; one that cannot show its window hands over to the next.
const char* const kPrograms[] = {"zenity", "kdialog"};
constexpr size_t kProgramCount = sizeof(kPrograms) / sizeof(kPrograms[0]);

// A path is short, and the line that matters on the error output comes
// first; past this the rest is read and dropped so the program never blocks.
constexpr size_t kKeptOutput = 65536;

// What GTK (zenity) says when it finds no display it can use, before it
// exits with 1, the code of a cancel. Qt (kdialog) aborts instead.
const char* kNoDisplay = "cannot open display";

// Reads what the pipe holds now, without blocking.
void drain(int fd, std::string& into)
{
    // The check comes before the append, so _read or _complaints can pass kKeptOutput by at most
    // one buffer, 4096 bytes.
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0) {
            if (into.size() < kKeptOutput) into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        // A signal retries the read; an empty pipe (EAGAIN) or end of file (0) ends the drain.
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

// Whether the program ended without the player's answer: it found no
// display, died of a signal, or ended with an error of its own. The player's
// cancel is code 1 with nothing of the kind said; it may say other things
// (GTK's warnings about settings and the bus).
bool endedWithoutAnswer(int status, const std::string& complaints)
{
    // Examples: exit 0 gives false; exit 1 with plain warnings is a cancel, false; exit 1 with
    // "cannot open display" gives true; exit 2 or a kill by a signal gives true.
    if (WIFSIGNALED(status)) return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0) return false;
    return WEXITSTATUS(status) != 1 || complaints.find(kNoDisplay) != std::string::npos;
}

} // namespace

ProgramOpenFileChooser::ProgramOpenFileChooser(std::string searchPath, bool pollEveryFrame,
                                               std::unique_ptr<IOpenFileChooser> fallback)
    : _searchPath(std::move(searchPath)), _pollEveryFrame(pollEveryFrame), _fallback(std::move(fallback))
{
    // If the environment has no PATH either, the search path stays empty and findProgram finds
    // nothing.
    if (_searchPath.empty()) {
        const char* path = std::getenv("PATH");
        _searchPath = path ? path : "";
    }
}

ProgramOpenFileChooser::~ProgramOpenFileChooser()
{
    // The child is sent SIGTERM and reaped so no zombie is left; the pending answer, if any, is
    // not called.
    stopPolling();
    if (_child > 0) {
        ::kill(_child, SIGTERM);
        ::waitpid(_child, nullptr, 0);
    }
    closePipes();
}

std::string ProgramOpenFileChooser::findProgram(const char* name) const
{
    // The loop runs while start <= size so a trailing empty entry is still seen. Empty entries are
    // skipped, not taken as the current folder: "/usr/bin::/bin" checks "/usr/bin", then "/bin".
    size_t start = 0;
    while (start <= _searchPath.size()) {
        size_t end = _searchPath.find(':', start);
        if (end == std::string::npos) end = _searchPath.size();
        const std::string folder = _searchPath.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            struct stat info {};
            // Only a regular file that this process may execute counts; a directory with the name
            // is passed over.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

void ProgramOpenFileChooser::chooseOpenFile(const OpenFileRequest& request, Answer answer)
{
    // The earlier request is answered as a cancel, and its program killed, before the new one
    // takes _answer.
    if (_answer) finish(std::nullopt); // one dialog at a time
    _request = request;
    _answer = std::move(answer);
    startFrom(0);
}

std::vector<std::string> ProgramOpenFileChooser::arguments(size_t which, const std::string& program) const
{
    // Empty patterns are skipped and the rest joined by spaces: {"*.png", "", "*.jpg"} with filter
    // "Images" gives zenity "--file-filter=Images | *.png *.jpg" and kdialog "*.png *.jpg|Images",
    // starting in ".".
    const std::string title = chooserUtf8(_request.title);
    const std::string filterName = chooserUtf8(_request.filterName);
    std::string patterns;
    for (const std::string& pattern : _request.patterns) {
        if (pattern.empty()) continue;
        if (!patterns.empty()) patterns += ' ';
        patterns += pattern;
    }
    if (std::string_view(kPrograms[which]) == "zenity")
        return {program, "--file-selection", "--title=" + title, "--file-filter=" + filterName + " | " + patterns};
    return {program, "--title", title, "--getopenfilename", ".", patterns + "|" + filterName};
}

bool ProgramOpenFileChooser::startFrom(size_t first)
{
    for (size_t which = first; which < kProgramCount; ++which) {
        const std::string program = findProgram(kPrograms[which]);
        // A program that is not installed or that posix_spawn cannot start moves on to the next
        // one.
        if (program.empty() || !spawn(program, arguments(which, program))) continue;
        // Remembered so poll() can resume the search with the program after this one.
        _running = which;
        if (_pollEveryFrame)
            cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { poll(); }, this, 0, false,
                                                                       kOpenChooserSchedule);
        return true;
    }
    // Every program is used up; the answer is moved out first so the fallback owns it and this
    // chooser has none pending.
    stopPolling();
    Answer answer = std::move(_answer);
    _answer = nullptr;
    noProgram(_request, std::move(answer));
    return false;
}

bool ProgramOpenFileChooser::spawn(const std::string& program, std::vector<std::string> args)
{
    int outputEnds[2];
    // O_CLOEXEC keeps these ends out of the child; the dup2 targets, stdout and stderr, do not
    // carry the flag, so only they reach it.
    if (::pipe2(outputEnds, O_CLOEXEC) != 0) return false;
    int errorEnds[2];
    if (::pipe2(errorEnds, O_CLOEXEC) != 0) {
        ::close(outputEnds[0]);
        ::close(outputEnds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorEnds[1], STDERR_FILENO);
    std::vector<char*> argv;
    // args is taken by value, so the char pointers stay valid for the whole posix_spawn call.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputEnds[1]);
    ::close(errorEnds[1]);
    if (spawned != 0) {
        ::close(outputEnds[0]);
        ::close(errorEnds[0]);
        return false;
    }
    // Non-blocking reads let drain() return as soon as a pipe is empty.
    for (int end : {outputEnds[0], errorEnds[0]}) ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    _child = child;
    _output = outputEnds[0];
    _errors = errorEnds[0];
    // Each new program starts with empty buffers, so one that hands over leaves no output behind.
    _read.clear();
    _complaints.clear();
    return true;
}

void ProgramOpenFileChooser::noProgram(const OpenFileRequest& request, Answer answer)
{
    if (_fallback)
        _fallback->chooseOpenFile(request, std::move(answer));
    else
        answer(std::nullopt);
}

bool ProgramOpenFileChooser::poll()
{
    if (_child <= 0) return false;
    drain(_output, _read);
    drain(_errors, _complaints);
    int status = 0;
    // 0 means the child still runs; a negative result is taken as ended with no answer.
    const pid_t done = ::waitpid(_child, &status, WNOHANG);
    if (done == 0) return true;
    // Already reaped, so finish() must not kill or wait on it again.
    _child = -1;
    // Whatever the program wrote before it ended.
    drain(_output, _read);
    drain(_errors, _complaints);
    closePipes();
    // The pipes are closed before the next program gets new ones.
    if (done > 0 && endedWithoutAnswer(status, _complaints)) return startFrom(_running + 1);
    std::optional<std::string> path;
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::string chosen = _read;
        // One trailing newline is removed: "/home/p/a.png\n" becomes "/home/p/a.png"; output of
        // two lines still holds a newline and is refused below.
        if (!chosen.empty() && chosen.back() == '\n') chosen.pop_back();
        struct stat info {};
        if (!chosen.empty() && chosen.front() == '/' && chosen.find('\0') == std::string::npos &&
            chosen.find('\n') == std::string::npos && ::stat(chosen.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            path = chosen;
    }
    finish(std::move(path));
    return false;
}

void ProgramOpenFileChooser::closePipes()
{
    // Each end is set to -1 after closing, so calling this twice, from poll() and then finish(),
    // does no harm.
    for (int* end : {&_output, &_errors}) {
        if (*end >= 0) ::close(*end);
        *end = -1;
    }
}

void ProgramOpenFileChooser::stopPolling()
{
    if (_pollEveryFrame) cocos2d::Director::getInstance()->getScheduler()->unschedule(kOpenChooserSchedule, this);
}

void ProgramOpenFileChooser::finish(std::optional<std::string> path)
{
    // Polling stops before the child and pipes are dropped, so no tick runs on a closed state.
    stopPolling();
    if (_child > 0) {
        ::kill(_child, SIGTERM);
        ::waitpid(_child, nullptr, 0);
        _child = -1;
    }
    closePipes();
    // The answer is cleared before it is called, so the callback may start a new request at once.
    Answer done = std::move(_answer);
    _answer = nullptr;
    if (done) done(std::move(path));
}
