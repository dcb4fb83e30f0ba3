#pragma once
// What the table model asks of its screen: chat lines, toasts, buttons, the
// user list, the player panels and the betting panel. The model never draws;
// the widget side (TableLayer) implements this, tests record it. Later table
// features add their calls here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IClientUserItem;

// The command buttons of the play panel.
enum class TableButton : uint8_t {
    Draw,
    Start,
    Cancel,
    Resign,
    Swap,
    Undo,
    StepBack,
    Skip,
    AddTime,
    Submit,
    // moves and clocks
    Analyse,
    Bet,
};
constexpr int kTableButtonCount = 12;

// moves and clocks
struct TableBoardCells;
struct TableClockDisplay;
// rules, scene and game end
struct TableRuleBlock;
struct tagAlterationInfo;
enum class TableQuestion : uint8_t { Draw, Undo, Cancel };
// One item of the result popup: a catalogue item and its amount.
struct TableAwardItem {
    uint32_t itemId;
    int64_t amount;
};
// Game requests and player commands.
// The commands a yes/no confirmation guards.
enum class TableConfirm : uint8_t { Draw, Resign, Cancel, EndLecture };
// The number dialogs of the commands.
enum class TableNumberEntry : uint8_t { AddTime, UndoTo, StepBack };
// Betting.
struct BetStake;

class ITableView {
public:
    virtual ~ITableView() = default;

    // The window is on screen (the room shows one window at a time).
    virtual bool isWindowShown() const = 0;
    // A room message was refused; once per refusal, never the body.
    virtual void logRefusal(uint16_t main, uint16_t sub, size_t size) = 0;

    // Chat view.
    virtual void addSystemLine(const std::u16string& text) = 0;
    virtual void addBigTrumpet(const std::u16string& name, const std::u16string& text) = 0;
    virtual void addUserEntered(IClientUserItem* user) = 0;
    virtual void addUserLeft(IClientUserItem* user) = 0;
    virtual void addUserOffline(IClientUserItem* user) = 0;
    virtual void addUserBack(IClientUserItem* user) = 0;
    // A 0.5-second toast on the window.
    virtual void showToast(const std::u16string& text) = 0;

    virtual void setButtonEnabled(TableButton button, bool enabled) = 0;
    // The idle controls for the role (no running game): chat channel, the
    // command buttons, the strip's play and bet buttons, the board's marks.
    virtual void resetCommandButtons(bool notSeatedHere) {}
    // Undo or step back at their shared place.
    virtual void showStepBackButton(bool stepBack) {}

