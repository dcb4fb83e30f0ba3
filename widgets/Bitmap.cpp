/*
 * Allocates, fills, frees and swaps the pixel buffer of a Bitmap.
 */
#include "widgets/Bitmap.h"

#include <cstdlib>
#include <utility>

Bitmap::~Bitmap()
{
    freePixels();
}

void Bitmap::allocPixels()
{
    freePixels();
    // A zero or negative size leaves pixels null, after any old buffer has been freed.
    if (width <= 0 || height <= 0) return;
    pixels = static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), sizeof(uint32_t)));
}

void Bitmap::freePixels()
{
    std::free(pixels);
    pixels = nullptr;
}

void Bitmap::eraseColor(uint32_t color)
{
    if (!isValid()) return;
    size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) pixels[i] = color;
}

void Bitmap::swap(Bitmap& other)
{
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(pixels, other.pixels);
}
