// The test server's script reader fed any text: it accepts or refuses with a
// message, and a script never grows past its bounds of steps and body bytes.

#include "tests/server/ServerScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ServerScript script;
    std::string error;
    const bool accepted = script.parse(in, error);
    if (accepted != error.empty() || script.stepCount() > ServerScript::kMaxSteps ||
        script.bodyBytes() > ServerScript::kMaxBodyBytes)
        std::abort();
    return 0;
}
