#pragma once
// The settings panel's rules without widgets: which box each stored key
// selects and what a box writes back, the window-size values, where a
// changed option is pushed, and what switching account does where.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace settings {

// The store the settings live in; a missing bool reads false, a missing
// integer 0.
class ISettingStore {
public:
    virtual ~ISettingStore() = default;
    virtual bool getBool(const char* key) = 0;
    virtual void setBool(const char* key, bool value) = 0;
    virtual int getInt(const char* key) = 0;
    virtual void setInt(const char* key, int value) = 0;
};
// The engine's user-default store.
ISettingStore& userDefaultStore();

enum Option : int { kMusic, kEffects, kMoveNumbers, kDirectClick, kRefuseInvitation, kRefuseChat, kOptionCount };

struct OptionInfo {
    const char* key;
    // The box is selected when the key holds this value.
    bool selectedWhen;
    const char16_t* label;
};
const OptionInfo& optionInfo(int option);

bool isOptionSelected(ISettingStore& store, int option);
// Writes the key for the box's new state.
void writeOption(ISettingStore& store, int option, bool selected);
// A box touched: writes its key and mirrors the two sound switches in the
// option flags; music off stops every sound at once, music on starts none.
void applyOption(ISettingStore& store, int option, bool selected);

constexpr const char* kWindowSizeKey = "WindowSizeType";
constexpr int kWindowSizeBoxCount = 6;
// The boxes' values in their order; the last, 16:9 full height, also
// stands for any stored value outside 1..5.
constexpr std::array<int, kWindowSizeBoxCount> kWindowSizeValues = {1, 2, 3, 4, 5, 0};
const char16_t* windowSizeLabel(int box);
int windowSizeBoxForValue(int stored);

constexpr const char16_t* kWindowSizeSavedToast = u"设置成功，重启游戏后生效！";
constexpr const char16_t* kSwitchWhilePlayingToast = u"您正在当前大厅进行游戏，不能切换账号！";

// Where the program is when an option changes, and the screens that cache
// the options. Hooks left empty are skipped.
struct PushTargets {
    bool gameSceneShown = false;
    bool roomVisible = false;
    bool instituteBuilt = false;
    bool loginOfflineBuilt = false;
    std::function<void()> roomSyncRefuseFlags;
    std::function<void()> roomApplyBoardSettings;
    std::function<void()> recordsApplyHideStoneIndex;
    std::function<void()> roomListApplySingleGameSettings;
    std::function<void()> puzzleApplyBoardSettings;
    // The login scene's offline screen; does nothing before it is built.
    std::function<void()> loginOfflineApplySettings;
};
void pushOptions(const PushTargets& targets);

// "切换账号": refused while the player plays in the visible room.
bool mayAskSwitchAccount(bool gameSceneShown, bool roomVisible, bool playing);
enum class SwitchAccountStep { LeaveRoomThenLogin, SwitchToLogin };
SwitchAccountStep switchAccountStep(bool gameSceneShown, bool roomVisible);
constexpr int kPendingActionLogin = 3;
constexpr int kSceneStateLogin = 7;

// The bottom buttons' x: in the game scene all three; on the login scene
// "切换账号" is hidden (x then unused).
struct BottomButtons {
    float windowSizeX, switchAccountX, noticeX;
    bool switchAccountVisible;
};
BottomButtons bottomButtons(bool gameSceneShown);

} // namespace settings
