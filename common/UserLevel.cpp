#include "common/UserLevel.h"

#include <cmath>

uint32_t levelFromExperience(uint32_t experience)
{
    // One float rounding per step (volatile keeps the compiler from fusing
    // or widening them): above 13,132,799 experience these roundings, not
    // the exact formula, decide the level every client shows.
    volatile float value = static_cast<float>(experience);
    value = value * 0.01f;
    value = value * 8.0f;
    value = value + 1.0f;
    value = static_cast<float>(std::sqrt(static_cast<double>(value)));
    value = value + 1.0f;
    value = value * 0.5f;
    return static_cast<uint32_t>(static_cast<int32_t>(std::floor(value)));
}
