#pragma once
// What a table window needs of the main scene beyond the room: the plaza's
// card collection, which keeps the cards the player wins at the table. The
// main scene hands itself to every window it makes.

#include <cstdint>

class ITableHost {
public:
    virtual ~ITableHost() = default;
    // One more of that card (its sub id) in the collection, whether or not
    // the item catalogue knows it.
    virtual void addCollectionCard(uint32_t cardId) = 0;
};
