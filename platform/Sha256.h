#pragma once
// SHA-256 (FIPS 180-4), incremental, for checking downloaded packages.

#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t length);
    // Lower-case hex digest; the object is spent afterwards.
    std::string finishHex();

    static std::string hexOf(const void* data, size_t length);
    // Digest of a file's bytes; "" when it cannot be read.
    static std::string hexOfFile(const std::string& path);

private:
    void block(const uint8_t* p);

    uint32_t _state[8];
    uint8_t _buffer[64];
    size_t _buffered = 0;
    uint64_t _length = 0;
};
