#pragma once
// Told when a custom face has arrived and is cached: the main scene passes it
// on to the room and to every open panel that shows that user's avatar.

#include <cstdint>

class ICustomFaceObserver {
public:
    virtual ~ICustomFaceObserver() = default;
    // ownFace: the logged-in player's face, already stored in CGlobalUserInfo.
    virtual void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) = 0;
};
