/*
 * Finds, reads and writes files for one shared FileUtils. A name that is not absolute is looked up
 * through the search-path list. Relative entries are taken under the resource root, and the empty
 * entry stands for the root itself. Hits go into a cache that is checked again on each use, and
 * every change to the root, the paths or the cache raises a global generation counter. Reads take
 * regular files only, at most 256 MiB, either at once or queued to one worker thread whose results
 * come back on the UI thread. Plist XML is parsed into Values under a depth limit and written back
 * whole through AtomicFile.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Base64.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BoundedFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace cocos2d {

namespace {

// Raised by each constructor and by each change to the root, the search paths or the cache. It
// lives outside any instance, so it keeps counting across destroyInstance and a fresh getInstance.
std::atomic<uint64_t> g_lookupGeneration{0};

// The single instance, created and destroyed only under g_fileUtilsMutex.
std::unique_ptr<FileUtils> g_fileUtils;
std::mutex g_fileUtilsMutex;

// "a" becomes "a/", while "" stays empty, because the search list uses the empty entry to mean the
// resource root.
std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string programFolder()
{
    char buf[4096];
    // readlink does not end the string with a null, so the returned length n builds the string;
    // "/opt/game/bin/run" gives "/opt/game/bin/".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string exe(buf, static_cast<size_t>(n));
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
}

std::string defaultWritablePath()
{
    // XDG_CONFIG_HOME counts only when it is absolute. Otherwise HOME plus "/.config" is used, and
    // "/tmp" when HOME is unset or empty. The program's own folder name is appended in each case.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return withSlash(base) + "qingping/";
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a regular file counts as a file; an empty path is never
    // one.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What is read whole here is at most this large: the program's own files
// are far smaller, and one that grows without end is not taken into memory.
constexpr size_t kMostWholeFileBytes = size_t(256) << 20;

// Returns true and leaves out untouched for an empty file. It returns false for a missing,
// non-regular, oversized or unreadable one. The buffer starts at the size fstat reports, or 4096
// when that is zero, and doubles while reads keep filling it. A 10-byte file gets room for 10,
// fills it, grows to 20, and stops on the next read, which returns zero.
bool readWholeFile(const std::string& path, Data& out)
{
    // Never blocking on a FIFO, never reading a device: regular files only.
    BoundedRead why = BoundedRead::Failed;
    FILE* file = openRegularFile(path, why);
    if (!file) return false;
    struct stat st;
    size_t capacity = (::fstat(fileno(file), &st) == 0 && st.st_size > 0) ? static_cast<size_t>(st.st_size) : 4096;
    if (capacity > kMostWholeFileBytes) {
        std::fclose(file);
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity + 1));
    size_t used = 0;
    bool ok = buffer != nullptr;
    while (ok) {
        if (used == capacity) { // the file grew, or its size was unknown
            // Doubling stops once capacity reaches the bound, so a file that keeps growing is
            // refused instead of filling memory.
            if (capacity >= kMostWholeFileBytes) {
                ok = false;
                break;
            }
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, capacity * 2 + 1));
            if (!bigger) {
                ok = false;
                break;
            }
            buffer = bigger;
            capacity *= 2;
        }
        size_t n = std::fread(buffer + used, 1, capacity - used, file);
        used += n;
        if (n == 0) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    // A file that grew past the bound while being read is refused even though its first part fit.
    if (used > kMostWholeFileBytes) ok = false;
    if (!ok || used == 0) {
        std::free(buffer);
        return ok;
    }
    // The buffer is handed to out and is not freed here.
    out.fastSet(buffer, static_cast<ssize_t>(used));
    return true;
}

// ------------------------------------------------------------ plist reading

constexpr int kMaxPlistDepth = 64;

const char* textOf(const tinyxml2::XMLElement* e)
{
    const char* t = e->GetText();
    return t ? t : "";
}

int parseInteger(const char* text)
{
    // strtoll gives 0 when there are no digits. The clamp keeps out-of-range text from wrapping:
    // "99999999999" becomes 2147483647.
    long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

bool parseValue(const tinyxml2::XMLElement* e, int depth, Value& out);

// Each <key> is paired with the next sibling element. A key followed by another key or by nothing
// is dropped, so <key>a</key><key>b</key><string>x</string> yields only b = "x". A repeated key
// keeps its last value, and one failing value fails the whole dict.
bool parseDict(const tinyxml2::XMLElement* e, int depth, ValueMap& out)
{
    for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0) continue;
        std::string key = textOf(child);
        const auto* valueElement = child->NextSiblingElement();
        if (!valueElement || std::strcmp(valueElement->Name(), "key") == 0) continue; // key without a value
        Value value;
        if (!parseValue(valueElement, depth + 1, value)) return false;
        out[key] = std::move(value);
        // Steps past the value so the loop's next sibling is the element after it, not the value
        // read as a key.
        child = valueElement;
    }
    return true;
}

bool parseArray(const tinyxml2::XMLElement* e, int depth, ValueVector& out)
{
    for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Value value;
        if (!parseValue(child, depth + 1, value)) return false;
        out.push_back(std::move(value));
    }
    return true;
}

bool parseValue(const tinyxml2::XMLElement* e, int depth, Value& out)
{
    // The top container is parsed at depth 0 and each nesting adds one. Anything deeper than 64
    // fails the whole parse, which bounds recursion on deeply nested input.
    if (depth > kMaxPlistDepth) return false;
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        if (!parseDict(e, depth, map)) return false;
        out = std::move(map);
    } else if (std::strcmp(name, "array") == 0) {
        ValueVector vec;
        if (!parseArray(e, depth, vec)) return false;
        out = std::move(vec);
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        // A date is kept as its text, not converted.
        out = std::string(textOf(e));
    } else if (std::strcmp(name, "integer") == 0) {
        out = parseInteger(textOf(e));
    } else if (std::strcmp(name, "real") == 0) {
        out = std::strtod(textOf(e), nullptr);
    } else if (std::strcmp(name, "true") == 0) {
        out = true;
    } else if (std::strcmp(name, "false") == 0) {
        out = false;
    } else if (std::strcmp(name, "data") == 0) {
        out = base64::decode(textOf(e));
    } else {
        // Unknown elements still produce a value, so array positions stay aligned.
        out = Value(); // unknown element: kept as an empty value
    }
    return true;
}

// The top-level container: <plist><dict>..</dict></plist>, or a bare <dict>/<array>.
const tinyxml2::XMLElement* plistRoot(const tinyxml2::XMLDocument& doc, const char* kind)
{
    // Asking for "array" from a file whose container is a dict gives null, and the callers then
    // return an empty result.
    const auto* root = doc.RootElement();
    if (!root) return nullptr;
    if (std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    return root && std::strcmp(root->Name(), kind) == 0 ? root : nullptr;
}

bool parseDocument(tinyxml2::XMLDocument& doc, const char* bytes, size_t size)
{
    // Null or empty input is a failure without calling tinyxml2.
    return bytes && size > 0 && doc.Parse(bytes, size) == tinyxml2::XML_SUCCESS;
}

// ------------------------------------------------------------ plist writing

void writeValue(tinyxml2::XMLPrinter& printer, const Value& value);

void writeDict(tinyxml2::XMLPrinter& printer, const ValueMap& dict)
{
    printer.OpenElement("dict");
    for (const auto& [key, value] : dict) {
        // Null values are left out of a dict, so their keys vanish from the written file.
        if (value.isNull()) continue;
        printer.OpenElement("key");
        printer.PushText(key.c_str());
        printer.CloseElement();
        writeValue(printer, value);
    }
    printer.CloseElement();
}

void writeArray(tinyxml2::XMLPrinter& printer, const ValueVector& array)
{
    printer.OpenElement("array");
    for (const auto& value : array) writeValue(printer, value);
    printer.CloseElement();
}

void writeValue(tinyxml2::XMLPrinter& printer, const Value& value)
{
    switch (value.getType()) {
    // Written as an empty string element, which reads back as "" rather than as a null value.
    case Value::Type::NONE: // arrays keep their length
        printer.OpenElement("string");
        printer.CloseElement();
        break;
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::UNSIGNED:
        printer.OpenElement("integer");
        printer.PushText(value.asString().c_str());
        printer.CloseElement();
        break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        printer.OpenElement("real");
        printer.PushText(value.asString().c_str());
        printer.CloseElement();
        break;
    case Value::Type::BOOLEAN:
        printer.OpenElement(value.asBool() ? "true" : "false");
        printer.CloseElement();
        break;
    case Value::Type::STRING:
        printer.OpenElement("string");
        printer.PushText(value.asString().c_str());
        printer.CloseElement();
        break;
    case Value::Type::VECTOR: writeArray(printer, value.asValueVector()); break;
    case Value::Type::MAP: writeDict(printer, value.asValueMap()); break;
    case Value::Type::INT_KEY_MAP: {
        ValueMap dict;
        // Integer keys become decimal text such as "7". The file therefore reads back as an
        // ordinary string-keyed map.
        for (const auto& [key, v] : value.asIntKeyMap()) dict[std::to_string(key)] = v;
        writeDict(printer, dict);
        break;
    }
    }
}

template <typename Body>
std::string plistDocument(Body body)
{
    tinyxml2::XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    body(printer);
    printer.CloseElement();
    // CStrSize counts the terminating null, hence the minus one; the guard keeps an empty printer
    // at zero length.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

} // namespace

// ------------------------------------------------------------ FileUtils

// One worker thread reads queued files in order and hands each result to the UI thread.
struct FileUtils::AsyncReader {
    struct Request {
        std::string fullPath;
        std::function<void(Data)> callback;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    bool stopping = false;
    std::thread worker;

    // worker is declared last, so the mutex, queue and flag it uses are built before the thread
    // starts.
    AsyncReader() : worker([this] { run(); }) {}

    // The worker returns only once the queue is empty, so join waits for every request still
    // queued. Their callbacks are posted, and they run later on the UI thread.
    ~AsyncReader()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    void enqueue(Request request)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(request));
        }
        wake.notify_one();
    }

    void run()
    {
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                // A stop request still serves what is queued. The loop ends only when stopping is
                // set and nothing is left.
                if (queue.empty()) return; // stopping with nothing left
                request = std::move(queue.front());
                queue.pop_front();
            }
            auto data = std::make_shared<Data>();
            // An empty path, meaning the name was not found, delivers an empty Data to the
            // callback.
            if (!request.fullPath.empty()) readWholeFile(request.fullPath, *data);
            // The result goes through the Director's scheduler, so the callback runs on the UI
            // thread in the order the requests were read.
            Director::getInstance()->getScheduler()->performFunctionInCocosThread(
                [callback = std::move(request.callback), data]() {
                    if (callback) callback(std::move(*data));
                });
        }
    }
};

FileUtils* FileUtils::getInstance()
{
    std::lock_guard<std::mutex> lock(g_fileUtilsMutex);
    // Created on first use under the lock. A pointer obtained earlier is dangling after
    // destroyInstance.
    if (!g_fileUtils) g_fileUtils.reset(new FileUtils());
    return g_fileUtils.get();
}

void FileUtils::destroyInstance()
{
    std::lock_guard<std::mutex> lock(g_fileUtilsMutex);
    g_fileUtils.reset();
}

FileUtils::~FileUtils() = default;

FileUtils::FileUtils()
{
    const char* root = std::getenv("QP_RESOURCE_ROOT");
    // The environment variable overrides the root; otherwise it is "resources/" beside the
    // executable. The search list starts with only the empty entry, the root itself.
    _resourceRoot = (root && *root) ? withSlash(root) : programFolder() + "resources/";
    _searchPaths.push_back("");
    _writablePath = defaultWritablePath();
    ++g_lookupGeneration;
}

uint64_t FileUtils::lookupGeneration()
{
    return g_lookupGeneration.load();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _resourceRoot = withSlash(path);
    _fullPathCache.clear();
    ++g_lookupGeneration;
}

const std::string& FileUtils::getDefaultResourceRootPath() const
{
    return _resourceRoot;
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string entry = withSlash(path);
    std::lock_guard<std::mutex> lock(_mutex);
    // Entries are compared after the slash is added, so "a" and "a/" count as one and the second
    // is ignored.
    if (std::find(_searchPaths.begin(), _searchPaths.end(), entry) != _searchPaths.end()) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), entry);
    else
        _searchPaths.push_back(entry);
    _fullPathCache.clear();
    ++g_lookupGeneration;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    bool hasRoot = false;
    for (const auto& path : paths) {
        std::string entry = withSlash(path);
        // A path equal to the root becomes the empty entry. The root is appended last if none was
        // given: with root "/r/", {"x"} becomes {"x/", ""}, while {"/r", "x"} becomes {"", "x/"}.
        if (entry == _resourceRoot) entry.clear();
        if (entry.empty()) hasRoot = true;
        if (std::find(_searchPaths.begin(), _searchPaths.end(), entry) == _searchPaths.end())
            _searchPaths.push_back(entry);
    }
    if (!hasRoot) _searchPaths.push_back("");
    _fullPathCache.clear();
    ++g_lookupGeneration;
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> full;
    // Relative entries are shown under the root, so the empty entry appears as the root path
    // itself.
    for (const auto& entry : _searchPaths) full.push_back(isAbsolutePath(entry) ? entry : _resourceRoot + entry);
    return full;
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

void FileUtils::purgeCachedEntries()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    ++g_lookupGeneration;
}

// An absolute name is returned unchecked, and a name found nowhere gives "". A cached hit is
// checked again with stat; a stale one is erased and the search runs afresh. The first folder in
// list order that holds a regular file wins.
std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return filename;
    std::lock_guard<std::mutex> lock(_mutex);
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) {
        if (isRegularFile(cached->second)) return cached->second;
        _fullPathCache.erase(cached);
    }
    for (const auto& entry : _searchPaths) {
        std::string folder = isAbsolutePath(entry) ? entry : _resourceRoot + entry;
        std::string candidate = folder + filename;
        if (isRegularFile(candidate)) {
            _fullPathCache[filename] = candidate;
            return candidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename)) return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectory(dirPath);
    // Not cached: every folder is checked on each call.
    for (const auto& folder : getSearchPaths())
        if (isDirectory(folder + dirPath)) return true;
    return false;
}

bool FileUtils::createDirectory(const std::string& dirPath) const
{
    if (dirPath.empty()) return false;
    if (isDirectory(dirPath)) return true;
    std::error_code ec;
    // Missing parents are made too. The error code is ignored and the outcome is judged by
    // checking again.
    std::filesystem::create_directories(dirPath, ec);
    return isDirectory(dirPath);
}

bool FileUtils::removeFile(const std::string& path) const
{
    // A relative name removes the copy found first in search order, not every copy.
    std::string full = isAbsolutePath(path) ? path : fullPathForFilename(path);
    return !full.empty() && ::unlink(full.c_str()) == 0;
}

bool FileUtils::removeDirectory(const std::string& dirPath) const
{
    if (!isDirectory(dirPath)) return false;
    std::error_code ec;
    std::filesystem::remove_all(dirPath, ec);
    return !ec;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const
{
    // A plain rename: it replaces an existing newFullPath and fails across file systems.
    return !oldFullPath.empty() && !newFullPath.empty() && std::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& dirPath, const std::string& oldName, const std::string& newName) const
{
    std::string dir = withSlash(dirPath);
    return renameFile(dir + oldName, dir + newName);
}

long FileUtils::getFileSize(const std::string& filename) const
{
    std::string full = isAbsolutePath(filename) ? filename : fullPathForFilename(filename);
    struct stat st;
    // -1 when the name is not found or is not a regular file.
    if (full.empty() || ::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const
{
    std::vector<std::string> names;
    std::string dir = dirPath;
    // A relative folder is taken from the first search folder that has it as a directory. If none
    // does, dirPath is opened as given, relative to the working directory.
    if (!isAbsolutePath(dir)) {
        for (const auto& folder : getSearchPaths()) {
            if (isDirectory(folder + dirPath)) {
                dir = folder + dirPath;
                break;
            }
        }
    }
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return names;
    while (dirent* entry = ::readdir(handle)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(handle);
    // Sorted by byte order. Hidden files and subfolders are included; only "." and ".." are
    // dropped.
    std::sort(names.begin(), names.end());
    return names;
}

Data FileUtils::getDataFromFile(const std::string& filename) const
{
    Data data;
    std::string full = fullPathForFilename(filename);
    if (!full.empty()) readWholeFile(full, data);
    return data;
}

void FileUtils::getDataFromFile(const std::string& filename, std::function<void(Data)> callback) const
{
    std::string fullPath = fullPathForFilename(filename); // resolved now: search paths may change later
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The reader thread is made on the first asynchronous request. The enqueue then uses the
        // reader's own lock, not _mutex.
        if (!_asyncReader) _asyncReader = std::make_unique<AsyncReader>();
    }
    _asyncReader->enqueue({std::move(fullPath), std::move(callback)});
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    Data data = getDataFromFile(filename);
    // A missing, empty or unreadable file gives "".
    if (data.isNull()) return std::string();
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& fullPath) const
{
    return writeBytesToFile(content.data(), content.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const
{
    return writeBytesToFile(data.getBytes(), static_cast<size_t>(data.getSize()), fullPath);
}

bool FileUtils::writeBytesToFile(const void* bytes, size_t size, const std::string& fullPath) const
{
    // Settings keep remembered accounts: the user's files are the user's alone.
    return AtomicFile::writeWhole(fullPath, bytes, size, AtomicFile::kPrivateMode);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const
{
    Data data = getDataFromFile(filename);
    if (data.isNull()) return ValueMap();
    return getValueMapFromData(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

ValueMap FileUtils::getValueMapFromData(const char* bytes, size_t size) const
{
    tinyxml2::XMLDocument doc;
    if (!parseDocument(doc, bytes, size)) return ValueMap();
    const auto* root = plistRoot(doc, "dict");
    ValueMap map;
    if (!root || !parseDict(root, 0, map)) return ValueMap();
    return map;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const
{
    Data data = getDataFromFile(filename);
    tinyxml2::XMLDocument doc;
    // A missing file leaves data empty, which parseDocument turns into an empty result.
    if (!parseDocument(doc, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())))
        return ValueVector();
    const auto* root = plistRoot(doc, "array");
    ValueVector vec;
    if (!root || !parseArray(root, 0, vec)) return ValueVector();
    return vec;
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) const
{
    // Same as writeValueMapToFile.
    return writeValueMapToFile(dict, fullPath);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const
{
    return writeStringToFile(plistDocument([&](tinyxml2::XMLPrinter& p) { writeDict(p, dict); }), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const
{
    return writeStringToFile(plistDocument([&](tinyxml2::XMLPrinter& p) { writeArray(p, array); }), fullPath);
}

std::string FileUtils::getWritablePath() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Unlike the lookup setters, this does not clear the cache or raise the generation, since
    // lookups never use the writable path.
    _writablePath = withSlash(path);
}

} // namespace cocos2d
