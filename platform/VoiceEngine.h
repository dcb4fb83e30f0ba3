#pragma once
// The process's voice engine with its set-up flag: the plaza sets the
// engine up once per process and marks it here; a table window leaving the
// scene quits its voice room through it. The engine is voice_kit's (our own
// stand-in on Linux).

#include "platform/VoiceKit.h"

#include <cstdint>
#include <string>

class VoiceEngine {
public:
    static VoiceEngine& instance();

    voice_kit::IVoiceEngine& engine() { return *_engine; }
    // Set once the engine has been set up; it stays set for the process
    // (tests clear it).
    bool isInitialised() const { return _initialised; }
    void setInitialised(bool initialised) { _initialised = initialised; }
    // Leaves the named room, waiting at most timeoutMs; 0 when accepted.
    int QuitRoom(const std::string& roomName, uint32_t timeoutMs);

private:
    VoiceEngine();
    voice_kit::IVoiceEngine* _engine;
    bool _initialised = false;
};
