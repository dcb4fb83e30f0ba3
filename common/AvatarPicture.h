#pragma once
// The picture a user row or page shows: the cached custom face when there is
// a version and the face is in the cache (a miss asks for it), otherwise the
// stock picture of the face id.

#include <cstdint>

namespace cocos2d {
class Sprite;
}

// True when the custom face was put on the sprite.
bool showAvatar(cocos2d::Sprite* sprite, uint32_t userId, uint16_t faceId, uint32_t customFaceVersion);
// The same for a picture already shown: a custom face not yet cached leaves
// it as it is (the face's arrival redraws).
void updateShownAvatar(cocos2d::Sprite* sprite, uint32_t userId, uint16_t faceId, uint32_t customFaceVersion);
