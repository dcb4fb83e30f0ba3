#pragma once
// What the plaza needs of the main scene: its popup queue, the program's one
// quit question, the way back to the login scene and the voice service's
// keys. The main scene hands itself in; the login service and the game room
// it hands in as roles of their own.

#include <cstdint>
#include <string>

class PopupLayer;

class IPlazaHost {
public:
    static constexpr uint16_t kPlazaPort = 10255;
    static constexpr uint16_t kSocietyChatPort = 10355;

    virtual ~IPlazaHost() = default;
    // The question Escape and the window's close button ask; none while it is open.
    virtual void openQuitQuestion() = 0;

    // ---- voice chat ----
    // The voice service's application id and key, from the settings (empty
    // without them). Never logged.
    virtual void voiceAppInfo(std::string& appId, std::string& appKey) = 0;
    // ---- end of voice chat ----
    // Avatar and settings.
    // Back to the login scene: through leaving the shown room, else at once.
    virtual void switchAccount() = 0;
    // The main scene's popup queue.
    virtual void addPopup(PopupLayer* popup) = 0;
};
