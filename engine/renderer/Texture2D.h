#pragma once
// A picture ready to draw. Keeps its RGBA8888 pixels (straight alpha) on the
// CPU and makes the SDL texture lazily for whichever SDL renderer draws it,
// so textures can be loaded before a window exists. The CPU copy also feeds
// the grey and outline variants used instead of shader effects. UI thread only.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace cocos2d {

class Image;

class Texture2D : public Ref {
public:
    // Pixel formats callers may name; every texture is RGBA8888 on the CPU.
    enum class PixelFormat { AUTO, RGBA8888, RGB888, RGB565, RGBA4444, RGB5A1, A8, I8, AI88, DEFAULT = RGBA8888 };

    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    // pixels: width*height RGBA8888, straight alpha, rows top to bottom.
    bool initWithData(const unsigned char* pixels, int width, int height);

    // Replaces a w x h region at (x, y) (rows top to bottom, tightly packed);
    // false when it does not lie inside the picture. Derived variants are remade.
    bool updateWithData(const unsigned char* pixels, int x, int y, int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    Size getContentSizeInPixels() const { return getContentSize(); }
    bool hasPremultipliedAlpha() const { return false; }
    bool isValid() const { return _width > 0 && _height > 0; }

    const unsigned char* getPixels() const { return _pixels.data(); }
    // Changes whenever the pixels change and is never reused by another
    // texture, so pictures derived from this one can be cached by it.
    unsigned long long contentId() const { return _contentId; }
    Color4B pixelAt(int x, int y) const; // transparent outside the picture
    // Rows of pixels taken in since the texture was made, by either init or
    // update: what an in-place writer saves shows here.
    unsigned long long rowsWritten() const { return _rowsWritten; }

    // Linear (default) or nearest filtering when scaled.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isLinear() const { return _linear; }

    // The SDL texture for this renderer, made on first use; null on failure.
    SDL_Texture* getSDLTexture(SDL_Renderer* renderer);

    // Luma copy, alpha kept, of only the part of the picture a frame shows: `rect` in
    // texels (a turned frame lies turned in the picture), moved into the
    // part on return. A whole sheet in grey for one disabled button cost a
    // fresh copy of every sheet pixel. Owned and kept by this texture.
    Texture2D* getGreyPart(Rect& rect, bool rotated);
    // The picture over a silhouette grown by radius pixels in the given colour.
    // Owned by this texture; the last radius/colour asked for is cached.
    Texture2D* getOutlineTexture(float radius, const Color3B& color);

    // Drops every SDL texture made for this renderer; called before the
    // renderer is destroyed so no texture points into a dead renderer.
    static void releaseTexturesOf(SDL_Renderer* renderer);

private:
    void dropSDLTexture();

    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
    bool _linear = true;
    unsigned long long _contentId = 0;
    unsigned long long _rowsWritten = 0;
    SDL_Renderer* _owner = nullptr;
    SDL_Texture* _texture = nullptr;
    struct GreyPart {
        int x, y, width, height;
        Texture2D* texture;
    };
    std::vector<GreyPart> _greyParts;
    void releaseGreyParts();
    Texture2D* _outline = nullptr;
    float _outlineRadius = -1;
    Color3B _outlineColor;
};

} // namespace cocos2d
