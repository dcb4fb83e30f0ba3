/*
 * Forwards each ITableView call it overrides to one of eight role views given at construction:
 * window, board, controls, chat, user list, players, bet and dialogs. Arguments go through
 * unchanged and results come back as returned, with nothing filtered, reordered or sent to two
 * parts. It keeps only references, so every role view must outlive it, and one object may fill
 * several roles.
 */
#pragma once
// The table's screen as one view built from its role views: each call goes
// to the part that draws it. The window hands its model this while the model
// still takes the whole view; a part of the model that takes one role is
// handed that role's part itself.

#include "screens/table/ITableView.h"

// final: a call through ITableView reaches exactly these forwarders.
class TableViewParts final : public ITableView {
public:
    // The references are bound in member order and never reseated, so the parts are fixed for the
    // object's life.
    TableViewParts(ITableWindowView& window, ITableBoardView& board, ITableControlsView& controls, ITableChatView& chat,
                   ITableUserListView& userList, ITablePlayersView& players, ITableBetView& bet, ITableDialogs& dialogs)
        : _window(window), _board(board), _controls(controls), _chat(chat), _userList(userList), _players(players),
          _bet(bet), _dialogs(dialogs)
    {
    }

    // ITableWindowView
    bool isWindowShown() const override { return _window.isWindowShown(); }
    // Refused frames are logged through the window part by main code, sub code and size.
    void logRefusal(uint16_t main, uint16_t sub, size_t size) override { _window.logRefusal(main, sub, size); }
    void playSound(uint16_t index) override { _window.playSound(index); }
    // ITableBoardView
    void boardClear() override { _board.boardClear(); }
    // Coordinates, colour and number reach the board part untouched; any range check is the board
    // view's.
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override
    {
        _board.boardPlaceStone(x, y, colour, number);
    }
    void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override
    {
        _board.boardSetCell(x, y, colour, number);
    }
    // The cells are passed by const reference and are only valid during the call.
    void boardRebuild(const TableBoardCells& cells) override { _board.boardRebuild(cells); }
    void boardSetMoveCount(uint8_t count) override { _board.boardSetMoveCount(count); }
    void boardSetClickMask(uint8_t mask) override { _board.boardSetClickMask(mask); }
    void boardSetTrialMode(bool on) override { _board.boardSetTrialMode(on); }
    // Const queries call the parts' const members, so asking changes no view.
    bool boardInTrialMode() const override { return _board.boardInTrialMode(); }
    void boardTrialBackOne() override { _board.boardTrialBackOne(); }
    void boardHideMarks() override { _board.boardHideMarks(); }
    void boardPlayStartAnimation(uint8_t mode) override { _board.boardPlayStartAnimation(mode); }
    void boardHideOffers() override { _board.boardHideOffers(); }
    // Points and count travel as a pointer and a length; the board part reads count entries from
    // points.
    void boardSetOffers(const tagAlterationInfo* points, size_t count) override
    {
        _board.boardSetOffers(points, count);
    }
    void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override
    {
        _board.boardShowFiveLine(x1, y1, x2, y2);
    }
    void boardShowForbiddenPoint(uint8_t x, uint8_t y) override { _board.boardShowForbiddenPoint(x, y); }
    void boardShowMoveRegion(uint8_t k) override { _board.boardShowMoveRegion(k); }
    void boardShowOffers(bool shown) override { _board.boardShowOffers(shown); }
    void boardSetLastMove(uint8_t x, uint8_t y) override { _board.boardSetLastMove(x, y); }
    void boardShowClickEffect(uint8_t x, uint8_t y) override { _board.boardShowClickEffect(x, y); }
    // The caption goes to the board part, not to the window part.
    void setCaption(const std::u16string& text) override { _board.setCaption(text); }
    // ITableControlsView
    void setButtonEnabled(TableButton button, bool enabled) override { _controls.setButtonEnabled(button, enabled); }
    void setButtonShown(TableButton button, bool shown) override { _controls.setButtonShown(button, shown); }
    // The not-seated flag is handed to the controls part, which decides which buttons it resets.
    void resetCommandButtons(bool notSeatedHere) override { _controls.resetCommandButtons(notSeatedHere); }
    void showStepBackButton(bool stepBack) override { _controls.showStepBackButton(stepBack); }
    void setManageButtons(bool on) override { _controls.setManageButtons(on); }
    void showLectureToolbar(bool lecture) override { _controls.showLectureToolbar(lecture); }
    // ITableChatView
    void addSystemLine(const std::u16string& text) override { _chat.addSystemLine(text); }
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override
    {
        _chat.addBigTrumpet(name, text);
    }
    void addUserEntered(IClientUserItem* user) override { _chat.addUserEntered(user); }
    void addUserLeft(IClientUserItem* user) override { _chat.addUserLeft(user); }
    void addUserOffline(IClientUserItem* user) override { _chat.addUserOffline(user); }
    void addUserBack(IClientUserItem* user) override { _chat.addUserBack(user); }
    void addPlainLine(const std::u16string& text) override { _chat.addPlainLine(text); }
    void addPromptLine(const std::u16string& text) override { _chat.addPromptLine(text); }
    void addCardLine(const std::u16string& nickname, uint32_t itemId) override { _chat.addCardLine(nickname, itemId); }
    // addUserChat and addUserChatEx each reach their own member of the chat part, which alone
    // tells them apart.
    void addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override
    {
        _chat.addUserChat(sender, channel, text);
    }
    void addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override
    {
        _chat.addUserChatEx(sender, channel, text);
    }
    void addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text) override
    {
        _chat.addChatMessage(sender, channel, text);
    }
    void addColouredText(const std::u16string& text, uint32_t colour) override { _chat.addColouredText(text, colour); }
    // ITableUserListView
    void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) override
    {
        // The own user id is forwarded, though TableUserListView::setUserListOwner passes only the
        // room options on.
        _userList.setUserListOwner(ownUserId, roomOptions);
    }
    void addUserRow(IClientUserItem* user) override { _userList.addUserRow(user); }
    void removeUserRow(IClientUserItem* user) override { _userList.removeUserRow(user); }
    void updateUserRow(IClientUserItem* user) override { _userList.updateUserRow(user); }
    // The menu is built by the user list part; with TableUserListView a user without entries gets
    // no popup.
    void showUserMenu(IClientUserItem* user) override { _userList.showUserMenu(user); }
    // ITablePlayersView
    void refreshPlayerPanels() override { _players.refreshPlayerPanels(); }
    void setStatusMark(int side, const char* frameName) override { _players.setStatusMark(side, frameName); }
    // The clock display is passed by reference for the players part to draw during the call.
    void refreshClocks(const TableClockDisplay& display) override { _players.refreshClocks(display); }
    // ITableBetView
    void setBetStage(uint8_t stage) override { _bet.setBetStage(stage); }
    void resetBetPanel() override { _bet.resetBetPanel(); }
    void tickBetPanel() override { _bet.tickBetPanel(); }
    void addBetStake(const BetStake& stake) override { _bet.addBetStake(stake); }
    // Whether the bet panel is open is the bet part's answer, returned as it stands.
    bool isBetPanelOpen() const override { return _bet.isBetPanelOpen(); }
    void showBetBadge() override { _bet.showBetBadge(); }
    // ITableDialogs
    void showToast(const std::u16string& text) override { _dialogs.showToast(text); }
    void showNotice(const std::u16string& text) override { _dialogs.showNotice(text); }
    void showMessageBox(const std::u16string& text) override { _dialogs.showMessageBox(text); }
    void showMenuMessage(const std::u16string& text) override { _dialogs.showMenuMessage(text); }
    void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) override
    {
        _dialogs.showResultPopup(kind, items);
    }
    void showWagerAward(int32_t silver) override { _dialogs.showWagerAward(silver); }
    void showRulePanel(const TableRuleBlock& rules, bool userMatchRoom) override
    {
        _dialogs.showRulePanel(rules, userMatchRoom);
    }
    void showItemDetails(uint32_t itemId) override { _dialogs.showItemDetails(itemId); }
    // The ask calls only open a dialog; no answer comes back through this class.
    void askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text) override
    {
        _dialogs.askAnswer(question, moveNumber, text);
    }
    void askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                         uint8_t value) override
    {
        _dialogs.askOpeningCount(afterThreeStones, prompt, min, max, value);
    }
    void askOpeningChoice(const std::u16string& text) override { _dialogs.askOpeningChoice(text); }
    void askLetter(uint8_t x, uint8_t y) override { _dialogs.askLetter(x, y); }
    void askConfirm(TableConfirm command, const std::u16string& text) override { _dialogs.askConfirm(command, text); }
    void askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                   uint32_t start) override
    {
        _dialogs.askNumber(entry, prompt, min, max, start);
    }
    void askVoiceInvitation(const std::u16string& text, uint16_t seat) override
    {
        // The seat offered in onVoiceInvitation is carried unchanged to the dialogs part.
        _dialogs.askVoiceInvitation(text, seat);
    }
    void askWhisperText(uint32_t userId) override { _dialogs.askWhisperText(userId); }

private:
    // Reference members make the class neither copy-assignable nor an owner of its parts.
    ITableWindowView& _window;
    ITableBoardView& _board;
    ITableControlsView& _controls;
    ITableChatView& _chat;
    ITableUserListView& _userList;
    ITablePlayersView& _players;
    ITableBetView& _bet;
    ITableDialogs& _dialogs;
};
