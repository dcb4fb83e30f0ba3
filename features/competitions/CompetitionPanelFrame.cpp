#include "features/competitions/CompetitionPanelFrame.h"

#include "common/DesignSpace.h"
#include "common/IPlazaRequester.h"
#include "common/PlazaRequestSender.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"
#include "widgets/DelayInitLayer.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

void CompetitionPanelFrame::installOutsideClose(DelayInitLayer& panel, const PlazaRequestSender& sender)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&panel](Touch*, Event*) { return panel.isVisible(); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    listener->onTouchEnded = [&panel, &sender](Touch* touch, Event*) {
        if (!panel.isInsidePanel(touch->getLocation() / uiScale)) close(panel, sender);
    };
    panel.getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, &panel);
}

void CompetitionPanelFrame::close(DelayInitLayer& panel, const PlazaRequestSender& sender)
{
    if (IPlazaRequester* plaza = sender.getRequester())
        plaza->switchPanel(PlazaPanelId::None);
    else
        panel.show(false);
}

Vec2 CompetitionPanelFrame::at(const DelayInitLayer& panel, float x, float y)
{
    return Vec2(panel.panelLeft() + x, panel.panelBottom() + y);
}

void CompetitionPanelFrame::addBackdrop(DelayInitLayer& panel)
{
    ui::Scale9Sprite* frame = createFrameScale9("scale9_panel_bg1.png");
    frame->setContentSize(Size(1280, 720));
    frame->setPosition(at(panel, 640, 360));
    panel.addChild(frame);
}

ui::Button* CompetitionPanelFrame::addTitle(DelayInitLayer& panel, const std::string& text)
{
    Sprite* titleBack = createFrameSprite("title_bg1.png");
    titleBack->setPosition(at(panel, 640, 680));
    panel.addChild(titleBack, 4);
    Label* title = createWidgetLabel(text, 30);
    title->setTextColor(Color4B(118, 74, 44, 255));
    title->setPosition(at(panel, 640, 677));
    panel.addChild(title, 5);
    ui::Button* close = createButton("panel_close.png", "panel_close.png", "");
    close->setPosition(at(panel, 1230, 665));
    panel.addChild(close, 5);
    return close;
}
