#pragma once
// Level from experience, in the single-precision steps every screen shares:
// level n begins at 50 * n * (n - 1) experience.

#include <cstdint>

uint32_t levelFromExperience(uint32_t experience);
