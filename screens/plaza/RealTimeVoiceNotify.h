/*
 * Implements the voice engine's notification interface on behalf of one PlazaVoiceChat. Four
 * notifications reach the chat; status updates and the recording, file and speech-to-text ones are
 * overridden with empty bodies and go nowhere.
 */
#pragma once
// The voice engine's notifications, handed to the plaza's voice chat.

#include "platform/VoiceKit.h"

#include <cstdint>

class PlazaVoiceChat;

class RealTimeVoiceNotify : public voice_kit::IVoiceNotify {
public:
    // Only a reference to the chat is kept, not ownership, so the chat must outlive this object;
    // the chat holds it in its _notify unique_ptr.
    explicit RealTimeVoiceNotify(PlazaVoiceChat& chat) : _chat(chat) {}
    void OnJoinRoom(int code, const char* roomName, uint32_t memberId) override;
    // Status updates are dropped here and never reach the chat.
    void OnStatusUpdate(int, const char*) override {}
    void OnQuitRoom(int code, const char* roomName) override;
    void OnMemberVoice(const voice_kit::MemberVoice* members, uint32_t count) override;
    // Recorded messages and speech to text: the game uses neither.
    void OnUploadFile(int, const char*, const char*) override {}
    void OnDownloadFile(int, const char*, const char*) override {}
    void OnPlayRecordedFile(int, const char*) override {}
    void OnApplyMessageKey(int) override {}
    void OnSpeechToText(int, const char*, const char*) override {}
    void OnRecording(const char*, uint32_t, uint32_t, bool) override {}
    void OnStreamSpeechToText(int, int, const char*) override {}
    void OnRoleChanged(int code, const char* roomName, uint32_t memberId, int role) override;

private:
    PlazaVoiceChat& _chat;
};
