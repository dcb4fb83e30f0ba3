#pragma once
// A progress bar: its picture is cropped to the percent, filling from the
// left (LEFT) or from the right (RIGHT). The size follows the picture.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"

#include <new>
#include <string>

namespace cocos2d {
namespace ui {

class Scale9Sprite;

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    CREATE_FUNC(LoadingBar)
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);

    void loadTexture(const std::string& textureName, TextureResType texType = TextureResType::LOCAL);
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }

    Scale9Sprite* getBarRenderer() const { return _barRenderer; }
    std::string getDescription() const override;

    LoadingBar();
    ~LoadingBar() override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void updateBar();

    Scale9Sprite* _barRenderer = nullptr; // protected child
    SpriteFrame* _frame = nullptr; // retained: the whole picture
    Direction _direction = Direction::LEFT;
    float _percent = 100;
};

} // namespace ui
} // namespace cocos2d
