#pragma once
// An animation decoded frame by frame onto one canvas.

#include <cstdint>
#include <cstdio>
#include <string>

class Bitmap;

class Movie {
public:
    struct Info {
        int32_t duration = 0; // milliseconds, all frames
        int32_t width = 0;
        int32_t height = 0;
        bool opaque = false;
    };

    virtual bool onGetInfo(Info* info) = 0;
    // Chooses the frame shown at time ms; true when it differs from the one drawn.
    virtual bool onSetTime(uint32_t ms) = 0;
    virtual bool onGetBitmap(Bitmap* target) = 0;
    virtual ~Movie() = default;
    // Takes the open file and closes it in every case.
    virtual bool loadFile(FILE* file) = 0;
    virtual bool loadPath(const std::string& path) = 0;
};
