#include "common/AvatarPicture.h"

#include "common/ResourceManager.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Sprite.h"

#include <memory>
#include <new>

bool showAvatar(cocos2d::Sprite* sprite, uint32_t userId, uint16_t faceId, uint32_t customFaceVersion)
{
    if (!sprite) return false;
    if (customFaceVersion != 0) {
        // The face block is 64 KB: on the heap, not on the stack.
        std::unique_ptr<tagCustomFaceData> face(new (std::nothrow) tagCustomFaceData);
        if (face) {
            face->length = 0;
            ResourceManager* resources = ResourceManager::getInstance();
            if (resources->loadCustomFace(userId, customFaceVersion, face.get()) &&
                resources->setCustomFaceTexture(sprite, face->length, face->image))
                return true;
        }
    }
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
    std::unique_ptr<tagCustomFaceData> face(new (std::nothrow) tagCustomFaceData);
    if (!face) return;
    face->length = 0;
    ResourceManager* resources = ResourceManager::getInstance();
    if (resources->loadCustomFace(userId, customFaceVersion, face.get()))
        resources->setCustomFaceTexture(sprite, face->length, face->image);
}
