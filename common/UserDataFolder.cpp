/*
 * Decides where the per-user data folder lives and prepares it. UserDataEnvironment::current takes
 * a snapshot of the three variables and the effective uid, and reads the account database's home
 * only when no variable is absolute. locateUserDataFolder turns that snapshot into a path or a
 * problem text, touching the disk only to stat the account home. prepareUserDataFolder creates a
 * missing folder with mode 0700 and narrows an existing one that others can access. Under the
 * account home, it refuses anything but the user's own directory. canWriteFolder probes
 * writability with a temporary file that it removes again.
 */
#include "common/UserDataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFolderName = "qingping/";
constexpr const char* kBelowHome = ".local/share/";
constexpr const char* kNoVariables = "HOME, XDG_DATA_HOME and APPDATA are not set (or not absolute paths)";
constexpr const char* kAdvice = "; set HOME to a folder of your own";

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string withSlash(std::string path)
{
    // Callers pass only non-empty paths (absolute ones, or "./" from canWriteFolder), because
    // back() needs at least one character.
    if (path.back() != '/') path += '/';
    return path;
}

bool namedByVariables(const UserDataEnvironment& env)
{
    // These are the same three variables and the same absolute test that locateUserDataFolder
    // tries first, so true means the path comes from a variable and the account home is not
    // needed.
    return isAbsolute(env.appData) || isAbsolute(env.xdgDataHome) || isAbsolute(env.home);
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeOfAccount(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit; 16384 bytes is then the starting size.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer is too small, so it doubles (16384, 32768, ...) until the call ends
    // otherwise or the size reaches 1048576 bytes.
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // found stays null when there is no entry or the lookup fails, which gives an empty home.
    return found && found->pw_dir ? found->pw_dir : "";
}

// mkdir -p; the base folders of a fresh account may not exist yet.
void makeFolders(const std::string& path)
{
    // Starting at 1 skips the empty prefix before the leading '/', and i == size covers the last
    // part. For "/a/b", "/a" is made before "/a/b".
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            struct stat st {};
            // A failing mkdir is ignored; canWriteFolder reports later whether the folder is
            // usable.
            if (::stat(part.c_str(), &st) != 0) ::mkdir(part.c_str(), 0700);
        }
    }
}

} // namespace

UserDataEnvironment UserDataEnvironment::current()
{
    UserDataEnvironment env;
    env.appData = variable("APPDATA");
    env.xdgDataHome = variable("XDG_DATA_HOME");
    env.home = variable("HOME");
    env.uid = ::geteuid();
    // The account database only when the variables name nothing: it is asked on every call.
    if (!namedByVariables(env)) env.accountHome = homeOfAccount(env.uid);
    return env;
}

UserDataFolder locateUserDataFolder(const UserDataEnvironment& env)
{
    // The first absolute variable wins. A relative value such as "data" is ignored and the next
    // variable is tried.
    if (isAbsolute(env.appData)) return {withSlash(env.appData) + kFolderName, {}};
    if (isAbsolute(env.xdgDataHome)) return {withSlash(env.xdgDataHome) + kFolderName, {}};
    if (isAbsolute(env.home)) return {withSlash(env.home) + kBelowHome + kFolderName, {}};
    if (!isAbsolute(env.accountHome)) {
        return {{}, std::string(kNoVariables) + " and the account has no home folder" + kAdvice};
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a directory counts as that directory.
    if (::stat(env.accountHome.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return {{},
                std::string(kNoVariables) + " and the account's home folder " + env.accountHome + " does not exist" +
                    kAdvice};
    }
    // The home must belong to the effective user; a home owned by any other uid, root included, is
    // refused.
    if (st.st_uid != env.uid) {
        return {{},
                std::string(kNoVariables) + " and the account's home folder " + env.accountHome +
                    " belongs to another user" + kAdvice};
    }
    return {withSlash(env.accountHome) + kBelowHome + kFolderName, {}};
}

UserDataFolder prepareUserDataFolder(const UserDataEnvironment& env)
{
    UserDataFolder folder = locateUserDataFolder(env);
    if (folder.path.empty()) return folder;
    // The path ends with '/', so dropping one character gives the folder itself for stat, mkdir
    // and chmod.
    const std::string bare = folder.path.substr(0, folder.path.size() - 1);
    struct stat st {};
    if (::stat(bare.c_str(), &st) != 0) makeFolders(bare);
    // Remembered accounts live here: a folder made open to all by an older
    // version or by hand becomes the user's alone again.
    if (::lstat(bare.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == env.uid && (st.st_mode & 077) != 0)
        ::chmod(bare.c_str(), 0700);
    // A folder named by a variable is used as it is; the ownership check below applies only to the
    // folder derived from the account database.
    if (namedByVariables(env)) return folder;
    // Chosen by us, not by the user: it must be a folder of the user's own.
    if (::stat(bare.c_str(), &st) == 0 && (!S_ISDIR(st.st_mode) || st.st_uid != env.uid)) {
        return {{}, bare + " is not a folder of this user's own" + kAdvice};
    }
    // If stat fails because the folder could not be made, the path is still returned and
    // canWriteFolder reports the failure.
    return folder;
}

bool canWriteFolder(const std::string& folder, std::string* why)
{
    // mkstemp replaces the six X's in place and creates the file exclusively, so the probe never
    // reuses an existing file. An empty folder means the current directory.
    std::string probe = withSlash(folder.empty() ? std::string("./") : folder) + ".write-test-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    // A byte too: a full disk still makes a file, but keeps nothing in it.
    const char byte = 0;
    ssize_t wrote;
    // A write that a signal interrupts before any byte is written is tried again.
    do {
        wrote = ::write(fd, &byte, 1);
    } while (wrote < 0 && errno == EINTR);
    // A write that returns 0 with no error is treated as a full disk and reported as ENOSPC.
    const int error = wrote == 1 ? 0 : wrote < 0 ? errno : ENOSPC;
    ::close(fd);
    ::unlink(probe.c_str());
    // The probe is closed and unlinked before this, whatever the outcome.
    if (error && why) *why = std::strerror(error);
    return error == 0;
}
