/*
 * Shows one rectangle of a texture as a single quad. Textures, file names, sprite frames and frame
 * names all end in setTextureRect. It stores the rect and content size, then updateOffsetPosition
 * places the rect inside that size using the frame offset and the flip flags. A GLProgramState
 * selects a normal, grey or outline effect, which draw resolves through effectTexture into the
 * texture actually used. The texture, sprite frame and program state are each retained when set
 * and released in the destructor.
 */
#include "engine/2d/Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TexCoords.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdio>

namespace cocos2d {

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    CC_SAFE_RELEASE(_texture);
    CC_SAFE_RELEASE(_spriteFrame);
    CC_SAFE_RELEASE(_glProgramState);
}

Sprite* Sprite::create()
{
    return createAutoreleased<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    // The texture is loaded first, so a missing file returns null here.
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init()
{
    // An empty, untextured sprite: null texture and a zero rect, which draw skips because the rect
    // has no size.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) return false;
    // The rect covers the texture's whole content size, unrotated.
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _flippedX = _flippedY = false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Any previous frame is dropped. initWithSpriteFrame sets it again right after.
    CC_SAFE_RELEASE_NULL(_spriteFrame);
    // The same-pointer check keeps the current texture from being released while it is being kept.
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    _unflippedOffset = Vec2::ZERO;
    // Without a frame the content size equals the rect size, so the offset below is zero.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // The frame is applied again to pick up its offset and untrimmed size, which initWithTexture
    // could not know.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        SpriteFrameCache::reportMissingFrame(name);
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture);
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    // A direct texture change drops the frame. getSpriteFrame rebuilds one when asked.
    CC_SAFE_RELEASE_NULL(_spriteFrame);
    _unflippedOffset = Vec2::ZERO;
    Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // An unknown file leaves the sprite unchanged.
    if (texture) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rect = rect;
    _rectRotated = rotated;
    // The content size is the untrimmed size, and the trimmed rect is positioned inside it by the
    // next call.
    Node::setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition()
{
    Vec2 relative(_flippedX ? -_unflippedOffset.x : _unflippedOffset.x,
                  _flippedY ? -_unflippedOffset.y : _unflippedOffset.y);
    // Worked example: content 100x80, rect 60x40 and offset (5,-3) give (25,17). With flippedX the
    // x becomes -5+20 = 15.
    _offsetPosition = Vec2(relative.x + (_contentSize.width - _rect.size.width) / 2,
                           relative.y + (_contentSize.height - _rect.size.height) / 2);
}

void Sprite::setFrameFields(SpriteFrame* frame)
{
    if (frame != _spriteFrame) {
        CC_SAFE_RETAIN(frame);
        CC_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = frame;
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    frame->retain(); // the frame may be held only by us
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // Taking the frame's original size as the content size keeps trimmed frames laid out like
    // their untrimmed picture.
    _unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    setFrameFields(frame);
    frame->release();
}

void Sprite::setSpriteFrame(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame)
        setSpriteFrame(frame);
    else
        SpriteFrameCache::reportMissingFrame(name);
}

SpriteFrame* Sprite::getSpriteFrame()
{
    if (!_spriteFrame && _texture) {
        // A frame is built from the current texture state and kept, so it is non-null whenever a
        // texture is set.
        setFrameFields(SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _contentSize));
    }
    return _spriteFrame;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    // Compares only the texture and rect. Offset and rotation are not checked.
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setFlippedX(bool flipped)
{
    _flippedX = flipped;
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped)
{
    _flippedY = flipped;
    updateOffsetPosition();
}

void Sprite::setOutline(float radius, const Color3B& color)
{
    _outlineRadius = radius;
    _outlineColor = color;
}

void Sprite::setGLProgramState(GLProgramState* state)
{
    GLProgramState* normal =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // The default program is stored as null, so a normal sprite holds no program state and takes
    // the NORMAL effect.
    if (state == normal) state = nullptr;
    if (state != _glProgramState) {
        CC_SAFE_RETAIN(state);
        CC_SAFE_RELEASE(_glProgramState);
        _glProgramState = state;
    }
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    _effect = program ? program->getEffect() : SpriteEffect::NORMAL;
    if (_effect == SpriteEffect::OUTLINE) {
        float width = _texture ? float(_texture->getPixelsWide()) : 0.f;
        Vec3 c = state->getUniformVec3("u_outlineColor", Vec3(1, 1, 1));
        // Maps 0..1 to a byte with rounding. For example, 0.5 gives 128.
        auto channel = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        // The CPU dilation costs radius^2 per texel of the whole texture: keep it small.
        constexpr float kMaxOutlineRadius = 8;
        // u_radius is a fraction of the texture width. For example, 0.01 on a 256-wide texture
        // gives 2.56 pixels, while on a 1024-wide texture it gives 10.24, clamped to 8. Anything
        // under 1 pixel becomes 1.
        setOutline(std::clamp(state->getUniformFloat("u_radius", 0.01f) * width, 1.f, kMaxOutlineRadius),
                   Color3B(channel(c.x), channel(c.y), channel(c.z)));
    }
}

GLProgramState* Sprite::getGLProgramState() const
{
    if (_glProgramState) return _glProgramState;
    // With no state stored, the shared default is returned. This is the same one the setter turns
    // into null.
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

void Sprite::setAdditionalTransform(const AffineTransform* transform)
{
    _hasAdditionalTransform = transform != nullptr;
    _additionalTransform = transform ? *transform : AffineTransform::IDENTITY;
}

Texture2D* Sprite::effectTexture(Rect& rect) const
{
    if (!_texture) return nullptr;
    switch (_effect) {
    // rect is taken by reference, so draw builds its texture coordinates from whatever rect the
    // effect leaves in it.
    case SpriteEffect::GREY: return _texture->getGreyPart(rect, _rectRotated);
    // The outline variant replaces the whole texture and leaves rect as it is.
    case SpriteEffect::OUTLINE: return _texture->getOutlineTexture(_outlineRadius, _outlineColor);
    case SpriteEffect::NORMAL: break;
    }
    return _texture;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    Rect rect = _rect;
    Texture2D* texture = effectTexture(rect);
    // A textured sprite whose effect texture is unavailable draws nothing. An untextured one still
    // draws a plain coloured quad.
    if (_texture && !texture) return;
    float w = _rect.size.width, h = _rect.size.height;
    float x0 = _offsetPosition.x, y0 = _offsetPosition.y;
    Color4B color(_displayedColor, _displayedOpacity);
    V2F_C4B_T2F quad[4];
    // bottom-left, bottom-right, top-left, top-right
    const float cornerX[4] = {0, w, 0, w};
    const float cornerY[4] = {0, 0, h, h};
    // Untextured quads use a 1x1 size and zero texture coordinates.
    float tw = texture ? float(texture->getPixelsWide()) : 1.f, th = texture ? float(texture->getPixelsHigh()) : 1.f;
    // The additional transform is combined with the node transform only while one is set.
    const AffineTransform full = _hasAdditionalTransform ? transform.concat(_additionalTransform) : transform;
    for (int i = 0; i < 4; ++i) {
        quad[i].vertices = full.apply(Vec2(x0 + cornerX[i], y0 + cornerY[i]));
        quad[i].colors = color;
        // Flipping mirrors the texture coordinates, not the corners. The offset is mirrored
        // separately in updateOffsetPosition.
        float ux = _flippedX ? w - cornerX[i] : cornerX[i];
        float uy = _flippedY ? h - cornerY[i] : cornerY[i];
        quad[i].texCoords = texture ? frameTexCoord(rect, _rectRotated, ux, uy, tw, th) : Tex2F{};
    }
    renderer->drawQuad(texture, quad, _blendFunc);
}

std::string Sprite::getDescription() const
{
    return "<Sprite | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
