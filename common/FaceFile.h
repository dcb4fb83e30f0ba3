#pragma once
// The custom-face cache file, one per user: "customface/<user id>.dat" in the
// user data folder, little-endian u32 version, u32 length n (at most 65,024)
// and the n image bytes. The cache writes and reads it, the folder index
// reads its names and headers.

#include "common/tagCustomFaceData.h"

#include <cstddef>
#include <cstdint>
#include <string>

class FaceFile {
public:
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kMaxSize = kHeaderSize + kMaxCustomFaceBytes;

    enum class Check { Usable, TooShort, TooLong, LengthPastEnd, OtherVersion };

    // Judges the bytes of a file for the wanted version; on Usable copies
    // everything after the version word (the face block) into out.
    static Check read(const uint8_t* bytes, size_t size, uint32_t version, tagCustomFaceData* out);
    // The first kHeaderSize bytes of the file of a face of `length` image bytes.
    static void writeHeader(uint8_t* bytes, uint32_t version, uint32_t length);

    // The folder in the user data folder, ending with '/', and a user's file
    // in it.
    static std::string folder();
    static std::string name(uint32_t userId);
    static std::string path(uint32_t userId) { return folder() + name(userId); }
    // The user of a file name as name() makes it; false for any other name.
    static bool userOfName(const char* name, uint32_t& userId);
};
