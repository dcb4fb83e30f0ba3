#pragma once
// The engine seam lives with the rules, where the institute's boards reach it too.
#include "game/rules/IOfflineEngine.h"
