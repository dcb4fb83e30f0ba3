/*
 * Finds and fills the per-user data folder: its path, folder creation and the copying of packaged
 * resources into it.
 */
#include "common/PathHelpers.h"

#include "common/UserDataFolder.h"
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

std::string getUserDataPath()
{
    return prepareUserDataFolder(UserDataEnvironment::current()).path;
}

void createDirectoryIfMissing(const std::string& folder)
{
    struct stat st {};
    // Any existing entry, whether a folder or not, is left alone; a new folder gets owner-only
    // permissions.
    if (::stat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0700);
}

void copyResourceToUserFolder(const std::string& fileName, const std::string& subfolder)
{
    auto* files = cocos2d::FileUtils::getInstance();
    std::string source = files->fullPathForFilename(fileName);
    if (source.empty()) return;
    cocos2d::Data data = files->getDataFromFile(source);
    if (data.isNull()) return;
    const std::string folder = getUserDataPath();
    if (folder.empty()) return;
    // Whole or not at all: a cut copy would hide the packaged file.
    files->writeDataToFile(data, folder + subfolder + fileName);
}
