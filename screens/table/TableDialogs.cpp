// The table window's popups: each is made when the model asks for it and
// shown through the window (TableLayer::queuePopup), and its answer goes
// back to the model; a box with nothing to answer outlives the window
// (TableLayer::queueNotice).

#include "screens/table/TableDialogs.h"

#include "common/IPlazaNavigator.h"
#include "common/ITableRoom.h"
#include "common/ItemManager.h"
#include "screens/table/OpeningRules.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <climits>
#include <vector>

namespace {

constexpr float kDialogToastSeconds = 0.5f;
// The notice and the timed questions pass this as their last PopupMessage value, while the message
// boxes and the opening choice pass 0.
constexpr uint32_t kDialogQuestionSeconds = 30;
// These are the button counts for PopupMessage::create: two for yes/no questions and one for plain
// boxes.
constexpr uint32_t kDialogYesNoButtons = 2;
constexpr uint32_t kDialogOkButton = 1;
// This is the length limit passed to PopupStringEdit for a whisper; the letter entry passes 1
// instead.
constexpr uint32_t kDialogWhisperUnits = 62;

int32_t clampedAwardAmount(int64_t amount)
{
    // The amount saturates rather than wrapping: 3,000,000,000 gives INT32_MAX and -5,000,000,000
    // gives INT32_MIN.
    return amount > INT32_MAX ? INT32_MAX : amount < INT32_MIN ? INT32_MIN : int32_t(amount);
}

} // namespace

void TableDialogs::showToast(const std::u16string& text)
{
    QuickMessageLayer::showOn(&_table, text, kDialogToastSeconds);
}

void TableDialogs::showNotice(const std::u16string& text)
{
    // This differs from showMessageBox only in its time value; if create fails, nothing is shown.
    if (PopupMessage* popup = PopupMessage::create(_table.windowTitle(), text, kDialogOkButton, kDialogQuestionSeconds))
        _table.queueNotice(popup);
}

void TableDialogs::showMessageBox(const std::u16string& text)
{
    if (PopupMessage* popup = PopupMessage::create(_table.windowTitle(), text, kDialogOkButton, 0))
        _table.queueNotice(popup);
}

void TableDialogs::showMenuMessage(const std::u16string& text)
{
    // A fixed title is used here instead of the window's title.
    if (PopupMessage* popup = PopupMessage::create(u"消息", text, kDialogOkButton, 0)) _table.queueNotice(popup);
}

AwardPanel* TableDialogs::awardPanel()
{
    // The panel is made once and reused; a failed create returns null, and the next call tries
    // again.
    if (_awardPanel) return _awardPanel;
    _awardPanel = AwardPanel::create();
    if (!_awardPanel) return nullptr;
    // An item of the result opens its details in the plaza, over the room.
    _awardPanel->itemDetailOpener = [this](uint32_t itemId) {
        if (IPlazaNavigator* plaza = _table.navigator()) plaza->showItemInfo(itemId);
    };
    // The panel is attached to the window at z-order 100, so it is drawn over lower children and
    // goes away with the window.
    _table.addChild(_awardPanel, 100);
    return _awardPanel;
}

void TableDialogs::showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items)
{
    // Without a panel the result is dropped and no popup appears.
    if (!awardPanel()) return;
    _awardPanel->showAward(kind, 0);
    // Each item amount is clamped into the int32 range before it is added.
    for (const TableAwardItem& item : items) _awardPanel->addAwardItem(item.itemId, clampedAwardAmount(item.amount), 0);
    _awardPanel->show(true);
}

void TableDialogs::showWagerAward(int32_t silver)
{
    if (!awardPanel()) return;
    _awardPanel->showAward(AwardPanel::kNotice, 0);
    // A zero silver amount shows the notice with no item.
    if (silver != 0) _awardPanel->addAwardItem(ItemManager::kSilver, silver, 0);
    _awardPanel->show(true);
}

void TableDialogs::showRulePanel(const TableRuleBlock& rules, bool userMatchRoom)
{
    RuleOptionPanel* ruleOptions = _table.ruleOptionPanel();
    if (!ruleOptions) return;
    ITableRoom* room = _table.model().room();
    ruleOptions->setTable(&_table);
    ruleOptions->setResultCallback([this](int tag) {
        // Only the OK tag applies the options; any other tag applies nothing.
        if (tag == RuleOptionPanel::kOkTag) _table.applyRuleOptions();
    });
    // Without a room, the panel gets its default room kind.
    ruleOptions->setRoomKind(room ? room->roomKind() : RuleOptionModel::kDefaultRoomKind);
    // Loading the block validates and redraws it on a built panel; checking
    // the block it replaces first would refuse the same seating twice.
    ruleOptions->setRuleBlock(rules, userMatchRoom);
    ruleOptions->show(true);
}

