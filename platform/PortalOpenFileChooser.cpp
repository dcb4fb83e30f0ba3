#include "platform/PortalOpenFileChooser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"
#include "platform/PortalSaveFileChooser.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {
namespace portalopen {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSchedule = "portal-open-file";
constexpr int kBusCallMs = 3000;
constexpr int kReadSliceMs = 50;

std::string utf8(const std::u16string& text)
{
    std::string out;
    cocos2d::StringUtils::UTF16ToUTF8(text, out);
    return out;
}

void appendStringOption(DBusMessageIter* dict, const char* key, const std::string& value)
{
    DBusMessageIter entry, variant;
    const char* text = value.c_str();
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// filters: a(sa(us)), one named filter of glob patterns (kind 0).
void appendImageFilter(DBusMessageIter* dict, const std::string& name, const std::vector<std::string>& patterns)
{
    DBusMessageIter entry, variant, filters, filter, globs;
    const char* key = "filters";
    const char* nameText = name.c_str();
    const dbus_uint32_t globKind = 0;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &nameText);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &globs);
    for (const std::string& pattern : patterns) {
        DBusMessageIter glob;
        const char* patternText = pattern.c_str();
        dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &glob);
        dbus_message_iter_append_basic(&glob, DBUS_TYPE_UINT32, &globKind);
        dbus_message_iter_append_basic(&glob, DBUS_TYPE_STRING, &patternText);
        dbus_message_iter_close_container(&globs, &glob);
    }
    dbus_message_iter_close_container(&filter, &globs);
    dbus_message_iter_close_container(&filters, &filter);
    dbus_message_iter_close_container(&variant, &filters);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// The first entry of "uris" (as) in a Response's results (a{sv}).
std::optional<std::string> firstChosenUri(DBusMessageIter* results)
{
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return std::nullopt;
    DBusMessageIter dict;
    dbus_message_iter_recurse(results, &dict);
    for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant, uris;
        dbus_message_iter_recurse(&dict, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (!key || std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry) ||
            dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return std::nullopt;
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return std::nullopt;
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return uri ? std::optional<std::string>(uri) : std::nullopt;
    }
    return std::nullopt;
}

// Running now, or started by the bus on the first call.
bool portalOnBus(DBusConnection* bus)
{
    DBusError error;
    dbus_error_init(&error);
    const bool owned = dbus_bus_name_has_owner(bus, kPortalName, &error);
    dbus_error_free(&error);
    if (owned) return true;
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "ListActivatableNames");
    if (!call) return false;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kBusCallMs, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (!reply) return false;
    bool activatable = false;
    DBusMessageIter args, names;
    if (dbus_message_iter_init(reply, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&args, &names);
        for (; dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING; dbus_message_iter_next(&names)) {
            const char* name = nullptr;
            dbus_message_iter_get_basic(&names, &name);
            if (name && std::strcmp(name, kPortalName) == 0) activatable = true;
        }
    }
    dbus_message_unref(reply);
    return activatable;
}

} // namespace portalopen
} // namespace

struct PortalOpenFileChooser::Worker {
    enum class Outcome { Waiting, Answered, NoPortal };

    // Set before the thread starts.
    std::string busAddress;
    std::string title;
    std::string filterName;
    std::vector<std::string> patterns;
    std::string token;
    std::chrono::milliseconds limit{0};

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

