#pragma once
// Where the per-user data folder is, and whether it can be written. Needs no
// engine: the crash reporter asks before main runs.
//
// $APPDATA/qingping/, else $XDG_DATA_HOME/qingping/, else
// $HOME/.local/share/qingping/ (only absolute values count). Without any of
// them, the home folder that the account database gives the user, when it
// exists and belongs to the user; never a fixed name in a shared folder,
// where another local user could make it first. Else there is no folder and
// the program refuses to start, saying why.

#include <string>
#include <sys/types.h>

struct UserDataEnvironment {
    std::string appData;
    std::string xdgDataHome;
    std::string home;
    std::string accountHome; // from the account database; empty when it has none
    uid_t uid = 0;

    // The running process's: the variables, getpwuid_r, the effective user.
    static UserDataEnvironment current();
};

struct UserDataFolder {
    std::string path; // ends with '/'; empty when there is no folder
    std::string problem; // why there is none
};

// Where the folder is; nothing is created.
UserDataFolder locateUserDataFolder(const UserDataEnvironment& env);

// locateUserDataFolder, then the folder is made when missing (parents too,
// mode 0700). The folder below the account's home must end up a real folder
// of the user's own, else there is none. A folder that cannot be made is
// still returned: canWriteFolder tells.
UserDataFolder prepareUserDataFolder(const UserDataEnvironment& env);

// Whether a file can be made in the folder and a byte written to it (tried,
// then removed: a full disk fails the byte); `why` gets the system's reason
// when not.
bool canWriteFolder(const std::string& folder, std::string* why = nullptr);
