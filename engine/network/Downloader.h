#pragma once
// HTTP(S) GET of one URL into a file, on a worker thread over libcurl. The
// body goes to a fresh hidden name beside storagePath (AtomicFile), which
// replaces storagePath only when the whole body arrived with a 2xx status; on
// failure the temporary file is removed and storagePath is left as it was. Callbacks run on the UI
// thread; none runs after the Downloader is deleted (deleting abandons its tasks).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cocos2d {
namespace network {

class DownloadTask {
public:
    static constexpr int ERROR_NO_ERROR = 0;
    static constexpr int ERROR_INVALID_PARAMS = -1;
    static constexpr int ERROR_FILE_OP_FAILED = -2;
    static constexpr int ERROR_IMPL_INTERNAL = -3; // transfer failed: errorCodeInternal is the curl code
    static constexpr int ERROR_HTTP = -4; // server answered non-2xx: errorCodeInternal is the status

    std::string identifier;
    std::string requestURL;
    std::string storagePath;
};

struct DownloaderHints {
    int timeoutInSeconds = 30; // connect and low-speed limit
};

class Downloader {
public:
    Downloader();
    explicit Downloader(const DownloaderHints& hints);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Only http:// and https:// URLs are accepted; anything else reports
    // ERROR_INVALID_PARAMS through onTaskError (on the UI thread).
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& srcUrl,
                                                               const std::string& storagePath,
                                                               const std::string& identifier = "");

    std::function<void(const DownloadTask& task)> onFileTaskSuccess;
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected)>
        onTaskProgress;
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorStr)>
        onTaskError;

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
    DownloaderHints _hints;
};

} // namespace network
} // namespace cocos2d
