#pragma once
// Draws nodes into an offscreen picture. Between begin() and end() every
// visit lands in a width x height target whose design space is its pixels
// (origin bottom-left). end() copies the result into a CPU texture that the
// render texture's own sprite shows and that saveToFile/newImage read.
// Without a window (no SDL renderer) drawing does nothing and the picture
// stays as last cleared.

#include "engine/2d/Node.h"
#include "engine/renderer/Texture2D.h"

#include <functional>
#include <string>

struct SDL_Texture;

namespace cocos2d {

class Image;
class Sprite;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format);

    void begin();
    // Channels 0..1.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the picture (inside or outside begin/end).
    void clear(float r, float g, float b, float a);

    // Shows the picture; drawn when the render texture is visited.
    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const { return _texture; }

    // Writes into the writable path: JPEG for ".jpg"/".jpeg", otherwise PNG.
    // The file is complete when it appears (written aside, then renamed).
    // isRGBA false drops transparency (PNG only). The callback, when given,
    // runs after the write with the full path.
    bool saveToFile(const std::string& fileName, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
    // A new image of the picture (reference count 1, not autoreleased).
    Image* newImage(bool flipImage = true);

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    RenderTexture();
    ~RenderTexture() override;

private:
    SDL_Texture* targetFor(Renderer* renderer);
    void readBack(Renderer* renderer);
    void dropTarget();

    int _width = 0, _height = 0;
    Texture2D* _texture = nullptr; // retained
    Sprite* _sprite = nullptr; // retained
    SDL_Texture* _target = nullptr;
    void* _targetOwner = nullptr; // the SDL renderer the target belongs to
    Renderer* _activeRenderer = nullptr; // set between begin and end
};

} // namespace cocos2d
