// The custom avatar's message, its pending file and the check of a picked
// file, without widgets.

#include "features/profile/AvatarUpload.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace profile;

namespace {

// The bytes are written in binary mode, so no byte is changed on the way to the file.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes low byte first; for example, 04 03 02 01 gives 0x01020304.
uint32_t readU32At(const std::vector<uint8_t>& message, size_t at)
{
    return uint32_t(message[at]) | uint32_t(message[at + 1]) << 8 | uint32_t(message[at + 2]) << 16 |
        uint32_t(message[at + 3]) << 24;
}

} // namespace

// The message layout is a four-byte id, one byte of member level, a four-byte image length, and
// then the image area. The total is always 65033 bytes, that is 9 header bytes plus 65024 bytes of
// image room.
TEST(AvatarUpload, MessageIsAlwaysFullSizeWithAZeroTailAndRefusesWhatDoesNotFit)
{
    std::vector<uint8_t> image(5000, 0xAB);
    std::vector<uint8_t> message;
    ASSERT_TRUE(buildCustomFaceUpload(0x01020304, 3, image.data(), image.size(), message));
    ASSERT_EQ(message.size(), 65033u);
    EXPECT_EQ(readU32At(message, 0), 0x01020304u);
    EXPECT_EQ(message[4], 3);
    EXPECT_EQ(readU32At(message, 5), 5000u);
    EXPECT_EQ(message[9], 0xAB);
    EXPECT_EQ(message[9 + 4999], 0xAB);
    // Every byte after the image up to the end of the message must be zero.
    for (size_t i = 9 + 5000; i < message.size(); ++i) ASSERT_EQ(message[i], 0) << "at " << i;

    // An image of 65024 bytes exactly fills the room, so the message's last byte is image data.
    std::vector<uint8_t> full(65024, 0x11);
    ASSERT_TRUE(buildCustomFaceUpload(1, 2, full.data(), full.size(), message));
    EXPECT_EQ(message.size(), 65033u);
    EXPECT_EQ(readU32At(message, 5), 65024u);
    EXPECT_EQ(message.back(), 0x11);

    // One byte over: refused, and the earlier message is left as it was.
    std::vector<uint8_t> over(65025, 0x22);
    // The refused build leaves the previous message as it was, so its last byte is still 0x11.
    EXPECT_FALSE(buildCustomFaceUpload(1, 2, over.data(), over.size(), message));
    EXPECT_EQ(message.back(), 0x11);
}

TEST(AvatarUpload, StockFacesSitInTwoRowsOfSix)
{
    struct Case {
        int face;
        float x, y;
    } cases[] = {{0, 140, 320}, {5, 740, 320}, {6, 140, 200}, {7, 260, 200}, {11, 740, 200}};
    for (const Case& c : cases) {
        StockFacePlace place = stockFacePosition(c.face);
        EXPECT_FLOAT_EQ(place.x, c.x) << "face " << c.face;
        EXPECT_FLOAT_EQ(place.y, c.y) << "face " << c.face;
    }
}

TEST(AvatarUpload, PendingLifecycleSendsOnceWhenTheFileAppears)
{
    qptest::ScratchFolder folder("avatar-upload");
    ASSERT_TRUE(folder.ok());
    PendingAvatarUpload upload;
    std::vector<uint8_t> message;
    // Before any begin, poll reports Nothing and leaves the message alone.
    EXPECT_EQ(upload.poll(folder.path(), 9, 2, message), PendingAvatarUpload::Poll::Nothing);

    // Two picks in one second get two files.
    const std::string first = upload.begin(1700000000);
    // A second begin in the same second yields a new name carrying a count, so two picks made
    // within one second write different files.
    const std::string second = upload.begin(1700000000);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, "1700000000_2_custom_face_edit.jpg");
    EXPECT_TRUE(upload.isPending());

    // The engine has not written the picture yet.
    EXPECT_EQ(upload.poll(folder.path(), 9, 2, message), PendingAvatarUpload::Poll::Waiting);
    EXPECT_TRUE(upload.isPending());

    // Only the file under the latest begin's name is written, and poll picks it up: the 700 bytes
    // become the message's length field.
    writeBytes(folder / second, std::vector<uint8_t>(700, 0x5A));
    ASSERT_EQ(upload.poll(folder.path(), 9, 2, message), PendingAvatarUpload::Poll::Ready);
    EXPECT_EQ(message.size(), 65033u);
    EXPECT_EQ(readU32At(message, 5), 700u);
    EXPECT_FALSE(upload.isPending());
    EXPECT_EQ(upload.poll(folder.path(), 9, 2, message), PendingAvatarUpload::Poll::Nothing);

    // A file too large for the message is dropped, not cut.
    const std::string big = upload.begin(1700000001);
    // 65025 bytes is one over the image room. Poll refuses the file, leaves the cleared message
    // empty and drops the pending name.
    writeBytes(folder / big, std::vector<uint8_t>(65025, 1));
    message.clear();
    EXPECT_EQ(upload.poll(folder.path(), 9, 2, message), PendingAvatarUpload::Poll::Refused);
    EXPECT_TRUE(message.empty());
    EXPECT_FALSE(upload.isPending());

    // Entering the scene again drops what waits.
    upload.begin(1700000002);
    // clear drops the pending name, so the next poll reports Nothing.
    upload.clear();
    EXPECT_EQ(upload.poll(folder.path(), 9, 2, message), PendingAvatarUpload::Poll::Nothing);
}

TEST(AvatarUpload, PickedFileIsCheckedByNameLeadingBytesAndSize)
{
    qptest::ScratchFolder folder("avatar-pick");
    ASSERT_TRUE(folder.ok());
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    const std::vector<uint8_t> jpg = {0xFF, 0xD8, 0xFF, 0xE0, 0};
    const std::vector<uint8_t> bmp = {'B', 'M', 0, 0};
    // The name has spaces, quotes, a semicolon and an upper-case extension, and it is still
    // accepted on its extension and PNG leading bytes.
    writeBytes(folder / "a b;'c\".PNG", png);
    writeBytes(folder / "face.jpg", jpg);
    writeBytes(folder / "face.bmp", bmp);
    writeBytes(folder / "png-named.jpg", png);
    writeBytes(folder / "script.sh", bmp);
    writeBytes(folder / "empty.png", {});
    writeBytes(folder / "large.png", std::vector<uint8_t>(png.begin(), png.end()));

    struct Case {
        std::string path;
        uintmax_t limit;
        PickedImageCheck expected;
    } cases[] = {
        {folder / "a b;'c\".PNG", kPickedImageMaxBytes, PickedImageCheck::Ok},
        {folder / "face.jpg", kPickedImageMaxBytes, PickedImageCheck::Ok},
        {folder / "face.bmp", kPickedImageMaxBytes, PickedImageCheck::Ok},
        {folder / "png-named.jpg", kPickedImageMaxBytes, PickedImageCheck::WrongType},
        {folder / "script.sh", kPickedImageMaxBytes, PickedImageCheck::WrongType},
        {folder / "empty.png", kPickedImageMaxBytes, PickedImageCheck::WrongType},
        {folder / "large.png", 9, PickedImageCheck::TooLarge},
        {folder / "missing.png", kPickedImageMaxBytes, PickedImageCheck::Missing},
        {folder.path(), kPickedImageMaxBytes, PickedImageCheck::Missing},
        {"", kPickedImageMaxBytes, PickedImageCheck::Missing},
    };
    for (const Case& c : cases) EXPECT_EQ(checkPickedImage(c.path, c.limit), c.expected) << c.path;
}
