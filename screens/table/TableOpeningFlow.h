#pragma once
// The local player's side of the opening rules: his board clicks while his
// side is in an opening step, the answers of the opening inputs and the Swap
// and Submit buttons. It acts on its table model's game, turn and screen.

#include <cstddef>
#include <cstdint>
#include <string>

class TableModel;

class TableOpeningFlow {
public:
    explicit TableOpeningFlow(TableModel& table) : _table(table) {}
    TableOpeningFlow(const TableOpeningFlow&) = delete;
    TableOpeningFlow& operator=(const TableOpeningFlow&) = delete;

    // The answers of the opening inputs and the Swap and Submit buttons.
    void onOpeningChoiceAnswer(bool yes);
    void onThreeStonesDeclared(uint32_t count);
    void onFourthDeclaredAnswer(uint32_t count);
    // OK with the entered text, or Cancel.
    void onLetterEntered(uint8_t x, uint8_t y, bool ok, const std::u16string& text);
    void onSwapButton();
    void onSubmitButton();
    // A board click on the own turn while the own side is in an opening step.
    void onOpeningClick(uint8_t x, uint8_t y);

    // The server's opening messages (the model's dispatcher checks sizes).
    bool onTwoStones(const uint8_t* payload, size_t size);
    bool onThreeStones(const uint8_t* payload, size_t size);
    bool onFifthOffers(const uint8_t* payload, size_t size);
    bool onFifthAndSixth(const uint8_t* payload, size_t size);
    bool onFourthDeclared(const uint8_t* payload, size_t size);
    bool onMarkPlaced(const uint8_t* payload, size_t size);
    bool onColoursSwapped(const uint8_t* payload, size_t size);

private:
    void sendThreeStones();
    void takeOpeningHead(const struct OpeningHeadRecord& head, uint8_t action);
    void finishOpeningMessage(uint16_t sub, const struct OpeningHeadRecord& head);

    TableModel& _table;
};
