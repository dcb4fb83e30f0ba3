/*
 * Builds the custom-face upload message, places the stock faces on the chooser, names saved
 * pictures and screens a picked file by its name, size and first bytes before any decoder sees it.
 * The picked-file check comes first, and buildCustomFaceUpload needs only the image bytes and the
 * user's id and level.
 */
#include "features/profile/AvatarUpload.h"

#include "engine/platform/BoundedFile.h"

#include <algorithm>
#include <cstring>

namespace profile {

bool buildCustomFaceUpload(uint32_t userId, uint8_t memberLevel, const uint8_t* image, size_t size,
                           std::vector<uint8_t>& out)
{
    // Exactly 65024 bytes is accepted and fills the message to its last byte; a size of 0 with a
    // null image gives a header-only message with imageSize 0.
    if (size > kCustomFaceImageCapacity || (size > 0 && !image)) return false;
    CustomFaceUploadHeader header{userId, memberLevel, static_cast<uint32_t>(size)};
    // The assign discards whatever out held before, so a reused vector keeps no old bytes after
    // the image.
    out.assign(kCustomFaceUploadSize, 0);
    std::memcpy(out.data(), &header, sizeof(header));
    if (size > 0) std::memcpy(out.data() + sizeof(header), image, size);
    return true;
}

StockFacePlace stockFacePosition(int faceId)
{
    // Six faces per row: face 0 lands at (140, 320) and face 11 at (740, 200), so the grid centres
    // on x 440, half the 880 width, with rows 120 apart.
    const float column = static_cast<float>(faceId % 6);
    const float row = static_cast<float>(faceId / 6);
    return {(column - 2.5f) * 120.0f + 440.0f, 260.0f - (row - 0.5f) * 120.0f};
}

std::string customFaceFileName(int64_t unixTime, unsigned counter)
{
    // Time 1000 and counter 2 give "1000_2_custom_face_edit.jpg".
    return std::to_string(unixTime) + "_" + std::to_string(counter) + "_custom_face_edit.jpg";
}

namespace {

std::string lowerExtensionOfPick(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // Only '/' counts as a separator: "a.b/c" has its dot before the slash and yields no
    // extension, as does a name without a dot, while "Photo.JPG" yields "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool leadingBytesMatch(const unsigned char* head, size_t got, const std::string& ext)
{
    // The byte count guards the head: a file shorter than its extension's marker fails instead of
    // being compared past what was read.
    if (ext == "bmp") return got >= 2 && head[0] == 'B' && head[1] == 'M';
    if (ext == "jpg") return got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    if (ext == "png") {
        static const unsigned char kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        return got >= 8 && std::memcmp(head, kPngMagic, 8) == 0;
    }
    return false;
}

} // namespace

PickedImageCheck checkPickedImage(const std::string& path, uintmax_t maxBytes)
{
    // Its first bytes, read from what was opened: a FIFO by that name is no picture.
    std::string head;
    uint64_t size = 0;
    if (path.empty() || cocos2d::readFileHead(path, 8, head, size) != cocos2d::BoundedRead::Read)
        return PickedImageCheck::Missing;
    const std::string ext = lowerExtensionOfPick(path);
    // The name is judged before the size, so a huge file named .gif reports WrongType, not
    // TooLarge; a ".jpeg" name is refused here too.
    if (ext != "bmp" && ext != "jpg" && ext != "png") return PickedImageCheck::WrongType;
    if (size > maxBytes) return PickedImageCheck::TooLarge;
    if (!leadingBytesMatch(reinterpret_cast<const unsigned char*>(head.data()), head.size(), ext))
        return PickedImageCheck::WrongType;
    return PickedImageCheck::Ok;
}

} // namespace profile
