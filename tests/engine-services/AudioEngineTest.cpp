// Audio under SDL's dummy driver (set by the test environment): ids, states,
// finish callbacks on the UI thread, and silence when no device opens.
#include "engine/audio/AudioEngine.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

#include "TempFolder.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

using cocos2d::AudioEngine;
using cocos2d::FileUtils;

namespace {

// A mono 16-bit PCM WAV of silence lasting `ms` milliseconds.
std::string silentWav(int ms)
{
    // Each sample is 2 bytes, so 60 ms gives 22050 * 60 / 1000 = 1323 samples and 2646 data bytes;
    // 5000 ms gives 220500 bytes, well within uint32_t.
    const uint32_t rate = 22050;
    const uint32_t samples = rate * static_cast<uint32_t>(ms) / 1000;
    const uint32_t dataBytes = samples * 2;
    std::string wav;
    // Appends the value little-endian, lowest byte first, as RIFF requires.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        wav += static_cast<char>(v & 0xFF);
        wav += static_cast<char>(v >> 8);
    };
    wav += "RIFF";
    // The RIFF size counts everything after this field: the 4-byte "WAVE", the 24-byte fmt chunk
    // and the 8-byte data header, hence 36 plus the samples.
    u32(36 + dataBytes);
    wav += "WAVE";
    wav += "fmt ";
    u32(16);
    // PCM format, then one channel; the byte rate and block align below follow from mono 16-bit, 2
    // bytes per sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Destroying the instance first gives each test a fresh FileUtils whose resource root is
        // this test's own temporary folder.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setDefaultResourceRootPath(root.path());
        FileUtils::getInstance()->createDirectory(root / "sound/event");
        // The 60 ms sound ends by itself within a few frames, the 5 s one stays playing through a
        // test, and broken.wav is plain text under a .wav name.
        FileUtils::getInstance()->writeStringToFile(silentWav(60), root / "sound/event/move.wav");
        FileUtils::getInstance()->writeStringToFile(silentWav(5000), root / "sound/event/long.wav");
        FileUtils::getInstance()->writeStringToFile("not audio", root / "sound/event/broken.wav");
    }
    void TearDown() override
    {
        // Ending the engine here means the next test starts uninitialised and must call lazyInit
        // again.
        AudioEngine::end();
        FileUtils::destroyInstance();
    }

    // Runs frames until done().
    template <typename Done>
    void pumpUntil(Done done)
    {
        auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
        // Each poll runs one scheduler update, which is where finish callbacks reach this thread;
        // a timeout is not reported here but shows in the caller's checks.
        qptest::waitWithoutFrames([&] {
            scheduler->update(0.001f);
            return done();
        });
    }

    TempFolder root;
};

TEST_F(AudioEngineTest, PlaysWithDistinctIdsAndRefusesMissingFiles)
{
    // Under the dummy driver a device normally opens, so a skip means even that driver is
    // unavailable.
    if (!AudioEngine::lazyInit()) GTEST_SKIP() << "no audio device, not even the dummy driver";
    int a = AudioEngine::play2d("sound/event/long.wav", true, 0.5f);
    int b = AudioEngine::play2d("sound/event/long.wav");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 0.5f);
    EXPECT_TRUE(AudioEngine::isLoop(a));

    EXPECT_EQ(AudioEngine::play2d("sound/event/missing.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("sound/event/broken.wav"), AudioEngine::INVALID_AUDIO_ID);
    // The file exists under a different case only, so lookups must match case exactly.
    EXPECT_EQ(AudioEngine::play2d("Sound/Event/Long.wav"), AudioEngine::INVALID_AUDIO_ID);

    AudioEngine::pause(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::PAUSED);
    AudioEngine::resume(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::PLAYING);

    AudioEngine::stop(a);
    // After a stop the id is no longer known, so its state reads as ERROR rather than a stopped
    // state.
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::ERROR);
    AudioEngine::stop(a); // twice is harmless
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

    // More sounds at once than the mixer starts with.
    std::vector<int> ids;
    // Forty sounds at once must all get valid ids and all count as playing.
    for (int i = 0; i < 40; ++i) ids.push_back(AudioEngine::play2d("sound/event/long.wav"));
    for (int id : ids) EXPECT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 40);
    int next = AudioEngine::play2d("sound/event/long.wav");
    EXPECT_GT(next, ids.back()); // ids are never reused
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, FinishCallbackRunsOnTheUiThreadOnlyWhenASoundEndsByItself)
{
    if (!AudioEngine::lazyInit()) GTEST_SKIP() << "no audio device, not even the dummy driver";
    const auto uiThread = std::this_thread::get_id();
    std::vector<std::pair<int, std::string>> finished;
    bool onUiThread = true;
    auto record = [&](int id, const std::string& file) {
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        finished.emplace_back(id, file);
    };

    int stopped = AudioEngine::play2d("sound/event/long.wav");
    AudioEngine::setFinishCallback(stopped, record);
    int natural = AudioEngine::play2d("sound/event/move.wav");
    ASSERT_GE(natural, 0);
    AudioEngine::setFinishCallback(natural, record);
    // Stopped before any frame runs, so its callback must never fire; only the natural end may
    // report.
    AudioEngine::stop(stopped);

    pumpUntil([&] { return !finished.empty(); });
    // The wait ends at the first callback; exactly one entry, from the short sound, shows the
    // stopped one did not report.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first, natural);
    EXPECT_EQ(finished[0].second, "sound/event/move.wav");
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(AudioEngine::getState(natural), AudioEngine::AudioState::ERROR);
}

TEST_F(AudioEngineTest, WithoutADeviceEveryCallIsASilentNoOp)
{
    // Ended first so that lazyInit really tries to open a device with the bogus driver below.
    AudioEngine::end();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    std::string previous = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(AudioEngine::lazyInit());
    EXPECT_EQ(AudioEngine::play2d("sound/event/move.wav"), AudioEngine::INVALID_AUDIO_ID);
    // Id 0 was never handed out while no device is open; each call must simply return without
    // effect.
    AudioEngine::stop(0);
    AudioEngine::pauseAll();
    AudioEngine::resumeAll();
    AudioEngine::stopAll();
    AudioEngine::setVolume(0, 0.3f);
    AudioEngine::setFinishCallback(0, [](int, const std::string&) {});
    EXPECT_FALSE(AudioEngine::preload("sound/event/move.wav"));
    AudioEngine::uncache("sound/event/move.wav");
    EXPECT_EQ(AudioEngine::getState(0), AudioEngine::AudioState::ERROR);
    AudioEngine::end();
    // Restores the driver setting, or removes it if it was unset, so later tests see the
    // environment they started with.
    if (saved)
        ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

} // namespace
