/*
 * Reads and writes the text items of a user record's tail through DataDescriptorBuffer.
 * readUserTail walks the items and copies each of the three known types into its field through
 * copyItem. writeUserTail appends one item per non-empty field through appendText and returns the
 * buffer's position as the byte count.
 */
#include "common/UserRecordTail.h"

#include "common/DataDescriptorBuffer.h"

#include <cstddef>
#include <cstring>

namespace {

// Fields are addressed by bytes: the record is packed and its texts may sit
// at odd offsets.
bool copyItem(tagUserData& user, size_t offset, size_t fieldBytes, const uint8_t* bytes, uint16_t size)
{
    // An oversized item leaves the field untouched and is not counted.
    if (size > fieldBytes) return false;
    uint8_t* field = reinterpret_cast<uint8_t*>(&user) + offset;
    // The field is zeroed first, so a shorter text leaves none of the old units behind.
    std::memset(field, 0, fieldBytes);
    std::memcpy(field, bytes, size);
    // The last unit is forced to 0: a 22-byte item in a 22-byte field keeps only its first 10
    // units.
    std::memset(field + fieldBytes - sizeof(char16_t), 0, sizeof(char16_t));
    return true;
}

bool appendText(DataDescriptorBuffer& buffer, const tagUserData& user, size_t offset, size_t fieldBytes, uint16_t type)
{
    const uint8_t* field = reinterpret_cast<const uint8_t*>(&user) + offset;
    const size_t units = fieldBytes / sizeof(char16_t);
    char16_t text[64];
    // text holds 64 units (128 bytes), more than the largest field of 64 bytes.
    std::memcpy(text, field, fieldBytes);
    size_t length = 0;
    while (length < units - 1 && text[length]) ++length; // a full field is cut at its last unit
    if (length == 0) return false;
    text[length] = 0;
    // The size counts the terminating unit, so a 3-unit nickname writes 8 bytes.
    return buffer.append(text, uint16_t((length + 1) * sizeof(char16_t)), type);
}

} // namespace

int readUserTail(const uint8_t* tail, uint16_t size, tagUserData& user)
{
    DataDescriptorBuffer buffer(tail, size);
    int copied = 0;
    for (;;) {
        uint32_t header = 0;
        const uint8_t* bytes = buffer.readNext(header);
        const uint16_t type = DataDescriptorBuffer::itemType(header);
        if (type == 0) break; // the end, an overrun or the end mark
        const uint16_t itemSize = DataDescriptorBuffer::itemSize(header);
        // An item with missing bytes or zero size is skipped, and reading goes on with the next
        // item.
        if (!bytes || itemSize == 0) continue;
        bool done = false;
        switch (type) {
        case kTailNickname:
            done = copyItem(user, offsetof(tagUserData, nickname), sizeof user.nickname, bytes, itemSize);
            break;
        case kTailSocietyName:
            done = copyItem(user, offsetof(tagUserData, societyName), sizeof user.societyName, bytes, itemSize);
            break;
        case kTailSignature:
            done = copyItem(user, offsetof(tagUserData, signature), sizeof user.signature, bytes, itemSize);
            break;
        default: break;
        }
        if (done) ++copied;
    }
    return copied;
}

uint16_t writeUserTail(const tagUserData& user, uint8_t* tail, uint16_t limit)
{
    DataDescriptorBuffer buffer(tail, limit);
    appendText(buffer, user, offsetof(tagUserData, nickname), sizeof user.nickname, kTailNickname);
    appendText(buffer, user, offsetof(tagUserData, societyName), sizeof user.societyName, kTailSocietyName);
    appendText(buffer, user, offsetof(tagUserData, signature), sizeof user.signature, kTailSignature);
    // Texts that do not fit are left out, so the position counts only the items written.
    return buffer.position();
}
