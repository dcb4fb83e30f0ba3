#pragma once
// Packs pictures into one atlas page: shelf packing (tallest first), 2 px
// between frames, no rotation, no trimming, page sides at most 2048. The
// result is the same bytes for the same inputs.

#include <cstdint>
#include <string>
#include <vector>

namespace atlaspack {

struct Picture {
    std::string name; // frame name, e.g. "button_ok.png"
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // width*height*4, straight alpha
};

struct Placement {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Atlas {
    int width = 0, height = 0;
    std::vector<Placement> frames; // sorted by name
    std::vector<unsigned char> rgba;
};

constexpr int kPadding = 2;
constexpr int kMaxPageSide = 2048;

// False (with a message) when the pictures do not fit one page or a name repeats.
bool pack(std::vector<Picture> pictures, Atlas& atlas, std::string& error);

// The sprite-sheet plist naming textureFileName.
std::string plistText(const Atlas& atlas, const std::string& textureFileName);

// The .pvr.ccz container; key == nullptr writes the plain variant.
std::vector<unsigned char> containerBytes(const Atlas& atlas, const uint32_t* key);

// Decodes a PNG file into a picture named by the file's base name.
bool loadPicture(const std::string& path, Picture& picture, std::string& error);

// Packs the files and writes <outBase>.plist and <outBase>.pvr.ccz.
bool packFiles(const std::vector<std::string>& pngFiles, const std::string& outBase, const uint32_t* key,
               std::string& error);

} // namespace atlaspack
