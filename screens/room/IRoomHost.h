#pragma once
// What the room needs of the main scene once the player has left it: the
// plaza back on its map, then whatever the player chose before leaving
// (quit, back to login). The main scene hands itself in.

class IRoomHost {
public:
    virtual ~IRoomHost() = default;
    virtual void showPlazaMap() = 0;
    virtual void runPendingAction() = 0;
};
