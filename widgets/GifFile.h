#pragma once
// Opening GIF files and recognising their signature.

#include <cstdio>
#include <string>

// fopen "rb" on the UTF-8 path; null when it cannot be opened.
FILE* openGifFile(const std::string& path);
// The first six bytes are "GIF87a", "GIF89a" or "GIFVER"; the file position is kept.
bool isGifFile(FILE* file);
