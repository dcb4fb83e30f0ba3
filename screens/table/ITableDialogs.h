#pragma once
// The table window's popups as its model opens them: toasts, notices,
// results and the questions whose answers go back to the model.

#include <cstdint>
#include <string>
#include <vector>

struct TableRuleBlock;

enum class TableQuestion : uint8_t { Draw, Undo, Cancel };
// One item of the result popup: a catalogue item and its amount.
struct TableAwardItem {
    uint32_t itemId;
    int64_t amount;
};
// The commands a yes/no confirmation guards.
enum class TableConfirm : uint8_t { Draw, Resign, Cancel, EndLecture };
// The number dialogs of the commands.
enum class TableNumberEntry : uint8_t { AddTime, UndoTo, StepBack };

class ITableDialogs {
public:
    virtual ~ITableDialogs() = default;

    // A 0.5-second toast on the window.
    virtual void showToast(const std::u16string& text) = 0;
    // A message with one OK button that closes itself after 30 seconds.
    virtual void showNotice(const std::u16string& text) = 0;
    // A message with one OK button that stays until it is closed.
    virtual void showMessageBox(const std::u16string& text) = 0;
    // A message titled "消息" with one OK button that stays until closed.
    virtual void showMenuMessage(const std::u16string& text) = 0;
    // The seated player's result: kind 4 won, 5 lost, 6 draw, the items in order.
    virtual void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) = 0;
    // The reward popup with the wager's silver (negative: put up).
    virtual void showWagerAward(int32_t silver) = 0;
    // The rule panel for the seated player, on this block; a user-match room
    // keeps its own fields fixed.
    virtual void showRulePanel(const TableRuleBlock& rules, bool userMatchRoom) = 0;
    virtual void showItemDetails(uint32_t itemId) = 0;

    // A yes/no question titled with the window title that closes itself
    // after 30 seconds; its result goes back to TableModel::answerQuestion.
    virtual void askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text) = 0;
    // The declaration of the offer count, without Cancel; OK goes to
    // TableModel::onThreeStonesDeclared (after three stones) or
    // TableModel::onFourthDeclaredAnswer (after the fourth move).
    virtual void askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                                 uint8_t value) = 0;
    // The rule-4 question, translucent, never closing itself; the answer goes
    // to TableModel::onOpeningChoiceAnswer.
    virtual void askOpeningChoice(const std::u16string& text) = 0;
    // The letter input for (x, y), with Cancel; TableModel::onLetterEntered.
    virtual void askLetter(uint8_t x, uint8_t y) = 0;
    // A yes/no confirmation titled with the window title that closes itself
    // after 30 seconds; its result goes back to TableModel::confirmCommand.
    virtual void askConfirm(TableConfirm command, const std::u16string& text) = 0;
    // A number dialog with Cancel and step 1; its end goes back to
    // TableModel::numberChosen.
    virtual void askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                           uint32_t start) = 0;
    // The yes/no invitation to a voice seat ("消息", closes itself after 30
    // seconds); its result goes to TableModel::onVoiceInvitationAnswer.
    virtual void askVoiceInvitation(const std::u16string& text, uint16_t seat) = 0;
    // The whisper popup ("请输入私聊信息", at most 62 characters, with
    // Cancel); its end goes to TableModel::onWhisperInput.
    virtual void askWhisperText(uint32_t userId) = 0;
};
