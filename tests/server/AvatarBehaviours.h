#pragma once
// The plaza server's side of the avatar (main 3): a stock face 3/201 and an
// uploaded picture 3/202 are both answered with 3/200 {u16 face, u32 custom
// face version}, laid out byte by byte, independently of the client's records.
//
//   avatar::serveAvatar(server, 5); // the first accepted upload gets version 5

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"

#include <cstddef>
#include <cstdint>

class TestServer;

namespace avatar {

constexpr uint16_t kMain = 3;
constexpr uint16_t kFaceChanged = 200;
constexpr uint16_t kStockFace = 201;
constexpr uint16_t kCustomFaceUpload = 202;
constexpr size_t kStockFaceSize = 6;
constexpr size_t kUploadSize = 65033;
constexpr size_t kUploadHeaderSize = 9; // u32 id, u8 member level, u32 image size
constexpr size_t kUploadImageCapacity = kUploadSize - kUploadHeaderSize;

// 3/200: the face and the custom face's version (0: a stock face).
Bytes faceChanged(uint16_t face, uint32_t version);

// Why an upload is not taken; empty when it is: 65,033 bytes, an image size
// within the capacity, a JPEG picture (the client renders to one) and zeros
// after it.
const char* uploadFault(const Bytes& payload);

// 3/201 {u16 face, u32 own id} -> 3/200 {face, 0}; another size gets no answer.
Behaviour stockFaceChanged();
// 3/202 checked -> 3/200 {0, version}, the version counting up from
// firstVersion with every accepted upload; a faulty upload gets no answer.
Behaviour customFaceStored(uint32_t firstVersion);

// Both of the above.
void serveAvatar(TestServer& server, uint32_t firstVersion = 1);

} // namespace avatar
