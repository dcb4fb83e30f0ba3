#pragma once
// The plaza's panel numbers, 1..15, with 0 for no panel.

enum class PlazaPanelId : int {
    None = 0,
    Store = 14,
};
