#pragma once
// Reads "serverconfig.conf": a property-list dictionary walked in file order.
// The "version" entry describes the file; every other entry is one logon
// server {logon_address, status, time_to_serving}; entries without an
// address are skipped.

#include "common/CDArray.h"
#include "screens/login/ServerConfig.h"

#include <cstddef>
#include <string>

namespace cocos2d {
class ValueMap;
}

class ServerConfigFile {
public:
    using ServerList = CDArray<ServerConfig>;
    // A list of a few servers is a few kilobytes; a larger file is not read.
    static constexpr size_t kMostBytes = size_t(1) << 20;

    // False, with nothing changed, when the file cannot be read as a
    // dictionary. Otherwise `servers` is replaced.
    static bool read(const std::string& path, ServerConfigVersion& version, ServerList& servers);
    static bool readFromMap(const cocos2d::ValueMap& map, ServerConfigVersion& version, ServerList& servers);
    // A file worth keeping: a dictionary with at least one entry.
    static bool looksValid(const std::string& path);
};
