#pragma once
// A push button of up to three pictures (normal, pressed, disabled; missing
// ones are allowed) and an optional centred title. With a pressed picture the
// pressed renderer replaces the normal one while pressed; without one the
// normal picture zooms to 1 + zoom scale. Without a disabled picture a
// disabled (or not bright) button shows its normal picture in grey. Nine-slice
// mode stretches the pictures to the content size.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"

#include <new>
#include <string>

namespace cocos2d {

class Label;

namespace ui {

class Scale9Sprite;

class Button : public Widget {
public:
    CREATE_FUNC(Button)
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    virtual bool init(const std::string& normalImage, const std::string& selectedImage = "",
                      const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    // An empty or unknown name leaves that picture unloaded.
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    // On: the pictures stretch (nine-slice) to the content size set by the caller.
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }

    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    // Pressed scale = 1 + zoomScale (negative shrinks).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // --- title ---------------------------------------------------------------
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return _titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    // A font file found through the search paths, else the fallback CJK font.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    void setTitleAlignment(TextHAlignment hAlignment);
    // Null until the title is first set.
    Label* getTitleRenderer() const { return _titleRenderer; }

    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererPressed() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }

    Size getVirtualRendererSize() const;
    std::string getDescription() const override;

    Button();

protected:
    bool init() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void updateFlippedX() override;
    void updateFlippedY() override;

    void createTitleRenderer();
    // Stop a renderer's actions, then zoom it over 0.05 s / set its scale now.
    void zoomTo(Node* node, float scale);
    void scaleAtOnce(Node* node, float scale);
    // Positions and sizes of the renderers after a size or picture change.
    void adaptRenderers();

    Scale9Sprite* _buttonNormalRenderer = nullptr; // protected children
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;

    float _zoomScale = 0.1f;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    // Restoring the title and children animates (instead of jumping) when set.
    bool _unifySize = false;

    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
    Size _normalTextureSize, _pressedTextureSize, _disabledTextureSize;

    std::string _titleFontName;
    float _titleFontSize = 14;
    Color3B _titleColor = Color3B::WHITE;
};

} // namespace ui
} // namespace cocos2d
