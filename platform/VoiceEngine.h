#pragma once
// The voice engine, one per process. On Linux a stand-in takes the place of
// the vendor's library: until voice chat is built it is never set up, joins
// no room, and accepts a quit without doing anything.

#include <cstdint>
#include <string>

class VoiceEngine {
public:
    static VoiceEngine& instance();

    bool isInitialised() const { return _initialised; }
    // Leaves the named room, waiting at most timeoutMs; 0 when accepted.
    int QuitRoom(const std::string& roomName, uint32_t timeoutMs);

private:
    VoiceEngine() = default;
    bool _initialised = false;
};
