/*
 * Fills an Image with straight-alpha RGBA8888 pixels taken from a picture file, a byte buffer or
 * raw pixels, and writes those pixels back out as PNG or JPEG. Leading bytes pick the decoder:
 * PNG, JPEG and BMP go through SDL_image after their declared size is checked, the CCZ container
 * goes through ZipUtils, and the resized paths hand everything to the streaming decoders of
 * PictureShrink. Each init path changes the pixels, size and format only once it has succeeded, so
 * a failed call leaves the picture already held. Both save functions check the extension and then
 * pass a stream to save, which closes it.
 */
#include "engine/platform/Image.h"

#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PictureShrink.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace cocos2d {

namespace {

// Lowercases only the tail of s, so suffix must already be lowercase: "shot.PnG" matches ".png",
// but a suffix of ".PNG" never matches anything.
bool endsWithNoCase(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower((unsigned char)s[s.size() - n + i]) != suffix[i]) return false;
    }
    return true;
}

// Only PNG, JPEG and BMP have an Image format; GIF, WEBP, TIFF and QOI map to UNKNOWN even though
// the shrinking decoders read them.
Image::Format formatOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png: return Image::Format::PNG;
    case PictureKind::Jpeg: return Image::Format::JPG;
    case PictureKind::Bmp: return Image::Format::BMP;
    default: return Image::Format::UNKNOWN;
    }
}

} // namespace

// For CCZ or unrecognised bytes this returns false and leaves width and height untouched.
bool Image::readDeclaredSize(const unsigned char* data, size_t len, int& width, int& height)
{
    switch (detectFormat(data, len)) {
    case Format::PNG:
    case Format::JPG:
    case Format::BMP: return readPictureSize(data, len, width, height);
    default: return false;
    }
}

// Picture signatures are tested before the CCZ check, so a buffer that matches a picture signature
// is never reported as CCZ.
Image::Format Image::detectFormat(const unsigned char* data, size_t len)
{
    if (!data) return Format::UNKNOWN;
    const Format format = formatOf(pictureKindOf(data, len));
    if (format != Format::UNKNOWN) return format;
    if (ZipUtils::isCCZBuffer(data, len)) return Format::CCZ;
    return Format::UNKNOWN;
}

// _filePath is set only after decoding succeeds, so a path that resolves but fails to decode keeps
// the previous path.
bool Image::initWithImageFile(const std::string& path)
{
    auto* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) return false;
    Data data = files->getDataFromFile(full);
    if (data.isNull()) return false;
    if (!initWithImageData(data.getBytes(), data.getSize())) return false;
    _filePath = full;
    return true;
}

// The signed length is checked before the cast, so a negative length cannot wrap into a huge
// size_t.
bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen <= 0) return false;
    size_t len = size_t(dataLen);
    Format format = detectFormat(data, len);
    bool ok = false;
    switch (format) {
    case Format::PNG: ok = decodeWithSDLImage(data, len, "PNG"); break;
    case Format::JPG: ok = decodeWithSDLImage(data, len, "JPG"); break;
    case Format::BMP: ok = decodeWithSDLImage(data, len, "BMP"); break;
    // Inflating and decoding write into locals, and the members are swapped in only when both
    // steps succeed.
    case Format::CCZ: {
        std::vector<unsigned char> payload;
        int w = 0, h = 0;
        std::vector<unsigned char> pixels;
        ok = ZipUtils::inflateCCZBuffer(data, len, payload) && ZipUtils::decodeRgbaPayload(payload, w, h, pixels);
        if (ok) {
            _pixels.swap(pixels);
            _width = w;
            _height = h;
        }
        break;
    }
    case Format::UNKNOWN: break;
    }
    // _format changes only together with the pixels, so it always describes the picture actually
    // held.
    if (ok) _format = format;
    return ok;
}

bool Image::decodeWithSDLImage(const unsigned char* data, size_t len, const char* type)
{
    // A few bytes can declare a huge picture: refuse it before the decoder
    // allocates its pixels.
    int declaredWidth = 0, declaredHeight = 0;
    if (!readDeclaredSize(data, len, declaredWidth, declaredHeight) || declaredWidth > kMaxSide ||
        declaredHeight > kMaxSide)
        return false;
    // With freesrc set to 1, SDL_image takes the RWops and closes it itself, so no close follows
    // here.
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(len));
    if (!rw) return false;
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, type);
    if (!decoded) return false;
    bool ok = false;
    // The decoded size is checked again because the decoder's result need not match the header
    // parsed above; a result 8193 pixels wide is dropped even when the header passed.
    if (decoded->w > 0 && decoded->h > 0 && decoded->w <= kMaxSide && decoded->h <= kMaxSide) {
        // RGBA32 lays out the bytes R, G, B, A in memory on any byte order. Rows are copied one by
        // one because the surface pitch may be larger than width * 4.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        if (rgba) {
            SDL_LockSurface(rgba);
            _width = rgba->w;
            _height = rgba->h;
            _pixels.resize(size_t(_width) * _height * 4);
            for (int y = 0; y < _height; ++y) {
                std::memcpy(&_pixels[size_t(y) * _width * 4],
                            static_cast<unsigned char*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(_width) * 4);
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            ok = true;
        }
    }
    SDL_FreeSurface(decoded);
    return ok;
}

