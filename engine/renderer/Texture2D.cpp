/*
 * Keeps each picture as a CPU copy of straight-alpha RGBA8888 pixels and builds the SDL texture
 * from it only when a renderer asks. Every texture registers itself in a static set, so one
 * renderer's SDL textures can all be dropped together. Init and update replace pixels, take a
 * fresh content id, count the rows taken in and discard the cached grey parts and outline. An init
 * also drops the SDL texture, while an update patches it in place. Grey parts and outlines are
 * computed from the CPU pixels and owned by the texture that made them.
 */
#include "engine/renderer/Texture2D.h"

#include "engine/platform/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace cocos2d {

namespace {

// A function-local static exists from its first call, so it is ready before any texture
// constructor inserts into it.
std::unordered_set<Texture2D*>& liveTextures()
{
    static std::unordered_set<Texture2D*> textures;
    return textures;
}

unsigned long long nextContentId()
{
    // One counter for all textures means no id is ever reused; the first call returns 1, so a
    // _contentId of 0 marks a texture never filled.
    static unsigned long long last = 0; // UI thread only, like textures themselves
    return ++last;
}

} // namespace

Texture2D::Texture2D()
{
    // Inserting here and erasing in the destructor keeps the set to live objects, so
    // releaseTexturesOf never touches a destroyed texture.
    liveTextures().insert(this);
}

Texture2D::~Texture2D()
{
    liveTextures().erase(this);
    dropSDLTexture();
    CC_SAFE_RELEASE(_outline);
    releaseGreyParts();
}

bool Texture2D::initWithImage(Image* image)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const unsigned char* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0) return false;
    // Reads exactly width*height*4 bytes, which the caller must supply: 2x3 pixels copies 24
    // bytes.
    _pixels.assign(pixels, pixels + size_t(width) * height * 4);
    _width = width;
    _height = height;
    _contentId = nextContentId();
    // The count adds up across calls: an update of 10 rows followed by an init of 64 rows gives
    // 74.
    _rowsWritten += unsigned(height);
    // The old SDL texture may have the wrong size, so it is dropped and getSDLTexture rebuilds it
    // at the new size.
    dropSDLTexture();
    CC_SAFE_RELEASE_NULL(_outline);
    releaseGreyParts();
    return true;
}

bool Texture2D::updateWithData(const unsigned char* pixels, int x, int y, int width, int height)
{
    // The region must lie wholly inside the picture: in a 100-wide picture, x=90 with width 20
    // reaches 110 and is rejected.
    if (!pixels || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > _width || y + height > _height)
        return false;
    for (int row = 0; row < height; ++row) {
        // Destination rows are _width*4 bytes apart and source rows width*4. At x=2, y=1 in a
        // 10-wide picture, row 0 lands at byte (1*10+2)*4 = 48.
        std::memcpy(&_pixels[(size_t(y + row) * _width + x) * 4], pixels + size_t(row) * width * 4, size_t(width) * 4);
    }
    _contentId = nextContentId();
    _rowsWritten += unsigned(height);
    if (_texture) {
        SDL_Rect area{x, y, width, height};
        // If patching fails, the GPU copy is dropped, and the next getSDLTexture uploads the whole
        // CPU picture again.
        if (SDL_UpdateTexture(_texture, &area, pixels, width * 4) != 0) dropSDLTexture();
    }
    CC_SAFE_RELEASE_NULL(_outline);
    releaseGreyParts();
    return true;
}

