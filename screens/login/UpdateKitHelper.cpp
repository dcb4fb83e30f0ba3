/*
 * Wraps the update kit. initKit() copies the game id and key from UpdateSettings and initialises
 * the kit; createUpdater() builds a facade from the channel, options and host stored by initKit()
 * and the setters, so those must run first.
 */
#include "screens/login/UpdateKitHelper.h"

#include "platform/UpdaterLauncher.h"
#include "screens/login/UpdateSettings.h"

bool UpdateKitHelper::initKit(uint32_t channel)
{
    const UpdateSettings& settings = UpdateSettings::current();
    _gameId = settings.gameId;
    _gameKey = settings.gameKey;
    _channel = channel;
    UpdateKit::tagInitializeInfo info;
    info.gameId = _gameId;
    info.gameKey = _gameKey;
    // The kit reports success as 0.
    return UpdateKit::GetUpdateKit()->Initialize(info) == 0;
}

void UpdateKitHelper::setHosts(const std::string& download, const std::string& preDownload)
{
    _downloadHost = download;
    _preDownloadHost = preDownload;
}

void UpdateKitHelper::setOptions(uint8_t option1, uint8_t option2, bool usePreDownloadHost)
{
    _option1 = option1;
    _option2 = option2;
    _usePreDownloadHost = usePreDownloadHost;
}

UpdateKit::IUpdateFacade* UpdateKitHelper::createUpdater(const std::string& appVersion,
                                                         UpdateKit::IUpdateCallback* callback)
{
    UpdateKit::IUpdateFacade* facade = UpdateKit::CreateUpdateFacade();
    if (!facade) return nullptr;
    UpdateKit::tagUpdateParam param;
    param.channel = _channel;
    param.updateType = 1;
    param.option1 = _option1;
    param.option2 = _option2;
    // The pre-download host replaces the download host only when setOptions() asked for it.
    param.updateHost = _usePreDownloadHost ? _preDownloadHost : _downloadHost;
    param.appVersion = appVersion;

    UpdateKit::tagPathInfo paths;
    paths.programPath = UpdaterLauncher::programFolder();
    paths.cachePath = UpdaterLauncher::cacheFolder(kAppFolderName);
    // Both cache paths name the same folder.
    paths.cachePath2 = paths.cachePath;

    if (!facade->Init(param, paths, nullptr, nullptr, callback)) {
        // A facade whose Init fails is released here, so the caller gets either an initialised
        // facade or null.
        UpdateKit::ReleaseUpdateFacade(facade);
        return nullptr;
    }
    return facade;
}
