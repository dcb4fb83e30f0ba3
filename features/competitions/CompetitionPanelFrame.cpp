/*
 * Builds the close and outside-touch behaviour shared by the competition panels and performs the
 * close itself. The outside-touch handler captures the panel and the sender by reference, so both
 * must outlive the returned chrome.
 */
#include "features/competitions/CompetitionPanelFrame.h"

#include "common/IPlazaRequester.h"
#include "common/PlazaPanelId.h"
#include "common/PlazaRequestSender.h"
#include "widgets/DelayInitLayer.h"

PanelChrome CompetitionPanelFrame::chrome(DelayInitLayer& panel, const PlazaRequestSender& sender,
                                          const std::string& title, std::function<void()> onClose)
{
    PanelChrome chrome;
    chrome.title = title;
    chrome.titleColour = cocos2d::Color4B(118, 74, 44, 255);
    chrome.closePressed = "panel_close.png";
    chrome.closeZooms = false;
    chrome.onClose = std::move(onClose);
    chrome.outside = OutsideTouch::Calls;
    // A touch outside takes the same path as a full close, not onClose.
    chrome.onOutsideTouch = [&panel, &sender] { close(panel, sender); };
    return chrome;
}

void CompetitionPanelFrame::close(DelayInitLayer& panel, const PlazaRequestSender& sender)
{
    // With a plaza the panel switch does the hiding; without one the panel only hides itself.
    if (IPlazaRequester* plaza = sender.getRequester())
        plaza->switchPanel(PlazaPanelId::None);
    else
        panel.show(false);
}
