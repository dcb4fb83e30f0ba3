#pragma once
// Standard base64 (RFC 4648) for <data> in property lists and binary settings.

#include <string>

namespace cocos2d {
namespace base64 {

std::string encode(const std::string& bytes);
// Skips characters outside the alphabet (line breaks, blanks) and stops at '='.
std::string decode(const std::string& text);

} // namespace base64
} // namespace cocos2d
