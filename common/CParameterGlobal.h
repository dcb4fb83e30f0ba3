#pragma once
// The player's option flags. Only the two sound flags, the two logon words
// and the logon flag change after construction.

#include <cstdint>

class CParameterGlobal {
public:
    CParameterGlobal();
    virtual ~CParameterGlobal();

    // The one instance, set by the shell at start-up.
    static CParameterGlobal* instance;

    uint8_t invitationFilter = 0; // 1 refuse all, 2 friends only
    uint8_t chatFilter = 0; // compared with 2 by the room
    uint8_t quickSeatMode = 3; // compared with 3 by the room
    uint16_t logonValue1 = 0; // words of the logon-finished message
    uint16_t logonValue2 = 0;
    uint8_t blacklistWarning = 1; // warn when a blacklisted player sits at the table
    uint8_t userEntryNotices = 0; // announce users entering the room
    uint8_t friendNotices = 1; // announce friends entering the room
    uint8_t soundEffectsOn = 1;
    uint8_t musicOn = 1;
    uint8_t quickSeatSitDown = 1;
    uint32_t chatValue1 = 0; // copied into every outgoing chat message
    uint32_t chatValue2 = 0;
    uint8_t logonFlag = 0;
};
