#pragma once
// A full-canvas picture of 32-bit pixels, rows from the top; bytes R, G, B, A
// in memory (the engine's RGBA8888 order).

#include <cstdint>

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap();

    // width x height pixels, all zero; pixels stays null when that fails.
    void allocPixels();
    void freePixels();
    bool isValid() const { return width > 0 && height > 0 && pixels != nullptr; }
    void eraseColor(uint32_t color);
    void swap(Bitmap& other);

    uint32_t* row(int y) { return pixels + static_cast<int64_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels + static_cast<int64_t>(y) * width; }

    int32_t width = 0;
    int32_t height = 0;
    uint32_t* pixels = nullptr;
};

// Packs a colour the way the pixels hold it.
inline uint32_t packRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}
