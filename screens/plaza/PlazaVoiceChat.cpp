/*
 * Drives the voice engine for table voice rooms and keeps the shared VoiceChatState in step with
 * it. Join, role-change and quit calls go to the engine and leave the state joining or pending.
 * The engine's answers come back through the RealTimeVoiceNotify handler into the onVoice methods.
 * These settle the state, open audio, tell the shown game room and show a toast. A room switch is
 * a quit with the new room stored as pending, then joined once the quit is confirmed.
 */
#include "screens/plaza/PlazaVoiceChat.h"

#include "common/IGameRoom.h"
#include "platform/VoiceEngine.h"

#include <chrono>

namespace {

const char16_t* const kVoiceOtherRoom = u"您已经加入了其他语音组，请先退出。";
const char16_t* const kVoiceBusy = u"处理中，请稍后。";
const char16_t* const kVoiceJoined = u"加入语音组成功";
const char16_t* const kVoiceJoinFailed = u"加入语音组失败。";
const char16_t* const kVoiceLeft = u"您已退出语音组。";
const char16_t* const kVoiceQuitFailed = u"退出语音组失败。";
const char16_t* const kVoiceNowGuest = u"语音聊天角色已转换，您现在是嘉宾。";
const char16_t* const kVoiceNowListener = u"语音聊天角色已转换，您现在是听众。";

std::u16string voiceRoleSuffix(uint32_t role)
{
    switch (role) {
    case PlazaVoiceChat::kAnchor: return u"，您是主播。";
    case PlazaVoiceChat::kGuest: return u"，您是嘉宾。";
    case PlazaVoiceChat::kListener: return u"，您是听众。";
    default: return u"";
    }
}

} // namespace

// ---- set-up ----

PlazaVoiceChat::PlazaVoiceChat(voice_kit::IVoiceEngine& engine, VoiceChatState& state) : _engine(engine), _state(state)
{
    // The default hooks read and set a flag on the VoiceEngine singleton, so a new PlazaVoiceChat
    // finds an engine that was already set up.
    isSetUp = [] { return VoiceEngine::instance().isInitialised(); };
    markSetUp = [] { VoiceEngine::instance().setInitialised(true); };
}

PlazaVoiceChat::~PlazaVoiceChat()
{
    // The engine outlives the plaza: it must not call a handler that is gone.
    if (_notify) _engine.SetNotify(nullptr);
}

bool PlazaVoiceChat::setUp() const
{
    // Without an isSetUp hook, the engine counts as not set up, and every call guarded by setUp
    // does nothing.
    return isSetUp && isSetUp();
}

std::string PlazaVoiceChat::openId(const std::string& prefix) const
{
    int64_t now = 0;
    if (clock)
        now = clock();
    else
        now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // For example, prefix "qv_" at 12345 seconds gives "qv_12345". The clock hook replaces the
    // system clock.
    return prefix + std::to_string(now);
}

void PlazaVoiceChat::takeNotifications()
{
    // The handler is installed only once. Later calls, such as from onEnter, keep the existing
    // one.
    if (_notify) return;
    _notify = std::make_unique<RealTimeVoiceNotify>(*this);
    _engine.SetNotify(_notify.get());
    _engine.SetMode(0);
}

void PlazaVoiceChat::initVoiceEngine()
{
    // Once markSetUp has run, this early return skips the app info, Init and the state reset.
    if (setUp()) return;
    std::string id, key;
    if (appInfo) appInfo(id, key);
    _engine.SetAppInfo(id.c_str(), key.c_str(), openId("qv_").c_str());
    _engine.Init();
    if (markSetUp) markSetUp();
    _state.reset();
    takeNotifications();
}

void PlazaVoiceChat::onEnter()
{
    // Each entry resets the state. Notifications are taken only if this object holds no handler
    // yet.
    if (!setUp()) return;
    _state.reset();
    takeNotifications();
}

void PlazaVoiceChat::onTimer()
{
    if (!setUp()) return;
    _engine.Poll();
    // While joined with a role numerically above kListener, OpenMic is retried on each tick until
    // it succeeds.
    if (_state.state == VoiceChatState::kJoined && !_state.micOpen && _state.role > kListener) openVoiceMic();
}

void PlazaVoiceChat::say(const std::u16string& text)
{
    if (toast) toast(text);
}

