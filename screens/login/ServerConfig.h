#pragma once
// One logon server of the server configuration, and the file's "version"
// entry, which is read and kept but decides nothing.

#include <cstdint>
#include <string>

struct ServerConfig {
    std::string logonAddress;
    std::string status; // "normal", or "stop" during maintenance
    std::string timeToServing;
};

struct ServerConfigVersion {
    int32_t productVersion = 0;
    int32_t mainVersion = 0;
    int32_t subVersion = 0;
    std::string fileName;
    int32_t fileSize = 0;
};
