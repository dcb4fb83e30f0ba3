/*
 * Plays sounds through SDL_mixer and tracks each play by an id tied to the mixer channel it runs
 * on. play2d resolves the file, loads or reuses a cached chunk, picks a channel that no tracked
 * sound holds and the mixer reports idle, records the sound in both tables and starts it. When a
 * channel finishes, the mixer hook finds the sound by its channel, removes it and posts its finish
 * callback to the UI thread through the scheduler. stop and stopAll remove their entries first, so
 * halting them reports nothing. Chunks stay cached until uncache, uncacheAll or end frees them.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cocos2d {
namespace experimental {

namespace {

// The channel count set on opening; freeChannel doubles it when every channel is busy.
constexpr int kInitialChannels = 32;

struct PlayingSound {
    int channel = -1;
    std::string filePath; // as the caller named it; handed back to the finish callback
    // The resolved path is the chunk cache key, and uncache uses it to find the sounds playing a
    // chunk.
    std::string fullPath;
    bool loop = false;
    bool paused = false;
    // Stored as given; only the value passed to the mixer is clamped.
    float volume = 1.0f;
    std::function<void(int, const std::string&)> finishCallback;
};

// The mixer's channel-finished hook runs on the audio thread while SDL holds
// the audio lock, and takes `mutex`. So the UI thread never calls into
// SDL_mixer while it holds `mutex`, or the two would wait on each other.
struct MixerState {
    std::mutex mutex;
    std::unordered_map<int, PlayingSound> sounds; // guarded by mutex
    // The reverse of each sound's channel field, so the hook can find an id from a channel.
    std::unordered_map<int, int> soundByChannel; // guarded by mutex
    std::unordered_map<std::string, Mix_Chunk*> chunks; // UI thread only
    // initTried limits lazyInit to one attempt; available records whether that attempt worked.
    bool initTried = false;
    bool available = false;
    // The id counter is read and bumped only in play2d, outside the mutex.
    int nextId = 0;
};

MixerState& audio()
{
    static MixerState* state = new MixerState(); // outlives static destruction: the hook may still run
    return *state;
}

// The mixer calls this whenever a channel ends, whether it was halted or played out. A channel
// missing from soundByChannel was detached first, so nothing is reported. The sound is moved out
// under the lock, and the callback is posted after the lock is released, so it later runs on the
// UI thread with the id and the caller's file name.
void onChannelFinished(int channel)
{
    auto& a = audio();
    int id;
    PlayingSound sound;
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        auto it = a.soundByChannel.find(channel);
        if (it == a.soundByChannel.end()) return; // stopped by us: no callback
        id = it->second;
        a.soundByChannel.erase(it);
        auto found = a.sounds.find(id);
        if (found == a.sounds.end()) return;
        sound = std::move(found->second);
        a.sounds.erase(found);
    }
    if (!sound.finishCallback) return;
    Director::getInstance()->getScheduler()->performFunctionInCocosThread(
        [callback = std::move(sound.finishCallback), id, file = sound.filePath]() { callback(id, file); });
}

int mixVolume(float volume)
{
    // Maps 0..1 onto 0..MIX_MAX_VOLUME with rounding; e.g. 0.5 with a maximum of 128 gives 64.5,
    // truncated to 64, and 2 is clamped to 1 first, giving 128.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// A failed load is not cached, so the next call tries the file again.
Mix_Chunk* chunkFor(const std::string& fullPath)
{
    auto& a = audio();
    auto it = a.chunks.find(fullPath);
    if (it != a.chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (chunk) a.chunks.emplace(fullPath, chunk);
    return chunk;
}

// A channel that is neither ours nor busy; grows the channel pool when all are taken.
int freeChannel()
{
    auto& a = audio();
    std::unordered_set<int> ours;
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        for (const auto& [channel, id] : a.soundByChannel) ours.insert(channel);
    }
    // An argument of -1 only queries the current channel count; the mixer is called after the lock
    // is released, following the rule on MixerState.
    int count = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < count; ++channel)
        if (!ours.count(channel) && !Mix_Playing(channel)) return channel;
    // When all channels are busy, doubling makes index count the first new free channel; e.g. 32
    // busy channels grow to 64 and channel 32 is returned.
    Mix_AllocateChannels(count * 2);
    return count;
}

// Removes the sound from the tables (so its halt reports nothing) and gives its channel.
int detach(int audioID)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    // -1 tells callers the id is unknown, which also covers a sound that has already ended.
    if (it == a.sounds.end()) return -1;
    int channel = it->second.channel;
    a.soundByChannel.erase(channel);
    a.sounds.erase(it);
    return channel;
}

int channelOf(int audioID)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    return it == a.sounds.end() ? -1 : it->second.channel;
}

std::vector<int> allChannels()
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    std::vector<int> channels;
    for (const auto& [channel, id] : a.soundByChannel) channels.push_back(channel);
    return channels;
}

void setPausedFlag(int audioID, bool paused)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    if (it != a.sounds.end()) it->second.paused = paused;
}

} // namespace

// The device is opened only once; later calls return the stored outcome until end resets it. On
// failure the subsystems opened so far are shut again. The finish hook is installed only after the
// channels exist.
bool AudioEngine::lazyInit()
{
    auto& a = audio();
    if (a.initTried) return a.available;
    a.initTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kInitialChannels);
    Mix_ChannelFinished(onChannelFinished);
    a.available = true;
    return true;
}

void AudioEngine::end()
{
    auto& a = audio();
    // The tables are cleared before the halt, so the halted channels report no callbacks; the hook
    // is then removed before chunks are freed and the device closes.
    if (a.available) {
        {
            std::lock_guard<std::mutex> lock(a.mutex);
            a.sounds.clear();
            a.soundByChannel.clear();
        }
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        for (auto& [path, chunk] : a.chunks) Mix_FreeChunk(chunk);
        a.chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Both flags are reset so the next call can try opening the device again.
    a.available = false;
    a.initTried = false;
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume)
{
    if (!lazyInit()) return INVALID_AUDIO_ID;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    if (fullPath.empty()) return INVALID_AUDIO_ID;
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return INVALID_AUDIO_ID;

    auto& a = audio();
    // The channel is picked before the lock is taken, because freeChannel calls into the mixer.
    int channel = freeChannel();
    int id = a.nextId++;
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        PlayingSound sound;
        sound.channel = channel;
        sound.filePath = filePath;
        sound.fullPath = fullPath;
        sound.loop = loop;
        sound.volume = volume;
        a.sounds.emplace(id, std::move(sound));
        // The entry exists before playback starts, so the hook finds it even if the channel ends
        // at once.
        a.soundByChannel[channel] = id;
    }
    Mix_Volume(channel, mixVolume(volume));
    // A loop count of -1 repeats forever and 0 plays once. On failure the entry is removed and
    // that id is never handed out.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        detach(id);
        return INVALID_AUDIO_ID;
    }
    return id;
}

void AudioEngine::setLoop(int audioID, bool loop)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    if (it != a.sounds.end()) it->second.loop = loop;
}

bool AudioEngine::isLoop(int audioID)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    return it != a.sounds.end() && it->second.loop;
}

void AudioEngine::setVolume(int audioID, float volume)
{
    int channel;
    {
        auto& a = audio();
        std::lock_guard<std::mutex> lock(a.mutex);
        auto it = a.sounds.find(audioID);
        if (it == a.sounds.end()) return;
        it->second.volume = volume;
        channel = it->second.channel;
    }
    // The mixer is called only after the lock is released, following the rule on MixerState.
    Mix_Volume(channel, mixVolume(volume));
}

float AudioEngine::getVolume(int audioID)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    // Unknown ids read as volume 0.
    return it == a.sounds.end() ? 0.0f : it->second.volume;
}

void AudioEngine::pause(int audioID)
{
    int channel = channelOf(audioID);
    if (channel < 0) return;
    // The flag is set before the channel pauses; getState reports PAUSED from it.
    setPausedFlag(audioID, true);
    Mix_Pause(channel);
}

void AudioEngine::pauseAll()
{
    if (!audio().available) return;
    {
        auto& a = audio();
        std::lock_guard<std::mutex> lock(a.mutex);
        for (auto& [id, sound] : a.sounds) sound.paused = true;
    }
    // Channels are gathered under the lock and paused outside it.
    for (int channel : allChannels()) Mix_Pause(channel);
}

void AudioEngine::resume(int audioID)
{
    int channel = channelOf(audioID);
    if (channel < 0) return;
    setPausedFlag(audioID, false);
    Mix_Resume(channel);
}

void AudioEngine::resumeAll()
{
    if (!audio().available) return;
    {
        auto& a = audio();
        std::lock_guard<std::mutex> lock(a.mutex);
        for (auto& [id, sound] : a.sounds) sound.paused = false;
    }
    for (int channel : allChannels()) Mix_Resume(channel);
}

void AudioEngine::stop(int audioID)
{
    // Detaching first means the hook finds no entry for the halted channel, so no finish callback
    // runs.
    int channel = detach(audioID);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void AudioEngine::stopAll()
{
    if (!audio().available) return;
    std::vector<int> channels;
    {
        auto& a = audio();
        std::lock_guard<std::mutex> lock(a.mutex);
        for (const auto& [channel, id] : a.soundByChannel) channels.push_back(channel);
        a.sounds.clear();
        a.soundByChannel.clear();
    }
    for (int channel : channels) Mix_HaltChannel(channel);
}

AudioEngine::AudioState AudioEngine::getState(int audioID)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    // Ended, stopped or never-issued ids all report ERROR.
    if (it == a.sounds.end()) return AudioState::ERROR;
    return it->second.paused ? AudioState::PAUSED : AudioState::PLAYING;
}

int AudioEngine::getPlayingAudioCount()
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    // Paused sounds are counted too.
    return static_cast<int>(a.sounds.size());
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback)
{
    auto& a = audio();
    std::lock_guard<std::mutex> lock(a.mutex);
    auto it = a.sounds.find(audioID);
    // A callback set on an id that has already ended is dropped.
    if (it != a.sounds.end()) it->second.finishCallback = callback;
}

bool AudioEngine::preload(const std::string& filePath)
{
    if (!lazyInit()) return false;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    // False when the file is not found or fails to load.
    return !fullPath.empty() && chunkFor(fullPath) != nullptr;
}

void AudioEngine::uncache(const std::string& filePath)
{
    auto& a = audio();
    if (!a.available) return;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    // A file that was never loaded is ignored.
    auto it = a.chunks.find(fullPath);
    if (it == a.chunks.end()) return;
    std::vector<int> users;
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        for (const auto& [id, sound] : a.sounds)
            if (sound.fullPath == fullPath) users.push_back(id);
    }
    for (int id : users) stop(id); // a chunk must not be freed while a channel plays it
    Mix_FreeChunk(it->second);
    a.chunks.erase(it);
}

void AudioEngine::uncacheAll()
{
    auto& a = audio();
    if (!a.available) return;
    // Every sound is stopped, without callbacks, before any chunk is freed.
    stopAll();
    for (auto& [path, chunk] : a.chunks) Mix_FreeChunk(chunk);
    a.chunks.clear();
}

} // namespace experimental
} // namespace cocos2d
