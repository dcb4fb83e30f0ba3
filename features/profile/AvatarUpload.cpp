#include "features/profile/AvatarUpload.h"

#include <cstring>

bool buildCustomFaceUpload(uint32_t userId, uint8_t memberLevel, const std::vector<uint8_t>& image,
                           std::vector<uint8_t>& body)
{
    if (image.size() > kCustomFaceImageMax) return false;
    body.assign(kCustomFaceUploadSize, 0);
    const uint32_t size = uint32_t(image.size());
    std::memcpy(body.data(), &userId, sizeof userId);
    body[4] = memberLevel;
    std::memcpy(body.data() + 5, &size, sizeof size);
    if (!image.empty()) std::memcpy(body.data() + 9, image.data(), image.size());
    return true;
}

std::string CustomFaceFileNames::next(int64_t unixTime)
{
    return std::to_string(unixTime) + "_" + std::to_string(++_counter) + "_custom_face_edit.jpg";
}

StockFacePlace stockFacePlace(int face)
{
    return {(float(face % 6) - 2.5f) * 120 + 440, 260 - (float(face / 6) - 0.5f) * 120};
}
