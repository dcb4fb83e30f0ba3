#pragma once
// The store's, the payment's, the item use's and the collection's messages
// on the plaza connection. A request and its reply share the sub.

#include <cstdint>

namespace storemain {
enum : uint16_t { kUser = 3, kMatch = 9, kCollection = 12, kStore = 14, kRelation = 17, kPayment = 40 };
}

// Main 14.
namespace StoreSub {
enum : uint16_t {
    Goods = 100,
    Bag = 101,
    Balances = 102,
    Buy = 103,
    Use = 104,
    BuyResult = 105, // from the server
    UseResult = 106, // from the server
    Failure = 108, // from the server
};
}

// Main 40.
namespace PaymentSub {
enum : uint16_t {
    Order = 200,
    OrderCreated = 210, // from the server
    OrderPending = 211, // from the server
    Received = 212, // from the server
    OrderStatus = 213, // from the server
};
}

// Main 12.
namespace CollectionSub {
enum : uint16_t {
    Cards = 400,
    SetStates = 401, // from the server
    Redeem = 402,
    RedeemResult = 403, // from the server
    RedeemFailure = 404, // from the server
    CardGained = 405, // from the server
};
}

// The other floors' requests the store's panels send: the rename card's
// game-name change and the loudspeaker (main 3), a tournament's flowers
// (main 9) and the gifts (main 17).
namespace StoreUserSub {
enum : uint16_t {
    GameNameChange = 304,
    Loudspeaker = 1305, // on the room connection
};
}
namespace StoreMatchSub {
enum : uint16_t { Flower = 343 };
}
namespace StoreRelationSub {
enum : uint16_t { GivePresent = 111, RoomGift = 112 };
}
