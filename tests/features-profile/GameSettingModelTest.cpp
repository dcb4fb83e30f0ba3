// The settings panel's rules without widgets: keys and boxes both ways, the
// window sizes, the sound switches, the push routing and account switching.

#include "features/profile/GameSettingModel.h"
#include "common/CParameterGlobal.h"
#include "common/SoundPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace settings;

namespace {

// Keeps values in maps. A key never written reads as false or 0, as in an empty store, and count()
// is checked first so a read adds no entry.
class MemoryStore : public ISettingStore {
public:
    bool getBool(const char* key) override { return bools.count(key) ? bools[key] : false; }
    void setBool(const char* key, bool value) override { bools[key] = value; }
    int getInt(const char* key) override { return ints.count(key) ? ints[key] : 0; }
    void setInt(const char* key, int value) override { ints[key] = value; }
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
};

// Logs each play and stopAll call as a string so tests can compare the order. It always reports no
// current track and nothing playing.
class RecordingMusic : public IMusicPlayer {
public:
    void play(uint16_t index, bool) override { calls.push_back("play " + std::to_string(index)); }
    bool isPlaying(uint16_t) override { return false; }
    uint16_t currentTrack() override { return kNoMusic; }
    void stopAll() override { calls.push_back("stop all"); }
    std::vector<std::string> calls;
};

} // namespace

TEST(GameSettingModel, EmptyStoreAndKeysBothWays)
{
    MemoryStore store;
    // On an empty store the first three options show as selected, because their stored keys are
    // inverted: false means selected.
    const bool expectedEmpty[kOptionCount] = {true, true, true, false, false, false};
    for (int option = 0; option < kOptionCount; ++option)
        EXPECT_EQ(isOptionSelected(store, option), expectedEmpty[option]) << optionInfo(option).key;

    // Each box written and read back, both states; the first three keys are inverted.
    struct Case {
        int option;
        const char* key;
        bool storedWhenSelected;
    } cases[] = {{kMusic, "ShutDownSoundBG", false},
                 {kEffects, "ShutDownSoundEvent", false},
                 {kMoveNumbers, "HideStoneIndex", false},
                 {kDirectClick, "DirectClickStone", true},
                 {kRefuseInvitation, "RefuseInvitation", true},
                 {kRefuseChat, "RefuseChat", true}};
    for (const Case& c : cases) {
        for (bool selected : {false, true}) {
            writeOption(store, c.option, selected);
            // For the three inverted keys, selecting a box stores false and clearing it stores
            // true. The other three store the box state as it is.
            EXPECT_EQ(store.bools[c.key], selected ? c.storedWhenSelected : !c.storedWhenSelected) << c.key;
            EXPECT_EQ(isOptionSelected(store, c.option), selected) << c.key;
        }
    }
}

TEST(GameSettingModel, WindowSizeValuesAndTheFallbackBox)
{
    struct Case {
        int stored, box;
    } cases[] = {{0, 5}, {1, 0}, {3, 2}, {5, 4}, {6, 5}, {9, 5}, {-1, 5}};
    for (const Case& c : cases) EXPECT_EQ(windowSizeBoxForValue(c.stored), c.box) << c.stored;
    // The fallback box writes 0, not what was stored.
    EXPECT_EQ(kWindowSizeValues[windowSizeBoxForValue(9)], 0);
    EXPECT_EQ(std::u16string(windowSizeLabel(5)), u"窗口自适应屏高 (16:9)");
}

