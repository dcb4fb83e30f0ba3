#pragma once
// The client's one voice chat, owned by the plaza: it sets the voice engine
// up once per process, joins, switches and quits the voice room of a table,
// opens the microphone and the speaker, polls the engine on the plaza's
// 2-second timer and turns the engine's notifications into toasts and into
// the room's relays that tell the table's other players.
//
// Two kinds of role: the client's (1 listener, 2 guest, 3 anchor, kept in
// VoiceChatState) and the engine's in a national room (voice_kit's 1
// speaker, 2 audience). Everything runs on the UI thread: the engine calls
// back only from inside Poll.

#include "platform/VoiceKit.h"
#include "screens/plaza/RealTimeVoiceNotify.h"
#include "screens/plaza/VoiceChatState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IGameRoom;

class PlazaVoiceChat {
public:
    enum ClientRole : uint32_t { kListener = 1, kGuest = 2, kAnchor = 3 };
    enum RoomType : uint32_t { kTeamRoom = 1, kNationalRoom = 2 };
    enum : uint32_t { kJoining = 2 };
    static constexpr uint32_t kTimeoutMs = 5000;

    // The engine set up and its flag (VoiceEngine), and the state the plaza
    // keeps and hands out by copy.
    PlazaVoiceChat(voice_kit::IVoiceEngine& engine, VoiceChatState& state);
    ~PlazaVoiceChat();

    // What the voice chat needs of the plaza: a toast, the game room (null:
    // none), the player's id, the calendar time in seconds, and the voice
    // service's application id and key (from the settings).
    std::function<void(const std::u16string&)> toast;
    std::function<IGameRoom*()> room;
    std::function<uint32_t()> userId;
    std::function<int64_t()> clock;
    std::function<void(std::string& appId, std::string& appKey)> appInfo;
    // The process-wide set-up flag (VoiceEngine's by default).
    std::function<bool()> isSetUp;
    std::function<void()> markSetUp;

    void initVoiceEngine();
    // The plaza is back in the scene: a fresh state, and the notifications
    // come here.
    void onEnter();
    // The plaza's 2-second timer: poll, then the microphone once more while
    // joined with it closed and a role above listener.
    void onTimer();

    void joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair);
    void joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair);
    void changeVoiceRole(uint32_t role, uint16_t chair);
    void quitVoiceRoom();
    void switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t chair);
    void switchToNationalVoiceRoom(uint16_t tableId, uint16_t chair);
    void openVoiceMic();
    void openVoiceSpeaker();
    bool isInVoiceRoom(uint16_t serverId, uint16_t tableId) const;
    uint32_t getVoiceRole(uint16_t serverId, uint16_t tableId) const;

    // The engine's notifications.
    void onVoiceJoinRoom(int code, const std::string& roomName, uint32_t memberId);
    void onVoiceQuitRoom(int code, const std::string& roomName);
    void onVoiceMemberVoice(const voice_kit::MemberVoice* members, uint32_t count);
    void onVoiceRoleChanged(int code, const std::string& roomName, uint32_t memberId, int role);

    const VoiceChatState& state() const { return _state; }
    bool hasNotify() const { return _notify != nullptr; }

private:
    bool setUp() const;
    void join(RoomType type, uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair);
    void openAudio();
    void say(const std::u16string& text);
    IGameRoom* shownRoom() const;
    void takeNotifications();
    std::string openId(const std::string& prefix) const;

    voice_kit::IVoiceEngine& _engine;
    VoiceChatState& _state;
    std::unique_ptr<RealTimeVoiceNotify> _notify;
};
