/*
 * Checks the update service for a newer version and downloads and verifies its package on a worker
 * thread. CheckAppUpdate() starts run(), which fetches the answer, parses it, reports any new
 * version and then waits for SetNextStage() before downloading. The worker never calls the
 * callback itself: every report is queued under _mutex, and PollCallback() runs the queue on the
 * caller's thread. _stop, set by Uninit(), makes curl abort and ends the wait, and Uninit() joins
 * the worker before clearing the queue.
 */
#include "platform/UpdateFacade.h"

#include "engine/platform/AtomicFile.h"

#include "platform/Sha256.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace UpdateKit;

namespace {

// One of body or file is set, never both; both curl callbacks receive this through their user
// pointer.
struct Transfer {
    const std::atomic<bool>* stop = nullptr;
    std::string* body = nullptr; // answer text, or
    FILE* file = nullptr; // package file
    uint64_t limit = 0; // bytes accepted at most
    uint64_t received = 0;
    bool overLimit = false;
    std::function<void(uint64_t)> progress;
    std::chrono::steady_clock::time_point lastReport{};
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A chunk that would pass the limit is refused whole: with limit 4096 and 4000 received, a
    // 200-byte chunk sets overLimit and returns 0, which makes curl fail the transfer.
    if (t->received + bytes > t->limit) {
        t->overLimit = true;
        return 0;
    }
    if (t->body) t->body->append(data, bytes);
    // A short write also returns a count curl does not expect, so the transfer fails.
    if (t->file && std::fwrite(data, 1, bytes, t->file) != bytes) return 0;
    t->received += bytes;
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // A nonzero return makes curl abort the transfer, so Uninit() does not wait for a slow
    // download.
    if (t->stop->load()) return 1;
    const auto now = std::chrono::steady_clock::now();
    // Reports come at most every 100 ms; lastReport starts at the clock's epoch, so the first call
    // reports.
    if (t->progress && now - t->lastReport >= std::chrono::milliseconds(100)) {
        t->lastReport = now;
        t->progress(t->received);
    }
    return 0;
}

// True for a complete 200 answer.
bool fetch(const std::string& url, Transfer& transfer, long timeoutSeconds)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only http and https URLs are fetched; any other scheme fails.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which matters because it runs on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, UpdateFacade::kConnectTimeoutSeconds);
    if (timeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    // Under 1 byte per second for 30 seconds aborts the transfer, so a stalled download ends even
    // with no overall timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Any status but 200 is a failure, even when a body arrived.
    return result == CURLE_OK && status == 200;
}

std::string versionText(const VersionParts& v)
{
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

} // namespace

UpdateFacade::~UpdateFacade()
{
    Uninit();
}

bool UpdateFacade::Init(const tagUpdateParam& param, const tagPathInfo& paths, void*, void*, IUpdateCallback* callback)
{
    // A second Init, or one without a callback, is refused; the two unnamed pointers are not used.
    if (_initialized || !callback) return false;
    if (param.updateHost.size() > tagUpdateParam::kMaxHost || param.appVersion.size() > tagUpdateParam::kMaxVersion) {
        return false;
    }
    // The cache path must end in '/' because file names are appended to it directly.
    if (paths.cachePath.empty() || paths.cachePath.size() > tagPathInfo::kMaxPath || paths.cachePath.back() != '/') {
        return false;
    }
    const auto current = parseVersion(param.appVersion);
    if (!current) return false;
    _param = param;
    _paths = paths;
    _callback = callback;
    _current = *current;
    _initialized = true;
    return true;
}

void UpdateFacade::Uninit()
{
    // Setting _stop and notifying wakes a worker in waitForNextStage; joining before clearing
    // makes sure no event is posted after the clear.
    _stop = true;
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _events.clear();
    _initialized = false;
}

void UpdateFacade::release()
{
    Uninit();
    // Inside PollCallback the loop still uses this object, so deletion waits until the loop ends.
    if (_inPoll) {
        _releaseRequested = true;
    } else {
        delete this;
    }
}

void UpdateFacade::CheckAppUpdate()
{
    // Once a worker has started, later calls do nothing until Uninit() joins it.
    if (!_initialized || _worker.joinable()) return;
    // With no update host there is nothing to check, and success is reported without any network
    // use.
    if (_param.updateHost.empty()) {
        post([](IUpdateCallback& c) { c.onUpdateSuccess(); });
        return;
    }
    _worker = std::thread([this] { run(); });
}

void UpdateFacade::SetNextStage(bool goOn)
{
    {
        // The choice is stored under the lock that the waiting worker holds while it checks the
        // predicate, so the wake-up cannot be missed.
        std::lock_guard<std::mutex> lock(_mutex);
        _nextStage = goOn;
    }
    _wake.notify_all();
}

void UpdateFacade::PollCallback()
{
    std::deque<Event> events;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Swapping under the lock lets the callbacks run without it, so they may post or call
        // SetNextStage without deadlock.
        events.swap(_events);
    }
    _inPoll = true;
    for (Event& event : events) {
        // A callback that called Uninit() or release() sets _stop, and the remaining events are
        // dropped.
        if (_stop || !_callback) break; // uninitialised by an earlier callback
        event(*_callback);
    }
    _inPoll = false;
    // Nothing may touch a member after this delete.
    if (_releaseRequested) delete this;
}

