#include "platform/PortalSaveFileChooser.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"

#include <dbus/dbus.h>

#include <cctype>
#include <cstring>

namespace {
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr int kCallTimeoutMs = 3000;

void appendStringEntry(DBusMessageIter* dict, const char* key, const std::string& value)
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

// filters: a(sa(us)), one filter of one glob pattern (kind 0).
void appendFilterEntry(DBusMessageIter* dict, const std::string& name, const std::string& pattern)
{
    DBusMessageIter entry, variant, filters, filter, patterns, glob;
    const char* key = "filters";
    const char* nameText = name.c_str();
    const char* patternText = pattern.c_str();
    const dbus_uint32_t globKind = 0;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &nameText);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
    dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &glob);
    dbus_message_iter_append_basic(&glob, DBUS_TYPE_UINT32, &globKind);
    dbus_message_iter_append_basic(&glob, DBUS_TYPE_STRING, &patternText);
    dbus_message_iter_close_container(&patterns, &glob);
    dbus_message_iter_close_container(&filter, &patterns);
    dbus_message_iter_close_container(&filters, &filter);
    dbus_message_iter_close_container(&variant, &filters);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// D-Bus strings are valid UTF-8 only; a lone surrogate ends the text.
std::string toUtf8(const std::u16string& text)
{
    std::string out;
    cocos2d::StringUtils::UTF16ToUTF8(text, out);
    return out;
}

// The first URI of a Response's results (a{sv} with "uris" as).
std::optional<std::string> firstUri(DBusMessageIter* results)
{
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return std::nullopt;
    DBusMessageIter dict;
    dbus_message_iter_recurse(results, &dict);
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry, variant, uris;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            if (key && std::strcmp(key, "uris") == 0 && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
                dbus_message_iter_recurse(&entry, &variant);
                if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
                    dbus_message_iter_recurse(&variant, &uris);
                    if (dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING) {
                        const char* uri = nullptr;
                        dbus_message_iter_get_basic(&uris, &uri);
                        if (uri) return std::string(uri);
                    }
                }
            }
        }
        dbus_message_iter_next(&dict);
    }
    return std::nullopt;
}
} // namespace

struct PortalSaveFileChooser::Impl {
    DBusConnection* bus = nullptr;
    std::string requestPath; // the pending request's object path; empty when none
    std::string extension;
    Answer answer;
    unsigned serial = 0;

    ~Impl()
    {
        stopPolling();
        if (bus) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }
    }

    void stopPolling() { cocos2d::Director::getInstance()->getScheduler()->unschedule("portal-save", this); }

    void finish(std::optional<std::string> path)
    {
        stopPolling();
        requestPath.clear();
        Answer done = std::move(answer);
        answer = nullptr;
        if (done) done(std::move(path));
    }

    void poll()
    {
        dbus_connection_read_write(bus, 0);
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            if (!requestPath.empty() && dbus_message_is_signal(message, kRequestInterface, "Response") &&
                requestPath == (dbus_message_get_path(message) ? dbus_message_get_path(message) : "")) {
                DBusMessageIter args;
                dbus_uint32_t response = 2;
                std::optional<std::string> path;
                if (dbus_message_iter_init(message, &args) &&
                    dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
                    dbus_message_iter_get_basic(&args, &response);
                    dbus_message_iter_next(&args);
                    if (response == 0)
                        if (auto uri = firstUri(&args)) path = pathFromUri(*uri);
                }
                dbus_message_unref(message);
                finish(path ? std::optional<std::string>(withExtension(*path, extension)) : std::nullopt);
                return;
            }
            dbus_message_unref(message);
        }
    }
};

std::unique_ptr<PortalSaveFileChooser> PortalSaveFileChooser::create()
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    auto impl = std::make_unique<Impl>();
    impl->bus = bus;
    // The portal is started on demand; it is there when it runs or can be started.
    bool present = dbus_bus_name_has_owner(bus, kPortalName, &error);
    dbus_error_free(&error);
    if (!present) {
        dbus_error_init(&error);
        present = dbus_bus_start_service_by_name(bus, kPortalName, 0, nullptr, &error);
        dbus_error_free(&error);
    }
    if (!present) return nullptr;
    return std::unique_ptr<PortalSaveFileChooser>(new PortalSaveFileChooser(std::move(impl)));
}

PortalSaveFileChooser::PortalSaveFileChooser(std::unique_ptr<Impl> impl) : _impl(std::move(impl))
{
}
PortalSaveFileChooser::~PortalSaveFileChooser() = default;

void PortalSaveFileChooser::chooseSaveFile(const SaveFileRequest& request, Answer answer)
{
    Impl& impl = *_impl;
    if (impl.answer) impl.finish(std::nullopt); // one dialog at a time
    // The request's path is known before the call, so no Response can be missed.
    const std::string token = "qp_save_" + std::to_string(++impl.serial);
    std::string sender = dbus_bus_get_unique_name(impl.bus) ? dbus_bus_get_unique_name(impl.bus) + 1 : "";
    for (char& c : sender)
        if (c == '.') c = '_';
    const std::string requestPath = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    const std::string rule =
        "type='signal',interface='" + std::string(kRequestInterface) + "',member='Response',path='" + requestPath + "'";
    dbus_bus_add_match(impl.bus, rule.c_str(), nullptr);

    DBusMessage* call = dbus_message_new_method_call(kPortalName, kPortalPath, kChooserInterface, "SaveFile");
    DBusMessageIter args, options;
    dbus_message_iter_init_append(call, &args);
    const std::string title = toUtf8(request.title);
    const char* parent = "";
    const char* titleText = title.c_str();
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &titleText);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    appendStringEntry(&options, "handle_token", token);
    if (!request.lastName.empty()) appendStringEntry(&options, "current_name", request.lastName);
    appendFilterEntry(&options, toUtf8(request.filterName), request.pattern);
    dbus_message_iter_close_container(&args, &options);

    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(impl.bus, call, kCallTimeoutMs, &error);
    dbus_message_unref(call);
    if (!reply) {
        dbus_error_free(&error);
        dbus_bus_remove_match(impl.bus, rule.c_str(), nullptr);
        answer(std::nullopt);
        return;
    }
    dbus_message_unref(reply);
    impl.requestPath = requestPath;
    impl.extension = request.defaultExtension;
    impl.answer = std::move(answer);
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { _impl->poll(); }, _impl.get(), 0, false,
                                                               "portal-save");
}

std::optional<std::string> PortalSaveFileChooser::pathFromUri(const std::string& uri)
{
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string path;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        if (i + 2 >= uri.size() || !std::isxdigit(static_cast<unsigned char>(uri[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(uri[i + 2])))
            return std::nullopt;
        const char byte = static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
        if (byte == '\0') return std::nullopt;
        path += byte;
        i += 2;
    }
    if (path.empty() || path[0] != '/') return std::nullopt;
    return path;
}

std::string PortalSaveFileChooser::withExtension(const std::string& path, const std::string& extension)
{
    const std::string suffix = "." + extension;
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return path;
    return path + suffix;
}
