#pragma once
// What every lobby panel keeps of the plaza: the requester it sends through.
// A panel that is not attached to a plaza sends nothing, and requests that
// carry the player's id are not sent before a player is logged in.

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"

#include <cstddef>
#include <cstdint>
#include <optional>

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
        const std::optional<uint32_t> userId = ownUserId();
        if (!userId) return false;
        return sendRequest(mainCommand, subCommand, &*userId, sizeof *userId);
    }

    // Returned, not written through a reference: the callers' targets are
    // often fields of packed wire records, where a reference is misaligned.
    static std::optional<uint32_t> ownUserId()
    {
        if (!CGlobalUserInfo::instance) return std::nullopt;
        return CGlobalUserInfo::instance->user().userId;
    }

private:
    IPlazaRequester* _requester = nullptr;
};
