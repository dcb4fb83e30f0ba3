#include "engine/base/Log.h"

#include "engine/base/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace cocos2d {

void log(const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string line = StringUtils::vformat(format, args);
    va_end(args);
    line += '\n';
    // Network threads log too: keep each line whole.
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace cocos2d
