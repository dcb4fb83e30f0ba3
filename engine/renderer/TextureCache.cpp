/*
 * Maps string keys to shared textures through one lazily created instance. Loading by path first
 * resolves the name through FileUtils, so different spellings of one file share an entry. The
 * cache owns the reference from new, and each removal path releases exactly one reference per
 * entry it erases.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"

#include <cstdio>

namespace cocos2d {

namespace {
TextureCache* g_textureCache = nullptr;
}

TextureCache* TextureCache::getInstance()
{
    // Created on first use. Both destroyInstance and the destructor reset the pointer, so a later
    // call builds a fresh cache.
    if (!g_textureCache) g_textureCache = new TextureCache();
    return g_textureCache;
}

void TextureCache::destroyInstance()
{
    if (g_textureCache) g_textureCache->release();
    g_textureCache = nullptr;
}

TextureCache::~TextureCache()
{
    removeAllTextures();
    // Clears the global when the cache dies through a release elsewhere, so getInstance never
    // returns a destroyed object.
    if (g_textureCache == this) g_textureCache = nullptr;
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (path.empty()) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        std::fprintf(stderr, "cocos2d: texture file not found: %s\n", path.c_str());
        return nullptr;
    }
    // Looked up by the resolved path, so "a.png" and its full path hit the same entry.
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(full)) {
        std::fprintf(stderr, "cocos2d: cannot load texture: %s\n", full.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        // The new texture's only reference is released, so a failed init frees it.
        texture->release();
        return nullptr;
    }
    _textures[full] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    if (!image || key.empty()) return nullptr;
    auto it = _textures.find(key);
    // An existing key wins; the given image is ignored.
    if (it != _textures.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures[key] = texture;
    return texture;
}

std::string TextureCache::resolveKey(const std::string& key) const
{
    // Tries the exact key, then the resolved file name. An empty string means not found.
    if (_textures.count(key)) return key;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    return _textures.count(full) ? full : std::string();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    std::string k = resolveKey(key);
    // at() cannot throw here, because resolveKey only returns keys that are present.
    return k.empty() ? nullptr : _textures.at(k);
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    std::string k = resolveKey(key);
    if (k.empty()) return;
    Texture2D* texture = _textures[k];
    _textures.erase(k);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) return;
    // One texture can sit under several keys, and each erased entry releases one reference.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it = _textures.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 means only the cache's own reference remains.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // Releases may destroy textures, so the map is moved out and emptied first, and any code run
    // by those releases sees an empty cache.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second->release();
}

} // namespace cocos2d