void UpdateFacade::post(Event event)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(std::move(event));
}

std::string UpdateFacade::checkUrl() const
{
    return _param.updateHost + kCheckPath + "?game=" + std::to_string(GetUpdateKit()->gameId()) +
        "&channel=" + std::to_string(_param.channel) + "&version=" + versionText(_current);
}

void UpdateFacade::run()
{
    post([](IUpdateCallback& c) { c.onUpdateProgress(kStageCheckVersion, 0, 0); });
    std::string body;
    Transfer transfer;
    transfer.stop = &_stop;
    transfer.body = &body;
    transfer.limit = UpdateAnswer::kMaxAnswerBytes;
    const bool fetched = fetch(checkUrl(), transfer, kAnswerTimeoutSeconds);
    if (cancelled()) return;
    if (!fetched) {
        // An answer over 4096 bytes shows as overLimit and is reported as a bad answer, not as no
        // answer.
        post([code = transfer.overLimit ? kErrorBadAnswer : kErrorNoAnswer](IUpdateCallback& c) {
            c.onUpdateError(code);
        });
        return;
    }
    const auto answer = UpdateAnswer::parse(body, _current);
    if (!answer) {
        post([](IUpdateCallback& c) { c.onUpdateError(kErrorBadAnswer); });
        return;
    }
    // An equal or older version counts as up to date.
    if (!answer->isNewerThan(_current)) {
        post([](IUpdateCallback& c) { c.onUpdateSuccess(); });
        return;
    }
    tagNewVersionInfo info;
    info.needUpdate = answer->needUpdate;
    for (int i = 0; i < 4; ++i) info.version[i] = answer->version[size_t(i)];
    info.downloadSize = answer->packageSize;
    post([info](IUpdateCallback& c) { c.onNewVersionInfo(info); });
    // The worker blocks here until the player's choice arrives or Uninit() stops it.
    if (!waitForNextStage()) return;
    downloadPackage(*answer);
}

bool UpdateFacade::waitForNextStage()
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The predicate also covers a choice made before the wait began.
    _wake.wait(lock, [this] { return _stop.load() || _nextStage.has_value(); });
    if (_stop) return false;
    const bool goOn = *_nextStage;
    _nextStage.reset();
    // The lock is already held, so the event is queued directly; post() would lock the same mutex
    // again.
    if (!goOn) _events.push_back([](IUpdateCallback& c) { c.onUpdateError(kErrorDeclined); });
    return goOn;
}

void UpdateFacade::downloadPackage(const UpdateAnswer& answer)
{
    const std::string packagePath = _paths.cachePath + kPackageFile;
    const auto total = int64_t(answer.packageSize);
    ::mkdir(_paths.cachePath.c_str(), 0700);
    // A fresh name, not a fixed one that a link could send elsewhere; gone
    // unless the package arrives whole and matches.
    cocos2d::AtomicFile package(packagePath, cocos2d::AtomicFile::kPrivateMode);
    FILE* file = package.open() ? package.openStream() : nullptr;
    if (!file) {
        post([](IUpdateCallback& c) { c.onUpdateError(kErrorStore); });
        return;
    }
    Transfer transfer;
    transfer.stop = &_stop;
    transfer.file = file;
    // The limit is the advertised size, so a longer body aborts with overLimit and is reported as
    // a bad package.
    transfer.limit = answer.packageSize;
    // Called on the worker from onProgress, it only queues an event.
    transfer.progress = [this, total](uint64_t done) {
        post([total, done](IUpdateCallback& c) { c.onUpdateProgress(kStageDownload, total, int64_t(done)); });
    };
    post([total](IUpdateCallback& c) { c.onUpdateProgress(kStageDownload, total, 0); });
    // 0 sets no overall timeout, so a large package is not cut off; the low-speed limit still
    // applies.
    const bool fetched = fetch(_param.updateHost + answer.packagePath, transfer, 0);
    // The stream is closed before hashing so every buffered byte is in the file; a failed close
    // counts as a failed write.
    const bool written = std::fclose(file) == 0;
    if (cancelled()) return;
    // The part is gone before the error is told, so whoever hears of it
    // finds no half package.
    if (!fetched || !written) {
        package.abandon();
        post([code = transfer.overLimit ? kErrorBadPackage : kErrorDownload](IUpdateCallback& c) {
            c.onUpdateError(code);
        });
        return;
    }
    post([total, done = int64_t(transfer.received)](IUpdateCallback& c) {
        c.onUpdateProgress(kStageVerify, total, done);
    });
    // The size check catches a body shorter than announced: size=123456 with 123000 bytes received
    // is a bad package even after a 200.
    if (transfer.received != answer.packageSize || Sha256::hexOfFile(package.temporaryPath()) != answer.sha256) {
        package.abandon();
        post([](IUpdateCallback& c) { c.onUpdateError(kErrorBadPackage); });
        return;
    }
    if (!package.commit()) {
        post([](IUpdateCallback& c) { c.onUpdateError(kErrorStore); });
        return;
    }
    // Reported only after commit() succeeded, with packagePath as the package's path.
    post([packagePath](IUpdateCallback& c) { c.onFullPackageReady(packagePath); });
}
