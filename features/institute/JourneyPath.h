#pragma once
// The road of the journey picture ("puzzle_institute_bg.jpg"): the resource
// generator draws it along this curve and the level tables stand their flags
// on it, so both take it from here.

#include <cmath>

namespace institute {

constexpr float kJourneyPictureWidth = 2048.0f;
constexpr float kJourneyPictureHeight = 520.0f;

// Distance of the road's middle from the top edge of a picture of the given
// size, at x pixels from its left edge.
inline float journeyRoadDepth(float x, float width, float height)
{
    return height * 0.62f + std::sin(x / width * 6.0f * 3.14159265f) * height * 0.16f;
}

// Flag of level 0..24, in the picture's design units (origin bottom left).
inline float journeyFlagX(int index)
{
    return 100.0f + 76.0f * float(index);
}
inline float journeyFlagY(int index)
{
    return kJourneyPictureHeight - journeyRoadDepth(journeyFlagX(index), kJourneyPictureWidth, kJourneyPictureHeight);
}

} // namespace institute
