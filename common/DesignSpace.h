#pragma once
// The design space every screen lays out in: 1280 units wide, designHeight
// units high. Written once at start-up; read everywhere.

constexpr int kDesignWidth = 1280;

extern int designHeight;
extern float uiScale;
extern float designCenterX;
extern float designCenterY;
extern float designExtraHalfHeight;

// Sets the five globals from the window's client size.
void applyDesignSpace(float windowWidth, float windowHeight);
