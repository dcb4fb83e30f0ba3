#pragma once
// Where the program lives and how the updater is started: by absolute path
// from the program's own folder (never the current directory), with fork and
// exec (no shell), and only when the file is there and executable.

#include <string>

class UpdaterLauncher {
public:
    // The running program's folder from /proc/self/exe, ending with '/'; "" when unknown.
    static std::string programFolder();
    // $XDG_CACHE_HOME (or ~/.cache) + "/<app>/update/", created when missing; "" when it cannot be.
    static std::string cacheFolder(const std::string& app);
    // Starts folder + program with the one argument; false when the file is
    // missing or not executable, or the start failed.
    static bool launch(const std::string& folder, const std::string& program, const std::string& argument);
};
