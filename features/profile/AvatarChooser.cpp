/*
 * Builds the avatar picker, hidden at first: a background panel, one button per stock face placed
 * by profile::stockFacePosition, a close button, a hint and an upload button. Every button reacts
 * only when a touch ends, plays sound 8 and then runs its action. Stock faces pass their index to
 * onStockFace, upload calls onUpload and close hides the chooser. The owner sets those callbacks
 * and shows the chooser.
 */
#include "features/profile/AvatarChooser.h"

#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "features/profile/AvatarUpload.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
constexpr uint16_t kChooserButtonSound = 8;
}

// Two-phase creation: a failed allocation or a failed init returns null, and only a fully
// initialised chooser is autoreleased.
AvatarChooser* AvatarChooser::create()
{
    auto* chooser = new (std::nothrow) AvatarChooser();
    if (chooser && chooser->init()) {
        chooser->autorelease();
        return chooser;
    }
    delete chooser;
    return nullptr;
}

bool AvatarChooser::init()
{
    if (!AboveLayer::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    auto* background = createFrameScale9("scale9_panel_bg3.png");
    background->setContentSize(Size(kWidth, kHeight));
    background->setPosition(Vec2(kWidth / 2, kHeight / 2));
    addChild(background, 0);

    // Gives every button the same end-of-touch filter and sound; the action is captured by value,
    // so it lives as long as the listener.
    auto onEnded = [](Button* button, std::function<void()> action) {
        button->addTouchEventListener([action](Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            playSoundEffect(kChooserButtonSound);
            action();
        });
    };
    for (int face = 0; face < kStockFaceCount; ++face) {
        Button* button = createFramedButton(ResourceManager::getAvatarImageName(static_cast<uint16_t>(face)));
        // Each button's tag is its face index.
        button->setTag(face);
        button->setZoomScale(-0.05f);
        const profile::StockFacePlace place = profile::stockFacePosition(face);
        button->setPosition(Vec2(place.x, place.y));
        Sprite* frame = createFrameSprite("avatar_frame.png");
        frame->setPosition(Vec2(48, 48));
        button->addChild(frame, 1);
        // The callback is read at tap time, so onStockFace may be set after create; while it is
        // empty, a tap only plays the sound.
        onEnded(button, [this, face] {
            if (onStockFace) onStockFace(face);
        });
        addChild(button, 1);
        _stock[face] = button;
    }

    _closeButton = createFramedButton("std_button_close2.png");
    _closeButton->setPosition(Vec2(840, 440));
    onEnded(_closeButton, [this] { setVisible(false); });
    addChild(_closeButton, 2);

    Label* hint = createWidgetLabel("点击选择新的头像", 24);
    hint->setTextColor(Color4B(118, 74, 44, 255));
    hint->setPosition(Vec2(440, 120));
    addChild(hint, 1);

    _uploadButton = createFramedButton("std_btn_4x.png");
    _uploadButton->setScale(0.8f);
    _uploadButton->setPosition(Vec2(440, 60));
    _uploadButton->setTitleFontSize(30);
    _uploadButton->setTitleText("上传头像");
    if (Label* title = _uploadButton->getTitleRenderer()) title->enableOutline(Color4B(108, 49, 10, 255), 2);
    onEnded(_uploadButton, [this] {
        if (onUpload) onUpload();
    });
    addChild(_uploadButton, 1);
    // Starts hidden; the owner decides when to show it.
    setVisible(false);
    return true;
}