    // User list.
    virtual void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) = 0;
    virtual void addUserRow(IClientUserItem* user) = 0;
    virtual void removeUserRow(IClientUserItem* user) = 0;
    virtual void updateUserRow(IClientUserItem* user) = 0;

    virtual void refreshPlayerPanels() = 0;
    virtual void setBetStage(uint8_t stage) = 0;

    // moves and clocks
    // The board: a stone placed by the server's move (cell, redraw, click
    // effect outside trial mode, last-move point), a letter cell, and a whole
    // rebuilt board drawn once.
    virtual void boardClear() = 0;
    virtual void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) = 0;
    virtual void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) = 0;
    virtual void boardRebuild(const TableBoardCells& cells) = 0;
    virtual void boardSetMoveCount(uint8_t count) = 0;
    virtual void boardSetClickMask(uint8_t mask) = 0;
    virtual void boardSetTrialMode(bool on) = 0;
    virtual bool boardInTrialMode() const = 0;
    virtual void boardTrialBackOne() = 0;
    // The five line and the forbidden-point mark.
    virtual void boardHideMarks() = 0;
    virtual void boardPlayStartAnimation(uint8_t mode) = 0;
    // The fifth-move offer marks and the confirm buttons, after a game.
    virtual void boardHideOffers() = 0;
    virtual void playSound(uint16_t index) = 0;
    virtual void setButtonShown(TableButton button, bool shown) = 0;
    // The reward popup with the wager's silver (negative: put up).
    virtual void showWagerAward(int32_t silver) = 0;
    virtual void resetBetPanel() = 0;
    virtual void tickBetPanel() = 0;
    virtual void showLectureToolbar(bool lecture) = 0;
    virtual void setStatusMark(int side, const char* frameName) = 0;
    virtual void refreshClocks(const TableClockDisplay& display) = 0;

    // rules, scene and game end
    // The rule panel for the seated player, on this block; a user-match room
    // keeps its own fields fixed.
    virtual void showRulePanel(const TableRuleBlock& rules, bool userMatchRoom) {}
    // The edit-record and manage-game buttons, enabled and shown together.
    virtual void setManageButtons(bool on) = 0;
    // The fifth-move offer marks of a scene (none: cleared).
    virtual void boardSetOffers(const tagAlterationInfo* points, size_t count) {}
    // A yes/no question titled with the window title that closes itself
    // after 30 seconds; its result goes back to TableModel::answerQuestion.
    virtual void askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text) {}
    // Chat: an orange line (rewards, stakes), a prompt line (hints) and a
    // won collection card under the winner's name.
    virtual void addPlainLine(const std::u16string& text) {}
    virtual void addPromptLine(const std::u16string& text) {}
    virtual void addCardLine(const std::u16string& nickname, uint32_t itemId) {}
    virtual void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {}
    virtual void boardShowForbiddenPoint(uint8_t x, uint8_t y) {}
    // The seated player's result: kind 4 won, 5 lost, 6 draw, the items in order.
    virtual void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) {}
    // A message with one OK button that closes itself after 30 seconds.
    virtual void showNotice(const std::u16string& text) {}

    // Openings.
    // The allowed region: 0 none, 1 to 5 a centred square of 2k - 1 cells.
    virtual void boardShowMoveRegion(uint8_t k) {}
    // The fifth-move offer marks shown or hidden; the list stays.
    virtual void boardShowOffers(bool shown) {}
    virtual void boardSetLastMove(uint8_t x, uint8_t y) {}
    virtual void boardShowClickEffect(uint8_t x, uint8_t y) {}
    // The declaration of the offer count, without Cancel; OK goes to
    // TableModel::onThreeStonesDeclared (after three stones) or
    // TableModel::onFourthDeclaredAnswer (after the fourth move).
    virtual void askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                                 uint8_t value)
    {
    }
    // The rule-4 question, translucent, never closing itself; the answer goes
    // to TableModel::onOpeningChoiceAnswer.
    virtual void askOpeningChoice(const std::u16string& text) {}
    // The letter input for (x, y), with Cancel; TableModel::onLetterEntered.
    virtual void askLetter(uint8_t x, uint8_t y) {}
    // Game requests and player commands.
    // A yes/no confirmation titled with the window title that closes itself
    // after 30 seconds; its result goes back to TableModel::confirmCommand.
    virtual void askConfirm(TableConfirm command, const std::u16string& text) {}
    // A number dialog with Cancel and step 1; its end goes back to
    // TableModel::numberChosen.
    virtual void askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                           uint32_t start)
    {
    }
    // Betting.
    // A stake the server reported, with its stage's new totals.
    virtual void addBetStake(const BetStake& stake) {}
    virtual bool isBetPanelOpen() const { return false; }
    // The notice badge on the bet button.
    virtual void showBetBadge() {}
    // Table chat, notices, voice seats and player panels (TableTalk.h).
    // Chat lines: a table user's line (to everyone, or to one addressee at
    // the table), a line whose sender the message itself describes, and a
    // coloured text (0xBBGGRR) with no link.
    virtual void addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text) {}
    virtual void addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text) {}
    virtual void addChatMessage(const struct TableChatSender& sender, uint8_t channel, const std::u16string& text) {}
    virtual void addColouredText(const std::u16string& text, uint32_t colour) {}
    // A message with one OK button that stays until it is closed.
    virtual void showMessageBox(const std::u16string& text) {}
    // The yes/no invitation to a voice seat ("消息", closes itself after 30
    // seconds); its result goes to TableModel::onVoiceInvitationAnswer.
    virtual void askVoiceInvitation(const std::u16string& text, uint16_t seat) {}
    virtual void showUserMenu(IClientUserItem* user) {}
    virtual void showItemDetails(uint32_t itemId) {}
    virtual void setCaption(const std::u16string& text) {}
    // User menus.
    // The whisper popup ("请输入私聊信息", at most 62 characters, with
    // Cancel); its end goes to TableModel::onWhisperInput.
    virtual void askWhisperText(uint32_t userId) {}
    // A message titled "消息" with one OK button that stays until closed.
    virtual void showMenuMessage(const std::u16string& text) {}
};
