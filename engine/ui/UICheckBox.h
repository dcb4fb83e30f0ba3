/*
 * Declares the check box widget: five sprite renderers with matching loaded flags, the selection,
 * the zoom used while pressed and one callback. The loaders and setSelected both end by refreshing
 * the press state, which decides what is drawn.
 */
#pragma once
// A two-state box: background, a cross shown while selected, and optional
// pressed and disabled pictures. A release on the box toggles it and reports
// SELECTED or UNSELECTED; setSelected changes the state silently.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"

#include <functional>
#include <new>
#include <string>

namespace cocos2d {

class Sprite;

namespace ui {

class CheckBox : public Widget {
public:
    // Sent after a release has toggled the box: SELECTED when it is now ticked.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    // Creates an empty box; pictures can be loaded later.
    CREATE_FUNC(CheckBox)
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    // Loads only the background and cross; the pressed and disabled states fall back to them.
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);

    // Loads the five pictures in this order, each with the same resource type.
    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    // Replaces any earlier callback; only one is kept.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxCallback = callback; }

    // Pressed pictures grow to 1 + zoomScale; 0 = no zoom.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // Direct access to the drawn sprites; the box holds them as protected children.
    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }

    std::string getDescription() const override;

    // Sets the box to take its size from its background picture.
    CheckBox();

protected:
    bool init() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void releaseUpEvent() override;

    // Shared by the five loaders: sets a frame on one renderer and raises its loaded flag.
    void loadInto(Sprite* renderer, bool& loaded, const std::string& name, TextureResType texType);
    // Scales the background, pressed background and cross together.
    void scaleRenderers(float scale);

    Sprite* _backGroundBoxRenderer = nullptr; // protected children
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    // The state handlers use these flags to choose between an optional picture and its fallback.
    bool _backGroundLoaded = false, _backGroundSelectedLoaded = false, _frontCrossLoaded = false;
    bool _backGroundDisabledLoaded = false, _frontCrossDisabledLoaded = false;

    bool _isSelected = false;
    // At 0.1, pressed pictures draw 10% larger.
    float _zoomScale = 0.1f;
    // Called only from releaseUpEvent, never from setSelected.
    ccCheckBoxCallback _checkBoxCallback;
};

} // namespace ui
} // namespace cocos2d
