#pragma once
// A textured quad: a whole texture, a rectangle of it or a sprite frame.
// Anchor (0.5, 0.5); content size = the frame's original (untrimmed) size and
// the trimmed picture sits at the frame's offset. setContentSize changes the
// layout size only, never the picture. Tint and opacity come from the
// displayed colour and opacity.

#include "engine/2d/Node.h"

#include <string>

namespace cocos2d {

class GLProgramState;
class SpriteFrame;
class Texture2D;

// CPU-made replacements for shader effects.
enum class SpriteEffect { NORMAL, GREY, OUTLINE };

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the cache holds no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);

    // Whole texture as the new picture.
    virtual void setTexture(Texture2D* texture);
    // Loads through the texture cache; a missing file leaves the sprite unchanged.
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }

    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // A name the cache does not hold leaves the sprite unchanged.
    virtual void setSpriteFrame(const std::string& name);
    // The frame shown (made from texture and rect when none was set).
    SpriteFrame* getSpriteFrame();
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void setEffect(SpriteEffect effect) { _effect = effect; }
    SpriteEffect getEffect() const { return _effect; }
    // Outline thickness in texture pixels and its colour.
    void setOutline(float radius, const Color3B& color);

    // GL-style effect selection: the state's program picks the effect (grey,
    // outline or normal); an outline takes u_radius (a fraction of the texture
    // width, at most 8 pixels) and u_outlineColor (0..1 channels). The state is retained; null
    // returns to the shared normal state, which getGLProgramState then reports.
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const;

    // Extra node-space transform applied to the picture before the node's own
    // (pseudo-3-D actions project their rotation through it); null clears it.
    void setAdditionalTransform(const AffineTransform* transform);
    bool hasAdditionalTransform() const { return _hasAdditionalTransform; }
    const AffineTransform& getAdditionalTransform() const { return _additionalTransform; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override;

    Sprite();
    ~Sprite() override;

protected:
    // The texture actually drawn, after the effect, and where `rect` (the
    // sprite's rectangle on entry) lies in it.
    Texture2D* effectTexture(Rect& rect) const;
    void setFrameFields(SpriteFrame* frame);

    Texture2D* _texture = nullptr; // retained
    SpriteFrame* _spriteFrame = nullptr; // retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset; // frame offset from centre
    Vec2 _offsetPosition; // bottom-left of the picture in node space
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    SpriteEffect _effect = SpriteEffect::NORMAL;
    float _outlineRadius = 2;
    Color3B _outlineColor = Color3B::WHITE;
    GLProgramState* _glProgramState = nullptr; // retained; null = the shared normal state
    AffineTransform _additionalTransform;
    bool _hasAdditionalTransform = false;

private:
    void updateOffsetPosition();
};

} // namespace cocos2d
