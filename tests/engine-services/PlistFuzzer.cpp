// Arbitrary bytes as an XML property list: must never crash or hang.
#include "engine/platform/FileUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    auto map = cocos2d::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : map) value.getDescription();
    return 0;
}
