#pragma once
// Pictures decoded straight down to the size they are shown. PNG, JPEG, GIF
// and BMP are read a row (JPEG: a few rows, at a reduced DCT scale) at a time
// and averaged into the result, so memory stays near the result plus a few
// source rows whatever the picture's size. WEBP, TIFF, QOI and RLE bitmaps
// are decoded whole, and only when the size their decoder goes by is small.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace cocos2d {

// Adds source pixels (RGBA, straight alpha) into width x height destination
// pixels, each the alpha-weighted average of the source pixels it covers; a
// picture made larger repeats its pixels. Rows may come in any order
// (interlaced pictures), each source pixel once.
class PictureShrinker {
public:
    PictureShrinker(int sourceWidth, int sourceHeight, int width, int height);

    // count pixels of source row y, the i-th at column firstX + i * stepX.
    void addRow(int y, const unsigned char* rgba, int count, int firstX = 0, int stepX = 1);
    // The destination's RGBA pixels, rows top to bottom.
    void finish(std::vector<unsigned char>& out) const;

    int width() const { return _width; }
    int height() const { return _height; }

private:
    struct Range {
        int first, end;
    };
    static std::vector<Range> rangesOf(int destination, int source);

    int _width, _height;
    std::vector<Range> _columns; // per source column, the destination columns it reaches
    std::vector<Range> _rows;
    // Per destination pixel: red, green and blue weighted by alpha, alpha, and the count.
    std::vector<uint64_t> _sums;
    bool _shrinksAcross; // every source column reaches exactly one destination column
};

struct PictureRequest {
    // Exactly: the result is width x height. Within: a picture that fits
    // keeps its size, a larger one is scaled to fit, keeping its shape.
    enum class Fit { Exactly, Within };
    int width = 96;
    int height = 96;
    Fit fit = Fit::Exactly;
    // Work budget: the most source pixels one picture may declare. Memory
    // does not depend on it, the time to read the picture does.
    int64_t maxSourcePixels = 0;
    // Sides of 16384 cover any camera; a row of them is 64 KB of RGBA.
    int maxSide = 16384;
    // Formats read whole are read only up to this many pixels.
    int64_t maxWholePixels = int64_t(1024) * 1024;
    // The decoder's own working memory cap (a progressive JPEG keeps its
    // coefficients for the whole picture).
    size_t maxDecoderBytes = size_t(96) << 20;
};

enum class PictureStatus { Ok, Unreadable, TooLarge };

enum class PictureKind { Png, Jpeg, Gif, Bmp, Webp, Tiff, Qoi, Unknown };

struct ShrunkPicture {
    std::vector<unsigned char> pixels; // RGBA, straight alpha
    int width = 0;
    int height = 0;
    int sourceWidth = 0; // as declared
    int sourceHeight = 0;
    PictureKind kind = PictureKind::Unknown; // as the leading bytes read name it
};

// The format a picture's leading bytes name.
PictureKind pictureKindOf(const unsigned char* data, size_t len);

// The size a picture's header declares, read without decoding (PNG, JPEG,
// GIF, BMP, WEBP, TIFF, QOI); false when none can be read, or when a TIFF
// names its width or height twice.
bool readPictureSize(const unsigned char* data, size_t len, int& width, int& height);

PictureStatus shrinkPicture(const unsigned char* data, size_t len, const PictureRequest& request, ShrunkPicture& out);
// Read as it goes: the file is never held whole (but for the small formats
// read whole).
PictureStatus shrinkPictureFile(const std::string& path, const PictureRequest& request, ShrunkPicture& out);
// A picture already decoded, converted a band of rows at a time.
bool shrinkSurface(SDL_Surface* decoded, int width, int height, std::vector<unsigned char>& pixels);

} // namespace cocos2d
