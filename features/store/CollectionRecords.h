#pragma once
// The collection's wire records (plaza main 12), packed little-endian as the
// server sends them.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One owned card; the records of the card list (400) and of a card gained (405).
struct tagItemUserDataItem {
    uint16_t cardId;
    uint16_t count;
};

// 12/400.
struct tagCollectionRequest {
    uint32_t userId;
};

// 12/402.
struct tagCollectionRedeemRequest {
    uint32_t userId;
    uint8_t setId;
};

// 401: entry i of the counts belongs to entry i of the set ids.
struct tagCollectionSetStates {
    uint16_t setIds[8];
    uint16_t redeemCounts[8];
};

// 403.
struct tagCollectionRedeemResult {
    uint8_t setId;
    int32_t gold;
    int32_t silver;
    uint16_t experience;
    uint16_t loveliness;
    uint16_t popularity;
    uint8_t reserved[2];
};

// 404.
struct tagCollectionRedeemFailure {
    uint8_t reserved[4];
    char16_t message[32];
};

#pragma pack(pop)

static_assert(sizeof(tagItemUserDataItem) == 4 && offsetof(tagItemUserDataItem, count) == 2, "card record layout");
static_assert(sizeof(tagCollectionRequest) == 4, "collection request is 4 bytes");
static_assert(sizeof(tagCollectionRedeemRequest) == 5 && offsetof(tagCollectionRedeemRequest, setId) == 4,
              "redeem request layout");
static_assert(sizeof(tagCollectionSetStates) == 32 && offsetof(tagCollectionSetStates, redeemCounts) == 16,
              "set states layout");
static_assert(sizeof(tagCollectionRedeemResult) == 17 && offsetof(tagCollectionRedeemResult, gold) == 1 &&
                  offsetof(tagCollectionRedeemResult, silver) == 5 &&
                  offsetof(tagCollectionRedeemResult, experience) == 9 &&
                  offsetof(tagCollectionRedeemResult, loveliness) == 11 &&
                  offsetof(tagCollectionRedeemResult, popularity) == 13,
              "redeem result layout");
static_assert(sizeof(tagCollectionRedeemFailure) == 68 && offsetof(tagCollectionRedeemFailure, message) == 4,
              "redeem failure layout");
