#pragma once
// What the records panel's step bar and record buttons decide, apart from
// the widgets: the shown step, analysis mode, the view state and the guards
// of sharing and saving.

#include <cstdint>

enum class ReplayButton { First, BackFive, Previous, Next, ForwardFive, Last };

enum class ManualViewState { OwnRecords, ClassicSets, ClassicGame };

enum class ShareCheck { NoSociety, NoSelection, Share };

class ManualReplay {
public:
    static constexpr uint16_t kBackSound = 17;
    static constexpr uint16_t kNextSound = 18;

    struct Outcome {
        bool acts = false; // false: the button does nothing
        bool trialBack = false; // take back the last trial stone instead of stepping
        uint8_t step = 0;
        uint16_t sound = 0;
    };

    // total: the game's black and white counters together, passes included.
    Outcome press(ReplayButton button, uint16_t total);

    uint8_t step() const { return _step; }
    void setStep(uint8_t step) { _step = step; }
    bool analysing() const { return _analysing; }
    void setAnalysing(bool on) { _analysing = on; }

    static ShareCheck checkShare(uint32_t societyId, uint32_t selectedRecord);
    static bool canSave(uint32_t selectedRecord) { return selectedRecord != 0; }

private:
    uint8_t _step = 0;
    bool _analysing = false;
};