IGameRoom* PlazaVoiceChat::shownRoom() const
{
    IGameRoom* game = room ? room() : nullptr;
    // A room that exists but is not shown counts as none, so the notifications then skip it.
    return game && game->isRoomShown() ? game : nullptr;
}

// ---- joining, switching, leaving ----

void PlazaVoiceChat::join(RoomType type, uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair)
{
    // The engine is set up before the state is read, because initVoiceEngine may reset that state.
    initVoiceEngine();
    if (_state.state == VoiceChatState::kJoined) {
        say(kVoiceOtherRoom);
        return;
    }
    if (_state.state == kJoining) {
        say(kVoiceBusy);
        return;
    }
    _state.serverId = serverId;
    _state.tableId = tableId;
    _state.chair = chair;
    // For example, server 12 and table 7 give the room name "12_7".
    _state.roomName = std::to_string(serverId) + "_" + std::to_string(tableId);
    _state.role = role;
    std::string id, key;
    if (appInfo) appInfo(id, key);
    // Each join gets a fresh open id: the user id, an underscore, then the seconds. The user id is
    // 0 when no userId hook is set.
    _engine.SetAppInfo(id.c_str(), key.c_str(), openId(std::to_string(userId ? userId() : 0) + "_").c_str());
    int result = 0;
    if (type == kTeamRoom) {
        result = _engine.JoinTeamRoom(_state.roomName.c_str(), kTimeoutMs);
    } else {
        // A team room joins without a role. A national room joins anchors and guests as speakers
        // and every other role as audience.
        const int engineRole = role == kAnchor || role == kGuest ? voice_kit::kRoleSpeaker : voice_kit::kRoleAudience;
        result = _engine.JoinNationalRoom(_state.roomName.c_str(), engineRole, kTimeoutMs);
    }
    if (result != 0) {
        // Refused by the engine: out of any room, without a word.
        _state.serverId = _state.tableId = _state.chair = VoiceChatState::kNone;
        _state.memberId = 255;
        _state.roomName.clear();
        return;
    }
    // Only an accepted join moves to joining. onVoiceJoinRoom then settles it.
    _state.state = kJoining;
    _state.roomType = type;
}

void PlazaVoiceChat::joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair)
{
    join(kTeamRoom, serverId, tableId, role, chair);
}

void PlazaVoiceChat::joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair)
{
    join(kNationalRoom, serverId, tableId, role, chair);
}

void PlazaVoiceChat::changeVoiceRole(uint32_t role, uint16_t chair)
{
    initVoiceEngine();
    _state.chair = chair;
    _state.pendingRole = role;
    // Chair kNone asks for audience and any other chair asks for speaker. The requested role
    // becomes the current role only in onVoiceRoleChanged.
    _engine.ChangeRole(chair == VoiceChatState::kNone ? voice_kit::kRoleAudience : voice_kit::kRoleSpeaker);
}

void PlazaVoiceChat::quitVoiceRoom()
{
    if (setUp()) _engine.QuitRoom(_state.roomName.c_str(), kTimeoutMs);
}

void PlazaVoiceChat::switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t chair)
{
    // The new table, role and type wait as pending and the server is kept. onVoiceQuitRoom joins
    // the new room once the quit is confirmed.
    _state.pendingTableId = tableId;
    _state.pendingRole = role;
    _state.pendingRoomType = kTeamRoom;
    _state.chair = chair;
    quitVoiceRoom();
}

void PlazaVoiceChat::switchToNationalVoiceRoom(uint16_t tableId, uint16_t chair)
{
    _state.pendingTableId = tableId;
    _state.pendingRole = kGuest;
    _state.pendingRoomType = kNationalRoom;
    _state.chair = chair;
    quitVoiceRoom();
}

void PlazaVoiceChat::openVoiceMic()
{
    if (setUp() && _engine.OpenMic() == 0) _state.micOpen = true;
}

void PlazaVoiceChat::openVoiceSpeaker()
{
    if (setUp() && _engine.OpenSpeaker() == 0) _state.speakerOpen = true;
}

void PlazaVoiceChat::openAudio()
{
    // A team room opens the microphone for every role, listeners included.
    if (_state.roomType != kTeamRoom && _state.role != kAnchor && _state.role != kGuest) {
        openVoiceSpeaker();
        return;
    }
    openVoiceMic();
    openVoiceSpeaker();
}

