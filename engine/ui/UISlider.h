#pragma once
// A horizontal bar with a ball and a progress part filling up to the ball.
// The percent is an integer 0..100. Pressing anywhere on the bar or the ball
// moves the ball there and dragging follows the finger, each reporting
// ON_PERCENTAGE_CHANGED; touches are read in the slider's own space, so a
// rotated slider works the same.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"

#include <functional>
#include <new>
#include <string>

namespace cocos2d {

class Sprite;

namespace ui {

class Scale9Sprite;

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0 };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    CREATE_FUNC(Slider)
    static Slider* create(const std::string& barTexture, const std::string& normalBallTexture,
                          TextureResType texType = TextureResType::LOCAL);

    void loadBarTexture(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);

    // On: bar and progress stretch (nine-slice) to the content size set by the caller.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);

    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void addEventListener(const ccSliderCallback& callback) { _sliderCallback = callback; }

    Node* getSlidBallRenderer() const { return _slidBallRenderer; }

    bool hitTest(const Vec2& worldPoint, const void* camera = nullptr, Vec3* hitPoint = nullptr) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    std::string getDescription() const override;

    Slider();
    ~Slider() override;

protected:
    bool init() override;
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    int percentAt(const Vec2& worldPoint) const;
    void percentChangedEvent();
    // Ball position and progress length for the current percent.
    void updateVisuals();

    Scale9Sprite* _barRenderer = nullptr; // protected children
    Scale9Sprite* _progressBarRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    Sprite* _slidBallNormalRenderer = nullptr; // children of the ball node
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;

    SpriteFrame* _progressFrame = nullptr; // retained: the whole progress picture
    bool _barLoaded = false;
    bool _ballPressedLoaded = false, _ballDisabledLoaded = false;
    bool _scale9Enabled = false;
    int _percent = 0;
    ccSliderCallback _sliderCallback;
};

} // namespace ui
} // namespace cocos2d
