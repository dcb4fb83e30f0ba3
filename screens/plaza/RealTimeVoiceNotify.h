#pragma once
// The voice engine's notifications, handed to the plaza's voice chat.

#include "platform/VoiceKit.h"

#include <cstdint>

class PlazaVoiceChat;

class RealTimeVoiceNotify : public voice_kit::IVoiceNotify {
public:
    explicit RealTimeVoiceNotify(PlazaVoiceChat& chat) : _chat(chat) {}
    void OnJoinRoom(int code, const char* roomName, uint32_t memberId) override;
    void OnStatusUpdate(int, const char*) override {}
    void OnQuitRoom(int code, const char* roomName) override;
    void OnMemberVoice(const voice_kit::MemberVoice* members, uint32_t count) override;
    void OnRoleChanged(int code, const char* roomName, uint32_t memberId, int role) override;

private:
    PlazaVoiceChat& _chat;
};
