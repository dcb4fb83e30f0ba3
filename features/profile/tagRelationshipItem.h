#pragma once
// One entry of a relationship list: the two players the relation joins
// (either may be the player himself).

#include <cstdint>

struct tagRelationshipItem {
    uint32_t firstUserId;
    uint32_t secondUserId;
};
