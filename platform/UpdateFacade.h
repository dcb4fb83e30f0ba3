#pragma once
// The kit's update facade. CheckAppUpdate starts a worker thread that asks
// "<host>/update/check" for the newest version, announces a newer one and
// waits for SetNextStage, then downloads the package into the cache folder
// and keeps it as "fullpackage.zip" only when its size and SHA-256 match the
// answer. The worker only queues callbacks; PollCallback runs them on the
// polling thread.

#include "platform/UpdateAnswer.h"
#include "platform/UpdateKit.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class UpdateFacade : public UpdateKit::IUpdateFacade {
public:
    static constexpr const char* kCheckPath = "/update/check";
    static constexpr const char* kPackageFile = "fullpackage.zip";
    static constexpr long kConnectTimeoutSeconds = 5;
    static constexpr long kAnswerTimeoutSeconds = 15;

    UpdateFacade() = default;
    ~UpdateFacade() override;

    bool Init(const UpdateKit::tagUpdateParam& param, const UpdateKit::tagPathInfo& paths, void* reserved1,
              void* reserved2, UpdateKit::IUpdateCallback* callback) override;
    void Uninit() override;
    void CheckAppUpdate() override;
    void SetNextStage(bool goOn) override;
    void PollCallback() override;

    // Uninit and delete, deferred to the end of a running poll.
    void release();

private:
    using Event = std::function<void(UpdateKit::IUpdateCallback&)>;

    void post(Event event);
    void run();
    bool waitForNextStage();
    void downloadPackage(const UpdateAnswer& answer);
    bool cancelled() const { return _stop.load(); }
    std::string checkUrl() const;

    UpdateKit::tagUpdateParam _param;
    UpdateKit::tagPathInfo _paths;
    UpdateKit::IUpdateCallback* _callback = nullptr;
    VersionParts _current{};
    bool _initialized = false;
    bool _inPoll = false;
    bool _releaseRequested = false;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Event> _events;
    std::optional<bool> _nextStage;
    std::atomic<bool> _stop{false};
    std::thread _worker;
};
