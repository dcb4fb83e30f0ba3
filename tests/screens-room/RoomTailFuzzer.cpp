// The DataDescriptor reading loop over random tails: the cursor alone, and
// the room's user-record reader with its copy rule, then the writer over
// what was read. The tail is an exact-size copy, so a read past it is caught.

#include "common/DataDescriptorBuffer.h"
#include "common/UserRecordTail.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFF) size = 0xFFFF;
    uint8_t* tail = size ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    if (size) std::memcpy(tail, data, size);

    DataDescriptorBuffer buffer(static_cast<const uint8_t*>(tail), uint16_t(size));
    for (;;) {
        const uint16_t before = buffer.position();
        uint32_t header = 0;
        const uint8_t* bytes = buffer.readNext(header);
        const uint16_t itemSize = DataDescriptorBuffer::itemSize(header);
        if (header == 0 && buffer.position() == before) break; // the end: the cursor stays
        if (bytes) {
            volatile uint8_t sum = 0;
            for (uint16_t i = 0; i < itemSize; ++i) sum = uint8_t(sum + bytes[i]); // every byte is readable
        }
        if (buffer.position() != uint16_t(before + 4 + itemSize)) std::abort();
        if (DataDescriptorBuffer::itemType(header) == 0) break;
    }

    tagUserData user;
    std::memset(&user, 0xA5, sizeof user);
    readUserTail(tail, uint16_t(size), user);
    uint8_t out[200];
    const uint16_t written = writeUserTail(user, out, size % 201);
    if (written > size % 201) std::abort();
    std::free(tail);
    return 0;
}
