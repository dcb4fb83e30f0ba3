#pragma once
// What the room needs of the main scene: the plaza's map hidden while the
// room shows and its room menu driven; once the player has left, the plaza
// back on its map, then whatever the player chose before leaving (quit, back
// to login). The main scene hands itself in.

class IRoomHost {
public:
    virtual ~IRoomHost() = default;
    virtual void showPlazaMap() = 0;
    virtual void runPendingAction() = 0;
    virtual void setPlazaShown(bool shown) = 0;
    virtual void setPlazaUiShown(bool shown) = 0;
};