void TableDialogs::showItemDetails(uint32_t itemId)
{
    // Without a navigator, nothing opens.
    if (_table.navigator()) _table.navigator()->showItemInfo(itemId);
}

void TableDialogs::askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text)
{
    PopupMessage* popup = PopupMessage::create(_table.windowTitle(), text, kDialogYesNoButtons, kDialogQuestionSeconds);
    if (!popup) {
        // No question can be shown: refuse rather than leave the opponent waiting.
        _table.model().requests().answerQuestion(question, moveNumber, PopupLayer::kResultNo);
        return;
    }
    // The callbacks capture the model pointer and the question values, not this object.
    TableModel* model = &_table.model();
    popup->setCallback(
        [model, question, moveNumber](int result) { model->requests().answerQuestion(question, moveNumber, result); });
    _table.queuePopup(popup);
}

void TableDialogs::askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                                   uint8_t value)
{
    PopupNumberEdit* popup = PopupNumberEdit::create(prompt, min, max, value, true, 1);
    if (!popup) return;
    TableModel* model = &_table.model();
    // The popup is captured so its value can be read on OK; any other result sends nothing.
    popup->setCallback([model, popup, afterThreeStones](int result) {
        if (result != PopupLayer::kResultOk) return;
        if (afterThreeStones)
            model->openingFlow().onThreeStonesDeclared(popup->value);
        else
            model->openingFlow().onFourthDeclaredAnswer(popup->value);
    });
    _table.queuePopup(popup);
}

void TableDialogs::askOpeningChoice(const std::u16string& text)
{
    PopupMessage* popup = PopupMessage::create(_table.windowTitle(), text, kDialogYesNoButtons, 0);
    if (!popup) return;
    popup->setTranslucent();
    TableModel* model = &_table.model();
    popup->setCallback([model](int result) {
        // Only yes or no is forwarded; any other result leaves the opening choice unanswered.
        if (result == PopupLayer::kResultYes || result == PopupLayer::kResultNo)
            model->openingFlow().onOpeningChoiceAnswer(result == PopupLayer::kResultYes);
    });
    _table.queuePopup(popup);
}

void TableDialogs::askLetter(uint8_t x, uint8_t y)
{
    PopupStringEdit* popup = PopupStringEdit::create(opening::kLetterPrompt, 1, false);
    if (!popup) return;
    TableModel* model = &_table.model();
    popup->setCallback([model, popup, x, y](int result) {
        // OK sends the typed text, cancel sends a refusal with empty text, and any other result
        // sends nothing.
        if (result == PopupLayer::kResultOk)
            model->openingFlow().onLetterEntered(x, y, true, popup->getText());
        else if (result == PopupLayer::kResultCancel)
            model->openingFlow().onLetterEntered(x, y, false, std::u16string());
    });
    _table.queuePopup(popup);
}

void TableDialogs::askConfirm(TableConfirm command, const std::u16string& text)
{
    PopupMessage* popup = PopupMessage::create(_table.windowTitle(), text, kDialogYesNoButtons, kDialogQuestionSeconds);
    if (!popup) return;
    TableModel* model = &_table.model();
    // Every result is passed on unchanged, including results other than yes.
    popup->setCallback([model, command](int result) { model->requests().confirmCommand(command, result); });
    _table.queuePopup(popup);
}

void TableDialogs::askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                             uint32_t start)
{
    // No dialog for an empty or a single-value range: nothing is sent.
    PopupNumberEdit* popup = PopupNumberEdit::create(prompt, min, max, start, false, 1);
    if (!popup) return;
    TableModel* model = &_table.model();
    // Every result is passed on, not only OK, together with whatever value the entry holds at that
    // moment.
    popup->setCallback(
        [model, entry, popup](int result) { model->requests().numberChosen(entry, result, popup->value); });
    _table.queuePopup(popup);
}

void TableDialogs::askVoiceInvitation(const std::u16string& text, uint16_t seat)
{
    PopupMessage* popup = PopupMessage::create(u"消息", text, kDialogYesNoButtons, kDialogQuestionSeconds);
    if (!popup) return;
    TableModel* model = &_table.model();
    // The seat is captured and passed back along with the result.
    popup->setCallback([model, seat](int result) { model->talk().onVoiceInvitationAnswer(result, seat); });
    _table.queuePopup(popup);
}

void TableDialogs::askWhisperText(uint32_t userId)
{
    PopupStringEdit* popup = PopupStringEdit::create(u"请输入私聊信息", kDialogWhisperUnits, false);
    if (!popup) return;
    TableModel* model = &_table.model();
    // Every result is passed on with the typed text and the target user id.
    popup->setCallback([model, popup, userId](int result) { model->onWhisperInput(result, popup->getText(), userId); });
    _table.queuePopup(popup);
}
