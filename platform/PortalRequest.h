#pragma once
// One request to the XDG desktop portal's file chooser, as the open and the
// save dialogs both make it: the FileChooser call with its options, the
// request's Response picked out of the bus's messages, and Close for a
// dialog whose answer is no longer wanted. The request's object path
// follows from the connection's unique name and the handle token, so it is
// known before the call and an early Response is not missed; a portal that
// names another path in its reply is followed there too. The owner reads
// the bus and hands each message to take().

#include <dbus/dbus.h>

#include <optional>
#include <string>
#include <vector>

class PortalRequest {
public:
    struct Call {
        const char* method = "OpenFile"; // or "SaveFile"
        std::string title;
        // The file name SaveFile offers; none when empty.
        std::string currentName;
        // One filter of glob patterns.
        std::string filterName;
        std::vector<std::string> patterns;
    };
    enum class Step { Other, Failed, Answered };

    // A private connection to the bus at the address (the session bus when
    // empty) that leaves the program alone when the bus goes; null when
    // there is none. Ended with closeBus.
    static DBusConnection* openBus(const std::string& address);
    static void closeBus(DBusConnection* bus);
    // The portal runs, or the bus starts it within the call limit.
    static bool portalOnBus(DBusConnection* bus);
    // "file:///a/b%20c.png" -> "/a/b c.png"; nothing for any other URI: other
    // schemes and hosts, bad escapes, an escaped NUL.
    static std::optional<std::string> pathFromUri(const std::string& uri);

    // token: the call's handle_token, new on this connection.
    PortalRequest(DBusConnection* bus, std::string token);
    ~PortalRequest();
    PortalRequest(const PortalRequest&) = delete;
    PortalRequest& operator=(const PortalRequest&) = delete;

    // Sends the call; its reply comes through take(). False when it could
    // not be sent.
    bool send(const Call& call);
    // Sends the call and waits for its reply, at most the call limit; false
    // on an error or no reply.
    bool sendAndWait(const Call& call);
    // One message off the bus: Answered for this request's Response (see
    // chosen()), Failed for an error in reply to the call.
    Step take(DBusMessage* message);
    // After Answered: the chosen file's path; nothing for a cancel or for
    // anything but a local file.
    const std::optional<std::string>& chosen() const { return _chosen; }
    // Closes the dialog on the desktop.
    void close();

private:
    DBusMessage* newCall(const Call& call) const;
    void follow(DBusMessage* reply);
    void listenAt(const std::string& path);

    DBusConnection* _bus;
    std::string _token;
    std::string _expected;
    std::string _handle; // the path the portal names in its reply
    std::vector<std::string> _rules;
    dbus_uint32_t _serial = 0;
    std::optional<std::string> _chosen;
};
