#pragma once
// Sound playback on SDL_mixer. The mixer opens lazily on first use; when no
// audio device can be opened every call is a silent no-op and play2d returns
// INVALID_AUDIO_ID. Call from the UI thread; finish callbacks arrive there too.

#include <functional>
#include <string>

namespace cocos2d {
namespace experimental {

class AudioEngine {
public:
    enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

    static constexpr int INVALID_AUDIO_ID = -1;

    // Opens the mixer; false when no device is available (remembered until end()).
    static bool lazyInit();
    // Stops everything, frees every cached sound and closes the mixer.
    static void end();

    // Plays a file found through FileUtils; ids come from a counter and are
    // never reused during a run.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f);

    static void setLoop(int audioID, bool loop); // takes effect at the next play of a looping id
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume); // 0..1
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    static void stop(int audioID); // no finish callback for a stopped sound
    static void stopAll();
    static AudioState getState(int audioID); // ERROR for ids not playing or paused
    static int getPlayingAudioCount();

    // Runs on the UI thread when the sound ends by itself.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static bool preload(const std::string& filePath);
    static void uncache(const std::string& filePath);
    static void uncacheAll();
};

} // namespace experimental

using experimental::AudioEngine;

} // namespace cocos2d
