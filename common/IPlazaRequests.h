#pragma once
// The plaza's connection as its users send on it: requests (every request
// carries the player's id, the plaza sends no logon) and the custom-face and
// society-name queues, which the resource caches fill.

#include <cstddef>
#include <cstdint>
#include <vector>

class IPlazaRequests {
public:
    virtual ~IPlazaRequests() = default;
    // Records the request as the expected reply, connects when needed, sends.
    virtual void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) = 0;
    virtual void queueCustomFaceRequest(uint32_t userId) = 0;
    // While held, queued faces wait; letting go sends them together, so a
    // crowd's faces wake the connection once, not once a face.
    virtual void holdCustomFaceRequests(bool hold) = 0;
    // The users whose faces are queued and not answered yet; no later
    // plaza will answer them.
    virtual std::vector<uint32_t> waitingCustomFaceRequests() = 0;
    virtual void queueSocietyNameQuery(uint32_t societyId) = 0;
    virtual void removeSocietyNameQuery(uint32_t societyId) = 0;
    // While held, queued society names wait; letting go sends the queue once,
    // so a reply naming several new societies asks for each of them once.
    virtual void holdSocietyNameQueries(bool hold) = 0;
};
