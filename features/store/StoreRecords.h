/*
 * Defines the store's fixed-size wire records as packed structs, so each one can be copied to or
 * from a byte buffer field by field with no padding. The static_asserts at the end pin each size
 * and most offsets, so a change to a field's type or order fails to compile and cannot silently
 * shift the bytes.
 */
#pragma once
// The store's wire records (plaza mains 14 and 40), packed little-endian as
// the server sends them.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Packed, the fields sit back to back: item at 0, category at 2, flags at 3, saleStatus at 5,
// price at 6 and currency at 10, which is 11 bytes. With natural alignment, flags and price would
// be padded out to even and four-byte offsets instead.
struct tagStoreGoodsItem {
    uint16_t item;
    uint8_t category; // 1..5
    uint16_t flags; // bit 0: channels 0 and 20; bit 1: every other channel
    uint8_t saleStatus; // 0 not on sale, 3 discount, 4 sold out
    uint32_t price;
    uint8_t currency; // 0 gold, 1 silver, 2 money
};

struct tagPropertyUserDataItem {
    uint16_t item;
    uint16_t count;
};

struct tagStoreBuyResult {
    uint16_t item;
    uint16_t count;
    uint32_t price;
    uint8_t currency;
};

struct tagStoreUseResult {
    uint16_t item;
    uint16_t count;
    uint32_t silver;
    uint32_t charm;
    uint8_t memberLevel;
    uint16_t memberDays;
    // Five 16-bit cards fill offsets 15 through 24, which brings the record to 25 bytes.
    uint16_t cards[5];
};

struct tagStoreBuyRequest {
    uint16_t item;
    uint16_t count;
    uint32_t userId;
    // The reserved fields are still sent and count toward the 13 bytes: 2+2+4+4+1.
    uint32_t reserved;
    uint8_t reservedByte;
};

struct tagStoreUseRequest {
    uint16_t item;
    uint16_t count;
    uint32_t userId;
    uint32_t reserved;
};

struct tagPaymentOrderRequest {
    uint32_t userId;
    uint16_t item;
    uint8_t channel;
};

struct tagGameNameChangeRequest {
    uint32_t userId;
    // Eleven UTF-16 units are 22 bytes, and with the 4-byte userId that makes 26.
    char16_t name[11];
};

#pragma pack(pop)

// These checks cover both total sizes and offsets.
static_assert(sizeof(tagStoreGoodsItem) == 11, "goods record is 11 bytes");
static_assert(offsetof(tagStoreGoodsItem, category) == 2 && offsetof(tagStoreGoodsItem, flags) == 3 &&
                  offsetof(tagStoreGoodsItem, saleStatus) == 5 && offsetof(tagStoreGoodsItem, price) == 6 &&
                  offsetof(tagStoreGoodsItem, currency) == 10,
              "goods record layout");
static_assert(sizeof(tagPropertyUserDataItem) == 4, "bag entry is 4 bytes");
static_assert(sizeof(tagStoreBuyResult) == 9 && offsetof(tagStoreBuyResult, price) == 4 &&
                  offsetof(tagStoreBuyResult, currency) == 8,
              "purchase result layout");
static_assert(sizeof(tagStoreUseResult) == 25 && offsetof(tagStoreUseResult, silver) == 4 &&
                  offsetof(tagStoreUseResult, charm) == 8 && offsetof(tagStoreUseResult, memberLevel) == 12 &&
                  offsetof(tagStoreUseResult, memberDays) == 13 && offsetof(tagStoreUseResult, cards) == 15,
              "use result layout");
static_assert(sizeof(tagStoreBuyRequest) == 13 && offsetof(tagStoreBuyRequest, userId) == 4, "buy request layout");
static_assert(sizeof(tagStoreUseRequest) == 12 && offsetof(tagStoreUseRequest, userId) == 4, "use request layout");
static_assert(sizeof(tagPaymentOrderRequest) == 7 && offsetof(tagPaymentOrderRequest, item) == 4 &&
                  offsetof(tagPaymentOrderRequest, channel) == 6,
              "payment order layout");
static_assert(sizeof(tagGameNameChangeRequest) == 26, "rename request is 26 bytes");
