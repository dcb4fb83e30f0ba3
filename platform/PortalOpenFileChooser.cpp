/*
 * Runs the portal's open dialog for the UI thread. chooseOpenFile() fills a Worker with the call's
 * UTF-8 texts, a token and a time limit, then starts a thread. The thread opens its own bus
 * connection, checks for the portal, sends the call and waits for the answer, recording its
 * outcome under the Worker's mutex. poll(), scheduled every frame unless the options say
 * otherwise, reads that outcome: a finished answer goes to the caller, while a missing portal
 * passes the saved request on to the fallback. The thread holds its own shared_ptr to the Worker,
 * so an abandoned thread can outlive the chooser.
 */
#include "platform/PortalOpenFileChooser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "platform/ChooserText.h"
#include "platform/PortalRequest.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr const char* kPortalOpenSchedule = "portal-open-file";
constexpr int kPortalOpenReadSliceMs = 50;
} // namespace

struct PortalOpenFileChooser::Worker {
    enum class Outcome { Waiting, Answered, NoPortal };

    // Set before the thread starts.
    std::string busAddress;
    PortalRequest::Call call;
    std::string token;
    std::chrono::milliseconds limit{0};

    // The thread reads this without the mutex. Setting it ends the wait loop, which then closes
    // the dialog.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    Outcome outcome = Outcome::Waiting;
    std::optional<std::string> path;

    void settle(Outcome result, std::optional<std::string> chosen = std::nullopt)
    {
        std::lock_guard<std::mutex> lock(mutex);
        outcome = result;
        path = std::move(chosen);
    }

    void run()
    {
        DBusConnection* bus = PortalRequest::openBus(busAddress);
        if (!bus || !PortalRequest::portalOnBus(bus)) {
            PortalRequest::closeBus(bus);
            settle(Outcome::NoPortal);
            return;
        }
        // If stop was set while the bus was being opened, the call is never sent.
        if (!stop) ask(bus);
        PortalRequest::closeBus(bus);
    }

    void ask(DBusConnection* bus)
    {
        PortalRequest request(bus, token);
        // A call that cannot be sent ends as a cancel: Answered with no path.
        if (!request.send(call)) {
            settle(Outcome::Answered);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!stop && std::chrono::steady_clock::now() < deadline) {
            // Each read_write waits at most 50 ms, so stop and the deadline are checked about
            // twenty times a second.
            if (!dbus_connection_read_write(bus, kPortalOpenReadSliceMs)) break; // the bus went away
            while (DBusMessage* message = dbus_connection_pop_message(bus)) {
                const PortalRequest::Step step = request.take(message);
                dbus_message_unref(message);
                if (step == PortalRequest::Step::Answered) {
                    settle(Outcome::Answered, request.chosen());
                    return;
                }
                if (step == PortalRequest::Step::Failed) { // an error reply: a cancel
                    settle(Outcome::Answered);
                    return;
                }
            }
        }
        // Out of time, or the chooser is gone: the dialog is closed too.
        request.close();
        settle(Outcome::Answered);
    }
};

PortalOpenFileChooser::PortalOpenFileChooser(std::unique_ptr<IOpenFileChooser> fallback)
    : PortalOpenFileChooser(std::move(fallback), Options{})
{
}

PortalOpenFileChooser::PortalOpenFileChooser(std::unique_ptr<IOpenFileChooser> fallback, Options options)
    : _fallback(std::move(fallback)), _options(std::move(options))
{
    dbus_threads_init_default();
}

PortalOpenFileChooser::~PortalOpenFileChooser()
{
    stopPolling();
    endWorker(true);
}

void PortalOpenFileChooser::endWorker(bool abandon)
{
    if (!_worker) return;
    // An abandoned worker closes the dialog and ends by itself; the UI
    // thread does not wait for a bus that may be slow to answer.
    if (abandon) {
        _worker->stop = true;
        // The thread keeps its own shared_ptr, so the Worker it uses stays alive after
        // _worker.reset() below.
        _thread.detach();
    } else if (_thread.joinable()) {
        // This join is only reached after the worker has settled, so run() is already returning
        // and the wait is short.
        _thread.join();
    }
    _worker.reset();
}

void PortalOpenFileChooser::chooseOpenFile(const OpenFileRequest& request, Answer answer)
{
    // A dialog that is still open is first ended as a cancel, which abandons its worker.
    if (_answer) finish(std::nullopt); // one dialog at a time
    _request = request;
    _answer = std::move(answer);
    _worker = std::make_shared<Worker>();
    Worker& worker = *_worker;
    worker.busAddress = _options.busAddress;
    worker.call.title = chooserUtf8(request.title);
    worker.call.filterName = chooserUtf8(request.filterName);
    for (const std::string& pattern : request.patterns)
        if (!pattern.empty()) worker.call.patterns.push_back(pattern);
    // The counter gives each request of this chooser its own token, and so its own request path on
    // the bus.
    worker.token = "qp_open_" + std::to_string(++_serial);
    worker.limit = _options.responseLimit;
    // The lambda captures a copy of the shared_ptr, not this, so the thread never touches the
    // chooser.
    _thread = std::thread([shared = _worker] { shared->run(); });
    // An interval of 0 runs poll() every frame; the name is the key that stopPolling()
    // unschedules.
    if (_options.pollEveryFrame)
        cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { poll(); }, this, 0, false,
                                                                   kPortalOpenSchedule);
}

bool PortalOpenFileChooser::poll()
{
    if (!_worker) return false;
    Worker::Outcome outcome;
    std::optional<std::string> path;
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        outcome = _worker->outcome;
        // The outcome and path are copied under the lock, so the rest of poll() works without
        // holding it.
        path = _worker->path;
    }
    if (outcome == Worker::Outcome::Waiting) return true;
    if (outcome == Worker::Outcome::NoPortal) {
        stopPolling();
        // With NoPortal the worker has already returned from run(), so joining does not block.
        endWorker(false);
        Answer answer = std::move(_answer);
        // A moved-from std::function has no guaranteed state, so it is cleared explicitly; the
        // fallback or callback may then start a new request freely.
        _answer = nullptr;
        if (_fallback) {
            _fallback->chooseOpenFile(_request, std::move(answer));
        } else if (answer) {
            answer(std::nullopt);
        }
        return false;
    }
    stopPolling();
    endWorker(false);
    finish(std::move(path));
    return false;
}

void PortalOpenFileChooser::stopPolling()
{
    if (_options.pollEveryFrame)
        cocos2d::Director::getInstance()->getScheduler()->unschedule(kPortalOpenSchedule, this);
}

void PortalOpenFileChooser::finish(std::optional<std::string> path)
{
    stopPolling();
    // From poll() the worker is already gone and this does nothing. From chooseOpenFile() or the
    // destructor, an unanswered worker is abandoned.
    endWorker(true);
    // The answer is taken out before it is called, so a callback that opens another dialog does
    // not see this one as still pending.
    Answer done = std::move(_answer);
    _answer = nullptr;
    if (done) done(std::move(path));
}

std::optional<std::string> PortalOpenFileChooser::pathFromUri(const std::string& uri)
{
    return PortalRequest::pathFromUri(uri);
}
