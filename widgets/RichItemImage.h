#pragma once
// A picture: a sprite-frame name, or an animated GIF file when the name ends in ".gif".

#include "widgets/RichItem.h"

#include <string>

namespace cocos2d {
namespace ui {

class RichItemImage : public RichItem {
public:
    static RichItemImage* create(const Color3B& color, const std::string& image, float scale);

    const std::string& getImage() const { return _image; }
    float getScale() const { return _scale; }
    bool isGif() const;

private:
    RichItemImage(const Color3B& color, const std::string& image, float scale)
        : RichItem(IMAGE, color, 255), _image(image), _scale(scale)
    {
    }

    std::string _image;
    float _scale;
};

} // namespace ui
} // namespace cocos2d