Color4B Texture2D::pixelAt(int x, int y) const
{
    // getOutlineTexture samples neighbours past the edges and relies on them reading as
    // transparent here.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    const unsigned char* p = &_pixels[(size_t(y) * _width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Texture2D::setAntiAliasTexParameters()
{
    // The flag is kept so that an SDL texture made later gets the same filtering.
    _linear = true;
    if (_texture) SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
}

void Texture2D::setAliasTexParameters()
{
    _linear = false;
    if (_texture) SDL_SetTextureScaleMode(_texture, SDL_ScaleModeNearest);
}

SDL_Texture* Texture2D::getSDLTexture(SDL_Renderer* renderer)
{
    if (!renderer || !isValid()) return nullptr;
    // Reused only for the same renderer. Any other renderer destroys the old one first, so at most
    // one SDL texture exists per texture.
    if (_texture && _owner == renderer) return _texture;
    dropSDLTexture();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (!texture) return nullptr;
    // On upload failure the new texture is destroyed, so a half-filled one is never cached.
    if (SDL_UpdateTexture(texture, nullptr, _pixels.data(), _width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // Plain blending suits straight alpha, matching hasPremultipliedAlpha returning false.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, _linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    _texture = texture;
    _owner = renderer;
    return _texture;
}

void Texture2D::dropSDLTexture()
{
    if (_texture) SDL_DestroyTexture(_texture);
    _texture = nullptr;
    _owner = nullptr;
}

void Texture2D::releaseTexturesOf(SDL_Renderer* renderer)
{
    for (Texture2D* texture : liveTextures()) {
        if (texture->_owner == renderer) texture->dropSDLTexture();
    }
}

namespace {

void toLuma(unsigned char* rgba, size_t bytes)
{
    for (size_t i = 0; i < bytes; i += 4) {
        // Weights are in thousandths, and +500 rounds to nearest: pure red 255 gives
        // (76245+500)/1000 = 76. Alpha at i+3 is left alone.
        unsigned luma = (rgba[i] * 299u + rgba[i + 1] * 587u + rgba[i + 2] * 114u + 500u) / 1000u;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = uint8_t(luma);
    }
}

} // namespace

Texture2D* Texture2D::getGreyPart(Rect& rect, bool rotated)
{
    if (!isValid()) return nullptr;
    // A turned frame lies on its side in the texture, so its extent there swaps width and height.
    const float wide = rotated ? rect.size.height : rect.size.width;
    const float high = rotated ? rect.size.width : rect.size.height;
    // Floor and ceil grow the region to whole texels, at least one wide: origin (10.5, 4) with
    // 20x8 gives x 10..31 and y 4..12, a 21x8 part.
    const int x0 = std::clamp(int(std::floor(rect.origin.x)), 0, _width - 1);
    const int y0 = std::clamp(int(std::floor(rect.origin.y)), 0, _height - 1);
    const int x1 = std::clamp(int(std::ceil(rect.origin.x + wide)), x0 + 1, _width);
    const int y1 = std::clamp(int(std::ceil(rect.origin.y + high)), y0 + 1, _height);
    // The caller's origin becomes relative to the part (10.5 becomes 0.5); the size is unchanged.
    rect.origin.x -= float(x0);
    rect.origin.y -= float(y0);
    // Parts are matched by their integer bounds, so two frames covering the same texels share one
    // part.
    for (const GreyPart& part : _greyParts) {
        if (part.x == x0 && part.y == y0 && part.width == x1 - x0 && part.height == y1 - y0) return part.texture;
    }
    const size_t rowBytes = size_t(x1 - x0) * 4;
    std::vector<unsigned char> grey(rowBytes * size_t(y1 - y0));
    for (int y = y0; y < y1; ++y)
        std::memcpy(&grey[size_t(y - y0) * rowBytes], &_pixels[(size_t(y) * _width + size_t(x0)) * 4], rowBytes);
    toLuma(grey.data(), grey.size());
    auto* part = new Texture2D();
    part->initWithData(grey.data(), x1 - x0, y1 - y0);
    part->_linear = _linear;
    // The part keeps the reference from new and is released in releaseGreyParts.
    _greyParts.push_back(GreyPart{x0, y0, x1 - x0, y1 - y0, part});
    return part;
}

void Texture2D::releaseGreyParts()
{
    for (GreyPart& part : _greyParts) part.texture->release();
    _greyParts.clear();
}

Texture2D* Texture2D::getOutlineTexture(float radius, const Color3B& color)
{
    if (!isValid()) return nullptr;
    // The cache hit needs the exact same float radius and colour.
    if (_outline && _outlineRadius == radius && _outlineColor == color) return _outline;
    // The radius is rounded, and negative values become 0, where the silhouette is just the
    // texel's own alpha.
    int r = std::max(0, int(std::lround(radius)));
    std::vector<unsigned char> out(_pixels.size());
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            // Silhouette: the strongest alpha within the radius.
            unsigned grown = 0;
            // Samples a disc of radius r around each texel. The outer loop stops once a fully
            // opaque texel has been found.
            for (int dy = -r; dy <= r && grown < 255; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > r * r) continue;
                    grown = std::max<unsigned>(grown, pixelAt(x + dx, y + dy).a);
                }
            }
            const unsigned char* src = &_pixels[(size_t(y) * _width + x) * 4];
            unsigned char* dst = &out[(size_t(y) * _width + x) * 4];
            // Source over the outline colour (straight alpha "over").
            unsigned sa = src[3];
            // The straight-alpha "over" rule: with sa=128 and grown=255, oa = 128 + 255*127/255 =
            // 255.
            unsigned oa = sa + grown * (255 - sa) / 255;
            const uint8_t outline[3] = {color.r, color.g, color.b};
            for (int c = 0; c < 3; ++c) {
                // Each colour is weighted by its layer's share of alpha, then divided by oa to
                // return to straight alpha. When oa is 0, the result is transparent black.
                dst[c] = oa ? uint8_t((src[c] * sa + outline[c] * grown * (255 - sa) / 255) / oa) : 0;
            }
            dst[3] = uint8_t(oa);
        }
    }
    CC_SAFE_RELEASE(_outline);
    _outline = new Texture2D();
    _outline->initWithData(out.data(), _width, _height);
    _outlineRadius = radius;
    _outlineColor = color;
    return _outline;
}

} // namespace cocos2d
