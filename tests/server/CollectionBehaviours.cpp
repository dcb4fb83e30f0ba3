/*
 * Builds the card collection bodies of main 12 and installs TestServer behaviours that answer
 * collection and redeem requests with them. answerCollection answers one 12/400 with two replies
 * in order. answerRedeem chooses the reply sub from the size of the body it is given.
 */
#include "tests/server/CollectionBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/TestServer.h"

namespace CollectionBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

Bytes cardList(const Cards& cards)
{
    Bytes bytes;
    for (const auto& card : cards) {
        putU16(bytes, card.first);
        putU16(bytes, card.second);
    }
    return bytes;
}

Bytes setStates(const SetCounts& sets)
{
    Bytes ids;
    Bytes counts;
    // Always exactly eight slots in each half. Sets past the eighth are dropped and missing ones
    // are zero, so {{3, 1}} gives ids 3,0,...,0 and then counts 1,0,...,0.
    for (size_t i = 0; i < 8; ++i) {
        putU16(ids, i < sets.size() ? sets[i].first : 0);
        putU16(counts, i < sets.size() ? sets[i].second : 0);
    }
    // The counts are appended after all eight ids, not interleaved with them.
    ids.insert(ids.end(), counts.begin(), counts.end());
    return ids;
}

Bytes redeemed(uint8_t setId, int32_t gold, int32_t silver, uint16_t experience, uint16_t loveliness,
               uint16_t popularity)
{
    // answerRedeem takes a body of exactly 17 bytes to be this 403 reply, so its field layout must
    // keep that length.
    Bytes bytes{setId};
    // A negative amount is sent as its two's-complement bit pattern through the unsigned cast.
    putU32(bytes, uint32_t(gold));
    putU32(bytes, uint32_t(silver));
    putU16(bytes, experience);
    putU16(bytes, loveliness);
    putU16(bytes, popularity);
    bytes.insert(bytes.end(), {0xEE, 0xEE}); // unread by the client
    return bytes;
}

Bytes redeemRefused(const std::u16string& text)
{
    Bytes bytes(4, 0xEE);
    putText(bytes, text, 32);
    return bytes;
}

Bytes cardGained(uint16_t cardId, uint16_t count)
{
    Bytes bytes;
    putU16(bytes, cardId);
    putU16(bytes, count);
    return bytes;
}

void answerCollection(TestServer& server, const Cards& cards, const SetCounts& sets)
{
    server.on(12, 400, Behaviour().reply(12, 400, cardList(cards)).reply(12, 401, setStates(sets)));
}

void answerRedeem(TestServer& server, const Bytes& reply)
{
    // Any body whose size is not 17, such as redeemRefused's, goes out as 404.
    server.on(12, 402, Behaviour().reply(12, reply.size() == 17 ? 403 : 404, reply));
}

} // namespace CollectionBehaviours
