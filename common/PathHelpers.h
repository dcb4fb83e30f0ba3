#pragma once
// The per-user data folder and small file helpers around it.

#include <string>

// The user data folder (see UserDataFolder.h), created when missing; always
// ends with '/'. Empty when there is none (the program refuses to start then).
// Evaluated afresh on every call.
std::string getUserDataPath();

// Creates the folder when it does not exist; failures are ignored.
void createDirectoryIfMissing(const std::string& folder);

// Copies a resource found through the search paths to
// getUserDataPath() + subfolder + fileName, replacing an older copy whole.
// Nothing happens when the resource cannot be read or the copy not written.
void copyResourceToUserFolder(const std::string& fileName, const std::string& subfolder);
