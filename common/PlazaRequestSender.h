#pragma once
// What every lobby panel keeps of the plaza: the requester it sends through.
// A panel that is not attached to a plaza sends nothing, and requests that
// carry the player's id are not sent before a player is logged in.

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"

#include <cstddef>
#include <cstdint>

class PlazaRequestSender {
public:
    void setRequester(IPlazaRequester* requester) { _requester = requester; }
    IPlazaRequester* getRequester() const { return _requester; }

protected:
    // False when nothing was sent.
    bool sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload = nullptr, size_t size = 0) const
    {
        if (!_requester) return false;
        _requester->sendPlazaRequest(mainCommand, subCommand, payload, size);
        return true;
    }

    // The request whose body is the player's user id, 4 bytes.
    bool sendOwnIdRequest(uint16_t mainCommand, uint16_t subCommand) const
    {
        uint32_t userId = 0;
        if (!ownUserId(userId)) return false;
        return sendRequest(mainCommand, subCommand, &userId, sizeof userId);
    }

    static bool ownUserId(uint32_t& userId)
    {
        if (!CGlobalUserInfo::instance) return false;
        userId = CGlobalUserInfo::instance->user().userId;
        return true;
    }

private:
    IPlazaRequester* _requester = nullptr;
};
