#pragma once
// The two panels the table screen places for later features: the spectator
// betting panel in its slide-in slot and the rule options popup. Both start
// empty; the features that fill them replace these.

#include "widgets/AboveLayer.h"
// Betting.
#include "screens/table/GameBetPanel.h"

class RuleOptionPanel : public AboveLayer {
public:
    static RuleOptionPanel* create();
};
