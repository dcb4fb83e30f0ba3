/*
 * Shorthand for binding member functions with std::bind, degree and radian conversion factors, a
 * repeat-count sentinel for the scheduler, and macros that open, close or import the cocos2d
 * namespace.
 */
#pragma once
// Small helpers shared by the scene graph: member callbacks and angle units.

#include <functional>

#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
// CC_CALLBACK_N binds the first N call arguments to _1 through _N; any extra macro arguments are
// bound after them as fixed values.
#define CC_CALLBACK_1(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define CC_CALLBACK_3(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3,          \
              ##__VA_ARGS__)

// The argument is parenthesised so an expression such as a+b converts as a whole; 180 gives about
// 3.14159.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__)*0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__)*57.29577951f)

// Repeat count meaning "until unscheduled".
#define CC_REPEAT_FOREVER (0xffffffffu - 1)

#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d
