#pragma once
// The avatar a profile row or page shows (common/AvatarPicture.h) and its
// frame by member level.

#include "common/AvatarPicture.h"

#include <cstdint>
#include <string>

const char* avatarFrameName(uint8_t memberLevel);
