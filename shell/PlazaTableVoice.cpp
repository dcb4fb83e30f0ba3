/*
 * Adapts the table's voice interface to the plaza. Each method fetches the plaza layer from the
 * GameLayer anew, so without a plaza every read answers "not in a room" (false, kNoVoiceTable or
 * role 0) and every action does nothing. Reads copy the plaza's VoiceChatState; actions are
 * forwarded to the plaza's voice chat, except quitVoiceRoom, which goes straight to the voice
 * engine with the plaza's room name.
 */
#include "shell/PlazaTableVoice.h"

#include "platform/VoiceEngine.h"
#include "screens/plaza/PlazaLayer.h"
#include "shell/GameLayer.h"

bool PlazaTableVoice::joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    // Unlike isInVoiceRoom, this also requires the voice engine to be initialised.
    if (!plaza || !VoiceEngine::instance().isInitialised()) return false;
    const VoiceChatState state = plaza->getVoiceState();
    if (state.state != VoiceChatState::kJoined) return false;
    // The out parameters are written only on success; on false they keep the caller's values.
    serverId = state.serverId;
    tableId = state.tableId;
    return true;
}

void PlazaTableVoice::quitVoiceRoom(uint32_t timeoutMs)
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    // This quits through the engine with a timeout; leaveVoiceRoom, by contrast, asks the plaza to
    // quit.
    if (plaza) VoiceEngine::instance().QuitRoom(plaza->getVoiceState().roomName, timeoutMs);
}

uint16_t PlazaTableVoice::voiceRoomTable() const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    // The stored table is returned without checking that the room is joined.
    return plaza ? plaza->getVoiceState().tableId : kNoVoiceTable;
}

bool PlazaTableVoice::isInVoiceRoom(uint16_t serverId, uint16_t tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    if (!plaza) return false;
    const VoiceChatState state = plaza->getVoiceState();
    // All three must match: joined at server 3, table 7 and asked about 3/8 gives false.
    return state.state == VoiceChatState::kJoined && state.serverId == serverId && state.tableId == tableId;
}

bool PlazaTableVoice::isJoiningVoiceRoom() const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    return plaza && plaza->getVoiceState().state == PlazaVoiceChat::kJoining;
}

uint32_t PlazaTableVoice::voiceRole(uint16_t serverId, uint16_t tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    // Role 0 is returned whenever the player is not in that exact room.
    return plaza && isInVoiceRoom(serverId, tableId) ? plaza->getVoiceState().role : 0;
}

void PlazaTableVoice::joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat)
{
    if (PlazaLayer* plaza = _game.getPlazaLayer()) plaza->joinTeamVoiceRoom(serverId, tableId, role, seat);
}

void PlazaTableVoice::joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat)
{
    if (PlazaLayer* plaza = _game.getPlazaLayer()) plaza->joinNationalVoiceRoom(serverId, tableId, role, seat);
}

void PlazaTableVoice::switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t seat)
{
    if (PlazaLayer* plaza = _game.getPlazaLayer()) plaza->switchToTeamVoiceRoom(tableId, role, seat);
}

void PlazaTableVoice::switchToNationalVoiceRoom(uint16_t tableId, uint16_t seat)
{
    if (PlazaLayer* plaza = _game.getPlazaLayer()) plaza->switchToNationalVoiceRoom(tableId, seat);
}

void PlazaTableVoice::changeVoiceRole(uint32_t role, uint16_t seat)
{
    if (PlazaLayer* plaza = _game.getPlazaLayer()) plaza->changeVoiceRole(role, seat);
}

void PlazaTableVoice::leaveVoiceRoom()
{
    if (PlazaLayer* plaza = _game.getPlazaLayer()) plaza->quitVoiceRoom();
}

// A lecture's dismissed guest stays in the room as a listener without a seat.
void PlazaTableVoice::becomeVoiceListener()
{
    if (PlazaLayer* plaza = _game.getPlazaLayer())
        plaza->changeVoiceRole(PlazaVoiceChat::kListener, VoiceChatState::kNone);
}
