// The window's side of the rules, the scene and the end of a game: the
// answer questions, the offer marks, the five and the forbidden point, the
// reward lines and the result popup.

#include "screens/table/TableLayer.h"

#include "common/ItemManager.h"
#include "common/TextHelpers.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "widgets/AwardPanel.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupMessage.h"
#include "widgets/UserItemInfo.h"

#include <climits>
#include <vector>

namespace {

constexpr uint32_t kTableQuestionSeconds = 30;
constexpr uint32_t kTableYesNoButtons = 2;
constexpr uint32_t kTableOkButton = 1;

int32_t clampedAwardAmount(int64_t amount)
{
    return amount > INT32_MAX ? INT32_MAX : amount < INT32_MIN ? INT32_MIN : int32_t(amount);
}

} // namespace

void TableLayer::setManageButtons(bool on)
{
    _manageButtonsOn = on;
    for (cocos2d::ui::Button* button : _manageButtons) {
        if (!button) continue;
        button->setEnabled(on);
        button->setVisible(on);
    }
}

void TableLayer::askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text)
{
    PopupMessage* popup = PopupMessage::create(_windowTitle, text, kTableYesNoButtons, kTableQuestionSeconds);
    if (!popup) {
        // No question can be shown: refuse rather than leave the opponent waiting.
        _model->answerQuestion(question, moveNumber, PopupLayer::kResultNo);
        return;
    }
    TableModel* model = _model.get();
    popup->setCallback(
        [model, question, moveNumber](int result) { model->answerQuestion(question, moveNumber, result); });
    addChild(popup, kTablePopupZ);
}

void TableLayer::showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items)
{
    if (!_awardPanel) {
        _awardPanel = AwardPanel::create();
        if (!_awardPanel) return;
        addChild(_awardPanel, 100);
    }
    _awardPanel->showAward(kind, 0);
    for (const TableAwardItem& item : items) _awardPanel->addAwardItem(item.itemId, clampedAwardAmount(item.amount), 0);
    _awardPanel->show(true);
}

void TableLayer::showNotice(const std::u16string& text)
{
    if (PopupMessage* popup = PopupMessage::create(_windowTitle, text, kTableOkButton, kTableQuestionSeconds))
        addChild(popup, kTablePopupZ);
}
