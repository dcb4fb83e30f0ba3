/*
 * Puts a user's picture on a sprite: the custom face from ResourceManager when a version is given
 * and it can be shown, otherwise the stock frame of the face id. The two functions differ only
 * when a custom face fails to show.
 */
#include "common/AvatarPicture.h"

#include "common/ResourceManager.h"
#include "engine/2d/Sprite.h"

bool showAvatar(cocos2d::Sprite* sprite, uint32_t userId, uint16_t faceId, uint32_t customFaceVersion)
{
    if (!sprite) return false;
    if (customFaceVersion != 0 && ResourceManager::getInstance()->showCustomFace(sprite, userId, customFaceVersion))
        return true;
    // A version of 0 or a failed custom face both land here, so the result is false in both cases.
    sprite->setSpriteFrame(ResourceManager::getFrameName(ResourceManager::getAvatarImageName(faceId)));
    return false;
}

void updateShownAvatar(cocos2d::Sprite* sprite, uint32_t userId, uint16_t faceId, uint32_t customFaceVersion)
{
    if (!sprite) return;
    if (customFaceVersion == 0) {
        sprite->setSpriteFrame(ResourceManager::getFrameName(ResourceManager::getAvatarImageName(faceId)));
        return;
    }
    // The result is ignored, so a failed custom face keeps whatever frame the sprite already had.
    ResourceManager::getInstance()->showCustomFace(sprite, userId, customFaceVersion);
}
