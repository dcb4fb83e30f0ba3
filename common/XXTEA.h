#pragma once
// XXTEA (corrected block TEA) for the enciphered data files.
//
// An enciphered file is: the plain bytes, zero padding to a multiple of 4,
// one little-endian 32-bit word holding the plain length, all enciphered
// together. The key is the first 16 bytes of a key text (see KeySettings).
//
// Both functions return a new buffer with one zero byte after the counted
// bytes; the caller releases it with free().

#include <cstddef>
#include <string>

// Enciphers `length` bytes (any length, 16 for a single block) with the
// appended length word. Null only when the length cannot be stored.
unsigned char* xxteaEncrypt(const unsigned char* data, size_t length, const std::string& keyText, size_t* outLength);

// Deciphers a buffer made by xxteaEncrypt. Null for an empty input or when the
// embedded length does not fit the size (wrong key, damaged or cut file).
unsigned char* xxteaDecrypt(const unsigned char* data, size_t length, const std::string& keyText, size_t* outLength);
