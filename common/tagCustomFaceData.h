#pragma once
// A face block: how an uploaded picture travels inside the client. The
// length word says how many of the image bytes are used (at most 65,024).

#include <cstddef>
#include <cstdint>

constexpr uint32_t kMaxCustomFaceBytes = 65024;

struct tagCustomFaceData {
    uint32_t length;
    uint8_t image[kMaxCustomFaceBytes];
};

static_assert(sizeof(tagCustomFaceData) == 65028, "a face block is 65,028 bytes");
static_assert(offsetof(tagCustomFaceData, image) == 4, "image bytes after the length");
