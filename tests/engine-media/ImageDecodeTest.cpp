// Image decoding by magic bytes, raw pixels, saving, and failures.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/platform/Image.h"

#include <SDL.h>

#include <gtest/gtest.h>

using namespace cocos2d;
using namespace mediatest;

namespace {

TEST(ImageDecode, PngJpegAndBmpDecodeFromMemory)
{
    TempFolder folder;
    auto picture = solidPicture("a.png", 9, 5, Color4B(200, 40, 10, 255));
    Image source;
    ASSERT_TRUE(source.initWithRawData(picture.rgba.data(), ssize_t(picture.rgba.size()), 9, 5, 8));
    ASSERT_TRUE(source.saveToFile(folder.file("a.png")));
    ASSERT_TRUE(source.saveToFile(folder.file("a.jpg")));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(source.getData()), 9, 5, 32,
                                                              36, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, folder.file("a.bmp").c_str()), 0);
    SDL_FreeSurface(surface);

    struct Case {
        const char* file;
        Image::Format format;
        int tolerance;
    } cases[] = {{"a.png", Image::Format::PNG, 0}, {"a.jpg", Image::Format::JPG, 12}, {"a.bmp", Image::Format::BMP, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = readFile(folder.file(c.file));
        Image image;
        ASSERT_TRUE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
        EXPECT_EQ(image.getFileType(), c.format);
        EXPECT_EQ(image.getWidth(), 9);
        EXPECT_EQ(image.getHeight(), 5);
        ASSERT_EQ(image.getDataLen(), 9 * 5 * 4);
        const unsigned char* p = image.getData() + (2 * 9 + 4) * 4;
        EXPECT_NEAR(p[0], 200, c.tolerance);
        EXPECT_NEAR(p[1], 40, c.tolerance);
        EXPECT_NEAR(p[2], 10, c.tolerance);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(ImageDecode, UndecodableDataReturnsFalse)
{
    TempFolder folder;
    auto picture = patternPicture("p.png", 16, 16, 3);
    auto png = readFile(writePng(folder.path(), picture));
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"random bytes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"png magic only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"png magic and garbage", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 9, 9}},
        {"jpeg magic and garbage", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 3}},
        {"bmp magic and garbage", {'B', 'M', 0x40, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0}},
        {"png cut in half", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2)},
        {"gif (not ours to decode)", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())));
    }
    Image image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(png.data(), 0));
}

TEST(ImageRawData, AcceptsOnlyConsistentRgba)
{
    std::vector<unsigned char> pixels(4 * 2 * 4, 0);
    Image image;
    EXPECT_FALSE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 3, 8)); // too few bytes
    EXPECT_FALSE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 2, 16));
    EXPECT_FALSE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 0, 2, 8));
    EXPECT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 2, 8));
}

TEST(ImageRawData, PremultipliedInputBecomesStraightAlpha)
{
    const unsigned char premultiplied[8] = {50, 25, 0, 128, 10, 20, 30, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(premultiplied, 8, 2, 1, 8, true));
    EXPECT_NEAR(image.getData()[0], 100, 1);
    EXPECT_NEAR(image.getData()[1], 50, 1);
    EXPECT_EQ(image.getData()[3], 128);
    EXPECT_EQ(image.getData()[4], 10); // opaque pixels untouched
    EXPECT_FALSE(image.isPremultipliedAlpha());
}

} // namespace
