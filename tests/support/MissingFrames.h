#pragma once
// Fails the running test on every picture the program asks for by name that
// no loaded sheet holds (the engine's "sprite frame not found"), while the
// check lives. A screen drawn with the shipped art must find all its frames:
// the harness keeps one such check for the sheets' part of every test.

#include <string>
#include <vector>

namespace qptest {

class MissingFrameCheck {
public:
    // With `onlyWithSheets` only the names asked for while some sheet of the
    // shipped art is loaded count: tests on painted pictures alone are left out.
    explicit MissingFrameCheck(bool onlyWithSheets = false);
    // Fails the test with the names still not reported.
    ~MissingFrameCheck();
    MissingFrameCheck(const MissingFrameCheck&) = delete;
    MissingFrameCheck& operator=(const MissingFrameCheck&) = delete;

    // The names asked for so far, each once, in order; forgets them.
    std::vector<std::string> take();
    // Fails the test when any name was asked for; forgets them.
    void expectNone();

private:
    friend struct MissingFrameWatchers;
    void heard(const std::string& name);

    std::vector<std::string> _names;
    bool _onlyWithSheets;
};

} // namespace qptest
