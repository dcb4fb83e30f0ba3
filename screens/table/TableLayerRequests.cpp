// The window's side of the game requests: the command buttons, the yes/no
// confirmations and number dialogs they open, and the rule options popup
// that Start and the rules messages show and whose OK sends Ready.

#include "screens/table/TableLayer.h"

#include "common/ITableRoom.h"
#include "common/SoundPlayer.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/table/RuleOptionPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

namespace {

constexpr uint32_t kRequestQuestionSeconds = 30;
constexpr uint32_t kRequestYesNo = 2;
constexpr uint16_t kRequestButtonSound = 8;

} // namespace

bool TableLayer::onRequestButton(cocos2d::Ref* sender)
{
    if (!sender) return false;
    auto is = [this, sender](TableButton button) { return sender == _commands[size_t(button)]; };
    void (TableModel::*action)() = nullptr;
    if (is(TableButton::Start))
        action = &TableModel::openStartPanel;
    else if (is(TableButton::Cancel))
        action = &TableModel::onCancelButton;
    else if (is(TableButton::Draw))
        action = &TableModel::onDrawButton;
    else if (is(TableButton::Resign))
        action = &TableModel::onResignButton;
    else if (is(TableButton::Undo) || is(TableButton::StepBack))
        action = &TableModel::onUndoButton;
    else if (is(TableButton::Skip))
        action = &TableModel::onSkipButton;
    else if (is(TableButton::AddTime))
        action = &TableModel::onAddTimeButton;
    if (!action) return false;
    playSoundEffect(kRequestButtonSound);
    (_model.get()->*action)();
    return true;
}

void TableLayer::askConfirm(TableConfirm command, const std::u16string& text)
{
    PopupMessage* popup = PopupMessage::create(_windowTitle, text, kRequestYesNo, kRequestQuestionSeconds);
    if (!popup) return;
    TableModel* model = _model.get();
    popup->setCallback([model, command](int result) { model->confirmCommand(command, result); });
    addChild(popup, kTablePopupZ);
}

void TableLayer::askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                           uint32_t start)
{
    // No dialog for an empty or a single-value range: nothing is sent.
    PopupNumberEdit* popup = PopupNumberEdit::create(prompt, min, max, start, false, 1);
    if (!popup) return;
    TableModel* model = _model.get();
    popup->setCallback([model, entry, popup](int result) { model->numberChosen(entry, result, popup->value); });
    addChild(popup, kTablePopupZ);
}

void TableLayer::showRulePanel(const TableRuleBlock& rules, bool userMatchRoom)
{
    if (!_ruleOptions) return;
    ITableRoom* room = _model->room();
    _ruleOptions->setTable(this);
    _ruleOptions->setResultCallback([this](int tag) {
        if (tag == RuleOptionPanel::kOkTag) applyRuleOptions();
    });
    _ruleOptions->setRoomKind(room ? room->roomKind() : RuleOptionModel::kDefaultRoomKind);
    if (_ruleOptions->isBuilt()) _ruleOptions->refresh();
    _ruleOptions->setRuleBlock(rules, userMatchRoom);
    _ruleOptions->show(true);
}

void TableLayer::applyRuleOptions()
{
    if (_ruleOptions) _model->applyRuleOptions(_ruleOptions->ruleBlock());
}

void TableLayer::openHelpPage(int page)
{
    if (_helpOpener) _helpOpener(page);
}
