#pragma once
// Whatever the player chose before leaving the room (quit, back to login),
// run once he has left. The program's state keeps the choice and hands this
// role to the room.

class IPendingAction {
public:
    virtual ~IPendingAction() = default;
    virtual void runPendingAction() = 0;
};
