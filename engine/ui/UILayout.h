#pragma once
// A container widget: anchor (0,0), an optional background picture (plain or
// nine-slice) and background colour, optional rectangular clipping of
// everything it draws (nested clips intersect; touches outside a clipping
// layout miss its descendants), and a lazy layout pass run before drawing
// when requested.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include <new>

namespace cocos2d {

class LayerColor;

namespace ui {

class Scale9Sprite;

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    CREATE_FUNC(Layout)

    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }

    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    Scale9Sprite* getBackGroundImageRenderer() const { return _backGroundImage; }

    // SOLID fills the layout with the colour, under the background picture.
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _backGroundColorOpacity; }

    // Marks the layout stale; it runs before the next draw.
    virtual void requestDoLayout() { _doLayoutDirty = true; }
    // Runs the layout now.
    virtual void forceDoLayout();

    // Clip rectangle in design coordinates (the axis-aligned box around the content rectangle).
    Rect getClippingRect() const;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

protected:
    bool init() override;
    void onSizeChanged() override;
    // Places the children; the base has nothing to place.
    virtual void doLayout() { _doLayoutDirty = false; }

    bool _clippingEnabled = false;
    bool _doLayoutDirty = true;

    Scale9Sprite* _backGroundImage = nullptr; // protected child
    LayerColor* _colorRenderer = nullptr; // protected child while SOLID
    bool _backGroundScale9Enabled = false;
    Rect _backGroundCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backGroundColor = Color3B::WHITE;
    uint8_t _backGroundColorOpacity = 255;
};

} // namespace ui
} // namespace cocos2d
