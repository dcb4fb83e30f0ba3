// Any bytes as a custom-face cache file and as a society-name file: a clean
// answer, never a read outside the bytes, and a usable face never claims
// more image bytes than the file had.
#include "common/FaceFile.h"
#include "common/SocietyNameCache.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > FaceFile::kMaxSize + 16) return 0;
    auto block = std::make_unique<tagCustomFaceData>();
    const uint32_t version = size >= 4 ? uint32_t(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24) : 0;
    if (FaceFile::read(data, size, version, block.get()) == FaceFile::Check::Usable) {
        if (block->length > size - FaceFile::kHeaderSize || block->length > kMaxCustomFaceBytes) std::abort();
    }

    SocietyNameCache::NameMap names;
    if (SocietyNameCache::readNameFile(data, size, names)) {
        if (size % SocietyNameCache::kRecordSize != 0 || names.size() > size / SocietyNameCache::kRecordSize)
            std::abort();
        for (const auto& entry : names) {
            if (entry.second.size() > SocietyNameCache::kNameUnits) std::abort();
        }
        if (SocietyNameCache::buildNameFile(names).size() != names.size() * SocietyNameCache::kRecordSize) std::abort();
    }
    return 0;
}
