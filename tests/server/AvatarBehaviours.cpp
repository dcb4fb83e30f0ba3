/*
 * Builds the test server's answers for the avatar messages. A stock face of exactly the expected
 * size is answered with a face change carrying that face and version 0. An upload is first checked
 * by uploadFault, and only a clean one is answered, with a version that counts up. Wrong sizes and
 * faulty uploads get no reply, and serveAvatar registers both behaviours.
 */
#include "tests/server/AvatarBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

#include <algorithm>
#include <memory>

namespace avatar {

namespace {
// Reads a little-endian u32; the caller must have checked that four bytes exist from the given
// offset.
uint32_t avatarU32At(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
        uint32_t(bytes[at + 3]) << 24;
}
} // namespace

Bytes faceChanged(uint16_t face, uint32_t version)
{
    Bytes bytes;
    LoginBehaviours::putU16(bytes, face);
    LoginBehaviours::putU32(bytes, version);
    return bytes;
}

const char* uploadFault(const Bytes& payload)
{
    if (payload.size() != kUploadSize) return "not 65,033 bytes";
    // The image size follows the u32 id and the u8 level, at offset 5, which is inside because the
    // size was checked first.
    const uint32_t imageSize = avatarU32At(payload, 5);
    if (imageSize == 0) return "no picture";
    if (imageSize > kUploadImageCapacity) return "image size past the capacity";
    const auto image = payload.begin() + kUploadHeaderSize;
    // Checking for at least 4 bytes first keeps the end-marker reads inside the image; a JPEG must
    // open with FF D8 and close with FF D9.
    if (imageSize < 4 || image[0] != 0xFF || image[1] != 0xD8 || image[imageSize - 2] != 0xFF ||
        image[imageSize - 1] != 0xD9)
        return "not a whole JPEG picture";
    if (!std::all_of(image + imageSize, payload.end(), [](uint8_t byte) { return byte == 0; }))
        return "bytes after the picture";
    // Callers test the first character, so an empty string means accepted.
    return "";
}

Behaviour stockFaceChanged()
{
    return Behaviour().then([](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != kStockFaceSize) return;
        // The face is little-endian in the first two bytes; the four bytes after it are not read.
        const uint16_t face = uint16_t(message.payload[0] | message.payload[1] << 8);
        session.reply(kMain, kFaceChanged, faceChanged(face, 0));
    });
}

Behaviour customFaceStored(uint32_t firstVersion)
{
    // Runs on the server thread only.
    auto next = std::make_shared<uint32_t>(firstVersion);
    return Behaviour().then([next](ServerSession& session, const ReceivedMessage& message) {
        if (*uploadFault(message.payload) != '\0') return;
        session.reply(kMain, kFaceChanged, faceChanged(0, (*next)++));
    });
}

void serveAvatar(TestServer& server, uint32_t firstVersion)
{
    server.on(kMain, kStockFace, stockFaceChanged());
    server.on(kMain, kCustomFaceUpload, customFaceStored(firstVersion));
}

} // namespace avatar
