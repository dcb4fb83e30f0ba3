#pragma once
// Nine-slice picture: corners keep their size, edges stretch along one axis,
// the centre both ways. Cap insets are in the frame's pixels (origin top-left:
// x = left inset, y = top inset, size = the stretchable centre); zero insets
// mean the centre third. The GRAY state draws the luma variant. Opacity and
// colour cascade into children.

#include "engine/2d/Node.h"

#include <string>

namespace cocos2d {

class SpriteFrame;

namespace ui {

class Scale9Sprite : public Node {
public:
    enum class State { NORMAL, GRAY };

    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // Null when the cache holds no such frame.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    virtual bool initWithFile(const std::string& file, const Rect& rect = Rect::ZERO,
                              const Rect& capInsets = Rect::ZERO);

    // Keeps the current content size.
    virtual bool setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    SpriteFrame* getSpriteFrame() const { return _frame; }

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }
    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }
    // Size of the untrimmed frame picture.
    Size getOriginalSize() const;

    // Off: the picture is stretched as a whole to the content size.
    void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
    bool isScale9Enabled() const { return _scale9Enabled; }

    void setState(State state) { _state = state; }
    State getState() const { return _state; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override;

    Scale9Sprite();
    ~Scale9Sprite() override;

private:
    // Inset widths in frame pixels: left, right, bottom, top.
    void insets(float& left, float& right, float& bottom, float& top) const;

    SpriteFrame* _frame = nullptr; // retained
    Rect _capInsets;
    bool _scale9Enabled = true;
    State _state = State::NORMAL;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace ui
} // namespace cocos2d
