#pragma once
// Resource lookup through ordered search paths, whole-file reads and atomic
// writes, XML property lists and the writable (user data) folder.
//
// Relative names are tried under each search path in order; the default
// resource root itself is the first search path. Absolute paths bypass the
// search. Names are case-sensitive.

#include "engine/base/Data.h"
#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Tests only: drops the singleton so the next getInstance starts afresh.
    static void destroyInstance();
    ~FileUtils();

    // Resource root, with a trailing '/'. Default: the program's folder +
    // "resources/", or the QP_RESOURCE_ROOT environment variable when set.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const;

    // Search paths: relative ones live under the resource root. The root
    // itself ("") is kept in the list unless a call to setSearchPaths leaves it
    // out, in which case it is appended last.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    // Full folders in lookup order, each ending with '/'.
    std::vector<std::string> getSearchPaths() const;

    // Full path of the first existing file, or "" when no search path holds it.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const;
    void purgeCachedEntries();
    // Changes with every change of the root or the search paths and every
    // purge, of this instance or a later one: lookups kept by callers are
    // good while it stays the same.
    static uint64_t lookupGeneration();

    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool createDirectory(const std::string& dirPath) const; // recursive
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& dirPath) const; // recursive
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    bool renameFile(const std::string& dirPath, const std::string& oldName, const std::string& newName) const;
    // -1 when the file is missing.
    long getFileSize(const std::string& filename) const;
    // Entry names (not paths) of a folder, "." and ".." left out; sorted.
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Reads on a worker thread; the callback runs on the UI thread in a later
    // frame with the bytes (a null Data when the file cannot be read).
    void getDataFromFile(const std::string& filename, std::function<void(Data)> callback) const;

    // Writes replace the target whole (AtomicFile): it holds the old or the
    // new content, even after a power cut, and is readable by the user alone.
    bool writeStringToFile(const std::string& content, const std::string& fullPath) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeBytesToFile(const void* bytes, size_t size, const std::string& fullPath) const;

    // XML property lists. Anything unreadable or malformed gives an empty map.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* bytes, size_t size) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) const;
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const;

    // The folder for settings and user files, ending with '/'. Default:
    // $XDG_CONFIG_HOME (or ~/.config) + "/qingping/".
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

private:
    struct AsyncReader;

    FileUtils();

    mutable std::mutex _mutex;
    std::string _resourceRoot;
    std::vector<std::string> _searchPaths; // relative to the root, or absolute; "" = the root
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    mutable std::unique_ptr<AsyncReader> _asyncReader; // started by the first async read
};

} // namespace cocos2d