bool Image::initWithImageFileResized(const std::string& path, int width, int height, int64_t maxSourcePixels)
{
    // The requested size is checked against kMaxSide before the file is looked up. Exactly fit
    // makes the result width x height whatever the source's aspect.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return false;
    PictureRequest request;
    request.width = width;
    request.height = height;
    request.fit = PictureRequest::Fit::Exactly;
    request.maxSourcePixels = maxSourcePixels;
    ShrunkPicture picture;
    if (shrinkPictureFile(full, request, picture) != PictureStatus::Ok) return false;
    // The hook runs after shrinkPictureFile has closed the file and before any member changes.
    afterFileRead(full);
    // The format is the one of the bytes read: the path may name another
    // file by now (a named pipe there would hold a new open for good).
    _pixels.swap(picture.pixels);
    _width = picture.width;
    _height = picture.height;
    // A GIF, WEBP, TIFF or QOI file loads here but is reported as UNKNOWN, because formatOf has no
    // format for it.
    _format = formatOf(picture.kind);
    _filePath = full;
    return true;
}

// The returned status tells TooLarge apart from Unreadable, and _filePath is left unchanged.
PictureStatus Image::initWithImageDataShrunk(const unsigned char* data, size_t dataLen, const PictureRequest& request)
{
    ShrunkPicture picture;
    const PictureStatus status = shrinkPicture(data, dataLen, request, picture);
    if (status != PictureStatus::Ok) return status;
    _pixels.swap(picture.pixels);
    _width = picture.width;
    _height = picture.height;
    _format = detectFormat(data, dataLen);
    return status;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti)
{
    // Only 8 bits per component is accepted, so every pixel is taken as 4 bytes.
    if (!data || bitsPerComponent != 8 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Bytes beyond width * height * 4 are ignored: a 2 x 2 picture copies 16 bytes out of a
    // 20-byte buffer.
    size_t need = size_t(width) * height * 4;
    if (dataLen < 0 || size_t(dataLen) < need) return false;
    _pixels.assign(data, data + need);
    // Each colour becomes round(c * 255 / a), capped at 255; for example c = 64, a = 128 gives
    // (16320 + 64) / 128 = 128. Alpha 0 is skipped because it would divide by zero, and alpha 255
    // because the result would be the same.
    if (preMulti) {
        for (size_t i = 0; i < need; i += 4) {
            unsigned a = _pixels[i + 3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) {
                _pixels[i + c] = uint8_t(std::min(255u, (_pixels[i + c] * 255u + a / 2) / a));
            }
        }
    }
    _width = width;
    _height = height;
    _format = Format::UNKNOWN;
    return true;
}

namespace {

enum class Encoding { None, Jpeg, Png };

// The match ignores case, so ".JPEG" selects JPEG. Any other extension gives None, and both save
// functions then refuse.
Encoding encodingOf(const std::string& filename)
{
    if (endsWithNoCase(filename, ".jpg") || endsWithNoCase(filename, ".jpeg")) return Encoding::Jpeg;
    return endsWithNoCase(filename, ".png") ? Encoding::Png : Encoding::None;
}

} // namespace

bool Image::saveToFile(const std::string& filename, bool /*isToRGB*/) const
{
    if (_pixels.empty() || encodingOf(filename) == Encoding::None) return false;
    // SDL_RWFromFile may fail and return null; save then returns false.
    return save(SDL_RWFromFile(filename.c_str(), "wb"), filename);
}

bool Image::saveToDescriptor(int descriptor, const std::string& filename, bool /*isToRGB*/) const
{
    if (_pixels.empty() || encodingOf(filename) == Encoding::None) return false;
    // The stream gets its own close-on-exec duplicate, so the autoclose below closes only the copy
    // and the caller's descriptor stays open.
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    FILE* stream = own >= 0 ? ::fdopen(own, "wb") : nullptr;
    if (!stream) {
        // A failed fdopen does not take the duplicate, so it is closed here to avoid leaking it.
        if (own >= 0) ::close(own);
        return false;
    }
    return save(SDL_RWFromFP(stream, SDL_TRUE), filename);
}

// Closes out in every case; true once the whole picture was written.
bool Image::save(SDL_RWops* out, const std::string& filename) const
{
    if (!out) return false;
    // The surface points into _pixels without copying them, with a pitch of width * 4.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(_pixels.data()), _width,
                                                              _height, 32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        SDL_RWclose(out);
        return false;
    }
    // JPEG is written at quality 90. A freedst of 0 keeps out open so that it is closed, and
    // checked, below.
    const int rc =
        encodingOf(filename) == Encoding::Jpeg ? IMG_SaveJPG_RW(surface, out, 0, 90) : IMG_SavePNG_RW(surface, out, 0);
    // Closing flushes buffered output, so a failed flush makes the save fail even when the encoder
    // returned 0.
    const bool closed = SDL_RWclose(out) == 0;
    SDL_FreeSurface(surface);
    return rc == 0 && closed;
}

} // namespace cocos2d
