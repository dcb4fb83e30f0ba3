/*
 * Loads sprite-sheet property lists through FileUtils and SpriteSheetPlist, finds and loads each
 * sheet's texture through TextureCache, and keeps one retained SpriteFrame per name in _frames.
 * _sheets maps each sheet's full path to the names it listed, so removeSpriteFramesFromFile undoes
 * exactly that load. getInstance creates the single cache on first use, and destroyInstance
 * deletes it, which releases every frame. Missing-frame reports go to standard error and to one
 * process-wide watcher.
 */
#include "engine/2d/SpriteFrameCache.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteSheetPlist.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdio>
#include <utility>

namespace cocos2d {

namespace {

SpriteFrameCache* g_spriteFrameCache = nullptr;
SpriteFrameCache::MissingFrameWatcher g_missingFrameWatcher;

// Keeps the trailing slash, so "ui/hud.plist" gives "ui/" and a bare name gives "", and a texture
// name can be appended directly.
std::string sheetFolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only a dot after the last slash counts as an extension: "ui/hud.plist" becomes "ui/hud.png",
// while "ui.v2/hud" becomes "ui.v2/hud.png".
std::string withPngExtension(const std::string& plist)
{
    size_t dot = plist.find_last_of('.');
    size_t slash = plist.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // destroyInstance resets this pointer, so a later call builds a fresh, empty cache.
    if (!g_spriteFrameCache) g_spriteFrameCache = new SpriteFrameCache();
    return g_spriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    delete g_spriteFrameCache;
    g_spriteFrameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    loadSheet(plist, std::string(), nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    loadSheet(plist, textureFileName.empty() ? std::string() : textureFileName, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (texture) loadSheet(plist, std::string(), texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    // Sheets are keyed by resolved full path, the same key loadSheet stores, so two spellings of
    // one file match; a name that resolves to nothing reports false.
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return !full.empty() && _sheets.count(full) > 0;
}

bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFileName, Texture2D* texture)
{
    auto* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        std::fprintf(stderr, "cocos2d: sprite sheet not found: %s\n", plist.c_str());
        return false;
    }
    // An already loaded sheet returns success without being parsed again, so reloading it with
    // another texture changes nothing.
    if (_sheets.count(full)) return true;

    Data data = files->getDataFromFile(full);
    SpriteSheetPlist sheet;
    if (data.isNull() || !sheet.parseData(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()))) {
        std::fprintf(stderr, "cocos2d: not a sprite sheet: %s\n", full.c_str());
        return false;
    }

    if (!texture) {
        std::string texturePath;
        if (!textureFileName.empty()) {
            texturePath = files->fullPathForFilename(textureFileName);
        } else {
            // The metadata texture name is tried beside the sheet first; if that file does not
            // exist, the same name is resolved through the search paths. With no metadata name,
            // the sheet's own path with ".png" is tried.
            std::string named = sheet.textureFileName().empty() ? withPngExtension(full)
                                                                : sheetFolderOf(full) + sheet.textureFileName();
            texturePath = files->isFileExist(named) ? named : files->fullPathForFilename(sheet.textureFileName());
        }
        texture = texturePath.empty() ? nullptr : TextureCache::getInstance()->addImage(texturePath);
        if (!texture) {
            std::fprintf(stderr, "cocos2d: texture of sprite sheet %s cannot be loaded\n", full.c_str());
            return false;
        }
    }

    // Frames are checked against the texture's pixel size. A rotated frame with rect (100, 0, 40,
    // 20) covers 20x40 pixels: 100 + 20 = 120 fits a 128-wide texture, but unrotated it would need
    // 140.
    Rect bounds(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    std::vector<std::string> names;
    for (const auto& f : sheet.frames()) {
        // A rotated frame occupies its rectangle turned on its side.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.getMinX() + w > bounds.getMaxX() || f.rect.getMinY() + h > bounds.getMaxY()) {
            std::fprintf(stderr, "cocos2d: frame %s lies outside its texture\n", f.name.c_str());
            continue;
        }
        // The name is recorded even when an earlier frame already holds it and is kept, so
        // unloading this sheet also removes that name.
        names.push_back(f.name);
        if (_frames.count(f.name)) continue;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.originalSize);
        if (frame) addSpriteFrame(frame, f.name);
    }
    // Only frames that passed the bounds check are listed, so unloading never touches names this
    // sheet skipped.
    _sheets[full] = std::move(names);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    // The cache takes its single reference only when it inserts a frame; each remover below gives
    // back exactly that one.
    if (!frame || _frames.count(name)) return;
    frame->retain();
    _frames[name] = frame;
}

void SpriteFrameCache::reportMissingFrame(const std::string& name)
{
    std::fprintf(stderr, "cocos2d: sprite frame not found: %s\n", name.c_str());
    // The watcher is process-wide: every cache instance reports to it, and destroyInstance leaves
    // it set.
    if (g_missingFrameWatcher) g_missingFrameWatcher(name);
}

void SpriteFrameCache::setMissingFrameWatcher(MissingFrameWatcher watcher)
{
    g_missingFrameWatcher = std::move(watcher);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* frame = it->second;
    // The entry is erased before the release, so the map never holds a pointer whose object the
    // release may free.
    _frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    auto it = _sheets.find(full);
    if (it == _sheets.end()) return;
    // The name list is moved out and the sheet entry erased first; the frames are then removed one
    // by one by name, and names already gone are skipped.
    std::vector<std::string> names = std::move(it->second);
    _sheets.erase(it);
    for (const auto& name : names) removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames()
{
    // Moving the map into a local empties the cache before any release runs; the clear gives the
    // moved-from map a defined empty state.
    auto frames = std::move(_frames);
    _frames.clear();
    _sheets.clear();
    for (auto& entry : frames) entry.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of one means only the cache holds the frame. Sprites retain the frame they show,
        // so frames in use stay.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cocos2d
