#pragma once
// MD5 message digest (RFC 1321). Passwords reach the servers only as the
// 32 upper-case hex digits of the digest of their UTF-8 bytes.

#include <cstddef>
#include <cstdint>

// Digest of `length` bytes at `data` into `digest` (16 bytes).
void md5Digest(const void* data, size_t length, uint8_t digest[16]);

// Digest of a UTF-16 text's UTF-8 form as 32 upper-case hex digits and a
// terminating zero in `out` (at least 33 units). A null text digests as empty.
bool md5HexString(const char16_t* text, char16_t* out);
