/*
 * Picks the avatar frame image for a member level.
 */
#include "features/profile/ProfileAvatar.h"

// Levels 2 and above share the top frame, and level 0 gets the plain one.
const char* avatarFrameName(uint8_t memberLevel)
{
    if (memberLevel >= 2) return "avatar_frame_vip2.png";
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame.png";
}
