/*
 * Opens GIF files without taking over the caller's read position, and recognises them by their
 * six-byte signature.
 */
#include "widgets/GifFile.h"

#include "engine/platform/BoundedFile.h"

#include <cstring>

FILE* openGifFile(const std::string& path)
{
    if (path.empty()) return nullptr;
    // The reason reported by openRegularFile is not used; the caller only sees whether the stream
    // is null.
    cocos2d::BoundedRead why = cocos2d::BoundedRead::Failed;
    return cocos2d::openRegularFile(path, why);
}

bool isGifFile(FILE* file)
{
    if (!file) return false;
    long position = std::ftell(file);
    char stamp[6];
    size_t got = std::fread(stamp, 1, sizeof stamp, file);
    // The position is put back even after a short read, but only when ftell managed to report it.
    if (position >= 0) std::fseek(file, position, SEEK_SET);
    if (got != sizeof stamp) return false;
    return std::memcmp(stamp, "GIF87a", 6) == 0 || std::memcmp(stamp, "GIF89a", 6) == 0 ||
        std::memcmp(stamp, "GIFVER", 6) == 0;
}
