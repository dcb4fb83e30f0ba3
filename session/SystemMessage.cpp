/*
 * Reads the system message's 12-byte head and text, refusing any body whose size is not the head
 * plus two bytes per counted unit, e.g. counts 3 and 2 need exactly 22 bytes.
 */
#include "session/SystemMessage.h"

#include "common/BoundedText.h"

#include <cstring>

namespace room {

bool readSystemMessage(const uint8_t* body, size_t size, SystemMessage& message)
{
    if (!body || size < sizeof(SystemMessageHead) + 1) return false;
    SystemMessageHead head;
    std::memcpy(&head, body, sizeof head);
    const size_t units = size_t(head.count1) + head.count2;
    if (size != sizeof head + 2 * units) return false;
    message.flags = head.flags;
    message.tableId = head.tableId;
    message.text = boundedText(body + sizeof head, units);
    return true;
}

} // namespace room
