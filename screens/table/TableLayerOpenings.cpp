// The window's side of the openings: the allowed region, the offer marks'
// visibility, and the declaration, rule-4 and letter inputs, whose answers
// go back to the model.

#include "screens/table/TableLayer.h"

#include "game/board/ChessBoard.h"
#include "screens/table/OpeningRules.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

namespace {

// Button count for askOpeningChoice's question.
constexpr uint32_t kOpeningYesNoButtons = 2;

} // namespace

void TableLayer::askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                                 uint8_t value)
{
    // Only OK forwards popup->value, read when the answer comes. It goes to the three-stones
    // handler or to the fourth-declaration handler, chosen by afterThreeStones. Any other result
    // sends the model nothing.
    PopupNumberEdit* popup = PopupNumberEdit::create(prompt, min, max, value, true, 1);
    if (!popup) return;
    TableModel* model = _model.get();
    popup->setCallback([model, popup, afterThreeStones](int result) {
        if (result != PopupLayer::kResultOk) return;
        if (afterThreeStones)
            model->onThreeStonesDeclared(popup->value);
        else
            model->onFourthDeclaredAnswer(popup->value);
    });
    addChild(popup, kTablePopupZ);
}

void TableLayer::askOpeningChoice(const std::u16string& text)
{
    // The last argument is 0 here, where the table's other questions pass 30.
    PopupMessage* popup = PopupMessage::create(_windowTitle, text, kOpeningYesNoButtons, 0);
    if (!popup) return;
    popup->setTranslucent();
    TableModel* model = _model.get();
    // Results other than yes and no are dropped without telling the model.
    popup->setCallback([model](int result) {
        if (result == PopupLayer::kResultYes || result == PopupLayer::kResultNo)
            model->onOpeningChoiceAnswer(result == PopupLayer::kResultYes);
    });
    addChild(popup, kTablePopupZ);
}

void TableLayer::askLetter(uint8_t x, uint8_t y)
{
    // OK sends the typed text with true. Cancel sends an empty string with false. Any other result
    // sends nothing.
    PopupStringEdit* popup = PopupStringEdit::create(opening::kLetterPrompt, 1, false);
    if (!popup) return;
    TableModel* model = _model.get();
    popup->setCallback([model, popup, x, y](int result) {
        if (result == PopupLayer::kResultOk)
            model->onLetterEntered(x, y, true, popup->getText());
        else if (result == PopupLayer::kResultCancel)
            model->onLetterEntered(x, y, false, std::u16string());
    });
    addChild(popup, kTablePopupZ);
}
