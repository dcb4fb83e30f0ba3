// The betting messages of the table's catalogue, on to its betting model.

#include "screens/table/TableModel.h"

// Passes each betting message of the catalogue straight to the betting model. The model's answer
// becomes this handler's result, so a false from the model refuses the content just as the other
// catalogue handlers do.
bool TableModel::onBetFirstStage(const uint8_t* payload, size_t size)
{
    return _bets.onBetFirstStage(payload, size);
}

bool TableModel::onBetSecondStage(const uint8_t* payload, size_t size)
{
    return _bets.onBetSecondStage(payload, size);
}

bool TableModel::onBetSecondClosed(const uint8_t* payload, size_t size)
{
    return _bets.onBetSecondClosed(payload, size);
}

bool TableModel::onBetCancelled(const uint8_t* payload, size_t size)
{
    return _bets.onBetCancelled(payload, size);
}

bool TableModel::onBetStageOver(const uint8_t* payload, size_t size)
{
    return _bets.onBetStageOver(payload, size);
}

// The list goes to the model unread; this table model keeps no betting state of its own.
bool TableModel::onBetList(const uint8_t* payload, size_t size)
{
    return _bets.onBetList(payload, size);
}

bool TableModel::onBetPlaced(const uint8_t* payload, size_t size)
{
    return _bets.onBetPlaced(payload, size);
}
