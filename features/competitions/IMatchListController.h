#pragma once
// What a tournament's venue entry needs of its owner.

#include <cstdint>

class IMatchListController {
public:
    virtual ~IMatchListController() = default;
    virtual void enterMatchRoom(uint32_t matchId, uint8_t type) = 0;
};
