/*
 * Builds and follows one call to the XDG desktop portal's FileChooser over libdbus, along with
 * helpers for the private bus connection used. The constructor derives the request path the portal
 * will use from the connection's unique name and the token, and subscribes to Response signals
 * there before anything is sent. send() or sendAndWait() then posts the call with a handle_token,
 * an optional current_name and one glob filter. Each incoming message is fed to take(): the call's
 * reply may name another request path, which is subscribed as well; an error reply means failure;
 * and a Response on either path yields the chosen path. close() asks the portal to close the
 * dialog, and the destructor removes the match rules.
 */
#include "platform/PortalRequest.h"

#include <cctype>
#include <cstring>

namespace {
namespace portalrequest {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// This limit bounds each blocking call: StartServiceByName in portalOnBus() and the method call in
// sendAndWait().
constexpr int kCallLimitMs = 3000;

// libdbus aborts the program on a string that is not UTF-8, and a file
// name offered again may be any bytes: such a text goes as "".
const char* busText(const std::string& text)
{
    return dbus_validate_utf8(text.c_str(), nullptr) ? text.c_str() : "";
}

// Sends the call (and gives it up) and waits for its reply, at most the
// call limit; null on an error or no reply.
DBusMessage* callAndWait(DBusConnection* bus, DBusMessage* call)
{
    DBusError error;
    dbus_error_init(&error);
    // A failure or timeout returns null; the error's text is never used, only freed.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallLimitMs, &error);
    // The call is released here whatever the outcome, so callers pass their reference over.
    dbus_message_unref(call);
    dbus_error_free(&error);
    return reply;
}

void appendStringOption(DBusMessageIter* options, const char* key, const std::string& value)
{
    DBusMessageIter entry, variant;
    const char* text = busText(value);
    // Each option is a {sv} entry: the key as a string, then a variant whose signature is "s".
    dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(options, &entry);
}

// filters: a(sa(us)), one named filter of glob patterns (kind 0).
void appendFilterOption(DBusMessageIter* options, const std::string& name, const std::vector<std::string>& patterns)
{
    DBusMessageIter entry, variant, filters, filter, globs;
    const char* key = "filters";
    const char* nameText = busText(name);
    // In the portal's filters, kind 0 marks a glob pattern; each pattern below becomes one (0,
    // glob) pair.
    const dbus_uint32_t globKind = 0;
    dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &nameText);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &globs);
    for (const std::string& pattern : patterns) {
        DBusMessageIter glob;
        const char* patternText = busText(pattern);
        dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &glob);
        dbus_message_iter_append_basic(&glob, DBUS_TYPE_UINT32, &globKind);
        dbus_message_iter_append_basic(&glob, DBUS_TYPE_STRING, &patternText);
        dbus_message_iter_close_container(&globs, &glob);
    }
    dbus_message_iter_close_container(&filter, &globs);
    dbus_message_iter_close_container(&filters, &filter);
    dbus_message_iter_close_container(&variant, &filters);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(options, &entry);
}

// The first entry of "uris" (as) in a Response's results (a{sv}); a "uris"
// of another type ends the search.
std::optional<std::string> firstChosenUri(DBusMessageIter* results)
{
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return std::nullopt;
    DBusMessageIter dict;
    dbus_message_iter_recurse(results, &dict);
    // Entries whose key is not a string, or is not "uris", are skipped.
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
        // Only the first URI is read; a list that is empty or not of strings gives nothing.
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return std::nullopt;
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return std::nullopt;
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return uri ? std::optional<std::string>(uri) : std::nullopt;
    }
    return std::nullopt;
}

