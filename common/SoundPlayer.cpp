/*
 * Plays sounds by index into SoundTable, either through test players set with setMusicPlayer and
 * setEffectPlayer or through AudioEngine. On the engine path, currentMusic names the track last
 * started and musicIds holds the audio id of each track's last start. Stopping the background
 * therefore touches only that start, and a late finish report of an older start changes nothing.
 * Starting a track first stops the current one, and stopAllSounds clears both.
 */
#include "common/SoundPlayer.h"

#include "common/CParameterGlobal.h"
#include "engine/audio/AudioEngine.h"

#include <map>

using cocos2d::experimental::AudioEngine;

const char* const SoundTable[kSoundCount] = {
    "sound/music/login.mp3",
    "sound/music/plaza.mp3",
    "sound/music/society.mp3",
    "sound/music/match.mp3",
    "sound/music/ranking.mp3",
    "sound/music/arena.mp3",
    "sound/music/lecture.mp3",
    "sound/music/store.mp3",
    "sound/ui/button.mp3",
    "sound/ui/panel.mp3",
    "sound/event/loading.mp3",
    "sound/event/invitation.mp3",
    "sound/event/game_request_cn.mp3",
    "sound/event/game_start_cn.mp3",
    "sound/event/game_over.mp3",
    "sound/event/adjourn.mp3",
    "sound/event/move.mp3",
    "sound/event/back.mp3",
    "sound/event/next.mp3",
    "sound/event/beep.mp3",
    "sound/event/clear.mp3",
    "sound/event/byoyomi_start.mp3",
    "sound/event/time_over.mp3",
    "sound/event/tick.mp3",
    "sound/event/byoyomi1.mp3",
    "sound/event/byoyomi2.mp3",
    "sound/event/byoyomi3.mp3",
    "sound/event/byoyomi4.mp3",
    "sound/event/byoyomi5.mp3",
    "sound/event/byoyomi6.mp3",
    "sound/event/byoyomi7.mp3",
    "sound/event/byoyomi8.mp3",
    "sound/event/byoyomi9.mp3",
    "sound/event/byoyomi10.mp3",
    "sound/event/second5.mp3",
    "sound/event/second10.mp3",
    "sound/event/second20.mp3",
    "sound/event/second30.mp3",
    "sound/event/second40.mp3",
    "sound/event/second50.mp3",
    "sound/event/award.mp3",
    "sound/event/fireworks.mp3",
    "sound/event/drum_beat.mp3",
    "sound/event/levelup.mp3",
    "sound/event/lose.mp3",
    "sound/event/hint.mp3",
    "sound/event/surprise.mp3",
    "sound/voice/voice1.mp3",
    "sound/voice/voice2.mp3",
    "sound/voice/voice3.mp3",
    "sound/voice/voice4.mp3",
    "sound/voice/voice5.mp3",
    "sound/voice/voice6.mp3",
    "sound/voice/voice7.mp3",
    "sound/voice/voice8.mp3",
    "sound/voice/voice9.mp3",
};

namespace {

IMusicPlayer* musicPlayer = nullptr;
IEffectPlayer* effectPlayer = nullptr;
// This is also kNoMusic after a non-looping track finished or after stopAllSounds.
uint16_t currentMusic = kNoMusic;
// Audio id of the last start of each track; -1 once stopped or finished.
std::map<uint16_t, int> musicIds;

bool effectsOn()
{
    return CParameterGlobal::instance && CParameterGlobal::instance->soundEffectsOn;
}

bool musicOn()
{
    return CParameterGlobal::instance && CParameterGlobal::instance->musicOn;
}

// AudioEngine::stopAll ends effects as well as music, and every stored id is forgotten along with
// it.
void stopEverything()
{
    AudioEngine::stopAll();
    musicIds.clear();
}

void stopCurrentMusic()
{
    // The same full stop follows any stretch with no current track, such as after a non-looping
    // track ended or after stopAllSounds.
    if (currentMusic == kNoMusic) {
        // The first track after start-up also silences whatever else plays.
        stopEverything();
    } else {
        auto it = musicIds.find(currentMusic);
        // A missing entry means no start of that track was ever stored, as when play2d gave no id;
        // the -1 entry records the track as stopped.
        if (it == musicIds.end()) {
            // The engine refused that track: there is nothing of it to stop.
            musicIds[currentMusic] = -1;
        } else if (it->second < 0 || AudioEngine::getState(it->second) == AudioEngine::AudioState::ERROR) {
            // It ended by itself (its finish report may still be on its way).
            stopEverything();
        } else {
            // Only that start is stopped, so effects keep playing.
            AudioEngine::stop(it->second);
            it->second = -1;
        }
    }
    currentMusic = kNoMusic;
}

} // namespace

void playSoundEffect(uint16_t index)
{
    if (index >= kSoundCount || !effectsOn()) return;
    // The switch and the range are checked before a test player hears the effect.
    if (effectPlayer) return effectPlayer->play(index);
    AudioEngine::play2d(SoundTable[index], false, 1.0f);
}

void playBackgroundMusic(uint16_t index, bool loop)
{
    // A test player receives every request, ahead of the range and music-switch checks.
    if (musicPlayer) return musicPlayer->play(index, loop);
    if (index >= kSoundCount || !musicOn()) return;
    stopCurrentMusic();
    int id = AudioEngine::play2d(SoundTable[index], loop, 0.5f);
    // On a refused start no id is stored, yet currentMusic below still names the requested track.
    if (id != AudioEngine::INVALID_AUDIO_ID) {
        musicIds[index] = id;
        // Looping tracks get no finish report, so they stay current until they are replaced or
        // stopped.
        if (!loop) {
            // The report arrives frames later, maybe after another track
            // started: it speaks only for this start of this track.
            AudioEngine::setFinishCallback(id, [index](int finished, const std::string&) {
                auto it = musicIds.find(index);
                if (it == musicIds.end() || it->second != finished) return;
                it->second = -1;
                // If another track started meanwhile, that track stays current.
                if (currentMusic == index) currentMusic = kNoMusic;
            });
        }
    }
    currentMusic = index;
}

bool isBackgroundMusicPlaying(uint16_t index)
{
    if (musicPlayer) return musicPlayer->isPlaying(index);
    auto it = musicIds.find(index);
    // A track that was never started answers false without asking the engine.
    if (it == musicIds.end()) return false;
    return AudioEngine::getState(it->second) == AudioEngine::AudioState::PLAYING;
}

uint16_t currentBackgroundMusic()
{
    return musicPlayer ? musicPlayer->currentTrack() : currentMusic;
}

// Avatar and settings.
void stopAllSounds()
{
    if (musicPlayer) musicPlayer->stopAll();
    // The engine is stopped even when a test music player is set, so the engine's effects end too.
    stopEverything();
    currentMusic = kNoMusic;
}

void setMusicPlayer(IMusicPlayer* player)
{
    musicPlayer = player;
}

void setEffectPlayer(IEffectPlayer* player)
{
    effectPlayer = player;
}
