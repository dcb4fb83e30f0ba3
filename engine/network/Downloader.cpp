/*
 * Downloads http and https files with libcurl on one worker thread per task and reports progress,
 * failure and success through callbacks posted to the UI thread by the scheduler. Each worker
 * streams the body into an AtomicFile beside the target and commits it only after a successful
 * transfer, a 2xx status and a clean close; on any other outcome the temporary is abandoned. Impl
 * sits behind a shared_ptr that workers and posted callbacks copy, so it outlives the Downloader,
 * and each callback checks alive before touching the owner. The destructor marks Impl dead, wakes
 * every running transfer through its curl multi handle and joins all workers, so it blocks until
 * they return.
 */
#include "engine/network/Downloader.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/AtomicFile.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cocos2d {
namespace network {

struct Downloader::Impl {
    Downloader* owner = nullptr;
    // Read only inside posted callbacks, which run on the UI thread like the destructor, so it
    // needs no atomic.
    bool alive = true; // UI thread only: cleared by ~Downloader
    std::atomic<bool> cancelled{false}; // read by the workers
    std::vector<std::thread> workers;
    std::mutex transfersMutex;
    // Guarded by transfersMutex; perform adds each handle before running it and removes it before
    // freeing it.
    std::vector<CURLM*> transfers; // running transfers, woken up on cancel

    void cancelAll()
    {
        // Set before the wakeups so a woken transfer loop sees the flag when it rechecks.
        cancelled = true;
        std::lock_guard<std::mutex> lock(transfersMutex);
        // Interrupts a curl_multi_poll in progress, so a worker waiting up to a second returns at
        // once.
        for (CURLM* multi : transfers) curl_multi_wakeup(multi);
    }

    // Runs fn on the UI thread unless the downloader is gone by then.
    template <typename Fn>
    static void post(const std::shared_ptr<Impl>& self, Fn fn)
    {
        // Capturing self by value keeps Impl alive until the callback runs, even after the
        // Downloader is gone.
        Director::getInstance()->getScheduler()->performFunctionInCocosThread([self, fn]() {
            if (self->alive) fn(*self->owner);
        });
    }

    struct Transfer {
        // Points at runTask's own shared_ptr, which lives for the whole transfer.
        const std::shared_ptr<Impl>* self = nullptr;
        std::shared_ptr<const DownloadTask> task;
        FILE* file = nullptr;
        bool writeFailed = false;
        // Received count at the last report; the next report sends the difference as its delta.
        int64_t lastReported = 0;
        std::chrono::steady_clock::time_point lastReportTime;
    };

    static size_t writeBody(char* data, size_t size, size_t count, void* user);
    static int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
    static CURLcode perform(Impl& impl, CURL* curl);
    static void runTask(std::shared_ptr<Impl> self, std::shared_ptr<const DownloadTask> task, DownloaderHints hints);
};

namespace {

std::once_flag g_curlInit;

bool hasWebScheme(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

} // namespace

size_t Downloader::Impl::writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // A short write makes the callback return 0, and writeFailed tells runTask to report a file
    // error rather than a network one.
    if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
        transfer->writeFailed = true;
        return 0; // makes curl fail with CURLE_WRITE_ERROR
    }
    return bytes;
}

// Reports progress at most ten times a second, and on completion; a non-zero
// return aborts the transfer.
int Downloader::Impl::reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    const auto& self = *transfer->self;
    // Returning 1 makes curl abort the transfer once a cancel is seen.
    if (self->cancelled.load()) return 1;
    auto clock = std::chrono::steady_clock::now();
    bool complete = total > 0 && now == total; // the last step is always reported
    bool due = clock - transfer->lastReportTime >= std::chrono::milliseconds(100);
    // Example: last report at 4000 bytes 50 ms ago, now 6000 of 10000 posts nothing; at 10000 it
    // posts at once with delta 6000. An unchanged count never posts.
    if (now != transfer->lastReported && (complete || due)) {
        int64_t delta = now - transfer->lastReported;
        transfer->lastReported = now;
        transfer->lastReportTime = clock;
        // Values are copied into the callback because the Transfer lives on the worker's stack.
        auto task = transfer->task;
        int64_t received = now, expected = total;
        Downloader::Impl::post(self, [task, delta, received, expected](Downloader& d) {
            if (d.onTaskProgress) d.onTaskProgress(*task, delta, received, expected);
        });
    }
    return 0;
}

