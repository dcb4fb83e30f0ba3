#pragma once
// The end of the program. The program's state implements it; the login
// screens and the room are handed it.

class IProgramExit {
public:
    virtual ~IProgramExit() = default;
    // Never returns.
    virtual void exitProgram() = 0;
};
