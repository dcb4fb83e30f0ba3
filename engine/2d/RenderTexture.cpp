/*
 * Keeps the picture twice: as a CPU-side Texture2D, which the node's own sprite draws and which
 * saving reads, and as an SDL target texture made lazily for the current SDL renderer. begin
 * pushes that target onto the renderer, so draws until end land in it. end reads the pixels back
 * into the CPU texture before popping the target. Calls must pair: a second begin while active is
 * ignored, and end without an active begin does nothing. clear paints the target directly while
 * active, and otherwise fills both copies.
 */
#include "engine/2d/RenderTexture.h"

#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"

#include <SDL.h>

#include <cstdio>
#include <new>
#include <vector>

namespace cocos2d {

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture()
{
    // The SDL target is destroyed first, then the sprite and CPU texture are released.
    dropTarget();
    CC_SAFE_RELEASE(_sprite);
    CC_SAFE_RELEASE(_texture);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format)
{
    auto* rt = new (std::nothrow) RenderTexture();
    if (rt && rt->initWithWidthAndHeight(width, height, format)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat)
{
    // Rejects non-positive sides and sides above Image::kMaxSide before any buffer is sized from
    // them.
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) return false;
    if (!Node::init()) return false;
    _width = width;
    _height = height;
    // The picture starts fully transparent at 4 bytes per pixel. For example, 64x32 gives 8192
    // zero bytes.
    std::vector<unsigned char> transparent(size_t(width) * height * 4, 0);
    _texture = new (std::nothrow) Texture2D();
    // If initialisation fails, _texture stays set and the destructor releases it.
    if (!_texture || !_texture->initWithData(transparent.data(), width, height)) return false;
    _sprite = Sprite::createWithTexture(_texture);
    if (!_sprite) return false;
    // The sprite is retained here and released in the destructor.
    _sprite->retain();
    setContentSize(Size(float(width), float(height)));
    return true;
}

SDL_Texture* RenderTexture::targetFor(Renderer* renderer)
{
    SDL_Renderer* sdl = renderer ? renderer->getSDLRenderer() : nullptr;
    if (!sdl) return nullptr;
    // A target is reused only with the SDL renderer that created it. A different SDL renderer gets
    // a fresh target.
    if (_target && _targetOwner == sdl) return _target;
    dropTarget();
    // The RGBA32 format matches the 4-byte pitch used for every upload and read in this code.
    _target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, _width, _height);
    if (!_target) return nullptr;
    _targetOwner = sdl;
    // Start from the current picture so begin() without a clear keeps it.
    SDL_UpdateTexture(_target, nullptr, _texture->getPixels(), _width * 4);
    SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_BLEND);
    return _target;
}

void RenderTexture::dropTarget()
{
    if (_target) SDL_DestroyTexture(_target);
    _target = nullptr;
    _targetOwner = nullptr;
}

void RenderTexture::begin()
{
    if (_activeRenderer) return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    SDL_Texture* target = targetFor(renderer);
    // renderer is non-null whenever a target came back. _activeRenderer is set only if the push
    // succeeded, so after a failed begin the matching end does nothing.
    if (target && renderer->pushRenderTarget(target, _width, _height)) _activeRenderer = renderer;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    // Channels in 0..1 are converted to bytes through Color4F.
    Color4B color(Color4F(r, g, b, a));
    if (_activeRenderer) {
        SDL_Renderer* sdl = _activeRenderer->getSDLRenderer();
        // Blending is disabled so the clear colour, alpha included, replaces the pixels instead of
        // being blended over them.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a);
        SDL_RenderClear(sdl);
        return;
    }
    // Outside begin/end, both the CPU texture and any existing target are filled, so a later begin
    // without a clear starts from this colour.
    std::vector<unsigned char> pixels(size_t(_width) * _height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    _texture->updateWithData(pixels.data(), 0, 0, _width, _height);
    if (_target) SDL_UpdateTexture(_target, nullptr, pixels.data(), _width * 4);
}

void RenderTexture::end()
{
    if (!_activeRenderer) return;
    Renderer* renderer = _activeRenderer;
    // Pixels are read while the target is still current, before it is popped.
    readBack(renderer);
    renderer->popRenderTarget();
    _activeRenderer = nullptr;
}

void RenderTexture::readBack(Renderer* renderer)
{
    std::vector<unsigned char> pixels(size_t(_width) * _height * 4);
    // If the read fails, the CPU texture keeps its previous picture and only a message is logged.
    if (SDL_RenderReadPixels(renderer->getSDLRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), _width * 4) !=
        0) {
        std::fprintf(stderr, "cocos2d: render texture read-back failed: %s\n", SDL_GetError());
        return;
    }
    _texture->updateWithData(pixels.data(), 0, 0, _width, _height);
}

Image* RenderTexture::newImage(bool)
{
    auto* image = new (std::nothrow) Image();
    // The image is built from the CPU texture's RGBA pixels at 8 bits per channel.
    if (image && !image->initWithRawData(_texture->getPixels(), ssize_t(_width) * _height * 4, _width, _height, 8)) {
        delete image;
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback)
{
    if (fileName.empty()) return false;
    Image* image = newImage();
    if (!image) return false;
    if (!isRGBA) {
        // Opaque picture: whatever lies under transparent pixels (black after a clear) shows.
        std::vector<unsigned char> opaque(image->getData(), image->getData() + image->getDataLen());
        // Sets every alpha byte (offsets 3, 7, 11, ...) to 255.
        for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        image->initWithRawData(opaque.data(), ssize_t(opaque.size()), _width, _height, 8);
    }
    // fileName is appended to the writable path as is, so any subfolder must be part of it.
    std::string fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
    // Pollers look for the final name: written aside under a fresh name, then moved there.
    AtomicFile target(fullPath, AtomicFile::kPrivateMode);
    // Each step runs only if the one before it succeeded. commit comes last, so the final name
    // appears only for a complete file.
    const bool ok = target.open() && image->saveToDescriptor(target.descriptor(), fullPath, !isRGBA) && target.commit();
    // The image is released whatever the outcome, balancing newImage's reference count of 1.
    image->release();
    // The callback runs only after a successful write.
    if (ok && callback) callback(this, fullPath);
    return ok;
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // A hidden render texture draws neither its children nor its picture.
    if (!_visible) return;
    Node::visit(renderer, parentTransform, parentFlags);
    // The picture sits with its bottom-left corner at the node's origin.
    _sprite->setAnchorPoint(Vec2::ZERO);
    _sprite->setPosition(Vec2::ZERO);
    // The sprite uses _modelViewTransform rather than parentTransform, so the node's own placement
    // applies to the picture.
    _sprite->visit(renderer, _modelViewTransform, parentFlags);
}

} // namespace cocos2d