    DBusConnection* connect()
    {
        DBusError error;
        dbus_error_init(&error);
        DBusConnection* bus = nullptr;
        if (busAddress.empty()) {
            bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        } else if ((bus = dbus_connection_open_private(busAddress.c_str(), &error)) &&
                   !dbus_bus_register(bus, &error)) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
            bus = nullptr;
        }
        dbus_error_free(&error);
        if (bus) dbus_connection_set_exit_on_disconnect(bus, FALSE);
        return bus;
    }

    void run()
    {
        DBusConnection* bus = connect();
        if (!bus || !portalopen::portalOnBus(bus)) {
            if (bus) {
                dbus_connection_close(bus);
                dbus_connection_unref(bus);
            }
            settle(Outcome::NoPortal);
            return;
        }
        if (!stop) ask(bus);
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }

    void ask(DBusConnection* bus)
    {
        // The request's path is known before the call (from the handle
        // token), so a Response sent before the call's reply is not missed.
        const char* unique = dbus_bus_get_unique_name(bus);
        std::string sender = unique && unique[0] == ':' ? unique + 1 : "";
        for (char& c : sender)
            if (c == '.') c = '_';
        const std::string expected = std::string(portalopen::kPortalPath) + "/request/" + sender + "/" + token;
        const std::string rule =
            "type='signal',interface='" + std::string(portalopen::kRequestInterface) + "',member='Response'";
        DBusError error;
        dbus_error_init(&error);
        dbus_bus_add_match(bus, rule.c_str(), &error);
        dbus_error_free(&error);

        DBusMessage* call = dbus_message_new_method_call(portalopen::kPortalName, portalopen::kPortalPath,
                                                         portalopen::kChooserInterface, "OpenFile");
        if (!call) {
            settle(Outcome::Answered);
            return;
        }
        DBusMessageIter args, options;
        dbus_message_iter_init_append(call, &args);
        const char* parent = "";
        const char* titleText = title.c_str();
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &titleText);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
        portalopen::appendStringOption(&options, "handle_token", token);
        portalopen::appendImageFilter(&options, filterName, patterns);
        dbus_message_iter_close_container(&args, &options);
        dbus_uint32_t serial = 0;
        const bool sent = dbus_connection_send(bus, call, &serial);
        dbus_message_unref(call);
        if (!sent) {
            settle(Outcome::Answered);
            return;
        }

        std::string handle; // the path the portal names in its reply
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool done = false;
        while (!done && !stop && std::chrono::steady_clock::now() < deadline) {
            if (!dbus_connection_read_write(bus, portalopen::kReadSliceMs)) break; // the bus went away
            while (DBusMessage* message = dbus_connection_pop_message(bus)) {
                const int type = dbus_message_get_type(message);
                const char* path = dbus_message_get_path(message);
                if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus_message_get_reply_serial(message) == serial) {
                    DBusMessageIter reply;
                    if (dbus_message_iter_init(message, &reply) &&
                        dbus_message_iter_get_arg_type(&reply) == DBUS_TYPE_OBJECT_PATH) {
                        const char* named = nullptr;
                        dbus_message_iter_get_basic(&reply, &named);
                        if (named) handle = named;
                    }
                } else if (type == DBUS_MESSAGE_TYPE_ERROR && dbus_message_get_reply_serial(message) == serial) {
                    done = true;
                } else if (!done && dbus_message_is_signal(message, portalopen::kRequestInterface, "Response") &&
                           path && (expected == path || handle == path)) {
                    done = true;
                    settle(Outcome::Answered, chosenPath(message));
                }
                dbus_message_unref(message);
            }
        }
        if (done) {
            std::lock_guard<std::mutex> lock(mutex);
            if (outcome == Outcome::Waiting) outcome = Outcome::Answered; // an error reply: a cancel
            return;
        }
        // Out of time, or the chooser is gone: the dialog is closed too.
        const std::string request = handle.empty() ? expected : handle;
        if (DBusMessage* close = dbus_message_new_method_call(portalopen::kPortalName, request.c_str(),
                                                              portalopen::kRequestInterface, "Close")) {
            dbus_message_set_no_reply(close, TRUE);
            dbus_connection_send(bus, close, nullptr);
            dbus_connection_flush(bus);
            dbus_message_unref(close);
        }
        settle(Outcome::Answered);
    }

    // Response (u response, a{sv} results): 0 with a file URI is a path,
    // anything else a cancel.
    static std::optional<std::string> chosenPath(DBusMessage* message)
    {
        DBusMessageIter args;
        if (!dbus_message_iter_init(message, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
            return std::nullopt;
        dbus_uint32_t response = 2;
        dbus_message_iter_get_basic(&args, &response);
        if (response != 0 || !dbus_message_iter_next(&args)) return std::nullopt;
        const std::optional<std::string> uri = portalopen::firstChosenUri(&args);
        return uri ? pathFromUri(*uri) : std::nullopt;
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
        _thread.detach();
    } else if (_thread.joinable()) {
        _thread.join();
    }
    _worker.reset();
}

void PortalOpenFileChooser::chooseOpenFile(const OpenFileRequest& request, Answer answer)
{
    if (_answer) finish(std::nullopt); // one dialog at a time
    _request = request;
    _answer = std::move(answer);
    _worker = std::make_shared<Worker>();
    Worker& worker = *_worker;
    worker.busAddress = _options.busAddress;
    worker.title = portalopen::utf8(request.title);
    worker.filterName = portalopen::utf8(request.filterName);
    for (const std::string& pattern : request.patterns)
        if (!pattern.empty()) worker.patterns.push_back(pattern);
    worker.token = "qp_open_" + std::to_string(++_serial);
    worker.limit = _options.responseLimit;
    _thread = std::thread([shared = _worker] { shared->run(); });
    if (_options.pollEveryFrame)
        cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { poll(); }, this, 0, false,
                                                                   portalopen::kSchedule);
}

bool PortalOpenFileChooser::poll()
{
    if (!_worker) return false;
    Worker::Outcome outcome;
    std::optional<std::string> path;
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        outcome = _worker->outcome;
        path = _worker->path;
    }
    if (outcome == Worker::Outcome::Waiting) return true;
    if (outcome == Worker::Outcome::NoPortal) {
        stopPolling();
        endWorker(false);
        Answer answer = std::move(_answer);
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
        cocos2d::Director::getInstance()->getScheduler()->unschedule(portalopen::kSchedule, this);
}

void PortalOpenFileChooser::finish(std::optional<std::string> path)
{
    stopPolling();
    endWorker(true);
    Answer done = std::move(_answer);
    _answer = nullptr;
    if (done) done(std::move(path));
}

std::optional<std::string> PortalOpenFileChooser::pathFromUri(const std::string& uri)
{
    return PortalSaveFileChooser::pathFromUri(uri);
}
