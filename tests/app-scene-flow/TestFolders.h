#pragma once
// Temporary folders for tests that need a user data folder of their own. All
// of them live below one scratch folder that the test program's first process
// makes and removes at its end; the processes it starts for death tests find
// it through the environment and leave their folders there.

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>

namespace qptest {

inline constexpr const char* kScratchVariable = "QP_APP_SCENE_FLOW_SCRATCH";

inline std::string makeTempFolder(const char* prefix)
{
    const char* root = std::getenv(kScratchVariable);
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/" + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Entry names of a folder ("." and ".." left out).
inline std::set<std::string> folderEntries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

inline void removeTree(const std::string& folder)
{
    nftw(
        folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

} // namespace qptest
