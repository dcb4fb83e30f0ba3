#pragma once
// The plain frame of a lobby panel: a background of the panel's size at the
// design centre and a title along its top edge. The panel closes, like the
// other popup panels, on a touch that ends outside it.

#include "engine/base/Types.h"

#include <string>

namespace cocos2d {
class Label;
} // namespace cocos2d
class DelayInitLayer;

// Sets the panel's size, installs its popup touch handlers and adds the
// frame; returns the title label.
cocos2d::Label* buildPanelFrame(DelayInitLayer* panel, const cocos2d::Size& size, const std::string& title);

// The size lobby panels use unless they need another.
inline cocos2d::Size lobbyPanelSize()
{
    return cocos2d::Size(800, 540);
}
