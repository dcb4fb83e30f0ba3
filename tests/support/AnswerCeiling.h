#pragma once
// The one bound of every wait for another thread's or process's answer: it
// only ends a test that would otherwise hang, never one that is merely slow.
// A CI machine has two cores and runs several test programs at once. Apart
// from the waits (AnswerWait.h) so that the loopback server's program, which
// has no test framework, shares it.

#include <chrono>

namespace qptest {

inline constexpr std::chrono::seconds kAnswerCeiling{60};

} // namespace qptest