TEST(GameSettingModel, MusicOffStopsEverySoundAndMusicOnStartsNone)
{
    // Points the process-wide flags at a local object and restores the previous pointer at the
    // end, so later tests see the old flags again.
    CParameterGlobal flags;
    CParameterGlobal* before = CParameterGlobal::instance;
    CParameterGlobal::instance = &flags;
    MemoryStore store;
    RecordingMusic music;
    setMusicPlayer(&music);

    // Turning music off stores true under the inverted key, clears musicOn and calls stopAll
    // exactly once.
    applyOption(store, kMusic, false);
    EXPECT_TRUE(store.bools["ShutDownSoundBG"]);
    EXPECT_EQ(flags.musicOn, 0);
    EXPECT_EQ(music.calls, std::vector<std::string>{"stop all"});

    // Turning music on sets the flag but starts no track, so the log still holds only the one
    // stop.
    applyOption(store, kMusic, true);
    EXPECT_FALSE(store.bools["ShutDownSoundBG"]);
    EXPECT_EQ(flags.musicOn, 1);
    EXPECT_EQ(music.calls.size(), 1u);

    // Switching effects off changes only soundEffectsOn and makes no player call.
    applyOption(store, kEffects, false);
    EXPECT_EQ(flags.soundEffectsOn, 0);
    EXPECT_EQ(music.calls.size(), 1u);

    // Without the stand-in the player's own track is forgotten too.
    setMusicPlayer(nullptr);
    // With no player set, stopAllSounds still leaves the current background music at kNoMusic.
    stopAllSounds();
    EXPECT_EQ(currentBackgroundMusic(), kNoMusic);
    CParameterGlobal::instance = before;
}

// In the game scene, the room refuse and board pushes run only while the room is visible, records
// and room list always run, puzzle needs the institute and offline needs its screen. In the login
// scene only offline runs: once whatever the flags, and a second time when loginOfflineBuilt is
// set.
TEST(GameSettingModel, PushRoutingByScene)
{
    struct Case {
        bool gameScene, roomVisible, instituteBuilt, loginOfflineBuilt;
        std::vector<std::string> calls;
    } cases[] = {
        {true, true, true, true, {"room refuse", "room board", "records", "room list", "puzzle", "offline"}},
        {true, true, false, false, {"room refuse", "room board", "records", "room list"}},
        {true, false, true, false, {"records", "room list", "puzzle"}},
        {true, false, false, true, {"records", "room list", "offline"}},
        // The login scene: its offline screen, which ignores it until built.
        {false, false, false, false, {"offline"}},
        {false, true, true, false, {"offline"}},
        {false, false, false, true, {"offline", "offline"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        // Each callback appends its name to the shared list. The names are string literals, so the
        // captured pointers stay valid.
        auto record = [&calls](const char* name) { return [&calls, name] { calls.push_back(name); }; };
        PushTargets targets;
        targets.gameSceneShown = c.gameScene;
        targets.roomVisible = c.roomVisible;
        targets.instituteBuilt = c.instituteBuilt;
        targets.loginOfflineBuilt = c.loginOfflineBuilt;
        targets.roomSyncRefuseFlags = record("room refuse");
        targets.roomApplyBoardSettings = record("room board");
        targets.recordsApplyHideStoneIndex = record("records");
        targets.roomListApplySingleGameSettings = record("room list");
        targets.puzzleApplyBoardSettings = record("puzzle");
        targets.loginOfflineApplySettings = record("offline");
        pushOptions(targets);
        EXPECT_EQ(calls, c.calls) << c.gameScene << c.roomVisible << c.instituteBuilt << c.loginOfflineBuilt;
    }
}

TEST(GameSettingModel, SwitchAccountByPlace)
{
    // Of the three calls shown, only the one with all arguments true refuses to ask.
    EXPECT_FALSE(mayAskSwitchAccount(true, true, true));
    EXPECT_TRUE(mayAskSwitchAccount(true, true, false));
    EXPECT_TRUE(mayAskSwitchAccount(true, false, true));
    // With the second argument true the step leaves the room before logging in, and with it false
    // it switches scene directly.
    EXPECT_EQ(switchAccountStep(true, true), SwitchAccountStep::LeaveRoomThenLogin);
    EXPECT_EQ(switchAccountStep(true, false), SwitchAccountStep::SwitchToLogin);

    // The login layout hides switch account and places window size at 500 and notice at 780. The
    // plaza layout spaces three buttons 220 apart: 420, 640, 860.
    BottomButtons login = bottomButtons(false);
    EXPECT_FALSE(login.switchAccountVisible);
    EXPECT_FLOAT_EQ(login.windowSizeX, 500);
    EXPECT_FLOAT_EQ(login.noticeX, 780);
    BottomButtons plaza = bottomButtons(true);
    EXPECT_TRUE(plaza.switchAccountVisible);
    EXPECT_FLOAT_EQ(plaza.windowSizeX, 420);
    EXPECT_FLOAT_EQ(plaza.switchAccountX, 640);
    EXPECT_FLOAT_EQ(plaza.noticeX, 860);
}
