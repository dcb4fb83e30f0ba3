#pragma once
// The spectators' betting panel in the table's slide-in slot: the players,
// the stage tabs, totals, odds and own stakes per outcome, the share bars,
// the own silver and the stake built from chips, and the six stake lists.
// The books live in the table's one BetBook, which the table's messages
// update; this draws it and turns presses into its calls.

#include "screens/table/BetBook.h"
#include "screens/table/BetListControl.h"
#include "widgets/AboveLayer.h"

#include <array>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class CheckBox;
} // namespace ui
} // namespace cocos2d
class EffectSprite;

class GameBetPanel : public AboveLayer {
public:
    static GameBetPanel* create();
    ~GameBetPanel() override;

    // The table it reads and bets through, with the book it draws.
    void setTable(IBetPanelTable* table);
    void onEnter() override;

    // The table's book changed: the stakes were cleared, the stage set, a
    // stake taken.
    void resetBets();
    void setStage(uint8_t stage);
    void updateBetTotals(const BetStake& stake);
    // Redraws everything (nothing before the panel is built).
    void refresh();
    void onTick();
    // Opening the panel redraws it; the table's tests count that.
    void refreshOnOpen()
    {
        ++refreshCount;
        refresh();
    }

    // The buttons as a touch's end does them.
    void pressTab(uint8_t stage);
    void pressChip(int chip);
    void pressClear();
    void pressSubmit();
    void pressDetails();
    void chooseOption(uint8_t option);

    const BetBook* book() const { return _book; }
    int refreshCount = 0;
    bool isBuilt() const { return _built; }
    cocos2d::Label* statusLabel() const { return _status; }
    cocos2d::Label* optionLabel(int row, uint8_t option) const { return _numbers[size_t(row)][option % 3]; }
    cocos2d::Label* availableLabel() const { return _availableLabel; }
    cocos2d::Label* pendingLabel() const { return _pendingLabel; }
    cocos2d::Label* capLabel() const { return _capLabel; }
    cocos2d::Sprite* bar(uint8_t option) const { return _bars[option % 3]; }
    cocos2d::Sprite* blackPicture() const { return _black; }
    cocos2d::Sprite* whitePicture() const { return _white; }
    cocos2d::ui::Button* stageTab(int stage) const { return _tabs[size_t(stage & 1)]; }
    cocos2d::ui::Button* chipButton(int chip) const { return _chips[size_t(chip)]; }
    cocos2d::ui::Button* submitButton() const { return _submit; }
    cocos2d::ui::CheckBox* optionBox(uint8_t option) const { return _boxes[option % 3]; }
    BetListControl* stakeList(int stage, uint8_t option) const { return _lists[size_t(stage & 1)][option % 3]; }
    bool detailsShown() const { return _detailsShown; }

private:
    void build();
    void buildPlayers();
    void buildStakeArea();
    void buildChips();
    void buildDetails();
    void updateControls();
    void refreshChairs();
    void flyStakeToOption(uint8_t option);
    void flyChipToPending(int chip);

    IBetPanelTable* _table = nullptr;
    BetBook* _book = nullptr;
    bool _built = false;
    bool _detailsShown = false;

    cocos2d::Label* _status = nullptr;
    cocos2d::Sprite* _black = nullptr;
    cocos2d::Sprite* _white = nullptr;
    struct ChairView {
        cocos2d::Sprite* avatar = nullptr; // an EffectSprite where the frame exists
        cocos2d::Sprite* frame = nullptr;
        cocos2d::Sprite* dan = nullptr;
        cocos2d::Label* name = nullptr;
    };
    std::array<ChairView, 4> _chairs{};
    std::array<std::array<cocos2d::Label*, 3>, 3> _numbers{}; // total, odds, own x option
    cocos2d::Label* _availableLabel = nullptr;
    cocos2d::Label* _pendingLabel = nullptr;
    cocos2d::Label* _capLabel = nullptr;
    std::array<cocos2d::Sprite*, 3> _bars{};
    cocos2d::Node* _detailsBackground = nullptr;
    std::array<cocos2d::ui::Button*, 2> _tabs{};
    cocos2d::ui::Button* _detailsButton = nullptr;
    std::array<cocos2d::ui::CheckBox*, 3> _boxes{};
    cocos2d::ui::Button* _submit = nullptr;
    std::array<cocos2d::ui::Button*, BetBook::kChips> _chips{};
    cocos2d::ui::Button* _clear = nullptr;
    std::array<std::array<BetListControl*, 3>, 2> _lists{};
};
