#pragma once
// What a lobby panel's or a small popup's chrome looks like: its frame, the
// title on its ribbon (or bare), the close button at the top right and what
// a touch ending outside the panel does. DelayInitLayer::buildChrome builds
// it; the fields hold the ways the panels differ, so each keeps its own look.

#include "engine/base/Types.h"

#include <functional>
#include <optional>
#include <string>

namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
class Scale9Sprite;
} // namespace ui
} // namespace cocos2d

enum class TitleRibbon {
    Wide, // "title_bg1.png", the large panels' plate: the title needs no rim on it
    Narrow, // "title_bg2.png", the orange ribbon: brown on it reads only with the light rim
    None, // the small popups: a title, if any, stands on the frame itself
};

enum class Ornament {
    None,
    Hanging, // at the right edge under the ribbon
    Corner, // in the top right corner
};

enum class OutsideTouch {
    Hides, // touches are swallowed; one ending outside the panel hides it
    Calls, // the same, but the ending touch runs onOutsideTouch instead
    Own, // the panel installs its own touch listener
    Ignored, // touches are swallowed; one ending outside does nothing
};

struct PanelChrome {
    std::string title;
    cocos2d::Color4B titleColour;
    float titleSize = 30;
    TitleRibbon ribbon = TitleRibbon::Wide;
    // The ribbon's centre below the panel's top; the title stands
    // titleBelowRibbon lower.
    float ribbonDrop = 40;
    float titleBelowRibbon = 3;
    Ornament ornament = Ornament::None;
    std::string framePicture = "scale9_panel_bg1.png";
    // The frame stretched from its centred cap insets instead of its own.
    bool insetFrame = false;
    // The frame's centre in the space the chrome goes into; unset: the
    // design centre, where the panel rectangle lies. Its size; unset: the
    // panel's (a window inside the panel has its own).
    std::optional<cocos2d::Vec2> centre;
    std::optional<cocos2d::Size> size;
    // The z orders among the chrome's parent's children.
    int frameZ = 0;
    int ornamentZ = 5;
    int ribbonZ = 4;
    int titleZ = 5;
    int closeZ = 5;

    // The close button's picture ("" for no button), its centre left of and
    // below the panel's top right corner, its pressed and disabled pictures
    // ("" for none) and how it zooms while pressed.
    std::string closePicture = "panel_close.png";
    cocos2d::Vec2 closeInset = cocos2d::Vec2(50, 55);
    std::string closePressed;
    std::string closeDisabled;
    bool closeZooms = true;
    float closeZoom = 0.1f;
    // Run when the close button is released on it; empty: the panel hides.
    std::function<void()> onClose;

    OutsideTouch outside = OutsideTouch::Hides;
    std::function<void()> onOutsideTouch;

    // The chrome goes into this child of the panel (placed from its
    // position) instead of the panel itself, to share its z order.
    cocos2d::Node* parent = nullptr;
};

// The small (800 x 540) panels' look: a 26-point title on the narrow ribbon,
// which hangs 2 lower than on the large panels, and the ornament.
inline PanelChrome smallPanelChrome(const std::string& title, const cocos2d::Color4B& titleColour)
{
    PanelChrome chrome;
    chrome.title = title;
    chrome.titleColour = titleColour;
    chrome.titleSize = 26;
    chrome.ribbon = TitleRibbon::Narrow;
    chrome.ribbonDrop = 42;
    chrome.ornament = Ornament::Hanging;
    return chrome;
}

// The small popups' look: the plain frame with the small round close button
// closeInset from the corner and no ribbon; a title, if one is set, stands
// bare on the frame.
inline PanelChrome smallPopupChrome(const std::string& framePicture, const cocos2d::Vec2& closeInset)
{
    PanelChrome chrome;
    chrome.ribbon = TitleRibbon::None;
    chrome.framePicture = framePicture;
    chrome.closePicture = "std_button_close2.png";
    chrome.closeInset = closeInset;
    return chrome;
}

// A window inside a panel, size large with its bottom-left corner at the
// window's origin: the plain frame and the round close button 40 from its
// corner; the window takes its own touches.
inline PanelChrome innerWindowChrome(cocos2d::Node* window, const std::string& framePicture, const cocos2d::Size& size)
{
    PanelChrome chrome = smallPopupChrome(framePicture, cocos2d::Vec2(40, 40));
    chrome.parent = window;
    chrome.centre = cocos2d::Vec2(size.width / 2, size.height / 2);
    chrome.size = size;
    chrome.outside = OutsideTouch::Own;
    return chrome;
}

// The chrome's nodes, for the panels that change them later; null where the
// chrome has none.
struct PanelChromeNodes {
    cocos2d::ui::Scale9Sprite* frame = nullptr;
    cocos2d::Sprite* ornament = nullptr;
    cocos2d::Sprite* ribbon = nullptr;
    cocos2d::Label* title = nullptr;
    cocos2d::ui::Button* close = nullptr;
};
