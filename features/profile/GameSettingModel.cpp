/*
 * Keeps the settings rules apart from the widgets. A table ties each option to a stored key and to
 * the value that means selected, the window-size boxes map to stored values, and pushOptions
 * decides which cached screens hear of a change. The store is reached through ISettingStore, and
 * userDefaultStore returns one shared instance over the engine's user defaults.
 */
#include "features/profile/GameSettingModel.h"

#include "common/CParameterGlobal.h"
#include "common/SoundPlayer.h"
#include "engine/platform/UserDefault.h"

namespace settings {

namespace {

class UserDefaultSettingStore : public ISettingStore {
public:
    // Missing keys read false and 0, as the interface promises.
    bool getBool(const char* key) override { return cocos2d::UserDefault::getInstance()->getBoolForKey(key, false); }
    void setBool(const char* key, bool value) override
    {
        cocos2d::UserDefault::getInstance()->setBoolForKey(key, value);
    }
    int getInt(const char* key) override { return cocos2d::UserDefault::getInstance()->getIntegerForKey(key, 0); }
    void setInt(const char* key, int value) override
    {
        cocos2d::UserDefault::getInstance()->setIntegerForKey(key, value);
    }
};

// For music, "ShutDownSoundBG" holding false means the box is selected: ticking the box writes
// false, and clearing it writes true.
const OptionInfo kSettingOptions[kOptionCount] = {
    {"ShutDownSoundBG", false, u"背景音乐"},     {"ShutDownSoundEvent", false, u"游戏音效"},
    {"HideStoneIndex", false, u"显示棋子序号"},  {"DirectClickStone", true, u"点击棋盘直接落子"},
    {"RefuseInvitation", true, u"拒绝对局邀请"}, {"RefuseChat", true, u"拒绝非好友私聊"},
};

const char16_t* const kWindowSizeLabels[kWindowSizeBoxCount] = {
    u"窗口 800*600 (4:3)",   u"窗口 1280*720 (16:9)", u"窗口 1200*900 (4:3)",
    u"窗口 1600*900 (16:9)", u"窗口自适应屏高 (4:3)", u"窗口自适应屏高 (16:9)",
};

void callIfSet(const std::function<void()>& hook)
{
    if (hook) hook();
}

} // namespace

ISettingStore& userDefaultStore()
{
    static UserDefaultSettingStore store;
    return store;
}

const OptionInfo& optionInfo(int option)
{
    // An out-of-range index falls back to entry 0, music, instead of reading past the table.
    return kSettingOptions[option >= 0 && option < kOptionCount ? option : 0];
}

bool isOptionSelected(ISettingStore& store, int option)
{
    const OptionInfo& info = optionInfo(option);
    return store.getBool(info.key) == info.selectedWhen;
}

void writeOption(ISettingStore& store, int option, bool selected)
{
    const OptionInfo& info = optionInfo(option);
    store.setBool(info.key, selected ? info.selectedWhen : !info.selectedWhen);
}

void applyOption(ISettingStore& store, int option, bool selected)
{
    // The range is checked here too, since optionInfo would otherwise map a bad index onto the
    // music key and write it.
    if (option < 0 || option >= kOptionCount) return;
    writeOption(store, option, selected);
    CParameterGlobal* flags = CParameterGlobal::instance;
    if (option == kMusic) {
        // Without the global flags object, only the store changes.
        if (flags) flags->musicOn = selected ? 1 : 0;
        if (!selected) stopAllSounds();
    } else if (option == kEffects) {
        if (flags) flags->soundEffectsOn = selected ? 1 : 0;
    }
}

const char16_t* windowSizeLabel(int box)
{
    return box >= 0 && box < kWindowSizeBoxCount ? kWindowSizeLabels[box] : u"";
}

int windowSizeBoxForValue(int stored)
{
    // A stored 3 selects box 2; a stored 0, a negative value or anything above 5 selects box 5,
    // which writes 0 back when touched.
    return stored >= 1 && stored <= 5 ? stored - 1 : kWindowSizeBoxCount - 1;
}

void pushOptions(const PushTargets& targets)
{
    // In the game scene the room hooks need a visible room and the puzzle hook needs a built
    // institute; outside it, only the offline login screen is told.
    if (targets.gameSceneShown) {
        if (targets.roomVisible) {
            callIfSet(targets.roomSyncRefuseFlags);
            callIfSet(targets.roomApplyBoardSettings);
        }
        callIfSet(targets.recordsApplyHideStoneIndex);
        callIfSet(targets.roomListApplySingleGameSettings);
        if (targets.instituteBuilt) callIfSet(targets.puzzleApplyBoardSettings);
    } else {
        callIfSet(targets.loginOfflineApplySettings);
    }
    // Runs whenever that screen is built, independent of the branch above, so outside the game
    // scene the hook can run in both places.
    if (targets.loginOfflineBuilt) callIfSet(targets.loginOfflineApplySettings);
}

bool mayAskSwitchAccount(bool gameSceneShown, bool roomVisible, bool playing)
{
    // False only when all three hold.
    return !(gameSceneShown && roomVisible && playing);
}

SwitchAccountStep switchAccountStep(bool gameSceneShown, bool roomVisible)
{
    return gameSceneShown && roomVisible ? SwitchAccountStep::LeaveRoomThenLogin : SwitchAccountStep::SwitchToLogin;
}

BottomButtons bottomButtons(bool gameSceneShown)
{
    // In the game scene the buttons are 220 apart around 640; on the login scene the two visible
    // ones sit 140 either side of the hidden middle one.
    if (gameSceneShown) return {420, 640, 860, true};
    return {500, 640, 780, false};
}

} // namespace settings
