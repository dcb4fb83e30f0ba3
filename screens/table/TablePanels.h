#pragma once
// The two panels the table screen places for later features: the spectator
// betting panel in its slide-in slot and the rule options popup. Both start
// empty; the features that fill them replace these.

#include "widgets/AboveLayer.h"

class GameBetPanel : public AboveLayer {
public:
    static GameBetPanel* create();
    // Opening the panel asks for the table's stakes again.
    void refresh() { ++refreshCount; }
    int refreshCount = 0;
};

// Game requests and player commands: the rule options popup is
// screens/table/RuleOptionPanel.h.
