/*
 * Plays a GIF as a sprite whose frames are shared through the engine's sprite-frame and texture
 * caches. The first sprite for a path decodes the file, adds one cached frame per image and
 * records each frame's index and duration. Later sprites rebuild their frames from that record,
 * provided every named frame is still cached and held. Each frame a sprite adds raises its name's
 * holder count; the destructor lowers it and, at zero, removes the frame, its texture and the
 * record. updateGif shows the frame whose running duration covers the elapsed time.
 */
#include "widgets/CacheGif.h"

#include "widgets/GIFMovie.h"
#include "widgets/GifFile.h"
#include "widgets/GifSprieFrame.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdio>
#include <new>

std::map<std::string, int>& CacheGif::holders()
{
    // Function-local statics are built on first use, so the maps exist before any sprite touches
    // them.
    static std::map<std::string, int> counts;
    return counts;
}

std::map<std::string, std::vector<std::pair<int32_t, int32_t>>>& CacheGif::decodedFiles()
{
    static std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> files;
    return files;
}

int CacheGif::holdersOf(const std::string& frameName)
{
    auto it = holders().find(frameName);
    return it == holders().end() ? 0 : it->second;
}

CacheGif* CacheGif::create(const std::string& path)
{
    auto* sprite = new (std::nothrow) CacheGif();
    // A failed init deletes the sprite instead of autoreleasing it, and create returns null.
    if (sprite && sprite->initWithFile(path)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CacheGif::~CacheGif()
{
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    auto* textures = cocos2d::TextureCache::getInstance();
    for (GifSprieFrame* frame : _frames) {
        std::string name = frameName(frame->index);
        auto it = holders().find(name);
        // Only the last holder of a name removes it; the file's record goes too, so the next
        // sprite for this path decodes the file again.
        if (it != holders().end() && --it->second <= 0) {
            holders().erase(it);
            decodedFiles().erase(_gifName);
            if (frame->spriteFrame) {
                cocos2d::Texture2D* texture = frame->spriteFrame->getTexture();
                frames->removeSpriteFrameByName(name);
                if (texture) {
                    frames->removeSpriteFramesFromTexture(texture);
                    textures->removeTexture(texture);
                }
            }
        }
        delete frame;
    }
    _frames.clear();
}

std::string CacheGif::frameName(int32_t index) const
{
    return _gifName + "_" + std::to_string(index);
}

bool CacheGif::initWithFile(const std::string& path)
{
    if (initFromCachedFrames(path)) return true;
    return initWithFILE(openGifFile(path), path);
}

bool CacheGif::initFromCachedFrames(const std::string& path)
{
    auto file = decodedFiles().find(path);
    if (file == decodedFiles().end()) return false;
    _gifName = path;
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    for (const auto& [index, duration] : file->second) {
        // If any recorded frame has lost its holders or its cache entry, the counts this loop
        // already raised are undone, and initWithFile falls back to decoding.
        if (holdersOf(frameName(index)) <= 0 || !cache->getSpriteFrameByName(frameName(index))) {
            for (GifSprieFrame* frame : _frames) {
                --holders()[frameName(frame->index)];
                delete frame;
            }
            _frames.clear();
            _totalDuration = 0;
            return false;
        }
        addFrame(nullptr, duration, index);
    }
    return finishInit();
}

bool CacheGif::finishInit()
{
    // Init fails with no frames or when the first frame has no sprite frame; the update is
    // scheduled only when there are at least two frames to alternate.
    bool ok = !_frames.empty() && _frames.front()->spriteFrame && initWithSpriteFrame(_frames.front()->spriteFrame);
    if (ok) {
        _currentIndex = _frames.front()->index;
        if (_frames.size() >= 2) scheduleUpdate();
    }
    return ok;
}

bool CacheGif::initWithFILE(FILE* file, const std::string& path)
{
    _gifName = path;
    if (!file || !isGifFile(file)) {
        if (file) std::fclose(file);
        return false;
    }
    {
        GIFMovie movie;
        if (!movie.loadFile(file)) return false;
        for (int32_t i = 0; i < movie.imageCount(); ++i) {
            GIFMovie::Frame f = movie.frameAt(i);
            // Only valid canvases become frames.
            if (f.canvas && f.canvas->isValid()) addFrame(f.canvas, f.duration, f.index);
        }
    }
    bool ok = finishInit();
    if (ok) {
        auto& decoded = decodedFiles()[path];
        // The record lists frames in the order they were added, which is the order cached rebuilds
        // replay.
        decoded.clear();
        for (GifSprieFrame* frame : _frames) decoded.emplace_back(frame->index, frame->duration);
    }
    return ok;
}

void CacheGif::addFrame(Bitmap* canvas, int32_t duration, int32_t index)
{
    // Index -1 and repeated indexes are ignored, so each index is added, and counted, once per
    // sprite.
    if (index == -1) return;
    for (GifSprieFrame* frame : _frames)
        if (frame->index == index) return;
    // Reuses a cached frame by name and only otherwise turns the canvas into a texture, which lets
    // cached rebuilds pass a null canvas.
    cocos2d::SpriteFrame* spriteFrame = getSpriteFrame(canvas, index);
    _frames.push_back(new GifSprieFrame(duration, index, spriteFrame));
    ++holders()[frameName(index)];
    _totalDuration += duration;
}

cocos2d::SpriteFrame* CacheGif::getSpriteFrame(Bitmap* canvas, int32_t index)
{
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    std::string name = frameName(index);
    if (auto* frame = cache->getSpriteFrameByName(name)) return frame;
    cocos2d::Texture2D* texture = createTexture(canvas, index, true);
    if (!texture) return nullptr;
    const cocos2d::Size size = texture->getContentSize();
    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, size.width, size.height));
    if (!frame) return nullptr;
    cache->addSpriteFrame(frame, name);
    return frame;
}

void CacheGif::updateGif(uint32_t ms)
{
    _elapsed += int32_t(ms);
    // Elapsed time wraps by one total: with a 300 ms total, 320 becomes 20.
    if (_elapsed > _totalDuration) _elapsed -= _totalDuration;
    if (_frames.empty()) return;
    int32_t sum = 0;
    for (GifSprieFrame* frame : _frames) {
        sum += frame->duration;
        // Picks the first frame whose running sum reaches the elapsed time: with durations 100,
        // 100 and 100, an elapsed time of 150 gives the second frame.
        if (sum >= _elapsed) {
            // The sprite frame is swapped only when the index changes.
            if (frame->index != _currentIndex && frame->spriteFrame) setSpriteFrame(frame->spriteFrame);
            _currentIndex = frame->index;
            return;
        }
    }
}
