#pragma once
// The frame the arena and the ranking list share: a whole-screen panel that a
// touch outside sends back to the plaza's first panel, its backdrop, and the
// title plate with the close button.

#include "engine/base/Types.h"

#include <string>

class DelayInitLayer;
class PlazaRequestSender;

namespace cocos2d {
namespace ui {
class Button;
}
} // namespace cocos2d

class CompetitionPanelFrame {
public:
    // A touch ending outside the panel switches the plaza to its first panel,
    // or only hides the panel where there is no plaza.
    static void installOutsideClose(DelayInitLayer& panel, const PlazaRequestSender& sender);
    // The close: the plaza's first panel, or the panel hidden without a plaza.
    static void close(DelayInitLayer& panel, const PlazaRequestSender& sender);
    // A point in the panel's own 1280x720 space.
    static cocos2d::Vec2 at(const DelayInitLayer& panel, float x, float y);
    static void addBackdrop(DelayInitLayer& panel);
    // Adds the title plate and title and a close button the caller wires.
    static cocos2d::ui::Button* addTitle(DelayInitLayer& panel, const std::string& title);
};
