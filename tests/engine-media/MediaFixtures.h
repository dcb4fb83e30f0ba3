#pragma once
// Pictures and folders the media tests build on the fly.

#include "tools/atlaspack/AtlasPacker.h"

#include "engine/base/Types.h"

#include <string>
#include <vector>

namespace mediatest {

// A picture whose every pixel encodes (seed, x, y), so a misplaced copy shows.
atlaspack::Picture patternPicture(const std::string& name, int width, int height, int seed);
// A picture of one colour.
atlaspack::Picture solidPicture(const std::string& name, int width, int height, const cocos2d::Color4B& color);
cocos2d::Color4B pictureAt(const atlaspack::Picture& picture, int x, int y);

// Writes the picture as <folder>/<picture.name> (PNG).
std::string writePng(const std::string& folder, const atlaspack::Picture& picture);
std::vector<unsigned char> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeText(const std::string& path, const std::string& text);

// A fresh folder under the system temp folder, removed with its content on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// The atlas key the tests pack with.
extern const uint32_t kTestKey[4];
void setTestKey();

} // namespace mediatest
