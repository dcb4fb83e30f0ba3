#pragma once
// A companion-store entry: what the room's manager copies into a new item.

#include <cstdint>

struct tagCompanionInfo {
    uint32_t userId = 0;
    uint8_t relation = 0; // 1 friend, 2 ignored
    uint8_t companionData[64] = {}; // four 16-byte fields
    char16_t nickname[11] = {};
};
