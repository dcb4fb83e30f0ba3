#pragma once
// The voice engine's interface as the game uses it: the engine's operations
// and the notification interface through which it reports back. The engine
// delivers notifications only from inside Poll, on the thread that polls.
// voice_kit::getVoiceEngine gives the process's engine; on Linux that is our
// own stand-in (VoiceKitStandIn), which a vendor engine can replace behind
// the same interface.

#include <cstdint>

namespace voice_kit {

// The engine's roles in a national room.
enum EngineRole : int {
    kRoleSpeaker = 1,
    kRoleAudience = 2,
};

// Notification codes the game relies on.
enum NotifyCode : int {
    kCodeJoined = 1,
    kCodeQuit = 6,
    kCodeRoleChanged = 24,
};

// One entry of OnMemberVoice: a member and whether he is speaking.
struct MemberVoice {
    uint32_t memberId;
    uint32_t status;
};

class IVoiceNotify {
public:
    virtual ~IVoiceNotify() = default;
    virtual void OnJoinRoom(int code, const char* roomName, uint32_t memberId) = 0;
    virtual void OnStatusUpdate(int event, const char* info) = 0;
    virtual void OnQuitRoom(int code, const char* roomName) = 0;
    // count entries; nothing past count may be read.
    virtual void OnMemberVoice(const MemberVoice* members, uint32_t count) = 0;
    // Recorded messages and speech to text, which the game does not use.
    virtual void OnUploadFile(int code, const char* filePath, const char* fileId) = 0;
    virtual void OnDownloadFile(int code, const char* filePath, const char* fileId) = 0;
    virtual void OnPlayRecordedFile(int code, const char* filePath) = 0;
    virtual void OnApplyMessageKey(int code) = 0;
    virtual void OnSpeechToText(int code, const char* fileId, const char* result) = 0;
    virtual void OnRecording(const char* data, uint32_t length, uint32_t endIndex, bool isEnd) = 0;
    virtual void OnStreamSpeechToText(int code, int error, const char* result) = 0;
    virtual void OnRoleChanged(int code, const char* roomName, uint32_t memberId, int role) = 0;
};

class IVoiceEngine {
public:
    virtual ~IVoiceEngine() = default;
    // The application id and key identify the game, the open id the player.
    virtual int SetAppInfo(const char* appId, const char* appKey, const char* openId) = 0;
    virtual int Init() = 0;
    virtual int SetNotify(IVoiceNotify* notify) = 0;
    virtual int SetMode(int mode) = 0;
    // Delivers the notifications due, in the order of the calls that caused them.
    virtual int Poll() = 0;
    // The join, open and quit operations answer 0 when accepted.
    virtual int JoinTeamRoom(const char* roomName, uint32_t timeoutMs) = 0;
    virtual int JoinNationalRoom(const char* roomName, int engineRole, uint32_t timeoutMs) = 0;
    virtual int QuitRoom(const char* roomName, uint32_t timeoutMs) = 0;
    virtual int ChangeRole(int engineRole) = 0;
    virtual int OpenMic() = 0;
    virtual int OpenSpeaker() = 0;
};

// The process's engine.
IVoiceEngine* getVoiceEngine();

} // namespace voice_kit
