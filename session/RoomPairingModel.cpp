/*
 * Sends pairing requests through the session. The pairing flag is set on send and cleared on
 * cancel without waiting for any reply.
 */
#include "session/RoomPairingModel.h"

#include "session/RoomCatalogue.h"
#include "session/RoomSession.h"

void RoomPairingModel::sendAutoPair(uint8_t rule, uint8_t wager)
{
    const uint8_t request[2] = {rule, wager};
    _session.request(room::kMainUser, room::kSubAutoPair, request, sizeof request);
    _pairing = true;
}

void RoomPairingModel::sendAutoPairCancel()
{
    _session.request(room::kMainUser, room::kSubAutoPairCancel);
    _pairing = false;
}
