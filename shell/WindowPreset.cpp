/*
 * Maps a window-size setting to a client size: presets 1 to 4 are fixed sizes, and any other value
 * fills the usable height with a width capped by an aspect ratio.
 */
#include "shell/WindowPreset.h"

WindowSize windowSizeForPreset(int windowSizeType, const ScreenMetrics& screen)
{
    switch (windowSizeType) {
    case 1: return {800, 600};
    case 2: return {1280, 720};
    case 3: return {1200, 900};
    case 4: return {1600, 900};
    default: break;
    }
    // Full available height; 4:3 for preset 5, 16:9 for anything else.
    int height = screen.fullScreenClientHeight - screen.captionHeight;
    double ratio = windowSizeType == 5 ? 4.0 / 3.0 : 16.0 / 9.0;
    double widest = ratio * height;
    // E.g. height 1020 at 16:9 allows 1813.33, cut to 1813 on a 1920-wide desktop; a 1200-wide
    // desktop keeps 1200.
    int width = double(screen.availableWidth) <= widest ? screen.availableWidth : int(widest);
    return {width, height};
}