// Response (u response, a{sv} results): 0 with a file URI is a path,
// anything else a cancel.
std::optional<std::string> chosenPathOf(DBusMessage* response)
{
    DBusMessageIter args;
    if (!dbus_message_iter_init(response, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return std::nullopt;
    dbus_uint32_t code = 2;
    dbus_message_iter_get_basic(&args, &code);
    // A response code other than 0 means the dialog ended without a choice.
    if (code != 0 || !dbus_message_iter_next(&args)) return std::nullopt;
    const std::optional<std::string> uri = firstChosenUri(&args);
    return uri ? PortalRequest::pathFromUri(*uri) : std::nullopt;
}

} // namespace portalrequest
} // namespace

DBusConnection* PortalRequest::openBus(const std::string& address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = nullptr;
    if (address.empty()) {
        // A private session-bus connection comes back already registered. A connection opened by
        // address must be registered by hand to get its unique name, and is closed if that fails.
        bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    } else if ((bus = dbus_connection_open_private(address.c_str(), &error)) && !dbus_bus_register(bus, &error)) {
        closeBus(bus);
        bus = nullptr;
    }
    dbus_error_free(&error);
    // By default libdbus exits the process when a bus connection drops; this connection must not
    // do that.
    if (bus) dbus_connection_set_exit_on_disconnect(bus, FALSE);
    return bus;
}

void PortalRequest::closeBus(DBusConnection* bus)
{
    if (!bus) return;
    // A private connection has to be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

bool PortalRequest::portalOnBus(DBusConnection* bus)
{
    DBusError error;
    dbus_error_init(&error);
    const bool owned = dbus_bus_name_has_owner(bus, portalrequest::kPortalName, &error);
    dbus_error_free(&error);
    if (owned) return true;
    // The bus answers once the portal has started; a portal slower than the
    // limit counts as none, so the caller is not held up.
    DBusMessage* start =
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "StartServiceByName");
    if (!start) return false;
    const char* name = portalrequest::kPortalName;
    const dbus_uint32_t flags = 0;
    dbus_message_append_args(start, DBUS_TYPE_STRING, &name, DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID);
    DBusMessage* reply = portalrequest::callAndWait(bus, start);
    if (!reply) return false;
    dbus_message_unref(reply);
    return true;
}

