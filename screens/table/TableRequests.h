#pragma once
// The game requests between the players and the player's commands: the
// command buttons, their confirmation and number dialogs, the questions the
// opponent's requests put to the seated player and the server's outcomes.
// It acts on its table model's game, turn and screen.

#include "common/TableRuleBlock.h"
#include "screens/table/ITableDialogs.h"

#include <cstddef>
#include <cstdint>

class TableModel;

class TableRequests {
public:
    // Undo pressed where the opening leaves nothing to take back or ask for.
    static constexpr const char16_t* kNoUndoYetText = u"开局阶段不能悔棋！";

    explicit TableRequests(TableModel& table) : _table(table) {}
    TableRequests(const TableRequests&) = delete;
    TableRequests& operator=(const TableRequests&) = delete;

    // The command buttons (Swap and Submit belong to the opening rules).
    void onDrawButton();
    void onResignButton();
    void onCancelButton();
    void onAddTimeButton();
    void onSkipButton();
    void onUndoButton();
    // Start: the pairing popup in arena and wealth rooms, else the rule panel
    // on the active block.
    void openStartPanel();
    // A confirmation's result (6 yes); nothing once nobody is to move.
    void confirmCommand(TableConfirm command, int result);
    // A number dialog's end: result 1 is OK with `value`.
    void numberChosen(TableNumberEntry entry, int result, uint32_t value);
    // The rule panel's OK: the block becomes the active one and goes out
    // with Ready; nothing while a game runs.
    void applyRuleOptions(const TableRuleBlock& block);

    // The answer questions a request or a scene opens for the seated player.
    void askDrawAnswer();
    void askUndoAnswer(uint8_t moveNumber);
    void askCancelAnswer();
    // A question's popup result: 6 yes, 7 no, 2 closed by its timer (no).
    void answerQuestion(TableQuestion question, uint8_t moveNumber, int result);

    // The server's requests and outcomes (the model's dispatcher checks sizes).
    bool onUndoRequest(const uint8_t* payload, size_t size);
    bool onUndoRefused(const uint8_t* payload, size_t size);
    bool onUndoDone(const uint8_t* payload, size_t size);
    bool onDrawOffer(const uint8_t* payload, size_t size);
    bool onCancelRequest(const uint8_t* payload, size_t size);
    bool onCancelRefused(const uint8_t* payload, size_t size);

private:
    void stepBackRequest(uint16_t total);
    // False when there is nothing of the opening step to take back.
    bool openingTakeBack();

    TableModel& _table;
};
