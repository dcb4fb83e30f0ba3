#pragma once
// The table screen's two panels: the spectator betting panel in its slide-in
// slot and the rule options popup.

#include "screens/table/GameBetPanel.h"
#include "screens/table/RuleOptionPanel.h"
