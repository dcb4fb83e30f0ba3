#pragma once
// Fails the running test on every picture the program asks for by name that
// no loaded sheet holds (the engine's "sprite frame not found"), while the
// check lives. A screen drawn with the shipped art must find all its frames.

#include <string>
#include <vector>

namespace qptest {

class MissingFrameCheck {
public:
    MissingFrameCheck();
    // Fails the test with the names still not reported.
    ~MissingFrameCheck();
    MissingFrameCheck(const MissingFrameCheck&) = delete;
    MissingFrameCheck& operator=(const MissingFrameCheck&) = delete;

    // The names asked for so far, each once, in order; forgets them.
    std::vector<std::string> take();
    // Fails the test when any name was asked for; forgets them.
    void expectNone();

private:
    std::vector<std::string> _names;
};

} // namespace qptest
