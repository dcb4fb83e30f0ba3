// The custom-face and society-name queues: an id stays queued until its
// reply (or, for a society name, the panel) takes it out, and is sent once
// on each connection: again only when the plaza connection opens anew, since
// an answer on a connection that went is lost with it.

#include "net/NetDelegate.h"
#include "session/PlazaCatalogue.h"
#include "session/PlazaSession.h"

uint32_t PlazaSession::handOverTarget() const
{
    // Handed over while the connection is not up, a request goes out on the
    // next one, from the connection's send queue.
    const bool up = _connectionUp && _connection->getState() == NET_CONNECTED;
    return up ? _connectionsOpened : _connectionsOpened + 1;
}

void PlazaSession::sendWaiting(PlazaRequestQueue& queue, uint16_t mainCommand, uint16_t subCommand)
{
    const uint32_t on = handOverTarget();
    const bool up = on == _connectionsOpened;
    const NetDelegate::WakeOnce wakeOnce(*_connection);
    queue.handOver(on, [&](const PlazaRequestQueue::Entry& entry) {
        // An attempt that failed at once shows in the state before the next entry.
        const NetState state = _connection->getState();
        if (up || (!_connectTimedOut && state != NET_CONNECT_FAILED)) {
            sendOwnRequest(mainCommand, subCommand, &entry.id, sizeof entry.id);
        } else {
            // Unreachable: it waits without trying another connection.
            _connection->send(mainCommand, subCommand, &entry.id, sizeof entry.id);
        }
    });
}

void PlazaSession::resendOnNewConnection(PlazaRequestQueue& queue, uint16_t mainCommand, uint16_t subCommand)
{
    // What was handed over while the connection opened waits in its send queue.
    queue.handOver(_connectionsOpened, [&](const PlazaRequestQueue::Entry& entry) {
        _connection->send(mainCommand, subCommand, &entry.id, sizeof entry.id);
    });
}

void PlazaSession::onDisconnected()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    _connectionUp = false;
}

void PlazaSession::onConnectTimeout()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    _connectionUp = false;
    _connectTimedOut = true;
}

void PlazaSession::queueCustomFaceRequest(uint32_t userId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (PlazaRequestQueue::Entry* waiting = _faceRequests.find(userId)) {
            // A newer version: the answer on its way may be of the older one.
            if (waiting->sentOn != 0) waiting->askAgain = true;
            return;
        }
        _faceRequests.add(userId);
        if (_faceRequestsHeld) return;
    }
    sendCustomFaceRequests();
}

void PlazaSession::holdCustomFaceRequests(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _faceRequestsHeld = hold;
        if (hold) return;
    }
    sendCustomFaceRequests();
}

void PlazaSession::sendCustomFaceRequests()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    sendWaiting(_faceRequests, PlazaMain::User, PlazaUserSub::CustomFace);
}

void PlazaSession::queueSocietyNameQuery(uint32_t societyId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (!_societyQueries.add(societyId) || _societyQueriesHeld) return;
    }
    sendSocietyNameQueries();
}

void PlazaSession::holdSocietyNameQueries(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _societyQueriesHeld = hold;
        if (hold) return;
    }
    sendSocietyNameQueries();
}

void PlazaSession::sendSocietyNameQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    sendWaiting(_societyQueries, PlazaMain::Society, PlazaSocietySub::SocietyName);
}

void PlazaSession::removeSocietyNameQuery(uint32_t societyId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    _societyQueries.remove(societyId);
}

std::vector<uint32_t> PlazaSession::getQueuedFaceRequests()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _faceRequests.ids();
}

std::vector<uint32_t> PlazaSession::getQueuedSocietyQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _societyQueries.ids();
}

bool PlazaSession::isFaceQueued(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _faceRequests.find(userId) != nullptr;
}

bool PlazaSession::dequeueFace(uint32_t userId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        PlazaRequestQueue::Entry* entry = _faceRequests.find(userId);
        if (!entry) return false;
        if (!entry->askAgain) {
            _faceRequests.remove(userId);
            return true;
        }
        _faceRequests.sendAgain(*entry);
    }
    sendCustomFaceRequests();
    return true;
}

bool PlazaSession::onCustomFaceMessage(uint16_t sub, const uint8_t* payload, uint16_t size)
{
    if (!plazaPayloadFits(plazaSizeRule(PlazaMain::User, sub), payload, size)) return false;
    if (sub == PlazaUserSub::NoCustomFace) {
        dequeueFace(readAt<uint32_t>(payload));
        return true;
    }
    // Only whole faces that were asked for: a face nobody asked for could
    // replace a cached one or the player's own.
    const PlazaFaceHeader header = readAt<PlazaFaceHeader>(payload);
    if (!isFaceQueued(header.userId)) return false;
    _observer.onCustomFace(header.userId, header.version, payload + sizeof header, header.length);
    dequeueFace(header.userId);
    return true;
}
