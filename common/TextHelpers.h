#pragma once
// Conversions between the program's UTF-16 texts and the engine's UTF-8
// strings, and numbers to text.

#include <cstdint>
#include <string>

// UTF-8 form of a null-terminated UTF-16 text; null or empty gives "".
std::string toUtf8String(const char16_t* text);
std::string toUtf8String(const std::u16string& text);
std::u16string toWideString(const std::string& utf8);

// Decimal text; "conversion error" if formatting fails.
std::string intToString(int32_t value);
std::u16string int64ToWideString(int64_t value);
