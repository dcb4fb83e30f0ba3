#include "platform/VoiceKitStandIn.h"

#include <cstdio>

namespace voice_kit {

IVoiceEngine* getVoiceEngine()
{
    return &VoiceKitStandIn::instance();
}

VoiceKitStandIn& VoiceKitStandIn::instance()
{
    static VoiceKitStandIn engine;
    return engine;
}

void VoiceKitStandIn::record(const std::string& call)
{
    _calls.push_back(call);
}

// Times left at zero or below count as no failure. Example: failNext(OpenMic, -7, 2) makes the
// next two OpenMic calls return -7 and erases the entry on the second, so the third behaves
// normally.
bool VoiceKitStandIn::scriptedFailure(Operation operation, int& code)
{
    auto found = _failures.find(operation);
    if (found == _failures.end() || found->second.second <= 0) return false;
    code = found->second.first;
    if (--found->second.second == 0) _failures.erase(found);
    return true;
}

// One-shot: the scripted code is removed on first use, so only the next notification of that kind
// carries it.
int VoiceKitStandIn::codeFor(Notification notification, int usual)
{
    auto found = _codes.find(notification);
    if (found == _codes.end()) return usual;
    const int code = found->second;
    _codes.erase(found);
    return code;
}

void VoiceKitStandIn::setMic(bool open)
{
    // Only a real change is printed, so repeated closes after a quit stay silent.
    if (_micOpen == open) return;
    _micOpen = open;
    // The microphone opens without the player's doing in some rooms: the
    // stand-in says so where a person sees it.
    std::fprintf(stderr, "voice: microphone %s\n", open ? "open" : "closed");
}

int VoiceKitStandIn::SetAppInfo(const char* appId, const char* appKey, const char* openId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _appId = appId ? appId : "";
    _appKey = appKey ? appKey : "";
    _openId = openId ? openId : "";
    record("SetAppInfo " + _openId);
    return 0;
}

int VoiceKitStandIn::Init()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _initialised = true;
    record("Init");
    return 0;
}

int VoiceKitStandIn::SetNotify(IVoiceNotify* notify)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _notify = notify;
    record("SetNotify");
    return 0;
}

int VoiceKitStandIn::SetMode(int mode)
{
    std::lock_guard<std::mutex> lock(_mutex);
    record("SetMode " + std::to_string(mode));
    return 0;
}

int VoiceKitStandIn::Poll()
{
    std::vector<Delivery> due;
    IVoiceNotify* notify = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Swapping empties the queue under the lock, so deliveries queued by handlers during this
        // Poll land in the fresh queue and wait for the next Poll. The notify pointer is read
        // once, so a SetNotify from a handler takes effect from the next batch.
        due.swap(_queue);
        notify = _notify;
    }
    // Outside the lock: a handler may call the engine again.
    for (Delivery& delivery : due) delivery(notify);
    return 0;
}

int VoiceKitStandIn::JoinTeamRoom(const char* roomName, uint32_t timeoutMs)
{
    // Role 0 marks the join as a team room, which JoinNationalRoom records under the team name and
    // accepts without a role check.
    return JoinNationalRoom(roomName, 0, timeoutMs);
}

int VoiceKitStandIn::JoinNationalRoom(const char* roomName, int engineRole, uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string name = roomName ? roomName : "";
    const bool team = engineRole == 0;
    record(std::string(team ? "JoinTeamRoom " : "JoinNationalRoom ") + name +
           (team ? "" : " " + std::to_string(engineRole)) + " " + std::to_string(timeoutMs));
    int code = 0;
    if (scriptedFailure(team ? Operation::JoinTeamRoom : Operation::JoinNationalRoom, code)) return code;
    // The already-in-a-room refusal looks at _room, which is filled only when a successful join is
    // delivered by Poll.
    if (!_initialised || name.empty() || !_room.empty()) return kRefused;
    if (!team && engineRole != kRoleSpeaker && engineRole != kRoleAudience) return kRefused;
    const int result = codeFor(Notification::JoinRoom, kCodeJoined);
    // A member id is used up even when the scripted result is not kCodeJoined; the failed
    // notification then reports member 0.
    const uint32_t member = _nextMemberId++;
    _queue.push_back([this, name, team, engineRole, result, member](IVoiceNotify* notify) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (result == kCodeJoined) {
                _room = name;
                _roomType = team ? 1 : 2;
                // A team room always gives the speaker role.
                _engineRole = team ? kRoleSpeaker : engineRole;
                _memberId = member;
            }
        }
        if (notify) notify->OnJoinRoom(result, name.c_str(), result == kCodeJoined ? member : 0);
    });
    return 0;
}

