/*
 * Finds the program's folder from the /proc/self/exe link, creates the per-user update cache
 * folder, and starts an updater as a detached process. The folders it returns end with '/', so
 * callers append file names directly.
 */
#include "platform/UpdaterLauncher.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool makeFolder(const std::string& path)
{
    // EEXIST is accepted only after stat confirms a directory, so a plain file at that path fails.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

} // namespace

std::string UpdaterLauncher::programFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string UpdaterLauncher::cacheFolder(const std::string& app)
{
    std::string base;
    // A relative XDG_CACHE_HOME is ignored and HOME is tried instead.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return std::string();
    }
    std::string folder = base;
    // Each level is created in turn: with base /x/.cache and app "g" it makes /x/.cache, then
    // /x/.cache/g, then /x/.cache/g/update, and returns "/x/.cache/g/update/".
    for (const std::string& part : {app, std::string("update")}) {
        if (!makeFolder(folder)) return std::string();
        folder += "/" + part;
    }
    return makeFolder(folder) ? folder + "/" : std::string();
}

bool UpdaterLauncher::launch(const std::string& folder, const std::string& program, const std::string& argument)
{
    // The folder must be absolute and the program a bare file name, so the path can never resolve
    // against the current directory.
    if (folder.empty() || folder[0] != '/' || program.find('/') != std::string::npos) return false;
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + program;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return false;
    std::string arg0 = path;
    std::string arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // A second fork lets the updater outlive us without leaving a zombie.
        if (::fork() == 0) {
            ::execv(argv[0], argv);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // True means the intermediate child exited with 0; the grandchild that runs execv is not
    // waited for.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
