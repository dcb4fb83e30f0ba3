#pragma once
// What a table window reads of voice chat: the plaza's voice room, the
// voice engine's quit when it leaves, and the voice-seat operations, which
// the plaza's one voice chat carries out.

#include "screens/table/ITableVoice.h"

class GameLayer;

class PlazaTableVoice : public ITableVoice {
public:
    explicit PlazaTableVoice(const GameLayer& game) : _game(game) {}

    bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const override;
    void quitVoiceRoom(uint32_t timeoutMs) override;

    uint16_t voiceRoomTable() const override;
    bool isInVoiceRoom(uint16_t serverId, uint16_t tableId) const override;
    bool isJoiningVoiceRoom() const override;
    uint32_t voiceRole(uint16_t serverId, uint16_t tableId) const override;
    void joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat) override;
    void joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat) override;
    void switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t seat) override;
    void switchToNationalVoiceRoom(uint16_t tableId, uint16_t seat) override;
    void changeVoiceRole(uint32_t role, uint16_t seat) override;
    void leaveVoiceRoom() override;
    void becomeVoiceListener() override;

private:
    const GameLayer& _game;
};
