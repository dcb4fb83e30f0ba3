// qp_atlaspack --out <dir/name> (--key k0,k1,k2,k3 | --plain) <frame.png | folder>...
// Writes <dir/name>.plist and <dir/name>.pvr.ccz. A folder contributes its
// .png files. Key parts are 32-bit numbers (decimal or 0x hex).

#include "tools/atlaspack/AtlasPacker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Exit status 2 marks bad command-line input, the same status a malformed key gives.
int usage()
{
    std::fprintf(stderr, "usage: qp_atlaspack --out <dir/name> (--key k0,k1,k2,k3 | --plain) <frame.png|folder>...\n");
    return 2;
}

// Needs exactly four comma-separated numbers and nothing after the last one. Base 0 in strtoull
// accepts decimal, 0x hex and leading-zero octal, and each part must fit 32 bits. For example,
// "1,0x10,3,4" gives {1, 16, 3, 4}, while "1,2,3" fails because no comma follows the third number.
bool parseKey(const char* text, uint32_t key[4])
{
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(p, &end, 0);
        if (end == p || errno != 0 || v > 0xFFFFFFFFull) return false;
        key[i] = uint32_t(v);
        p = end;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A directory contributes its entries ending in ".png" (case-sensitive), sorted because readdir
// returns them in no fixed order. Any other path, including one stat cannot read, is passed on for
// loadPicture to report.
void addInput(const std::string& path, std::vector<std::string>& files)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::vector<std::string> found;
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (endsWith(name, ".png")) found.push_back(path + "/" + name);
            }
            closedir(dir);
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    } else {
        files.push_back(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    uint32_t key[4] = {0, 0, 0, 0};
    bool haveKey = false, plain = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the '-' branch and prints
        // usage. A repeated option keeps its last value.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--key" && i + 1 < argc) {
            if (!parseKey(argv[++i], key)) {
                std::fprintf(stderr, "qp_atlaspack: the key must be four 32-bit numbers separated by commas\n");
                return 2;
            }
            haveKey = true;
        } else if (arg == "--plain") {
            plain = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            addInput(arg, files);
        }
    }
    // haveKey == plain rejects both giving a key together with --plain and giving neither.
    if (out.empty() || files.empty() || haveKey == plain) return usage();
    std::string error;
    // A null key selects the plain container.
    if (!atlaspack::packFiles(files, out, haveKey ? key : nullptr, error)) {
        std::fprintf(stderr, "qp_atlaspack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
