/*
 * Process-wide holder of voice_kit's engine; QuitRoom answers 0 without calling the engine until
 * setInitialised(true).
 */
#include "platform/VoiceEngine.h"

VoiceEngine::VoiceEngine() : _engine(voice_kit::getVoiceEngine())
{
}

VoiceEngine& VoiceEngine::instance()
{
    static VoiceEngine engine;
    return engine;
}

int VoiceEngine::QuitRoom(const std::string& roomName, uint32_t timeoutMs)
{
    if (!_initialised) return 0;
    return _engine->QuitRoom(roomName.c_str(), timeoutMs);
}
