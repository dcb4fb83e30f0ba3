// Random bytes as society chat replies and as a history file. Byte 0 picks
// the reader; whatever the rest holds, nothing is read past it, every event
// kept has at most 30 text units, and every history row loaded has a sender.

#include "features/society/SocietyChatRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void checkChatEvent(const tagRTSocietyEventInfo& event)
{
    if (event.textLength > kSocietyEventMaxText) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0] % 3;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    if (pick == 0) {
        tagRTSocietyEventInfo event;
        if (decodeSocietyEvent(body, length, event)) checkChatEvent(event);
        std::vector<uint32_t> ids;
        readSocietyOnlineIds(body, length, ids);
    } else if (pick == 1) {
        for (const tagRTSocietyEventInfo& event : walkSocietyEventBatch(body, length)) checkChatEvent(event);
    } else {
        // The history file, in the process's own temporary folder.
        const std::string path = "/tmp/qp-society-chat-fuzz-" + std::to_string(getpid()) + ".dat";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(body), std::streamsize(length));
        std::vector<tagRTSocietyEventInfo> events;
        loadSocietyChatHistory(path, events);
        if (events.size() > kSocietyHistorySlots) __builtin_trap();
        for (const tagRTSocietyEventInfo& event : events) {
            checkChatEvent(event);
            // A slot without a sender is no row (the save never writes one).
            if (event.sender.userId == 0) __builtin_trap();
        }
        std::remove(path.c_str());
        std::remove((path + ".bad").c_str()); // a damaged history is moved there
    }
    return 0;
}
