/*
 * Checks, names and builds the header of a user's custom-face cache file: read judges a file's
 * bytes, writeHeader produces the eight bytes read expects, and userOfName turns a name back into
 * its user.
 */
#include "common/FaceFile.h"

#include "common/PathHelpers.h"
#include "common/WireRead.h"

#include <cstring>

FaceFile::Check FaceFile::read(const uint8_t* bytes, size_t size, uint32_t version, tagCustomFaceData* out)
{
    if (!bytes || size <= 4) return Check::TooShort;
    if (size > kMaxSize) return Check::TooLong;
    // The length word must fit the file, or readers of the block run past
    // the bytes the file had.
    if (size < kHeaderSize || readAt<uint32_t>(bytes + 4) > size - kHeaderSize) return Check::LengthPastEnd;
    if (readAt<uint32_t>(bytes) != version) return Check::OtherVersion;
    if (out) std::memcpy(out, bytes + 4, size - 4);
    return Check::Usable;
}

void FaceFile::writeHeader(uint8_t* bytes, uint32_t version, uint32_t length)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(version >> (8 * i));
        bytes[4 + i] = uint8_t(length >> (8 * i));
    }
}

std::string FaceFile::folder()
{
    return getUserDataPath() + "customface/";
}

std::string FaceFile::name(uint32_t userId)
{
    return std::to_string(userId) + ".dat";
}

bool FaceFile::userOfName(const char* name, uint32_t& userId)
{
    uint64_t id = 0;
    const char* at = name;
    // A leading zero is accepted only as the whole number, so "0.dat" parses but "07.dat" does
    // not, which matches what std::to_string makes.
    if (*at < '0' || *at > '9' || (at[0] == '0' && at[1] != '.')) return false;
    for (; *at >= '0' && *at <= '9'; ++at) {
        id = id * 10 + uint64_t(*at - '0');
        // The check runs after each digit, so "4294967296.dat" fails.
        if (id > UINT32_MAX) return false;
    }
    if (std::strcmp(at, ".dat") != 0) return false;
    userId = uint32_t(id);
    return true;
}
