#pragma once
// The online presents, which the room drives on the plaza's present panel
// (the panel plays this role): the default schedule; the server's 36-byte
// schedule, with the panel shown; one second of countdown (the badge
// follows); the present a claim names; a claimed present; the panel hidden.

#include <cstdint>

class IPlazaPresents {
public:
    static constexpr uint32_t kNoPresent = 4;

    virtual ~IPlazaPresents() = default;
    virtual void resetOnlinePresents() = 0;
    virtual void applyOnlinePresentState(const uint8_t* record) = 0;
    virtual void tickOnlinePresent(bool roomShown) = 0;
    // kNoPresent when every present is claimed.
    virtual uint32_t getCurrentPresent() const = 0;
    virtual void markClaimed(uint8_t index) = 0;
    virtual void hidePresentPanel() = 0;
};
