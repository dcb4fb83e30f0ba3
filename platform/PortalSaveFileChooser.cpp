/*
 * Shows the desktop's save dialog through the portal and hands the chosen path to the caller's
 * answer. create() opens a private bus and checks that the portal is on it. Each chooseSaveFile()
 * makes a PortalRequest, sends SaveFile and waits for its reply, then schedules a per-frame poll
 * keyed by the Impl pointer. The poll feeds bus messages to the request until it is Answered or
 * Failed. finish() then unschedules the poll, drops the request and calls the answer once.
 */
#include "platform/PortalSaveFileChooser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "platform/ChooserText.h"
#include "platform/PortalRequest.h"

// The scheduler key is this Impl's address, so the poll lives and dies with the Impl, not with the
// chooser object.
struct PortalSaveFileChooser::Impl {
    DBusConnection* bus = nullptr;
    std::unique_ptr<PortalRequest> request; // the pending one; null when none
    std::string extension;
    Answer answer;
    unsigned serial = 0;

    // Polling stops first so no tick runs on a half-destroyed Impl; the request is closed and
    // released before closeBus, because close() sends on that bus.
    ~Impl()
    {
        stopPolling();
        if (request) request->close();
        request.reset();
        PortalRequest::closeBus(bus);
    }

    void stopPolling() { cocos2d::Director::getInstance()->getScheduler()->unschedule("portal-save", this); }

    void finish(std::optional<std::string> path)
    {
        stopPolling();
        request.reset();
        // The answer is moved out and cleared before it is called, so the callback may call
        // chooseSaveFile again without abandon() seeing a stale answer.
        Answer done = std::move(answer);
        answer = nullptr;
        if (done) done(std::move(path));
    }

    // The dialog still open on the desktop is closed with its answer.
    void abandon()
    {
        if (request) request->close();
        finish(std::nullopt);
    }

    void poll()
    {
        // Timeout 0 only moves what is ready, so a frame never waits on the bus.
        dbus_connection_read_write(bus, 0);
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            // With no pending request every message counts as Other and is dropped.
            const PortalRequest::Step step = request ? request->take(message) : PortalRequest::Step::Other;
            dbus_message_unref(message);
            if (step == PortalRequest::Step::Answered) {
                // The path is copied out because finish() destroys the request that owns chosen().
                const std::optional<std::string> path = request->chosen();
                finish(path ? std::optional<std::string>(withExtension(*path, extension)) : std::nullopt);
                return;
            }
            if (step == PortalRequest::Step::Failed) {
                finish(std::nullopt);
                return;
            }
        }
    }
};

std::unique_ptr<PortalSaveFileChooser> PortalSaveFileChooser::create()
{
    DBusConnection* bus = PortalRequest::openBus({});
    if (!bus) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->bus = bus;
    // On this return the Impl's destructor still closes the bus.
    if (!PortalRequest::portalOnBus(bus)) return nullptr;
    return std::unique_ptr<PortalSaveFileChooser>(new PortalSaveFileChooser(std::move(impl)));
}

PortalSaveFileChooser::PortalSaveFileChooser(std::unique_ptr<Impl> impl) : _impl(std::move(impl))
{
}
PortalSaveFileChooser::~PortalSaveFileChooser() = default;

void PortalSaveFileChooser::chooseSaveFile(const SaveFileRequest& request, Answer answer)
{
    Impl& impl = *_impl;
    if (impl.answer) impl.abandon(); // one dialog at a time
    // The counter gives each request a new token on this connection, for example "qp_save_1" then
    // "qp_save_2".
    auto portal = std::make_unique<PortalRequest>(impl.bus, "qp_save_" + std::to_string(++impl.serial));
    PortalRequest::Call call;
    call.method = "SaveFile";
    call.title = chooserUtf8(request.title);
    call.currentName = request.lastName;
    call.filterName = chooserUtf8(request.filterName);
    call.patterns = {request.pattern};
    // On failure the answer is called at once and impl keeps no request, so no poll is scheduled.
    if (!portal->sendAndWait(call)) {
        answer(std::nullopt);
        return;
    }
    impl.request = std::move(portal);
    impl.extension = request.defaultExtension;
    impl.answer = std::move(answer);
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { _impl->poll(); }, _impl.get(), 0, false,
                                                               "portal-save");
}

std::optional<std::string> PortalSaveFileChooser::pathFromUri(const std::string& uri)
{
    return PortalRequest::pathFromUri(uri);
}

// Example: ("/a/b.lib", "lib") stays "/a/b.lib"; ("/a/b", "lib") gives "/a/b.lib"; a path equal to
// ".lib" is not longer than the suffix and gives ".lib.lib".
std::string PortalSaveFileChooser::withExtension(const std::string& path, const std::string& extension)
{
    const std::string suffix = "." + extension;
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return path;
    return path + suffix;
}
