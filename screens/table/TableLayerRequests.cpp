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
    void (TableRequests::*action)() = nullptr;
    if (is(TableButton::Start))
        action = &TableRequests::openStartPanel;
    else if (is(TableButton::Cancel))
        action = &TableRequests::onCancelButton;
    else if (is(TableButton::Draw))
        action = &TableRequests::onDrawButton;
    else if (is(TableButton::Resign))
        action = &TableRequests::onResignButton;
    else if (is(TableButton::Undo) || is(TableButton::StepBack))
        action = &TableRequests::onUndoButton;
    else if (is(TableButton::Skip))
        action = &TableRequests::onSkipButton;
    else if (is(TableButton::AddTime))
        action = &TableRequests::onAddTimeButton;
    if (!action) return false;
    playSound(kRequestButtonSound);
    (_model->requests().*action)();
    return true;
}

void TableLayer::applyRuleOptions()
{
    if (_ruleOptions) _model->requests().applyRuleOptions(_ruleOptions->ruleBlock());
}

void TableLayer::openHelpPage(int page)
{
    if (_helpOpener) _helpOpener(page);
}
