#pragma once
// The update kit: initialised once with the game's identity, it hands out
// update facades that ask the update service for the newest client and
// download a full package. Callbacks arrive only inside
// IUpdateFacade::PollCallback, on the thread that polls.
//
// Our own small kit: a version check over HTTP (no host: "no update" at
// once) and a package download that is kept only when its SHA-256 and size
// match what the service announced.

#include <cstdint>
#include <string>

namespace UpdateKit {

// Progress stages.
enum Stage : int {
    kStageCheckVersion = 69,
    kStageDownload = 72,
    kStageVerify = 73,
};

// Error codes of onUpdateError.
enum Error : int {
    kErrorNoAnswer = 1, // the service could not be reached or answered with an error
    kErrorBadAnswer = 2, // the answer was malformed
    kErrorDownload = 3, // the package could not be downloaded
    kErrorBadPackage = 4, // size or SHA-256 of the package did not match; it was deleted
    kErrorStore = 5, // the package could not be written
    kErrorDeclined = 6, // SetNextStage(false)
};

struct tagInitializeInfo {
    int64_t gameId = 0;
    std::string gameKey; // 32 hex digits
    std::string pluginName;
};

struct tagNewVersionInfo {
    bool needUpdate = false;
    uint16_t version[4] = {};
    uint64_t downloadSize = 0;
};

struct tagUpdateParam {
    static constexpr size_t kMaxHost = 512;
    static constexpr size_t kMaxVersion = 64;
    uint32_t channel = 0;
    uint32_t updateType = 1;
    uint8_t reserved = 0;
    uint8_t option1 = 0;
    uint8_t option2 = 0;
    std::string updateHost; // scheme and host, e.g. "http://update.example:8080"; empty: no update
    std::string appVersion; // "1.0.43.2"
};

struct tagPathInfo {
    static constexpr size_t kMaxPath = 256;
    std::string cachePath; // ends with '/'
    std::string cachePath2; // the same folder again
    std::string programPath; // the program's folder, ends with '/'
};

class IUpdateCallback {
public:
    virtual ~IUpdateCallback() = default;
    virtual void onNewVersionInfo(const tagNewVersionInfo& info) = 0;
    virtual void onUpdateProgress(int stage, int64_t total, int64_t done) = 0;
    virtual void onUpdateError(int code) = 0;
    virtual void onUpdateSuccess() = 0;
    virtual void onFullPackageReady(const std::string& path) = 0;
    virtual void onFirstExtractSuccess() = 0;
};

class IUpdateFacade {
public:
    virtual ~IUpdateFacade() = default;
    virtual bool Init(const tagUpdateParam& param, const tagPathInfo& paths, void* reserved1, void* reserved2,
                      IUpdateCallback* callback) = 0;
    // Stops the work; no callback follows.
    virtual void Uninit() = 0;
    virtual void CheckAppUpdate() = 0;
    // After onNewVersionInfo: true downloads the package, false gives up.
    virtual void SetNextStage(bool goOn) = 0;
    // Delivers the pending callbacks on the calling thread.
    virtual void PollCallback() = 0;
};

class IUpdateKit {
public:
    virtual ~IUpdateKit() = default;
    // 0 on success.
    virtual int Initialize(const tagInitializeInfo& info) = 0;
    virtual bool isInitialized() const = 0;
    virtual int64_t gameId() const = 0;
};

IUpdateKit* GetUpdateKit();
// Null until the kit is initialised.
IUpdateFacade* CreateUpdateFacade();
// Safe inside the facade's own callbacks: it then goes once the poll ends.
void ReleaseUpdateFacade(IUpdateFacade* facade);

} // namespace UpdateKit
