// Arbitrary bytes as a damaged settings file: must never crash or hang, and
// whatever is read back must be whole text.
#include "engine/platform/UserDefaultSalvage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    const auto entries = cocos2d::salvageSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    // Nothing read back can be longer than the file it came from.
    size_t total = 0;
    for (const auto& entry : entries) total += entry.key.size() + entry.value.size();
    if (total > size) std::abort();
    return 0;
}
