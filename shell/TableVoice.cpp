/*
 * Answers a table window's voice-chat queries from the plaza layer that the game layer holds, and
 * keeps the table's voice requests as text lines. Each query fetches the plaza again through _game
 * and treats a missing plaza as not joined, table kNoVoiceTable or role 0. The join, switch, role,
 * quit and listener requests only format a line and append it to _requests, a log of the newest 64
 * entries; none of them calls the voice engine. showItemDetails passes an item id to the plaza's
 * item panel when both exist.
 */
#include "shell/TableVoice.h"

#include "features/store/ItemInfoPanel.h"
#include "platform/VoiceEngine.h"
#include "screens/plaza/PlazaLayer.h"
#include "shell/GameLayer.h"

namespace {

// Cap on the request log: once it holds this many lines, record drops the oldest before appending.
constexpr size_t kMaxVoiceRequests = 64;

// Builds a label followed by space-separated decimal values, e.g. "role" with {2, 5} gives "role 2
// 5"; 16-bit ids widen to uint32_t in the list.
std::string voiceRequestLine(const char* what, std::initializer_list<uint32_t> values)
{
    std::string line = what;
    for (uint32_t value : values) line += " " + std::to_string(value);
    return line;
}

} // namespace

bool PlazaTableVoice::joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    // The room counts as joined only when the engine is initialised as well; on false the
    // out-parameters are left as they were.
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
    // Quits the room named in the plaza's current voice state; with no plaza nothing happens.
    if (plaza) VoiceEngine::instance().QuitRoom(plaza->getVoiceState().roomName, timeoutMs);
}

uint16_t PlazaTableVoice::voiceRoomTable() const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    return plaza ? plaza->getVoiceState().tableId : kNoVoiceTable;
}

bool PlazaTableVoice::isInVoiceRoom(uint16_t serverId, uint16_t tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    if (!plaza) return false;
    const VoiceChatState state = plaza->getVoiceState();
    return state.state == VoiceChatState::kJoined && state.serverId == serverId && state.tableId == tableId;
}

uint32_t PlazaTableVoice::voiceRole(uint16_t serverId, uint16_t tableId) const
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    // Any table other than the joined one, or no plaza, gives role 0.
    return plaza && isInVoiceRoom(serverId, tableId) ? plaza->getVoiceState().role : 0;
}

void PlazaTableVoice::record(std::string request)
{
    // Erasing the front shifts every remaining line, so each record past the cap costs up to 63
    // moves.
    if (_requests.size() >= kMaxVoiceRequests) _requests.erase(_requests.begin());
    _requests.push_back(std::move(request));
}

void PlazaTableVoice::joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat)
{
    record(voiceRequestLine("join team", {serverId, tableId, role, seat}));
}

void PlazaTableVoice::joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat)
{
    record(voiceRequestLine("join national", {serverId, tableId, role, seat}));
}

void PlazaTableVoice::switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t seat)
{
    record(voiceRequestLine("switch team", {tableId, role, seat}));
}

void PlazaTableVoice::switchToNationalVoiceRoom(uint16_t tableId, uint16_t seat)
{
    record(voiceRequestLine("switch national", {tableId, seat}));
}

void PlazaTableVoice::changeVoiceRole(uint32_t role, uint16_t seat)
{
    record(voiceRequestLine("role", {role, seat}));
}

void PlazaTableVoice::leaveVoiceRoom()
{
    record("quit");
}

void PlazaTableVoice::becomeVoiceListener()
{
    record("listener");
}

void PlazaTableVoice::showItemDetails(uint32_t itemId)
{
    const PlazaLayer* plaza = _game.getPlazaLayer();
    if (ItemInfoPanel* panel = plaza ? plaza->getItemInfoPanel() : nullptr) panel->showItem(itemId);
}
