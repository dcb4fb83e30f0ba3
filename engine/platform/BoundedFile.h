#pragma once
// Files of the user's folder that the program reads back: opened without
// blocking (a FIFO put where a file should be would hold the opener for
// good), judged on the opened descriptor (so nothing can be swapped in
// between a look and the open), and read only up to the largest size they
// can have (a larger file is no file of ours and is not taken into memory).
// One found damaged is set aside as "<name>.bad", its bytes kept for a look
// later, so that the next write does not go over it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cocos2d {

// What is appended to a damaged file's name.
extern const char kDamagedFileSuffix[];
// Damaged copies kept of one file: "<name>.bad", then "<name>.bad.2" and on.
constexpr int kMostDamagedCopies = 9;

enum class BoundedRead { Read, Missing, NotAFile, TooLarge, Failed };

// The whole file into `bytes` when it holds at most `mostBytes`. A larger
// one, also one that grows past the bound while it is read, is TooLarge.
BoundedRead readFileWithin(const std::string& path, size_t mostBytes, std::string& bytes);

// The first `mostBytes` of the file (all of a shorter one) into `bytes`, and
// the file's size into `fileSize`; a larger file is read as far as the bound.
BoundedRead readFileHead(const std::string& path, size_t mostBytes, std::string& bytes, uint64_t& fileSize);

// A regular file opened for reading as it goes; nullptr, and `why` set, for
// anything else.
std::FILE* openRegularFile(const std::string& path, BoundedRead& why);

// Moves the file to its name + ".bad", or, when earlier damaged copies are
// kept there, to the first free of ".bad.2" .. ".bad.9"; never over one.
// The name it now has, or "" when it could not be moved.
std::string setAsideAsDamaged(const std::string& path);

} // namespace cocos2d
