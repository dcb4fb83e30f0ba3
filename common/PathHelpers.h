#pragma once
// The per-user data folder and small file helpers around it.

#include <string>

// $APPDATA/qingping/ when APPDATA is set, else $XDG_DATA_HOME/qingping/,
// else ~/.local/share/qingping/. Created when missing; always ends with '/'.
// Evaluated afresh on every call.
std::string getUserDataPath();

// Creates the folder when it does not exist; failures are ignored.
void createDirectoryIfMissing(const std::string& folder);

// Copies a resource found through the search paths to
// getUserDataPath() + subfolder + fileName, replacing an older copy.
// Nothing happens when the resource cannot be read or the target opened.
void copyResourceToUserFolder(const std::string& fileName, const std::string& subfolder);
