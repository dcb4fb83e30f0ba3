#pragma once
// The table window's popups as its model opens them: toasts, notices, the
// result and reward popups, the rule panel and the questions, whose answers
// go back to the model. The questions, message boxes and number entries
// join the main scene's popup queue; toasts and the award popup sit on the
// window.

#include "screens/table/ITableDialogs.h"

class AwardPanel;
class TableLayer;

class TableDialogs final : public ITableDialogs {
public:
    explicit TableDialogs(TableLayer& table) : _table(table) {}

    void showToast(const std::u16string& text) override;
    void showNotice(const std::u16string& text) override;
    void showMessageBox(const std::u16string& text) override;
    void showMenuMessage(const std::u16string& text) override;
    void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) override;
    void showWagerAward(int32_t silver) override;
    void showRulePanel(const TableRuleBlock& rules, bool userMatchRoom) override;
    void showItemDetails(uint32_t itemId) override;
    void askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text) override;
    void askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                         uint8_t value) override;
    void askOpeningChoice(const std::u16string& text) override;
    void askLetter(uint8_t x, uint8_t y) override;
    void askConfirm(TableConfirm command, const std::u16string& text) override;
    void askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                   uint32_t start) override;
    void askVoiceInvitation(const std::u16string& text, uint16_t seat) override;
    void askWhisperText(uint32_t userId) override;

private:
    AwardPanel* awardPanel();

    TableLayer& _table;
    // The result and reward popup, made on first use.
    AwardPanel* _awardPanel = nullptr;
};
