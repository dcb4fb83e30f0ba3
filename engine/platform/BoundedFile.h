#pragma once
// Files of the user's folder that the program reads back whole: read only up
// to the largest size they can have (a larger file is no file of ours and is
// not taken into memory), and one found damaged set aside as "<name>.bad",
// its bytes kept for a look later, so that the next write does not go over it.

#include <cstddef>
#include <string>

namespace cocos2d {

// What is appended to a damaged file's name.
extern const char kDamagedFileSuffix[];

enum class BoundedRead { Read, Missing, NotAFile, TooLarge, Failed };

// The whole file into `bytes` when it holds at most `mostBytes`. A larger
// one, also one that grows past the bound while it is read, is TooLarge.
BoundedRead readFileWithin(const std::string& path, size_t mostBytes, std::string& bytes);

// Moves the file to its name + ".bad", over an older one; false when it
// could not be moved.
bool setAsideAsDamaged(const std::string& path);

} // namespace cocos2d
