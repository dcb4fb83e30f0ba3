/*
 * Locates the generated and source resource trees, reads single files and whole folders, and loads
 * manifest entries through resgen's parsers. It also reads named keys from the built
 * config/keys.ini. keyText and decipher work as a pair: a test fetches a key by name and passes it
 * to decipher together with the enciphered bytes. useBuiltResources and useBuiltAtlasKey set up
 * the engine's FileUtils singleton and its PVR key, so the tests call them in SetUp, before any
 * table or frame loads.
 */
#include "ResourceTestSupport.h"

#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace restest {

std::string builtRoot()
{
    return QP_BUILT_RESOURCES;
}
std::string sourceRoot()
{
    return std::string(QP_REPO_DIR) + "/resources";
}
std::string repoRoot()
{
    return QP_REPO_DIR;
}

const std::vector<std::string>& atlasNames()
{
    // A function-local static, built on the first call; the returned reference stays valid for the
    // rest of the run.
    static const std::vector<std::string> names = {"common", "login",   "user",   "item",       "game",
                                                   "plaza",  "room",    "puzzle", "collection", "match",
                                                   "bet",    "society", "arena",  "institute",  "message"};
    return names;
}

std::string readFile(const std::string& path)
{
    // A missing or unreadable file inserts nothing and yields an empty string, which callers treat
    // as "no such file".
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    // A failed stat and any non-regular file, such as a folder, both count as absent.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

void walk(const std::string& root, const std::string& rel, std::vector<std::string>& out)
{
    // A folder that can't be opened adds nothing, and an entry whose stat fails is dropped. stat
    // follows symbolic links, so a link to a folder is walked like a folder.
    DIR* dir = opendir((root + "/" + rel).c_str());
    if (!dir) return;
    while (dirent* d = readdir(dir)) {
        const std::string n = d->d_name;
        if (n == "." || n == "..") continue;
        // Top-level names carry no leading slash, giving "a.png", then "sub/b.png".
        const std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st {};
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            walk(root, r, out);
        else
            out.push_back(r);
    }
    closedir(dir);
}

std::vector<resgen::Entry> parseFile(const std::string& path, const std::string& group)
{
    std::vector<resgen::Entry> out;
    std::string error;
    // The parse error text is dropped, so a failed parse shows only in which entries come back.
    resgen::parseManifest(readFile(path), group, path, out, error);
    return out;
}

} // namespace

std::vector<std::string> listTree(const std::string& folder)
{
    std::vector<std::string> out;
    walk(folder, "", out);
    // readdir order depends on the filesystem, so sorting makes the list the same on every
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<resgen::Entry> atlasEntries()
{
    std::vector<resgen::Entry> out;
    std::string error;
    resgen::readManifestFolder(sourceRoot() + "/art/atlases", out, error);
    return out;
}

std::vector<resgen::Entry> looseEntries()
{
    return parseFile(sourceRoot() + "/art/loose.txt", "loose");
}
std::vector<resgen::Entry> animationEntries()
{
    return parseFile(sourceRoot() + "/art/animations.txt", "animations");
}

std::string keyText(const std::string& name)
{
    KeySettings keys;
    keys.loadFromText(readFile(builtRoot() + "/config/keys.ini"));
    // Any other name yields an empty string, which a caller then passes on as the key.
    if (name == "DataFileKey") return keys.getDataFileKey();
    if (name == "ImageKey") return keys.getImageKey();
    return std::string();
}

std::string decipher(const std::string& bytes, const std::string& key)
{
    size_t len = 0;
    // A null result becomes an empty string, the same as an empty plaintext. Otherwise the bytes
    // are copied and the buffer is released with std::free.
    unsigned char* p = xxteaDecrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key, &len);
    if (!p) return std::string();
    std::string out(reinterpret_cast<char*>(p), len);
    std::free(p);
    return out;
}

void useBuiltResources()
{
    auto* files = cocos2d::FileUtils::getInstance();
    // The trailing slash lets each relative search path below join onto the root.
    files->setDefaultResourceRootPath(builtRoot() + "/");
    for (const char* folder : {"imagesets", "config", "fonts", "manual", "puzzle", "tutorial", "sound", "ui/expression",
                               "ui/animation", "ui/effects"})
        files->addSearchPath(folder);
}

bool useBuiltAtlasKey()
{
    KeySettings keys;
    keys.loadFromText(readFile(builtRoot() + "/config/keys.ini"));
    uint32_t parts[4];
    if (!keys.getAtlasKey(parts)) return false;
    // All four words are handed over only after getAtlasKey has succeeded.
    for (int i = 0; i < 4; ++i) cocos2d::ZipUtils::setPvrEncryptionKeyPart(i, parts[i]);
    return true;
}

} // namespace restest