bool PlazaVoiceChat::isInVoiceRoom(uint16_t serverId, uint16_t tableId) const
{
    // The join must be confirmed, since joining does not count. Both ids must be set and must
    // match.
    return setUp() && _state.state == VoiceChatState::kJoined && _state.serverId != VoiceChatState::kNone &&
        _state.tableId != VoiceChatState::kNone && _state.serverId == serverId && _state.tableId == tableId;
}

uint32_t PlazaVoiceChat::getVoiceRole(uint16_t serverId, uint16_t tableId) const
{
    return isInVoiceRoom(serverId, tableId) ? _state.role : 0;
}

// ---- notifications ----

void PlazaVoiceChat::onVoiceJoinRoom(int code, const std::string& roomName, uint32_t memberId)
{
    if (code != voice_kit::kCodeJoined) {
        // A failed join goes back to state 0, so another join can be tried. The stored ids stay.
        _state.state = 0;
        say(kVoiceJoinFailed);
        return;
    }
    _state.state = VoiceChatState::kJoined;
    // The room name and member id come from the engine's answer and replace the ones built in
    // join.
    _state.roomName = roomName;
    _state.memberId = memberId;
    openAudio();
    // The role and member id are cut to 8 bits for the game room.
    if (IGameRoom* game = shownRoom())
        game->notifyVoiceJoined(_state.tableId, uint8_t(_state.role), uint8_t(_state.memberId), _state.chair);
    // For example, an anchor gets kVoiceJoined followed by the anchor suffix. An unknown role gets
    // no suffix.
    say(kVoiceJoined + voiceRoleSuffix(_state.role));
}

void PlazaVoiceChat::onVoiceQuitRoom(int code, const std::string&)
{
    if (code != voice_kit::kCodeQuit) {
        // A failed quit changes nothing and keeps any pending switch.
        say(kVoiceQuitFailed);
        return;
    }
    // The room hears of the quit with the old table, role and member, before a pending switch
    // overwrites them.
    if (IGameRoom* game = shownRoom())
        game->notifyVoiceQuit(_state.tableId, uint8_t(_state.role), uint8_t(_state.memberId), _state.chair);
    if (_state.pendingTableId != VoiceChatState::kNone) {
        const uint16_t table = _state.pendingTableId;
        const uint32_t role = _state.pendingRole;
        const uint32_t type = _state.pendingRoomType;
        _state.pendingTableId = VoiceChatState::kNone;
        _state.pendingRole = 0;
        _state.pendingRoomType = 0;
        // State 0 lets the rejoin pass join's joined and joining checks. The server and chair
        // carry over.
        _state.state = 0;
        if (type == kTeamRoom) {
            joinTeamVoiceRoom(_state.serverId, table, role, _state.chair);
            return;
        }
        if (type == kNationalRoom) {
            joinNationalVoiceRoom(_state.serverId, table, role, _state.chair);
            return;
        }
    }
    // With no pending switch, or a pending type that is neither room type, everything is cleared
    // here.
    _state.reset();
    say(kVoiceLeft);
}

void PlazaVoiceChat::onVoiceMemberVoice(const voice_kit::MemberVoice* members, uint32_t count)
{
    IGameRoom* game = shownRoom();
    // Nothing is passed on when no room is shown or the list is null or empty.
    if (!game || !members || count == 0) return;
    game->showVoiceMembers(_state.tableId, reinterpret_cast<const uint32_t*>(members), count);
}

void PlazaVoiceChat::onVoiceRoleChanged(int code, const std::string&, uint32_t memberId, int role)
{
    // A failed change is dropped silently, and the pending role stays.
    if (code != voice_kit::kCodeRoleChanged) return;
    _state.role = _state.pendingRole;
    _state.pendingRole = 0;
    openAudio();
    // The toast follows the engine's reported role, not the stored one.
    if (role == voice_kit::kRoleSpeaker) say(kVoiceNowGuest);
    if (role == voice_kit::kRoleAudience) say(kVoiceNowListener);
    if (IGameRoom* game = shownRoom())
        game->notifyVoiceRoleChanged(_state.tableId, uint8_t(_state.role), uint8_t(memberId), _state.chair);
}
