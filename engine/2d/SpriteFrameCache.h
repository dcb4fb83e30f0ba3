#pragma once
// Sprite frames by name, loaded from sprite-sheet property lists. The cache
// holds one reference per frame. Unloading a sheet removes exactly the names
// that sheet lists; loading a sheet twice is harmless.

#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Texture named by the sheet's metadata (beside the sheet), else the sheet's
    // name with ".png". Nothing is added when the sheet or its texture fails.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // An existing name keeps its frame.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Frames referenced only by the cache.
    void removeUnusedSpriteFrames();

    size_t getSpriteFrameCount() const { return _frames.size(); }
    // Sheets loaded from property lists and not removed.
    size_t getLoadedSheetCount() const { return _sheets.size(); }

    // A picture asked for by name that no loaded sheet holds: says so on
    // standard error and tells the watcher, if one is set (tests fail on it).
    static void reportMissingFrame(const std::string& name);
    using MissingFrameWatcher = std::function<void(const std::string& name)>;
    static void setMissingFrameWatcher(MissingFrameWatcher watcher);

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    bool loadSheet(const std::string& plist, const std::string& textureFileName, Texture2D* texture);

    std::unordered_map<std::string, SpriteFrame*> _frames;
    // Full path of each loaded sheet -> the frame names it listed.
    std::unordered_map<std::string, std::vector<std::string>> _sheets;
};

} // namespace cocos2d
