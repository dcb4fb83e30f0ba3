/*
 * Gives a lobby panel its size and popup handlers, then adds a background and a title. The
 * background has the panel's size and sits at the design centre; the title is centred 40 below the
 * panel's top.
 */
#include "widgets/PanelFrame.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "widgets/DelayInitLayer.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

Label* buildPanelFrame(DelayInitLayer* panel, const Size& size, const std::string& title)
{
    // The size is set before anything else, ahead of the handlers and of the title placement that
    // uses panelTop.
    panel->setPanelSize(size);
    panel->installPopupPanelHandlers();

    auto* background = createFrameScale9("scale9_panel_bg2.png");
    background->setContentSize(size);
    background->setPosition(Vec2(designCenterX, designCenterY));
    panel->addChild(background, 0);

    Label* label = createWidgetLabel(title, 28);
    label->setTextColor(Color4B(141, 93, 44, 255));
    // A brown 28-point title at z 5 stands above the background at z 0.
    label->setPosition(Vec2(designCenterX, panel->panelTop() - 40));
    panel->addChild(label, 5);
    return label;
}
