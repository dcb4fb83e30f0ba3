/*
 * Lets the player type the path of a file to open, and answers with that path or, after a refusal
 * toast, with nothing. chooseOpenFile shows the entry; answerPath turns the typed text into a full
 * path through fullPath, requires a regular file there, then a name matching a pattern.
 * makeOpenFileChooser puts this prompt innermost in a chain of choosers.
 */
#include "game/records/PromptOpenFileChooser.h"

#include "game/records/FileNamePrompt.h"
#include "platform/PortalOpenFileChooser.h"
#include "platform/ProgramOpenFileChooser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
// Longer than any path a person types, short of the system's limit.
constexpr uint32_t kOpenPathLength = 1024;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
} // namespace

PromptOpenFileChooser::PromptOpenFileChooser(cocos2d::Node* host, std::string home)
    : _host(host), _home(std::move(home))
{
    if (_home.empty()) {
        const char* env = std::getenv("HOME");
        // An unset or empty $HOME falls back to the root folder.
        _home = env && *env ? env : "/";
    }
    while (_home.size() > 1 && _home.back() == '/') _home.pop_back();
}

std::optional<std::string> PromptOpenFileChooser::fullPath(const std::string& typed, const std::string& home)
{
    // Pasted paths come with spaces or a line end around them, or quoted.
    const size_t first = typed.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    std::string path = typed.substr(first, typed.find_last_not_of(" \t\r\n") - first + 1);
    // Quotes go only when both ends carry the same one: "'a.lib'" becomes a.lib, while "'a.lib"
    // stays as typed.
    if (path.size() >= 2 && (path.front() == '\'' || path.front() == '"') && path.back() == path.front())
        path = path.substr(1, path.size() - 2);
    if (path.compare(0, 7, "file://") == 0) {
        std::optional<std::string> local = PortalOpenFileChooser::pathFromUri(path);
        if (!local) return std::nullopt;
        path = *local;
    }
    // A NUL would cut the path short at stat, which reads a C string.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    // Example with home /home/p: "~/a.lib" and "a.lib" both give /home/p/a.lib.
    if (path == "~")
        path = home;
    else if (path.compare(0, 2, "~/") == 0)
        path = home + path.substr(1);
    else if (path.front() != '/')
        path = home + "/" + path;
    return path;
}

bool PromptOpenFileChooser::matchesPatterns(const std::string& path, const OpenFileRequest& request)
{
    // With no slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = lowered(path.substr(path.find_last_of('/') + 1));
    for (const std::string& pattern : request.patterns) {
        // Patterns are "*" and a suffix.
        if (pattern.size() < 2 || pattern[0] != '*') continue;
        const std::string suffix = lowered(pattern.substr(1));
        // The name must be longer than the suffix, so ".lib" alone does not match "*.lib";
        // "Game.LIB" does.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

void PromptOpenFileChooser::chooseOpenFile(const OpenFileRequest& request, Answer answer)
{
    askFileName(
        _host, request.title + u"  " + request.filterName, _home + "/", kOpenPathLength, std::move(answer),
        [this, request](const std::string& typed, const Answer& answer) { answerPath(typed, request, answer); });
}

void PromptOpenFileChooser::answerPath(const std::string& typed, const OpenFileRequest& request, const Answer& answer)
{
    const std::optional<std::string> path = fullPath(typed, _home);
    struct stat info {};
    // S_ISREG refuses folders and other non-regular files as if they were missing.
    if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        refuseFileName(_host, kNoSuchFile);
        answer(std::nullopt);
        return;
    }
    if (!matchesPatterns(*path, request)) {
        refuseFileName(_host, kWrongKind + request.filterName + u"！");
        answer(std::nullopt);
        return;
    }
    answer(path);
}

std::unique_ptr<IOpenFileChooser> makeOpenFileChooser(cocos2d::Node* host)
{
    // The portal chooser wraps a ProgramOpenFileChooser, which in turn wraps this prompt.
    return std::make_unique<PortalOpenFileChooser>(
        std::make_unique<ProgramOpenFileChooser>(std::string(), true, std::make_unique<PromptOpenFileChooser>(host)));
}
