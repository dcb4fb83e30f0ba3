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
    // A million steps parse for far longer than a run's time-out under the
    // sanitizers; the bounds are the same code at any size.
    const ServerScript::Limits limits{20000, size_t(1) << 20};
    ServerScript script(limits);
    std::string error;
    const bool accepted = script.parse(in, error);
    if (accepted != error.empty() || script.stepCount() > limits.steps || script.bodyBytes() > limits.bodyBytes)
        std::abort();
    return 0;
}
