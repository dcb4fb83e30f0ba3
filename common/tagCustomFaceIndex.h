#pragma once
// One face that has been asked of the server since the program started.

#include <cstdint>

struct tagCustomFaceIndex {
    uint32_t userId;
    uint32_t version;
};
