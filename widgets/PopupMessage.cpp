#include "widgets/PopupMessage.h"

#include "common/TextHelpers.h"

using namespace cocos2d;

PopupMessage* PopupMessage::create(const std::u16string& title, const std::u16string& text, uint32_t buttons,
                                   uint32_t autoCloseSeconds)
{
    auto* popup = new PopupMessage();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    popup->setupDialog("scale9_panel_bg2.png", Size(660, 360));
    popup->setupTitleBackground("scale9_text_bg3.png", Size(500, 60));
    popup->setupContentBackground("scale9_bg3.png", Size(580, 160));
    popup->setAutoCloseSeconds(autoCloseSeconds);
    popup->setTitle(toUtf8String(title));
    popup->setContentText(toUtf8String(text));
    if (buttons == 2) {
        popup->addButton(kNoNormal, kNoSelected, kResultNo);
        popup->addButton(kYesNormal, kYesSelected, kResultYes);
    } else if (buttons == 1 || autoCloseSeconds == 0) {
        // A box without buttons and without a timer could never close and
        // would swallow every touch for good: it gets the OK button.
        popup->addButton(kYesNormal, kYesSelected, kResultOk);
    }
    return popup;
}
