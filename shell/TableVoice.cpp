#include "shell/TableVoice.h"

#include "platform/VoiceEngine.h"
#include "screens/plaza/PlazaLayer.h"
#include "shell/GameLayer.h"

bool PlazaTableVoice::joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    if (!plaza || !VoiceEngine::instance().isInitialised()) return false;
    const VoiceChatState state = plaza->getVoiceState();
    if (state.state != VoiceChatState::kJoined) return false;
    serverId = state.serverId;
    tableId = state.tableId;
    return true;
}

void PlazaTableVoice::quitVoiceRoom(uint32_t timeoutMs)
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    if (plaza) VoiceEngine::instance().QuitRoom(plaza->getVoiceState().roomName, timeoutMs);
}
