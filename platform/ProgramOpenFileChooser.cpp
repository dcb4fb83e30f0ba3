#include "platform/ProgramOpenFileChooser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "platform/ChooserText.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* kOpenChooserSchedule = "program-open-file";

} // namespace

ProgramOpenFileChooser::ProgramOpenFileChooser(std::string searchPath, bool pollEveryFrame,
                                               std::unique_ptr<IOpenFileChooser> fallback)
    : _searchPath(std::move(searchPath)), _pollEveryFrame(pollEveryFrame), _fallback(std::move(fallback))
{
    if (_searchPath.empty()) {
        const char* path = std::getenv("PATH");
        _searchPath = path ? path : "";
    }
}

ProgramOpenFileChooser::~ProgramOpenFileChooser()
{
    stopPolling();
    if (_child > 0) {
        ::kill(_child, SIGTERM);
        ::waitpid(_child, nullptr, 0);
    }
    if (_output >= 0) ::close(_output);
}

std::string ProgramOpenFileChooser::findProgram(const char* name) const
{
    size_t start = 0;
    while (start <= _searchPath.size()) {
        size_t end = _searchPath.find(':', start);
        if (end == std::string::npos) end = _searchPath.size();
        const std::string folder = _searchPath.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            struct stat info {};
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
    if (_answer) finish(std::nullopt); // one dialog at a time
    const std::string title = chooserUtf8(request.title);
    const std::string filterName = chooserUtf8(request.filterName);
    std::string patterns;
    for (const std::string& pattern : request.patterns) {
        if (pattern.empty()) continue;
        if (!patterns.empty()) patterns += ' ';
        patterns += pattern;
    }
    std::vector<std::string> args;
    std::string program = findProgram("zenity");
    if (!program.empty()) {
        args = {program, "--file-selection", "--title=" + title, "--file-filter=" + filterName + " | " + patterns};
    } else if (!(program = findProgram("kdialog")).empty()) {
        args = {program, "--title", title, "--getopenfilename", ".", patterns + "|" + filterName};
    } else {
        noProgram(request, std::move(answer));
        return;
    }

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        noProgram(request, std::move(answer));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        noProgram(request, std::move(answer));
        return;
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    _child = child;
    _output = pipeEnds[0];
    _read.clear();
    _answer = std::move(answer);
    if (_pollEveryFrame)
        cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { poll(); }, this, 0, false,
                                                                   kOpenChooserSchedule);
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
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(_output, buffer, sizeof(buffer));
        if (got > 0) {
            // A path is short; anything longer is not one.
            if (_read.size() < 65536) _read.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    int status = 0;
    const pid_t done = ::waitpid(_child, &status, WNOHANG);
    if (done == 0) return true;
    _child = -1;
    // Whatever the program wrote before it ended.
    for (;;) {
        const ssize_t got = ::read(_output, buffer, sizeof(buffer));
        if (got > 0 && _read.size() < 65536) _read.append(buffer, static_cast<size_t>(got));
        if (got <= 0 && !(got < 0 && errno == EINTR)) break;
    }
    ::close(_output);
    _output = -1;
    std::optional<std::string> path;
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::string chosen = _read;
        if (!chosen.empty() && chosen.back() == '\n') chosen.pop_back();
        struct stat info {};
        if (!chosen.empty() && chosen.front() == '/' && chosen.find('\0') == std::string::npos &&
            chosen.find('\n') == std::string::npos && ::stat(chosen.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            path = chosen;
    }
    finish(std::move(path));
    return false;
}

void ProgramOpenFileChooser::stopPolling()
{
    if (_pollEveryFrame) cocos2d::Director::getInstance()->getScheduler()->unschedule(kOpenChooserSchedule, this);
}

void ProgramOpenFileChooser::finish(std::optional<std::string> path)
{
    stopPolling();
    if (_child > 0) {
        ::kill(_child, SIGTERM);
        ::waitpid(_child, nullptr, 0);
        _child = -1;
    }
    if (_output >= 0) {
        ::close(_output);
        _output = -1;
    }
    Answer done = std::move(_answer);
    _answer = nullptr;
    if (done) done(std::move(path));
}
