#pragma once
// The avatar chooser over the own profile: twelve stock faces, the upload
// button and a close button, on a modal layer of 880 x 480. The profile
// panel decides what each choice does.

#include "widgets/AboveLayer.h"

#include <functional>
#include <new>

namespace cocos2d::ui {
class Button;
}

class AvatarChooser : public AboveLayer {
public:
    static constexpr float kWidth = 880, kHeight = 480;
    static constexpr int kStockFaceCount = 12;

    static AvatarChooser* create();
    bool init() override;

    std::function<void(int faceId)> onStockFace;
    std::function<void()> onUpload;

    cocos2d::ui::Button* getStockButton(int faceId) const
    {
        return faceId >= 0 && faceId < kStockFaceCount ? _stock[faceId] : nullptr;
    }
    cocos2d::ui::Button* getUploadButton() const { return _uploadButton; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }

private:
    cocos2d::ui::Button* _stock[kStockFaceCount] = {};
    cocos2d::ui::Button* _uploadButton = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
};
