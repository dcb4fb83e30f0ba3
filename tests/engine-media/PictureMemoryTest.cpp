// The heap a photo costs while it is read to an avatar's 96 x 96: camera
// photos of 20, 50 and 100 megapixels, made here row by row (they compress to
// little), are read in about what a few of their rows take. And the heap a
// face costs that names its size twice, each format in its own way: the size
// checked is the size decoded. And the work text in a face costs, counted as
// the bytes zlib inflates.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/platform/Image.h"
#include "engine/platform/PictureShrink.h"
#include "tests/support/BlackPng.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/InflateMeter.h"
#include "tests/support/PictureWriters.h"
#include "tests/widgets-chat/GifWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace cocos2d;
using namespace mediatest;

namespace {

// A sky over grass, as a photo's colours go.
qptest::RowPainter landscape(int width, int height)
{
    return [width, height](int y, unsigned char* rgba) {
        const bool sky = y < height / 2;
        for (int x = 0; x < width; ++x) {
            unsigned char* p = rgba + size_t(x) * 4;
            p[0] = sky ? 90 : 40;
            p[1] = sky ? 150 : 160;
            p[2] = sky ? 230 : 50;
            p[3] = 255;
        }
    };
}

// The whole of a 20-megapixel photo would be 80 MB of RGBA; these stay below.
constexpr int64_t kMostBytes = int64_t(4) << 20;

TEST(PictureMemoryTest, CameraPhotosAreReadToTheAvatarInAFewRows)
{
    TempFolder folder;
    struct Case {
        const char* what;
        int width, height;
    } cases[] = {{"20 megapixels", 5472, 3648}, {"50 megapixels", 8660, 5773}, {"100 megapixels", 12247, 8165}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("photo.jpg");
        ASSERT_TRUE(qptest::writeJpegRows(path, c.width, c.height, landscape(c.width, c.height), 75));
        Image avatar;
        qptest::markHeapPeak();
        ASSERT_TRUE(avatar.initWithImageFileResized(path, 96, 96, int64_t(128) << 20));
        const int64_t peak = qptest::heapPeakSinceMark();
        EXPECT_LT(peak, kMostBytes);
        RecordProperty(std::string("peak_bytes_") + std::to_string(c.width), std::to_string(peak));
        ASSERT_EQ(avatar.getWidth(), 96);
        const unsigned char* sky = avatar.getData() + (10 * 96 + 48) * 4;
        const unsigned char* grass = avatar.getData() + (85 * 96 + 48) * 4;
        EXPECT_NEAR(sky[2], 230, 8);
        EXPECT_NEAR(grass[1], 160, 8);
    }

    // A 100-megapixel PNG in a few kilobytes: its rows one at a time too.
    const std::vector<unsigned char> png = qptest::blackPng(12247, 8165);
    writeFile(folder.file("black.png"), png);
    Image black;
    qptest::markHeapPeak();
    ASSERT_TRUE(black.initWithImageFileResized(folder.file("black.png"), 96, 96, int64_t(128) << 20));
    EXPECT_LT(qptest::heapPeakSinceMark(), kMostBytes);
}

// Another player's face, as the face cache reads it.
PictureRequest faceRequest()
{
    PictureRequest face;
    face.fit = PictureRequest::Fit::Within;
    face.maxSourcePixels = int64_t(512) * 512;
    face.maxWholePixels = int64_t(512) * 512;
    face.maxDecoderBytes = size_t(16) << 20;
    return face;
}

using Bytes = std::vector<unsigned char>;

void putLE(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void putBE(Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

Bytes grey96Tiff(const std::vector<qptest::TiffEntry>& entries)
{
    return qptest::tiffRows(
        96, 96, [](int, unsigned char* rgba) { std::memset(rgba, 90, 96 * 4); }, entries);
}

// A second directory of 30000 x 30000 after the first.
Bytes tiffWithLargeSecondPage()
{
    Bytes tiff = grey96Tiff({});
    const uint32_t at = uint32_t(tiff.size());
    for (int i = 0; i < 4; ++i) tiff[tiff.size() - 4 + size_t(i)] = uint8_t(at >> (8 * i));
    const uint32_t entries[][4] = {{256, 4, 1, 30000}, {257, 4, 1, 30000}, {258, 3, 1, 8},
                                   {259, 3, 1, 1},     {262, 3, 1, 1},     {273, 4, 1, 16},
                                   {277, 3, 1, 1},     {278, 4, 1, 30000}, {279, 4, 1, 9216}};
    putLE(tiff, 9, 2);
    for (const auto& entry : entries) {
        putLE(tiff, entry[0], 2);
        putLE(tiff, entry[1], 2);
        putLE(tiff, entry[2], 4);
        putLE(tiff, entry[3], 4);
    }
    putLE(tiff, 0, 4);
    return tiff;
}

Bytes riffChunk(const char* fourcc, const Bytes& payload)
{
    Bytes out(fourcc, fourcc + 4);
    putLE(out, uint32_t(payload.size()), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() & 1) out.push_back(0);
    return out;
}

Bytes webpOf(const std::vector<Bytes>& chunks)
{
    Bytes body = {'W', 'E', 'B', 'P'};
    for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    Bytes out = {'R', 'I', 'F', 'F'};
    putLE(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A lossless 96 x 96 picture's VP8L chunk, its header saying width x height.
Bytes vp8lChunk(uint32_t width, uint32_t height)
{
    const Bytes webp = qptest::webpRows(96, 96, [](int, unsigned char* rgba) { std::memset(rgba, 200, 96 * 4); });
    Bytes payload(webp.begin() + 20, webp.begin() + 20 + (webp[16] | webp[17] << 8 | webp[18] << 16));
    uint32_t bits =
        uint32_t(payload[1]) | uint32_t(payload[2]) << 8 | uint32_t(payload[3]) << 16 | uint32_t(payload[4]) << 24;
    bits = (bits & 0xF0000000u) | (width - 1) | (height - 1) << 14;
    for (int i = 0; i < 4; ++i) payload[1 + size_t(i)] = uint8_t(bits >> (8 * i));
    return riffChunk("VP8L", payload);
}

Bytes vp8xChunk(uint8_t flags, uint32_t width, uint32_t height)
{
    Bytes payload = {flags, 0, 0, 0};
    putLE(payload, width - 1, 3);
    putLE(payload, height - 1, 3);
    return riffChunk("VP8X", payload);
}

// An animation on a 96 x 96 canvas whose one frame says 16384 x 16384.
Bytes webpAnimationWithLargeFrame()
{
    Bytes animation = {0, 0, 0, 0};
    putLE(animation, 0, 2);
    Bytes frame;
    putLE(frame, 0, 3);
    putLE(frame, 0, 3);
    putLE(frame, 16383, 3);
    putLE(frame, 16383, 3);
    putLE(frame, 100, 3);
    frame.push_back(0);
    const Bytes image = vp8lChunk(16384, 16384);
    frame.insert(frame.end(), image.begin(), image.end());
    return webpOf({vp8xChunk(0x02, 96, 96), riffChunk("ANIM", animation), riffChunk("ANMF", frame)});
}

// A 96 x 96 PNG with a second header of 30000 x 30000 after its first.
Bytes pngWithSecondHeader()
{
    Bytes png = qptest::blackPng(96, 96);
    Bytes second(png.begin(), png.begin() + 8), header;
    putBE(header, 30000, 4);
    putBE(header, 30000, 4);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    qptest::blackpng::putChunk(second, "IHDR", header);
    png.insert(png.begin() + 33, second.begin() + 8, second.end());
    return png;
}

// A 96 x 96 JPEG with a second frame header of 30000 x 30000 after its first.
Bytes jpegWithSecondFrame(const std::string& path)
{
    if (!qptest::writeJpegRows(path, 96, 96, landscape(96, 96))) return {};
    Bytes jpeg = readFile(path);
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == 0xC0) {
            Bytes second(jpeg.begin() + long(at), jpeg.begin() + long(at + 2 + length));
            for (size_t side : {5u, 7u}) {
                second[side] = 30000 >> 8;
                second[side + 1] = 30000 & 0xFF;
            }
            jpeg.insert(jpeg.begin() + long(at + 2 + length), second.begin(), second.end());
            return jpeg;
        }
        at += 2 + length;
    }
    return {};
}

// A frame descriptor of width x height, its data a lone clear code.
Bytes gifFrame(uint16_t width, uint16_t height)
{
    Bytes frame = {0x2C, 0, 0, 0, 0};
    putLE(frame, width, 2);
    putLE(frame, height, 2);
    frame.insert(frame.end(), {0, 2, 1, 0x04, 0});
    return frame;
}

// A GIF screen of 96 x 96 whose first frame is 8000 x 8000.
Bytes gifWithLargeFrame()
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    putLE(gif, 96, 2);
    putLE(gif, 96, 2);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    const Bytes frame = gifFrame(8000, 8000);
    gif.insert(gif.end(), frame.begin(), frame.end());
    gif.push_back(0x3B);
    return gif;
}

// A 96 x 96 GIF whose second frame is 8000 x 8000.
Bytes gifWithLargeSecondFrame(const std::string& path)
{
    chattest::GifFrameDesc first;
    first.width = 96;
    first.height = 96;
    first.pixels.assign(96 * 96, 1);
    if (!chattest::writeGif(path, 96, 96, {first})) return {};
    Bytes gif = readFile(path);
    const Bytes frame = gifFrame(8000, 8000);
    gif.insert(gif.end() - 1, frame.begin(), frame.end());
    return gif;
}

// A run-length bitmap that says 30000 x 30000.
Bytes largeRunLengthBmp()
{
    Bytes bmp = {'B', 'M'};
    putLE(bmp, 14 + 40 + 8 + 2, 4);
    putLE(bmp, 0, 4);
    putLE(bmp, 14 + 40 + 8, 4);
    for (uint32_t value : {40u, 30000u, 30000u}) putLE(bmp, value, 4);
    putLE(bmp, 1, 2);
    putLE(bmp, 8, 2);
    for (uint32_t value : {1u, 2u, 0u, 0u, 2u, 0u, 0u, 0xFFFFFFu}) putLE(bmp, value, 4);
    bmp.insert(bmp.end(), {0, 1});
    return bmp;
}

// What a face costs is what the decoder allocates: a header that names its
// size twice, or a frame, page or tile larger than the size checked, costs
// no more than an ordinary face. (Before, the TIFF that named 30000 first
// had SDL_image allocate 3.6 GB and fill it.)
TEST(PictureMemoryTest, AFaceThatNamesItsSizeTwiceCostsWhatAFaceCosts)
{
    TempFolder folder;
    struct Case {
        const char* what;
        Bytes bytes;
        PictureStatus expected;
    } cases[] = {
        {"tiff: width named twice, 30000 first", grey96Tiff({{256, 4, 1, 30000}, {256, 4, 1, 96}}),
         PictureStatus::TooLarge},
        {"tiff: height named twice, 30000 first", grey96Tiff({{257, 4, 1, 30000}, {257, 4, 1, 96}}),
         PictureStatus::TooLarge},
        {"tiff: both named twice, 30000 first",
         grey96Tiff({{256, 4, 1, 30000}, {256, 4, 1, 96}, {257, 4, 1, 30000}, {257, 4, 1, 96}}),
         PictureStatus::TooLarge},
        {"tiff: both named twice, 96 first",
         grey96Tiff({{256, 4, 1, 96}, {256, 4, 1, 30000}, {257, 4, 1, 96}, {257, 4, 1, 30000}}), PictureStatus::Ok},
        // libtiff itself refuses a tile of 768 MB whose bytes in the file are too few for it.
        {"tiff: LZW tiles of 16384 x 16384", grey96Tiff({{259, 3, 1, 5}, {322, 4, 1, 16384}, {323, 4, 1, 16384}}),
         PictureStatus::Unreadable},
        // One of 48 MB is below what libtiff checks: the decoder's budget refuses it.
        {"tiff: LZW tiles of 4096 x 4096", grey96Tiff({{259, 3, 1, 5}, {322, 4, 1, 4096}, {323, 4, 1, 4096}}),
         PictureStatus::Unreadable},
        {"tiff: a second page of 30000 x 30000", tiffWithLargeSecondPage(), PictureStatus::Ok},
        {"webp: a canvas of 96 x 96 round a picture of 96 x 96", webpOf({vp8xChunk(0, 96, 96), vp8lChunk(96, 96)}),
         PictureStatus::Ok},
        {"webp: a canvas of 16384 x 16384 round a picture of 96 x 96",
         webpOf({vp8xChunk(0, 16384, 16384), vp8lChunk(96, 96)}), PictureStatus::Unreadable},
        {"webp: a canvas of 96 x 96 round a picture that says 16384 x 16384",
         webpOf({vp8xChunk(0, 96, 96), vp8lChunk(16384, 16384)}), PictureStatus::Unreadable},
        {"webp: an animation whose frame says 16384 x 16384", webpAnimationWithLargeFrame(), PictureStatus::Unreadable},
        {"webp: a picture that says 16384 x 16384", webpOf({vp8lChunk(16384, 16384)}), PictureStatus::TooLarge},
        {"png: a second header of 30000 x 30000", pngWithSecondHeader(), PictureStatus::Unreadable},
        {"jpeg: a second frame header of 30000 x 30000", jpegWithSecondFrame(folder.file("face.jpg")),
         PictureStatus::Unreadable},
        {"gif: a frame of 8000 x 8000 on a screen of 96 x 96", gifWithLargeFrame(), PictureStatus::TooLarge},
        {"gif: a second frame of 8000 x 8000", gifWithLargeSecondFrame(folder.file("face.gif")), PictureStatus::Ok},
        {"bmp: run-length, 30000 x 30000", largeRunLengthBmp(), PictureStatus::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        ShrunkPicture face;
        qptest::markHeapPeak();
        EXPECT_EQ(shrinkPicture(c.bytes.data(), c.bytes.size(), faceRequest(), face), c.expected);
        EXPECT_LT(qptest::heapPeakSinceMark(), kMostBytes);
        if (c.expected == PictureStatus::Ok) {
            EXPECT_EQ(face.width, 96);
        }
    }
}

// A face carries nothing but its pixels to the screen: text chunks that are
// a kilobyte in the file and a megabyte inflated (58 of them, as in a face
// of 61 KB that stopped the window for seconds) are skipped unread, as a face
// and as a picked picture. What is counted is what zlib inflates: a face of
// 96 x 96 one-bit rows is 1,248 bytes of them, which the count must reach.
TEST(PictureMemoryTest, TextInAFaceIsNotInflated)
{
    TempFolder folder;
    constexpr int64_t kMostInflated = int64_t(64) << 10;
    constexpr int64_t kPixelRows = 96 * (1 + 96 / 8);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"58 zTXt of 1 MB each", qptest::textChunkPng(96, 96, 58, size_t(1) << 20)},
        {"58 compressed iTXt of 1 MB each", qptest::textChunkPng(96, 96, 58, size_t(1) << 20, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.bytes.size(), 65024u) << "it fits a face block";
        ShrunkPicture face;
        int64_t before = qptest::inflatedBytes();
        ASSERT_EQ(shrinkPicture(c.bytes.data(), c.bytes.size(), faceRequest(), face), PictureStatus::Ok);
        EXPECT_EQ(face.width, 96);
        EXPECT_GE(qptest::inflatedBytes() - before, kPixelRows) << "as a face";
        EXPECT_LT(qptest::inflatedBytes() - before, kMostInflated) << "as a face";

        writeFile(folder.file("picked.png"), c.bytes);
        Image picked;
        before = qptest::inflatedBytes();
        ASSERT_TRUE(picked.initWithImageFileResized(folder.file("picked.png"), 96, 96, int64_t(1) << 24));
        EXPECT_GE(qptest::inflatedBytes() - before, kPixelRows) << "as a picked picture";
        EXPECT_LT(qptest::inflatedBytes() - before, kMostInflated) << "as a picked picture";
    }
}

// A progressive grey JPEG of 96 x 96 in `count` scans: the DC scan and its
// refinements, then one coefficient at a time, each with its refinements.
Bytes progressiveJpeg(int count)
{
    std::vector<jpeg_scan_info> scans;
    for (int first = 0; first <= 63; ++first) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.Ss = first;
        scan.Se = first;
        scan.Al = 10;
        scans.push_back(scan);
        for (int bit = 9; bit >= 0; --bit) {
            scan.Ah = bit + 1;
            scan.Al = bit;
            scans.push_back(scan);
        }
    }
    scans.resize(size_t(count));
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* packed = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &packed, &size);
    info.image_width = 96;
    info.image_height = 96;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    info.scan_info = scans.data();
    info.num_scans = count;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(96);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 96; ++x) row[size_t(x)] = uint8_t(x * 2 + int(info.next_scanline));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes jpeg(packed, packed + size);
    std::free(packed);
    return jpeg;
}

// Each scan of a progressive JPEG is a pass over every block: a face in more
// scans than encoders write (a dozen or so) is refused at the 33rd.
TEST(PictureMemoryTest, AProgressiveFaceOfManyScansIsRefused)
{
    const struct {
        int scans;
        PictureStatus expected;
    } cases[] = {{10, PictureStatus::Ok},
                 {32, PictureStatus::Ok},
                 {33, PictureStatus::Unreadable},
                 {256, PictureStatus::Unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scans) + " scans");
        const Bytes jpeg = progressiveJpeg(c.scans);
        ShrunkPicture face;
        EXPECT_EQ(shrinkPicture(jpeg.data(), jpeg.size(), faceRequest(), face), c.expected);
    }
}

} // namespace
