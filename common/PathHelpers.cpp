#include "common/PathHelpers.h"

#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

std::string baseDataFolder()
{
    if (const char* appData = std::getenv("APPDATA"); appData && *appData) return appData;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return "/tmp";
}

// mkdir -p; the base folders of a fresh account may not exist yet.
void makeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            struct stat st {};
            if (::stat(part.c_str(), &st) != 0) ::mkdir(part.c_str(), 0700);
        }
    }
}

} // namespace

std::string getUserDataPath()
{
    std::string path = baseDataFolder();
    if (path.empty() || path.back() != '/') path += '/';
    path += "qingping/";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) makeFolders(path.substr(0, path.size() - 1));
    return path;
}

void createDirectoryIfMissing(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0700);
}

void copyResourceToUserFolder(const std::string& fileName, const std::string& subfolder)
{
    auto* files = cocos2d::FileUtils::getInstance();
    std::string source = files->fullPathForFilename(fileName);
    if (source.empty()) return;
    cocos2d::Data data = files->getDataFromFile(source);
    if (data.isNull()) return;
    std::string target = getUserDataPath() + subfolder + fileName;
    // Binary, and never written through a handle that failed to open.
    FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return;
    std::fwrite(data.getBytes(), 1, size_t(data.getSize()), out);
    std::fclose(out);
}
