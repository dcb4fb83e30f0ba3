#pragma once
// Decodes a whole GIF with giflib and composes its frames onto a full canvas:
// the canvas starts opaque white, disposal 2 restores opaque white, disposal
// 3 restores the picture saved before the frame, transparent pixels keep
// what lies below.

#include "widgets/Bitmap.h"
#include "widgets/Movie.h"

#include <gif_lib.h>

class GIFMovie : public Movie {
public:
    // Canvases beyond this are refused: emoticons are small, and a forged
    // header must not make us allocate gigabytes.
    static constexpr int32_t kMaxCanvasSide = 2048;

    struct Frame {
        Bitmap* canvas = nullptr; // owned by the movie
        int32_t duration = 0;
        int32_t index = -1;
    };

    GIFMovie() = default;
    GIFMovie(const GIFMovie&) = delete;
    GIFMovie& operator=(const GIFMovie&) = delete;
    ~GIFMovie() override;

    bool onGetInfo(Info* info) override;
    bool onSetTime(uint32_t ms) override;
    bool onGetBitmap(Bitmap* target) override;
    bool loadFile(FILE* file) override;
    bool loadPath(const std::string& path) override;

    int32_t imageCount() const { return _gif ? _gif->ImageCount : 0; }
    Frame frameAt(int32_t index);
    static int32_t frameDuration(const SavedImage& frame);

private:
    static int readFromFile(GifFileType* gif, GifByteType* buffer, int length);
    void release();

    Bitmap _canvas;
    GifFileType* _gif = nullptr;
    int32_t _currentIndex = -1;
    int32_t _lastDrawnIndex = -1;
    Bitmap _backup;
};
