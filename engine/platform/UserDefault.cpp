/*
 * Holds the settings as a map of string keys to string values, read once when getInstance first
 * creates the instance and written whole to the XML file after every change. Typed getters and
 * setters convert through text and reach the map only through lookup and store, which take the
 * instance mutex; store and deleteValueForKey save under that lock. load reads the file within a
 * size bound and hands text that does not parse to recover, which salvages whole entries, sets the
 * damaged file aside and writes a fresh store.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaultSalvage.h"

#include <tinyxml2.h>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace cocos2d {

namespace {

const char kFileName[] = "UserDefault.xml";
const char kRootElement[] = "userDefaultRoot";
const char kEntryElement[] = "entry";
// Every setting and a few remembered accounts take a few KiB. A larger file is
// no store of ours: it is not read into memory, nor copied.
constexpr size_t kMostStoreBytes = size_t{4} << 20;

// Created lazily by getInstance; g_userDefaultMutex guards only its creation and reset, while each
// instance's _mutex guards its map.
std::unique_ptr<UserDefault> g_userDefault;
std::mutex g_userDefaultMutex;

// Texts XML would not give back byte for byte (control characters, CR, edge
// blanks) are stored base64-encoded with a marker attribute.
bool survivesXml(const std::string& text)
{
    // An edge space or any byte below 0x20 sends the text to base64; bytes from 0x20 up, UTF-8
    // included, are written as they are.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
    for (unsigned char c : text)
        if (c < 0x20) return false;
    return true;
}

template <typename T>
std::string shortestNumberText(T v)
{
    // to_chars with no format gives the shortest text that reads back to the same value, e.g. 0.1f
    // gives "0.1".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    std::lock_guard<std::mutex> lock(g_userDefaultMutex);
    // load runs under this lock, so a second caller waits for the file to be read instead of
    // seeing an empty map.
    if (!g_userDefault) {
        g_userDefault.reset(new UserDefault());
        g_userDefault->load();
    }
    return g_userDefault.get();
}

void UserDefault::destroyInstance()
{
    std::lock_guard<std::mutex> lock(g_userDefaultMutex);
    g_userDefault.reset();
}

std::string UserDefault::getXMLFilePath()
{
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

UserDefault::UserDefault() : _path(getXMLFilePath())
{
}

void UserDefault::load()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _values.clear();
    std::string text;
    // A missing file leaves an empty store, which the first set creates; the other failures also
    // start empty.
    switch (readFileWithin(_path, kMostStoreBytes, text)) {
    case BoundedRead::Read: break;
    case BoundedRead::Missing: return;
    case BoundedRead::NotAFile: sayCannotSave("it is not a file"); return;
    case BoundedRead::TooLarge: setAsideTooLarge(); return;
    case BoundedRead::Failed:
        log("UserDefault: cannot read %s (%s); the settings start empty", _path.c_str(), std::strerror(errno));
        return;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        recover(text);
        return;
    }
    const auto* root = doc.RootElement();
    if (!root) return;
    // A later duplicate key overwrites an earlier one; an entry with neither key nor key64 is
    // dropped, and key wins when both are present.
    for (const auto* e = root->FirstChildElement(kEntryElement); e; e = e->NextSiblingElement(kEntryElement)) {
        const char* key = e->Attribute("key");
        const char* value = e->GetText();
        std::string entry = value ? value : "";
        if (key) {
            _values[key] = e->BoolAttribute("b64") ? base64::decode(entry) : entry;
        } else if (const char* key64 = e->Attribute("key64")) {
            _values[base64::decode(key64)] = e->BoolAttribute("b64") ? base64::decode(entry) : entry;
        }
    }
}

void UserDefault::setAsideTooLarge()
{
    const std::string badPath = setAsideAsDamaged(_path);
    const bool moved = !badPath.empty();
    log("UserDefault: %s is larger than %lld bytes and is not read; the settings start empty%s%s", _path.c_str(),
        static_cast<long long>(kMostStoreBytes), moved ? ", the file is kept as " : "", badPath.c_str());
}

void UserDefault::sayCannotSave(const char* why) const
{
    // The flag is mutable so the const save can report; the message appears once per instance
    // however many saves fail.
    if (_saidCannotSave) return;
    _saidCannotSave = true;
    log("UserDefault: cannot write the settings file %s (%s): settings and remembered accounts are not kept",
        _path.c_str(), why);
}

void UserDefault::recover(const std::string& damaged)
{
    // Every whole entry is kept: the remembered accounts and the machine
    // identity must not go with one cut line.
    for (SalvagedSetting& entry : salvageSettings(damaged)) _values[entry.key] = std::move(entry.value);
    // The damaged file goes beside the store, never over a copy kept at an
    // earlier damage. A store that cannot be written now (a full disk) puts
    // it back: the next start reads it again.
    const std::string badPath = setAsideAsDamaged(_path);
    const bool kept = !badPath.empty();
    // save runs only once the damaged file has been moved, so it never writes over it; with no
    // move nothing is written, and the salvaged entries live in memory until a later set saves
    // them.
    const bool replaced = kept && save();
    // Putting the damaged file back lets the next start salvage it again instead of finding no
    // store.
    if (kept && !replaced) std::rename(badPath.c_str(), _path.c_str());
    log("UserDefault: %s could not be read whole; %zu entries kept%s%s", _path.c_str(), _values.size(),
        replaced   ? ", the damaged file is kept as "
            : kept ? " for this run, the damaged file is left in place"
                   : ", the damaged file could not be set aside",
        replaced ? badPath.c_str() : "");
}

bool UserDefault::save() const
{
    tinyxml2::XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.OpenElement(kRootElement);
    for (const auto& [key, value] : _values) {
        printer.OpenElement(kEntryElement);
        if (survivesXml(key))
            printer.PushAttribute("key", key.c_str());
        else
            printer.PushAttribute("key64", base64::encode(key).c_str());
        if (survivesXml(value)) {
            printer.PushText(value.c_str());
        } else {
            // b64 must be pushed before the text, while the start tag is still open.
            printer.PushAttribute("b64", true);
            printer.PushText(base64::encode(value).c_str());
        }
        printer.CloseElement();
    }
    printer.CloseElement();
    auto* files = FileUtils::getInstance();
    auto slash = _path.rfind('/');
    // Creates the store's folder first, so a save in a fresh writable path does not fail for its
    // absence.
    if (slash != std::string::npos) files->createDirectory(_path.substr(0, slash + 1));
    // CStrSize counts the closing null, so one byte is dropped.
    std::string text(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
    if (files->writeStringToFile(text, _path)) return true;
    const int error = errno;
    struct stat st {};
    // errno was copied first, since stat may change it; a folder in the store's place is named as
    // such.
    const bool folder = ::stat(_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    sayCannotSave(folder ? "it is a folder" : std::strerror(error));
    return false;
}

bool UserDefault::lookup(const char* key, std::string& out)
{
    if (!key) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    out = it->second;
    return true;
}

void UserDefault::store(const char* key, std::string value)
{
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // The value stays in memory even if save fails; it reaches disk at the next successful save.
    _values[key] = std::move(value);
    save();
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    std::string text;
    if (!lookup(key, text)) return defaultValue;
    // Any other stored text, e.g. "yes", reads as false, not as the default.
    return text == "true" || text == "1";
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    std::string text;
    if (!lookup(key, text)) return defaultValue;
    int value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text is not checked: "12abc" gives 12, while "abc" or an out-of-range "99999999999"
    // gives the default.
    return res.ec == std::errc() ? value : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    std::string text;
    if (!lookup(key, text)) return defaultValue;
    // Text that is not a number reads as 0, not as the default; the same holds for
    // getDoubleForKey.
    return std::strtof(text.c_str(), nullptr);
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    std::string text;
    if (!lookup(key, text)) return defaultValue;
    return std::strtod(text.c_str(), nullptr);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    std::string text;
    return lookup(key, text) ? text : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    std::string text;
    if (!lookup(key, text)) return defaultValue;
    std::string bytes = base64::decode(text);
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    return data;
}

void UserDefault::setBoolForKey(const char* key, bool value)
{
    store(key, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const char* key, int value)
{
    store(key, std::to_string(value));
}
void UserDefault::setFloatForKey(const char* key, float value)
{
    store(key, shortestNumberText(value));
}
void UserDefault::setDoubleForKey(const char* key, double value)
{
    store(key, shortestNumberText(value));
}
void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    store(key, value);
}

void UserDefault::setDataForKey(const char* key, const Data& value)
{
    std::string bytes;
    if (!value.isNull())
        bytes.assign(reinterpret_cast<const char*>(value.getBytes()), static_cast<size_t>(value.getSize()));
    store(key, base64::encode(bytes));
}

void UserDefault::deleteValueForKey(const char* key)
{
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // Deleting an absent key writes nothing.
    if (_values.erase(key)) save();
}

void UserDefault::flush()
{
    std::lock_guard<std::mutex> lock(_mutex);
    save();
}

} // namespace cocos2d
