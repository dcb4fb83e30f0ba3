#pragma once
// The custom avatar's upload without its widgets: the 65,033-byte upload
// message, the name each rendered picture is saved under, and where the
// chooser places the twelve stock faces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kCustomFaceUploadSize = 65033;
constexpr size_t kCustomFaceImageMax = 65024;

// Plaza main 3 sub 202: {user id, member level, size, image, zeros}. False,
// and nothing built, for an image the field cannot hold: a cut picture is broken.
bool buildCustomFaceUpload(uint32_t userId, uint8_t memberLevel, const std::vector<uint8_t>& image,
                           std::vector<uint8_t>& body);

// The Unix time, a counter and "_custom_face_edit.jpg": two pictures picked
// within one second still get names of their own.
class CustomFaceFileNames {
public:
    std::string next(int64_t unixTime);

private:
    unsigned _counter = 0;
};

// Stock face i (0..11) in the chooser: x = (i mod 6 - 2.5) 120 + 440, rows at y 320 and 200.
struct StockFacePlace {
    float x, y;
};
StockFacePlace stockFacePlace(int face);
