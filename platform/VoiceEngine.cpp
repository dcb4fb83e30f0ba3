#include "platform/VoiceEngine.h"

VoiceEngine& VoiceEngine::instance()
{
    static VoiceEngine engine;
    return engine;
}

int VoiceEngine::QuitRoom(const std::string&, uint32_t)
{
    return 0;
}
