#pragma once
// Writing the generator's files: folders, bytes, PNG and JPEG pictures.

#include <string>
#include <vector>

namespace resgen {

bool makeDirs(const std::string& path);
bool writeBytes(const std::string& path, const void* data, size_t size);
bool writeText(const std::string& path, const std::string& text);
bool readBytes(const std::string& path, std::string& out);
// Straight-alpha RGBA rows top to bottom.
bool savePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba);
// JPEG bytes of an opaque picture.
bool encodeJpeg(int w, int h, const std::vector<unsigned char>& rgba, int quality, std::vector<unsigned char>& out);
std::string dirName(const std::string& path);

} // namespace resgen
