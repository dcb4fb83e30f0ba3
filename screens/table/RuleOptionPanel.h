#pragma once
// The table owner's rule settings popup "规则设定", 880 x 720: mode, rule,
// opening, time control, two options and the table name. The panel draws
// and forwards; RuleOptionModel decides. Built on the first show; OK and
// Cancel only hide it, the table's result callback acts on OK (tag 1).

#include "engine/ui/UIEditBoxDelegate.h"
#include "engine/ui/UIWidget.h"
#include "screens/table/RuleOptionModel.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <functional>

namespace cocos2d {
class Label;
namespace ui {
class Button;
class CheckBox;
class EditBox;
} // namespace ui
} // namespace cocos2d
class PopupLayer;
class TableLayer;

class RuleOptionPanel : public DelayInitLayer, public cocos2d::ui::EditBoxDelegate, private IRuleOptionHost {
public:
    static constexpr float kWidth = 880, kHeight = 720;
    enum : int { kOkTag = 1, kCancelTag = 2 };

    static RuleOptionPanel* create();
    bool init() override;

    void setTable(TableLayer* table) { _table = table; }
    void setResultCallback(std::function<void(int)> callback) { _resultCallback = std::move(callback); }
    void setRoomKind(uint16_t kind) { _model.setRoomKind(kind); }
    void setRuleBlock(const TableRuleBlock& block, bool userMatchRoom);
    // Checks the block against the seats and the room and redraws.
    void refresh();

    RuleOptionModel& model() { return _model; }
    const TableRuleBlock& ruleBlock() const { return _model.block(); }

    // The buttons as a touch ending on them (tests press them so).
    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void onCheckBox(cocos2d::Ref* sender, int eventType);
    void editBoxReturn(cocos2d::ui::EditBox* editBox) override;
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);

    cocos2d::ui::Button* okButton() const { return _ok; }
    cocos2d::ui::Button* cancelButton() const { return _cancel; }
    cocos2d::ui::Button* modeButton() const { return _mode; }
    cocos2d::ui::Button* ruleButton() const { return _rule; }
    cocos2d::ui::Button* openingButton() const { return _opening; }
    cocos2d::ui::Button* helpButton() const { return _help; }
    cocos2d::ui::Button* mainTimeButton() const { return _mainTime; }
    cocos2d::ui::Button* secondsButton() const { return _seconds; }
    cocos2d::ui::Button* byoyomiButton() const { return _byoyomi; }
    cocos2d::ui::Button* movesButton() const { return _moves; }
    cocos2d::ui::CheckBox* timeBox(int kind) const { return _timeBoxes[size_t(kind) % 3]; }
    cocos2d::ui::CheckBox* optionBox(int index) const { return _optionBoxes[size_t(index) & 3]; }
    cocos2d::ui::EditBox* nameBox() const { return _name; }

protected:
    RuleOptionPanel();
    void initUI() override;

private:
    // IRuleOptionHost
    bool chairOccupied(int chair) const override;
    uint16_t myChairId() const override;
    bool mayApplyChoice(uint16_t tableId) const override;
    void showRefusal(const std::u16string& text) override;
    void maskWords(std::u16string& text) const override;

    void redraw();
    void openMenu(RuleOptionModel::Menu menu);
    void openNumber(RuleOptionModel::Number number);
    uint16_t tableId() const;
    cocos2d::Node* popupParent();
    // A number entry or a refusal: the window's popup.
    void showPopup(PopupLayer* popup);

    RuleOptionModel _model;
    TableLayer* _table = nullptr;
    std::function<void(int)> _resultCallback;
    cocos2d::ui::EditBox* _name = nullptr;
    cocos2d::ui::Button *_opening = nullptr, *_mode = nullptr, *_rule = nullptr, *_help = nullptr;
    cocos2d::ui::Button *_mainTime = nullptr, *_seconds = nullptr, *_byoyomi = nullptr, *_moves = nullptr;
    cocos2d::ui::Button *_ok = nullptr, *_cancel = nullptr;
    std::array<cocos2d::ui::CheckBox*, 3> _timeBoxes{}; // by kind: 0 main only, 1 byo-yomi, 2 increment
    std::array<cocos2d::ui::CheckBox*, 4> _optionBoxes{};
    std::array<cocos2d::Label*, 4> _optionLabels{};
};
