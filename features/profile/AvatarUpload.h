#pragma once
// The custom avatar's way to the server: the picked file is checked before
// anything reads it, the rendered 96 x 96 picture is saved under a name of
// its own, and a later frame sends it in one fixed-size message once the
// engine has written it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace profile {

constexpr uint16_t kStockFaceSub = 201;
constexpr uint16_t kCustomFaceUploadSub = 202;
constexpr size_t kCustomFaceImageCapacity = 65024;
constexpr size_t kCustomFaceUploadSize = 65033;
// The picked file is read a few rows at a time, so its size costs time, not
// memory: this only keeps out what no camera makes (a 100-megapixel BMP is
// 300 MB).
constexpr uintmax_t kPickedImageMaxBytes = uintmax_t(1) << 30;
// Nor more pixels than this (any camera or phone photo passes): a few
// kilobytes can declare far more, and each pixel read is work on the UI
// thread (about a second per hundred megapixels).
constexpr int64_t kPickedImageMaxPixels = int64_t(128) << 20;
// Said when a picked file cannot be made an avatar.
constexpr char16_t kPickedImageUnreadable[] = u"图片无法读取，请换一张！";

#pragma pack(push, 1)
struct CustomFaceUploadHeader {
    uint32_t userId;
    uint8_t memberLevel;
    uint32_t imageSize;
};
#pragma pack(pop)
static_assert(sizeof(CustomFaceUploadHeader) == 9, "upload header is 9 bytes");
static_assert(offsetof(CustomFaceUploadHeader, memberLevel) == 4, "level at 4");
static_assert(offsetof(CustomFaceUploadHeader, imageSize) == 5, "size at 5");
static_assert(sizeof(CustomFaceUploadHeader) + kCustomFaceImageCapacity == kCustomFaceUploadSize, "one message");

// The 65,033-byte message, zeros after the image; false (out untouched) for
// an image that does not fit, since a cut picture is a broken one.
bool buildCustomFaceUpload(uint32_t userId, uint8_t memberLevel, const uint8_t* image, size_t size,
                           std::vector<uint8_t>& out);

// Where stock face i (0..11) sits in the chooser.
struct StockFacePlace {
    float x, y;
};
StockFacePlace stockFacePosition(int faceId);

// "<unix time>_<counter>_custom_face_edit.jpg": the counter keeps two picks
// within one second apart.
std::string customFaceFileName(int64_t unixTime, unsigned counter);

enum class PickedImageCheck { Ok, Missing, WrongType, TooLarge };
// Looks at the file without decoding it: a regular file, not larger than
// maxBytes, with a .bmp, .jpg or .png name and the matching leading bytes.
PickedImageCheck checkPickedImage(const std::string& path, uintmax_t maxBytes = kPickedImageMaxBytes);

// The rendered picture waiting to be sent: set after the save, cleared when
// sent, when the panel enters the scene, and when it cannot be sent.
class PendingAvatarUpload {
public:
    enum class Poll { Nothing, Waiting, Ready, Refused };

    // Names the next picture and makes it pending.
    const std::string& begin(int64_t unixTime);
    void clear() { _name.clear(); }
    const std::string& pending() const { return _name; }
    bool isPending() const { return !_name.empty(); }

    // One frame of the sender: Waiting while the file is not there yet;
    // Ready with the message filled when it is (the upload is then no longer
    // pending); Refused, and dropped, when the file is too large or unreadable.
    Poll poll(const std::string& folder, uint32_t userId, uint8_t memberLevel, std::vector<uint8_t>& message);

private:
    std::string _name;
    unsigned _counter = 0;
};

} // namespace profile
