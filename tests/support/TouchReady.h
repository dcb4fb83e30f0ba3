#pragma once
// The one wait before every press a test makes: until the screen takes it.
// A scene switch drops every touch while its fade runs, and a panel still
// closing or a popup still over the target takes the press itself; a press
// made then is lost, and on a busy machine that happens by chance. When the
// screen already takes the press, no frame is stepped, so a test that
// presses mid-animation on purpose keeps its timing.

#include "engine/base/Types.h"
#include "tests/support/AnswerWait.h"

namespace cocos2d {
class Node;
} // namespace cocos2d

namespace qptest {

// No scene switch runs or waits for the next frame, and input is on.
bool sceneTakesTouches();

// Frames of 0.04 s (the clock runs: a fade needs its time), each after 20 ms
// of real time for the other threads, until the scene takes touches and,
// with a target, until a press at `design` would reach it (pressKeptFrom in
// TouchCover.h). Bounded by the ceiling; reaching it fails the test at
// `site`, naming the target, the point and what kept the press.
bool waitUntilTouchable(const cocos2d::Vec2& design, cocos2d::Node* target, const WaitSite& site);

} // namespace qptest
