/*
 * Forwards the engine's join, quit, member-voice and role-change notifications to the voice chat,
 * turning a null room name into an empty string. The other notifications are declared empty in the
 * header.
 */
#include "screens/plaza/RealTimeVoiceNotify.h"

#include "screens/plaza/PlazaVoiceChat.h"

void RealTimeVoiceNotify::OnJoinRoom(int code, const char* roomName, uint32_t memberId)
{
    _chat.onVoiceJoinRoom(code, roomName ? roomName : "", memberId);
}

void RealTimeVoiceNotify::OnQuitRoom(int code, const char* roomName)
{
    _chat.onVoiceQuitRoom(code, roomName ? roomName : "");
}

void RealTimeVoiceNotify::OnMemberVoice(const voice_kit::MemberVoice* members, uint32_t count)
{
    _chat.onVoiceMemberVoice(members, count);
}

void RealTimeVoiceNotify::OnRoleChanged(int code, const char* roomName, uint32_t memberId, int role)
{
    _chat.onVoiceRoleChanged(code, roomName ? roomName : "", memberId, role);
}