std::optional<std::string> PortalRequest::pathFromUri(const std::string& uri)
{
    const std::string scheme = "file://";
    // A URI shorter than the scheme compares unequal here as well, so it is rejected.
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string path;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // A '%' needs two hex digits after it. For example, "%20" decodes to a space, while "%2"
        // at the end rejects the whole URI.
        if (i + 2 >= uri.size() || !std::isxdigit(static_cast<unsigned char>(uri[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(uri[i + 2])))
            return std::nullopt;
        const char byte = static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
        // A decoded NUL would cut the path short in C string calls, so the URI is rejected.
        if (byte == '\0') return std::nullopt;
        path += byte;
        i += 2;
    }
    // "file://host/..." leaves a path without its leading '/'.
    if (path.empty() || path[0] != '/') return std::nullopt;
    return path;
}

PortalRequest::PortalRequest(DBusConnection* bus, std::string token) : _bus(bus), _token(std::move(token))
{
    // For example, the unique name ":1.42" gives the sender "1_42" and the path
    // ".../desktop/request/1_42/qp_open_3". This is the path the portal uses for a handle_token,
    // and it can be known before the call is made.
    const char* unique = dbus_bus_get_unique_name(bus);
    std::string sender = unique && unique[0] == ':' ? unique + 1 : "";
    for (char& c : sender)
        if (c == '.') c = '_';
    _expected = std::string(portalrequest::kPortalPath) + "/request/" + sender + "/" + _token;
    listenAt(_expected);
}

PortalRequest::~PortalRequest()
{
    // Without an error to fill, libdbus does not wait for the bus.
    for (const std::string& rule : _rules) dbus_bus_remove_match(_bus, rule.c_str(), nullptr);
}

void PortalRequest::listenAt(const std::string& path)
{
    // Sent before the call on the same connection, so in force when the
    // portal answers.
    _rules.push_back("type='signal',interface='" + std::string(portalrequest::kRequestInterface) +
                     "',member='Response',path='" + path + "'");
    // With a null error, libdbus sends the rule without waiting for the bus to confirm it.
    dbus_bus_add_match(_bus, _rules.back().c_str(), nullptr);
}

DBusMessage* PortalRequest::newCall(const Call& call) const
{
    DBusMessage* message = dbus_message_new_method_call(portalrequest::kPortalName, portalrequest::kPortalPath,
                                                        portalrequest::kChooserInterface, call.method);
    if (!message) return nullptr;
    DBusMessageIter args, options;
    dbus_message_iter_init_append(message, &args);
    // An empty parent means the dialog is tied to no window.
    const char* parent = "";
    const char* title = portalrequest::busText(call.title);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    // The handle_token makes the portal name its request after the token, which is the _expected
    // path already subscribed.
    portalrequest::appendStringOption(&options, "handle_token", _token);
    // A name that is not UTF-8 is not offered.
    if (*portalrequest::busText(call.currentName))
        portalrequest::appendStringOption(&options, "current_name", call.currentName);
    // The filter is always added, even when no patterns were given.
    portalrequest::appendFilterOption(&options, call.filterName, call.patterns);
    dbus_message_iter_close_container(&args, &options);
    return message;
}

bool PortalRequest::send(const Call& call)
{
    DBusMessage* message = newCall(call);
    if (!message) return false;
    // The serial is kept so take() can recognise the reply to this call.
    const bool sent = dbus_connection_send(_bus, message, &_serial);
    dbus_message_unref(message);
    return sent;
}

bool PortalRequest::sendAndWait(const Call& call)
{
    DBusMessage* message = newCall(call);
    if (!message) return false;
    // Here the reply is read at once and followed. _serial stays 0, so take() treats later
    // messages only as signals.
    DBusMessage* reply = portalrequest::callAndWait(_bus, message);
    if (!reply) return false;
    follow(reply);
    dbus_message_unref(reply);
    return true;
}

void PortalRequest::follow(DBusMessage* reply)
{
    DBusMessageIter args;
    if (!dbus_message_iter_init(reply, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_OBJECT_PATH) return;
    const char* named = nullptr;
    dbus_message_iter_get_basic(&args, &named);
    // Ignoring a path already known avoids adding the same match rule twice.
    if (!named || _expected == named || _handle == named) return;
    _handle = named;
    listenAt(_handle);
}

PortalRequest::Step PortalRequest::take(DBusMessage* message)
{
    const int type = dbus_message_get_type(message);
    // A serial of 0 means no call was sent with send(), so no reply can match.
    const bool toCall = _serial != 0 && dbus_message_get_reply_serial(message) == _serial;
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && toCall) {
        follow(message);
        return Step::Other;
    }
    if (type == DBUS_MESSAGE_TYPE_ERROR && toCall) return Step::Failed;
    const char* path = dbus_message_get_path(message);
    // Only Response signals from the Request interface count, and only on the expected path or the
    // path the reply named.
    if (!dbus_message_is_signal(message, portalrequest::kRequestInterface, "Response") || !path ||
        (_expected != path && _handle != path))
        return Step::Other;
    _chosen = portalrequest::chosenPathOf(message);
    return Step::Answered;
}

void PortalRequest::close()
{
    // The path the reply named takes precedence, because that is where the portal created the
    // request.
    const std::string& request = _handle.empty() ? _expected : _handle;
    DBusMessage* message = dbus_message_new_method_call(portalrequest::kPortalName, request.c_str(),
                                                        portalrequest::kRequestInterface, "Close");
    if (!message) return;
    // No reply is asked for, and the flush pushes the message out before the caller closes the
    // connection.
    dbus_message_set_no_reply(message, TRUE);
    dbus_connection_send(_bus, message, nullptr);
    dbus_connection_flush(_bus);
    dbus_message_unref(message);
}
