#pragma once
// What a table window reads of voice chat when it leaves: the plaza's voice
// room and the voice engine's quit.

#include "screens/table/ITableVoice.h"

class GameLayer;

class PlazaTableVoice : public ITableVoice {
public:
    explicit PlazaTableVoice(const GameLayer& game) : _game(game) {}

    bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const override;
    void quitVoiceRoom(uint32_t timeoutMs) override;

private:
    const GameLayer& _game;
};
