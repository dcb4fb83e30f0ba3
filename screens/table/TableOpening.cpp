/*
 * Keeps one table's opening procedure and answers rule questions by packing the active rule
 * block's mode and rule, the current limit and the last action into a Situation for the opening
 * functions. startGame and reset set the limit, step and states that every later query reads.
 */
#include "screens/table/TableOpening.h"

opening::Situation TableOpening::situation() const
{
    opening::Situation s;
    s.mode = _rules.gameMode;
    s.rule = _rules.rule;
    s.openingLimit = _limit;
    s.lastAction = _lastAction;
    return s;
}

void TableOpening::startGame()
{
    _step = 0;
    _lastAction = 0;
    // Lecture games run no procedure: a zero limit and a single offer.
    if (_rules.gameMode == kModeLecture) {
        _limit = 0;
        _offerCount = 1;
    } else {
        _limit = row().openingLimit;
        _offerCount = row().offersAtStart;
    }
}

void TableOpening::reset()
{
    _limit = 0;
    for (uint8_t& state : _state) state = opening::kOrdinary;
    _step = 0;
}

bool TableOpening::setOpeningState(uint16_t total, int sideToMove)
{
    // Both sides' states are replaced together from the rules' answer.
    const opening::States next = opening::nextStates(situation(), total, sideToMove, _state);
    _state[0] = next.state[0];
    _state[1] = next.state[1];
    return next.clickMaskBlack;
}

bool TableOpening::canOfferSwap(uint16_t total) const
{
    return opening::canOfferSwap(situation(), total);
}

bool TableOpening::checkOpeningRegion(uint16_t total, uint8_t x, uint8_t y, std::u16string* toast) const
{
    return opening::regionAllows(situation(), total, x, y, toast);
}

opening::Prompt TableOpening::prompt(uint8_t state, uint16_t total) const
{
    return opening::promptFor(situation(), state, total, canOfferSwap(total), _offerCount);
}
