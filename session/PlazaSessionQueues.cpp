// The custom-face and society-name queues: every request stays queued and
// goes again with the next one until its reply (or, for a society name, the
// panel) takes it out.

#include "session/PlazaCatalogue.h"
#include "session/PlazaSession.h"

#include <algorithm>

void PlazaSession::queueCustomFaceRequest(uint32_t userId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _faceRequests.push_back(userId);
    }
    sendCustomFaceRequests();
}

void PlazaSession::sendCustomFaceRequests()
{
    // Every entry goes again: the queue has no time-out of its own.
    std::lock_guard<std::mutex> lock(_queueMutex);
    for (uint32_t userId : _faceRequests)
        sendOwnRequest(PlazaMain::User, PlazaUserSub::CustomFace, &userId, sizeof userId);
}

void PlazaSession::queueSocietyNameQuery(uint32_t societyId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (std::find(_societyQueries.begin(), _societyQueries.end(), societyId) == _societyQueries.end())
            _societyQueries.push_back(societyId);
        if (_societyQueriesHeld) {
            _societyQueryWaiting = true;
            return;
        }
    }
    sendSocietyNameQueries();
}

void PlazaSession::holdSocietyNameQueries(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _societyQueriesHeld = hold;
        if (hold || !_societyQueryWaiting) return;
        _societyQueryWaiting = false;
    }
    sendSocietyNameQueries();
}

void PlazaSession::sendSocietyNameQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    for (uint32_t societyId : _societyQueries)
        sendOwnRequest(PlazaMain::Society, PlazaSocietySub::SocietyName, &societyId, sizeof societyId);
}

void PlazaSession::removeSocietyNameQuery(uint32_t societyId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    auto found = std::find(_societyQueries.begin(), _societyQueries.end(), societyId);
    if (found != _societyQueries.end()) _societyQueries.erase(found);
}

std::vector<uint32_t> PlazaSession::getQueuedFaceRequests()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _faceRequests;
}

std::vector<uint32_t> PlazaSession::getQueuedSocietyQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _societyQueries;
}

bool PlazaSession::isFaceQueued(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return std::find(_faceRequests.begin(), _faceRequests.end(), userId) != _faceRequests.end();
}

bool PlazaSession::dequeueFace(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    auto found = std::find(_faceRequests.begin(), _faceRequests.end(), userId);
    if (found == _faceRequests.end()) return false;
    _faceRequests.erase(found);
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
