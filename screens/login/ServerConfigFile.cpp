#include "screens/login/ServerConfigFile.h"

#include "engine/base/Value.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/FileUtils.h"

using cocos2d::Value;
using cocos2d::ValueMap;

namespace {

// A missing field reads as empty text or 0; a field that is not a scalar as well.
std::string textField(const ValueMap& entry, const char* key)
{
    auto it = entry.find(key);
    if (it == entry.end()) return {};
    const Value& value = it->second;
    if (value.getType() == Value::Type::MAP || value.getType() == Value::Type::VECTOR ||
        value.getType() == Value::Type::INT_KEY_MAP)
        return {};
    return value.asString();
}

int32_t numberField(const ValueMap& entry, const char* key)
{
    const std::string text = textField(entry, key);
    try {
        return text.empty() ? 0 : int32_t(std::stol(text));
    } catch (...) {
        return 0;
    }
}

} // namespace

namespace {

// The list sits in the user folder (cached, or downloaded beside it): read as
// a file of ours, within its bound, never as whatever stands at its name.
ValueMap readMap(const std::string& path)
{
    std::string text;
    if (cocos2d::readFileWithin(path, ServerConfigFile::kMostBytes, text) != cocos2d::BoundedRead::Read) return {};
    return cocos2d::FileUtils::getInstance()->getValueMapFromData(text.data(), text.size());
}

} // namespace

bool ServerConfigFile::read(const std::string& path, ServerConfigVersion& version, ServerList& servers)
{
    const ValueMap map = readMap(path);
    if (map.empty()) return false;
    return readFromMap(map, version, servers);
}

bool ServerConfigFile::readFromMap(const ValueMap& map, ServerConfigVersion& version, ServerList& servers)
{
    servers.RemoveAll();
    for (const auto& [key, value] : map) {
        if (value.getType() != Value::Type::MAP) continue;
        const ValueMap& entry = value.asValueMap();
        if (key == "version") {
            version.productVersion = numberField(entry, "product_version");
            version.mainVersion = numberField(entry, "main_version");
            version.subVersion = numberField(entry, "sub_version");
            version.fileName = textField(entry, "file_name");
            version.fileSize = numberField(entry, "file_size");
            continue;
        }
        ServerConfig server{textField(entry, "logon_address"), textField(entry, "status"),
                            textField(entry, "time_to_serving")};
        if (!server.logonAddress.empty()) servers.Add(server);
    }
    return true;
}

bool ServerConfigFile::looksValid(const std::string& path)
{
    return !readMap(path).empty();
}
