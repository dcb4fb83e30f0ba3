#pragma once
// The message box's wire records (plaza main 7, and main 15 sub 100 for the
// bet records), packed little-endian as the server sends them.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct tagMessageListItem {
    uint32_t messageId;
    uint8_t kind; // 0 and 1 system, 2 player, 3 society
    uint8_t read; // kept by the server: 0 unread
    uint16_t unused;
    char16_t title[20];
    uint32_t senderId;
    uint8_t tail[30];
};
static_assert(sizeof(tagMessageListItem) == 82, "list rows are 82 bytes");
static_assert(offsetof(tagMessageListItem, title) == 8, "title at 8");
static_assert(offsetof(tagMessageListItem, senderId) == 48, "sender id at 48");

struct tagMessageContent {
    uint32_t messageId;
    uint8_t unused[48];
    char16_t sender[17];
    uint32_t itemIds[4];
    uint32_t itemCounts[4];
    uint8_t claimed;
    char16_t content[100];
};
static_assert(sizeof(tagMessageContent) == 319, "content records are 319 bytes");
static_assert(offsetof(tagMessageContent, sender) == 52, "sender at 52");
static_assert(offsetof(tagMessageContent, itemIds) == 86, "item ids at 86");
static_assert(offsetof(tagMessageContent, itemCounts) == 102, "counts at 102");
static_assert(offsetof(tagMessageContent, claimed) == 118, "claimed flag at 118");
static_assert(offsetof(tagMessageContent, content) == 119, "content at 119");

struct tagMessageClaimResult {
    uint32_t unused;
    uint32_t itemIds[4];
    uint32_t itemCounts[4];
};
static_assert(sizeof(tagMessageClaimResult) == 36, "claim results are 36 bytes");

struct tagMessageSendRequest {
    uint8_t kind; // 2: a player's message
    uint32_t recipientId;
    uint32_t userId;
    uint32_t reserved;
    char16_t text[100];
};
static_assert(sizeof(tagMessageSendRequest) == 213, "7/112 carries 213 bytes");
static_assert(offsetof(tagMessageSendRequest, text) == 13, "text at 13");

struct tagMessageClaimRequest {
    uint32_t messageId;
    uint32_t userId;
};
static_assert(sizeof(tagMessageClaimRequest) == 8, "7/113 carries 8 bytes");

// A past stake. The three texts come from the server: read them within
// their 23 units.
struct tagGameBetRecordItem {
    char16_t leftName[23];
    char16_t rightName[23];
    char16_t thirdText[23];
    uint8_t unread[3];
    uint8_t option; // 0 left wins, 1 left loses, 2 draw
    uint32_t stake;
    uint8_t result; // 0 left won, 1 left lost, 2 draw, 3 cancelled; other: none
    uint32_t payout;
};
static_assert(sizeof(tagGameBetRecordItem) == 151, "bet records are 151 bytes");
static_assert(offsetof(tagGameBetRecordItem, rightName) == 46 && offsetof(tagGameBetRecordItem, thirdText) == 92);
static_assert(offsetof(tagGameBetRecordItem, option) == 141 && offsetof(tagGameBetRecordItem, stake) == 142);
static_assert(offsetof(tagGameBetRecordItem, result) == 146 && offsetof(tagGameBetRecordItem, payout) == 147);

#pragma pack(pop)
