/*
 * Builds RGBA pictures in memory, writes them to disk as PNG through Image, reads and writes whole
 * files as bytes, and gives each test a private folder that is deleted with all its contents. Each
 * picture's rgba holds width * height pixels of 4 bytes, row by row, and pictureAt and writePng
 * rely on that layout. setTestKey installs kTestKey as the PVR key through ZipUtils, one 32-bit
 * part at a time.
 */
#include "tests/engine-media/MediaFixtures.h"

#include "engine/base/ZipUtils.h"
#include "engine/platform/Image.h"

#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <stdexcept>

namespace mediatest {

const uint32_t kTestKey[4] = {0x1234abcd, 0x0badf00d, 0xdeadbeef, 0x42424242};

void setTestKey()
{
    for (int i = 0; i < 4; ++i) cocos2d::ZipUtils::setPvrEncryptionKeyPart(i, kTestKey[i]);
}

atlaspack::Picture patternPicture(const std::string& name, int width, int height, int seed)
{
    atlaspack::Picture p{name, width, height, {}};
    p.rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* px = &p.rgba[(size_t(y) * width + x) * 4];
            // Channel values wrap through uint8_t. Alpha stays between 128 and 255, so no pixel is
            // transparent.
            px[0] = uint8_t(seed * 40 + x * 3);
            px[1] = uint8_t(y * 5 + x);
            px[2] = uint8_t(seed * 17 + y);
            px[3] = uint8_t(128 + (x + y) % 128);
        }
    }
    return p;
}

atlaspack::Picture solidPicture(const std::string& name, int width, int height, const cocos2d::Color4B& color)
{
    atlaspack::Picture p{name, width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        p.rgba.insert(p.rgba.end(), {color.r, color.g, color.b, color.a});
    }
    return p;
}

cocos2d::Color4B pictureAt(const atlaspack::Picture& picture, int x, int y)
{
    // There is no bounds check, so x and y must lie inside the picture.
    const unsigned char* px = &picture.rgba[(size_t(y) * picture.width + x) * 4];
    return cocos2d::Color4B(px[0], px[1], px[2], px[3]);
}

std::string writePng(const std::string& folder, const atlaspack::Picture& picture)
{
    cocos2d::Image image;
    if (!image.initWithRawData(picture.rgba.data(), ssize_t(picture.rgba.size()), picture.width, picture.height, 8)) {
        // Throws rather than returning an empty path, so a bad picture stops the test at once.
        throw std::runtime_error("bad picture " + picture.name);
    }
    std::string path = folder + "/" + picture.name;
    if (!image.saveToFile(path)) throw std::runtime_error("cannot write " + path);
    return path;
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // Uses TMPDIR when it is set and non-empty, otherwise /tmp. mkdtemp rewrites the six X
    // characters in place, so it needs a writable, null-terminated copy.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qp-media-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    _path = buffer.data();
}

TempFolder::~TempFolder()
{
    // FTW_DEPTH visits a folder's contents before the folder itself, so each folder is empty by
    // the time it is removed. FTW_PHYS removes links without following them.
    nftw(
        _path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

} // namespace mediatest