int VoiceKitStandIn::QuitRoom(const char* roomName, uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string name = roomName ? roomName : "";
    record("QuitRoom " + name + " " + std::to_string(timeoutMs));
    int code = 0;
    if (scriptedFailure(Operation::QuitRoom, code)) return code;
    if (!_initialised) return kRefused;
    const int result = codeFor(Notification::QuitRoom, kCodeQuit);
    _queue.push_back([this, name, result](IVoiceNotify* notify) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // State is cleared only for a successful quit of the current room; a quit of another
            // name still notifies but changes nothing.
            if (result == kCodeQuit && name == _room) {
                _room.clear();
                _roomType = 0;
                _engineRole = 0;
                _memberId = 0;
                setMic(false);
                _speakerOpen = false;
            }
        }
        if (notify) notify->OnQuitRoom(result, name.c_str());
    });
    return 0;
}

int VoiceKitStandIn::ChangeRole(int engineRole)
{
    std::lock_guard<std::mutex> lock(_mutex);
    record("ChangeRole " + std::to_string(engineRole));
    int code = 0;
    if (scriptedFailure(Operation::ChangeRole, code)) return code;
    if (_room.empty() || (engineRole != kRoleSpeaker && engineRole != kRoleAudience)) return kRefused;
    const int result = codeFor(Notification::RoleChanged, kCodeRoleChanged);
    const std::string name = _room;
    const uint32_t member = _memberId;
    _queue.push_back([this, name, member, engineRole, result](IVoiceNotify* notify) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (result == kCodeRoleChanged && name == _room) {
                _engineRole = engineRole;
                // Becoming audience in a national room closes the microphone; in a team room it
                // stays open.
                if (_roomType == 2 && engineRole == kRoleAudience) setMic(false);
            }
        }
        if (notify) notify->OnRoleChanged(result, name.c_str(), member, engineRole);
    });
    return 0;
}

int VoiceKitStandIn::OpenMic()
{
    std::lock_guard<std::mutex> lock(_mutex);
    record("OpenMic");
    int code = 0;
    if (scriptedFailure(Operation::OpenMic, code)) return code;
    // Whether the player may speak is the engine's to decide.
    if (_room.empty() || (_roomType == 2 && _engineRole != kRoleSpeaker)) return kRefused;
    setMic(true);
    return 0;
}

int VoiceKitStandIn::OpenSpeaker()
{
    std::lock_guard<std::mutex> lock(_mutex);
    record("OpenSpeaker");
    int code = 0;
    if (scriptedFailure(Operation::OpenSpeaker, code)) return code;
    if (_room.empty()) return kRefused;
    _speakerOpen = true;
    return 0;
}

void VoiceKitStandIn::failNext(Operation operation, int code, int times)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A new script for the same operation replaces the old one rather than adding to it.
    _failures[operation] = {code, times};
}

void VoiceKitStandIn::setNextCode(Notification notification, int code)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _codes[notification] = code;
}

void VoiceKitStandIn::injectMemberVoice(const std::vector<MemberVoice>& members)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The list is copied into the closure, so the pointer handed to OnMemberVoice stays valid
    // during the call even if the caller's vector is gone.
    _queue.push_back([members](IVoiceNotify* notify) {
        if (notify) notify->OnMemberVoice(members.data(), uint32_t(members.size()));
    });
}

std::vector<std::string> VoiceKitStandIn::calls() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

void VoiceKitStandIn::clearCalls()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
}

void VoiceKitStandIn::reset()
{
    // The notify pointer is cleared too, so notifications are dropped until SetNotify is called
    // again; queued deliveries are discarded undelivered.
    std::lock_guard<std::mutex> lock(_mutex);
    _notify = nullptr;
    _appId.clear();
    _appKey.clear();
    _openId.clear();
    _initialised = false;
    _room.clear();
    _roomType = 0;
    _engineRole = 0;
    _memberId = 0;
    _nextMemberId = 1;
    _micOpen = false;
    _speakerOpen = false;
    _queue.clear();
    _failures.clear();
    _codes.clear();
    _calls.clear();
}

bool VoiceKitStandIn::isMicOpen() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _micOpen;
}

bool VoiceKitStandIn::isSpeakerOpen() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _speakerOpen;
}

std::string VoiceKitStandIn::roomName() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _room;
}

int VoiceKitStandIn::roomType() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _roomType;
}

int VoiceKitStandIn::engineRole() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _engineRole;
}

} // namespace voice_kit
