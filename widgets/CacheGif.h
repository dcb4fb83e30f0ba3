#pragma once
// An animated GIF sprite whose frames live in the engine's texture and
// sprite-frame caches under "<path>_<index>", so every copy of one emoticon
// shares them. Each name is counted per live sprite; the last sprite that
// goes takes its frames out of the caches.

#include "widgets/GifBase.h"

#include <cstdio>
#include <map>
#include <vector>

class GifSprieFrame;

class CacheGif : public GifBase {
public:
    static CacheGif* create(const std::string& path);
    ~CacheGif() override;

    void updateGif(uint32_t ms) override;
    std::string frameName(int32_t index) const override;

    virtual bool initWithFILE(FILE* file, const std::string& path);
    virtual bool initWithFile(const std::string& path) override;
    using cocos2d::Sprite::getSpriteFrame;
    virtual cocos2d::SpriteFrame* getSpriteFrame(Bitmap* canvas, int32_t index);

    int32_t getTotalDuration() const { return _totalDuration; }
    int32_t getCurrentIndex() const { return _currentIndex; }
    const GifSprieFrame* getFrame(size_t i) const { return i < _frames.size() ? _frames[i] : nullptr; }

    // Live sprites holding a cached frame name (for the caches' housekeeping).
    static int holdersOf(const std::string& frameName);

private:
    void addFrame(Bitmap* canvas, int32_t duration, int32_t index);
    // Builds the frames from the caches when a live sprite already decoded the file.
    bool initFromCachedFrames(const std::string& path);
    bool finishInit();

    int32_t _totalDuration = 0;
    int32_t _elapsed = 0;
    int32_t _currentIndex = -1;
    std::vector<GifSprieFrame*> _frames;

    static std::map<std::string, int>& holders();
    // Frame numbers and durations of the files live sprites decoded.
    static std::map<std::string, std::vector<std::pair<int32_t, int32_t>>>& decodedFiles();
};
