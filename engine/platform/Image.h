#pragma once
// A decoded picture kept on the CPU as RGBA8888 with straight alpha, rows top
// to bottom. Decodes PNG, JPEG and BMP (by their magic bytes, through
// SDL_image) and our ".pvr.ccz" container.

#include "engine/base/Ref.h"
#include "engine/platform/PictureShrink.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct SDL_RWops;
struct SDL_Surface;

namespace cocos2d {

class Image : public Ref {
public:
    enum class Format { PNG, JPG, BMP, CCZ, UNKNOWN };

    Image() = default;

    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // A picture file decoded straight down (or up) to width x height, each
    // pixel the alpha-weighted average of the source pixels it covers, read a
    // few rows at a time (see PictureShrink.h). A file that declares more
    // than maxSourcePixels is refused before it is decoded.
    bool initWithImageFileResized(const std::string& path, int width, int height, int64_t maxSourcePixels);
    // The same from bytes, with the request's fit and limits.
    PictureStatus initWithImageDataShrunk(const unsigned char* data, size_t dataLen, const PictureRequest& request);
    // Only 8-bit RGBA pixels are accepted; premultiplied input is converted to straight alpha.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                         bool preMulti = false);

    // Writes PNG or JPEG chosen by the file's extension (".jpg"/".jpeg" = JPEG).
    bool saveToFile(const std::string& filename, bool isToRGB = true) const;
    // The same into a descriptor open for writing (a temporary of AtomicFile);
    // filename only names the format. The descriptor stays open.
    bool saveToDescriptor(int descriptor, const std::string& filename, bool isToRGB = true) const;

    static Format detectFormat(const unsigned char* data, size_t len);
    // The size a PNG, JPEG or BMP header declares, read without decoding;
    // false when the header cannot be read or declares an empty side.
    static bool readDeclaredSize(const unsigned char* data, size_t len, int& width, int& height);

    const unsigned char* getData() const { return _pixels.data(); }
    ssize_t getDataLen() const { return ssize_t(_pixels.size()); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const { return true; }
    bool isPremultipliedAlpha() const { return false; }
    const std::string& getFilePath() const { return _filePath; }
    Format getFileType() const { return _format; }

    // Largest side accepted from any decoder.
    static constexpr int kMaxSide = 8192;

protected:
    // Called when a picture file has been read whole and closed; nothing of
    // it is read from its path again. Tests change the file here.
    virtual void afterFileRead(const std::string& /*path*/) {}

private:
    bool save(SDL_RWops* out, const std::string& filename) const;
    bool decodeWithSDLImage(const unsigned char* data, size_t len, const char* type);

    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
    Format _format = Format::UNKNOWN;
    std::string _filePath;
};

} // namespace cocos2d
