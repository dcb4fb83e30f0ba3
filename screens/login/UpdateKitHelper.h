#pragma once
// The loading screen's glue to the update kit: initialises the kit with the
// game's id and key and creates an update facade with the update host, the
// client version and the cache and program folders.

#include "platform/UpdateKit.h"

#include <cstdint>
#include <string>

class UpdateKitHelper {
public:
    static constexpr uint32_t kUpdateChannel = 29790; // distribution channel 0
    static constexpr const char* kAppFolderName = "qingping";

    static uint32_t updateChannelFor(uint8_t clientChannel) { return clientChannel == 0 ? kUpdateChannel : 0; }

    bool initKit(uint32_t channel);
    UpdateKit::IUpdateFacade* createUpdater(const std::string& appVersion, UpdateKit::IUpdateCallback* callback);

    void setHosts(const std::string& download, const std::string& preDownload);
    void setOptions(uint8_t option1, uint8_t option2, bool usePreDownloadHost);

private:
    int64_t _gameId = 0;
    std::string _gameKey;
    std::string _downloadHost;
    std::string _preDownloadHost;
    uint32_t _channel = 0;
    uint8_t _option1 = 0;
    uint8_t _option2 = 0;
    bool _usePreDownloadHost = false;
};
