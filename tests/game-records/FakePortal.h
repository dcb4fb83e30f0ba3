/*
 * Runs a private dbus-daemon from a config written into the test's scratch folder and reads the
 * bus address it prints, then serves the desktop portal's file chooser on that bus. A test builds
 * PrivateBus first and checks failure(), then passes address() to FakePortal and checks owned().
 * script() sets how the next OpenFile or SaveFile is answered, and seen() or seenClosed() return
 * what the last call carried and which request paths were closed. The script and the record of
 * calls are shared between the test's thread and the portal's serving thread under one mutex.
 */
#pragma once
// A desktop portal of the test's own: a private bus daemon in the test's
// scratch folder and a scripted file chooser on it.

#include "tests/support/AnswerWait.h"
#include "tests/support/ScratchFolder.h"

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qptest {

constexpr const char* kFakePortalName = "org.freedesktop.portal.Desktop";

// A bus daemon of the test's own, listening in its scratch folder, with no
// services to start.
class PrivateBus {
public:
    // The config makes a session bus listening on a unix socket in the scratch folder, with a
    // policy that allows any send, eavesdropping and owning any name, so FakePortal can take the
    // portal's name.
    explicit PrivateBus(const qptest::ScratchFolder& folder)
    {
        const std::string config = folder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:dir="
                              << folder.path()
                              << "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        int out[2];
        // The write end becomes the daemon's stdout through dup2, and O_CLOEXEC keeps the read end
        // out of the child.
        if (::pipe2(out, O_CLOEXEC) != 0) {
            _failure = "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string log = folder / "bus.log"; // its complaints, such as a file limit it may not raise
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string configArg = "--config-file=" + config;
        std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), configArg.data(), const_cast<char*>("--nofork"),
                                   const_cast<char*>("--print-address"), nullptr};
        // posix_spawnp looks dbus-daemon up on PATH; --nofork keeps it as the spawned child, so
        // _daemon is the pid to stop later.
        const int spawned = ::posix_spawnp(&_daemon, "dbus-daemon", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            _daemon = -1;
            _failure = "dbus-daemon could not be started (not installed?)";
            return;
        }
        // The address is its first line; a daemon that says nothing at all
        // is of no use here.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + qptest::kAnswerCeiling;
        // Polls in 100 ms slices until a newline arrives or kAnswerCeiling passes; a read of 0 or
        // less ends the loop early.
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{out[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, size_t(got));
        }
        ::close(out[0]);
        if (line.find('\n') == std::string::npos) {
            _failure = "dbus-daemon printed no address";
            return;
        }
        // The bus address is the text before the first newline; on any failure it stays empty and
        // failure() says why.
        _address = line.substr(0, line.find('\n'));
    }
    ~PrivateBus()
    {
        // _daemon is positive only after a successful spawn; SIGTERM stops the daemon and waitpid
        // reaps it, even when it printed no address.
        if (_daemon > 0) {
            ::kill(_daemon, SIGTERM);
            ::waitpid(_daemon, nullptr, 0);
        }
    }

    const std::string& address() const { return _address; }
    const std::string& failure() const { return _failure; }

private:
    pid_t _daemon = -1;
    std::string _address;
    std::string _failure;
};

// The portal's file chooser as the test scripts it, on its own connection
// and thread: OpenFile and SaveFile are answered with the request's path,
// then (unless silent) its Response with the scripted code and URIs; Close
// is noted.
class FakePortal {
public:
    // response is the code carried in the Response signal, uris the files it names; with silent
    // set, only the method's reply is sent and no Response follows.
    struct Script {
        uint32_t response = 0;
        std::vector<std::string> uris;
        bool silent = false;
        // The reply names a request path of the portal's own choosing, as
        // portals before handle tokens did.
        bool ownHandle = false;
    };
    // Fields from the latest OpenFile or SaveFile call; closed instead keeps every Close seen
    // across all calls.
    struct Seen {
        std::string method;
        std::string title;
        std::optional<std::string> currentName;
        std::string token;
        std::string filterName;
        std::vector<std::string> patterns;
        std::vector<std::string> closed; // request paths
    };

    explicit FakePortal(const std::string& address)
    {
        DBusError error;
        dbus_error_init(&error);
        // A private connection that this object closes itself; with DO_NOT_QUEUE the name request
        // fails when another owner holds the name, and then no serving thread is started.
        _bus = dbus_connection_open_private(address.c_str(), &error);
        if (_bus && dbus_bus_register(_bus, &error) &&
            dbus_bus_request_name(_bus, kFakePortalName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            _owned = true;
        dbus_error_free(&error);
        if (_owned) _thread = std::thread([this] { serve(); });
    }
    ~FakePortal()
    {
        // The serving loop looks at _stop at least every 20 ms, so the join returns soon after.
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_bus) {
            // A private connection is closed before its last reference is dropped.
            dbus_connection_close(_bus);
            dbus_connection_unref(_bus);
        }
    }

    bool owned() const { return _owned; }
    void script(Script next)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _script = std::move(next);
    }
    Seen seen()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _seen;
    }
    // What was seen once Close has come this often (it is noted on the
    // portal's thread, after the caller has moved on).
    Seen seenClosed(size_t count)
    {
        // The wait's result is not looked at; whatever has been seen when it ends is returned.
        qptest::waitWithoutFrames([&] { return seen().closed.size() >= count; });
        return seen();
    }

