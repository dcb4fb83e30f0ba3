#pragma once
// The opening flow of one table: the limit of the procedure, both sides'
// opening states, the local player's step, the fifth-move offers and the
// last opening action. It reads the active rule block through the rule's
// row (OpeningRules.h) and answers what the procedure allows; the table
// model acts on the answers with its screen and its messages.

#include "common/TableRuleBlock.h"
#include "game/rules/BoardDefs.h"
#include "screens/table/OpeningRules.h"

#include <cstdint>
#include <string>
#include <vector>

class TableOpening {
public:
    static constexpr int kSides = 2;

    // `rules` is the table's active block; it outlives the flow.
    explicit TableOpening(const TableRuleBlock& rules) : _rules(rules) {}
    TableOpening(const TableOpening&) = delete;
    TableOpening& operator=(const TableOpening&) = delete;

    const opening::RuleRow& row() const { return opening::ruleRow(_rules.rule); }
    opening::Situation situation() const;

    // A game starts: lecture games have no procedure.
    void startGame();
    // The window forgets its game.
    void reset();
    // The limit of the active rule, as a scene or a move list sets it.
    void takeRuleLimit() { _limit = row().openingLimit; }
    // An opening or move message came: the step starts again.
    void takeAction(uint8_t action)
    {
        _step = 0;
        _lastAction = action;
    }

    // Both sides' states after a move or an opening message with `total`
    // stones on the board; true when only black stones take clicks now.
    bool setOpeningState(uint16_t total, int sideToMove);
    bool canOfferSwap(uint16_t total) const;
    // Whether (x, y) is allowed at `total`; a refusal names its toast.
    bool checkOpeningRegion(uint16_t total, uint8_t x, uint8_t y, std::u16string* toast) const;
    // The prompt of the side whose state is `state` on its turn.
    opening::Prompt prompt(uint8_t state, uint16_t total) const;

    uint8_t limit() const { return _limit; }
    uint8_t lastAction() const { return _lastAction; }
    uint8_t state(int side) const { return _state[side & 1]; }
    uint8_t offerCount() const { return _offerCount; }
    uint8_t step() const { return _step; }
    const std::vector<tagAlterationInfo>& localOffers() const { return _localOffers; }
    uint8_t chosenFifth(int axis) const { return _chosenFifth[axis & 1]; }

    void setLimit(uint8_t limit) { _limit = limit; }
    void setLastAction(uint8_t action) { _lastAction = action; }
    void setState(int side, uint8_t state) { _state[side & 1] = state; }
    void setOfferCount(uint8_t count) { _offerCount = count; }
    void setStep(uint8_t step) { _step = step; }
    void nextStep() { ++_step; }
    void clearLocalOffers() { _localOffers.clear(); }
    void addLocalOffer(const tagAlterationInfo& offer) { _localOffers.push_back(offer); }
    void setChosenFifth(uint8_t x, uint8_t y)
    {
        _chosenFifth[0] = x;
        _chosenFifth[1] = y;
    }

private:
    const TableRuleBlock& _rules;
    uint8_t _limit = 0;
    uint8_t _lastAction = 0;
    uint8_t _state[kSides] = {opening::kOrdinary, opening::kOrdinary};
    uint8_t _offerCount = 0;
    uint8_t _step = 0;
    std::vector<tagAlterationInfo> _localOffers;
    uint8_t _chosenFifth[2] = {};
};
