#pragma once
// Client size of the game window for a WindowSizeType setting.

struct ScreenMetrics {
    int fullScreenClientHeight = 0; // usable height of the desktop
    int captionHeight = 0; // height of a window's title bar
    int availableWidth = 0; // usable width of the desktop
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

WindowSize windowSizeForPreset(int windowSizeType, const ScreenMetrics& screen);
