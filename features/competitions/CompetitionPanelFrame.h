#pragma once
// What the arena and the ranking list share of their chrome: a whole-screen
// panel whose close, by its button or by a touch outside it, sends the plaza
// back to its first panel.

#include "widgets/PanelChrome.h"

#include <functional>
#include <string>

class DelayInitLayer;
class PlazaRequestSender;

class CompetitionPanelFrame {
public:
    // The chrome: the wide title plate, a close button without a zoom that
    // runs onClose, and the plaza close on a touch outside.
    static PanelChrome chrome(DelayInitLayer& panel, const PlazaRequestSender& sender, const std::string& title,
                              std::function<void()> onClose);
    // The close: the plaza's first panel, or the panel hidden without a plaza.
    static void close(DelayInitLayer& panel, const PlazaRequestSender& sender);
};
