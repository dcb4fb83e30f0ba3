#include "features/profile/GameSettingPanel.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "widgets/WidgetParts.h"

#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

bool GameSettingPanel::init()
{
    if (!DelayInitLayer::init()) return false;
    setPanelSize(Size(kWidth, kHeight));
    return true;
}

void GameSettingPanel::initUI()
{
    installPopupPanelHandlers();
    auto* background = createFrameScale9("scale9_panel_bg2.png");
    background->setContentSize(Size(kWidth, kHeight));
    background->setPosition(Vec2(designCenterX, designCenterY));
    addChild(background);

    Label* title = createWidgetLabel("游戏设置", 28);
    title->setTextColor(Color4B(141, 93, 44, 255));
    title->setPosition(Vec2(designCenterX, designCenterY + kHeight / 2 - 40));
    addChild(title);

    _closeButton = Button::create("std_button_close2.png", "", "", Widget::TextureResType::PLIST);
    _closeButton->setPosition(Vec2(designCenterX + kWidth / 2 - 30, designCenterY + kHeight / 2 - 30));
    _saveButton = Button::create("std_btn_2x.png", "", "", Widget::TextureResType::PLIST);
    _saveButton->setPosition(Vec2(designCenterX, designCenterY - kHeight / 2 + 60));
    _saveButton->setTitleFontName(kWidgetFont);
    _saveButton->setTitleFontSize(30);
    _saveButton->setTitleText("保存");
    for (Button* button : {_closeButton, _saveButton}) {
        button->setZoomScale(-0.1f);
        button->setPressedActionEnabled(true);
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButton(sender, type); });
        addChild(button);
    }
}

void GameSettingPanel::onButton(Ref* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    if (sender == _saveButton) save();
    show(false);
}

void GameSettingPanel::save()
{
    UserDefault::getInstance()->flush();
    if (onSaved) onSaved();
}
