// The sound player on the audio engine's dummy driver, with short WAV files
// standing in for the table's mp3 files. The music state lives for the whole
// process, so the story runs in one test, in order.

#include "WidgetFixture.h"

#include "common/CParameterGlobal.h"
#include "common/SoundPlayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/AnswerWait.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

namespace fs = std::filesystem;

// A silent 8-bit mono WAV of the given length.
void writeWav(const fs::path& path, float seconds)
{
    const uint32_t rate = 8000;
    const uint32_t samples = uint32_t(float(rate) * seconds);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(samples);
    std::string silence(samples, char(0x80));
    out.write(silence.data(), std::streamsize(silence.size()));
}

class SoundPlayerTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        folder = fs::temp_directory_path() / ("qp_widgets_sound_" + std::to_string(::getpid()));
        for (int index : {0, 1, 2, 8, 55}) writeWav(folder / SoundTable[index], 5.0f);
        writeWav(folder / SoundTable[7], 0.2f); // a short track that ends by itself
        FileUtils::getInstance()->addSearchPath(folder.string());
        CParameterGlobal::instance = &parameters;
    }
    void TearDown() override
    {
        AudioEngine::stopAll();
        CParameterGlobal::instance = nullptr;
        WidgetTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    int playing() const { return AudioEngine::getPlayingAudioCount(); }

    // Waits until the track stops, stepping no frame: its finish report
    // stays queued for the UI thread.
    static bool waitUntilStopped(uint16_t track)
    {
        return qptest::waitWithoutFrames([&] { return !isBackgroundMusicPlaying(track); });
    }

    fs::path folder;
    CParameterGlobal parameters;
};

TEST_F(SoundPlayerTest, SwitchesGateAndTracksReplaceEachOther)
{
    if (!AudioEngine::lazyInit()) GTEST_SKIP() << "no audio device, not even the dummy one";

    EXPECT_STREQ(SoundTable[55], "sound/voice/voice9.mp3");
    EXPECT_STREQ(SoundTable[24 + 10 - 1], "sound/event/byoyomi10.mp3");
    EXPECT_FALSE(isBackgroundMusicPlaying(0)) << "never started";

    // Effects: the switch and the table's end.
    playSoundEffect(8);
    EXPECT_EQ(playing(), 1);
    playSoundEffect(55);
    EXPECT_EQ(playing(), 2);
    playSoundEffect(56);
    playSoundEffect(65535);
    parameters.soundEffectsOn = 0;
    playSoundEffect(8);
    EXPECT_EQ(playing(), 2);
    parameters.soundEffectsOn = 1;

    // The first track after start-up silences everything else.
    playBackgroundMusic(0, true);
    EXPECT_EQ(playing(), 1);
    EXPECT_TRUE(isBackgroundMusicPlaying(0));

    // The next one stops only the previous track.
    playSoundEffect(8);
    playBackgroundMusic(1, true);
    EXPECT_FALSE(isBackgroundMusicPlaying(0));
    EXPECT_TRUE(isBackgroundMusicPlaying(1));
    EXPECT_EQ(playing(), 2) << "the effect keeps playing";

    // Music switched off: nothing starts, the current track plays on.
    parameters.musicOn = 0;
    playBackgroundMusic(2, true);
    EXPECT_TRUE(isBackgroundMusicPlaying(1));
    EXPECT_FALSE(isBackgroundMusicPlaying(2));
    parameters.musicOn = 1;
    playBackgroundMusic(56, true);
    EXPECT_TRUE(isBackgroundMusicPlaying(1));

    // A track that ends by itself is no longer playing, and the next start
    // stops every sound first, even before the track's finish report has
    // reached the UI thread; the late report leaves the new track alone.
    playBackgroundMusic(7, false);
    EXPECT_TRUE(isBackgroundMusicPlaying(7));
    EXPECT_TRUE(waitUntilStopped(7));
    playSoundEffect(8);
    ASSERT_EQ(playing(), 2);
    playBackgroundMusic(2, true);
    EXPECT_EQ(playing(), 1);
    engine->step(3);
    EXPECT_TRUE(isBackgroundMusicPlaying(2));

    // A track whose file is missing is silent and leaves nothing to stop.
    playSoundEffect(8);
    playBackgroundMusic(3, true);
    EXPECT_FALSE(isBackgroundMusicPlaying(3));
    EXPECT_FALSE(isBackgroundMusicPlaying(2));
    EXPECT_EQ(playing(), 1) << "only the effect is left";
    playBackgroundMusic(4, true);
    EXPECT_EQ(playing(), 1) << "the effect started earlier plays on";
}

TEST(SoundPlayerWithoutSettings, PlaysNothing)
{
    CParameterGlobal::instance = nullptr;
    playSoundEffect(8);
    playBackgroundMusic(0, true);
    EXPECT_FALSE(isBackgroundMusicPlaying(0));
}

} // namespace
