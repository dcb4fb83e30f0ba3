#pragma once
// Every sound of the program is an index into one fixed table: background
// music 0..7, interface clicks, game events, the countdown voice and the
// quick-chat voices. Effects and the single background track are gated by
// the player's two sound switches, read on every call. UI thread only.

#include <cstdint>

constexpr uint16_t kSoundCount = 56;
constexpr uint16_t kNoMusic = 0xFFFF;

// Paths relative to the resource root.
extern const char* const SoundTable[kSoundCount];

// Plays SoundTable[index] once at full volume; nothing for an index past
// the table or with sound effects switched off.
void playSoundEffect(uint16_t index);

// Replaces the background track with SoundTable[index] at half volume.
// Nothing for an index past the table or with music switched off (the
// current track keeps playing then).
void playBackgroundMusic(uint16_t index, bool loop);

// True while the last start of that track is still playing.
bool isBackgroundMusicPlaying(uint16_t index);

// The track of the last start, until a track started without looping ends
// (then kNoMusic); kNoMusic before the first.
uint16_t currentBackgroundMusic();

// Stands in for the background-music side (tests); null returns to the
// engine's audio.
class IMusicPlayer {
public:
    virtual ~IMusicPlayer() = default;
    virtual void play(uint16_t index, bool loop) = 0;
    virtual bool isPlaying(uint16_t index) = 0;
    virtual uint16_t currentTrack() = 0;
    // Avatar and settings.
    virtual void stopAll() = 0;
};
void setMusicPlayer(IMusicPlayer* player);

// Stands in for the effects side (tests): it hears every effect that the
// sound switch lets through; null returns to the engine's audio.
class IEffectPlayer {
public:
    virtual ~IEffectPlayer() = default;
    virtual void play(uint16_t index) = 0;
};
void setEffectPlayer(IEffectPlayer* player);

// Avatar and settings.
// Stops every sound at once, effects included, and leaves no current track.
void stopAllSounds();