// Runs the transfer on a multi handle so that a cancel wakes it at once
// instead of waiting for curl's next progress call.
CURLcode Downloader::Impl::perform(Impl& impl, CURL* curl)
{
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    {
        std::lock_guard<std::mutex> lock(impl.transfersMutex);
        impl.transfers.push_back(multi);
    }
    // If a cancel ends the loop before curl finishes, no DONE message arrives and this value is
    // returned.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running && !impl.cancelled.load()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Waits for socket activity for up to a second; cancelAll's wakeup cuts the wait short.
        if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
    {
        std::lock_guard<std::mutex> lock(impl.transfersMutex);
        // Taken out of the list before cleanup so cancelAll never wakes a multi handle that has
        // been freed.
        impl.transfers.erase(std::find(impl.transfers.begin(), impl.transfers.end(), multi));
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

void Downloader::Impl::runTask(std::shared_ptr<Impl> self, std::shared_ptr<const DownloadTask> task,
                               DownloaderHints hints)
{
    // A fresh name beside the target, never a fixed one a link could send elsewhere.
    AtomicFile target(task->storagePath, AtomicFile::kPrivateMode);
    // The temporary goes before the failure is told, so whoever hears of it
    // finds the folder as it was.
    auto fail = [&](int code, int internal, const std::string& message) {
        // Abandoned before the error is posted, as the comment above explains.
        target.abandon();
        Downloader::Impl::post(self, [task, code, internal, message](Downloader& d) {
            if (d.onTaskError) d.onTaskError(*task, code, internal, message);
        });
    };
    Transfer transfer;
    transfer.self = &self;
    transfer.task = task;
    // openStream is asked for only when open succeeded.
    transfer.file = target.open() ? target.openStream() : nullptr;
    if (!transfer.file) {
        fail(DownloadTask::ERROR_FILE_OP_FAILED, 0, "cannot create a file beside " + task->storagePath);
        return;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(transfer.file);
        fail(DownloadTask::ERROR_IMPL_INTERNAL, CURLE_FAILED_INIT, "curl_easy_init failed");
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    // A zero or negative hint falls back to 30 s, used both for connecting and for the stall
    // limit.
    long timeout = hints.timeoutInSeconds > 0 ? hints.timeoutInSeconds : 30;
    curl_easy_setopt(curl, CURLOPT_URL, task->requestURL.c_str());
    // The request and every redirect are limited to http and https, so a redirect cannot switch
    // scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, since it runs on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    // A stalled transfer (under 1 byte/s for the whole time-out) is abandoned.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default; turning them on lets reportProgress see cancels and send
    // updates.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode result = perform(*self, curl);
    long status = 0;
    // Read before cleanup; stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Closing flushes buffered data, so a failed close means the file may be incomplete and must
    // not be committed.
    bool closed = std::fclose(transfer.file) == 0;

    // Every return short of the commit below drops the temporary.
    if (self->cancelled.load()) return;
    // A cancelled task posts nothing. A refused write is reported as a file error; otherwise
    // curl's own message is used, falling back to the generic text for the code.
    if (result != CURLE_OK) {
        if (transfer.writeFailed)
            fail(DownloadTask::ERROR_FILE_OP_FAILED, result, "cannot write beside " + task->storagePath);
        else
            fail(DownloadTask::ERROR_IMPL_INTERNAL, result, errorText[0] ? errorText : curl_easy_strerror(result));
        return;
    }
    // Redirects were followed, so this is the final response; a 404 fails with ERROR_HTTP and
    // internal code 404.
    if (status < 200 || status > 299) {
        fail(DownloadTask::ERROR_HTTP, static_cast<int>(status), "HTTP status " + std::to_string(status));
        return;
    }
    if (!closed || !target.commit()) {
        fail(DownloadTask::ERROR_FILE_OP_FAILED, 0, "cannot move the download to " + task->storagePath);
        return;
    }
    // Success is posted only after the commit has succeeded.
    Downloader::Impl::post(self, [task](Downloader& d) {
        if (d.onFileTaskSuccess) d.onFileTaskSuccess(*task);
    });
}

Downloader::Downloader() : Downloader(DownloaderHints())
{
}

Downloader::Downloader(const DownloaderHints& hints) : _impl(std::make_shared<Impl>()), _hints(hints)
{
    _impl->owner = this;
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Downloader::~Downloader()
{
    // Clearing alive first makes callbacks already queued skip the owner; then the transfers are
    // woken and awaited.
    _impl->alive = false;
    _impl->cancelAll();
    // Every thread ever started is kept until here, finished or not, and each one is joined.
    for (auto& worker : _impl->workers) worker.join();
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& srcUrl,
                                                                       const std::string& storagePath,
                                                                       const std::string& identifier)
{
    auto task = std::make_shared<DownloadTask>();
    task->requestURL = srcUrl;
    task->storagePath = storagePath;
    task->identifier = identifier;
    std::shared_ptr<const DownloadTask> constTask = task;

    if (!hasWebScheme(srcUrl) || storagePath.empty() || storagePath.back() == '/') {
        Impl::post(_impl, [constTask](Downloader& d) {
            if (d.onTaskError)
                d.onTaskError(*constTask, DownloadTask::ERROR_INVALID_PARAMS, 0,
                              "only http and https files can be downloaded");
        });
        return constTask;
    }
    // Each task gets its own thread, given copies of the Impl pointer, the task and the hints.
    _impl->workers.emplace_back(Impl::runTask, _impl, constTask, _hints);
    return constTask;
}

} // namespace network
} // namespace cocos2d
