// Fuzzes the atlas loaders: the .pvr.ccz container (plain and enciphered,
// including a round trip under the key) and the sprite-sheet plist reader.
// The first byte picks the path.

#include "engine/2d/SpriteSheetPlist.h"
#include "engine/base/ZipUtils.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace cocos2d;

namespace {
const uint32_t kKey[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keySet = [] {
        ZipUtils::setPvrEncryptionKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        return true;
    }();
    (void)keySet;
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    switch (mode) {
    case 0: {
        std::vector<unsigned char> payload, pixels;
        int w = 0, h = 0;
        if (ZipUtils::inflateCCZBuffer(data, size, payload)) ZipUtils::decodeRgbaPayload(payload, w, h, pixels);
        break;
    }
    case 1: {
        SpriteSheetPlist sheet;
        sheet.parseData(reinterpret_cast<const char*>(data), size);
        for (const auto& frame : sheet.frames()) {
            if (frame.rect.size.width <= 0 || frame.rect.size.height <= 0) std::abort();
        }
        break;
    }
    case 2: {
        // Whatever we pack under the key must come back unchanged.
        auto packed = ZipUtils::deflateCCZBuffer(data, size, kKey);
        std::vector<unsigned char> back;
        bool ok = ZipUtils::inflateCCZBuffer(packed.data(), packed.size(), back);
        if (size > 0 && (!ok || back != std::vector<unsigned char>(data, data + size))) std::abort();
        break;
    }
    }
    return 0;
}
