/*
 * Shows a GIF sprite's frames by turning a decoded canvas into a texture kept in the shared
 * texture cache under the frame's name. The per-frame update turns the scheduler's step from
 * seconds into whole milliseconds and passes it to updateGif.
 */
#include "widgets/GifBase.h"

#include "widgets/Bitmap.h"

#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"

void GifBase::update(float delta)
{
    // A negative step, or one above one second, is dropped without advancing the animation. Any
    // other step is truncated, so 0.0167 s becomes 16 ms.
    if (delta > 1.0f || delta < 0.0f) return;
    updateGif(static_cast<uint32_t>(delta * 1000.0f));
}

cocos2d::Texture2D* GifBase::createTexture(Bitmap* canvas, int32_t index, bool useCache)
{
    auto* cache = cocos2d::TextureCache::getInstance();
    std::string key = frameName(index);
    if (useCache) {
        // With the cache on, a texture already stored under the key is returned even when canvas
        // is null.
        if (auto* texture = cache->getTextureForKey(key)) return texture;
    }
    // An index of -1 marks a frame that was never drawn, so no texture is made for it.
    if (!canvas || !canvas->isValid() || index == -1) return nullptr;
    auto* image = new cocos2d::Image();
    bool ok =
        image->initWithRawData(reinterpret_cast<const unsigned char*>(canvas->pixels),
                               ssize_t(canvas->width) * canvas->height * 4, canvas->width, canvas->height, 8, false);
    cocos2d::Texture2D* texture = nullptr;
    if (ok) {
        // The old texture under the key is removed first, so addImage stores the new pixels
        // instead of returning the stale entry. With the default frameName every frame shares one
        // key.
        cache->removeTextureForKey(key);
        texture = cache->addImage(image, key);
    }
    image->release();
    return texture;
}