private:
    void serve()
    {
        // read_write returns false once the connection is gone, which also ends the loop.
        while (!_stop && dbus_connection_read_write(_bus, 20)) {
            while (DBusMessage* message = dbus_connection_pop_message(_bus)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile") ||
                    dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile")) {
                    chooseFile(message);
                } else if (dbus_message_is_method_call(message, "org.freedesktop.portal.Request", "Close")) {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _seen.closed.push_back(dbus_message_get_path(message));
                }
                // Every popped message is unreffed here, including calls this fake does not
                // handle.
                dbus_message_unref(message);
            }
        }
    }

    void chooseFile(DBusMessage* call)
    {
        Seen seen;
        seen.method = dbus_message_get_member(call);
        DBusMessageIter args, options;
        const char* text = nullptr;
        dbus_message_iter_init(call, &args);
        // The arguments are the parent window, the title and an a{sv} options dictionary; the
        // parent window is skipped.
        dbus_message_iter_next(&args); // parent window
        dbus_message_iter_get_basic(&args, &text);
        seen.title = text;
        dbus_message_iter_next(&args);
        dbus_message_iter_recurse(&args, &options);
        for (; dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&options)) {
            DBusMessageIter entry, value;
            dbus_message_iter_recurse(&options, &entry);
            const char* key = nullptr;
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &value);
            if (std::strcmp(key, "handle_token") == 0) {
                dbus_message_iter_get_basic(&value, &text);
                seen.token = text;
            } else if (std::strcmp(key, "current_name") == 0) {
                dbus_message_iter_get_basic(&value, &text);
                seen.currentName = text;
            } else if (std::strcmp(key, "filters") == 0) {
                DBusMessageIter filters, filter, globs, glob;
                dbus_message_iter_recurse(&value, &filters);
                dbus_message_iter_recurse(&filters, &filter);
                dbus_message_iter_get_basic(&filter, &text);
                seen.filterName = text;
                dbus_message_iter_next(&filter);
                dbus_message_iter_recurse(&filter, &globs);
                for (; dbus_message_iter_get_arg_type(&globs) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&globs)) {
                    dbus_message_iter_recurse(&globs, &glob);
                    dbus_message_iter_next(&glob);
                    dbus_message_iter_get_basic(&glob, &text);
                    seen.patterns.push_back(text);
                }
            }
        }
        // The caller's unique name without its leading colon and with dots made underscores, so
        // ":1.42" becomes "1_42" in the request path.
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        Script script;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // The closed list is carried over into the new record, so earlier Close calls are not
            // lost when a new call replaces the rest.
            seen.closed = _seen.closed;
            _seen = seen;
            script = _script;
        }
        const std::string request = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
            (script.ownHandle ? "portal_" + std::to_string(++_handles) : seen.token);
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* handle = request.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
        // The reply with the request path goes out before the Response signal, so the caller
        // learns the path before the signal on it arrives.
        dbus_connection_send(_bus, reply, nullptr);
        dbus_message_unref(reply);
        if (script.silent) return;

        DBusMessage* response = dbus_message_new_signal(handle, "org.freedesktop.portal.Request", "Response");
        dbus_message_set_destination(response, dbus_message_get_sender(call));
        DBusMessageIter out, results, entry, variant, uris;
        dbus_message_iter_init_append(response, &out);
        dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &script.response);
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
        // The uris entry is added only when there are URIs, as an array of strings inside a
        // variant; otherwise the results dictionary stays empty.
        if (!script.uris.empty()) {
            const char* key = "uris";
            dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
            dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
            for (const std::string& uri : script.uris) {
                const char* uriText = uri.c_str();
                dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uriText);
            }
            dbus_message_iter_close_container(&variant, &uris);
            dbus_message_iter_close_container(&entry, &variant);
            dbus_message_iter_close_container(&results, &entry);
        }
        dbus_message_iter_close_container(&out, &results);
        dbus_connection_send(_bus, response, nullptr);
        // Flushed so the signal leaves at once rather than on the loop's next turn.
        dbus_connection_flush(_bus);
        dbus_message_unref(response);
    }

    DBusConnection* _bus = nullptr;
    bool _owned = false;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::mutex _mutex;
    Script _script;
    int _handles = 0;
    Seen _seen;
};

} // namespace qptest
