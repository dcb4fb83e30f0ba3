// The update service's answer with any bytes.

#include "platform/UpdateAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Feeds arbitrary bytes, as text, to the update-answer parser, then to the newer-than comparison
// of any answer it accepts, and to the version parser, always returning 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto answer = UpdateAnswer::parse(text, VersionParts{1, 0, 43, 2})) {
        (void)answer->isNewerThan(VersionParts{1, 0, 43, 2});
    }
    (void)parseVersion(text);
    return 0;
}
