/*
 * Every ITableView method is given a body that does nothing, and each query answers as a closed,
 * idle screen: the window is not shown, the board is not in trial mode and the bet panel is not
 * open. A double derives from it and overrides only the calls it watches, so a test sees no
 * drawing and keeps no state it did not ask for. Because every member is marked override, a
 * changed signature in ITableView fails to compile here instead of quietly adding an unrelated
 * overload.
 */
#pragma once
// A table screen that takes every call of its model and shows nothing, for
// fuzz targets, benchmarks and doubles that watch only a few of the calls.

#include "screens/table/ITableView.h"

namespace qptest {

class QuietTableView : public ITableView {
public:
    // The window.
    bool isWindowShown() const override { return false; }
    void logRefusal(uint16_t, uint16_t, size_t) override {}
    void playSound(uint16_t) override {}
    // The board.
    void boardClear() override {}
    void boardPlaceStone(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void boardSetCell(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void boardRebuild(const TableBoardCells&) override {}
    void boardSetMoveCount(uint8_t) override {}
    void boardSetClickMask(uint8_t) override {}
    void boardSetTrialMode(bool) override {}
    // The answer is false even after boardSetTrialMode(true), since the setter stores nothing; a
    // double that needs trial mode must override both.
    bool boardInTrialMode() const override { return false; }
    void boardTrialBackOne() override {}
    void boardHideMarks() override {}
    void boardPlayStartAnimation(uint8_t) override {}
    void boardHideOffers() override {}
    // The pointer is never read, so a null array with any count is accepted.
    void boardSetOffers(const tagAlterationInfo*, size_t) override {}
    void boardShowFiveLine(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void boardShowForbiddenPoint(uint8_t, uint8_t) override {}
    void boardShowMoveRegion(uint8_t) override {}
    void boardShowOffers(bool) override {}
    void boardSetLastMove(uint8_t, uint8_t) override {}
    void boardShowClickEffect(uint8_t, uint8_t) override {}
    void setCaption(const std::u16string&) override {}
    // The controls.
    void setButtonEnabled(TableButton, bool) override {}
    void setButtonShown(TableButton, bool) override {}
    void resetCommandButtons(bool) override {}
    void showStepBackButton(bool) override {}
    void setManageButtons(bool) override {}
    void showLectureToolbar(bool) override {}
    // The chat.
    void addSystemLine(const std::u16string&) override {}
    void addBigTrumpet(const std::u16string&, const std::u16string&) override {}
    // The user items are never dereferenced, so null is accepted here and in the calls that
    // follow.
    void addUserEntered(IClientUserItem*) override {}
    void addUserLeft(IClientUserItem*) override {}
    void addUserOffline(IClientUserItem*) override {}
    void addUserBack(IClientUserItem*) override {}
    void addPlainLine(const std::u16string&) override {}
    void addPromptLine(const std::u16string&) override {}
    void addCardLine(const std::u16string&, uint32_t) override {}
    void addUserChat(IClientUserItem*, uint8_t, const std::u16string&) override {}
    void addUserChatEx(IClientUserItem*, uint8_t, const std::u16string&) override {}
    void addChatMessage(const TableChatSender&, uint8_t, const std::u16string&) override {}
    void addColouredText(const std::u16string&, uint32_t) override {}
    // The user list.
    void setUserListOwner(uint32_t, uint32_t) override {}
    void addUserRow(IClientUserItem*) override {}
    void removeUserRow(IClientUserItem*) override {}
    void updateUserRow(IClientUserItem*) override {}
    void showUserMenu(IClientUserItem*) override {}
    // The player panels.
    void refreshPlayerPanels() override {}
    // The text pointer is not read, so null is accepted.
    void setStatusMark(int, const char*) override {}
    void refreshClocks(const TableClockDisplay&) override {}
    // Betting.
    void setBetStage(uint8_t) override {}
    void resetBetPanel() override {}
    void tickBetPanel() override {}
    void addBetStake(const BetStake&) override {}
    // Always closed, so code that branches on an open bet panel takes its closed branch.
    bool isBetPanelOpen() const override { return false; }
    void showBetBadge() override {}
    // The popups.
    void showToast(const std::u16string&) override {}
    void showNotice(const std::u16string&) override {}
    void showMessageBox(const std::u16string&) override {}
    void showMenuMessage(const std::u16string&) override {}
    void showResultPopup(uint32_t, const std::vector<TableAwardItem>&) override {}
    void showWagerAward(int32_t) override {}
    void showRulePanel(const TableRuleBlock&, bool) override {}
    void showItemDetails(uint32_t) override {}
    // These questions return nothing and call nothing, so no reply reaches the model from here; a
    // test that needs an answer overrides the ask and delivers the reply itself.
    void askAnswer(TableQuestion, uint8_t, const std::u16string&) override {}
    void askOpeningCount(bool, const std::u16string&, uint8_t, uint8_t, uint8_t) override {}
    void askOpeningChoice(const std::u16string&) override {}
    void askLetter(uint8_t, uint8_t) override {}
    void askConfirm(TableConfirm, const std::u16string&) override {}
    void askNumber(TableNumberEntry, const std::u16string&, uint32_t, uint32_t, uint32_t) override {}
    void askVoiceInvitation(const std::u16string&, uint16_t) override {}
    void askWhisperText(uint32_t) override {}
};

} // namespace qptest
