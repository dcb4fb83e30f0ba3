#pragma once
// The plaza's side of the plaza server: it owns the plaza connection, sends
// the panels' requests on it, routes every reply by its main command to the
// panel the view keeps, reads the plaza's own notices, arena state and
// custom faces, and keeps the custom-face and society-name queues. Replies
// come on the UI thread; the connection's reports come on the network
// thread: they close the logon connection and send the queues again on a
// new connection.

#include "session/IPlazaSessionObserver.h"
#include "session/PlazaConnection.h"
#include "session/PlazaRequestQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class IGameRoom;
class NetDelegate;
struct tagGameServer;

class PlazaSession : public IPlazaConnectionSink {
public:
    explicit PlazaSession(IPlazaSessionObserver& observer);
    ~PlazaSession() override;
    PlazaSession(const PlazaSession&) = delete;
    PlazaSession& operator=(const PlazaSession&) = delete;

    // False when the connection could not be made.
    bool ready() const { return _connection != nullptr; }
    NetDelegate& connection();
    void setServerAddress(const std::string& host, uint16_t port);
    // The login service's connection, asked on the UI thread at every
    // request; unset, the one last given stays.
    std::function<NetDelegate*()> logonConnection;

    // Straight onto the connection.
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload = nullptr, size_t size = 0);
    // Where the session's own requests (user info, faces, society names)
    // leave: the view's request path, which every request of the plaza
    // takes; unset, straight onto the connection.
    std::function<void(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)> requestOutlet;
    void queryUserInfo(uint32_t userId);
    // Every reply comes through here on the UI thread: true when taken.
    bool onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;
    // On the network thread: the logon connection has done its part, and
    // the waiting faces and society names go on the new connection.
    void onConnected() override;
    void onDisconnected() override;
    void onConnectTimeout() override;

    // The game room's door, for the room the view hands in (null: none).
    // A room that shows already stays as it is (true); false without a room
    // or a server, or when the room does not connect.
    bool enterGameServer(IGameRoom* room, const tagGameServer* server, uint16_t pendingTableId);
    // The kind and id of the server the room was last given while it shows; -1 otherwise.
    int shownRoomServerKind(IGameRoom* room) const;
    int shownRoomServerId(IGameRoom* room) const;

    // Custom faces and society names: an id waits in its queue until its
    // answer comes (a society name: until the panel takes it out), and is
    // asked once on each connection. Asking for an id that waits asks
    // nothing; a face asked for again after its request went is asked once
    // more when the answer comes, which may be of the older version.
    void queueCustomFaceRequest(uint32_t userId);
    void holdCustomFaceRequests(bool hold);
    void queueSocietyNameQuery(uint32_t societyId);
    void removeSocietyNameQuery(uint32_t societyId);
    void holdSocietyNameQueries(bool hold);
    // Send the entries not yet sent on the connection they would go out on.
    // A plaza that could not be reached is not tried again for them: they
    // wait for the connection the next other request opens.
    void sendCustomFaceRequests();
    void sendSocietyNameQueries();
    std::vector<uint32_t> getQueuedFaceRequests();
    std::vector<uint32_t> getQueuedSocietyQueries();

private:
    // The connection number a request handed over now goes out on: the one
    // that is up, else the next. Under the queue mutex.
    uint32_t handOverTarget() const;
    // Hands the queue's waiting entries over; under the queue mutex, on the
    // UI thread.
    void sendWaiting(PlazaRequestQueue& queue, uint16_t mainCommand, uint16_t subCommand);
    // The same on the network thread, for the connection just opened.
    void resendOnNewConnection(PlazaRequestQueue& queue, uint16_t mainCommand, uint16_t subCommand);
    void sendOwnRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size);
    bool onNoticeMessage(uint16_t sub, const uint8_t* payload, uint16_t size);
    bool onCustomFaceMessage(uint16_t sub, const uint8_t* payload, uint16_t size);
    bool onArenaStateMessage(uint16_t sub, const uint8_t* payload, uint16_t size);
    // Removes the entry of that id (false when there is none); one asked
    // for again stays, to be sent once more.
    bool dequeueFace(uint32_t userId);
    bool isFaceQueued(uint32_t userId);

    IPlazaSessionObserver& _observer;
    PlazaConnection* _connection = nullptr;
    // Read on the network thread when the plaza connects.
    std::atomic<NetDelegate*> _logonConnection{nullptr};

    // The kind of the server the room was last given.
    int _roomServerKind = -1;
    int _roomServerId = -1; // society chat: the server of the room shown

    std::mutex _queueMutex;
    PlazaRequestQueue _faceRequests;
    PlazaRequestQueue _societyQueries;
    bool _societyQueriesHeld = false;
    bool _faceRequestsHeld = false;
    // Under the queue mutex: connections opened so far, and whether the
    // last of them is up.
    uint32_t _connectionsOpened = 0;
    bool _connectionUp = false;
    // The last attempt timed out; a new connection clears it.
    std::atomic<bool> _connectTimedOut{false};
};
