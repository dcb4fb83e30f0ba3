#pragma once
// What a collective game row reports to its owner.

#include <cstdint>

class IInstituteGameListController {
public:
    virtual ~IInstituteGameListController() = default;
    // A row's play button: tag is the own sect, side 0 for "Play0", 1 for "Play1".
    virtual void onPlay(uint32_t tag, int side) = 0;
    // A row button named "ShowBet".
    virtual void onShowBet(uint32_t tag) = 0;
};
