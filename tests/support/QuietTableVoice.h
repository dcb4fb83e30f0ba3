#pragma once
// The plaza's voice chat as a table window sees it when the plaza has none:
// in no voice room, asking for nothing. Doubles override what they watch.

#include "screens/table/ITableVoice.h"

namespace qptest {

class QuietTableVoice : public ITableVoice {
public:
    bool joinedVoiceRoom(uint16_t&, uint16_t&) const override { return false; }
    void quitVoiceRoom(uint32_t) override {}
    uint16_t voiceRoomTable() const override { return kNoVoiceTable; }
    bool isInVoiceRoom(uint16_t, uint16_t) const override { return false; }
    uint32_t voiceRole(uint16_t, uint16_t) const override { return 0; }
    void joinTeamVoiceRoom(uint16_t, uint16_t, uint32_t, uint16_t) override {}
    void joinNationalVoiceRoom(uint16_t, uint16_t, uint32_t, uint16_t) override {}
    void switchToTeamVoiceRoom(uint16_t, uint32_t, uint16_t) override {}
    void switchToNationalVoiceRoom(uint16_t, uint16_t) override {}
    void changeVoiceRole(uint32_t, uint16_t) override {}
    void leaveVoiceRoom() override {}
    void becomeVoiceListener() override {}
    bool isJoiningVoiceRoom() const override { return false; }
};

} // namespace qptest
