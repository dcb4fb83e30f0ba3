#pragma once
// A link planted where a writer might put a fixed temporary name, pointing at
// a file of someone else's. A writer that follows it empties or fills that
// file; one that makes its temporaries with fresh names leaves it alone.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qptest {

class PlantedLink {
public:
    PlantedLink(const std::string& linkPath, const std::string& victimPath) : _victim(victimPath)
    {
        std::filesystem::create_directories(std::filesystem::path(linkPath).parent_path());
        std::ofstream(_victim, std::ios::binary) << kContent;
        _planted = ::symlink(_victim.c_str(), linkPath.c_str()) == 0;
    }
    bool planted() const { return _planted; }
    bool victimUntouched() const
    {
        std::ifstream in(_victim, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == kContent;
    }

private:
    static constexpr const char* kContent = "someone else's file";
    std::string _victim;
    bool _planted = false;
};

// Permission bits of a file (0 when it is missing).
inline unsigned permissionsOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

} // namespace qptest
