#pragma once
// Diagnostic lines on stderr. CCLOG disappears from release builds (its
// arguments are still type-checked); cocos2d::log always writes.

namespace cocos2d {

void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

} // namespace cocos2d

#if defined(NDEBUG)
#define CCLOG(format, ...)                                                                                             \
    do {                                                                                                               \
        if (false) ::cocos2d::log(format, ##__VA_ARGS__);                                                              \
    } while (0)
#else
#define CCLOG(format, ...) ::cocos2d::log(format, ##__VA_ARGS__)
#endif
