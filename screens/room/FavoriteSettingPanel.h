#pragma once
// The match-preference popup of the arena and the wealth room: which rules
// the player wants to be paired for and, in the wealth room, the stake per
// game, kept in the user-default store as "FavoriteRule" and
// "FavoriteWager". A second view shows the room kind's rules from its
// introduction table.

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

class TextListControl;
namespace cocos2d {
class Label;
namespace ui {
class Button;
class CheckBox;
} // namespace ui
} // namespace cocos2d

namespace room {

constexpr const char* kFavoriteRuleKey = "FavoriteRule";
constexpr const char* kFavoriteWagerKey = "FavoriteWager";

// The stored value of a preference key; a missing key or 0 is written back
// as 1. Other values are answered as stored.
int readFavorite(const char* key);
// The texts of the values 1..3; empty for any other value.
std::u16string favoriteRuleText(int value);
std::u16string favoriteWagerText(int value);

} // namespace room

class FavoriteSettingPanel : public DelayInitLayer {
public:
    static constexpr float kWidth = 800, kHeight = 540;
    static constexpr int kCloseTag = 8;

    CREATE_FUNC(FavoriteSettingPanel)

    // What the panel reads of the room screen, and the room's labels redrawn
    // after every box touch.
    std::function<uint16_t()> roomKind;
    std::function<bool()> roomShown;
    std::function<void()> onPreferenceChanged;

    // Builds on the first show with true; every call clears the rules view,
    // and showing refreshes the boxes from the store.
    void show(bool visible) override;
    void refresh();
    void loadRulesText();

    // Box i of a column (0..2): rule boxes, then stake boxes.
    void onCheckBox(int column, int index);
    void onRulesButton();
    void onCloseButton();

    bool isRulesShown() const { return _rulesShown; }
    cocos2d::ui::CheckBox* getRuleBox(int index) const { return index >= 0 && index < 3 ? _ruleBoxes[index] : nullptr; }
    cocos2d::ui::CheckBox* getWagerBox(int index) const
    {
        return index >= 0 && index < 3 ? _wagerBoxes[index] : nullptr;
    }
    cocos2d::Label* getRuleLabel(int index) const { return index >= 0 && index < 3 ? _ruleLabels[index] : nullptr; }
    cocos2d::Label* getWagerLabel(int index) const { return index >= 0 && index < 3 ? _wagerLabels[index] : nullptr; }
    cocos2d::ui::Button* getRulesButton() const { return _rulesButton; }
    TextListControl* getRulesList() const { return _rulesList; }

protected:
    void initUI() override;

private:
    bool isRoomShown() const { return roomShown && roomShown(); }
    uint16_t currentRoomKind() const { return roomKind ? roomKind() : 0; }
    static void selectOnly(cocos2d::ui::CheckBox* const boxes[3], int value);

    cocos2d::ui::CheckBox* _ruleBoxes[3] = {};
    cocos2d::ui::CheckBox* _wagerBoxes[3] = {};
    cocos2d::Label* _ruleLabels[3] = {};
    cocos2d::Label* _wagerLabels[3] = {};
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _rulesButton = nullptr;
    cocos2d::Node* _rulesBacking = nullptr;
    TextListControl* _rulesList = nullptr;
    bool _rulesShown = false;
};
