// The enciphered-table road with any bytes: as cipher text they must be
// refused or deciphered cleanly; as plain text they must survive a round trip
// and then be parsed up to their first zero byte, as the table reader does.
#include "common/CSVParser.h"
#include "common/XXTEA.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const std::string kKey = "1f7c4e0b9a3d6e2c8b05f4a1d7e93c60";

void parseUpToZero(const unsigned char* plain, size_t length)
{
    const void* zero = std::memchr(plain, 0, length);
    const size_t textLength = zero ? size_t(static_cast<const unsigned char*>(zero) - plain) : length;
    CSVParser parser;
    parser.parseText(std::string(reinterpret_cast<const char*>(plain), textLength));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) {
        return 0;
    }
    size_t length = 0;
    if (unsigned char* plain = xxteaDecrypt(data, size, kKey, &length)) {
        if (length + 7 < size || length > size || plain[length] != 0) {
            std::abort();
        }
        parseUpToZero(plain, length);
        std::free(plain);
    }

    size_t cipherLength = 0;
    unsigned char* cipher = xxteaEncrypt(data, size, kKey, &cipherLength);
    unsigned char* plain = cipher ? xxteaDecrypt(cipher, cipherLength, kKey, &length) : nullptr;
    if (!plain || length != size || (size && std::memcmp(plain, data, size) != 0)) {
        std::abort();
    }
    parseUpToZero(plain, length);
    std::free(plain);
    std::free(cipher);
    return 0;
}
