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

void TableLayer::applyRuleOptions()
{
    if (_ruleOptions) _model->applyRuleOptions(_ruleOptions->ruleBlock());
}

void TableLayer::openHelpPage(int page)
{
    if (_helpOpener) _helpOpener(page);
}
