#pragma once
// Our own voice engine: no audio device and no network, but rooms, members,
// roles, the microphone and the speaker behave as a voice service would for
// one player. A join is accepted and followed by OnJoinRoom code 1 with a
// member id, a quit by OnQuitRoom code 6, a role change by OnRoleChanged
// code 24; the audience of a national room cannot open the microphone.
// Notifications wait until the next Poll and come on the polling thread in
// the order of their calls.
//
// Tests script it: the next calls of an operation fail with a chosen code,
// the next notification of a kind carries another code, member lists are
// injected, and every call is recorded. The application id and key are
// kept, never written anywhere.

#include "platform/VoiceKit.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace voice_kit {

class VoiceKitStandIn : public IVoiceEngine {
public:
    enum class Operation { JoinTeamRoom, JoinNationalRoom, QuitRoom, ChangeRole, OpenMic, OpenSpeaker };
    enum class Notification { JoinRoom, QuitRoom, RoleChanged };
    static constexpr int kRefused = -1; // the stand-in's own refusals

    static VoiceKitStandIn& instance();

    int SetAppInfo(const char* appId, const char* appKey, const char* openId) override;
    int Init() override;
    int SetNotify(IVoiceNotify* notify) override;
    int SetMode(int mode) override;
    int Poll() override;
    int JoinTeamRoom(const char* roomName, uint32_t timeoutMs) override;
    int JoinNationalRoom(const char* roomName, int engineRole, uint32_t timeoutMs) override;
    int QuitRoom(const char* roomName, uint32_t timeoutMs) override;
    int ChangeRole(int engineRole) override;
    int OpenMic() override;
    int OpenSpeaker() override;

    // ---- scripting ----
    // The next `times` calls of the operation answer `code` and do nothing.
    void failNext(Operation operation, int code, int times = 1);
    // The next notification of that kind carries `code`.
    void setNextCode(Notification notification, int code);
    // An OnMemberVoice with these entries at the next Poll.
    void injectMemberVoice(const std::vector<MemberVoice>& members);
    // Every call, "Name arg arg", in order (SetAppInfo shows only its open id).
    std::vector<std::string> calls() const;
    void clearCalls();
    // Back to a new engine: no room, nothing scripted or queued, no calls.
    void reset();

    // ---- what it reports ----
    bool isMicOpen() const;
    bool isSpeakerOpen() const;
    std::string roomName() const;
    int roomType() const; // 0 none, 1 team, 2 national
    int engineRole() const;
    const std::string& appId() const { return _appId; }
    const std::string& appKey() const { return _appKey; }

private:
    using Delivery = std::function<void(IVoiceNotify*)>;
    bool scriptedFailure(Operation operation, int& code);
    int codeFor(Notification notification, int usual);
    void record(const std::string& call);
    void setMic(bool open);

    mutable std::mutex _mutex;
    IVoiceNotify* _notify = nullptr;
    std::string _appId, _appKey, _openId;
    bool _initialised = false;
    std::string _room;
    int _roomType = 0;
    int _engineRole = 0;
    uint32_t _memberId = 0;
    uint32_t _nextMemberId = 1;
    bool _micOpen = false;
    bool _speakerOpen = false;
    std::vector<Delivery> _queue;
    std::map<Operation, std::pair<int, int>> _failures; // code, times left
    std::map<Notification, int> _codes;
    std::vector<std::string> _calls;
};

} // namespace voice_kit
