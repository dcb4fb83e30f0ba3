#pragma once
// Shared textures by key. addImage(path) keys by the resolved full path;
// addImage(image, key) by the caller's key. The cache holds one reference;
// sprites hold their own, so removing a key never pulls a texture from
// under a sprite that still draws it.

#include "engine/base/Ref.h"

#include <string>
#include <unordered_map>

namespace cocos2d {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    static TextureCache* getInstance();
    // Tests: drops every texture and the cache itself.
    static void destroyInstance();

    // Null when the file cannot be found or decoded (".pvr.ccz" included).
    Texture2D* addImage(const std::string& path);
    // An existing key returns the texture already cached under it.
    Texture2D* addImage(Image* image, const std::string& key);

    // Tries the key as given, then as a resolved file name.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops textures nobody but the cache references (reference count 1).
    void removeUnusedTextures();
    void removeAllTextures();

    size_t getTextureCount() const { return _textures.size(); }

    ~TextureCache() override;

private:
    TextureCache() = default;
    std::string resolveKey(const std::string& key) const;

    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace cocos2d
