#include "common/DesignSpace.h"

int designHeight = 720;
float uiScale = 1.0f;
float designCenterX = 640.0f;
float designCenterY = 360.0f;
float designExtraHalfHeight = 0.0f;

void applyDesignSpace(float windowWidth, float windowHeight)
{
    // 720 is the height the canvas has before start-up.
    float a = windowWidth / float(kDesignWidth);
    float b = windowHeight / 720.0f;
    uiScale = b > a ? a : b;
    designCenterX = 640.0f;
    // Truncation, with a tolerance so that 800 / (800 / 720) gives 720, not 719.
    designHeight = int(windowHeight / uiScale + 1e-3f);
    designCenterY = float(designHeight) * 0.5f;
    designExtraHalfHeight = float(designHeight - 720) * 0.5f;
}
