// One computer opponent as the tool drives it: a game record it judges and
// a search for the side to move.
#pragma once

#include <cstdint>

class EnginePlayer {
public:
    enum class Verdict { kNone, kFive, kForbidden };

    struct Thought {
        int x = -1;
        int y = -1;
        int64_t ms = 0;
        bool hasDepth = false;
        int depth = 0; // renju: depth of the last iteration
        int64_t nodes = 0; // engine moves of the whole search
    };

    virtual ~EnginePlayer() = default;
    virtual void reset() = 0;
    // Plays the side to move at an empty point and judges that stone.
    virtual Verdict play(int x, int y) = 0;
    // False when the engine has no move.
    virtual bool think(Thought& thought) = 0;
};
